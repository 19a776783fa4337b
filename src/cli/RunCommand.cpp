#include "cli/RunCommand.h"

#include <ostream>

#include "cli/Commands.h"
#include "model/EpisodeFile.h"
#include "scripting/ScriptRun.h"

namespace corvane::cli {

int RunScriptFile(const RunOptions& options, std::ostream& out, std::ostream& err) {
    ScriptOptions script;
    std::string reason;
    if (!ReadScriptFile(options.script, script.source, reason)) {
        err << "corvane-ep: " << options.script << ": " << reason << "\n";
        return kExitFailed;
    }
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    const FileResult loaded = LoadEpisodeFile(*model, options.file);
    if (!loaded.ok) {
        err << "corvane-ep: " << options.file << ": " << loaded.reason << "\n";
        return kExitFailed;
    }
    const std::size_t slash = options.script.rfind('/');
    script.name = slash == std::string::npos ? options.script : options.script.substr(slash + 1);
    script.args = options.args;
    script.timeoutMs = static_cast<int>(options.timeoutSeconds * 1000);
    script.print = [&out](const std::string& line) { out << line << "\n"; };
    const ScriptResult ran = RunScript(*model, script);
    out.flush();
    if (ran.status != ScriptStatus::Done) {
        err << ran.message << "\n";
        return ran.status == ScriptStatus::Stopped ? kExitStopped : kExitFailed;
    }
    if (!options.output.empty()) {
        model->selectedEpisode = -1;
        const FileResult saved = SaveEpisodeFile(*model, options.output);
        if (!saved.ok) {
            err << "corvane-ep: " << options.output << ": " << saved.reason << "\n";
            return kExitFailed;
        }
    }
    if (!out) {
        err << "corvane-ep: the output could not be written.\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace corvane::cli

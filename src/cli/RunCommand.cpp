/*
 * Runs a script on an episode file and turns the result of each stage into an exit code. The
 * source is read, the document opened, and the script then changes the model in memory; a copy is
 * saved only after a run that ended as Done. Each stage returns on failure, so a script error or a
 * timeout leaves the output path untouched.
 */
#include "cli/RunCommand.h"

#include <memory>
#include <ostream>

#include "cli/Commands.h"
#include "model/Document.h"
#include "scripting/ScriptRun.h"

namespace corvane::cli {

int RunScriptFile(const RunOptions& options, std::ostream& out, std::ostream& err) {
    ScriptOptions script;
    if (const Outcome read = ReadScriptFile(options.script, script.source); !read) {
        err << "corvane-ep: " << options.script << ": " << read.Reason() << "\n";
        return kExitFailed;
    }
    // Opened and written through the editor's Document, as the other writing
    // commands do.
    auto document = std::make_unique<Document>();
    const Outcome loaded = document->Open(options.file);
    if (!loaded.IsDone()) {
        err << "corvane-ep: " << options.file << ": " << loaded.Reason() << "\n";
        return kExitFailed;
    }
    const std::size_t slash = options.script.rfind('/');
    script.name = slash == std::string::npos ? options.script : options.script.substr(slash + 1);
    script.args = options.args;
    // Seconds may be fractional: 2.5 becomes 2500 ms, and the cast cuts off anything below a
    // millisecond.
    script.timeoutMs = static_cast<int>(options.timeoutSeconds * 1000);
    script.print = [&out](const std::string& line) { out << line << "\n"; };
    const ScriptResult ran = RunScript(document->Model(), script);
    // Flushed before the error text, so that what the script printed comes out ahead of the
    // message.
    out.flush();
    if (ran.status != ScriptStatus::Done) {
        err << ran.message << "\n";
        return ran.status == ScriptStatus::Stopped ? kExitStopped : kExitFailed;
    }
    if (!options.output.empty()) {
        const DocumentOutcome saved = document->SaveAs(options.output, Consent::DropPictures);
        if (!saved.IsDone()) {
            err << "corvane-ep: " << options.output << ": " << saved.Reason() << "\n";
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

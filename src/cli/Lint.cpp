#include "cli/Lint.h"

#include <ostream>
#include <vector>

#include <algorithm>
#include <filesystem>

#include "checks/Checks.h"
#include "cli/EpisodeJson.h"
#include "cli/RunCommand.h"
#include "scripting/ScriptRun.h"
#include "model/EpisodeCodec.h"

#include <nlohmann/json.hpp>

namespace corvane::cli {

namespace {

std::string Quoted(const std::uint8_t (&name)[kNameBytes]) { return "\"" + Latin1ToUtf8(NameView(name)) + "\""; }

// `episode 0 "Castle", level 2 "Great hall"`, `episode 0 "Castle", wall 3`.
std::string Where(const EditorModel& model, const Place& place) {
    std::string text = "episode " + std::to_string(place.episode) + " " + Quoted(model.episodes[place.episode].name);
    switch (place.kind) {
        case PlaceKind::Episode: break;
        case PlaceKind::Level:
        case PlaceKind::Cell:
        case PlaceKind::Edge:
        case PlaceKind::Placed:
            text += ", level " + std::to_string(place.level) + " " + Quoted(model.levels[place.level].name);
            break;
        case PlaceKind::Wall: text += ", wall " + std::to_string(place.index); break;
        case PlaceKind::Object: text += ", object " + std::to_string(place.index); break;
    }
    return text;
}

Json FindingJson(const EditorModel& model, const Finding& finding) {
    const Place& p = finding.place;
    Json json = Json::object();
    json["severity"] = SeverityName(SeverityOf(finding));
    json["rule"] = RuleOf(finding.rule).id;
    json["episode"] = p.episode;
    switch (p.kind) {
        case PlaceKind::Episode: break;
        case PlaceKind::Level:
        case PlaceKind::Cell:
        case PlaceKind::Edge:
        case PlaceKind::Placed:
            json["level"] = p.level;
            json["levelName"] = Latin1ToUtf8(NameView(model.levels[p.level].name));
            if (p.kind == PlaceKind::Level) break;
            json["x"] = p.x;
            json["y"] = p.y;
            if (p.kind == PlaceKind::Edge) json["edge"] = EdgeSideName(p.side);
            if (p.kind == PlaceKind::Placed) json["entry"] = p.index;
            break;
        case PlaceKind::Wall: json["wall"] = p.index; break;
        case PlaceKind::Object:
            json["object"] = p.index;
            if (p.picture >= 0) json["picture"] = p.picture;
            break;
    }
    if (finding.more > 0) json["more"] = finding.more;
    json["text"] = FindingText(finding);
    return json;
}

// The check scripts of the folder, in the order of their names; at most 256.
std::vector<std::filesystem::path> CheckScripts(const std::string& dir, std::string& reason) {
    std::vector<std::filesystem::path> scripts;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        reason = dir + ": not a folder of check scripts.";
        return scripts;
    }
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".js") scripts.push_back(it->path());
        if (scripts.size() > 256) {
            reason = dir + ": more than 256 check scripts.";
            return {};
        }
    }
    if (error) reason = dir + ": the folder could not be read.";
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

struct ScriptRule {
    std::string rule;      // "script:NAME"
    ScriptFinding finding;
};

// Runs every check script on the document; a script that cannot run gives one
// error finding on episode 0 (or none, for an empty document).
std::vector<ScriptRule> RunCheckScripts(EditorModel& model, const std::string& dir) {
    std::vector<ScriptRule> found;
    std::string reason;
    const std::vector<std::filesystem::path> scripts = CheckScripts(dir, reason);
    if (!reason.empty()) {
        found.push_back({"script", {0, -1, -1, -1, -1, "error", reason}});
        return found;
    }
    for (const std::filesystem::path& path : scripts) {
        ScriptOptions options;
        options.name = path.filename().string();
        const std::string rule = "script:" + path.stem().string();
        if (!ReadScriptFile(path.string(), options.source, reason)) {
            found.push_back({rule, {0, -1, -1, -1, -1, "error", options.name + ": " + reason}});
            reason.clear();
            continue;
        }
        std::vector<ScriptFinding> findings;
        const ScriptResult ran = RunCheckScript(model, options, findings);
        if (ran.status != ScriptStatus::Done) {
            found.push_back({rule, {0, -1, -1, -1, -1, "error", "the check could not run: " + ran.message}});
            continue;
        }
        for (ScriptFinding& f : findings) found.push_back({rule, std::move(f)});
    }
    // By episode, the built-in findings' order; within one, script by script.
    std::stable_sort(found.begin(), found.end(),
                     [](const ScriptRule& a, const ScriptRule& b) { return a.finding.episode < b.finding.episode; });
    return found;
}

Place ScriptPlace(const ScriptFinding& f) {
    Place place;
    place.episode = static_cast<std::int16_t>(f.episode);
    if (f.level < 0) return place;
    place.kind = f.entry >= 0 ? PlaceKind::Placed : f.x >= 0 ? PlaceKind::Cell : PlaceKind::Level;
    place.level = static_cast<std::int16_t>(f.level);
    place.x = static_cast<std::int16_t>(std::max(f.x, 0));
    place.y = static_cast<std::int16_t>(std::max(f.y, 0));
    place.index = static_cast<std::int16_t>(f.entry);
    return place;
}

}  // namespace

int Lint(EditorModel& model, const std::string& file, const LintOptions& options, std::ostream& out) {
    LevelChecker checker;
    std::vector<Finding> findings;
    Json list = Json::array();
    SeverityCounts total;
    for (int e = 0; e < model.episodeCount; ++e) {
        model.selectedEpisode = e;
        findings.clear();
        const DecodeSection damaged = DecodeEpisode(model);
        if (damaged != DecodeSection::None) findings.push_back(EpisodeDamagedFinding(e, damaged));
        checker.CheckEpisode(model, findings);
        const SeverityCounts counts = CountSeverities(findings);
        total.errors += counts.errors;
        total.warnings += counts.warnings;
        total.notes += counts.notes;
        // The level names are those of this episode: write while it is decoded.
        for (const Finding& finding : findings) {
            if (options.json) {
                list.push_back(FindingJson(model, finding));
            } else {
                out << Where(model, finding.place) << ": " << SeverityName(SeverityOf(finding)) << " "
                    << RuleOf(finding.rule).id << ": " << FindingText(finding) << "\n";
            }
        }
    }
    if (!options.scriptsDir.empty() && model.episodeCount > 0) {
        model.selectedEpisode = -1;
        for (const ScriptRule& found : RunCheckScripts(model, options.scriptsDir)) {
            const ScriptFinding& f = found.finding;
            if (f.episode != model.selectedEpisode) {
                model.selectedEpisode = f.episode;
                DecodeEpisode(model);
            }
            Place place = ScriptPlace(f);
            if (place.level >= model.levelCount) place = Place{PlaceKind::Episode, place.episode};
            ++(f.severity == "error" ? total.errors : f.severity == "warning" ? total.warnings : total.notes);
            if (options.json) {
                Json json = Json::object();
                json["severity"] = f.severity;
                json["rule"] = found.rule;
                json["episode"] = f.episode;
                if (place.kind != PlaceKind::Episode) {
                    json["level"] = place.level;
                    json["levelName"] = Latin1ToUtf8(NameView(model.levels[place.level].name));
                }
                if (f.x >= 0) json["x"] = f.x;
                if (f.y >= 0) json["y"] = f.y;
                if (f.entry >= 0) json["entry"] = f.entry;
                json["text"] = f.text;
                list.push_back(std::move(json));
            } else {
                out << Where(model, place) << ": " << f.severity << " " << found.rule << ": " << f.text << "\n";
            }
        }
    }
    model.selectedEpisode = -1;
    if (options.json) {
        Json document = Json::object();
        document["file"] = file;
        document["errors"] = total.errors;
        document["warnings"] = total.warnings;
        document["notes"] = total.notes;
        document["findings"] = std::move(list);
        out << document.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    }
    const bool failed = total.errors > 0 || (options.strict && total.warnings > 0);
    return failed ? 1 : 0;
}

}  // namespace corvane::cli

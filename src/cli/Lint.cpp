/*
 * Checks a document episode by episode and reports the findings, as text while it goes or as one
 * JSON document at the end. The built-in LevelChecker comes first; then, if a folder is given, the
 * check scripts run in a single call for the whole model. Both add to the same severity totals,
 * which decide the exit code. Level names are looked up in the working tables, so the episode of a
 * finding has to be the decoded one when the finding is written.
 */
#include "cli/Lint.h"

#include <ostream>
#include <vector>

#include <algorithm>

#include "checks/Checks.h"
#include "cli/EpisodeJson.h"
#include "scripting/ScriptRun.h"
#include "model/EpisodeCodec.h"

#include <nlohmann/json.hpp>

namespace corvane::cli {

namespace {

// `episode 0 "Castle", level 2 "Great hall"`, `episode 0 "Castle", wall 3`.
std::string Where(const EditorModel& model, const Place& place) {
    // place.level must be an index into the decoded levels. Cell, edge and placed findings get the
    // same prefix as their level, without the position.
    std::string text = "episode " + std::to_string(place.episode) + " " + QuotedName(model.episodes[place.episode].name);
    switch (place.kind) {
        case PlaceKind::Episode: break;
        case PlaceKind::Level:
        case PlaceKind::Cell:
        case PlaceKind::Edge:
        case PlaceKind::Placed:
            text += ", level " + std::to_string(place.level) + " " + QuotedName(model.levels[place.level].name);
            break;
        case PlaceKind::Wall: text += ", wall " + std::to_string(place.index); break;
        case PlaceKind::Object: text += ", object " + std::to_string(place.index); break;
    }
    return text;
}

// The keys depend on the kind of place: a cell adds x and y to those of its level, an edge also
// its side, a placed entry also its index. Readers must expect the others to be absent.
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
            // Names are ISO-8859-1 bytes, while JSON text has to be UTF-8.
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
            // A negative picture means the finding concerns the object as a whole, so the key is
            // left out.
            if (p.picture >= 0) json["picture"] = p.picture;
            break;
    }
    if (finding.more > 0) json["more"] = finding.more;
    json["text"] = FindingText(finding);
    return json;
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
        // Added before the checker appends its own, so the damage is reported ahead of findings
        // that may follow from it.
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
        for (const CheckScriptFinding& found : RunCheckScriptFolder(model, options.scriptsDir, {}).findings) {
            const ScriptFinding& f = found.finding;
            // Decodes again only when the episode changes: findings for episodes 0, 0, 1 need at
            // most two decodings. Without this step the names below would come from another
            // episode.
            if (f.episode != model.selectedEpisode) {
                model.selectedEpisode = f.episode;
                DecodeEpisode(model);
            }
            Place place = ScriptPlace(f);
            // A script can name a level the episode does not have. With 8 levels decoded, a
            // finding on level 9 is moved to the episode, so that no name is read past the levels
            // in use.
            if (place.level >= model.levelCount) place = Place{PlaceKind::Episode, place.episode};
            // Any severity other than "error" and "warning" is counted as a note.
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
                // Negative values mean that the script gave none. Unlike in FindingJson, each key
                // is decided on its own and not by the kind of place.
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
        // The replace handler puts a substitution character where a string is not valid UTF-8, for
        // instance in the file name; the default handler would throw and lose the whole report.
        out << document.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    }
    // Two warnings and no error give 0, or 1 with strict. Notes never fail the run.
    const bool failed = total.errors > 0 || (options.strict && total.warnings > 0);
    return failed ? 1 : 0;
}

}  // namespace corvane::cli

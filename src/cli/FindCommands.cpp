/*
 * Runs the query-driven search and replacement of corvane-ep. Both begin in Load, which parses the
 * query before it opens the file, and then work on the model inside the editor's Document. The
 * search collects places and prints them as lines or as JSON. The replacement takes the episodes
 * one by one, selecting, changing and encoding each in the model's working tables, and saves once
 * after the last, so a failure in one episode returns before the output file is touched.
 */
#include "cli/FindCommands.h"

#include <ostream>

#include <nlohmann/json.hpp>
#include "cli/Commands.h"
#include "find/Find.h"
#include "model/Document.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/JsonForm.h"
#include "model/Place.h"

using corvane::json::FormatJson;
using corvane::json::Latin1ToUtf8;

namespace corvane::cli {

namespace {

// The document is opened and written through the editor's Document, as the
// other writing commands do.
struct Loaded {
    std::unique_ptr<Document> document = std::make_unique<Document>();
    FindQuery query;
    EditorModel& Model() { return document->Model(); }
};

// The document and the query, or the exit code with the message written.
int Load(const FindOptions& options, Loaded& loaded, std::ostream& err) {
    const OutcomeOf<FindQuery> query = ParseFindQuery(options.terms);
    if (!query) {
        err << "corvane-ep: " << query.Reason() << "\nTry 'corvane-ep --help'.\n";
        return kExitFailed;
    }
    loaded.query = query.Value();
    const Outcome read = loaded.document->Open(options.file);
    if (!read.IsDone()) {
        err << "corvane-ep: " << options.file << ": " << read.Reason() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

// These words are values of "kind" in the JSON output, so a changed word changes what readers of
// that output get. Episode, Cell and Wall have no word of their own and come out as "place".
const char* KindName(PlaceKind kind) {
    switch (kind) {
        case PlaceKind::Edge: return "edge";
        case PlaceKind::Placed: return "entry";
        case PlaceKind::Level: return "text";
        case PlaceKind::Object: return "parameter";
        default: return "place";
    }
}

}  // namespace

int RunFind(const FindOptions& options, std::ostream& out, std::ostream& err) {
    Loaded loaded;
    if (const int status = Load(options, loaded, err); status != kExitOk) return status;
    FindResults found;
    FindPlaces(loaded.Model(), loaded.query, found);
    // Unreadable parts are reported on err, which keeps the JSON on out parseable. They do not end
    // the search or alter its exit code.
    for (const std::string& damaged : found.unreadable) err << "corvane-ep: " << options.file << ": " << damaged << "\n";
    if (options.json) {
        // Made as an array from the start, so a search without hits prints an empty list and not
        // null.
        nlohmann::json list = nlohmann::json::array();
        for (const Found& f : found.places) {
            const Place& p = f.place;
            nlohmann::json entry = {{"episode", p.episode}, {"kind", KindName(p.kind)}, {"what", Latin1ToUtf8(f.what)}};
            ForEachPlaceField(p, "line", [&](const char* name, const auto& value) { entry[name] = value; });
            list.push_back(std::move(entry));
        }
        out << FormatJson(nlohmann::json{{"query", FindQueryText(loaded.query)}, {"places", std::move(list)}});
    } else {
        for (const Found& f : found.places) out << Latin1ToUtf8(FoundLine(f)) << "\n";
    }
    // Buffered output may fail only when it is flushed, so the stream is tested after this.
    // Without the flush a full disk could still end in a success code.
    out.flush();
    if (!out) {
        err << "corvane-ep: the output could not be written.\n";
        return kExitFailed;
    }
    // kExitDamaged stands here for the exit code 1 that the header gives for nothing found.
    return found.total > 0 ? kExitOk : kExitDamaged;
}

int RunReplace(const FindOptions& options, std::ostream& out, std::ostream& err) {
    Loaded loaded;
    if (const int status = Load(options, loaded, err); status != kExitOk) return status;
    const OutcomeOf<Replacement> with = ParseReplacement(loaded.query, options.with);
    if (!with) {
        err << "corvane-ep: replace: " << with.Reason() << "\n";
        return kExitFailed;
    }
    EditorModel& model = loaded.Model();
    ReplaceCount total;
    int episodes = 0;
    for (int e = 0; e < model.episodeCount; ++e) {
        // A negative query episode means all of them. With 2, the others are passed over before
        // they are decoded, so damage in them does not stop the replacement.
        if (loaded.query.episode >= 0 && e != loaded.query.episode) continue;
        // Read without storing the one before: an episode is stored only
        // where something was replaced, so the others keep their bytes.
        const std::string episode = "episode " + std::to_string(e) + " \"" +
                                    Latin1ToUtf8(NameView(model.episodes[e].name)) + "\"";
        if (const DecodeSection damaged = SelectEpisode(model, e, false).damaged; damaged != DecodeSection::None) {
            err << "corvane-ep: " << options.file << ": " << episode << " is damaged in " << SectionName(damaged)
                << "; nothing was replaced.\n";
            return kExitFailed;
        }
        const OutcomeOf<ReplaceCount> done = ReplaceInWorkingTables(model, loaded.query, with.Value());
        if (!done) {
            err << "corvane-ep: replace: " << episode << ": " << Latin1ToUtf8(done.Reason()) << " Nothing was written.\n";
            return kExitFailed;
        }
        if (done.Value().places == 0) continue;
        // Has to come before the next SelectEpisode, which overwrites the working tables without
        // storing them. Episodes encoded before a later failure have changed in memory only.
        if (const EncodeOutcome stored = EncodeEpisode(model); !stored.IsDone()) {
            err << "corvane-ep: replace: " << episode << ": " << Latin1ToUtf8(stored.Reason()) << " Nothing was written.\n";
            return kExitFailed;
        }
        total.places += done.Value().places;
        total.levels += done.Value().levels;
        ++episodes;
    }
    // Every changed episode is encoded by now, so the selection can be dropped without storing.
    SelectEpisode(model, -1, false);
    // Reached also when nothing matched: the output is then still written and the exit code is
    // kExitOk.
    const DocumentOutcome saved = loaded.document->SaveAs(options.output, Consent::DropPictures);
    if (!saved.IsDone()) {
        err << "corvane-ep: " << options.output << ": " << saved.Reason() << "\n";
        return kExitFailed;
    }
    out << ReplaceStepName(loaded.query, with.Value(), total);
    if (episodes > 1) out << " of " << episodes << " episodes";
    out << "\n";
    out.flush();
    return kExitOk;
}

}  // namespace corvane::cli

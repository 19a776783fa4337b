/*
 * Turns a merge report into a list of places by reading each line from left to right. The helpers
 * take what they recognise off the front of a string_view and leave the rest for the next one, so
 * their order must follow the wording of the report. A place starts as an episode and is narrowed
 * to a level and then an edge only when that part was read in full.
 */
#include "versions/ConflictReport.h"

#include <charconv>

namespace corvane::versions {

namespace {

// A whole number at the start of `text`, which it then leaves; -1 when there is none.
int TakeNumber(std::string_view& text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign, so negatives are refused here. The upper limit lets callers
    // narrow the value to int16_t.
    if (error != std::errc() || value < 0 || value > 32767) return -1;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool Take(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// Passes over ` "name"` (a name may hold anything but ends with a quote
// before ", " or ": ").
void SkipName(std::string_view& text) {
    if (!Take(text, " \"")) return;
    // For "A "B" C", only the last quote is followed by a comma and a space, so the inner ones are
    // passed over.
    for (std::size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"', at + 1)) {
        const std::string_view after = text.substr(at + 1, 2);
        if (after == ", " || after == ": ") {
            text.remove_prefix(at + 1);
            return;
        }
    }
}

}  // namespace

std::vector<ReportedConflict> ReadConflictReport(std::string_view report) {
    std::vector<ReportedConflict> conflicts;
    while (!report.empty()) {
        const std::size_t end = std::min(report.find('\n'), report.size());
        const std::string_view line = report.substr(0, end);
        // The last line may have no LF; the min keeps the removal within the view.
        report.remove_prefix(std::min(end + 1, report.size()));
        std::string_view rest = line;
        if (!Take(rest, "episode ")) continue;
        ReportedConflict conflict;
        conflict.text = std::string(line);
        conflict.place.kind = PlaceKind::Episode;
        const int episode = TakeNumber(rest);
        if (episode < 0) continue;
        conflict.place.episode = static_cast<std::int16_t>(episode);
        SkipName(rest);
        if (Take(rest, ", level ")) {
            if (const int level = TakeNumber(rest); level >= 0) {
                conflict.place.kind = PlaceKind::Level;
                conflict.place.level = static_cast<std::int16_t>(level);
                SkipName(rest);
                int x = -1, y = -1;
                // If either coordinate is missing, the place stays at the level.
                if (Take(rest, ", edge ") && (x = TakeNumber(rest)) >= 0 && Take(rest, ",") && (y = TakeNumber(rest)) >= 0) {
                    conflict.place.kind = PlaceKind::Edge;
                    conflict.place.x = static_cast<std::int16_t>(x);
                    conflict.place.y = static_cast<std::int16_t>(y);
                    conflict.place.side = Take(rest, " top") ? EdgeSide::Top : EdgeSide::Left;
                }
            }
        }
        conflicts.push_back(std::move(conflict));
    }
    return conflicts;
}

}  // namespace corvane::versions

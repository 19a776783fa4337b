// A merge's report read back: the conflicts corvane-ep merge lists, one line
// each ("episode 0 \"Main\", level 1 \"Hall\", edge 2,3 left: base wall 1,
// ours wall 2, theirs empty; ours kept"), with the place each names, so the
// editor can list them and visit each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Place.h"

namespace corvane::versions {

struct ReportedConflict {
    Place place;        // the episode, and where it names them its level, edge or cell
    std::string text;   // the line as the report gives it
};

// Every line of `report` that names an episode; other lines are passed over.
// Never fails: what a line's place does not say is left at the episode.
std::vector<ReportedConflict> ReadConflictReport(std::string_view report);

}  // namespace corvane::versions

// Whole levels between episodes and files: a level copied with the walls and
// objects it uses, and appended to the selected episode with each of them
// matched in its library or added (model/PartLibrary.h).
#pragma once

#include <cstdint>
#include <string>

#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/Part.h"

namespace corvane {

// Copies level `level` of the selected episode into `part` as a Level part.
// False (part emptied) when there is no such level.
bool CopyLevelToPart(const EditorModel& model, int level, Part& part);

struct LevelInserted {
    std::int32_t level = -1;   // the new level's index
    // "2 walls and 1 object added to the library"; empty when nothing was added
    std::string added;
};

// Can-check of InsertLevelPart: an episode is selected, it has room for a
// level, and `part` is a level.
bool CanInsertLevelPart(const EditorModel& model, const Part& part);

// Appends the Level part to the selected episode's levels and selects it; the
// walls and objects it uses are matched or added. Refused, with nothing
// changed, when the episode holds 256 levels or its library has no room.
OutcomeOf<LevelInserted> InsertLevelPart(EditorModel& model, const Part& part);

}  // namespace corvane

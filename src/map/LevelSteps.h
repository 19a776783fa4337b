// Stepping from the selected level to the previous or next action level of
// the episode (Ctrl+PgUp / Ctrl+PgDn on the map views): story text levels
// are passed over, and at the first or last action level there is no step.
#pragma once

#include <cstdint>

#include "model/EditorModel.h"

namespace corvane {

// The action level nearest to `from` in `direction` (-1: before it, +1:
// after it) among the levels of the selected episode; -1 when there is none
// (or `from` is no level of it).
std::int32_t NeighbourActionLevel(const EditorModel& model, std::int32_t from, int direction);

// The same from the selected level, and selects it; false (nothing changed)
// when there is no such level.
bool StepToActionLevel(EditorModel& model, int direction);

}  // namespace corvane

/*
 * Walks the level list one entry at a time from a given index until it meets an action level, and
 * moves the selection only when one is found.
 */
#include "map/LevelSteps.h"

#include <algorithm>

namespace corvane {

std::int32_t NeighbourActionLevel(const EditorModel& model, std::int32_t from, int direction) {
    if (!EpisodeSelected(model) || direction == 0) return -1;
    // A stored count outside 0..kMaxLevels is cut to that range, which bounds the walk.
    const std::int32_t count = std::clamp(model.levelCount, 0, kMaxLevels);
    if (from < 0 || from >= count) return -1;
    const int step = direction < 0 ? -1 : 1;
    for (std::int32_t i = from + step; i >= 0 && i < count; i += step)
        if (model.levels[i].kind == LevelKind::Action) return i;
    return -1;
}

bool StepToActionLevel(EditorModel& model, int direction) {
    const std::int32_t next = NeighbourActionLevel(model, model.selectedLevel, direction);
    if (next < 0) return false;
    model.selectedLevel = next;
    return true;
}

}  // namespace corvane

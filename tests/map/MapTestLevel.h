// A model with one episode selected and one action level selected in it, its
// map of width x height with every edge empty, and `walls` walls in the library.
#pragma once

#include "model/MapCells.h"
#include "model/EditorModel.h"

namespace corvane::test {

inline LevelRecord& SelectEmptyLevel(EditorModel& model, int width, int height, int walls, int levels = 1) {
    ResetModelSelections(model);
    model.episodeCount = 1;
    model.selectedEpisode = 0;
    model.levelCount = levels;
    model.selectedLevel = 0;
    model.wallCount = walls;
    for (int i = 0; i < levels; ++i) {
        LevelRecord& level = model.levels[i];
        InitNewLevel(level);
        for (auto& column : level.cells)
            for (MapCell& cell : column) cell = {kNoWall, kNoWall};
        level.width = width;
        level.height = height;
    }
    return model.levels[0];
}

}  // namespace corvane::test

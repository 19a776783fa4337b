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

// A 255 x 255 action level with every edge a wall or a door and the most
// placed entries, six objects in the library.
inline void FillDenseLevel(EditorModel& model) {
    LevelRecord& level = SelectEmptyLevel(model, kMaxMapDimension, kMaxMapDimension, 64);
    model.objectCount = 6;
    for (int i = 0; i < 6; ++i) model.objects[i].params[0] = i;
    for (int x = 0; x < kMaxMapDimension; ++x)
        for (int y = 0; y < kMaxMapDimension; ++y) {
            level.cells[x][y].leftWall = static_cast<WallCode>(0x40 | ((x + y) % 4) << 4 | (x % 16));
            level.cells[x][y].topWall = static_cast<WallCode>((x * 7 + y) % 64);
        }
    level.placedCount = kMaxPlaced;
    for (int i = 0; i < kMaxPlaced; ++i)
        level.placed[i] = {static_cast<std::uint8_t>(i % 90), static_cast<std::uint8_t>(i / 90 * 8),
                           static_cast<std::uint8_t>(i % 6)};
}

}  // namespace corvane::test

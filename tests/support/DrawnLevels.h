// Small levels drawn as text, for the tests of the level checks and their users.
//
// A map of w x h cells is 2h lines of 2w characters. Line 2y holds the top
// edges of row y: the character at 2x + 1 is the top edge of cell (x, y).
// Line 2y + 1 holds the left edges and the cells of row y: the character at 2x
// is the left edge of cell (x, y), the one at 2x + 1 the cell itself. The
// characters at even positions of even lines are corners and mean nothing.
//
//   edges: ' ' none; '-' or '|' plain wall 0; a digit plain wall N;
//          'd' a "Middle" door of wall 0, 'v' a "Vanish" door of wall 0,
//          'D' a "Middle" door of wall 1
//   cells: ' ' nothing; 'H' the hero (entry 0); a digit a placed object of
//          that number; '*' the marker 255; entries after the hero follow in
//          reading order (row by row)
//
// The right sides of the last column and the bottom sides of the last row are
// no stored edges, so a drawing ends with that column and row.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/EditorModel.h"
#include "model/MapCells.h"

namespace corvane::test {

inline WallCode EdgeCode(char c) {
    switch (c) {
        case ' ': return kNoWall;
        case '-':
        case '|': return 0;
        case 'd': return kDoorFlag;
        case 'v': return static_cast<WallCode>(kDoorFlag | static_cast<int>(DoorKind::Vanish));
        case 'D': return kDoorFlag | 1;
        default: break;
    }
    if (c >= '0' && c <= '9') return static_cast<WallCode>(c - '0');
    ADD_FAILURE() << "unknown edge character '" << c << "'";
    return kNoWall;
}

// A room around the cells (0..2, 0..1) of a 4 x 3 map, the hero in (0, 0);
// the last column and row are the outside.
inline const std::vector<std::string> kClosedRoom = {
    "+-+-+-+ ",
    "|H    | ",
    "+ + + + ",
    "|     | ",
    "+-+-+-+ ",
    "        ",
};

// Fills `level` from the drawing: an action level named `name`.
inline void DrawLevel(LevelRecord& level, const std::vector<std::string>& lines, const char* name = "Level") {
    InitNewLevel(level);
    SetName(level.name, name);
    for (auto& column : level.cells)
        for (MapCell& cell : column) cell = {kNoWall, kNoWall};
    const int height = static_cast<int>(lines.size()) / 2;
    const int width = lines.empty() ? 0 : static_cast<int>(lines[0].size()) / 2;
    level.width = width;
    level.height = height;
    level.placedCount = 1;  // entry 0 stays for the hero; dropped if none is drawn
    bool hero = false;
    for (int y = 0; y < height; ++y) {
        const std::string& tops = lines[2 * y];
        const std::string& row = lines[2 * y + 1];
        EXPECT_EQ(static_cast<int>(tops.size()), 2 * width) << "line " << 2 * y;
        EXPECT_EQ(static_cast<int>(row.size()), 2 * width) << "line " << 2 * y + 1;
        for (int x = 0; x < width; ++x) {
            level.cells[x][y].topWall = EdgeCode(tops[2 * x + 1]);
            level.cells[x][y].leftWall = EdgeCode(row[2 * x]);
            const char content = row[2 * x + 1];
            const auto cx = static_cast<std::uint8_t>(x);
            const auto cy = static_cast<std::uint8_t>(y);
            if (content == 'H') {
                level.placed[0] = {cx, cy, 0};
                hero = true;
            } else if (content >= '0' && content <= '9') {
                level.placed[level.placedCount++] = {cx, cy, static_cast<std::uint8_t>(content - '0')};
            } else if (content == '*') {
                level.placed[level.placedCount++] = {cx, cy, 255};
            } else if (content != ' ') {
                ADD_FAILURE() << "unknown cell character '" << content << "'";
            }
        }
    }
    if (!hero) {  // no hero: the objects move up, the first of them would be read as the hero
        for (int i = 1; i < level.placedCount; ++i) level.placed[i - 1] = level.placed[i];
        --level.placedCount;
    }
}

// A model with one episode selected, named `episode`, holding one level drawn
// from `lines`, `walls` walls (1 x 1 pictures) and `objects` empty objects.
inline void OneLevelEpisode(EditorModel& model, const std::vector<std::string>& lines, int walls, int objects,
                            const char* episode = "Episode") {
    ResetModelSelections(model);
    model.episodeCount = 1;
    model.selectedEpisode = 0;
    SetName(model.episodes[0].name, episode);
    model.levelCount = 1;
    DrawLevel(model.levels[0], lines);
    model.wallCount = walls;
    model.objectCount = objects;
    for (int i = 0; i < objects; ++i) std::memset(&model.objects[i], 0, sizeof(ObjectRecord));
}

}  // namespace corvane::test

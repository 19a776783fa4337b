// Regions drawn as text, border edges included, for the region tests.
//
// A region of w x h cells is 2h + 1 lines of 2w + 1 characters. Line 2y holds
// the top edges of row y (y = 0..h; row h is the bottom border): the character
// at 2x + 1 is the top edge of cell (x, y). Line 2y + 1 holds the left edges
// and the cells of row y: the character at 2x is the left edge of cell (x, y)
// (x = 0..w; x = w is the right border), the one at 2x + 1 the cell. Corners
// are '+'.
//
//   edges: ' ' none; '|' (left) or '-' (top) plain wall 0; a digit plain wall
//          N; 'm', 'l', 'r', 'v': a "Middle", "Left", "Right", "Vanish" door
//          of wall 1
//   cells: ' ' nothing; a digit a placed object of that number (in reading
//          order); '^', '>', 'v', '<' the hero looking up, right, down, left
//          (direction bytes 0, 45, 90, 135)
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MapCells.h"
#include "model/Part.h"

namespace corvane::test {

inline WallCode RegionEdgeCode(char c) {
    switch (c) {
        case ' ': return kNoWall;
        case '|':
        case '-': return 0;
        case 'm': return kDoorFlag | 1;
        case 'l': return static_cast<WallCode>(kDoorFlag | static_cast<int>(DoorKind::Left) | 1);
        case 'r': return static_cast<WallCode>(kDoorFlag | static_cast<int>(DoorKind::Right) | 1);
        case 'v': return static_cast<WallCode>(kDoorFlag | static_cast<int>(DoorKind::Vanish) | 1);
        default: break;
    }
    if (c >= '0' && c <= '9') return static_cast<WallCode>(c - '0');
    ADD_FAILURE() << "unknown edge character '" << c << "'";
    return kNoWall;
}

inline char RegionEdgeChar(WallCode code, bool top) {
    if (IsEmptyWall(code)) return ' ';
    if (code == 0) return top ? '-' : '|';
    if (!IsDoor(code)) return code <= 9 ? static_cast<char>('0' + code) : '?';
    if (WallCodeIndex(code) != 1) return '?';
    return "mlrv"[static_cast<int>(DoorKindOf(code)) >> 4];
}

inline constexpr char kHeroArrows[] = "^>v<";

// Fills `part` as a Region from the drawing; a drawn hero is carried.
inline void DrawRegion(Part& part, const std::vector<std::string>& lines) {
    ClearPart(part);
    part.kind = PartKind::Region;
    part.height = static_cast<int>(lines.size()) / 2;
    part.width = lines.empty() ? 0 : static_cast<int>(lines[0].size()) / 2;
    ClearPartMap(part);
    auto& grid = PartGrid(part);
    for (int y = 0; y <= part.height; ++y) {
        const std::string& tops = lines[2 * y];
        ASSERT_EQ(static_cast<int>(tops.size()), 2 * part.width + 1) << "line " << 2 * y;
        for (int x = 0; x < part.width; ++x) grid[x][y].topWall = RegionEdgeCode(tops[2 * x + 1]);
        if (y == part.height) break;
        const std::string& row = lines[2 * y + 1];
        ASSERT_EQ(static_cast<int>(row.size()), 2 * part.width + 1) << "line " << 2 * y + 1;
        for (int x = 0; x <= part.width; ++x) {
            grid[x][y].leftWall = RegionEdgeCode(row[2 * x]);
            if (x == part.width) break;
            const char content = row[2 * x + 1];
            const PlacedObject at = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
            if (content >= '0' && content <= '9') {
                part.placed[part.placedCount++] = {at.x, at.y, static_cast<std::uint8_t>(content - '0')};
            } else if (const char* arrow = std::char_traits<char>::find(kHeroArrows, 4, content)) {
                part.hasHero = 1;
                part.heroCarried = 1;
                part.hero = {at.x, at.y, static_cast<std::uint8_t>((arrow - kHeroArrows) * 45)};
            } else if (content != ' ') {
                ADD_FAILURE() << "unknown cell character '" << content << "'";
            }
        }
    }
}

// The drawing of a Region part; '?' for what the drawing cannot show, '*'
// for a cell of more than one entry.
inline std::vector<std::string> RegionDrawing(const Part& part) {
    std::vector<std::string> lines;
    const auto& grid = PartGrid(part);
    for (int y = 0; y <= part.height; ++y) {
        std::string tops = "+";
        for (int x = 0; x < part.width; ++x) (tops += RegionEdgeChar(grid[x][y].topWall, true)) += '+';
        lines.push_back(tops);
        if (y == part.height) break;
        std::string row;
        for (int x = 0; x <= part.width; ++x) {
            row += RegionEdgeChar(grid[x][y].leftWall, false);
            if (x == part.width) break;
            char content = ' ';
            const auto put = [&](char c) { content = content == ' ' ? c : '*'; };
            for (int k = 0; k < part.placedCount; ++k)
                if (part.placed[k].x == x && part.placed[k].y == y)
                    put(part.placed[k].type <= 9 ? static_cast<char>('0' + part.placed[k].type) : '?');
            if (part.hasHero != 0 && part.hero.x == x && part.hero.y == y)
                put(part.hero.type % 45 == 0 && part.hero.type < 180 ? kHeroArrows[part.hero.type / 45] : '?');
            row += content;
        }
        lines.push_back(row);
    }
    return lines;
}

}  // namespace corvane::test

/*
 * Checks how wall numbers are packed into a cell's raw wall codes, and which colours the map gives
 * to walls and placed objects. Most tests run a table of inputs and expected results through one
 * function. The setter is also checked against the getter and WallCodeIndex, so all three must
 * agree on the same bit fields.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/MapCells.h"

namespace corvane {
namespace {

// Bit 0x40 marks a door, whose number is the low four bits; a plain wall uses the low six. So 0x75
// gives 5 and 0x3F gives 63, while -1 has every bit set, counts as a door here and gives 15.
TEST(MapCells, WallIndexOfRawValues) {
    struct Case {
        WallCode code;
        int index;
    };
    const Case cases[] = {
        {-1, 15},           // empty: the masks apply to the raw bits
        {0x47, 7},          // door of wall 7, Middle
        {0x3F, 63},         // plain wall 63
        {0x75, 5},          // door of wall 5, Vanish
        {0x2A, 42},         // plain wall 42
        {0x00, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WallCodeIndex(c.code), c.index) << c.code;
}

// The number is cut to its field and written even when it does not fit; the result only reports
// that. For door 0x77, 20 & 15 is 4, which gives 0x74 and false. An empty edge reports true for 42
// as well.
TEST(MapCells, SetWallIndexKeepsEveryOtherBit) {
    struct Case {
        WallCode before;
        int index;
        WallCode after;
        bool fits;
    };
    const Case cases[] = {
        {0x57, 3, 0x53, true},                          // door Left of 7 -> 3
        {0x2A, 3, 0x03, true},                          // wall 42 -> 3
        {-1, 3, -13, true},                             // empty stays empty (0xFFF3)
        {0x1F, 63, 0x3F, true},
        {0x47, 15, 0x4F, true},
        {0x47, 16, 0x40, false},                        // cut to the door's field: kind and flag survive
        {0x77, 20, 0x74, false},
        {0x05, 64, 0x00, false},
        {-1, 42, static_cast<WallCode>(0xFFFA), true},  // empty, whatever is written
    };
    auto model = AllocateModel();
    LevelRecord& map = model->levels[0];
    for (const Case& c : cases) {
        map.cells[200][7].leftWall = c.before;
        map.cells[200][7].topWall = 0x11;
        EXPECT_EQ(SetCellWallIndex(map, 200, 7, false, c.index), c.fits) << c.before << " " << c.index;
        EXPECT_EQ(map.cells[200][7].leftWall, c.after) << c.before << " " << c.index;
        EXPECT_EQ(map.cells[200][7].topWall, 0x11);
        EXPECT_EQ(CellWallIndex(map, 200, 7, false), WallCodeIndex(c.after));
        // A negative code means empty. The sign bit lies outside the number field, so writing a
        // number neither fills nor empties an edge.
        EXPECT_EQ(IsEmptyWall(map.cells[200][7].leftWall), c.before < 0);
    }
    map.cells[3][255].topWall = 0x62;
    EXPECT_TRUE(SetCellWallIndex(map, 3, 255, true, 9));
    EXPECT_EQ(map.cells[3][255].topWall, 0x69);
    EXPECT_EQ(CellWallIndex(map, 3, 255, true), 9);
}

// Six hues repeat, each round 0x20 darker. Wall 15 is 2 * 6 + 3: the fourth hue, yellow, at 0xFF -
// 0x40 = 0xBF.
TEST(MapCells, WallColoursFollowTheHueCycle) {
    struct Case {
        int index;
        std::uint32_t color;
    };
    const Case cases[] = {
        {0, 0xFF0000}, {1, 0x00FF00}, {2, 0x0000FF}, {3, 0xFFFF00}, {4, 0xFF00FF}, {5, 0x00FFFF},
        {6, 0xDF0000}, {15, 0xBFBF00}, {47, 0x001F1F}, {40, 0x3F003F}, {24, 0x7F0000},
    };
    for (const Case& c : cases) EXPECT_EQ(WallDisplayColor(c.index), c.color) << c.index;
}

TEST(MapCells, EveryWallHasItsOwnValidColour) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < kMaxWalls; ++i) {
        const std::uint32_t color = WallDisplayColor(i);
        EXPECT_LE(color, 0xFFFFFFu) << i;
        EXPECT_NE(color, 0xFFFFFFu) << i;   // never invisible on the white map
        EXPECT_TRUE(seen.insert(color).second) << "colour of wall " << i << " repeats";
    }
}

TEST(MapCells, PlacedObjectColours) {
    auto model = AllocateModel();
    // With 255 objects, 253 and 254 are also valid library numbers. Their types would be 1 and 2,
    // so the marker colours show that markers are looked up first.
    model->objectCount = 255;
    for (int i = 0; i < 255; ++i) model->objects[i].params[0] = i % 7;   // types 0..6
    struct Case {
        int type;
        std::uint32_t color;
    };
    const Case cases[] = {
        {-1, 0xBFBFFF},                    // hero
        {255, 0x00FF00}, {254, 0xBBBBBB}, {253, 0x555555},   // markers before the library
        {0, 0xFFBFBF},                     // Enemy
        {1, 0x4FFF4F}, {2, 0xBFFFBF}, {3, 0xFFFFBF}, {4, 0xFF4F4F}, {5, 0xAF0F0F},
        {6, 0xFFBFBF},                     // a type code outside 1..5
    };
    for (const Case& c : cases) EXPECT_EQ(PlacedObjectColor(*model, c.type), c.color) << c.type;

    model->objectCount = 5;
    // Type 1 would give 0x4FFF4F if the entry were read without comparing its number with
    // objectCount.
    model->objects[7].params[0] = 1;
    EXPECT_EQ(PlacedObjectColor(*model, 7), 0xFFBFBFu);   // names no object of the library
    model->objectCount = 0;
    EXPECT_EQ(PlacedObjectColor(*model, -1), 0xBFBFFFu);
    EXPECT_EQ(PlacedObjectColor(*model, 1), 0xFFBFBFu);
}

}  // namespace
}  // namespace corvane

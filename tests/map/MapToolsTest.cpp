/*
 * Exercises the map editing commands on a fresh model and compares the edges they leave behind. A
 * cell stores only its top and left wall, so the right and bottom walls of a block belong to
 * neighbouring cells; the room, clear and border cases all turn on this. The fixture's Edges()
 * collects the non-empty edges of the whole cell array, which lets a test notice a write outside
 * the map as well as a wrong one inside it. Later tests cover resizing, the floor and ceiling
 * values and the lookup of placed entries by cell.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "model/MapCells.h"
#include "map/MapTools.h"
#include "map/MapTestLevel.h"

namespace corvane {
namespace {

// One episode with one action level of width x height, every edge empty except
// where a test writes, and `walls` walls in the library.
class MapToolsTest : public ::testing::Test {
protected:
    void SetUp() override { Select(10, 8, 20); }

    // Replaces the model instead of resetting it, so nothing carries over between cases. A
    // reference taken from level() or cell() before this call belongs to the old model and must
    // not be used afterwards.
    void Select(int width, int height, int walls) {
        model = AllocateModel();
        test::SelectEmptyLevel(*model, width, height, walls);
    }
    LevelRecord& level() { return model->levels[0]; }
    // Column first, then row. The index is not checked against the level's width and height, which
    // lets tests plant and read values beyond the map.
    MapCell& cell(int x, int y) { return level().cells[x][y]; }

    // Every non-empty edge as (x, y, top).
    std::set<std::tuple<int, int, bool>> Edges() {
        std::set<std::tuple<int, int, bool>> edges;
        for (int x = 0; x < kMapSize; ++x)
            for (int y = 0; y < kMapSize; ++y) {
                // Wall 0 is a real wall, so zero counts as non-empty; only negative codes are left
                // out.
                if (cell(x, y).topWall >= 0) edges.insert({x, y, true});
                if (cell(x, y).leftWall >= 0) edges.insert({x, y, false});
            }
        return edges;
    }

    ModelPtr model;
};

TEST_F(MapToolsTest, DrawingToolPerModeAndButton) {
    struct Case {
        MapMode mode;
        int button;
        int wall;
        int kind;
        WallCode left;
        WallCode top;
    };
    // A door code is 0x40 plus 16 times the kind plus the wall: wall 2 of kind 3 gives 0x40 + 0x30
    // + 2 = 0x72. The wall has only the low four bits, hence the limit of 15. Button 0 writes the
    // left edge and button 1 the top edge.
    const Case cases[] = {
        {MapMode::Draw, 0, 3, 0, 3, 0x11},
        {MapMode::Draw, 1, 3, 0, 0x22, 3},
        {MapMode::Door, 0, 2, 3, 0x72, 0x11},     // wall 2, Vanish
        {MapMode::Door, 1, 2, 1, 0x22, 0x52},     // Left on the top edge
        {MapMode::Door, 0, 15, 2, 0x6F, 0x11},    // Right, the last wall a door can name
        {MapMode::Door, 0, 5, -1, 0x45, 0x11},    // no kind chosen: Middle
        {MapMode::Door, 0, 16, 0, 0x22, 0x11},    // a door cannot name wall 16: nothing
        {MapMode::Clear, 0, 0, 0, kNoWall, 0x11},
        {MapMode::Clear, 1, 0, 0, 0x22, kNoWall},
        {MapMode::Select, 0, 3, 0, 0x22, 0x11},
        {MapMode::None, 1, 3, 0, 0x22, 0x11},
        {MapMode::Draw, 0, 20, 0, 0x22, 0x11},    // no such wall
        {MapMode::Draw, 0, -1, 0, 0x22, 0x11},
        {MapMode::Draw, -1, 3, 0, 0x22, 0x11},    // no stroke
    };
    for (const Case& c : cases) {
        // The cell's initialiser takes the top wall first and the left wall second, the reverse of
        // the order in Case, so an untouched cell reads left 0x22, top 0x11.
        cell(5, 2) = {0x11, 0x22};
        const bool changed = ApplyMapTool(*model, c.mode, c.button, 5, 2, c.wall, c.kind);
        EXPECT_EQ(cell(5, 2).leftWall, c.left) << static_cast<int>(c.mode) << " " << c.button << " " << c.wall;
        EXPECT_EQ(cell(5, 2).topWall, c.top) << static_cast<int>(c.mode) << " " << c.button << " " << c.wall;
        EXPECT_EQ(changed, c.left != 0x22 || c.top != 0x11);
    }
}

TEST_F(MapToolsTest, DrawingToolNeedsACellOfTheMapAndAWall) {
    // Column 10 and row 8 are the first ones past a 10 x 8 map.
    const std::pair<int, int> outside[] = {{10, 0}, {0, 8}, {-1, 0}, {0, -1}, {255, 255}};
    for (auto [x, y] : outside) EXPECT_FALSE(ApplyMapTool(*model, MapMode::Draw, 0, x, y, 1, 0));
    EXPECT_TRUE(Edges().empty());
    EXPECT_TRUE(ApplyMapTool(*model, MapMode::Draw, 0, 9, 7, 1, 0));   // last cell of the map
    EXPECT_FALSE(ApplyMapTool(*model, MapMode::Draw, 0, 9, 7, 1, 0));  // same value again: no change

    model->wallCount = 0;   // "Clear" too needs a wall choice
    EXPECT_FALSE(ApplyMapTool(*model, MapMode::Clear, 0, 9, 7, 0, 0));
    EXPECT_EQ(cell(9, 7).leftWall, 1);
    model->wallCount = 20;
    // The level count is 1, so index 1 names no level. The library is filled again first, which
    // leaves the missing level as the sole cause of the refusal.
    model->selectedLevel = 1;   // no level selected
    EXPECT_FALSE(ApplyMapTool(*model, MapMode::Clear, 0, 9, 7, 0, 0));
    EXPECT_EQ(cell(9, 7).leftWall, 1);
}

TEST_F(MapToolsTest, RoomEnclosesTheBlock) {
    using Edge = std::tuple<int, int, bool>;
    const auto top = [](int x, int y) { return Edge{x, y, true}; };
    const auto left = [](int x, int y) { return Edge{x, y, false}; };
    struct Case {
        const char* name;
        CellBlock block;
        std::set<Edge> edges;
    };
    // For the block 2..4 by 1..3 the bottom wall is the top edge of row 4 and the right wall the
    // left edge of column 5. In the last column or row there is no neighbour to hold the far wall,
    // so it falls on the block's own last column or row. A block only one cell deep there encloses
    // nothing and keeps a single line of walls.
    const Case cases[] = {
        {"inner block", {2, 1, 4, 3},
         {top(2, 1), top(3, 1), top(4, 1), top(2, 4), top(3, 4), top(4, 4),
          left(2, 1), left(2, 2), left(2, 3), left(5, 1), left(5, 2), left(5, 3)}},
        {"one cell", {0, 0, 0, 0}, {top(0, 0), top(0, 1), left(0, 0), left(1, 0)}},
        {"last column", {9, 2, 9, 3}, {left(9, 2), left(9, 3)}},
        {"last row", {3, 7, 4, 7}, {top(3, 7), top(4, 7)}},
    };
    for (const Case& c : cases) {
        Select(10, 8, 20);
        EXPECT_TRUE(MapRoom(*model, MapMode::Select, c.block, 4)) << c.name;
        EXPECT_EQ(Edges(), c.edges) << c.name;
        for (const auto& [x, y, isTop] : c.edges) EXPECT_EQ(isTop ? cell(x, y).topWall : cell(x, y).leftWall, 4);
    }

    // The whole map: columns 0..8 and rows 0..6 enclosed, the far walls on
    // column 9 and row 7.
    Select(10, 8, 20);
    EXPECT_TRUE(MapRoom(*model, MapMode::Select, {0, 0, 9, 7}, 4));
    std::set<Edge> whole;
    for (int x = 0; x <= 8; ++x) whole.insert({top(x, 0), top(x, 7)});
    for (int y = 0; y <= 6; ++y) whole.insert({left(0, y), left(9, y)});
    EXPECT_EQ(Edges(), whole);
}

TEST_F(MapToolsTest, RoomReplacesDoorsAndNeedsSelectModeAWallAndABlockInTheMap) {
    cell(3, 1).topWall = 0x52;
    EXPECT_TRUE(MapRoom(*model, MapMode::Select, {2, 1, 4, 3}, 7));
    EXPECT_EQ(cell(3, 1).topWall, 7);

    Select(10, 8, 20);
    for (MapMode mode : {MapMode::None, MapMode::Draw, MapMode::Door, MapMode::Clear})
        EXPECT_FALSE(MapRoom(*model, mode, {2, 1, 4, 3}, 1));
    // With 20 walls the valid numbers are 0 to 19, so 20 is the first one refused.
    EXPECT_FALSE(MapRoom(*model, MapMode::Select, {2, 1, 4, 3}, 20));
    EXPECT_FALSE(MapRoom(*model, MapMode::Select, {2, 1, 4, 3}, -1));
    EXPECT_FALSE(MapRoom(*model, MapMode::Select, {2, 1, 10, 3}, 1));   // reaches past the map
    EXPECT_FALSE(MapRoom(*model, MapMode::Select, {-1, 1, 3, 3}, 1));
    // A refused room must leave no partial walls behind, not even in the part of the block that
    // lies on the map.
    EXPECT_TRUE(Edges().empty());
}

TEST_F(MapToolsTest, ClearBlockKeepsTheBottomAndRightWallsOfARoom) {
    MapRoom(*model, MapMode::Select, {2, 1, 4, 3}, 4);
    cell(3, 2) = {5, 6};   // inside the block
    cell(7, 7) = {8, 8};   // elsewhere
    EXPECT_FALSE(MapClearBlock(*model, MapMode::Draw, {2, 1, 4, 3}));
    EXPECT_EQ(cell(3, 2).topWall, 5);
    EXPECT_TRUE(MapClearBlock(*model, MapMode::Select, {2, 1, 4, 3}));
    // The room's bottom and right walls survive because they are stored in row 4 and column 5,
    // outside the cleared block. Its top and left walls go, along with the walls planted at (3,
    // 2).
    std::set<std::tuple<int, int, bool>> left{{2, 4, true}, {3, 4, true}, {4, 4, true},
                                              {5, 1, false}, {5, 2, false}, {5, 3, false},
                                              {7, 7, true}, {7, 7, false}};
    EXPECT_EQ(Edges(), left);
    // Only cells of the map are touched.
    cell(10, 0) = {1, 1};
    // Unlike a room, a clear accepts a block that reaches past the map and cuts it to columns 8
    // and 9. It returns true although those cells were already empty, so the result does not mean
    // that an edge changed.
    EXPECT_TRUE(MapClearBlock(*model, MapMode::Select, {8, 0, 12, 0}));
    EXPECT_EQ(cell(10, 0).topWall, 1);
}

TEST_F(MapToolsTest, SizeChangesClearOnlyWhatTheMapGains) {
    Select(10, 10, 20);
    // Fills the array beyond the map too, so that both a missed clear and one that goes too far
    // show up.
    for (int x = 0; x < kMapSize; ++x)
        for (int y = 0; y < kMapSize; ++y) cell(x, y) = {3, 4};
    const auto cleared = [&](int x, int y) { return cell(x, y).topWall == kNoWall && cell(x, y).leftWall == kNoWall; };

    EXPECT_TRUE(SetMapWidth(*model, 12));
    EXPECT_EQ(level().width, 12);
    for (int y = 0; y < 10; ++y) EXPECT_TRUE(cleared(10, y) && cleared(11, y)) << y;
    EXPECT_FALSE(cleared(10, 10));   // rows outside the map are left alone
    EXPECT_FALSE(cleared(9, 0));
    EXPECT_FALSE(cleared(12, 0));

    cell(8, 3) = {1, 1};
    EXPECT_TRUE(SetMapWidth(*model, 8));
    EXPECT_EQ(cell(8, 3).topWall, 1);   // a lost column is not cleared...
    EXPECT_TRUE(SetMapWidth(*model, 10));
    EXPECT_TRUE(cleared(8, 3));         // ...but cleared when it comes back
    EXPECT_TRUE(cleared(9, 9));

    // Only columns 0 to 9 gain a row here. Cell (10, 10) has kept its fill throughout, since the
    // earlier widening to 12 covered rows 0 to 9 only.
    EXPECT_TRUE(SetMapHeight(*model, 11));
    for (int x = 0; x < 10; ++x) EXPECT_TRUE(cleared(x, 10)) << x;
    EXPECT_FALSE(cleared(10, 10));

    for (int bad : {0, -3, 256, 1000}) {
        EXPECT_FALSE(SetMapWidth(*model, bad)) << bad;
        EXPECT_FALSE(SetMapHeight(*model, bad)) << bad;
    }
    EXPECT_EQ(level().width, 10);
    EXPECT_EQ(level().height, 11);

    // The width step clears the new columns in the 11 existing rows; the height step then clears
    // rows 11 to 254 across all 255 columns, which is what empties (254, 254).
    EXPECT_TRUE(SetMapWidth(*model, 255));   // the largest map a file can hold
    EXPECT_TRUE(SetMapHeight(*model, 255));
    EXPECT_TRUE(cleared(254, 254));
    model->selectedLevel = -1;
    EXPECT_FALSE(SetMapWidth(*model, 5));
}

TEST_F(MapToolsTest, GreysAndPlacedPick) {
    EXPECT_TRUE(SetFloorColor(*model, 2));
    EXPECT_EQ(level().floorColor, 2);
    EXPECT_TRUE(SetCeilingColor(*model, 0));
    EXPECT_EQ(level().ceilingColor, 0);
    EXPECT_FALSE(SetCeilingColor(*model, -1));
    EXPECT_FALSE(SetFloorColor(*model, 4));
    EXPECT_EQ(level().ceilingColor, 0);
    EXPECT_EQ(level().floorColor, 2);

    level().placedCount = 4;
    level().placed[0] = {1, 1, 90};
    level().placed[1] = {3, 4, 0};
    level().placed[2] = {3, 4, 1};
    level().placed[3] = {5, 5, 2};
    // Entries 1 and 2 share the cell, and the lower index wins.
    EXPECT_EQ(FirstPlacedAt(level(), 3, 4), 1);
    EXPECT_EQ(FirstPlacedAt(level(), 5, 5), 3);
    EXPECT_EQ(FirstPlacedAt(level(), 2, 2), -1);
    EXPECT_EQ(FirstPlacedAt(level(), -1, -1), -1);
    // The record at index 3 is still in the array, but the search must stop at placedCount.
    level().placedCount = 3;
    EXPECT_EQ(FirstPlacedAt(level(), 5, 5), -1);
}

}  // namespace
}  // namespace corvane

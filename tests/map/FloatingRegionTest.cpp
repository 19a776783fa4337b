#include <gtest/gtest.h>

#include <tuple>

#include "map/FloatingRegion.h"
#include "map/MapTestLevel.h"
#include "map/RegionDrawing.h"

namespace corvane {
namespace {

// An Alt press selects the block it lands in, the region follows the pointer
// by the cell it was taken at, and a cell of the map shows the region's cell
// under it, its right and bottom borders included.
TEST(FloatingRegion, AMoveIsHeldWhereItWasTakenAndShowsItsCellsAndBorders) {
    ModelPtr model = AllocateModel();
    test::SelectEmptyLevel(*model, 10, 8, 3);
    PartPtr part = AllocatePart();
    test::DrawRegion(*part, {"+-+-+-+", "|     |", "+ + + +", "|     |", "+-+-+-+"});   // 3 x 2

    FloatingRegion floating;
    const CellBlock block = {6, 5, 4, 3};   // dragged from bottom right to top left
    EXPECT_FALSE(StartMoveFloat(floating, *model, MapMode::Draw, block, 5, 4)) << "only in \"Select:\"";
    EXPECT_FALSE(StartMoveFloat(floating, *model, MapMode::Select, block, 7, 4)) << "outside the block";
    ASSERT_TRUE(StartMoveFloat(floating, *model, MapMode::Select, block, 5, 4));
    EXPECT_TRUE(floating.moving);
    EXPECT_FALSE(MoveChangesPlace(floating));

    // Held at its cell (1, 1): the pointer at (1, 0) puts its top-left at (0, -1).
    EXPECT_FALSE(FollowPointer(floating, 5, 4));
    EXPECT_FALSE(FollowPointer(floating, -1, -1)) << "a pointer on no cell leaves it";
    EXPECT_TRUE(FollowPointer(floating, 1, 0));
    EXPECT_EQ(std::tie(floating.x, floating.y), std::make_tuple(0, -1));
    EXPECT_TRUE(MoveChangesPlace(floating));

    struct Case { int column, row; bool shows; int rx, ry; };
    for (const Case& c : {Case{0, 0, true, 0, 1}, Case{2, 0, true, 2, 1}, Case{3, 0, true, 3, 1},   // right border
                          Case{1, 1, true, 1, 2},                                                  // bottom border
                          Case{3, 1, false, 0, 0},                                                 // the corner beyond both
                          Case{4, 0, false, 0, 0}, Case{0, 2, false, 0, 0}}) {
        int rx = -9, ry = -9;
        EXPECT_EQ(FloatingCellAt(floating, *part, c.column, c.row, rx, ry), c.shows) << c.column << "," << c.row;
        if (c.shows) {
            EXPECT_EQ(std::tie(rx, ry), std::tie(c.rx, c.ry)) << c.column << "," << c.row;
        }
    }

    // What a placement there covers, cut to the map, and what the label says.
    CellBlock placed;
    ASSERT_TRUE(PlacedRegionBlock(*model, floating, *part, placed));
    EXPECT_EQ(std::tie(placed.left, placed.top, placed.right, placed.bottom), std::make_tuple(0, 0, 2, 0));
    EXPECT_EQ(FloatText(*model, floating, *part),
              "Move to (0, -1): 3 cells and 5 edges left out beyond the map");

    EndFloat(floating);
    int rx = 0, ry = 0;
    EXPECT_FALSE(FloatingCellAt(floating, *part, 1, 0, rx, ry));
}

}  // namespace
}  // namespace corvane

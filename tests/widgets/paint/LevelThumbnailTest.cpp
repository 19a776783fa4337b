#include <gtest/gtest.h>

#include "map/MapTestLevel.h"
#include "model/MapCells.h"
#include "widgets/paint/LevelThumbnail.h"

namespace corvane {
namespace {

TEST(LevelThumbnail, FitsTheSideAndMarksWallsAndDoors) {
    ModelPtr model = AllocateModel();
    struct Case {
        int width, height, side;
        QSize expected;
    } cases[] = {{8, 4, 32, {32, 16}}, {255, 255, 32, {32, 32}}, {255, 100, 200, {200, 78}},
                 {0, 0, 10, {10, 10}}, {40, 40, 0, {1, 1}}};
    for (const Case& c : cases) {
        LevelRecord& level = test::SelectEmptyLevel(*model, c.width, c.height, 1);
        EXPECT_EQ(PaintLevelThumbnail(level, c.side).size(), c.expected) << c.width << "x" << c.height;
    }
    LevelRecord& level = test::SelectEmptyLevel(*model, 8, 4, 1);
    level.cells[2][1].leftWall = 0;
    level.cells[5][3].topWall = kDoorFlag;
    const QImage image = PaintLevelThumbnail(level, 32);   // 4 pixels a cell
    EXPECT_EQ(image.pixel(8, 4), 0xFF202020u);
    EXPECT_EQ(image.pixel(8, 7), 0xFF202020u);
    EXPECT_EQ(image.pixel(9, 5), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(20, 12), 0xFFC00000u);
    EXPECT_EQ(image.pixel(23, 12), 0xFFC00000u);
    EXPECT_EQ(image.pixel(20, 13), 0xFFFFFFFFu);
    // A level longer than the side: the walls of several cells in one pixel.
    LevelRecord& large = test::SelectEmptyLevel(*model, 255, 255, 1);
    large.cells[254][254].leftWall = 0;
    EXPECT_EQ(PaintLevelThumbnail(large, 32).pixel(31, 31), 0xFF202020u);
}

}  // namespace
}  // namespace corvane

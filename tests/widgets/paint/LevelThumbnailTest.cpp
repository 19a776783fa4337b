/*
 * Paints small levels into images and compares chosen pixels with the colours expected there. The
 * thumbnail tests expect a square of the requested side, while the map picture keeps the
 * proportions of the level. Each test allocates its own model, fills a level, paints it and probes
 * pixels worked out from the cell size.
 */
#include <gtest/gtest.h>

#include "model/MapCells.h"
#include "map/MapTestLevel.h"
#include "support/DrawnLevels.h"
#include "widgets/paint/LevelThumbnail.h"

namespace corvane::test {
namespace {

// Forces the alpha byte to FF, so that only the colour takes part in a comparison.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

// A 4 x 4 map in 65 pixels: each cell edge spans 16 pixels from (16 x, 16 y).
TEST(LevelThumbnail, PutsEachWallAndDoorOnItsEdgeAndTheHeroInItsCell) {
    ModelPtr m = AllocateModel();
    LevelRecord& level = m->levels[0];
    // Two characters by two rows make one cell: even columns hold left edges, even rows top edges.
    // The d at column 5, row 6 is therefore the top edge of cell (2, 3).
    DrawLevel(level, {"        ", "  |  H  ", "        ", "        ", "        ", "        ", "     d  ", "        "});
    const QImage image = PaintLevelThumbnail(level, 65);
    ASSERT_EQ(image.size(), QSize(65, 65));
    const QRgb wall = 0xFF202020;
    const QRgb door = 0xFFA0602A;
    const QRgb ground = 0xFFF2F2EA;
    for (int y = 0; y <= 16; y += 4) EXPECT_EQ(At(image, 16, y), wall) << y;   // left edge of (1, 0)
    for (int x = 32; x <= 48; x += 4) EXPECT_EQ(At(image, x, 48), door) << x;  // top edge of (2, 3)
    EXPECT_EQ(At(image, 8, 8), ground);
    EXPECT_EQ(At(image, 40, 24), ground);
    EXPECT_EQ(At(image, 40, 8), 0xFFE02020u);  // the hero in (2, 0)
}

TEST(LevelThumbnail, AFullMapFitsAndAStoryLevelShowsItsPage) {
    ModelPtr m = AllocateModel();
    LevelRecord& level = m->levels[0];
    InitNewLevel(level);
    level.width = level.height = kMapSize;
    for (auto& column : level.cells)
        for (MapCell& cell : column) cell = {0, kDoorFlag};
    const QImage full = PaintLevelThumbnail(level, 64);
    EXPECT_EQ(full.size(), QSize(64, 64));
    level.kind = LevelKind::StoryText;
    const QImage story = PaintLevelThumbnail(level, 64);
    EXPECT_NE(At(story, 32, 20), At(full, 32, 20));
    EXPECT_EQ(At(story, 2, 2), 0xFFFFFFFFu);
}

TEST(LevelMapPicture, FitsTheSideInWholePixelsACellAndMarksWallsAndDoors) {
    ModelPtr model = AllocateModel();
    // The longer dimension takes the whole side: 255 x 100 cells at side 200 give a height of 100
    // * 200 / 255 = 78, rounded down. An empty map still gives a full square, and side 0 gives one
    // pixel.
    struct Case {
        int width, height, side;
        QSize expected;
    } cases[] = {{8, 4, 32, {32, 16}}, {255, 255, 32, {32, 32}}, {255, 100, 200, {200, 78}},
                 {0, 0, 10, {10, 10}}, {40, 40, 0, {1, 1}}};
    for (const Case& c : cases) {
        LevelRecord& level = SelectEmptyLevel(*model, c.width, c.height, 1);
        EXPECT_EQ(PaintLevelMapPicture(level, c.side).size(), c.expected) << c.width << "x" << c.height;
    }
    LevelRecord& level = SelectEmptyLevel(*model, 8, 4, 1);
    level.cells[2][1].leftWall = 0;
    level.cells[5][3].topWall = kDoorFlag;
    const QImage image = PaintLevelMapPicture(level, 32);   // 4 pixels a cell
    EXPECT_EQ(image.pixel(8, 4), 0xFF202020u);
    EXPECT_EQ(image.pixel(8, 7), 0xFF202020u);
    EXPECT_EQ(image.pixel(9, 5), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(20, 12), 0xFFC00000u);
    EXPECT_EQ(image.pixel(23, 12), 0xFFC00000u);
    EXPECT_EQ(image.pixel(20, 13), 0xFFFFFFFFu);
    // A level longer than the side: the walls of several cells in one pixel.
    LevelRecord& large = SelectEmptyLevel(*model, 255, 255, 1);
    // The last cell starts at 254 * 32 / 255 = 31, the last pixel both ways.
    large.cells[254][254].leftWall = 0;
    EXPECT_EQ(PaintLevelMapPicture(large, 32).pixel(31, 31), 0xFF202020u);
}

}  // namespace
}  // namespace corvane::test

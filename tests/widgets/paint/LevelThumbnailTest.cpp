#include <gtest/gtest.h>

#include "model/MapCells.h"
#include "support/DrawnLevels.h"
#include "widgets/paint/LevelThumbnail.h"

namespace corvane::test {
namespace {

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

// A 4 x 4 map in 65 pixels: each cell edge spans 16 pixels from (16 x, 16 y).
TEST(LevelThumbnail, PutsEachWallAndDoorOnItsEdgeAndTheHeroInItsCell) {
    ModelPtr m = AllocateModel();
    LevelRecord& level = m->levels[0];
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

}  // namespace
}  // namespace corvane::test

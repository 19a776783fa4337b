#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "model/MapCells.h"
#include "map/MapTestLevel.h"
#include "widgets/paint/MapCellPainter.h"
#include "widgets/WallEntryPainter.h"
#include "model/Picture.h"

namespace corvane {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QRgb Opaque(std::uint32_t rgb) { return rgb | 0xFF000000u; }

class MapPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = AllocateModel();
        test::SelectEmptyLevel(*model, 20, 20, 0);
        image.fill(Qt::white);
    }
    LevelRecord& level() { return model->levels[0]; }

    // Paints cell (c, r) at (left, top) with grid size `size` onto the white image.
    void Paint(int c, int r, int left, int top, int size, bool highlighted = false) {
        MapCellPainter painter(*model);
        painter.Prepare();
        QPainter p(&image);
        painter.Paint(p, c, r, QRect(left, top, size, size), highlighted);
    }
    std::vector<int> BlackInRow(int y, int from, int to) {
        std::vector<int> xs;
        for (int x = from; x <= to; ++x)
            if (image.pixel(x, y) == kBlack) xs.push_back(x);
        return xs;
    }
    std::vector<int> BlackInColumn(int x, int from, int to) {
        std::vector<int> ys;
        for (int y = from; y <= to; ++y)
            if (image.pixel(x, y) == kBlack) ys.push_back(y);
        return ys;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }

    ModelPtr model;
    QImage image{128, 128, QImage::Format_RGB32};
};

TEST_F(MapPaintTest, DoorOfWallZeroOnALeftEdge) {
    level().cells[2][3].leftWall = 0x40;   // door of wall 0, Middle
    Paint(2, 3, 32, 48, 16);
    for (int y = 48; y <= 63; ++y) {
        if (y == 55 || y == 57) continue;   // the door lines cross the wall
        EXPECT_EQ(image.pixel(32, y), Opaque(0xFF0000)) << y;
        EXPECT_EQ(image.pixel(33, y), Opaque(0xFF0000)) << y;
        EXPECT_EQ(image.pixel(34, y), kWhite) << y;
    }
    EXPECT_EQ(image.pixel(32, 64), kWhite);   // the wall stops at the cell's bottom
    // Door lines from the centre column 40 to x = 24 (left out), at y 57 and 55,
    // drawn over the wall.
    EXPECT_EQ(BlackInRow(57, 0, 127), Range(25, 40));
    EXPECT_EQ(BlackInRow(55, 0, 127), Range(25, 40));
    EXPECT_TRUE(BlackInRow(56, 0, 127).empty());
}

TEST_F(MapPaintTest, DoorKindsPlaceTheTwoLines) {
    // Grid size 16 at (32, 48): mx = 40, my = 56, h / 2 - 4 = 4.
    struct Case {
        WallCode value;
        std::vector<int> leftRows;     // door on the left edge: rows of the lines
        std::vector<int> topColumns;   // door on the top edge: columns of the lines
    };
    const Case cases[] = {
        {0x40, {55, 57}, {39, 41}},   // Middle
        {0x50, {59, 61}, {35, 37}},   // Left: near the bottom / near the left
        {0x60, {51, 53}, {43, 45}},   // Right: near the top / near the right
        {0x70, {51, 61}, {35, 45}},   // Vanish: one near each end
    };
    for (const Case& c : cases) {
        image.fill(Qt::white);
        level().cells[2][3] = {kNoWall, c.value};
        Paint(2, 3, 32, 48, 16);
        std::vector<int> rows;
        for (int y = 40; y < 64; ++y)
            if (image.pixel(36, y) == kBlack) rows.push_back(y);
        EXPECT_EQ(rows, c.leftRows) << c.value;

        image.fill(Qt::white);
        level().cells[2][3] = {c.value, kNoWall};
        Paint(2, 3, 32, 48, 16);
        std::vector<int> columns;
        for (int x = 24; x < 48; ++x)
            if (image.pixel(x, 52) == kBlack) columns.push_back(x);
        EXPECT_EQ(columns, c.topColumns) << c.value;
        // Vertical lines run from the centre row 56 up to y = 40 (left out).
        EXPECT_EQ(BlackInColumn(c.topColumns.front(), 0, 127), Range(41, 56)) << c.value;
        EXPECT_EQ(image.pixel(47, 48), Opaque(0xFF0000));   // the 2-pixel wall on the top edge
        EXPECT_EQ(image.pixel(47, 49), Opaque(0xFF0000));
        EXPECT_EQ(image.pixel(47, 50), kWhite);
    }
}

TEST_F(MapPaintTest, StackedObjectsShowTheLastOne) {
    model->objectCount = 2;
    model->objects[0].params[0] = 1;   // Friend
    model->objects[1].params[0] = 4;   // Weapon
    level().placedCount = 4;
    level().placed[0] = {6, 6, 45};    // hero
    level().placed[1] = {6, 6, 0};
    level().placed[2] = {7, 6, 0};
    level().placed[3] = {6, 6, 1};
    Paint(6, 6, 32, 48, 16);
    // Rectangle from (36, 52) to (46, 62), right and bottom left out.
    EXPECT_EQ(image.pixel(36, 52), kBlack);
    EXPECT_EQ(image.pixel(45, 61), kBlack);
    EXPECT_EQ(image.pixel(45, 52), kBlack);
    EXPECT_EQ(image.pixel(46, 52), kWhite);
    EXPECT_EQ(image.pixel(36, 62), kWhite);
    EXPECT_EQ(image.pixel(35, 52), kWhite);
    EXPECT_EQ(image.pixel(37, 53), Opaque(0xFF4F4F));   // the weapon, drawn last
    EXPECT_EQ(image.pixel(44, 60), Opaque(0xFF4F4F));

    level().placedCount = 2;   // only the hero and the friend
    image.fill(Qt::white);
    Paint(6, 6, 32, 48, 16);
    EXPECT_EQ(image.pixel(40, 56), Opaque(0x4FFF4F));
    level().placedCount = 1;
    image.fill(Qt::white);
    Paint(6, 6, 32, 48, 16);
    EXPECT_EQ(image.pixel(40, 56), Opaque(0xBFBFFF));
}

TEST_F(MapPaintTest, HeroArrowPointsInItsDirection) {
    level().placedCount = 1;
    // Cell at (32, 48), size 16: centre (40, 56). 0 degrees points up (north)
    // and angles grow clockwise, as in the preview.
    struct Case { int byte; QPoint ahead; QPoint behind; };
    for (Case k : {Case{0, {40, 53}, {40, 59}}, Case{45, {44, 56}, {38, 56}}, Case{90, {40, 60}, {40, 54}},
                   Case{135, {37, 56}, {43, 56}}}) {
        level().placed[0] = {6, 6, static_cast<std::uint8_t>(k.byte)};
        image.fill(Qt::white);
        Paint(6, 6, 32, 48, 16);
        EXPECT_EQ(image.pixel(k.ahead), kBlack) << "direction " << 2 * k.byte;
        EXPECT_EQ(image.pixel(k.behind), Opaque(0xBFBFFF)) << "direction " << 2 * k.byte;
        EXPECT_EQ(image.pixel(40, 56), Opaque(0xBFBFFF)) << "the centre keeps the hero's colour";
    }
}

TEST_F(MapPaintTest, SelectedEntryIsRingedAndOnTop) {
    model->objectCount = 1;
    model->objects[0].params[0] = 4;   // Weapon
    level().placedCount = 3;
    level().placed[0] = {1, 1, 0};
    level().placed[1] = {6, 6, 0};     // the weapon
    level().placed[2] = {6, 6, 254};   // a marker over it
    const QRgb ring = 0xFF0080FF;
    for (int selected : {-1, 0, 1, 2}) {
        model->selectedPlaced = selected;
        image.fill(Qt::white);
        Paint(6, 6, 32, 48, 16);
        const bool here = selected >= 1;
        EXPECT_EQ(image.pixel(34, 50) == ring, here) << selected;   // (L + 2, T + 2)
        EXPECT_EQ(image.pixel(47, 63) == ring, here) << selected;   // (Rt - 1, B - 1)
        // The selected entry's colour shows; else the last entry's.
        EXPECT_EQ(image.pixel(40, 58), Opaque(selected == 1 ? 0xFF4F4F : 0xBBBBBB)) << selected;
    }
}

TEST_F(MapPaintTest, BackgroundWallsAndCellsOutsideTheMap) {
    level().cells[4][5] = {9, 13};
    Paint(4, 5, 10, 10, 8, true);
    EXPECT_EQ(image.pixel(15, 15), Opaque(0xC8D8FF));   // a light tint inside a shown selection
    EXPECT_EQ(image.pixel(12, 10), Opaque(WallDisplayColor(9)));   // top edge
    EXPECT_EQ(image.pixel(10, 14), Opaque(WallDisplayColor(13)));  // left edge
    EXPECT_EQ(image.pixel(11, 17), Opaque(WallDisplayColor(13)));
    EXPECT_EQ(image.pixel(10, 18), kWhite);   // nothing beyond the cell

    // A cell beyond the map shows no walls, whatever the table holds there.
    level().cells[20][0] = {1, 1};
    level().placedCount = 1;
    level().placed[0] = {20, 0, 0};
    image.fill(Qt::black);
    Paint(20, 0, 40, 40, 16);
    for (int y = 40; y < 56; ++y)
        for (int x = 40; x < 56; ++x) ASSERT_EQ(image.pixel(x, y), kWhite) << x << "," << y;
}

TEST_F(MapPaintTest, SmallCellsStillShowTheObjectColour) {
    level().placedCount = 1;
    level().placed[0] = {1, 1, 0};
    Paint(1, 1, 5, 5, 4);
    EXPECT_EQ(image.pixel(7, 7), Opaque(0xBFBFFF));
    EXPECT_EQ(image.pixel(8, 8), Opaque(0xBFBFFF));
    EXPECT_EQ(image.pixel(9, 9), kWhite);
}

class WallEntryTest : public MapPaintTest {};

TEST_F(WallEntryTest, ThumbnailIsTransposedAndSampledEverySecondPixel) {
    // A 64 x 40 picture in four greys.
    std::vector<std::uint8_t> values(64 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) values[y * 64 + x] = static_cast<std::uint8_t>((x / 3 + y / 5) % 4);
    model->wallCount = 3;
    ASSERT_GT(WritePicture(model->walls[2].image, 64, 40, 2, 0, values, {}), 0);
    const QRect item(10, 20, 100, 34);
    {
        QPainter p(&image);
        PaintWallEntry(p, *model, 2, item, false, false);
    }
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            const QRgb expected = Opaque(PicturePixelColor(model->walls[2].image, a * 2, b * 2));
            ASSERT_EQ(image.pixel(item.left() + 1 + b, item.top() + 1 + a), expected) << a << "," << b;
            if (b * 2 >= 40) {
                ASSERT_EQ(expected, kWhite);   // beyond the picture
            }
        }
    EXPECT_EQ(image.pixel(item.left(), item.top()), Opaque(WallDisplayColor(2)));
    EXPECT_EQ(image.pixel(item.left() + 40, item.bottom()), Opaque(WallDisplayColor(2)));
    bool text = false;   // the number, right of x = L + 46
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left() + 46; x < item.left() + 70; ++x) text |= image.pixel(x, y) != Opaque(WallDisplayColor(2));
    EXPECT_TRUE(text);
}

TEST_F(WallEntryTest, SmallPictureFocusRuleAndInvalidIndex) {
    SetDefaultWallPicture(model->walls[0].image);   // 1 x 1 black
    model->wallCount = 1;
    const QRect item(0, 0, 120, 34);
    {
        QPainter p(&image);
        PaintWallEntry(p, *model, 0, item, true, false);   // selected, list without focus: outlined
    }
    EXPECT_EQ(image.pixel(1, 1), kBlack);
    EXPECT_EQ(image.pixel(2, 1), Opaque(0xFF0000));    // one sample only
    EXPECT_EQ(image.pixel(0, 0), Opaque(0x00FFFF));    // dotted focus rectangle (inverted red)
    EXPECT_EQ(image.pixel(1, 0), Opaque(0xFF0000));
    image.fill(Qt::white);
    {
        QPainter p(&image);
        PaintWallEntry(p, *model, 0, item, true, true);   // the focused list draws its own
    }
    EXPECT_EQ(image.pixel(0, 0), Opaque(0xFF0000));

    image.fill(Qt::white);
    {
        QPainter p(&image);
        PaintWallEntry(p, *model, 1, item, false, false);   // names no wall
    }
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(image.pixel(x, y), kWhite);
}

}  // namespace
}  // namespace corvane

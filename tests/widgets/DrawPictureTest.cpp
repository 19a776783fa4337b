/*
 * Draws small pictures into an ImageControl and checks the bitmap or a grab of the control. The
 * slot is filled through WritePicture, by hand or by SetDefaultWallPicture, then passed to
 * DrawPicture with a transpose flag. A stored pixel becomes a 2 x 2 block, so a 3 x 5 picture
 * gives a 6 x 10 bitmap, or 10 x 6 transposed.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "model/Picture.h"
#include "widgets/DrawPicture.h"
#include "widgets/ImageControl.h"

using namespace corvane;

namespace {

// Drops the alpha byte, so results compare with plain 0xRRGGBB values.
std::uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// 3 x 5 picture, 2 bits per pixel, masked: value (x + y) % 4, pixel (2, 4) masked out.
void MakeThreeByFive(PictureSlot& slot) {
    std::uint8_t values[15], mask[15];
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            values[y * 3 + x] = static_cast<std::uint8_t>((x + y) % 4);
            mask[y * 3 + x] = !(x == 2 && y == 4);
        }
    ASSERT_GT(WritePicture(slot, 3, 5, 2, 1, values, mask), 0);
}

}  // namespace

TEST(DrawPicture, TwoByTwoBlocksAsStoredOrTransposed) {
    PictureSlot slot{};
    MakeThreeByFive(slot);
    ImageControl image;
    for (int transposed : {0, 1}) {
        DrawPicture(image, slot, transposed);
        const QImage& bitmap = image.Bitmap();
        ASSERT_EQ(bitmap.width(), transposed ? 10 : 6);
        ASSERT_EQ(bitmap.height(), transposed ? 6 : 10);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 5; ++y) {
                const std::uint32_t want = (x == 2 && y == 4) ? 0xFFFF00u : GreyColor((x + y) % 4);
                // Transposing swaps the axes before doubling: pixel (2, 1) starts at (4, 2) as
                // stored and at (2, 4) transposed.
                const int bx = 2 * (transposed ? y : x), by = 2 * (transposed ? x : y);
                for (int dx : {0, 1})
                    for (int dy : {0, 1})
                        EXPECT_EQ(At(bitmap, bx + dx, by + dy), want)
                            << "transposed " << transposed << " pixel " << x << "," << y;
            }
    }
}

TEST(DrawPicture, OneBitValueOneIsDarkGreyAndZeroSideIsEmpty) {
    PictureSlot slot{};
    slot[0] = 2 * 2;  // 2 x 1, 1 bit per pixel
    slot[1] = 1;
    // The lowest bit is the left pixel: 0 there gives black, 1 in the next bit gives grey.
    slot[2] = 0b10;
    ImageControl image;
    DrawPicture(image, slot, 0);
    ASSERT_EQ(image.Bitmap().size(), QSize(4, 2));
    EXPECT_EQ(At(image.Bitmap(), 0, 0), 0x000000u);
    EXPECT_EQ(At(image.Bitmap(), 3, 1), 0x808080u);

    slot[0] = 0x01;  // width 0
    slot[1] = 0x05;
    // The control still holds the 4 x 2 bitmap here, so a null one shows that the old picture was
    // dropped.
    DrawPicture(image, slot, 1);
    EXPECT_TRUE(image.Bitmap().isNull());
}

TEST(DrawPicture, ControlShowsTheBitmapUnscaledAtTopLeft) {
    PictureSlot slot{};
    SetDefaultWallPicture(slot);  // one black pixel
    ImageControl image;
    image.resize(20, 20);
    // Makes the area outside the bitmap show the palette colour tested below.
    image.setAutoFillBackground(true);
    QPalette pal = image.palette();
    pal.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    image.setPalette(pal);
    DrawPicture(image, slot, 1);
    const QImage shot = image.grab().toImage();
    EXPECT_EQ(At(shot, 0, 0), 0x000000u);
    EXPECT_EQ(At(shot, 1, 1), 0x000000u);
    EXPECT_EQ(At(shot, 2, 0), 0x123456u) << "nothing beyond the 2 x 2 block";
    EXPECT_EQ(At(shot, 0, 2), 0x123456u);
}

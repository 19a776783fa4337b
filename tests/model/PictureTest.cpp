/*
 * Checks the packed picture format, from the length that two header bytes announce to single
 * pixels, colours and writing. The header gives width, depth, height and mask flag; after it come
 * all pixel values and then the mask bits as one stream of bits. Readers find a bit's position
 * from the header alone, so they must also cope with a header that promises more than the slot
 * holds. The writer is checked by reading its result back with the same functions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/Picture.h"

using namespace corvane;

// The length is 2 header bytes plus the stream rounded up to whole bytes. For 0x10, 0x08 that is 8
// x 8 at one bit, 64 bits or 8 bytes, so 10. Width 0 leaves the header alone, so 2.
TEST(Picture, LengthFromTheHeaderAlone) {
    struct Case { std::uint8_t b0, b1; int length; };
    for (Case c : {Case{3, 1, 3}, Case{3, 129, 3}, Case{0x10, 0x08, 10}, Case{0x01, 0x05, 2},
                   Case{7, 129, 4} /* 3 x 1, 2 bits, mask: 9 stream bits */,
                   Case{0xFF, 0xFF, 6051} /* 127 x 127, 2 bits, mask */,
                   Case{0xFE, 0x7F, 2019} /* 127 x 127, 1 bit */}) {
        EXPECT_EQ(PictureLength(c.b0, c.b1), c.length) << int(c.b0) << "," << int(c.b1);
    }
}

// Three bits per pixel at 96 x 92 make 26496 bits, or 3312 bytes, and the header fills the slot
// exactly. With 127 x 70 it would be 3336 bytes, too many, while 127 x 69 needs 3289.
TEST(Picture, SlotLimitsOfEachDepthAndMask) {
    PictureSlot slot{};
    struct Case { int w, h, depth, masked; bool fits; };
    for (Case c : {Case{127, 127, 1, 0, true}, Case{115, 115, 1, 1, true}, Case{127, 104, 2, 0, true},
                   Case{96, 92, 2, 1, true}, Case{93, 93, 2, 1, true}, Case{127, 69, 2, 1, true},
                   Case{127, 70, 2, 1, false}, Case{116, 115, 2, 0, false}}) {
        // Writing the header is enough, as the fit is decided without looking at pixels.
        slot[0] = static_cast<std::uint8_t>(c.w * 2 | (c.depth - 1));
        slot[1] = static_cast<std::uint8_t>(c.h | c.masked * 128);
        EXPECT_EQ(PictureFitsSlot(slot), c.fits) << c.w << "x" << c.h;
    }
    slot[0] = 96 * 2 + 1;
    slot[1] = 92 | 128;
    EXPECT_EQ(PictureLength(slot), kPictureCapacity);
}

TEST(Picture, PixelAndMaskBitsAreOneLeastSignificantFirstStream) {
    // 3 x 1, 2 bits per pixel, masked: pixels in stream bits 0-5, mask bits 6, 7 and 8.
    PictureSlot slot{};
    slot[0] = 7;
    slot[1] = 129;
    // Pixel k takes bits 2k and 2k + 1, and its mask bit is 6 + k. The third mask bit is bit 8, so
    // it falls into the next byte.
    slot[2] = static_cast<std::uint8_t>(3 | (1 << 2) | (2 << 4) | (1 << 6) | (0 << 7));
    slot[3] = 1;
    EXPECT_EQ(PicturePixelValue(slot, 0, 0), 3);
    EXPECT_EQ(PicturePixelValue(slot, 1, 0), 1);
    EXPECT_EQ(PicturePixelValue(slot, 2, 0), 2);
    EXPECT_EQ(PictureMaskBit(slot, 0, 0), 1);
    EXPECT_EQ(PictureMaskBit(slot, 1, 0), 0);
    EXPECT_EQ(PictureMaskBit(slot, 2, 0), 1);
    EXPECT_EQ(PicturePixelColor(slot, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PicturePixelColor(slot, 1, 0), 0xFFFF00u) << "masked out shows yellow whatever the value";
    EXPECT_EQ(PicturePixelColor(slot, 2, 0), 0xC0C0C0u);
    EXPECT_EQ(PicturePixelColor(slot, 3, 0), 0xFFFFFFu) << "outside is white";
    EXPECT_EQ(PicturePixelColor(slot, 0, -1), 0xFFFFFFu);

    // 1 bit per pixel: bit k of the first byte is pixel k; value 1 shows dark grey.
    PictureSlot one{};
    one[0] = 8 * 2;
    one[1] = 1;
    one[2] = 0b1000'0001;
    EXPECT_EQ(PicturePixelColor(one, 0, 0), 0x808080u);
    EXPECT_EQ(PicturePixelColor(one, 1, 0), 0x000000u);
    EXPECT_EQ(PicturePixelColor(one, 7, 0), 0x808080u);
    one[3] = 0xFF;  // bits after an unmasked stream are ignored
    EXPECT_EQ(PictureMaskBit(one, 1, 0), 1);
}

TEST(Picture, ReadersNeverPassTheSlot) {
    // A header from a damaged file claiming 127 x 127 with 2 bits and a mask:
    // bits beyond the 3314 bytes read as 0.
    PictureSlot slot;
    std::memset(slot, 0xFF, sizeof slot);
    slot[0] = 0xFF;
    slot[1] = 0xFF;
    // Pixel 126, 126 has index 16128 and starts at stream bit 32256, which is byte 4034 with the
    // header counted. The slot is filled with ones, so a 0 can only come from the bounds check.
    EXPECT_EQ(PicturePixelValue(slot, 126, 126), 0);
    EXPECT_EQ(PictureMaskBit(slot, 126, 126), 0);
    EXPECT_EQ(PicturePixelColor(slot, 126, 126), 0xFFFF00u);
    EXPECT_EQ(PicturePixelValue(slot, 0, 0), 3);
}

TEST(Picture, WriterRoundTripsAndZeroesTheTail) {
    const int w = 5, h = 3;
    std::vector<std::uint8_t> values(w * h), mask(w * h);
    for (int k = 0; k < w * h; ++k) {
        // The values repeat after 4 pixels and the mask after 3, so the first 12 pixels already
        // pair each value with both mask states.
        values[k] = static_cast<std::uint8_t>(k % 4);
        mask[k] = static_cast<std::uint8_t>(k % 3 != 0);
    }
    PictureSlot slot;
    // The filler shows whether the writer clears the bits it shares a byte with, and whether it
    // writes past the end.
    std::memset(slot, 0xAB, sizeof slot);
    const int length = WritePicture(slot, w, h, 2, 1, values, mask);
    ASSERT_EQ(length, PictureLength(slot));
    EXPECT_EQ(length, 2 + (w * h * 3 + 7) / 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(PicturePixelValue(slot, x, y), values[y * w + x]);
            EXPECT_EQ(PictureMaskBit(slot, x, y), mask[y * w + x]);
        }
    const int usedBits = w * h * 3;
    // 45 bits fill five bytes and 5 bits of a sixth, so the top three bits must be 0.
    EXPECT_EQ(slot[length - 1] >> (usedBits % 8), 0) << "high bits of the last byte are 0";
    EXPECT_EQ(slot[length], 0xAB) << "bytes beyond the picture are left alone";

    std::uint8_t small[4];
    // The picture needs 8 bytes and the buffer has 4.
    EXPECT_EQ(WritePicture(small, w, h, 2, 1, values, mask), -1);
    // The width has seven bits in the header, so 128 cannot be stored.
    EXPECT_EQ(WritePicture(slot, 128, 1, 1, 0, values, mask), -1);
}

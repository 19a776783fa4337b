/*
 * Checks the text form of a picture, its byte values written as numbers, in both directions. The
 * tests go from the plain number parser through reading a text into a slot, with the reason for a
 * refusal, to writing a slot as text, and end with an export and import between two editor states.
 * The first number holds twice the width plus 1 for 2 bits per pixel, the second the height plus
 * 128 for a mask, and these two decide how many numbers must follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imageeditor/ImageEditor.h"
#include "model/Picture.h"
#include "imageeditor/PictureText.h"

using namespace corvane;

TEST(PictureText, ParsesEveryNotation) {
    struct Case {
        const char* text;
        std::vector<int> bytes;
    };
    // A leading 0 means octal, so 012 is 10, and values wrap at 256, so 300 gives 44. A capital X
    // does not start a hexadecimal number, which leaves 0 and 1 of 0X1F, while 1a2 reads as the
    // single number 12.
    const Case cases[] = {
        {"3, 1, 0", {3, 1, 0}},
        {"3,1,0", {3, 1, 0}},
        {"3 1 0", {3, 1, 0}},
        {"3;1;0", {3, 1, 0}},
        {"[3, 1, 0]", {3, 1, 0}},
        {"012", {10}},
        {"0x1F", {31}},
        {"0X1F", {0, 1}},
        {"08", {0}},
        {"300", {44}},
        {"-5", {5}},
        {"1a2", {12}},
        {"0xff,0377,255", {255, 255, 255}},
        {"2560", {0}},
        {",,  ,\n7,,\t8", {7, 8}},
        {"", {}},
        {"xyz", {}},
    };
    for (const Case& c : cases) {
        std::uint8_t out[8] = {};
        const int count = ParsePictureText(c.text, out);
        EXPECT_EQ(std::vector<int>(out, out + count), c.bytes) << '"' << c.text << '"';
    }
    std::uint8_t two[2];
    EXPECT_EQ(ParsePictureText("1, 2, 3, 4", two), 2) << "reading stops when the buffer is full";
}

TEST(PictureText, ReadNeedsTheWholeAnnouncedLength) {
    PictureSlot slot;
    EXPECT_TRUE(ReadPictureText("3, 1, 0", slot));
    EXPECT_FALSE(ReadPictureText("3, 1", slot)) << "length 3 needs three numbers";
    EXPECT_FALSE(ReadPictureText("", slot));
    EXPECT_FALSE(ReadPictureText("0", slot));
    EXPECT_TRUE(ReadPictureText("1, 5", slot)) << "width 0: the header alone";
    EXPECT_FALSE(ReadPictureText("255, 255, 1, 2, 3", slot)) << "6051 bytes can never be read";
    EXPECT_TRUE(ReadPictureText("3, 1, 0, 99, 98", slot));
    EXPECT_EQ(slot[3], 99) << "numbers beyond the picture are read but not part of it";
}

TEST(PictureText, ReadSaysWhatIsWrongWithTheText) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The size is checked before the count: 255, 255, 1, 2, 3 is both too large and too short, and
    // the reason names the size. The 642 bytes of the 40 x 64 picture are 2 header bytes plus 2560
    // pixels of 2 bits, one for the value and one for the mask.
    const Case cases[] = {
        {"", "There is no text to read a picture from."},
        {" \n\t", "There is no text to read a picture from."},
        {"hello, world", "The text holds no numbers. A picture is written as its byte values, for example \"3, 1, 0\"."},
        {"7", "The text holds only one number; a picture starts with the two numbers of its size."},
        {"3, 1", "The first two numbers announce a 1 x 1 picture (2 bits per pixel) of 3 bytes, but the text holds "
                 "only 2 numbers."},
        {"80, 192, 1, 2, 3", "The first two numbers announce a 40 x 64 picture (1 bit per pixel, with a mask) of 642 "
                             "bytes, but the text holds only 5 numbers."},
        {"255, 255, 1, 2, 3", "The first two numbers announce a 127 x 127 picture (2 bits per pixel, with a mask) of "
                              "6051 bytes, more than the 3314 bytes a picture may take."},
    };
    for (const Case& c : cases) {
        PictureSlot slot;
        const Outcome read = ReadPictureText(c.text, slot);
        EXPECT_FALSE(read) << c.text;
        EXPECT_EQ(read.Reason(), c.reason) << '"' << c.text << '"';
    }
    PictureSlot slot;
    EXPECT_EQ(ReadPictureText("3, 1, 0", slot).Reason(), "") << "a picture that reads has no reason";
}

TEST(PictureText, WritesDecimalWithCommaBlank) {
    PictureSlot slot{};
    SetDefaultWallPicture(slot);
    std::string text;
    WritePictureText(slot, text);
    EXPECT_EQ(text, "3, 1, 0");
    // Three values of 2 bits and three mask bits make 9 bits, so the pixels need two bytes after
    // the header.
    slot[0] = 7;  // 3 x 1, 2 bits, masked: four bytes
    slot[1] = 129;
    slot[2] = 255;
    slot[3] = 1;
    WritePictureText(slot, text);
    EXPECT_EQ(text, "7, 129, 255, 1");
}

TEST(PictureText, EditorExportImportRoundTrip) {
    auto e = std::make_unique<ImageEditorState>();
    ResetEditorState(*e);
    PictureSlot start{};
    SetDefaultWallPicture(start);
    LoadEditorPicture(*e, &start, 1);
    std::string text;
    ASSERT_TRUE(ExportEditorPicture(*e, text));
    EXPECT_EQ(text, "3, 1, 0");

    // A 1 x 3 displayed picture, 2 bits and a mask, with a transparent pixel.
    BuildEditorPalette(*e, 2, 1);
    SetEditorHeight(*e, 3);
    // Bits are packed from the lowest up, first the values, then the mask: 2, 0, 3 and the mask
    // bits 1, 0 fill one byte as 2 + 48 + 64 = 114, and the last mask bit goes into a second byte
    // as 1.
    e->pixels[0][0] = 2, e->pixels[0][1] = 4, e->pixels[0][2] = 3;  // values 2, 0, 3; mask 1, 0, 1
    // The chosen colours are not part of the text: the import further down sets them to the first
    // and last palette entry, 0 and 4.
    e->leftColorIndex = 3;
    e->rightColorIndex = 1;
    ASSERT_TRUE(ExportEditorPicture(*e, text));
    EXPECT_EQ(text, "3, 131, 114, 1") << "the picture as displayed, never transposed";

    auto back = std::make_unique<ImageEditorState>();
    ResetEditorState(*back);
    ASSERT_TRUE(ImportEditorPicture(*back, text));
    EXPECT_EQ(back->width, 1);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->paletteCount, 5);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(back->pixels[0][y], e->pixels[0][y]);
    EXPECT_EQ(back->leftColorIndex, 0);
    EXPECT_EQ(back->rightColorIndex, 4);

    EXPECT_FALSE(ImportEditorPicture(*back, "3, 1"));
    EXPECT_EQ(back->height, 3) << "a short text changes nothing";

    ASSERT_TRUE(ImportEditorPicture(*back, "16, 8, 255, 255, 255, 255, 255, 255, 255, 255"));
    EXPECT_EQ(back->width, 8);
    EXPECT_EQ(back->height, 8);
    EXPECT_EQ(back->depth, 1);
    EXPECT_EQ(back->paletteCount, 2);
    EXPECT_EQ(EditorPixelColor(*back, 7, 7), 0xFFFFFFu);
}

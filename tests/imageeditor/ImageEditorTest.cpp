/*
 * Checks the picture editor's functions on small pictures written as rows of digits: loading and
 * storing the packed format, resizing, shifting and turning, painting, and the length limit of a
 * slot. A helper turns such rows into editor state and back, so that a test can set a picture,
 * call one function and compare the whole result. Slots are filled with a marker byte beforehand,
 * which shows whether a store wrote past the picture's end or wrote at all when it had to refuse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imageeditor/ImageEditor.h"
#include "model/Picture.h"

using namespace corvane;

namespace {

using Rows = std::vector<std::string>;  // one string per displayed row, one digit per palette index

struct Editor {
    std::unique_ptr<ImageEditorState> owned = std::make_unique<ImageEditorState>();
    // A short name for the state, which lives on the heap. It is bound to *owned, so owned has to
    // be declared before it.
    ImageEditorState& s = *owned;

    Editor() { ResetEditorState(s); }

    // A 2-bit picture (masked when `masked`), set as displayed.
    void Set(const Rows& rows, int masked = 0) {
        // The palette comes first because the right colour below is its last entry: 3 without a
        // mask, 4 with one, where the last entry is the transparent one.
        BuildEditorPalette(s, 2, masked);
        s.height = static_cast<int>(rows.size());
        s.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        // Pixels are indexed column first, the text rows line first, so the indexes swap here and
        // in Get.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) s.pixels[x][y] = rows[y][x] - '0';
        s.leftColorIndex = 0;
        s.rightColorIndex = s.paletteCount - 1;
        s.paintButton = kNoButton;
    }
    Rows Get() const {
        Rows rows(s.height, std::string(s.width, ' '));
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) rows[y][x] = static_cast<char>('0' + s.pixels[x][y]);
        return rows;
    }
};

// A picture slot with recognisable bytes after the picture.
struct Slot {
    PictureSlot bytes;
    Slot() { std::memset(bytes, 0xA5, sizeof bytes); }
};

}  // namespace

TEST(ImageEditorLoad, DefaultPicturesAndTheirPalettes) {
    struct Case {
        std::uint8_t b0, b1, b2;
        int transposed;
        int paletteCount;
        int pixel;
        std::uint32_t lastColor;
    };
    // The first byte is width times 2 plus depth minus 1, so 3 is one pixel wide with two bits and
    // 2 is one pixel wide with one bit. The second is the height, with 128 added when there is a
    // mask: 129 is height 1, masked.
    for (Case c : {Case{3, 1, 0, 1, 4, 0, 0xFFFFFF} /* new wall picture */,
                   Case{3, 129, 0, 0, 5, 4, 0xFFFF00} /* new object picture: one transparent pixel */,
                   Case{2, 1, 1, 0, 2, 1, 0xFFFFFF} /* 1 bit, value 1 is white here */,
                   Case{2, 129, 1, 0, 3, 2, 0xFFFF00} /* 1 bit, masked: value 1, mask bit 0 */}) {
        Editor e;
        // Set to a held button so that the check below shows that loading resets it.
        e.s.paintButton = kLeftButton;
        Slot slot;
        slot.bytes[0] = c.b0, slot.bytes[1] = c.b1, slot.bytes[2] = c.b2;
        LoadEditorPicture(e.s, &slot.bytes, c.transposed);
        SCOPED_TRACE(int(c.b1));
        EXPECT_EQ(e.s.width, 1);
        EXPECT_EQ(e.s.height, 1);
        EXPECT_EQ(e.s.paletteCount, c.paletteCount);
        EXPECT_EQ(e.s.palette[0], 0x000000u);
        EXPECT_EQ(e.s.palette[c.paletteCount - 1], c.lastColor);
        // A masked-out pixel gets the index after the ordinary colours: 4 with two bits, 2 with
        // one bit.
        EXPECT_EQ(e.s.pixels[0][0], c.pixel);
        EXPECT_EQ(e.s.leftColorIndex, 0);
        EXPECT_EQ(e.s.rightColorIndex, c.paletteCount - 1);
        EXPECT_EQ(e.s.paintButton, kNoButton);

        Slot out;
        // Two header bytes and one byte of pixel data, so the marker in byte 3 has to survive.
        ASSERT_EQ(StoreEditorPicture(e.s, out.bytes, c.transposed), 3);
        EXPECT_EQ(out.bytes[0], c.b0);
        EXPECT_EQ(out.bytes[1], c.b1);
        EXPECT_EQ(out.bytes[2], c.b2 == 1 && c.b1 == 129 ? 0 : c.b2) << "masked-out pixels store value 0";
        EXPECT_EQ(out.bytes[3], 0xA5) << "nothing after the picture is written";
    }
    Editor none;
    none.s.width = 5;
    // Without a slot the picture becomes empty; the width of 5 set before shows that the old size
    // is cleared.
    LoadEditorPicture(none.s, nullptr, 0);
    EXPECT_EQ(none.s.width, 0);
    EXPECT_EQ(none.s.height, 0);
}

TEST(ImageEditorLoad, WallPictureThirtyByTenOpensTransposedAndStoresBack) {
    // Stored W = 30, H = 10, 2 bits, masked: value (3x + y) % 4, mask 0 where x == y.
    const int W = 30, H = 10;
    std::uint8_t values[W * H], mask[W * H];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            values[y * W + x] = static_cast<std::uint8_t>((3 * x + y) % 4);
            // The mask is 0 on the ten cells where x equals y, and these have to load as the
            // transparent index.
            mask[y * W + x] = x != y;
        }
    Slot original;
    const int length = WritePicture(original.bytes, W, H, 2, 1, values, mask);
    ASSERT_GT(length, 0);

    // The same stored picture is opened both ways. Storing with the same flag has to turn it back,
    // so the header and the length are equal in both rounds.
    for (int transposed : {1, 0}) {
        SCOPED_TRACE(transposed);
        Editor e;
        LoadEditorPicture(e.s, &original.bytes, transposed);
        ASSERT_EQ(e.s.width, transposed ? H : W);
        ASSERT_EQ(e.s.height, transposed ? W : H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Transposed, the stored pixel 12,3 is found at pixels[3][12]; its value is (36 +
                // 3) % 4 = 3.
                const int shown = transposed ? e.s.pixels[y][x] : e.s.pixels[x][y];
                EXPECT_EQ(shown, x == y ? 4 : values[y * W + x]) << x << "," << y;
            }
        Slot out;
        ASSERT_EQ(StoreEditorPicture(e.s, out.bytes, transposed), length);
        // The header holds the stored size and not the displayed one: 30 * 2 + 1 = 61, then 10
        // with the mask bit.
        EXPECT_EQ(out.bytes[0], W * 2 + 1);
        EXPECT_EQ(out.bytes[1], H | 0x80);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                EXPECT_EQ(PictureMaskBit(out.bytes, x, y), mask[y * W + x]);
                EXPECT_EQ(PicturePixelValue(out.bytes, x, y), x == y ? 0 : values[y * W + x])
                    << "a masked-out pixel stores value 0";
            }
        // The first byte after the picture still has the marker.
        EXPECT_EQ(out.bytes[length], 0xA5);
    }
}

TEST(ImageEditorLoad, DamagedHeaderReadsNoFurtherThanTheSlot) {
    Slot slot;
    slot.bytes[0] = 0xFF;  // 127 x 127, 2 bits, masked: 6051 bytes claimed
    slot.bytes[1] = 0xFF;
    Editor e;
    // The claimed length comes from 127 * 127 = 16129 pixels of three bits, 48387 bits or 6049
    // bytes, plus the two header bytes. The last pixel's mask bit lies beyond the slot.
    LoadEditorPicture(e.s, &slot.bytes, 1);
    EXPECT_EQ(e.s.width, 127);
    EXPECT_EQ(e.s.pixels[126][126], 4) << "mask bits beyond the slot read as 0";
    EXPECT_FALSE(EditorPictureFits(e.s));
    // A picture that cannot fit gives -1 instead of a length.
    EXPECT_EQ(StoreEditorPicture(e.s, slot.bytes, 1), -1);
}

TEST(ImageEditorSize, GrowingRefillsWithTheRightColour) {
    Editor e;
    e.Set({"0120", "3012"});
    e.s.rightColorIndex = 2;
    EXPECT_TRUE(SetEditorWidth(e.s, 6));
    EXPECT_EQ(e.Get(), (Rows{"012022", "301222"}));
    // Marks a column that the next shrink cuts off; if growing again only uncovered the old
    // pixels, this 0 or the earlier 2s would show.
    e.s.pixels[5][0] = 0;
    e.s.rightColorIndex = 1;
    SetEditorWidth(e.s, 4);
    SetEditorWidth(e.s, 6);
    EXPECT_EQ(e.Get(), (Rows{"012011", "301211"})) << "columns lost by shrinking are refilled";
    SetEditorHeight(e.s, 3);
    EXPECT_EQ(e.Get(), (Rows{"012011", "301211", "111111"}));
    SetEditorHeight(e.s, 1);
    // The fill uses the right colour at the moment of growing, so the second row comes back as 3s
    // and not as the earlier pixels or the 1s.
    e.s.rightColorIndex = 3;
    SetEditorHeight(e.s, 2);
    EXPECT_EQ(e.Get(), (Rows{"012011", "333333"}));
    // Setting the width it already has reports no change.
    EXPECT_FALSE(SetEditorWidth(e.s, 6));
    // Sizes outside 0 to 127 are brought to the nearest limit: 500 to 127 and -3 to 0.
    EXPECT_TRUE(SetEditorWidth(e.s, 500));
    EXPECT_EQ(e.s.width, 127);
    SetEditorWidth(e.s, -3);
    EXPECT_EQ(e.s.width, 0);
}

TEST(ImageEditorTransform, ShiftsAndFlips) {
    struct Case {
        const char* name;
        bool (*op)(ImageEditorState&);
        Rows after;
    };
    // Set makes the last of the four entries the right colour. Shifting left turns "012" into "12"
    // plus a 3.
    const Rows start{"012", "123"};  // right colour 3 fills what a shift uncovers
    const Case cases[] = {
        {"up", [](ImageEditorState& s) { return ShiftEditorPicture(s, ShiftDirection::Up); }, {"123", "333"}},
        {"down", [](ImageEditorState& s) { return ShiftEditorPicture(s, ShiftDirection::Down); }, {"333", "012"}},
        {"left", [](ImageEditorState& s) { return ShiftEditorPicture(s, ShiftDirection::Left); }, {"123", "233"}},
        {"right", [](ImageEditorState& s) { return ShiftEditorPicture(s, ShiftDirection::Right); }, {"301", "312"}},
        {"flip horiz.", FlipEditorHorizontal, {"210", "321"}},
        {"flip vert.", FlipEditorVertical, {"123", "012"}},
        {"flip diag.", FlipEditorDiagonal, {"01", "12", "23"}},
        {"rotate", RotateEditorPicture, {"10", "21", "32"}},
    };
    for (const Case& c : cases) {
        Editor e;
        e.Set(start);
        // Rotation is clockwise: the left column read from the bottom up, 1 then 0, becomes the
        // first row "10". The diagonal flip reads it from the top down and gives "01".
        c.op(e.s);
        EXPECT_EQ(e.Get(), c.after) << c.name;
    }
}

TEST(ImageEditorTransform, RotateFourTimesIsIdentityTwiceIsBothFlips) {
    Editor e, flipped;
    const Rows start{"01230", "12301", "23012"};
    e.Set(start);
    flipped.Set(start);
    // A picture that is not square shows a mix-up of width and height: 5 x 3 has to become 3 x 5.
    RotateEditorPicture(e.s);
    EXPECT_EQ(e.s.width, 3);
    EXPECT_EQ(e.s.height, 5);
    EXPECT_EQ(e.s.pixels[2][0], 0) << "the old top-left pixel ends at the top-right";
    RotateEditorPicture(e.s);
    FlipEditorHorizontal(flipped.s);
    FlipEditorVertical(flipped.s);
    EXPECT_EQ(e.Get(), flipped.Get());
    RotateEditorPicture(e.s);
    RotateEditorPicture(e.s);
    EXPECT_EQ(e.Get(), start);
}

TEST(ImageEditorPaint, FillTakesTheFourConnectedArea) {
    struct Case {
        const char* name;
        Rows start;
        int x, y;
        Rows after;
    };
    // Cells that touch only at a corner do not belong to the area, hence the chequerboard with one
    // changed cell. In the spiral the fill starts in the middle, leaves to the left, runs down and
    // around the outer cells and reaches the far end.
    const Case cases[] = {
        {"chequerboard: only the clicked cell", {"030", "303", "030"}, 1, 1, {"030", "323", "030"}},
        {"uniform: every cell", {"000", "000"}, 2, 1, {"222", "222"}},
        {"a column of another colour splits the area", {"030", "030", "330"}, 0, 0, {"230", "230", "330"}},
        {"spiral reached only through its turns",
         {"00000", "11110", "00010", "01110", "00000"}, 2, 2,
         {"22222", "11112", "22212", "21112", "22222"}},
    };
    for (const Case& c : cases) {
        Editor e;
        e.Set(c.start);
        e.s.leftColorIndex = 2;
        // Painting needs a held button, which also picks the colour: the left one gives
        // leftColorIndex, here 2.
        BeginPaint(e.s, kLeftButton);
        EXPECT_TRUE(PaintCell(e.s, c.x, c.y, true)) << c.name;
        EXPECT_EQ(e.Get(), c.after) << c.name;
        // The area already has the colour, so the second fill reports no change.
        EXPECT_FALSE(PaintCell(e.s, c.x, c.y, true)) << c.name << ": filling with the same colour changes nothing";
    }
}

TEST(ImageEditorPaint, ButtonRuleAndCellsOutsideThePicture) {
    Editor e;
    e.Set({"000", "000"});
    e.s.leftColorIndex = 1;
    e.s.rightColorIndex = 2;
    EXPECT_FALSE(PaintCell(e.s, 0, 0, false)) << "no button held";
    BeginPaint(e.s, kLeftButton);
    PaintCell(e.s, 0, 0, false);
    // The button pressed last decides the colour. The left one painted 1, and from here on cells
    // get 2, even after left is released, until the right one is released; that gives "122".
    BeginPaint(e.s, kOtherButton);  // right pressed while left held
    PaintCell(e.s, 1, 0, false);
    EXPECT_FALSE(EndPaint(e.s, kLeftButton)) << "releasing left does not stop the right button";
    PaintCell(e.s, 2, 0, false);
    EXPECT_TRUE(EndPaint(e.s, kOtherButton));
    EXPECT_FALSE(PaintCell(e.s, 0, 1, false));
    EXPECT_EQ(e.Get(), (Rows{"122", "000"}));

    BeginPaint(e.s, kLeftButton);
    // For a picture of 3 x 2 these are the first column and row beyond it, the negative neighbours
    // and the highest pixel index, which lies outside the picture though inside the index range.
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {127, 127}})
        EXPECT_FALSE(PaintCell(e.s, x, y, false)) << x << "," << y;
    EXPECT_EQ(e.Get(), (Rows{"122", "000"}));
}

TEST(ImageEditorPaint, LinePaintsEveryCellBetweenTwoPointerCells) {
    Editor e;
    e.Set({"33333", "33333", "33333"});
    EXPECT_FALSE(PaintLine(e.s, 0, 0, 4, 2, false)) << "no button held";
    BeginPaint(e.s, kLeftButton);
    PaintCell(e.s, 0, 0, false);
    // One cell for each column: 0,0, then 1,1 and 2,1, then 3,2 and 4,2. The first is already
    // black, and the result is true because the others change.
    EXPECT_TRUE(PaintLine(e.s, 0, 0, 4, 2, false));
    EXPECT_EQ(e.Get(), (Rows{"03333", "30033", "33300"}));
    // From outside the picture in: the cells inside are painted, those outside skipped.
    e.s.leftColorIndex = 1;
    // Columns -3 to 7 are walked, and 0 to 4 of them lie in the picture.
    EXPECT_TRUE(PaintLine(e.s, -3, 1, 7, 1, false));
    EXPECT_EQ(e.Get(), (Rows{"03333", "11111", "33300"}));
    EXPECT_FALSE(PaintLine(e.s, 2, 1, 2, 1, false)) << "no move: the first cell is already painted";
    // With "Fill" every cell of the line floods its area: here the black cell
    // and the white run of the top row, not the white cells below.
    e.s.leftColorIndex = 2;
    EXPECT_TRUE(PaintLine(e.s, -1, 0, 4, 0, true));
    EXPECT_EQ(e.Get(), (Rows{"22222", "11111", "33300"}));
}

TEST(ImageEditorGrid, CellBordersKeepEachGreyOnItsSideOfLight) {
    struct Case {
        std::uint32_t cell, border;
    };
    // Light colours get a darker border, about a fifth less per channel: 255 to 204, 192 to 154.
    // Black cannot get darker, so its border is lighter; in yellow the channel at 0 stays 0.
    const Case cases[] = {
        {0xFFFFFF, 0xCCCCCC}, {0xC0C0C0, 0x9A9A9A}, {0x808080, 0x676767}, {0x000000, 0x333333}, {0xFFFF00, 0xCCCC00},
    };
    // Prints the cell colour in hexadecimal when a check fails, to match the table.
    for (const Case& c : cases) EXPECT_EQ(EditorCellBorderColor(c.cell), c.border) << std::hex << c.cell;
}

TEST(ImageEditorPaint, PalettePickByBox) {
    Editor e;
    // Each box is 20 wide, so 45 falls in box 2, 20 is the first position of box 1, 99 the last of
    // box 4, and 100 is past the end.
    e.Set({"0"}, 1);  // five entries: boxes at x 0..99
    struct Case { int button, x; bool picked; int left, right; };
    // The cases share one editor, so their order matters: left and right are the colours after
    // this pick and those before it. The left colour starts at 0 and the right one at 4. Position
    // -5 needs care because -5 / 20 is 0 in C++ and would pass for the first box.
    for (Case c : {Case{kLeftButton, 45, true, 2, 4}, Case{kOtherButton, 20, true, 2, 1},
                   Case{kOtherButton, 99, true, 2, 4}, Case{kLeftButton, 100, false, 2, 4},
                   Case{kLeftButton, -5, false, 2, 4}}) {
        EXPECT_EQ(PickPaletteColor(e.s, c.button, c.x), c.picked) << c.x;
        EXPECT_EQ(e.s.leftColorIndex, c.left) << c.x;
        EXPECT_EQ(e.s.rightColorIndex, c.right) << c.x;
    }
}

TEST(ImageEditorSize, PicturesThatDoNotFitTheSlotAreNotStored) {
    struct Case { int w, h, depth, masked, length; };
    // The length is two header bytes plus the pixel bits rounded up to bytes, three bits per pixel
    // with two-bit colour and a mask. 96 * 92 * 3 = 26496 bits are 3312 bytes, so 3314; a width of
    // 0 leaves the header alone.
    for (Case c : {Case{96, 92, 2, 1, 3314}, Case{93, 95, 2, 1, 3316}, Case{127, 127, 1, 0, 2019},
                   Case{115, 116, 2, 0, 3337}, Case{0, 50, 2, 1, 2}}) {
        Editor e;
        BuildEditorPalette(e.s, c.depth, c.masked);
        e.s.width = c.w;
        e.s.height = c.h;
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y) e.s.pixels[x][y] = 1;
        // The length is computed for pictures beyond the capacity as well.
        EXPECT_EQ(EditorPictureLength(e.s), c.length) << c.w << "x" << c.h;
        Slot out;
        const bool fits = c.length <= kPictureCapacity;
        EXPECT_EQ(StoreEditorPicture(e.s, out.bytes, 1), fits ? c.length : -1);
        // Stored transposed, the first byte carries the displayed height: 92 * 2 + 1 = 185 for the
        // first case.
        EXPECT_EQ(out.bytes[0], fits ? c.h * 2 + c.depth - 1 : 0xA5) << "nothing written when too large";
        std::string text = "unchanged";
        EXPECT_EQ(ExportEditorPicture(e.s, text).IsDone(), fits);
        if (!fits) {
            // A refused export leaves the caller's string alone.
            EXPECT_EQ(text, "unchanged");
        }
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "imageeditor/ImageEditor.h"
#include "imageeditor/ImageExchange.h"
#include "model/Picture.h"

using namespace corvane;

namespace {

using StatePtr = std::unique_ptr<ImageEditorState>;

StatePtr NewState() {
    auto state = std::make_unique<ImageEditorState>();
    ResetEditorState(*state);
    return state;
}

// An image of its own with grey and alpha planes.
struct Image {
    int width, height;
    std::vector<std::uint8_t> grey, alpha;
    Image(int w, int h, std::uint8_t g = 255, std::uint8_t a = 255)
        : width(w), height(h), grey(static_cast<std::size_t>(w) * h, g), alpha(static_cast<std::size_t>(w) * h, a) {}
    std::uint8_t& G(int x, int y) { return grey[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t& A(int x, int y) { return alpha[static_cast<std::size_t>(y) * width + x]; }
    GreyAlphaImage view() const { return {width, height, grey, alpha}; }
};

// Display grey of a result pixel: 0..255, or -1 when masked out.
int ShownGrey(const ImageEditorState& s, int x, int y) {
    const int index = s.pixels[x][y];
    if (index == TransparentIndex(s)) return -1;
    return static_cast<int>(s.palette[index] & 0xFF);
}

ImportOptions Options(int depth, Dithering dithering, bool mask = false, ImportSize size = ImportSize::KeepOwn) {
    ImportOptions o;
    o.depth = depth;
    o.dithering = dithering;
    o.maskFromAlpha = mask;
    o.size = size;
    return o;
}

const char* Name(Dithering d) {
    return d == Dithering::None ? "none" : d == Dithering::Ordered ? "ordered" : "error diffusion";
}

}  // namespace

// Export then import gives back the same picture bytes: every depth and mask,
// object and (transposed) wall pictures, small and the largest that fit a
// slot, through both size choices and every kind of dithering.
TEST(ImageExchangeRoundTrip, ExportThenImportGivesTheSameBytes) {
    struct Case {
        int depth, masked, transposed, storedWidth, storedHeight;
    };
    const Case cases[] = {
        {1, 0, 0, 5, 3},    {1, 1, 0, 5, 3},    {2, 0, 0, 5, 3},    {2, 1, 0, 5, 3},
        {1, 0, 1, 5, 3},    {2, 1, 1, 5, 3},    {2, 0, 1, 1, 1},    {1, 0, 0, 127, 127},
        {1, 0, 1, 127, 127}, {1, 1, 0, 127, 104}, {2, 0, 0, 127, 104}, {2, 0, 1, 127, 104},
        {2, 1, 0, 127, 69}, {2, 1, 1, 127, 69}, {2, 1, 0, 96, 92},
    };
    std::mt19937 random(16);
    for (const Case& c : cases) {
        // A random picture, written the way the editor writes it (masked-out pixels store 0).
        StatePtr source = NewState();
        BuildEditorPalette(*source, c.depth, c.masked);
        source->width = c.transposed ? c.storedHeight : c.storedWidth;
        source->height = c.transposed ? c.storedWidth : c.storedHeight;
        for (int x = 0; x < source->width; ++x)
            for (int y = 0; y < source->height; ++y)
                source->pixels[x][y] = static_cast<int>(random() % static_cast<unsigned>(source->paletteCount));
        PictureSlot stored;
        std::memset(stored, 0, sizeof stored);
        ASSERT_GT(StoreEditorPicture(*source, stored, c.transposed), 0);
        const int length = PictureLength(stored);

        for (ImportSize size : {ImportSize::KeepOwn, ImportSize::FitCurrent})
            for (Dithering dithering : {Dithering::None, Dithering::Ordered, Dithering::ErrorDiffusion}) {
                SCOPED_TRACE(testing::Message() << c.depth << " bit, masked " << c.masked << ", transposed "
                                                << c.transposed << ", " << c.storedWidth << " x " << c.storedHeight
                                                << ", " << Name(dithering)
                                                << (size == ImportSize::KeepOwn ? ", own size" : ", fit"));
                StatePtr editor = NewState();
                LoadEditorPicture(*editor, &stored, c.transposed);
                const int w = editor->width, h = editor->height;
                std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
                ASSERT_TRUE(EditorImagePixels(*editor, 1, argb));
                Image image(w, h);
                SplitGreyAlpha(argb, image.grey, image.alpha);

                StatePtr imported = NewState();
                ASSERT_TRUE(ImportImage(image.view(), Options(c.depth, dithering, c.masked != 0, size), w, h,
                                        *imported));
                StatePtr target = NewState();
                int needed = 0;
                ASSERT_TRUE(TakeImportedPicture(*target, *imported, needed));
                EXPECT_EQ(needed, length);
                PictureSlot back;
                std::memset(back, 0xEE, sizeof back);
                ASSERT_EQ(StoreEditorPicture(*target, back, c.transposed), length);
                EXPECT_EQ(0, std::memcmp(stored, back, static_cast<std::size_t>(length)));
            }
    }
}

TEST(ImageExchangeExport, GreysAsTheEditorShowsThemMaskTransparentAndScaled) {
    // A 2 x 1 wall picture stored transposed: shown 1 wide and 2 high.
    PictureSlot picture;
    std::memset(picture, 0, sizeof picture);
    const std::uint8_t values[] = {1, 2};
    const std::uint8_t mask[] = {1, 0};
    ASSERT_EQ(WritePicture(picture, 2, 1, 2, 1, values, mask), 3);
    std::vector<std::uint32_t> out(127 * 127 * 9);
    int w = 0, h = 0;
    ASSERT_TRUE(PictureImagePixels(picture, 1, 3, out, w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    // 3 x 6 image: the top 3 x 3 block dark grey, the lower one fully transparent.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(out[y * 3 + x], y < 3 ? 0xFF808080u : 0u) << x << "," << y;

    // A 1-bit picture's value 1 is white, as in the editor.
    const std::uint8_t one[] = {1, 0};
    ASSERT_EQ(WritePicture(picture, 2, 1, 1, 0, one, {}), 3);
    ASSERT_TRUE(PictureImagePixels(picture, 0, 1, out, w, h));
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0xFF000000u);

    StatePtr state = NewState();
    LoadEditorPicture(*state, &picture, 0);
    EXPECT_FALSE(EditorImagePixels(*state, 0, out));
    EXPECT_FALSE(EditorImagePixels(*state, 2, std::span<std::uint32_t>(out.data(), 7)));  // needs 8
}

// Flat greys that the palette holds come back exact with every dithering;
// other flat greys keep their average with ordered dithering and error
// diffusion (within 4 greys over 32 x 32), and become the nearest grey
// without dithering.
TEST(ImageExchangeDithering, FlatGreys) {
    for (int depth : {1, 2})
        for (Dithering dithering : {Dithering::None, Dithering::Ordered, Dithering::ErrorDiffusion})
            for (int grey : {0, 32, 64, 100, 128, 160, 192, 224, 255}) {
                SCOPED_TRACE(testing::Message() << depth << " bit, " << Name(dithering) << ", grey " << grey);
                const bool held = grey == 0 || grey == 255 || (depth == 2 && (grey == 128 || grey == 192));
                Image image(32, 32, static_cast<std::uint8_t>(grey));
                StatePtr result = NewState();
                ASSERT_TRUE(ImportImage(image.view(), Options(depth, dithering), 0, 0, *result));
                ASSERT_EQ(result->width, 32);
                ASSERT_EQ(result->height, 32);
                EXPECT_EQ(result->masked, 0);
                EXPECT_EQ(result->depth, depth);
                double sum = 0;
                int exact = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const int shown = ShownGrey(*result, x, y);
                        sum += shown;
                        exact += shown == grey;
                    }
                if (held) {
                    EXPECT_EQ(exact, 32 * 32);
                } else if (dithering == Dithering::None) {
                    // Every pixel the nearest grey of the palette.
                    const std::vector<int> levels = depth == 1 ? std::vector<int>{0, 255} : std::vector<int>{0, 128, 192, 255};
                    int nearest = levels[0];
                    for (int level : levels)
                        if (std::abs(level - grey) < std::abs(nearest - grey)) nearest = level;
                    EXPECT_EQ(sum, nearest * 32.0 * 32.0);
                } else {
                    EXPECT_NEAR(sum / (32 * 32), grey, 4.0);  // within 4 greys
                }
            }
}

// Gradients: the average grey of every 15 x 16 region stays within 6 greys of
// the image's (error diffusion) or 10 greys (ordered, 8 x 8 matrix), for both
// depths and in both directions.
TEST(ImageExchangeDithering, GradientsKeepTheAverageOfEachRegion) {
    for (bool horizontal : {true, false})
        for (int depth : {1, 2})
            for (Dithering dithering : {Dithering::Ordered, Dithering::ErrorDiffusion}) {
                SCOPED_TRACE(testing::Message() << depth << " bit, " << Name(dithering)
                                                << (horizontal ? ", horizontal" : ", vertical"));
                const int w = horizontal ? 120 : 64, h = horizontal ? 64 : 120;
                Image image(w, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        image.G(x, y) = static_cast<std::uint8_t>(std::lround((horizontal ? x : y) * 255.0 / 119.0));
                StatePtr result = NewState();
                ASSERT_TRUE(ImportImage(image.view(), Options(depth, dithering), 0, 0, *result));
                ASSERT_EQ(result->width, w);
                const double tolerance = dithering == Dithering::ErrorDiffusion ? 6.0 : 10.0;
                const int rw = horizontal ? 15 : 16, rh = horizontal ? 16 : 15;
                for (int top = 0; top < h; top += rh)
                    for (int left = 0; left < w; left += rw) {
                        double in = 0, out = 0;
                        for (int y = top; y < top + rh; ++y)
                            for (int x = left; x < left + rw; ++x) {
                                in += image.G(x, y);
                                out += ShownGrey(*result, x, y);
                            }
                        EXPECT_NEAR(out / (rw * rh), in / (rw * rh), tolerance) << "region at " << left << "," << top;
                    }
            }
}

TEST(ImageExchangeMask, AlphaBelowTheThresholdBecomesTheMask) {
    Image ramp(128, 2, 0);
    for (int x = 0; x < 128; ++x) ramp.A(x, 0) = ramp.A(x, 1) = static_cast<std::uint8_t>(x * 2 + 1);
    StatePtr result = NewState();
    for (int threshold : {0, 1, 128, 200, 255}) {
        ImportOptions o = Options(2, Dithering::None, true, ImportSize::FitCurrent);
        o.alphaThreshold = threshold;
        ASSERT_TRUE(ImportImage(ramp.view(), o, 128, 2, *result));  // fit: the current size is 128 x 2
        ASSERT_EQ(result->width, 128);
        EXPECT_EQ(result->masked, 1);
        for (int x = 0; x < 128; ++x) {
            const int alpha = x * 2 + 1;
            EXPECT_EQ(result->pixels[x][0] == TransparentIndex(*result), alpha < threshold)
                << "threshold " << threshold << ", alpha " << alpha;
        }
    }
    // Without a mask nothing is masked out: black over white by its alpha.
    ASSERT_TRUE(ImportImage(ramp.view(), Options(2, Dithering::None, false, ImportSize::FitCurrent), 128, 2, *result));
    EXPECT_EQ(result->masked, 0);
    EXPECT_EQ(result->paletteCount, 4);
    EXPECT_EQ(ShownGrey(*result, 0, 0), 255);    // alpha 1: white shows through
    EXPECT_EQ(ShownGrey(*result, 127, 0), 0);    // alpha 255: black
    EXPECT_EQ(ShownGrey(*result, 64, 0), 128);   // alpha 129: about half
}

TEST(ImageExchangeSize, OwnSizeFitAndScaling) {
    struct Case {
        ImportSize size;
        int imageWidth, imageHeight, currentWidth, currentHeight;
        int width, height;
    };
    for (Case c : {Case{ImportSize::KeepOwn, 40, 30, 10, 10, 40, 30}, Case{ImportSize::KeepOwn, 300, 150, 0, 0, 127, 64},
                   Case{ImportSize::KeepOwn, 127, 128, 0, 0, 126, 127}, Case{ImportSize::FitCurrent, 100, 50, 40, 40, 40, 40},
                   Case{ImportSize::FitCurrent, 10, 10, 0, 5, 10, 10} /* no current size: own size */}) {
        ImportOptions o;
        o.size = c.size;
        int w = -1, h = -1;
        ImportedSize(o, c.imageWidth, c.imageHeight, c.currentWidth, c.currentHeight, w, h);
        EXPECT_EQ(w, c.width) << c.imageWidth << " x " << c.imageHeight;
        EXPECT_EQ(h, c.height) << c.imageWidth << " x " << c.imageHeight;
    }

    // Fitting 100 x 50 black into 40 x 40 keeps the aspect: 40 x 20 in the
    // middle, the border above and below masked out (or white without a mask).
    Image wide(100, 50, 0);
    StatePtr result = NewState();
    ASSERT_TRUE(ImportImage(wide.view(), Options(2, Dithering::None, true, ImportSize::FitCurrent), 40, 40, *result));
    for (int y = 0; y < 40; ++y) EXPECT_EQ(ShownGrey(*result, 7, y), y >= 10 && y < 30 ? 0 : -1) << y;
    ASSERT_TRUE(ImportImage(wide.view(), Options(2, Dithering::None, false, ImportSize::FitCurrent), 40, 40, *result));
    EXPECT_EQ(ShownGrey(*result, 7, 0), 255);

    // Pixel art (at most 127 a side) is scaled by nearest neighbour: a 1-pixel
    // chequerboard stays black and white when doubled.
    Image checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker.G(x, y) = (x + y) % 2 ? 255 : 0;
    ASSERT_TRUE(ImportImage(checker.view(), Options(2, Dithering::None, false, ImportSize::FitCurrent), 16, 16, *result));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(ShownGrey(*result, x, y), (x / 2 + y / 2) % 2 ? 255 : 0);

    // A larger image is averaged: a 254 x 254 chequerboard becomes 127 x 127 of
    // mid grey (127.5, nearest dark grey), its left half black stays black.
    Image big(254, 254);
    for (int y = 0; y < 254; ++y)
        for (int x = 0; x < 254; ++x) big.G(x, y) = x < 128 ? 0 : (x + y) % 2 ? 255 : 0;
    ASSERT_TRUE(ImportImage(big.view(), Options(2, Dithering::None), 0, 0, *result));
    ASSERT_EQ(result->width, 127);
    ASSERT_EQ(result->height, 127);
    for (int y = 0; y < 127; ++y) {
        EXPECT_EQ(ShownGrey(*result, 10, y), 0);
        EXPECT_EQ(ShownGrey(*result, 100, y), 128);
    }
}

TEST(ImageExchangeTake, OneLargerThanTheSlotIsRefusedWithItsSize) {
    StatePtr editor = NewState();
    PictureSlot picture;
    SetDefaultWallPicture(picture);
    LoadEditorPicture(*editor, &picture, 0);

    StatePtr imported = NewState();
    Image image(127, 127, 128, 255);
    ASSERT_TRUE(ImportImage(image.view(), Options(2, Dithering::Ordered, true), 0, 0, *imported));
    int needed = 0;
    const Outcome taken = TakeImportedPicture(*editor, *imported, needed);
    EXPECT_FALSE(taken);
    EXPECT_EQ(taken.Reason(), "The picture needs 6051 bytes, 2737 more than the 3314 bytes a picture may take. Make it "
                              "smaller first.");
    EXPECT_EQ(needed, 6051);
    EXPECT_EQ(editor->width, 1);
    EXPECT_EQ(editor->paletteCount, 4);

    // 96 x 92 with 2 bits and a mask needs exactly the 3314 bytes of a slot.
    Image fits(96, 92, 192, 255);
    ASSERT_TRUE(ImportImage(fits.view(), Options(2, Dithering::Ordered, true), 0, 0, *imported));
    EXPECT_TRUE(TakeImportedPicture(*editor, *imported, needed));
    EXPECT_EQ(needed, 3314);
    EXPECT_EQ(editor->width, 96);
    EXPECT_EQ(editor->height, 92);
    EXPECT_EQ(editor->paletteCount, 5);
    EXPECT_EQ(editor->rightColorIndex, 4);
    EXPECT_EQ(editor->pixels[50][50], 2);

    // Spans too short for the size: refused, nothing touched.
    GreyAlphaImage broken{10, 10, std::span<const std::uint8_t>(image.grey.data(), 99), image.alpha};
    EXPECT_FALSE(ImportImage(broken, Options(2, Dithering::None), 0, 0, *imported));
    EXPECT_EQ(imported->width, 96);
}

TEST(ImageExchangeGrey, EditorGreysReadBackAsThemselves) {
    for (std::uint32_t grey : {0x000000u, 0x808080u, 0xC0C0C0u, 0xFFFFFFu})
        EXPECT_EQ(GreyOfRgb(grey), static_cast<int>(grey & 0xFF));
    EXPECT_EQ(GreyOfRgb(0xFF0000), 76);
    EXPECT_EQ(GreyOfRgb(0x00FF00), 150);
    EXPECT_EQ(GreyOfRgb(0x0000FF), 29);
}

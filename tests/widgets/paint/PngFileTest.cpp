/*
 * Builds images from rows of ARGB values, writes them as PNG files into a temporary folder and
 * checks what ends up on disk. One test loads each file again through QImage and compares it pixel
 * by pixel, one bounds the file size, and one covers input that must fail without leaving anything
 * behind.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <vector>

#include "support/TempFiles.h"
#include "widgets/paint/PngFile.h"

using namespace corvane;

namespace {

TEST(PngFile, ImagesReadBackPixelForPixel) {
    test::TempDir dir("corvane-png");
    struct Case {
        const char* what;
        int width, height, colours;
        bool transparent;  // every third colour fully transparent
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 1, false},
        {"four greys and transparent pixels, a palette", 7, 5, 4, true},
        {"256 colours, still a palette", 32, 8, 256, true},
        {"more than 256 colours: true colour", 40, 30, 1200, false},
        {"larger, three colours", 400, 300, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(c.width * c.height));
        for (std::size_t i = 0; i < argb.size(); ++i) {
            const auto colour = static_cast<std::uint32_t>(i % c.colours);
            // The multiplier is odd, so different colour numbers stay different after the cut to
            // 24 bits; with 1200 colours, each of the 40 x 30 pixels gets its own. Transparent
            // pixels are 0 in their colour bits too.
            argb[i] = c.transparent && colour % 3 == 0 ? 0u : 0xFF000000u | ((colour * 0x010305u) & 0xFFFFFFu);
        }
        // Each case reuses this name, so a write must also replace an existing file.
        const std::string path = (dir / "image.png").string();
        ASSERT_TRUE(WritePngFile(ArgbImage(c.width, c.height, argb), path));
        const QImage image(QString::fromStdString(path));
        // A file that fails to load gives a null image of size 0 x 0, which stops the test here
        // before any pixel is read.
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(image.pixel(x, y), argb[static_cast<std::size_t>(y * c.width + x)]) << x << "," << y;
    }
}

// 120000 pixels in three colour bands: compressed, the file is a few hundred
// bytes; stored as it is, it would take 120 KB and more.
TEST(PngFile, TheFileIsCompressed) {
    test::TempDir dir("corvane-png");
    std::vector<std::uint32_t> argb(400 * 300);
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | (i / 400 < 100 ? 0x808080u : i / 400 < 200 ? 0u : 0xFFFFFFu);
    ASSERT_TRUE(WritePngFile(ArgbImage(400, 300, argb), (dir / "bands.png").string()));
    EXPECT_LT(std::filesystem::file_size(dir / "bands.png"), 2000u);
}

TEST(PngFile, NothingIsWrittenForAnImageWithoutPixelsOrAFolderThatIsMissing) {
    test::TempDir dir("corvane-png");
    const std::vector<std::uint32_t> argb(4, 0xFF000000u);
    EXPECT_TRUE(ArgbImage(0, 4, argb).isNull());
    EXPECT_TRUE(ArgbImage(3, 2, argb).isNull());  // fewer pixels than 3 x 2
    EXPECT_FALSE(WritePngFile(ArgbImage(0, 0, argb), (dir / "none.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    // Four values do fill 2 x 2 pixels, so only the missing folder can make this write fail, and
    // it must not be created.
    EXPECT_FALSE(WritePngFile(ArgbImage(2, 2, argb), (dir / "missing" / "x.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace

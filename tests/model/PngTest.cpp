/*
 * Encodes images as PNG and reads them back with the test reader to compare size and pixels, then
 * checks what is refused. The encoder answers an impossible image with no bytes, while the file
 * writer returns a message that is empty on success.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Png.h"
#include "support/PngReader.h"
#include "support/TempFiles.h"

using namespace corvane;

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Png, ImagesReadBackPixelForPixel) {
    struct Case {
        const char* what;
        int width, height, colours;
    };
    // A PNG palette has at most 256 entries, so 256 and 1200 colours lie on either side of the
    // limit. 32 x 8 and 40 x 30 pixels are just enough to show each colour once.
    const Case cases[] = {
        {"one pixel", 1, 1, 1},
        {"four greys, palette", 7, 5, 4},
        {"256 colours, still a palette", 32, 8, 256},
        {"more than 256 colours: RGB", 40, 30, 1200},
        {"larger than one stored block", 400, 300, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> rgb(static_cast<std::size_t>(c.width * c.height));
        // The factor is odd, so different indexes stay different after the cut to 24 bits and the
        // image really has `colours` colours.
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint32_t>((i % c.colours) * 0x010305u) & 0xFFFFFF;
        const test::PngImage image = test::ReadPng(AsText(EncodePng(c.width, c.height, rgb)));
        ASSERT_EQ(image.error, "");
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.rgb, rgb);
    }
}

TEST(Png, NothingIsWrittenForAnImageWithoutPixels) {
    const std::vector<std::uint32_t> rgb(4, 0);
    EXPECT_TRUE(EncodePng(0, 4, rgb).empty());
    EXPECT_TRUE(EncodePng(3, 2, rgb).empty());  // fewer pixels than 3 x 2
    test::TempDir dir("corvane-png");
    // A refused image must not leave an empty file behind, which the next check confirms.
    EXPECT_NE(WritePngFile((dir / "none.png").string(), 0, 0, rgb), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    EXPECT_EQ(WritePngFile((dir / "one.png").string(), 2, 2, rgb), "");
    EXPECT_EQ(test::ReadPng(test::ReadFile(dir / "one.png")).rgb, rgb);
    // The folder does not exist, and the writer reports that as a failure.
    EXPECT_NE(WritePngFile((dir / "missing" / "x.png").string(), 2, 2, rgb), "");
}

}  // namespace

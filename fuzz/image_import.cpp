// An image of fuzzed size, grey and alpha values and import options, turned
// into a picture as "Import image..." does. Spans shorter than the size are
// refused and nothing changes; everything else gives a picture of the size
// ImportedSize promises, with palette indices only, that the editor can take,
// store and show again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "imageeditor/ImageEditor.h"
#include "imageeditor/ImageExchange.h"
#include "model/Picture.h"

namespace {

// Reads the fuzzer's bytes front to back; zeros once they run out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    int Next16() { return Next() | (Next() << 8); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto result = std::make_unique<corvane::ImageEditorState>();
    static auto editor = std::make_unique<corvane::ImageEditorState>();
    static std::vector<std::uint32_t> shown(127 * 127 * 4);
    Bytes in{data, size};

    // Sides from -1023 to 1023 (larger than any picture, for the scaling; a
    // negative side is an empty image), a few kinds of short spans, and the options.
    const int width = static_cast<std::int16_t>(in.Next16()) % 1024;
    const int height = static_cast<std::int16_t>(in.Next16()) % 1024;
    const int shortBy = in.Next() % 4 == 0 ? in.Next() % 3 + 1 : 0;  // 0: spans as long as the image
    corvane::ImportOptions options;
    options.size = in.Next() % 2 == 0 ? corvane::ImportSize::FitCurrent : corvane::ImportSize::KeepOwn;
    options.depth = in.Next() % 2 + 1;
    options.dithering = static_cast<corvane::Dithering>(in.Next() % 3);
    options.maskFromAlpha = in.Next() % 2 == 0;
    options.alphaThreshold = in.Next() * 2 - 128;  // also below 0 and above 255
    options.scaling = static_cast<corvane::Scaling>(in.Next() % 3);
    const int currentWidth = in.Next() % 128;
    const int currentHeight = in.Next() % 128;

    // The image's pixels: the remaining bytes, repeated, as grey and alpha.
    const std::size_t pixels = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    std::vector<std::uint8_t> grey(pixels), alpha(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        grey[i] = in.size > 0 ? in.data[(2 * i) % in.size] : static_cast<std::uint8_t>(i);
        alpha[i] = in.size > 0 ? in.data[(2 * i + 1) % in.size] : 255;
    }
    corvane::GreyAlphaImage image{width, height, grey, alpha};
    if (shortBy != 0 && pixels > 0) {
        // One span or both shorter than the image.
        const std::size_t cut = pixels - 1;
        if (shortBy & 1) image.grey = std::span<const std::uint8_t>(grey.data(), cut);
        if (shortBy & 2) image.alpha = std::span<const std::uint8_t>(alpha.data(), cut);
    }

    corvane::ResetEditorState(*result);
    result->width = 77;  // a refused import leaves the state as it was
    const bool imported = corvane::ImportImage(image, options, currentWidth, currentHeight, *result);
    if (imported != (shortBy == 0 || pixels == 0)) std::abort();
    if (!imported) {
        if (result->width != 77) std::abort();
        return 0;
    }

    int expectedWidth = 0, expectedHeight = 0;
    corvane::ImportedSize(options, std::max(width, 0), std::max(height, 0), currentWidth, currentHeight, expectedWidth, expectedHeight);
    if (result->width != expectedWidth || result->height != expectedHeight) std::abort();
    if (result->width < 0 || result->width > 127 || result->height < 0 || result->height > 127) std::abort();
    if (result->depth != options.depth || result->paletteCount < 2) std::abort();
    for (int x = 0; x < result->width; ++x)
        for (int y = 0; y < result->height; ++y)
            if (result->pixels[x][y] < 0 || result->pixels[x][y] >= result->paletteCount) std::abort();

    // The editor takes it when it fits a slot, stores it, and shows it.
    corvane::ResetEditorState(*editor);
    int needed = 0;
    if (!corvane::TakeImportedPicture(*editor, *result, needed)) {
        if (needed <= corvane::kPictureCapacity) std::abort();
        return 0;
    }
    corvane::PictureSlot stored;
    std::memset(stored, 0, sizeof stored);
    const int length = corvane::StoreEditorPicture(*editor, stored, 0);
    if (length != needed || length > corvane::kPictureCapacity) std::abort();
    const int scale = 1 + static_cast<int>(size % 2);
    const std::size_t count = static_cast<std::size_t>(editor->width * scale) * static_cast<std::size_t>(editor->height * scale);
    if (!corvane::EditorImagePixels(*editor, scale, std::span<std::uint32_t>(shown.data(), count))) std::abort();
    return 0;
}

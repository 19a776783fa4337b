// Pictures to and from ordinary images. An image comes in as 8-bit grey and
// 8-bit alpha per pixel (row by row) and becomes the editor's 1- or 2-bit
// picture with an optional mask; a picture goes out as 0xAARRGGBB pixels in
// the greys the editor shows, its masked-out pixels fully transparent. Both
// work on the picture as displayed: a wall picture (stored transposed) comes
// and goes as the Walls page shows it.
#pragma once

#include <cstdint>
#include <span>

#include "model/EditorModel.h"
#include "imageeditor/ImageEditor.h"

namespace corvane {

// A grey + alpha image: pixel (x, y) is grey[y * width + x] and alpha[...].
struct GreyAlphaImage {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> grey;
    std::span<const std::uint8_t> alpha;
};

enum class ImportSize {
    FitCurrent,  // scaled to fit inside the editor's current size, keeping the aspect
    KeepOwn,     // the image's own size, scaled down to fit 127 x 127 when larger
};
enum class Dithering { None, Ordered, ErrorDiffusion };
enum class Scaling {
    Auto,     // nearest neighbour for images of at most 127 x 127 (pixel art), smooth for larger ones
    Nearest,
    Smooth,   // each pixel the alpha-weighted average of the image area it covers
};

struct ImportOptions {
    ImportSize size = ImportSize::KeepOwn;
    int depth = 2;                 // bits per pixel of the result, 1 or 2
    Dithering dithering = Dithering::ErrorDiffusion;
    bool maskFromAlpha = true;     // false: no mask, every pixel shown
    int alphaThreshold = 128;      // alpha below it is masked out (with maskFromAlpha)
    Scaling scaling = Scaling::Auto;
};

// Grey of an RGB colour (0xRRGGBB) as the import sees it: rounded luminance
// 0.299 R + 0.587 G + 0.114 B. The editor's greys read back as themselves.
int GreyOfRgb(std::uint32_t rgb);

// Splits 0xAARRGGBB pixels into grey and alpha (each count = pixel count).
void SplitGreyAlpha(std::span<const std::uint32_t> argb, std::span<std::uint8_t> grey,
                    std::span<std::uint8_t> alpha);

// The size the result of an import will have. With FitCurrent and a current
// size of 0 in either direction, the image's own size (KeepOwn) is used.
void ImportedSize(const ImportOptions& options, int imageWidth, int imageHeight, int currentWidth,
                  int currentHeight, int& width, int& height);

// Converts the image into `result` as the editor shows pictures: size, depth,
// mask flag, palette and pixels (transparent index where masked out), left
// colour black, right colour the last palette entry, no button held.
//  - Fitting keeps the aspect and centres the image; the uncovered border
//    counts as transparent white (masked out with a mask, white without).
//  - Pixels with alpha below the threshold become the mask; the others, and
//    every pixel without a mask, are composited over white before they are
//    reduced to the palette's greys.
//  - Ordered dithering uses an 8 x 8 Bayer matrix between the two nearest
//    greys; error diffusion is Floyd-Steinberg in serpentine rows, and spreads
//    no error into or out of masked-out pixels.
// Greys the palette holds come back exact with every kind of dithering. An
// empty image (width or height 0) gives an empty picture. Returns false only
// for an image whose spans are too short for its size (nothing changed then).
bool ImportImage(const GreyAlphaImage& image, const ImportOptions& options, int currentWidth, int currentHeight,
                 ImageEditorState& result);

// Puts an imported picture into the editor: size, depth, mask, palette and
// pixels of `imported`; the colours reset as after loading. Refused (nothing
// changed, PictureTooLargeSentence) when it would not fit a picture slot;
// `needed` gets the bytes it needs either way.
Outcome TakeImportedPicture(ImageEditorState& state, const ImageEditorState& imported, int& needed);

// The picture as displayed, `scale` (1..64) screen pixels a picture pixel, as
// 0xAARRGGBB values row by row: the editor's palette greys (1-bit pictures in
// black and white), masked-out pixels 0x00000000. `out` must hold
// (width * scale) * (height * scale) values. False when it does not or the
// scale is outside 1..64.
bool EditorImagePixels(const ImageEditorState& state, int scale, std::span<std::uint32_t> out);

// The same for a stored picture: `transposed` 1 for wall pictures, shown with
// rows and columns swapped. `width` and `height` get the displayed size; `out`
// must hold 127 * 127 * scale * scale values.
bool PictureImagePixels(const PictureSlot& picture, int transposed, int scale, std::span<std::uint32_t> out,
                        int& width, int& height);

}  // namespace corvane

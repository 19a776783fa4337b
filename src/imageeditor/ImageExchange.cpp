/*
 * Converts ordinary images to the editor's picture form and back. On import, Place works out the
 * geometry, Resample scales grey and alpha to it as doubles, and ImportImage composites over white
 * and reduces each value to a palette index. Its result is a separate ImageEditorState, which
 * TakeImportedPicture then copies into the live editor if the stored form fits a slot. On export,
 * EditorImagePixels looks the indices up in the palette, and PictureImagePixels loads a stored
 * picture into a temporary state to go the same way. State pixels are indexed [x][y], while the
 * flat buffers run row by row.
 */
#include "imageeditor/ImageExchange.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace corvane {

namespace {

// Where the scaled image lies inside the result.
struct Placement {
    int width = 0, height = 0;     // result
    int left = 0, top = 0;         // of the scaled image inside the result
    int shownWidth = 0, shownHeight = 0;  // the scaled image
};

// The floor of 1 keeps very thin images from vanishing: a side of 2 at factor 0.127 gives 0.254,
// which rounds to 0 and becomes 1.
int ScaledSide(int side, double factor) { return std::max(1, static_cast<int>(std::lround(side * factor))); }

// Works out the result's size and where the image lands in it. A 200 x 100 image fitted into 40 x
// 64 takes the factor min(0.2, 0.64) = 0.2, is shown at 40 x 20 and sits at left 0, top (64 - 20)
// / 2 = 22. An image without area returns the placement with every field 0.
Placement Place(const ImportOptions& options, int imageWidth, int imageHeight, int currentWidth, int currentHeight) {
    Placement p;
    if (imageWidth <= 0 || imageHeight <= 0) return p;
    const bool fit = options.size == ImportSize::FitCurrent && currentWidth > 0 && currentHeight > 0;
    if (fit) {
        const double factor = std::min(static_cast<double>(currentWidth) / imageWidth,
                                       static_cast<double>(currentHeight) / imageHeight);
        p.width = currentWidth;
        p.height = currentHeight;
        // Capped at the current size so that rounding cannot push the image over the edge, which
        // would make left or top negative.
        p.shownWidth = std::min(currentWidth, ScaledSide(imageWidth, factor));
        p.shownHeight = std::min(currentHeight, ScaledSide(imageHeight, factor));
        p.left = (currentWidth - p.shownWidth) / 2;
        p.top = (currentHeight - p.shownHeight) / 2;
        return p;
    }
    // Without fitting, the result is the image itself with no border. Larger images shrink by one
    // factor for both sides: 254 x 100 has the factor 0.5 and becomes 127 x 50.
    if (imageWidth <= kMaxPictureSide && imageHeight <= kMaxPictureSide) {
        p.shownWidth = imageWidth;
        p.shownHeight = imageHeight;
    } else {
        const double factor = std::min(static_cast<double>(kMaxPictureSide) / imageWidth,
                                       static_cast<double>(kMaxPictureSide) / imageHeight);
        p.shownWidth = std::min(kMaxPictureSide, ScaledSide(imageWidth, factor));
        p.shownHeight = std::min(kMaxPictureSide, ScaledSide(imageHeight, factor));
    }
    p.width = p.shownWidth;
    p.height = p.shownHeight;
    return p;
}

// Source pixels and their weights for each target pixel along one axis: the
// part of the source interval [t * n / m, (t + 1) * n / m) each covers.
struct AxisWeights {
    // Holds one entry more than there are target pixels, so the taps of pixel t run from first[t]
    // up to but not including first[t + 1].
    std::vector<int> first;       // per target pixel: index into taps
    std::vector<int> source;
    std::vector<double> weight;
};

// Going from 5 pixels to 2, the step is 2.5: target 0 takes sources 0, 1 and 2 with weights 1, 1
// and 0.5, and target 1 takes 2, 3 and 4 with 0.5, 1 and 1. When enlarging, the step is below 1
// and a target may lie wholly inside one source pixel.
AxisWeights BoxWeights(int sourceSize, int targetSize) {
    AxisWeights axis;
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        axis.first.push_back(static_cast<int>(axis.source.size()));
        const double from = t * step, to = (t + 1) * step;
        for (int s = static_cast<int>(std::floor(from)); s < sourceSize && s < to; ++s) {
            const double w = std::min(to, s + 1.0) - std::max(from, static_cast<double>(s));
            if (w <= 0) continue;
            axis.source.push_back(s);
            axis.weight.push_back(w);
        }
    }
    // Closing entry that ends the last target pixel's range.
    axis.first.push_back(static_cast<int>(axis.source.size()));
    return axis;
}

// Picks the source pixel under the centre of target pixel t, that is (t + 0.5) * n / m kept in
// whole numbers. From 5 to 2, the targets take sources 5 / 4 = 1 and 15 / 4 = 3; at equal sizes
// each pixel maps to itself.
int NearestSource(int t, int sourceSize, int targetSize) {
    return std::min(sourceSize - 1, static_cast<int>((2LL * t + 1) * sourceSize / (2LL * targetSize)));
}

// The image scaled to shownWidth x shownHeight: grey (not premultiplied) and alpha, 0..255.
void Resample(const GreyAlphaImage& image, const Placement& p, bool smooth, std::vector<double>& grey,
              std::vector<double>& alpha) {
    const int w = p.shownWidth, h = p.shownHeight;
    grey.assign(static_cast<std::size_t>(w) * h, 255.0);
    alpha.assign(static_cast<std::size_t>(w) * h, 0.0);
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * image.width + x; };
    // Nearest neighbour copies single pixels, so no new greys or partial alphas arise.
    if (!smooth) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t k = at(NearestSource(x, image.width, w), NearestSource(y, image.height, h));
                grey[static_cast<std::size_t>(y) * w + x] = image.grey[k];
                alpha[static_cast<std::size_t>(y) * w + x] = image.alpha[k];
            }
        return;
    }
    // The two axes are independent, so the weights are built once per axis and multiplied per
    // pixel pair to give the overlapping area.
    const AxisWeights columns = BoxWeights(image.width, w);
    const AxisWeights rows = BoxWeights(image.height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double area = 0, opacity = 0, ink = 0;
            for (int r = rows.first[y]; r < rows.first[y + 1]; ++r)
                for (int c = columns.first[x]; c < columns.first[x + 1]; ++c) {
                    const double weight = rows.weight[r] * columns.weight[c];
                    const std::size_t k = at(columns.source[c], rows.source[r]);
                    area += weight;
                    opacity += weight * image.alpha[k];
                    // Grey counts in proportion to its alpha, so the colour stored under
                    // transparent pixels does not bleed into edges. Half opaque black and half
                    // fully transparent grey 200 gives alpha 127.5 and grey 0, not 100.
                    ink += weight * image.alpha[k] * image.grey[k];
                }
            const std::size_t k = static_cast<std::size_t>(y) * w + x;
            alpha[k] = area > 0 ? opacity / area : 0;
            // With no opacity there is no grey to average and the division would be by 0, so white
            // stands in.
            grey[k] = opacity > 0 ? ink / opacity : 255.0;
        }
}

// 8 x 8 Bayer threshold matrix, values 0..63.
int Bayer(int x, int y) {
    int value = 0;
    // Each coordinate bit supplies two bits of the value, the lowest coordinate bit the highest
    // two. Thus (0,0), (1,0), (0,1) and (1,1) give 0, 32, 48 and 16, which keeps neighbouring
    // thresholds far apart. Higher coordinate bits are ignored, so the pattern repeats every 8
    // pixels.
    for (int bit = 0; bit < 3; ++bit) {
        const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        value |= ((xb ^ yb) << (2 * (2 - bit) + 1)) | (yb << (2 * (2 - bit)));
    }
    return value;
}

}  // namespace

int GreyOfRgb(std::uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // The weights add up to 1000, so equal channels return their own value; the 500 rounds to
    // nearest. Pure red gives (76245 + 500) / 1000 = 76.
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

void SplitGreyAlpha(std::span<const std::uint32_t> argb, std::span<std::uint8_t> grey, std::span<std::uint8_t> alpha) {
    // The shortest span sets the count, so nothing is read or written past an end.
    const std::size_t n = std::min({argb.size(), grey.size(), alpha.size()});
    for (std::size_t k = 0; k < n; ++k) {
        grey[k] = static_cast<std::uint8_t>(GreyOfRgb(argb[k] & 0xFFFFFF));
        alpha[k] = static_cast<std::uint8_t>(argb[k] >> 24);
    }
}

void ImportedSize(const ImportOptions& options, int imageWidth, int imageHeight, int currentWidth, int currentHeight,
                  int& width, int& height) {
    const Placement p = Place(options, imageWidth, imageHeight, currentWidth, currentHeight);
    width = p.width;
    height = p.height;
}

bool ImportImage(const GreyAlphaImage& image, const ImportOptions& options, int currentWidth, int currentHeight,
                 ImageEditorState& result) {
    const int iw = std::max(0, image.width), ih = std::max(0, image.height);
    const std::size_t pixels = static_cast<std::size_t>(iw) * ih;
    if (image.grey.size() < pixels || image.alpha.size() < pixels) return false;

    const Placement p = Place(options, iw, ih, currentWidth, currentHeight);
    // Depths other than 1 are treated as 2.
    const int depth = options.depth == 1 ? 1 : 2;
    const int masked = options.maskFromAlpha ? 1 : 0;
    // The palette has to be built before its count and the transparent index are used below.
    BuildEditorPalette(result, depth, masked);
    result.width = p.width;
    result.height = p.height;
    result.leftColorIndex = 0;
    result.rightColorIndex = result.paletteCount - 1;
    result.paintButton = kNoButton;
    result.strokeChanged = 0;
    // An empty picture is complete at this point and counts as success.
    if (p.width == 0 || p.height == 0) return true;

    // Auto judges the image's own size, not the scale: a 100 x 100 image fitted into 40 x 40 still
    // uses nearest neighbour.
    const bool smooth = options.scaling == Scaling::Smooth ||
                        (options.scaling == Scaling::Auto && (iw > kMaxPictureSide || ih > kMaxPictureSide));
    std::vector<double> grey, alpha;
    Resample(image, p, smooth, grey, alpha);

    // The grey to reduce (composited over white) per result pixel; -1 where masked out.
    const int w = p.width, h = p.height;
    std::vector<double> value(static_cast<std::size_t>(w) * h, 255.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double g = 255.0, a = 0.0;
            const int sx = x - p.left, sy = y - p.top;
            if (sx >= 0 && sy >= 0 && sx < p.shownWidth && sy < p.shownHeight) {
                g = grey[static_cast<std::size_t>(sy) * p.shownWidth + sx];
                a = alpha[static_cast<std::size_t>(sy) * p.shownWidth + sx];
            }
            double& v = value[static_cast<std::size_t>(y) * w + x];
            // Alpha is rounded before the comparison, so an averaged 127.5 counts as 128 and
            // passes a threshold of 128.
            if (masked && std::lround(a) < options.alphaThreshold) {
                v = -1;
                continue;
            }
            // Example: grey 0 at alpha 128 becomes 255 * (1 - 128 / 255) = 127.
            v = g * (a / 255.0) + 255.0 * (1.0 - a / 255.0);
            v = std::round(v * 65536.0) / 65536.0;  // flat areas average to their grey exactly
        }

    const int levelCount = 1 << depth;
    // With depth 1 only the first two entries are used. The four greys are not evenly spaced, so
    // later steps look them up instead of computing them.
    const double levels[4] = {0.0, depth == 1 ? 255.0 : 128.0, 192.0, 255.0};
    // The strict comparison gives ties to the darker grey: 64 goes to 0, and 160 to 128.
    auto nearest = [&](double v) {
        int best = 0;
        for (int i = 1; i < levelCount; ++i)
            if (std::abs(v - levels[i]) < std::abs(v - levels[best])) best = i;
        return best;
    };
    const int transparent = TransparentIndex(result);

    if (options.dithering == Dithering::ErrorDiffusion) {
        std::vector<double> error(static_cast<std::size_t>(w) * h, 0.0);
        // Error that would leave the picture or enter a masked-out pixel is dropped, not passed to
        // another neighbour.
        auto spread = [&](int x, int y, double amount) {
            if (x < 0 || x >= w || y >= h) return;
            const std::size_t k = static_cast<std::size_t>(y) * w + x;
            if (value[k] >= 0) error[k] += amount;
        };
        for (int y = 0; y < h; ++y) {
            // Even rows run to the right and odd rows to the left, with the error pattern mirrored
            // through dir, so the error does not drift to one side.
            const bool forward = y % 2 == 0;
            const int dir = forward ? 1 : -1;
            for (int i = 0; i < w; ++i) {
                const int x = forward ? i : w - 1 - i;
                const std::size_t k = static_cast<std::size_t>(y) * w + x;
                if (value[k] < 0) {
                    result.pixels[x][y] = transparent;
                    continue;
                }
                // Clamping keeps collected error from growing beyond the range of greys.
                const double wanted = std::clamp(value[k] + error[k], 0.0, 255.0);
                const int level = nearest(wanted);
                result.pixels[x][y] = level;
                // Example: 100 becomes 128, an error of -28, of which -12.25 goes to the next
                // pixel and -5.25, -8.75 and -1.75 to the row below. Both target places are still
                // to be visited.
                const double e = wanted - levels[level];
                spread(x + dir, y, e * 7 / 16);
                spread(x - dir, y + 1, e * 3 / 16);
                spread(x, y + 1, e * 5 / 16);
                spread(x + dir, y + 1, e * 1 / 16);
            }
        }
        return true;
    }

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = value[static_cast<std::size_t>(y) * w + x];
            if (v < 0) {
                result.pixels[x][y] = transparent;
                continue;
            }
            if (options.dithering == Dithering::None) {
                result.pixels[x][y] = nearest(v);
                continue;
            }
            int lower = 0;
            while (lower + 1 < levelCount && levels[lower + 1] <= v) ++lower;
            // White has no lighter grey to mix with.
            if (lower + 1 >= levelCount) {
                result.pixels[x][y] = lower;
                continue;
            }
            // Example: 160 lies halfway between 128 and 192, so the fraction is 0.5 and the 32
            // matrix places with values 0 to 31 get the lighter grey. An exact palette grey has
            // the fraction 0 and stays as it is.
            const double fraction = (v - levels[lower]) / (levels[lower + 1] - levels[lower]);
            // The added 0.5 keeps thresholds strictly between 0 and 1.
            const double threshold = (Bayer(x, y) + 0.5) / 64.0;
            result.pixels[x][y] = fraction > threshold ? lower + 1 : lower;
        }
    return true;
}

Outcome TakeImportedPicture(ImageEditorState& state, const ImageEditorState& imported, int& needed) {
    // The size is checked before the state is touched, so a refusal leaves the editor's picture
    // whole.
    needed = EditorPictureLength(imported);
    if (needed > kPictureCapacity) return Outcome::Refused(PictureTooLargeSentence(needed));
    BuildEditorPalette(state, imported.depth, imported.masked);
    state.width = imported.width;
    state.height = imported.height;
    for (int x = 0; x < imported.width; ++x)
        for (int y = 0; y < imported.height; ++y) state.pixels[x][y] = imported.pixels[x][y];
    state.leftColorIndex = 0;
    state.rightColorIndex = state.paletteCount - 1;
    state.paintButton = kNoButton;
    state.strokeChanged = 0;
    return Outcome::Done();
}

bool EditorImagePixels(const ImageEditorState& state, int scale, std::span<std::uint32_t> out) {
    if (scale < 1 || scale > 64) return false;
    const int w = state.width * scale, h = state.height * scale;
    if (out.size() < static_cast<std::size_t>(w) * h) return false;
    const int transparent = TransparentIndex(state);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Whole-number division repeats each picture pixel over a block of scale x scale: at
            // scale 8, x from 0 to 7 reads column 0.
            const int index = state.pixels[x / scale][y / scale];
            out[static_cast<std::size_t>(y) * w + x] = index == transparent ? 0u : 0xFF000000u | state.palette[index];
        }
    return true;
}

bool PictureImagePixels(const PictureSlot& picture, int transposed, int scale, std::span<std::uint32_t> out,
                        int& width, int& height) {
    // Allocated on the heap because the state carries a full pixel grid.
    const auto state = std::make_unique<ImageEditorState>();
    ResetEditorState(*state);
    LoadEditorPicture(*state, &picture, transposed);
    // Set before the pixels are written, so the caller gets the size even when the result is
    // false.
    width = state->width;
    height = state->height;
    return EditorImagePixels(*state, scale, out);
}

}  // namespace corvane

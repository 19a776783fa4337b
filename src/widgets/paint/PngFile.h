// Writing images as PNG files, for the editor and corvane-ep alike: compressed,
// with a palette when the image has at most 256 colours, encoded in memory,
// then written atomically (the target is wholly the old or the new file).
// Needs no display.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <string>

#include "model/Outcome.h"

namespace corvane {

// An image of 0xAARRGGBB pixels, row by row (width x height of them); a null
// image when a side is below 1 or there are fewer pixels.
QImage ArgbImage(int width, int height, std::span<const std::uint32_t> pixels);

// Writes `image` as a PNG file at `path`. Refused with a sentence saying why
// (nothing written then). An empty image cannot be a PNG file and is refused.
Outcome WritePngFile(const QImage& image, const std::string& path);

}  // namespace corvane

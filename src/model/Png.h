// PNG images of 0xRRGGBB pixels, for the command-line pictures and views.
// Images of up to 256 colours are written with a palette, others as RGB; the
// image data is stored uncompressed (deflate "stored" blocks), so nothing
// beyond this file is needed to write one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// The bytes of a PNG file of `width` x `height` pixels given row by row.
// Empty when a side is below 1 or `rgb` holds fewer than width x height pixels.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> rgb);

// Writes that PNG to `path` atomically. Returns an empty string on success,
// otherwise a sentence saying why.
std::string WritePngFile(const std::string& path, int width, int height, std::span<const std::uint32_t> rgb);

}  // namespace corvane

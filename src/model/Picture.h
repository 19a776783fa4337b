// The one picture encoding: a two-byte header (depth flag and width; height and
// mask flag), then one least-significant-bit-first stream of pixel values and
// optional mask bits. Every reader takes a whole 3314-byte slot and never reads
// past it: bits a damaged header places beyond the slot read as 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/EditorModel.h"

namespace corvane {

struct PictureHeader {
    int width = 0;    // 0..127
    int height = 0;   // 0..127
    int depth = 1;    // bits per pixel, 1 or 2
    int masked = 0;   // 0 or 1
};

PictureHeader ReadPictureHeader(std::uint8_t byte0, std::uint8_t byte1);
PictureHeader ReadPictureHeader(const PictureSlot& picture);

// Byte length from the two header bytes alone (2..6051).
int PictureLength(std::uint8_t byte0, std::uint8_t byte1);
int PictureLength(const PictureSlot& picture);
inline bool PictureFitsSlot(const PictureSlot& picture) { return PictureLength(picture) <= kPictureCapacity; }

// Raw value (0..3) of pixel (x, y) as stored; 0 outside the picture.
int PicturePixelValue(const PictureSlot& picture, int x, int y);
// Mask bit of pixel (x, y): 1 shown, 0 transparent; 1 for unmasked pictures.
int PictureMaskBit(const PictureSlot& picture, int x, int y);

inline constexpr std::uint32_t kPictureOutsideColor = 0xFFFFFF;
inline constexpr std::uint32_t kPictureMaskedColor = 0xFFFF00;
// Display colour of a grey value 0..3.
std::uint32_t GreyColor(int value);
// Display colour of pixel (x, y) as stored: white outside, yellow when masked
// out, else the grey of its value.
std::uint32_t PicturePixelColor(const PictureSlot& picture, int x, int y);

// Writes a picture from pixel values (row by row, width x height) and mask bits
// (same order; ignored unless masked). Returns the byte count written, which is
// PictureLength of the result, or -1 (nothing written) when it exceeds `capacity`
// or the header values are out of range.
int WritePicture(std::span<std::uint8_t> out, int width, int height, int depth, int masked,
                 std::span<const std::uint8_t> values, std::span<const std::uint8_t> maskBits);

// The default pictures: a new wall's 1 x 1 black picture, a new object
// picture's 1 x 1 masked-out picture.
void SetDefaultWallPicture(PictureSlot& picture);
void SetDefaultObjectPicture(PictureSlot& picture);

}  // namespace corvane

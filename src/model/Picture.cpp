/*
 * Reads and writes pictures stored as two header bytes and one bit stream: the pixel values row by
 * row, then one mask bit per pixel if the picture is masked. The readers take the size from the
 * header on each call and fetch single bits, so nothing is unpacked beforehand. WritePicture
 * produces the same layout and uses the same length formula.
 */
#include "model/Picture.h"

namespace corvane {

namespace {

int StreamBit(const PictureSlot& picture, long bit) {
    // Bits count from the lowest of each byte, after the header: stream bit 10 is bit 2 of byte 3.
    // Bits past the slot read as 0.
    const long byte = 2 + bit / 8;
    if (byte >= kPictureCapacity) return 0;
    return (picture[byte] >> (bit % 8)) & 1;
}

}  // namespace

PictureHeader ReadPictureHeader(std::uint8_t byte0, std::uint8_t byte1) {
    PictureHeader h;
    h.depth = (byte0 & 1) ? 2 : 1;
    h.width = byte0 >> 1;
    h.height = byte1 & 0x7F;
    h.masked = (byte1 >> 7) & 1;
    return h;
}

PictureHeader ReadPictureHeader(const PictureSlot& picture) {
    return ReadPictureHeader(picture[0], picture[1]);
}

int PictureLength(std::uint8_t byte0, std::uint8_t byte1) {
    const PictureHeader h = ReadPictureHeader(byte0, byte1);
    // 23 is the header's 16 bits plus 7 to round up: 3 by 3 pixels of depth 2 with a mask are 27
    // bits, and (27 + 23) / 8 gives 6 bytes.
    return (h.width * h.height * (h.depth + h.masked) + 23) / 8;
}

int PictureLength(const PictureSlot& picture) { return PictureLength(picture[0], picture[1]); }

int PicturePixelValue(const PictureSlot& picture, int x, int y) {
    const PictureHeader h = ReadPictureHeader(picture);
    if (x < 0 || y < 0 || x >= h.width || y >= h.height) return 0;
    const long first = static_cast<long>(y * h.width + x) * h.depth;
    int value = 0;
    for (int b = 0; b < h.depth; ++b) value |= StreamBit(picture, first + b) << b;
    return value;
}

int PictureMaskBit(const PictureSlot& picture, int x, int y) {
    const PictureHeader h = ReadPictureHeader(picture);
    if (!h.masked) return 1;
    if (x < 0 || y < 0 || x >= h.width || y >= h.height) return 0;
    // The mask follows the last pixel bit directly, without starting a new byte: for 3 by 3 at
    // depth 2 it begins at bit 18.
    const long m = static_cast<long>(h.width) * h.height * h.depth + y * h.width + x;
    return StreamBit(picture, m);
}

std::uint32_t GreyColor(int value) {
    static constexpr std::uint32_t kGreys[4] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
    return kGreys[value & 3];
}

std::uint32_t PicturePixelColor(const PictureSlot& picture, int x, int y) {
    const PictureHeader h = ReadPictureHeader(picture);
    if (x < 0 || y < 0 || x >= h.width || y >= h.height) return kPictureOutsideColor;
    if (h.masked && PictureMaskBit(picture, x, y) == 0) return kPictureMaskedColor;
    return GreyColor(PicturePixelValue(picture, x, y));
}

int WritePicture(std::span<std::uint8_t> out, int width, int height, int depth, int masked,
                 std::span<const std::uint8_t> values, std::span<const std::uint8_t> maskBits) {
    // All checks come before the first write, so a result of -1 leaves `out` untouched.
    if (width < 0 || width > 127 || height < 0 || height > 127) return -1;
    if ((depth != 1 && depth != 2) || (masked != 0 && masked != 1)) return -1;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    if (values.size() < pixels || (masked && maskBits.size() < pixels)) return -1;
    const std::uint8_t byte0 = static_cast<std::uint8_t>((width * 2) | (depth - 1));
    const std::uint8_t byte1 = static_cast<std::uint8_t>(height | (masked * 128));
    const int length = PictureLength(byte0, byte1);
    if (static_cast<std::size_t>(length) > out.size()) return -1;

    out[0] = byte0;
    out[1] = byte1;
    std::size_t pos = 2;
    unsigned accumulator = 0;
    int pending = 0;
    auto put = [&](unsigned bits, int count) {
        accumulator |= bits << pending;
        pending += count;
        while (pending >= 8) {
            out[pos++] = static_cast<std::uint8_t>(accumulator & 0xFF);
            accumulator >>= 8;
            pending -= 8;
        }
    };
    // Cuts a value to its depth, so that a larger one cannot spill into the next pixel's bits.
    const unsigned valueMask = (1u << depth) - 1;
    for (std::size_t k = 0; k < pixels; ++k) put(values[k] & valueMask, depth);
    if (masked)
        for (std::size_t k = 0; k < pixels; ++k) put(maskBits[k] & 1u, 1);
    // The unused high bits of the last byte are 0.
    if (pending > 0) out[pos++] = static_cast<std::uint8_t>(accumulator & 0xFF);
    return length;
}

void SetDefaultWallPicture(PictureSlot& picture) {
    // One pixel of depth 2 and value 0, without a mask.
    picture[0] = 3;
    picture[1] = 1;
    picture[2] = 0;
}

void SetDefaultObjectPicture(PictureSlot& picture) {
    picture[0] = 3;
    // Height 1 plus the mask flag, 128. The mask bit is 0, so the pixel counts as masked out.
    picture[1] = 129;
    picture[2] = 0;
}

}  // namespace corvane

// Reads back the PNG files that EncodePng writes (8-bit palette or RGB, filter
// 0, stored deflate blocks), checking every chunk's CRC and the zlib checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::test {

// Decodes a PNG held in memory into packed RGB pixels that a test can compare one by one. ReadPng
// walks the chunks, with PngCrc checking each, and gathers the palette and the compressed bytes;
// it then unwraps the zlib stream into raw rows and turns those into pixels. The first check that
// fails ends the read with a short reason in the error text. By then the size and some pixels may
// already be set, so a caller looks at the error before it uses at().
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
    std::string error;               // empty when the file was read
    // Row-major lookup without a bounds check: x must be below width and y below height. In an
    // image 4 wide, (1, 2) is entry 9.
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// Bitwise CRC-32 in its reflected form, as PNG uses it: it starts from all ones and is inverted at
// the end, so empty input gives 0.
inline std::uint32_t PngCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

inline PngImage ReadPng(const std::string& file) {
    PngImage image;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    // PNG numbers are big-endian. Nothing here checks the range, so each caller first makes sure
    // that four bytes are there.
    const auto big32 = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return image.error = "no signature", image;
    std::size_t pos = 8;
    int colourType = -1;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> zlib;
    bool ended = false;
    while (!ended) {
        // 12 bytes are the smallest chunk: length, type and CRC, four each. A file that stops
        // without IEND ends here as well.
        if (pos + 12 > file.size()) return image.error = "truncated chunk", image;
        const std::uint32_t length = big32(pos);
        if (pos + 12 + length > file.size()) return image.error = "truncated chunk", image;
        const std::string type = file.substr(pos + 4, 4);
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4 and the 4 extra bytes.
        if (PngCrc(bytes + pos + 4, length + 4) != big32(pos + 8 + length)) return image.error = "bad CRC of " + type, image;
        const std::uint8_t* data = bytes + pos + 8;
        if (type == "IHDR") {
            image.width = static_cast<int>(big32(pos + 8));
            image.height = static_cast<int>(big32(pos + 12));
            if (data[8] != 8) return image.error = "bit depth", image;
            colourType = data[9];
        } else if (type == "PLTE") {
            // A trailing group of fewer than three bytes is dropped: a length of 7 gives two
            // colours.
            for (std::uint32_t i = 0; i + 2 < length; i += 3)
                palette.push_back((std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2]);
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks at any byte, so it is joined
            // before it is decoded.
            zlib.insert(zlib.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + length;
    }
    // zlib: header, stored blocks, Adler-32.
    std::vector<std::uint8_t> raw;
    std::size_t z = 2;
    // The two header bytes, read as one big-endian number, must divide by 31: 0x7801 is 30721 = 31
    // * 991. Six bytes are the header plus the checksum.
    if (zlib.size() < 6 || ((zlib[0] << 8) | zlib[1]) % 31 != 0) return image.error = "zlib header", image;
    for (bool last = false; !last;) {
        if (z + 5 > zlib.size()) return image.error = "zlib block", image;
        last = zlib[z] & 1;
        // Bit 0 marked the last block; the type bits above it must be 0, which means stored, and
        // so must the padding.
        if ((zlib[z] >> 1) != 0) return image.error = "not a stored block", image;
        const unsigned n = zlib[z + 1] | (zlib[z + 2] << 8);
        // The length is little-endian, unlike the chunk numbers, and is followed by its
        // complement: 0x0005 goes with 0xFFFA.
        if ((n ^ (zlib[z + 3] | (zlib[z + 4] << 8))) != 0xFFFF) return image.error = "block length", image;
        z += 5;
        if (z + n > zlib.size()) return image.error = "zlib block", image;
        raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(z), zlib.begin() + static_cast<std::ptrdiff_t>(z + n));
        z += n;
    }
    std::uint32_t a = 1, b = 0;
    // b adds up the values of a after each byte, so the order of the two steps matters. A single
    // byte 1 gives a = 2 and b = 2.
    for (std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    if (z + 4 > zlib.size() || ((zlib[z] << 24) | (zlib[z + 1] << 16) | (zlib[z + 2] << 8) | zlib[z + 3]) !=
                                   static_cast<int>((b << 16) | a))
        return image.error = "Adler-32", image;
    // 0 stands for a colour type that is not read, and also for a file that had no IHDR, where the
    // type is still -1.
    const int channels = colourType == 3 ? 1 : colourType == 2 ? 3 : 0;
    if (channels == 0) return image.error = "colour type", image;
    // Each row has one filter byte before its pixels: 5 RGB pixels take 16 bytes. The exact size
    // check below keeps the row reads inside the buffer.
    const std::size_t stride = static_cast<std::size_t>(image.width) * channels + 1;
    if (raw.size() != stride * static_cast<std::size_t>(image.height)) return image.error = "image size", image;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = raw.data() + stride * static_cast<std::size_t>(y);
        if (row[0] != 0) return image.error = "filter", image;
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = row + 1 + static_cast<std::size_t>(x) * channels;
            if (channels == 1) {
                if (p[0] >= palette.size()) return image.error = "palette index", image;
                image.rgb.push_back(palette[p[0]]);
            } else {
                image.rgb.push_back((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
            }
        }
    }
    return image;
}

}  // namespace corvane::test

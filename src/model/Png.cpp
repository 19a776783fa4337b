/*
 * Builds a PNG in memory and hands the finished bytes to the atomic file writer. The pixels first
 * become filtered rows of palette indexes or RGB bytes, which are then wrapped in a zlib stream
 * and framed as chunks with their checksums. An empty byte vector is the one failure signal
 * between encoding and writing. The code keeps no state between calls apart from a constant
 * checksum table.
 */
#include "model/Png.h"

#include <algorithm>
#include <array>

#include "model/AtomicFile.h"

namespace corvane {

namespace {

// The reflected CRC-32 that PNG prescribes, one table lookup per byte. The value is inverted on
// entry and on exit, so passing an earlier result as `crc` continues that checksum over further
// data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// `type` must supply four characters. The length field counts the data alone, while the checksum
// covers type and data, hence `start` is taken after the length is written.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // must end with. A block holds at most 65535 bytes because its length field has 16 bits; 70000
    // bytes become blocks of 65535 and 4465.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        // Bit 0 marks the last block and the two type bits stay 0 for "stored". The length follows
        // low byte first, then its complement.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, which zlib wants at the end with the high byte first,
    // unlike the block lengths.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> rgb) {
    if (width < 1 || height < 1) return {};
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (rgb.size() < pixels) return {};

    // The distinct colours, when there are at most 256.
    std::vector<std::uint32_t> palette;
    // The scan stops once a 257th colour is found, so a palette of 257 entries means "too many"
    // and the search stays bounded on large images.
    for (std::size_t i = 0; i < pixels && palette.size() <= 256; ++i)
        if (std::find(palette.begin(), palette.end(), rgb[i]) == palette.end()) palette.push_back(rgb[i]);
    const bool indexed = palette.size() <= 256;

    std::vector<std::uint8_t> raw;
    raw.reserve(pixels * (indexed ? 1 : 3) + static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            if (indexed) {
                // The colour is always found, since an indexed image had every pixel scanned into
                // the palette.
                raw.push_back(static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), c) - palette.begin()));
            } else {
                raw.push_back(static_cast<std::uint8_t>(c >> 16));
                raw.push_back(static_cast<std::uint8_t>(c >> 8));
                raw.push_back(static_cast<std::uint8_t>(c));
            }
        }
    }

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    // Eight bits per sample, colour type 3 (palette) or 2 (RGB), then the standard compression and
    // filter methods and no interlacing.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(indexed ? 3 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", header);
    if (indexed) {
        std::vector<std::uint8_t> plte;
        for (std::uint32_t c : palette)
            plte.insert(plte.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c)});
        PutChunk(out, "PLTE", plte);
    }
    PutChunk(out, "IDAT", ZlibStored(raw));
    PutChunk(out, "IEND", {});
    return out;
}

std::string WritePngFile(const std::string& path, int width, int height, std::span<const std::uint32_t> rgb) {
    const std::vector<std::uint8_t> bytes = EncodePng(width, height, rgb);
    if (bytes.empty()) return "The image has no pixels.";
    return WriteFileAtomically(path, {std::span<const std::uint8_t>(bytes)});
}

}  // namespace corvane

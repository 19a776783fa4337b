/*
 * Builds images from raw pixels and writes images as PNG files. Writing first tries to reduce the
 * image to palette indexes, then encodes it into a memory buffer, and only a complete encoding is
 * handed to the atomic file write. An encoding failure therefore leaves the target untouched.
 */
#include "widgets/paint/PngFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QList>
#include <algorithm>

#include "model/AtomicFile.h"

namespace corvane {

namespace {

// The image with a palette when it has at most 256 colours (what the map,
// the pictures and the first-person view have), which makes the file several
// times smaller; otherwise a null image.
QImage WithPalette(const QImage& image) {
    // One 32-bit format lets every row be read as QRgb. Alpha is part of the value, so two pixels
    // differing only in alpha take two palette entries.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> palette;
    QImage indexed(argb.width(), argb.height(), QImage::Format_Indexed8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* out = indexed.scanLine(y);
        qsizetype last = -1;  // runs of one colour are the rule: look up only a change
        for (int x = 0; x < argb.width(); ++x) {
            if (last < 0 || palette[last] != line[x]) {
                // A colour not found gives an index equal to the palette's size, which becomes its
                // valid index once it is appended: with 3 colours known, a new one gets index 3.
                last = std::find(palette.cbegin(), palette.cend(), line[x]) - palette.cbegin();
                if (last == palette.size()) {
                    // This is the 257th colour, which a one-byte index cannot hold, so the palette
                    // is given up.
                    if (palette.size() == 256) return {};
                    palette.push_back(line[x]);
                }
            }
            out[x] = static_cast<std::uint8_t>(last);
        }
    }
    indexed.setColorTable(palette);
    return indexed;
}

}  // namespace

QImage ArgbImage(int width, int height, std::span<const std::uint32_t> pixels) {
    // The sides are tested before the cast, so a negative width never becomes a huge size, and the
    // product is formed in size_t to avoid int overflow. Surplus pixels are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return {};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = pixels[static_cast<std::size_t>(y) * width + x];
    }
    return image;
}

Outcome WritePngFile(const QImage& image, const std::string& path) {
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return Outcome::Refused("An empty image (no pixels) cannot be written as PNG.");
    const QImage indexed = WithPalette(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A null indexed image means too many colours, and the original is then encoded as it is.
    if (!writer.write(indexed.isNull() ? image : indexed))
        return Outcome::Refused("The image could not be encoded as PNG: " + writer.errorString().toStdString() + ".");
    // The pointer refers into `bytes`, which must stay alive and unchanged until the file is
    // written.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return WriteFileAtomically(path, {std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size()))});
}

}  // namespace corvane

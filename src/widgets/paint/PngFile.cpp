#include "widgets/paint/PngFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "model/AtomicFile.h"

namespace corvane {

QImage ArgbImage(int width, int height, std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return {};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = pixels[static_cast<std::size_t>(y) * width + x];
    }
    return image;
}

std::string WritePngFile(const QImage& image, const std::string& path) {
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return "An empty image (no pixels) cannot be written as PNG.";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return "The image could not be encoded as PNG: " + writer.errorString().toStdString() + ".";
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return WriteFileAtomically(path, {std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size()))});
}

}  // namespace corvane

/*
 * Turns stored pictures into 32-bit pixels, read one by one through PicturePixelColor, either in
 * an image control's own bitmap or through a scratch image that is then painted. Transposing swaps
 * x and y.
 */
#include "widgets/DrawPicture.h"

#include "model/Picture.h"
#include "widgets/ImageControl.h"
#include "widgets/Colors.h"

namespace corvane {

void DrawPicture(ImageControl& image, const PictureSlot& picture, int transposed) {
    const PictureHeader h = ReadPictureHeader(picture);
    const int shownWidth = transposed ? h.height : h.width;
    const int shownHeight = transposed ? h.width : h.height;
    QImage& bitmap = image.ResizeBitmap(2 * shownWidth, 2 * shownHeight);
    if (bitmap.isNull()) return;
    for (int x = 0; x < h.width; ++x) {
        for (int y = 0; y < h.height; ++y) {
            const QRgb color = OpaqueRgb(PicturePixelColor(picture, x, y));
            // Transposed, a 3 x 5 picture fills a 10 x 6 bitmap, and its stored pixel (2, 1)
            // becomes the block at left 2, top 4.
            const int left = 2 * (transposed ? y : x);
            const int top = 2 * (transposed ? x : y);
            for (int row = top; row < top + 2; ++row) {
                auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(row));
                line[left] = color;
                line[left + 1] = color;
            }
        }
    }
}

void DrawThumbnail(QPainter& painter, QImage& scratch, const PictureSlot& picture, const Thumbnail& t, QPoint topLeft) {
    if (t.width <= 0 || t.height <= 0) return;
    if (scratch.width() < t.width || scratch.height() < t.height) {
        scratch = QImage(std::max(t.width, scratch.width()), std::max(t.height, scratch.height()), QImage::Format_RGB32);
    }
    for (int y = 0; y < t.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(scratch.scanLine(y));
        for (int x = 0; x < t.width; ++x) {
            // Stored coordinates, sampled every t.step pixels: transposed with step 4, x = 3 and y
            // = 2 read pixel (8, 12).
            const int a = (t.transposed ? y : x) * t.step, b = (t.transposed ? x : y) * t.step;
            line[x] = OpaqueRgb(PicturePixelColor(picture, a, b));
        }
    }
    // The scratch image may be larger and hold remains of earlier thumbnails, so just this corner
    // is drawn.
    painter.drawImage(topLeft, scratch, QRect(0, 0, t.width, t.height));
}

}  // namespace corvane

#include "widgets/DrawPicture.h"

#include "model/Picture.h"
#include "widgets/ImageControl.h"

namespace corvane {

void DrawPicture(ImageControl& image, const PictureSlot& picture, int transposed) {
    const PictureHeader h = ReadPictureHeader(picture);
    const int shownWidth = transposed ? h.height : h.width;
    const int shownHeight = transposed ? h.width : h.height;
    QImage& bitmap = image.resizeBitmap(2 * shownWidth, 2 * shownHeight);
    if (bitmap.isNull()) return;
    for (int x = 0; x < h.width; ++x) {
        for (int y = 0; y < h.height; ++y) {
            const QRgb color = 0xFF000000u | PicturePixelColor(picture, x, y);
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

}  // namespace corvane

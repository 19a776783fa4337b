/*
 * Paints a wall row, sampling the thumbnail pixel by pixel into a static 32 by 32 image, and picks
 * the text colour that stands out from a background. The image is shared by all calls and is not
 * cleared between them, so each call draws only the part it has just filled.
 */
#include "widgets/WallListPainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "model/MapCells.h"
#include "widgets/OwnerDrawList.h"
#include "model/Picture.h"

namespace corvane {

namespace {

constexpr int kThumbnail = 32;

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)); }

}  // namespace

// The weights add up to 1000, so comparing with 128 * 1000 needs no division. Pure green gives 255
// * 587 = 149685 and gets black text; pure red gives 76245 and gets white.
std::uint32_t ContrastTextColor(std::uint32_t background) {
    const std::uint32_t r = (background >> 16) & 0xFF, g = (background >> 8) & 0xFF, b = background & 0xFF;
    return r * 299 + g * 587 + b * 114 >= 128 * 1000 ? 0x000000 : 0xFFFFFF;
}

void MapList1DrawItem(QPainter& painter, const EditorModel& model, int index, const QRect& rect, bool selected,
                      bool listHasFocus) {
    if (ValidIndex(index, model.wallCount) && index < kMaxWalls) {
        const std::uint32_t color = WallDisplayColor(index);
        painter.fillRect(rect, Rgb(color));

        const QFontMetrics metrics = painter.fontMetrics();
        const int textTop = rect.top() + (rect.height() - metrics.height()) / 2;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setPen(Rgb(ContrastTextColor(color)));
        painter.drawText(QRect(rect.left() + kWallEntryTextX, textTop, std::max(0, rect.right() + 1 - rect.left() - kWallEntryTextX),
                               metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::number(index));
        painter.restore();

        // Thumbnail: picture x runs downwards, picture y to the right; every
        // second sample when the picture is larger than 32 in either direction.
        const PictureSlot& image = model.walls[index].image;
        const PictureHeader header = ReadPictureHeader(image);
        // One step serves both directions, which keeps the proportions: a 64 by 64 picture is read
        // at 0, 2, up to 62 and fills the whole buffer.
        const int step = header.width > kThumbnail || header.height > kThumbnail ? 2 : 1;
        const int rows = std::min(header.width, kThumbnail);   // a
        const int columns = std::min(header.height, kThumbnail);  // b
        if (rows > 0 && columns > 0) {
            static QImage buffer(kThumbnail, kThumbnail, QImage::Format_RGB32);  // painting allocates nothing
            for (int a = 0; a < rows; ++a) {
                auto* line = reinterpret_cast<QRgb*>(buffer.scanLine(a));
                for (int b = 0; b < columns; ++b) line[b] = PicturePixelColor(image, a * step, b * step) | 0xFF000000u;
            }
            // The source rectangle leaves out the pixels beyond `rows` and `columns`, where an
            // earlier, larger picture may still stand.
            painter.drawImage(QPoint(rect.left() + 1, rect.top() + 1), buffer, QRect(0, 0, columns, rows));
        }
    }
    if (selected && !listHasFocus) DrawDottedFocusRect(painter, rect);
}

}  // namespace corvane

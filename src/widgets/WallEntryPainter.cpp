/*
 * Paints one wall row from the back to the front: colour, number, thumbnail, focus outline. The
 * wall is looked up by index at each call, and one static image buffers the thumbnails of all
 * lists, so two calls must not run at the same time.
 */
#include "widgets/WallEntryPainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "model/MapCells.h"
#include "widgets/OwnerDrawList.h"
#include "model/Picture.h"
#include "widgets/Colors.h"
#include "widgets/DrawPicture.h"

namespace corvane {

void PaintWallEntry(QPainter& painter, const EditorModel& model, int index, const QRect& rect, bool selected,
                      bool listHasFocus) {
    if (ValidIndex(index, model.wallCount) && index < kMaxWalls) {
        const std::uint32_t color = WallDisplayColor(index);
        painter.fillRect(rect, Rgb(color));

        const QFontMetrics metrics = painter.fontMetrics();
        const int textTop = rect.top() + (rect.height() - metrics.height()) / 2;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setPen(Rgb(ContrastTextColor(color)));
        // rect.right() is the last pixel inside, hence the + 1: a row 200 wide leaves 154 for the
        // number, and one narrower than 46 leaves 0 instead of a negative width.
        painter.drawText(QRect(rect.left() + kWallEntryTextX, textTop, std::max(0, rect.right() + 1 - rect.left() - kWallEntryTextX),
                               metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::number(index));
        // The clip to `rect` ends here; the thumbnail is drawn under the caller's clip alone.
        painter.restore();

        const PictureSlot& image = model.walls[index].image;
        static QImage buffer(kWallThumbnailSize, kWallThumbnailSize, QImage::Format_RGB32);  // painting allocates nothing
        DrawThumbnail(painter, buffer, image, WallListThumbnail(image), QPoint(rect.left() + 1, rect.top() + 1));
    }
    if (selected && !listHasFocus) DrawDottedFocusRect(painter, rect);
}

}  // namespace corvane

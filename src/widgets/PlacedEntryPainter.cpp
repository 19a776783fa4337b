/*
 * Paints one row of the placed list and makes the callback that a list runs for each row. Every
 * call looks the entry up again in the selected level, so no level or entry is held between rows.
 * The scratch image and the string belong to the callback and are reused from row to row. The
 * string serves two texts in turn, so the type number must be drawn and measured before the cell
 * text replaces it.
 */
#include "widgets/PlacedEntryPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "model/MapCells.h"
#include "model/Thumbnails.h"
#include "widgets/ObjectEntryPainter.h"
#include "widgets/Colors.h"
#include "widgets/DrawPicture.h"

namespace corvane {

namespace {


// "(x, y)" into `text`, keeping its storage.
const QString& CellText(const PlacedObject& entry, QString& text) {
    // The digits need a buffer of their own, since `text` already holds the part built so far.
    QString number;
    text.truncate(0);
    text.append(QLatin1Char('('));
    text.append(NumberText(entry.x, number));
    text.append(QLatin1String(", "));
    text.append(NumberText(entry.y, number));
    text.append(QLatin1Char(')'));
    return text;
}

// Draws `text` with its left edge at x, vertically centred in `rect`.
void DrawItemText(QPainter& painter, const QRect& rect, int x, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    // drawText at a point takes the baseline, hence the ascent: in a row 20 high, a font of height
    // 14 and ascent 11 has its top at 3 and its baseline at 14.
    const int top = rect.top() + (rect.height() - metrics.height()) / 2;
    painter.drawText(QPoint(x, top + metrics.ascent()), text);
}

}  // namespace

void PaintPlacedEntry(QPainter& painter, const EditorModel& model, int index, const QRect& rect, bool selected,
                      bool listHasFocus, QImage& scratch, QString& text) {
    const LevelRecord* level = SelectedLevel(model);
    if (level != nullptr && ValidIndex(index, std::min(level->placedCount, kMaxPlaced))) {
        const PlacedObject& entry = level->placed[index];
        const int type = index == 0 ? -1 : entry.type;
        const std::uint32_t color = PlacedObjectColor(model, type);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.fillRect(rect, Rgb(color));
        painter.setPen(Rgb(ContrastTextColor(color)));
        if (index == 0) {
            CellText(entry, text);
            text.prepend(QLatin1String("Hero: "));
            DrawItemText(painter, rect, rect.left() + kHeroTextX, text);
        } else {
            const QString& number = NumberText(type, text);
            DrawItemText(painter, rect, rect.left() + kPlacedTypeTextX, number);
            // The cell follows at L + 120, or a space after a number too wide for that.
            const QFontMetrics metrics = painter.fontMetrics();
            // With digits 7 wide and a space of 4, "12" ends at 118 and the cell stays at 120;
            // "123" ends at 125 and pushes it there.
            const int cellX = std::max(rect.left() + kPlacedCellTextX, rect.left() + kPlacedTypeTextX +
                                                                            metrics.horizontalAdvance(number) +
                                                                            metrics.horizontalAdvance(QLatin1Char(' ')));
            DrawItemText(painter, rect, cellX, CellText(entry, text));
            if (type < model.objectCount && type < kMaxObjects && model.objects[type].pictureCount >= 1) {
                const PictureSlot& picture = model.objects[type].pictures[0].picture;
                DrawThumbnail(painter, scratch, picture, ListThumbnail(picture), rect.topLeft() + QPoint(1, 1));
            }
        }
        // Drops the clip, pen and hint, so the focus rectangle is drawn with the caller's
        // settings.
        painter.restore();
    }
    if (selected && !listHasFocus) DrawDottedFocusRect(painter, rect);
}

ItemPainter PlacedEntryPainter(const EditorModel& model) {
    struct Scratch {
        QImage image{kListThumbnailWidth, kListThumbnailHeight, QImage::Format_RGB32};
        QString text;
    };
    auto scratch = std::make_shared<Scratch>();
    scratch->text.reserve(32);
    // The model is held by reference and must outlive the painter. Copies of the painter share one
    // scratch, so one row must be finished before the next begins.
    return [&model, scratch](QPainter& painter, int index, const QRect& rect, bool selected, bool listHasFocus) {
        PaintPlacedEntry(painter, model, index, rect, selected, listHasFocus, scratch->image, scratch->text);
    };
}

}  // namespace corvane

/*
 * Paints numbered list items straight from the editor model and fills lists with such numbers.
 * ObjectEntryPainter wraps PaintObjectEntry in a callback; each paint turns the index into an
 * ItemContent, through ObjectItem or PictureItem, then draws fill, number, thumbnail and outline
 * in that order. No item content is cached, so a repaint shows the model's current state.
 */
#include "widgets/ObjectEntryPainter.h"

#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <array>
#include <memory>

#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "model/StoredPictures.h"
#include "widgets/Colors.h"
#include "widgets/DrawPicture.h"

namespace corvane {

namespace {

// What one item shows.
struct ItemContent {
    bool drawn = false;
    int number = 0;
    std::uint32_t color = 0;
    // Points into the model, so it is used only within the paint that looked it up; null means no
    // thumbnail.
    const PictureSlot* picture = nullptr;
    bool faded = false;   // a picture that storing the episode would drop
};

// Half way from `color` to light grey: the look of a picture that is not stored.
std::uint32_t Faded(std::uint32_t color) {
    std::uint32_t out = 0;
    // Each channel is averaged with 0xD8, rounding down: 0x40 becomes (64 + 216) / 2 = 140, or
    // 0x8C. Bits above the low 24 are dropped.
    for (int shift : {16, 8, 0}) out |= ((((color >> shift) & 0xFF) + 0xD8) / 2) << shift;
    return out;
}

ItemContent ObjectItem(const EditorModel& model, int index, const QString& itemText) {
    ItemContent item{true, 0, 0, nullptr};
    if (ValidIndex(index, model.objectCount)) {
        item.number = index;
        const ObjectRecord& object = model.objects[index];
        if (object.pictureCount >= 1) item.picture = &object.pictures[0].picture;
    } else {
        bool ok = false;
        item.number = itemText.toInt(&ok);  // the map page's marker items
        if (!ok) item.number = 0;
    }
    item.color = PlacedObjectColor(model, item.number);
    return item;
}

ItemContent PictureItem(const EditorModel& model, int index) {
    const ObjectRecord* object = SelectedObject(model);
    // With no selected object or an index past its pictures, drawn stays false and
    // PaintObjectEntry leaves the rectangle untouched.
    if (object == nullptr || !ValidIndex(index, object->pictureCount)) return {};
    const bool stored = PictureStored(*object, index);
    const std::uint32_t color = PlacedObjectColor(model, model.selectedObject);
    return {true, index + 1, stored ? color : Faded(color), &object->pictures[index].picture, !stored};
}

}  // namespace

// The result refers to the static table or to scratch, so a later call with the same scratch can
// change a text still held.
const QString& NumberText(int value, QString& scratch) {
    static const std::array<QString, 256> kSmall = [] {
        std::array<QString, 256> texts;
        for (int i = 0; i < 256; ++i) texts[static_cast<std::size_t>(i)] = QString::number(i);
        return texts;
    }();
    if (value >= 0 && value < 256) return kSmall[static_cast<std::size_t>(value)];
    scratch.setNum(value);
    return scratch;
}

void FillNumberList(QListWidget& list, int count, int first, int selected) {
    // currentRowChanged would otherwise make a ListClick watcher queue its handler, and a handler
    // that rebuilds the list could trigger itself.
    const QSignalBlocker blocker(list);
    while (list.count() > count) delete list.takeItem(list.count() - 1);
    QString scratch;
    for (int i = 0; i < count; ++i) {
        const QString& text = NumberText(first + i, scratch);
        if (i < list.count()) list.item(i)->setText(text);
        else list.addItem(text);
    }
    if (ValidIndex(selected, count)) {
        list.setCurrentRow(selected);
    } else {
        // Qt keeps the current row and the selection apart, so both are cleared.
        list.setCurrentRow(-1);
        list.clearSelection();
    }
    list.viewport()->update();
}

void PaintObjectEntry(QPainter& painter, const EditorModel& model, ObjectList list, int index,
                      const QString& itemText, const QRect& rect, bool selected, bool listHasFocus,
                      QImage& scratch) {
    const ItemContent item = list == ObjectList::Objects ? ObjectItem(model, index, itemText) : PictureItem(model, index);
    if (!item.drawn) return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Rgb(item.color));

    QString text;
    const QFontMetrics metrics = painter.fontMetrics();
    // Black or white, whichever reads on the item's colour.
    painter.setPen(Rgb(ContrastTextColor(item.color)));
    const int textTop = rect.top() + (rect.height() - metrics.height()) / 2;
    // drawText takes the baseline, hence the ascent. In a 34-pixel item with 16-pixel text,
    // textTop lies (34 - 16) / 2 = 9 below the item's top.
    painter.drawText(QPoint(rect.left() + 100, textTop + metrics.ascent()), NumberText(item.number, text));

    if (item.picture != nullptr) {
        if (item.faded) painter.setOpacity(0.4);
        DrawThumbnail(painter, scratch, *item.picture, ListThumbnail(*item.picture), rect.topLeft() + QPoint(1, 1));
        painter.setOpacity(1.0);
    }
    // The outline inverts pixels, so drawing it again over the delegate's own would erase it.
    if (selected && !listHasFocus) DrawDottedFocusRect(painter, rect);
    painter.restore();
}

ItemPainter ObjectEntryPainter(const EditorModel& model, ObjectList list, std::function<QString(int index)> itemText) {
    // Copies of the returned function share this one image. The model is captured by reference and
    // must outlive them all.
    auto scratch = std::make_shared<QImage>(kListThumbnailWidth, kListThumbnailHeight, QImage::Format_RGB32);
    return [&model, list, itemText = std::move(itemText), scratch](QPainter& painter, int index, const QRect& rect,
                                                                   bool selected, bool listHasFocus) {
        const bool marker = list == ObjectList::Objects && !ValidIndex(index, model.objectCount);
        PaintObjectEntry(painter, model, list, index, marker ? itemText(index) : QString(), rect, selected,
                         listHasFocus, *scratch);
    };
}

}  // namespace corvane

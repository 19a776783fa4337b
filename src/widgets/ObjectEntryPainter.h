// The painter of object list items, shared by the Objects page's object list
// (ObjList1) and pictures list (ObjList3) and by the map page's object choice
// (MapList2): each item is filled with its object's colour and shows a number
// at x + 100 and a thumbnail at the top-left. Serve it to OwnerDrawDelegate or
// OwnerDrawComboBox through ObjectEntryPainter.
#pragma once

#include <QImage>
#include <functional>

class QListWidget;

#include "widgets/OwnerDrawList.h"
#include "model/EditorModel.h"
#include "model/Thumbnails.h"

namespace corvane {

// Which list the items belong to.
enum class ObjectList {
    Objects,   // ObjList1, MapList2: item i is object i; items beyond the library are marker numbers
    Pictures,  // ObjList3: item i is picture i + 1 of the selected object
};

// Draws item `index` (with text `itemText`) into `rect`, its number in black
// or white, whichever reads on the item's colour. A picture that storing the
// episode would drop is drawn faded. A selected item gets the dotted outline
// unless `listHasFocus` (the list then draws it).
// `scratch` holds the thumbnail's pixels and is grown once.
void PaintObjectEntry(QPainter& painter, const EditorModel& model, ObjectList list, int index,
                      const QString& itemText, const QRect& rect, bool selected, bool listHasFocus,
                      QImage& scratch);

// An item painter for an owner-drawn list: `itemText` gives an item's text
// when it is needed (marker items of MapList2).
ItemPainter ObjectEntryPainter(const EditorModel& model, ObjectList list, std::function<QString(int index)> itemText);


// Decimal text of small numbers without allocating (0..255 are kept).
const QString& NumberText(int value, QString& scratch);

// Gives a list of numbered things the `count` items "first", "first + 1", ...
// and selects `selected` (none when out of range), without firing its
// signals. Items are reused, so a click handler may rebuild.
void FillNumberList(QListWidget& list, int count, int first, int selected);

}  // namespace corvane

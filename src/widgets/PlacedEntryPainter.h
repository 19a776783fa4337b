// Painting of one entry of the map page's placed list (MapList3): entry 0 is
// the hero, shown as "Hero: (x, y)" on the hero colour; every later entry shows
// its type number and its cell on the entry's colour, with a thumbnail of its
// object's first picture when the type names an object that has one.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "widgets/OwnerDrawList.h"
#include "model/EditorModel.h"

class QPainter;

namespace corvane {

// Left edges of the texts inside an entry.
inline constexpr int kHeroTextX = 6;
inline constexpr int kPlacedTypeTextX = 100;
inline constexpr int kPlacedCellTextX = 120;

// Paints entry `index` of the selected level's placed list into `rect`. An
// index that names no entry paints nothing but the focus rectangle, which a
// selected item gets when its list does not have the keyboard focus.
// `scratch` and `text` are reused between items, so painting allocates once.
void PaintPlacedEntry(QPainter& painter, const EditorModel& model, int index, const QRect& rect, bool selected,
                      bool listHasFocus, QImage& scratch, QString& text);

// The item painter for the placed list.
ItemPainter PlacedEntryPainter(const EditorModel& model);

}  // namespace corvane

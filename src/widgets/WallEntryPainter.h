// Painting of one wall entry, shared by the map page's wall choice list and the
// Walls page's wall list: the wall's display colour, its number and a thumbnail
// of its face picture in the transposed orientation of wall pictures.
#pragma once

#include <QRect>
#include <cstdint>

#include "model/EditorModel.h"

class QPainter;

namespace corvane {

// Paints wall entry `index` of `model`'s wall library into `rect` (a 34-pixel
// item). An index that names no wall paints nothing but the focus rectangle.
// A selected item of a list without the keyboard focus is outlined with a
// dotted focus rectangle.
void PaintWallEntry(QPainter& painter, const EditorModel& model, int index, const QRect& rect, bool selected,
                      bool listHasFocus);


// Left edge of the number text inside a wall entry.
inline constexpr int kWallEntryTextX = 46;

}  // namespace corvane

// A small picture of an action level's map: one square of `scale` pixels a
// cell on white, the cell's left and top edges dark where they hold a wall
// and red where they hold a door. The map window's overview and level list
// paint their level pictures through here.
#pragma once

#include <QImage>

#include "model/EditorModel.h"

namespace corvane {

// The picture of `level` with the largest whole number of pixels a cell at
// which it fits in `maxSide` x `maxSide` pixels; a level longer than that
// gets one pixel for several cells. A level of width or height 0 has one
// cell that way.
QImage PaintLevelThumbnail(const LevelRecord& level, int maxSide);

}  // namespace corvane

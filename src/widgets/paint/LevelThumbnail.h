// A small picture of a level for lists of levels (the episode overview, the
// map window's level list): an action level's map fitted into a square of
// `size` pixels, its walls dark and its doors brown, the hero as a red dot;
// a story text level as a page with lines of text, so the two kinds are told
// apart at a glance. Cheap enough to paint every level of a full episode:
// each edge sets a few pixels, no painter runs per edge.
//
// The map picture (PaintLevelMapPicture) keeps whole pixels a cell, for a
// view that maps its pixels back to cells: the map window's overview.
#pragma once

#include <QImage>

#include "model/EditorModel.h"

namespace corvane {

inline constexpr int kLevelThumbnailSize = 64;

// The thumbnail of `level`, `size` by `size` pixels (at least 8), white
// outside the map.
QImage PaintLevelThumbnail(const LevelRecord& level, int size = kLevelThumbnailSize);

// The map picture of `level` with the largest whole number of pixels a cell at
// which it fits in `maxSide` x `maxSide` pixels; a level longer than that
// gets one pixel for several cells. A level of width or height 0 has one
// cell that way.
QImage PaintLevelMapPicture(const LevelRecord& level, int maxSide);

}  // namespace corvane

// A small picture of a level for lists of levels (the episode overview, the
// map window's level list): an action level's map fitted into a square of
// `size` pixels, its walls dark and its doors brown, the hero as a red dot;
// a story text level as a page with lines of text, so the two kinds are told
// apart at a glance. Cheap enough to paint every level of a full episode:
// each edge sets a few pixels, no painter runs per edge.
#pragma once

#include <QImage>

#include "model/EditorModel.h"

namespace corvane {

inline constexpr int kLevelThumbnailSize = 64;

// The thumbnail of `level`, `size` by `size` pixels (at least 8), white
// outside the map.
QImage PaintLevelThumbnail(const LevelRecord& level, int size = kLevelThumbnailSize);

}  // namespace corvane

// The selected level's map as one image, painted as the map view paints it:
// every cell at the given grid size with the grid lines between them, no
// block selection shown. The Level map page's "Export map image..." and
// `corvane-ep render` both paint through here, so their pixels agree.
#pragma once

#include <QImage>

#include "model/EditorModel.h"

namespace corvane {

inline constexpr int kMinMapGridSize = 4;
inline constexpr int kMaxMapGridSize = 256;

// The image of the selected level of `model` (an action level) with cells of
// `gridSize` pixels (4..256): (width x (gridSize + 1)) by (height x (gridSize
// + 1)) pixels, at least one cell each way, as the map view shows a level.
// A null image when no level is selected or the grid size is out of range.
QImage PaintMapImage(const EditorModel& model, int gridSize);

}  // namespace corvane

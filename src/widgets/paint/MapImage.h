// The selected level's map as one image, painted as the map view paints it:
// every cell at the given grid size with the grid lines between them, no
// block selection shown. The Level map page's "Export map image..." and
// `corvane-ep render` both paint through here, so their pixels agree.
#pragma once

#include <QImage>
#include <string>

#include "model/EditorModel.h"
#include "model/Outcome.h"

namespace corvane {

inline constexpr int kMinMapGridSize = 4;
inline constexpr int kMaxMapGridSize = 256;
// The most pixels an image may have (64 megapixels, 256 MiB at 4 bytes a pixel).
inline constexpr long long kMaxImagePixels = 64ll << 20;

// Whether the selected level can be painted at `gridSize`: refused with a
// sentence for the user naming the size the image would have (and the largest
// grid size that fits), or saying that no action level is selected or that the
// grid size is out of range.
Outcome CanPaintMapImage(const EditorModel& model, int gridSize);

// The image of the selected level of `model` (an action level) with cells of
// `gridSize` pixels (4..256): (width x (gridSize + 1)) by (height x (gridSize
// + 1)) pixels, at least one cell each way, as the map view shows a level.
// A null image when CanPaintMapImage refuses.
QImage PaintMapImage(const EditorModel& model, int gridSize);

}  // namespace corvane

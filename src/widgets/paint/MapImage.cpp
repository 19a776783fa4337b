#include "widgets/paint/MapImage.h"

#include <QPainter>
#include <algorithm>

#include "widgets/paint/GridPainting.h"
#include "widgets/paint/MapCellPainter.h"

namespace corvane {

QImage PaintMapImage(const EditorModel& model, int gridSize) {
    const LevelRecord* level = SelectedLevel(model);
    if (level == nullptr || gridSize < kMinMapGridSize || gridSize > kMaxMapGridSize) return {};
    GridLayout layout;
    layout.cellSize = gridSize;
    // The map view keeps at least one column and one row.
    layout.columns = std::clamp(level->width, 1, kMapSize);
    layout.rows = std::clamp(level->height, 1, kMapSize);
    QImage image(layout.columns * layout.pitch(), layout.rows * layout.pitch(), QImage::Format_RGB32);
    MapCellPainter cellPainter(model);
    QPainter painter(&image);
    PaintGrid(painter, layout, image.rect(), [&] { cellPainter.prepare(); },
              [&](QPainter& p, int column, int row, const QRect& cell) { cellPainter.paint(p, column, row, cell, false); });
    return image;
}

}  // namespace corvane

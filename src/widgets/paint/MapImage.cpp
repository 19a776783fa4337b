/*
 * Turns the selected level into an image, with one check deciding both whether that is possible
 * and what the user is told if not. The check and the painting take their grid from the same
 * clamped layout, so the size that was checked is the size that is allocated. Cells go through the
 * shared grid and cell painters.
 */
#include "widgets/paint/MapImage.h"

#include <QPainter>
#include <algorithm>

#include "widgets/paint/GridPainting.h"
#include "widgets/paint/MapCellPainter.h"

namespace corvane {

namespace {

// The map view keeps at least one column and one row.
GridLayout Layout(const LevelRecord& level, int gridSize) {
    GridLayout layout;
    layout.cellSize = gridSize;
    layout.columns = std::clamp(level.width, 1, kMapSize);
    layout.rows = std::clamp(level.height, 1, kMapSize);
    return layout;
}

}  // namespace

Outcome CanPaintMapImage(const EditorModel& model, int gridSize) {
    const LevelRecord* level = SelectedLevel(model);
    if (level == nullptr || level->kind != LevelKind::Action) return Outcome::Refused("No action level is selected.");
    if (gridSize < kMinMapGridSize || gridSize > kMaxMapGridSize)
        return Outcome::Refused("The grid size must be from " + std::to_string(kMinMapGridSize) + " to " +
                                std::to_string(kMaxMapGridSize) + " pixels.");
    // Sizes are taken from the clamped layout, so a level of width 0 counts as one column here
    // just as it does when painted.
    const GridLayout layout = Layout(*level, gridSize);
    const long long width = static_cast<long long>(layout.columns) * layout.Pitch();
    const long long height = static_cast<long long>(layout.rows) * layout.Pitch();
    if (width * height <= kMaxImagePixels) return {};
    // Steps the cell size down until the image fits or the minimum is reached. A 32 x 32 map at
    // 256 has sides of 32 * 257 = 8224, or 67634176 pixels against a limit of 67108864; at 255 the
    // sides are 8192, exactly the limit, so 255 is named.
    GridLayout smaller = layout;
    while (smaller.cellSize > kMinMapGridSize &&
           static_cast<long long>(smaller.columns) * smaller.Pitch() * smaller.rows * smaller.Pitch() > kMaxImagePixels)
        --smaller.cellSize;
    return Outcome::Refused("At grid size " + std::to_string(gridSize) + " the image would be " + std::to_string(width) +
                            " x " + std::to_string(height) + " pixels (" + std::to_string((width * height) >> 20) +
                            " megapixels), more than the " + std::to_string(kMaxImagePixels >> 20) +
                            " megapixels an image may have; grid size " + std::to_string(smaller.cellSize) +
                            " fits this map.");
}

QImage PaintMapImage(const EditorModel& model, int gridSize) {
    // Must come first: it also rules out a null level, which the next line dereferences.
    if (!CanPaintMapImage(model, gridSize)) return {};
    const GridLayout layout = Layout(*SelectedLevel(model), gridSize);
    QImage image(layout.columns * layout.Pitch(), layout.rows * layout.Pitch(), QImage::Format_RGB32);
    MapCellPainter cellPainter(model);
    QPainter painter(&image);
    // Prepare has to run before any cell is painted, since Paint reads the occupied cells it
    // notes. The final false leaves out the block selection.
    PaintGrid(painter, layout, image.rect(), [&] { cellPainter.Prepare(); },
              [&](QPainter& p, int column, int row, const QRect& cell) { cellPainter.Paint(p, column, row, cell, false); });
    return image;
}

}  // namespace corvane

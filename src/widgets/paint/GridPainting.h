// The painting of an owner-drawn grid, shared by GridView on screen and by
// images of a whole grid (the map image): background, the 1-pixel grid lines
// right of and below each cell, then each cell through its painter, row by
// row and left to right. Needs no display.
#pragma once

#include <QColor>
#include <QRect>
#include <functional>

class QPainter;

namespace corvane {

inline const QColor kGridBackground = QColor(0xFF, 0xFF, 0xFF);
inline const QColor kGridLineColor = QColor(0xC0, 0xC0, 0xC0);

struct GridLayout {
    int cellSize = 16;
    int gridLineWidth = 1;   // 0 or 1
    int columns = 1;
    int rows = 1;
    int overdraw = 0;        // cells painted around the exposed area, for marks reaching outside a cell
    QColor background = kGridBackground;
    QColor gridLines = kGridLineColor;

    int Pitch() const { return cellSize + gridLineWidth; }
};

// Paints cell (column, row) into `cell` (grid pixels, without the grid line).
using GridCellPainter = std::function<void(QPainter& painter, int column, int row, const QRect& cell)>;

// Paints the part `exposed` (grid pixels) of the grid with `painter` set to
// grid pixels: fills it with the background, draws the grid lines and calls
// `begin` (when set) and then `cells` (when set) for every cell meeting it.
void PaintGrid(QPainter& painter, const GridLayout& grid, const QRect& exposed, const std::function<void()>& begin,
               const GridCellPainter& cells);

}  // namespace corvane

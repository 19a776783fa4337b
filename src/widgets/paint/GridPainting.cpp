/*
 * Works out which cells an exposed rectangle meets and paints in layers: background, grid lines,
 * then cells, so that a cell painter can draw over the lines.
 */
#include "widgets/paint/GridPainting.h"

#include <QPainter>
#include <algorithm>

namespace corvane {

void PaintGrid(QPainter& painter, const GridLayout& grid, const QRect& exposed, const std::function<void()>& begin,
               const GridCellPainter& cells) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    // This replaces any clip the painter had, and neither clip nor hint is put back on return.
    painter.setClipRect(exposed);
    painter.fillRect(exposed, grid.background);

    const int p = grid.Pitch();
    const int gridWidth = grid.columns * p;
    const int gridHeight = grid.rows * p;
    if (exposed.left() >= gridWidth + p * grid.overdraw || exposed.top() >= gridHeight + p * grid.overdraw) return;

    // With a pitch of 17, an overdraw of 1 and x from 40 to 90 exposed, the columns run from 40 /
    // 17 - 1 = 1 to 90 / 17 + 1 = 6.
    const int c0 = std::max(0, exposed.left() / p - grid.overdraw);
    const int r0 = std::max(0, exposed.top() / p - grid.overdraw);
    const int c1 = std::min(grid.columns - 1, exposed.right() / p + grid.overdraw);
    const int r1 = std::min(grid.rows - 1, exposed.bottom() / p + grid.overdraw);

    // Grid lines right of and below each cell, within the grid.
    const int lineTop = r0 * p;
    const int lineBottom = std::min(gridHeight, (r1 + 1) * p);
    const int lineLeft = c0 * p;
    const int lineRight = std::min(gridWidth, (c1 + 1) * p);
    for (int c = c0; c <= c1 && grid.gridLineWidth > 0; ++c)
        painter.fillRect(QRect(c * p + grid.cellSize, lineTop, 1, lineBottom - lineTop), grid.gridLines);
    for (int r = r0; r <= r1 && grid.gridLineWidth > 0; ++r)
        painter.fillRect(QRect(lineLeft, r * p + grid.cellSize, lineRight - lineLeft, 1), grid.gridLines);

    if (!cells) return;
    // Not reached without a cell painter or for an area wholly right of or below the grid.
    if (begin) begin();
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) cells(painter, c, r, QRect(c * p, r * p, grid.cellSize, grid.cellSize));
}

}  // namespace corvane

// Painting of one cell of the level map: background (navy inside a shown block
// selection, else white), the 2-pixel wall lines of its left and top edges in
// their wall colours, the black door marks that reach half a cell into the
// neighbour on the other side of the edge, and a square per placed entry on it:
// the selected entry's on top, in a blue ring, and an arrow in the hero's
// direction on the hero's cell.
#pragma once

#include <QRect>
#include <bitset>

#include "model/EditorModel.h"
#include "model/MapCells.h"
#include "model/ViewCamera.h"

class QColor;
class QPainter;

namespace corvane {

class MapCellPainter {
public:
    explicit MapCellPainter(const EditorModel& model) : model_(model) {}

    // Notes which cells of the selected level hold placed entries; run before
    // the cells of a repaint are painted.
    void Prepare();

    // Paints cell (column, row) of the selected level into `cell` (without the
    // grid line). Marks reach only to the left and upwards, so cells painted
    // row by row, left to right, never cover a neighbour's marks. A cell outside
    // the map (only a level of width or height 0 shows one) stays empty.
    void Paint(QPainter& painter, int column, int row, const QRect& cell, bool highlighted) const;

private:
    const EditorModel& model_;
    std::bitset<kMapSize * kMapSize> occupied_;
    int selected_ = -1;   // the selected placed entry, -1 for none
};

// The pieces of a cell's painting, also for what floats over the map: the
// wall lines and door marks of a cell's left and top edges (empty edges draw
// nothing), a placed entry's square, the hero's arrow in its direction.
void PaintCellEdges(QPainter& painter, const QRect& cell, WallCode leftWall, WallCode topWall);
void PaintEntrySquare(QPainter& painter, const QRect& cell, const QColor& color);
void PaintHeroArrow(QPainter& painter, const QRect& cell, int degrees);

// The preview's camera in its cell: a ring in the cell's middle and a line
// from it to the cell's border in the view direction.
void PaintViewCamera(QPainter& painter, const ViewCamera& camera, const QRect& cell);

}  // namespace corvane

/*
 * Paints one cell of a map view in layers: the level's cell, then the floating region over it,
 * then the camera. Region coordinates may run one past the width and height, so that the region's
 * right and bottom walls and outline are painted too.
 */
#include "map/ui/MapViewPainting.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "map/PlacedObjects.h"
#include "map/Regions.h"
#include "model/MapCells.h"
#include "widgets/Colors.h"

namespace corvane {

void PaintFloatingCell(QPainter& painter, const EditorModel& model, const Part& part, const QRect& cell, int rx,
                       int ry) {
    const bool inRegion = rx < part.width && ry < part.height;
    painter.save();
    if (inRegion) painter.fillRect(cell, QColor(0xFF, 0xA0, 0x00, 0x50));
    painter.setOpacity(0.65);
    // In a region 3 wide, rx 3 has no top edge and paints just the left one, which is the region's
    // right wall.
    PaintCellEdges(painter, cell, ry < part.height ? RegionEdge(part, rx, ry, false) : kNoWall,
                   rx < part.width ? RegionEdge(part, rx, ry, true) : kNoWall);
    if (inRegion) {
        // The count is clamped so that a part with a wrong one cannot lead the loop past the
        // array.
        for (int k = 0; k < std::clamp(part.placedCount, 0, kMaxPlaced - 1); ++k)
            if (part.placed[k].x == rx && part.placed[k].y == ry)
                PaintEntrySquare(painter, cell, Rgb(PlacedObjectColor(model, part.placed[k].type)));
        if (part.hasHero != 0 && part.heroCarried != 0 && part.hero.x == rx && part.hero.y == ry) {
            PaintEntrySquare(painter, cell, Rgb(PlacedObjectColor(model, -1)));
            PaintHeroArrow(painter, cell, part.hero.type * 2);
        }
    }
    painter.setOpacity(1.0);
    // The outline: two pixels left of the cells of the first column and of the
    // column right of the region, above the first row and the row below it.
    const QColor outline(0xC0, 0x00, 0xC0);
    if ((rx == 0 || rx == part.width) && ry < part.height)
        painter.fillRect(QRect(cell.left() - 2, cell.top() - 2, 2, cell.height() + 3), outline);
    if ((ry == 0 || ry == part.height) && rx < part.width)
        painter.fillRect(QRect(cell.left() - 2, cell.top() - 2, cell.width() + 3, 2), outline);
    painter.restore();
}


void PaintMapViewCell(QPainter& painter, const MapViewLayers& layers, int column, int row, const QRect& cell,
                      bool highlighted) {
    layers.cells.Paint(painter, column, row, cell, highlighted);
    int rx = 0, ry = 0;
    if (FloatingCellAt(layers.floating, layers.part, column, row, rx, ry)) PaintFloatingCell(painter, layers.model, layers.part, cell, rx, ry);
    // Rounds down rather than towards zero: a camera at 3.7 is in column 3, and one at -0.5 is in
    // -1, so it is not painted in column 0.
    if (const ViewCamera* camera = layers.camera)
        if (static_cast<int>(std::floor(camera->x)) == column && static_cast<int>(std::floor(camera->y)) == row)
            PaintViewCamera(painter, *camera, cell);
}

}  // namespace corvane

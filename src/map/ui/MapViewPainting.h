// The painting of one cell of a map view, the same on the Level map page and
// in the map window: the cell as the map shows it (MapCellPainter), the
// region floating over it, and the preview's camera.
#pragma once

#include <QRect>

#include "map/FloatingRegion.h"
#include "model/Part.h"
#include "model/ViewCamera.h"
#include "widgets/paint/MapCellPainter.h"

class QPainter;

namespace corvane {

struct MapViewLayers {
    const EditorModel& model;
    const MapCellPainter& cells;
    const FloatingRegion& floating;
    const Part& part;                        // what floats, while `floating` is active
    const ViewCamera* camera = nullptr;      // the preview's, while it is open
};

// One cell of the floating region `part` over the map, at (rx, ry) of the
// region: its cells tinted, its walls, doors and placed entries half
// transparent over the map's, and its block outlined just outside its cells.
void PaintFloatingCell(QPainter& painter, const EditorModel& model, const Part& part, const QRect& cell, int rx,
                       int ry);

void PaintMapViewCell(QPainter& painter, const MapViewLayers& layers, int column, int row, const QRect& cell,
                      bool highlighted);

}  // namespace corvane

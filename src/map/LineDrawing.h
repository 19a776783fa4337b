// Walls along the grid lines: which edges a drag of the line tool passes
// along, the outline of the rectangle tool, and writing them in one go.
//
// The line tool follows the pointer's path in grid pixels. A point within a
// quarter cell of a vertical grid line X (and not of a horizontal one) lies on
// the left edge of the cell right of that line, in the row it is in; a point
// within a quarter cell of a horizontal grid line Y (and not of a vertical
// one) on the top edge of the cell below it. Near a grid point, where both
// lines are near, the point lies on no edge: the line goes on with the edge
// the pointer moves on to, so one drag turns corners without a stub beyond
// the corner, and a diagonal drag through the cells draws nothing. Held
// straight (Shift), the drag is the straight piece of the grid line nearest
// to its start, horizontal or vertical by the longer side from the start to
// the pointer. Only edges of cells inside the map count.
#pragma once

#include <cstdint>
#include <vector>

#include "model/CellBlock.h"
#include "model/EditorModel.h"

namespace corvane {

// The left (top == false) or top edge of map cell (x, y).
struct MapEdge {
    int x = 0;
    int y = 0;
    bool top = false;
    bool operator==(const MapEdge&) const = default;
};

// The edge under grid pixel (px, py) on a grid of `cellSize` pixels a cell, or
// false for a point near a grid point or far from every line. Cells outside
// columns x rows count as none.
bool EdgeUnderPoint(int px, int py, int cellSize, int columns, int rows, MapEdge& edge);

// One drag of the line tool, from its press to its release. Its storage is
// taken once, when it is made, for the largest map.
class LineDrag {
public:
    LineDrag();
    // The press at grid pixel (px, py) on a map of columns x rows cells.
    void Begin(int px, int py, int cellSize, int columns, int rows);
    // The pointer moved to (px, py); `straight`: Shift is held. Returns true
    // when the edges the drag writes changed.
    bool MoveTo(int px, int py, bool straight);
    void End();
    bool Active() const { return active_; }

    // The edges the drag writes, in the order the pointer reached them
    // (straight: from the start outwards).
    const std::vector<MapEdge>& Edges() const { return straight_ ? straightEdges_ : pathEdges_; }
    bool Holds(int x, int y, bool top) const;
    // The cells the edges' marks touch (with the cell left of a left edge and
    // above a top edge), for a repaint; empty (right < left) for none.
    CellBlock Extent() const;

private:
    void Visit(int px, int py);
    void Straighten(int px, int py);

    bool active_ = false;
    bool straight_ = false;
    int cellSize_ = 16;
    int columns_ = 0;
    int rows_ = 0;
    int startX_ = 0, startY_ = 0;
    int lastX_ = 0, lastY_ = 0;
    std::vector<MapEdge> pathEdges_;
    std::vector<std::uint8_t> marks_;   // per edge: on the free path
    std::vector<MapEdge> straightEdges_;
    CellBlock pathExtent_{0, 0, -1, -1};
};

// The outline of a block of cells (its corners in any order): the top edges of its first row and of the row below it, the left
// edges of its first column and of the column right of it, those of cells
// inside a map of columns x rows.
void RectangleOutline(const CellBlock& block, int columns, int rows, std::vector<MapEdge>& edges);
// Whether the edge lies on that outline.
bool OnRectangleOutline(const CellBlock& block, int x, int y, bool top);

// Writes `value` (a wall code; kNoWall clears) on every edge of the selected
// level's map in `edges` that lies inside the map. Returns how many changed.
int WriteEdges(EditorModel& model, const std::vector<MapEdge>& edges, WallCode value);

// The rectangle tool's release: the outline of `block` in plain wall `wall`,
// where every door already on the outline stays as it is; `clearInside`
// (Ctrl): every edge inside the block is emptied too. False when nothing
// changed or the wall is not one of the library's.
bool DrawRectangle(EditorModel& model, const CellBlock& block, int wall, bool clearInside);

}  // namespace corvane

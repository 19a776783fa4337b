/*
 * Turns pointer movement in grid pixels into wall edges, and writes lists of edges into the
 * selected level. During a drag, Begin records the press, MoveTo sends the points of each walked
 * line through Visit, and End resets everything. The path list, the mark table and the extent
 * describe the same edges and must change together. A straight piece is worked out anew from the
 * press point on each move, beside the free path. The drag never touches the model; WriteEdges and
 * DrawRectangle do, calling TouchLevel before they fetch the level.
 */
#include "map/LineDrawing.h"

#include <algorithm>
#include <cstdlib>

#include "model/DocumentHistory.h"
#include "model/LineWalk.h"
#include "model/MapCells.h"

namespace corvane {

namespace {

// Rounds down where plain division would round toward zero, so pixels left of or above the grid
// get negative indices instead of sharing cell 0. With b = 16, -1 and -16 give -1, and -17 gives
// -2. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The index of the grid line nearest to pixel `p`, and whether `p` lies
// within a quarter cell of it.
bool NearLine(int p, int cellSize, int& line) {
    line = FloorDiv(p + cellSize / 2, cellSize);
    return std::abs(p - line * cellSize) * 4 <= cellSize;
}

// Each cell has two neighbouring slots, left edge first, then top. Nothing is checked here, so x
// and y must already lie in 0..kMapSize - 1.
int EdgeIndex(int x, int y, bool top) { return (x * kMapSize + y) * 2 + (top ? 1 : 0); }

CellBlock Ordered(const CellBlock& block) {
    return {std::min(block.left, block.right), std::min(block.top, block.bottom), std::max(block.left, block.right),
            std::max(block.top, block.bottom)};
}

void Widen(CellBlock& extent, const MapEdge& edge) {
    // A left edge also touches the cell before it and a top edge the cell above, so an edge in
    // column or row 0 gives an extent starting at -1.
    const CellBlock marks = {edge.top ? edge.x : edge.x - 1, edge.top ? edge.y - 1 : edge.y, edge.x, edge.y};
    // An empty extent is replaced, not merged: merging with {0, 0, -1, -1} would pull cell (0, 0)
    // into the area.
    if (extent.right < extent.left) {
        extent = marks;
        return;
    }
    extent = {std::min(extent.left, marks.left), std::min(extent.top, marks.top), std::max(extent.right, marks.right),
              std::max(extent.bottom, marks.bottom)};
}

WallCode& EdgeField(LevelRecord& level, const MapEdge& edge) {
    MapCell& cell = level.cells[edge.x][edge.y];
    return edge.top ? cell.topWall : cell.leftWall;
}

bool InsideMap(const LevelRecord& level, const MapEdge& edge) {
    return edge.x >= 0 && edge.y >= 0 && edge.x < std::min(level.width, kMapSize) &&
           edge.y < std::min(level.height, kMapSize);
}

}  // namespace

bool EdgeUnderPoint(int px, int py, int cellSize, int columns, int rows, MapEdge& edge) {
    if (cellSize <= 0) return false;
    int lineX = 0, lineY = 0;
    const bool nearVertical = NearLine(px, cellSize, lineX);
    const bool nearHorizontal = NearLine(py, cellSize, lineY);
    if (nearVertical == nearHorizontal) return false;
    edge = nearVertical ? MapEdge{lineX, FloorDiv(py, cellSize), false} : MapEdge{FloorDiv(px, cellSize), lineY, true};
    // The map's right and bottom border lines belong to no cell inside it and are refused here.
    // The edge is already overwritten by then, so it means something only when the result is true.
    return edge.x >= 0 && edge.y >= 0 && edge.x < std::min(columns, kMapSize) && edge.y < std::min(rows, kMapSize);
}

LineDrag::LineDrag() : marks_(static_cast<size_t>(kMapSize) * kMapSize * 2, 0) {
    // The marks let each edge enter the path once, so this capacity is never exceeded during a
    // drag.
    pathEdges_.reserve(marks_.size());
    straightEdges_.reserve(kMapSize);
}

void LineDrag::Begin(int px, int py, int cellSize, int columns, int rows) {
    // Clears what a drag that was never ended left behind; its marks would otherwise keep those
    // edges out of the new path.
    End();
    active_ = true;
    cellSize_ = std::max(cellSize, 1);
    columns_ = std::clamp(columns, 0, kMapSize);
    rows_ = std::clamp(rows, 0, kMapSize);
    startX_ = lastX_ = px;
    startY_ = lastY_ = py;
    Visit(px, py);
}

void LineDrag::End() {
    // Resets only the slots the path used rather than the whole table, so it has to run before the
    // path list is cleared.
    for (const MapEdge& edge : pathEdges_) marks_[EdgeIndex(edge.x, edge.y, edge.top)] = 0;
    pathEdges_.clear();
    straightEdges_.clear();
    pathExtent_ = {0, 0, -1, -1};
    straight_ = false;
    active_ = false;
}

void LineDrag::Visit(int px, int py) {
    MapEdge edge;
    if (!EdgeUnderPoint(px, py, cellSize_, columns_, rows_, edge)) return;
    std::uint8_t& mark = marks_[EdgeIndex(edge.x, edge.y, edge.top)];
    // An edge crossed again is not added twice; the list keeps the order of first contact.
    if (mark != 0) return;
    mark = 1;
    pathEdges_.push_back(edge);
    Widen(pathExtent_, edge);
}

bool LineDrag::MoveTo(int px, int py, bool straight) {
    if (!active_) return false;
    // The free path only grows during a drag, so comparing its length is enough to detect a
    // change.
    const size_t before = pathEdges_.size();
    // The free path goes on under a straight drag, so that letting Shift go
    // gives back the path drawn so far.
    WalkLine(lastX_, lastY_, px, py, [&](int x, int y) { Visit(x, y); });
    lastX_ = px;
    lastY_ = py;
    if (straight) {
        // Copied because Straighten rebuilds the list in place. Switching between free and
        // straight also counts as a change, even if the edges happen to be equal.
        const std::vector<MapEdge> previous = straightEdges_;
        Straighten(px, py);
        const bool changed = !straight_ || previous != straightEdges_;
        straight_ = true;
        return changed;
    }
    const bool changed = straight_ || pathEdges_.size() != before;
    straight_ = false;
    return changed;
}

void LineDrag::Straighten(int px, int py) {
    straightEdges_.clear();
    const bool horizontal = std::abs(px - startX_) >= std::abs(py - startY_);
    const int s = cellSize_;
    // The pixels of a cell's side that lie on its edge rather than near a
    // grid point: offsets first..last from the cell's start.
    const int first = s / 4 + 1, last = s - s / 4 - 1;
    int line = 0;
    NearLine(horizontal ? startY_ : startX_, s, line);
    const int from = horizontal ? startX_ : startY_, to = horizontal ? px : py;
    const int lo = std::min(from, to), hi = std::max(from, to);
    const int limit = horizontal ? columns_ : rows_;
    // The line nearest to the press can be the map's far border, which has no cell to hold the
    // edge; the list then stays empty.
    if (line < 0 || line >= (horizontal ? rows_ : columns_)) return;
    const int step = to >= from ? 1 : -1;
    const int c0 = FloorDiv(from, s), c1 = FloorDiv(to, s);
    // Runs from the press cell to the pointer cell, in either direction, which gives the order
    // outwards from the start.
    for (int c = c0;; c += step) {
        // The span lo..hi must reach the cell's middle pixels. With 16-pixel cells these are
        // 5..11, so a drag from 3 to 20 takes cell 0 but not cell 1, whose middle starts at 21.
        if (c >= 0 && c < limit && c * s + last >= lo && c * s + first <= hi)
            straightEdges_.push_back(horizontal ? MapEdge{c, line, true} : MapEdge{line, c, false});
        if (c == c1) break;
    }
}

bool LineDrag::Holds(int x, int y, bool top) const {
    if (!active_) return false;
    if (straight_) {
        // The straight piece: one line, its edges in a row of indices.
        if (straightEdges_.empty() || top != straightEdges_.front().top) return false;
        // Straighten leaves out cells only at the ends of its run, so the indices have no gaps and
        // the first and last edge are enough.
        const MapEdge& a = straightEdges_.front();
        const MapEdge& b = straightEdges_.back();
        if (top) return y == a.y && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x);
        return x == a.x && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
    }
    return x >= 0 && y >= 0 && x < kMapSize && y < kMapSize && marks_[EdgeIndex(x, y, top)] != 0;
}

CellBlock LineDrag::Extent() const {
    if (!straight_) return pathExtent_;
    CellBlock extent{0, 0, -1, -1};
    // Built anew each time because a straight piece can shrink, while the free path's extent only
    // widens.
    for (const MapEdge& edge : straightEdges_) Widen(extent, edge);
    return extent;
}

void RectangleOutline(const CellBlock& block, int columns, int rows, std::vector<MapEdge>& edges) {
    edges.clear();
    const CellBlock b = Ordered(block);
    const int cols = std::min(columns, kMapSize), rws = std::min(rows, kMapSize);
    const auto add = [&](int x, int y, bool top) {
        // Edges beyond the map are dropped one by one, so a block in the last column gets no right
        // side.
        if (x >= 0 && y >= 0 && x < cols && y < rws) edges.push_back({x, y, top});
    };
    for (int x = b.left; x <= b.right; ++x) {
        add(x, b.top, true);
        add(x, b.bottom + 1, true);
    }
    for (int y = b.top; y <= b.bottom; ++y) {
        add(b.left, y, false);
        add(b.right + 1, y, false);
    }
}

// Tests the geometry alone: unlike RectangleOutline, it does not cut the outline to a map.
bool OnRectangleOutline(const CellBlock& block, int x, int y, bool top) {
    const CellBlock b = Ordered(block);
    if (top) return x >= b.left && x <= b.right && (y == b.top || y == b.bottom + 1);
    return y >= b.top && y <= b.bottom && (x == b.left || x == b.right + 1);
}

int WriteEdges(EditorModel& model, const std::vector<MapEdge>& edges, WallCode value) {
    TouchLevel(model, model.selectedLevel);
    LevelRecord* level = SelectedLevel(model);
    if (level == nullptr) return 0;
    int changed = 0;
    for (const MapEdge& edge : edges) {
        if (!InsideMap(*level, edge)) continue;
        WallCode& field = EdgeField(*level, edge);
        // Edges that already hold the value are not counted, nor is an edge listed twice.
        if (field == value) continue;
        field = value;
        ++changed;
    }
    return changed;
}

bool DrawRectangle(EditorModel& model, const CellBlock& block, int wall, bool clearInside) {
    TouchLevel(model, model.selectedLevel);
    LevelRecord* level = SelectedLevel(model);
    if (level == nullptr || !ValidIndex(wall, model.wallCount)) return false;
    const CellBlock b = Ordered(block);
    bool changed = false;
    const auto write = [&](const MapEdge& edge, WallCode value) {
        if (!InsideMap(*level, edge)) return;
        WallCode& field = EdgeField(*level, edge);
        if (field == value) return;
        field = value;
        changed = true;
    };
    std::vector<MapEdge> outline;
    RectangleOutline(b, level->width, level->height, outline);
    // Doors are kept, but a code that IsEmptyWall accepts is written over even if IsDoor accepts
    // it too.
    for (const MapEdge& edge : outline)
        if (!IsDoor(EdgeField(*level, edge)) || IsEmptyWall(EdgeField(*level, edge)))
            write(edge, static_cast<WallCode>(wall));
    if (clearInside) {
        const int right = std::min({b.right, level->width - 1, kMapSize - 1});
        const int bottom = std::min({b.bottom, level->height - 1, kMapSize - 1});
        for (int x = std::max(b.left, 0); x <= right; ++x)
            for (int y = std::max(b.top, 0); y <= bottom; ++y) {
                // The first column's left edges and the first row's top edges belong to the
                // outline and are spared; doors further inside are emptied. The comparison uses
                // the uncut block, so if it starts at column -1, the left edges of column 0 count
                // as inside.
                if (x > b.left) write({x, y, false}, kNoWall);
                if (y > b.top) write({x, y, true}, kNoWall);
            }
    }
    return changed;
}

}  // namespace corvane

#include "widgets/paint/MapCellPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/ObjectTypes.h"
#include "model/MapCells.h"
#include "widgets/Colors.h"

namespace corvane {

namespace {

// Where the two leaf lines of a door stand, as -1, 0 or +1 times the offset
// from the middle: a Middle door's leaves meet, Left and Right doors move both
// leaves to one side, a Vanish door opens them both outwards.
struct DoorLeaves {
    int first;
    int second;
};
DoorLeaves LeavesOf(WallCode code) {
    switch (DoorKindOf(code)) {
        case DoorKind::Left: return {1, -1};
        case DoorKind::Right: return {-1, 1};
        case DoorKind::Vanish: return {1, 1};
        case DoorKind::Middle: break;
    }
    return {0, 0};
}

// A 1-pixel horizontal line from x = from towards x = to, leaving out `to`.
void HorizontalLine(QPainter& painter, int from, int to, int y) {
    if (from == to) return;
    const int step = to > from ? 1 : -1;
    const int last = to - step;
    painter.fillRect(QRect(std::min(from, last), y, std::abs(last - from) + 1, 1), Qt::black);
}

// A 1-pixel vertical line from y = from towards y = to, leaving out `to`.
void VerticalLine(QPainter& painter, int x, int from, int to) {
    if (from == to) return;
    const int step = to > from ? 1 : -1;
    const int last = to - step;
    painter.fillRect(QRect(x, std::min(from, last), 1, std::abs(last - from) + 1), Qt::black);
}

// The colour of the ring around the selected placed entry.
const QColor kSelectedEntryRing(0x00, 0x80, 0xFF);

}  // namespace

// An arrow from the centre of `cell` in the hero's direction, as the preview
// reads it: 0 degrees points up (north) and angles grow clockwise.
void PaintHeroArrow(QPainter& painter, const QRect& cell, int degrees) {
    const ViewVector dir = ViewDirection(degrees);
    const QPointF centre(cell.left() + cell.width() / 2, cell.top() + cell.height() / 2);
    const double length = std::max(2, cell.width() / 2 - 1);
    const auto point = [&](ViewVector v, double r) {
        return QPointF(centre.x() + std::round(r * v.x), centre.y() + std::round(r * v.y));
    };
    const QPointF tip = point(dir, length);
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setPen(QPen(Qt::black, 1));
    // The shaft starts beside the centre, which keeps the entry's colour.
    painter.drawLine(point(dir, std::min(2.0, length)), tip);
    if (cell.width() >= 8) {
        const double head = std::max(2.0, length / 2);
        for (double turn : {144.0, -144.0}) {
            const ViewVector back = ViewDirection(degrees + turn);
            painter.drawLine(tip, QPointF(tip.x() + std::round(head * back.x), tip.y() + std::round(head * back.y)));
        }
    }
    painter.restore();
}

void PaintCellEdges(QPainter& painter, const QRect& cell, WallCode leftWall, WallCode topWall) {
    const int L = cell.left(), T = cell.top();
    const int Rt = L + cell.width(), B = T + cell.height();
    const int mx = (L + Rt) / 2, my = (T + B) / 2;
    const int w = Rt - L, h = B - T;
    if (!IsEmptyWall(leftWall)) {
        const WallCode v = leftWall;
        painter.fillRect(QRect(L, T, 2, h), Rgb(WallDisplayColor(WallCodeIndex(v))));
        if (IsDoor(v)) {
            const int d = h / 2 - 4;
            const DoorLeaves leaves = LeavesOf(v);
            const int o1 = leaves.first * d;
            const int o2 = leaves.second * d;
            HorizontalLine(painter, mx, L - w / 2, my + 1 + o1);
            HorizontalLine(painter, mx, L - w / 2, my - 1 - o2);
        }
    }
    if (!IsEmptyWall(topWall)) {
        const WallCode v = topWall;
        painter.fillRect(QRect(L, T, w, 2), Rgb(WallDisplayColor(WallCodeIndex(v))));
        if (IsDoor(v)) {
            const int d = w / 2 - 4;
            const DoorLeaves leaves = LeavesOf(v);
            const int p1 = leaves.second * d;
            const int p2 = leaves.first * d;
            VerticalLine(painter, mx + 1 + p1, my, T - h / 2);
            VerticalLine(painter, mx - 1 - p2, my, T - h / 2);
        }
    }
}

void PaintEntrySquare(QPainter& painter, const QRect& cell, const QColor& color) {
    const int L = cell.left(), T = cell.top();
    const int Rt = L + cell.width(), B = T + cell.height();
    const int w = Rt - L, h = B - T;
    // The square runs from (L + 4, T + 4) to (Rt - 2, B - 2), right and bottom
    // left out; cells under 8 pixels, where that leaves nothing, show a square
    // from (L + 2, T + 2) to the cell's corner instead. A square too small for
    // an outline shows its colour alone.
    QRect square = QRect(QPoint(L + 4, T + 4), QPoint(Rt - 3, B - 3));
    if (w < 8 || h < 8) square = QRect(QPoint(L + 2, T + 2), QPoint(Rt - 1, B - 1));
    const QRect inside = square.adjusted(1, 1, -1, -1);
    if (inside.isEmpty()) {
        painter.fillRect(square, color);
    } else {
        painter.fillRect(square, Qt::black);
        painter.fillRect(inside, color);
    }
}

void MapCellPainter::Prepare() {
    occupied_.reset();
    selected_ = -1;
    const LevelRecord* level = SelectedLevel(model_);
    if (level == nullptr) return;
    const int count = std::clamp(level->placedCount, 0, kMaxPlaced);
    for (int i = 0; i < count; ++i) occupied_.set(level->placed[i].x * kMapSize + level->placed[i].y);
    if (ValidIndex(model_.selectedPlaced, count)) selected_ = model_.selectedPlaced;
}

void MapCellPainter::Paint(QPainter& painter, int column, int row, const QRect& cell, bool highlighted) const {
    const int L = cell.left(), T = cell.top();
    const int Rt = L + cell.width(), B = T + cell.height();
    const int w = Rt - L, h = B - T;

    // A selected cell is tinted light, so that its walls, doors and entries
    // read as they do elsewhere.
    painter.fillRect(cell, highlighted ? QColor(0xC8, 0xD8, 0xFF) : QColor(Qt::white));
    const LevelRecord* level = SelectedLevel(model_);
    if (level == nullptr || column < 0 || row < 0 || column >= level->width || row >= level->height ||
        column >= kMapSize || row >= kMapSize)
        return;
    const MapCell& map = level->cells[column][row];

    PaintCellEdges(painter, cell, map.leftWall, map.topWall);

    if (!occupied_.test(column * kMapSize + row)) return;
    const auto drawEntry = [&](int i) {
        PaintEntrySquare(painter, cell, Rgb(PlacedObjectColor(model_, i == 0 ? -1 : level->placed[i].type)));
    };
    const int count = std::clamp(level->placedCount, 0, kMaxPlaced);
    const auto here = [&](int i) { return level->placed[i].x == column && level->placed[i].y == row; };
    for (int i = 0; i < count; ++i)
        if (i != selected_ && here(i)) drawEntry(i);
    // The selected entry comes out on top, in a ring.
    if (selected_ >= 0 && here(selected_)) {
        drawEntry(selected_);
        const QRect ring = w < 8 || h < 8 ? cell : QRect(QPoint(L + 2, T + 2), QPoint(Rt - 1, B - 1));
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 2), kSelectedEntryRing);
        painter.fillRect(QRect(ring.left(), ring.bottom() - 1, ring.width(), 2), kSelectedEntryRing);
        painter.fillRect(QRect(ring.left(), ring.top(), 2, ring.height()), kSelectedEntryRing);
        painter.fillRect(QRect(ring.right() - 1, ring.top(), 2, ring.height()), kSelectedEntryRing);
    }
    if (count >= 1 && here(0)) PaintHeroArrow(painter, cell, HeroDirection(*level));
}

void PaintViewCamera(QPainter& painter, const ViewCamera& camera, const QRect& cell) {
    const QPointF centre(cell.left() + cell.width() / 2.0, cell.top() + cell.height() / 2.0);
    const double radius = std::max(1.5, cell.width() / 4.0);
    const ViewVector dir = ViewDirection(camera.degrees);
    // The line ends where the view direction leaves the cell.
    const double reach = cell.width() / 2.0 / std::max(std::abs(dir.x), std::abs(dir.y));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0xFF, 0x80, 0x00), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.drawLine(centre, centre + QPointF(dir.x * reach, dir.y * reach));
    painter.restore();
}

}  // namespace corvane

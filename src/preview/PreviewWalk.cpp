#include "preview/PreviewWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/MapCells.h"
#include "preview/PreviewDoors.h"

namespace corvane {

namespace {

int MapWidth(const LevelRecord& level) { return std::clamp(level.width, 0, kMapSize); }
int MapHeight(const LevelRecord& level) { return std::clamp(level.height, 0, kMapSize); }

// True when edge (x, y, top) blocks the way: the map's border lines, any wall,
// and a door that is not fully open; such a door is noted in `door`.
bool EdgeBlocks(const LevelRecord& level, EdgeRef edge, const PreviewDoors* doors, EdgeRef* door) {
    const int line = edge.top ? edge.y : edge.x;
    if (line <= 0 || line >= (edge.top ? MapHeight(level) : MapWidth(level))) return true;
    const MapCell& cell = level.cells[edge.x][edge.y];
    const WallCode code = edge.top ? cell.topWall : cell.leftWall;
    if (IsEmptyWall(code)) return false;
    if (!IsDoor(code)) return true;
    if (doors != nullptr && doors->Passable(edge)) return false;
    if (door != nullptr) *door = edge;
    return true;
}

bool Inside(const LevelRecord& level, double x, double y) {
    return x > 0 && y > 0 && x < MapWidth(level) && y < MapHeight(level);
}

// True when the centre moving along one axis from (x, y) to (nx, ny), both in
// the map, crosses a blocking edge.
bool CentreCrosses(const LevelRecord& level, const PreviewDoors* doors, double x, double y, double nx, double ny) {
    const int cx = static_cast<int>(std::floor(x)), ncx = static_cast<int>(std::floor(nx));
    const int cy = static_cast<int>(std::floor(y)), ncy = static_cast<int>(std::floor(ny));
    if (ncx != cx) return EdgeBlocks(level, {std::max(cx, ncx), cy, false}, doors, nullptr);
    if (ncy != cy) return EdgeBlocks(level, {cx, std::max(cy, ncy), true}, doors, nullptr);
    return false;
}

// One step along one axis is allowed when the body ends up free, or, for a
// body already touching a wall (one was drawn through it), when its centre
// stays in the map and crosses no wall: so a viewer is never stuck.
bool StepAllowed(const LevelRecord& level, const PreviewDoors* doors, double x, double y, double nx, double ny,
                 EdgeRef* bumped) {
    EdgeRef door{-1, -1, false};
    if (!BodyBlocked(level, nx, ny, doors, &door)) return true;
    if (BodyBlocked(level, x, y, doors) && Inside(level, x, y) && Inside(level, nx, ny) &&
        !CentreCrosses(level, doors, x, y, nx, ny))
        return true;
    if (bumped != nullptr && bumped->x < 0 && door.x >= 0) *bumped = door;
    return false;
}

}  // namespace

ViewCamera StartCamera(const LevelRecord& level) {
    ViewCamera camera;
    const int width = MapWidth(level), height = MapHeight(level);
    camera.x = width / 2 + 0.5;
    camera.y = height / 2 + 0.5;
    if (level.placedCount >= 1) {
        const PlacedObject& hero = level.placed[0];
        if (hero.x < width && hero.y < height) {
            camera.x = hero.x + 0.5;
            camera.y = hero.y + 0.5;
            camera.degrees = NormalDegrees(hero.type * 2.0);
        }
    }
    return camera;
}

bool BodyBlocked(const LevelRecord& level, double x, double y, const PreviewDoors* doors, EdgeRef* door) {
    const double r = kPreviewBodyRadius;
    const int width = MapWidth(level), height = MapHeight(level);
    if (!(x - r > 0 && y - r > 0 && x + r < width && y + r < height)) return true;
    const int x0 = static_cast<int>(std::floor(x - r)), x1 = static_cast<int>(std::floor(x + r));
    const int y0 = static_cast<int>(std::floor(y - r)), y1 = static_cast<int>(std::floor(y + r));
    bool blocked = false;
    // Vertical lines strictly inside the body's square, over the rows it covers.
    for (int lx = x0 + 1; lx <= x1; ++lx)
        for (int cy = y0; cy <= y1; ++cy) blocked = EdgeBlocks(level, {lx, cy, false}, doors, door) || blocked;
    for (int ly = y0 + 1; ly <= y1; ++ly)
        for (int cx = x0; cx <= x1; ++cx) blocked = EdgeBlocks(level, {cx, ly, true}, doors, door) || blocked;
    return blocked;
}

bool WalkCamera(const LevelRecord& level, ViewCamera& camera, double forward, double right, const PreviewDoors* doors,
                EdgeRef* bumped) {
    const ViewVector dir = ViewDirection(camera.degrees);
    const double dx = dir.x * forward - dir.y * right;
    const double dy = dir.y * forward + dir.x * right;
    if (bumped != nullptr) *bumped = {-1, -1, false};
    // Steps no longer than the body's radius, so no wall is jumped over; a
    // move longer than the map is cut to the map's size.
    const double length = std::min(std::max(std::abs(dx), std::abs(dy)), 2.0 * kMapSize);
    if (!(length > 0)) return false;
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kPreviewBodyRadius)));
    const double scale = length / std::max(std::abs(dx), std::abs(dy));
    const double sx = dx * scale / steps, sy = dy * scale / steps;
    const double startX = camera.x, startY = camera.y;
    for (int i = 0; i < steps; ++i) {
        if (sx != 0 && StepAllowed(level, doors, camera.x, camera.y, camera.x + sx, camera.y, bumped)) camera.x += sx;
        if (sy != 0 && StepAllowed(level, doors, camera.x, camera.y, camera.x, camera.y + sy, bumped)) camera.y += sy;
    }
    return camera.x != startX || camera.y != startY;
}

bool DoorInFront(const LevelRecord& level, const ViewCamera& camera, EdgeRef& edge) {
    const int width = MapWidth(level), height = MapHeight(level);
    if (!(camera.x >= 0 && camera.y >= 0 && camera.x < width && camera.y < height)) return false;
    const ViewVector dir = ViewDirection(camera.degrees);
    int cx = static_cast<int>(camera.x), cy = static_cast<int>(camera.y);
    const double inf = std::numeric_limits<double>::infinity();
    const int stepX = dir.x > 0 ? 1 : -1, stepY = dir.y > 0 ? 1 : -1;
    const double deltaX = dir.x != 0 ? std::abs(1.0 / dir.x) : inf, deltaY = dir.y != 0 ? std::abs(1.0 / dir.y) : inf;
    double nextX = dir.x > 0 ? (cx + 1 - camera.x) * deltaX : dir.x < 0 ? (camera.x - cx) * deltaX : inf;
    double nextY = dir.y > 0 ? (cy + 1 - camera.y) * deltaY : dir.y < 0 ? (camera.y - cy) * deltaY : inf;
    while (std::min(nextX, nextY) <= kPreviewReach) {
        const bool vertical = nextX < nextY;
        const EdgeRef crossed = vertical ? EdgeRef{stepX > 0 ? cx + 1 : cx, cy, false}
                                         : EdgeRef{cx, stepY > 0 ? cy + 1 : cy, true};
        const int line = vertical ? crossed.x : crossed.y;
        if (line <= 0 || line >= (vertical ? width : height)) return false;  // the map's border
        const MapCell& cell = level.cells[crossed.x][crossed.y];
        const WallCode code = crossed.top ? cell.topWall : cell.leftWall;
        if (!IsEmptyWall(code)) {
            if (!IsDoor(code)) return false;
            edge = crossed;
            return true;
        }
        if (vertical) {
            nextX += deltaX;
            cx += stepX;
        } else {
            nextY += deltaY;
            cy += stepY;
        }
    }
    return false;
}

void TurnCamera(ViewCamera& camera, double degrees) { camera.degrees = NormalDegrees(camera.degrees + degrees); }

bool PlaceCamera(const LevelRecord& level, ViewCamera& camera, int x, int y) {
    const int width = MapWidth(level), height = MapHeight(level);
    if (width < 1 || height < 1) return false;
    camera.x = std::clamp(x, 0, width - 1) + 0.5;
    camera.y = std::clamp(y, 0, height - 1) + 0.5;
    return true;
}

bool KeepCameraInMap(const LevelRecord& level, ViewCamera& camera) {
    const int width = MapWidth(level), height = MapHeight(level);
    if (width < 1 || height < 1) return false;
    if (camera.x >= 0 && camera.y >= 0 && camera.x < width && camera.y < height) return false;
    // Clamped before the conversion, so that any finite position is taken.
    const auto cell = [](double v, int size) { return static_cast<int>(std::clamp(std::floor(v), 0.0, size - 1.0)); };
    return PlaceCamera(level, camera, cell(camera.x, width), cell(camera.y, height));
}

}  // namespace corvane

#include "preview/PreviewWalk.h"

#include <algorithm>
#include <cmath>

#include "model/MapCells.h"

namespace corvane {

namespace {

int MapWidth(const LevelRecord& level) { return std::clamp(level.width, 0, kMapSize); }
int MapHeight(const LevelRecord& level) { return std::clamp(level.height, 0, kMapSize); }

// A blocking edge: any wall or door, and the map's border lines.
bool LeftEdgeBlocks(const LevelRecord& level, int x, int y) {
    if (x <= 0 || x >= MapWidth(level)) return true;
    return !IsEmptyWall(level.cells[x][y].leftWall);
}

bool TopEdgeBlocks(const LevelRecord& level, int x, int y) {
    if (y <= 0 || y >= MapHeight(level)) return true;
    return !IsEmptyWall(level.cells[x][y].topWall);
}

// True when the centre moving along one axis from (x, y) to (nx, ny) crosses a
// blocking edge.
bool CentreCrosses(const LevelRecord& level, double x, double y, double nx, double ny) {
    const int cx = static_cast<int>(std::floor(x)), ncx = static_cast<int>(std::floor(nx));
    const int cy = static_cast<int>(std::floor(y)), ncy = static_cast<int>(std::floor(ny));
    if (ncx != cx) return LeftEdgeBlocks(level, std::max(cx, ncx), cy);
    if (ncy != cy) return TopEdgeBlocks(level, cx, std::max(cy, ncy));
    return false;
}

// One step along one axis is allowed when the body ends up free, or, for a
// body already touching a wall (one was drawn through it), when its centre
// crosses no wall: so a viewer is never stuck.
bool StepAllowed(const LevelRecord& level, double x, double y, double nx, double ny) {
    if (!BodyBlocked(level, nx, ny)) return true;
    return BodyBlocked(level, x, y) && !CentreCrosses(level, x, y, nx, ny) && nx > 0 && ny > 0 &&
           nx < MapWidth(level) && ny < MapHeight(level);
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

bool BodyBlocked(const LevelRecord& level, double x, double y) {
    const double r = kPreviewBodyRadius;
    const int width = MapWidth(level), height = MapHeight(level);
    if (x - r <= 0 || y - r <= 0 || x + r >= width || y + r >= height) return true;
    const int x0 = static_cast<int>(std::floor(x - r)), x1 = static_cast<int>(std::floor(x + r));
    const int y0 = static_cast<int>(std::floor(y - r)), y1 = static_cast<int>(std::floor(y + r));
    // Vertical lines strictly inside the body's square, over the rows it covers.
    for (int lx = x0 + 1; lx <= x1; ++lx)
        for (int cy = y0; cy <= y1; ++cy)
            if (LeftEdgeBlocks(level, lx, cy)) return true;
    for (int ly = y0 + 1; ly <= y1; ++ly)
        for (int cx = x0; cx <= x1; ++cx)
            if (TopEdgeBlocks(level, cx, ly)) return true;
    return false;
}

bool WalkCamera(const LevelRecord& level, ViewCamera& camera, double forward, double right) {
    const ViewVector dir = ViewDirection(camera.degrees);
    const double dx = dir.x * forward - dir.y * right;
    const double dy = dir.y * forward + dir.x * right;
    // Steps no longer than the body's radius, so no wall is jumped over.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(dx), std::abs(dy)) / kPreviewBodyRadius)));
    const double sx = dx / steps, sy = dy / steps;
    const double startX = camera.x, startY = camera.y;
    for (int i = 0; i < steps; ++i) {
        if (sx != 0 && StepAllowed(level, camera.x, camera.y, camera.x + sx, camera.y)) camera.x += sx;
        if (sy != 0 && StepAllowed(level, camera.x, camera.y, camera.x, camera.y + sy)) camera.y += sy;
    }
    return camera.x != startX || camera.y != startY;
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
    return PlaceCamera(level, camera, static_cast<int>(std::floor(camera.x)), static_cast<int>(std::floor(camera.y)));
}

}  // namespace corvane

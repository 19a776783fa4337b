/*
 * Tracks the doors that are not closed in the first count_ slots of a fixed array; a door missing
 * there counts as closed. Open adds an entry or turns one back, and Tick moves entries through
 * opening, waiting and closing until they drop out. Both test the edge against the level passed
 * in, so an entry outlives its door only until the next tick.
 */
#include "preview/PreviewDoors.h"

#include <algorithm>

#include "model/MapCells.h"
#include "preview/PreviewWalk.h"

namespace corvane {

bool EdgeHoldsDoor(const LevelRecord& level, EdgeRef edge) {
    if (edge.x < 0 || edge.y < 0 || edge.x >= kMapSize || edge.y >= kMapSize) return false;
    const MapCell& cell = level.cells[edge.x][edge.y];
    const WallCode code = edge.top ? cell.topWall : cell.leftWall;
    return !IsEmptyWall(code) && IsDoor(code);
}

bool InDoorway(EdgeRef edge, double x, double y, double radius) {
    // Across the edge (the axis it is a line of) and along it.
    const double across = edge.top ? y - edge.y : x - edge.x;
    const double along = edge.top ? x - edge.x : y - edge.y;
    // Touching is not overlap: with radius 0.2, across must lie strictly between -0.7 and 0.7,
    // along between -0.2 and 1.2.
    return across + radius > -kDoorwayDepth && across - radius < kDoorwayDepth && along + radius > 0 &&
           along - radius < 1;
}

int PreviewDoors::Find(EdgeRef edge) const {
    for (int i = 0; i < count_; ++i)
        if (doors_[static_cast<std::size_t>(i)].edge == edge) return i;
    return -1;
}

bool PreviewDoors::Open(const LevelRecord& level, EdgeRef edge) {
    if (!EdgeHoldsDoor(level, edge)) return false;
    if (const int i = Find(edge); i >= 0) {
        Door& door = doors_[static_cast<std::size_t>(i)];
        // Progress is kept, so a door closing at 10 of 18 is open again after 8 ticks.
        if (door.phase == Phase::Closing) door.phase = Phase::Opening;
        door.waited = 0;
        return true;
    }
    // Tested after the lookup, so a full array still lets its own doors turn back.
    if (count_ == kMaxMovingDoors) return false;
    doors_[static_cast<std::size_t>(count_++)] = {edge, Phase::Opening, 0, 0};
    return true;
}

int PreviewDoors::Progress(EdgeRef edge) const {
    const int i = Find(edge);
    return i < 0 ? 0 : doors_[static_cast<std::size_t>(i)].progress;
}

int PreviewDoors::MovingCount() const {
    int moving = 0;
    for (int i = 0; i < count_; ++i) moving += doors_[static_cast<std::size_t>(i)].phase != Phase::Open;
    return moving;
}

void PreviewDoors::Tick(const LevelRecord& level, const ViewCamera& camera) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        Door door = doors_[static_cast<std::size_t>(i)];
        if (!EdgeHoldsDoor(level, door.edge)) continue;
        const bool inside = InDoorway(door.edge, camera.x, camera.y, kPreviewBodyRadius);
        switch (door.phase) {
            case Phase::Opening:
                if (++door.progress >= kDoorMoveTicks) {
                    door.progress = kDoorMoveTicks;
                    door.phase = Phase::Open;
                    door.waited = 0;
                }
                break;
            case Phase::Open:
                door.waited = inside ? 0 : door.waited + 1;
                // The leaf first moves on the next tick: once the viewer leaves, the entry goes
                // after 105 + 18 = 123 ticks.
                if (door.waited >= kDoorStayOpenTicks) door.phase = Phase::Closing;
                break;
            case Phase::Closing:
                if (inside) {
                    door.phase = Phase::Opening;  // turns back at once
                    ++door.progress;
                } else if (--door.progress <= 0) {
                    continue;  // closed: no longer kept
                }
                break;
        }
        // Survivors move down over dropped entries; kept never exceeds i, so no unread entry is
        // overwritten.
        doors_[static_cast<std::size_t>(kept++)] = door;
    }
    count_ = kept;
}

}  // namespace corvane

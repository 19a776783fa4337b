// The doors of the level in the preview: which stand open, opening or closing,
// kept apart from the document (opening a door never changes the model). Time
// passes in ticks of 1/35 s, handed in by the caller, so that a walk is exact.
//
// A door opens when asked (Space in front of it, or walking into it) over
// kDoorMoveTicks, stays open while the viewer stands in its doorway, and closes
// again over kDoorMoveTicks once the viewer has been out of the doorway for
// kDoorStayOpenTicks. A closing door that the viewer steps into opens again, so
// it never closes on the viewer. Only a fully open door lets the viewer through.
#pragma once

#include <array>

#include "model/EditorModel.h"
#include "model/ViewCamera.h"

namespace corvane {

inline constexpr int kPreviewTicksPerSecond = 35;
inline constexpr int kDoorMoveTicks = 18;        // opening or closing: about half a second
inline constexpr int kDoorStayOpenTicks = 105;   // 3 s after the viewer left the doorway
inline constexpr double kDoorwayDepth = 0.5;     // cells on each side of the edge that count as its doorway
inline constexpr int kMaxMovingDoors = 64;       // doors not closed at one time

// A cell edge: the top (top = true) or left edge of cell (x, y).
struct EdgeRef {
    int x = 0;
    int y = 0;
    bool top = false;
    bool operator==(const EdgeRef&) const = default;
};

// True when `edge` lies in the cell table and holds a door in `level`.
bool EdgeHoldsDoor(const LevelRecord& level, EdgeRef edge);

// True when a body of half side `radius` at (x, y) overlaps the doorway of
// `edge`: the edge's cell length across, kDoorwayDepth cells to either side.
bool InDoorway(EdgeRef edge, double x, double y, double radius);

class PreviewDoors {
public:
    enum class Phase { Opening, Open, Closing };

    // Every door closed.
    void Clear() { count_ = 0; }

    // Starts opening the door on `edge` (a closing one turns back). False when
    // the edge holds no door or kMaxMovingDoors doors are already not closed.
    bool Open(const LevelRecord& level, EdgeRef edge);

    // How far the door on `edge` is open: 0 closed .. kDoorMoveTicks open.
    int Progress(EdgeRef edge) const;
    // True when the door on `edge` is not closed (opening, open or closing).
    bool Holds(EdgeRef edge) const { return Find(edge) >= 0; }
    // 0 closed .. 1 open.
    double Openness(EdgeRef edge) const { return Progress(edge) / static_cast<double>(kDoorMoveTicks); }
    // True when the door stands fully open: the viewer may pass it.
    bool Passable(EdgeRef edge) const { return Progress(edge) == kDoorMoveTicks; }

    // One tick of 1/35 s with the viewer at `camera`: doors move, wait and
    // close. Entries whose edge no longer holds a door (the map was edited)
    // are dropped.
    void Tick(const LevelRecord& level, const ViewCamera& camera);

    // Doors that are not closed.
    int Count() const { return count_; }
    // Doors opening or closing.
    int MovingCount() const;

private:
    struct Door {
        EdgeRef edge;
        Phase phase = Phase::Opening;
        int progress = 0;  // 0 .. kDoorMoveTicks
        int waited = 0;    // ticks open with the viewer out of the doorway
    };
    int Find(EdgeRef edge) const;

    std::array<Door, kMaxMovingDoors> doors_{};
    int count_ = 0;
};

}  // namespace corvane

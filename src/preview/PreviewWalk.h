// Walking through a level in the first-person view: where the view starts,
// turning, and moving with collision against the walls, the doors that are not
// fully open (PreviewDoors) and the map's border. Any finite camera is taken,
// however far outside the map it stands.
#pragma once

#include "model/EditorModel.h"
#include "model/ViewCamera.h"

namespace corvane {

class PreviewDoors;
struct EdgeRef;

inline constexpr double kPreviewBodyRadius = 0.2;  // half the side of the square the viewer fills, in cells
inline constexpr double kPreviewStep = 0.15;       // cells per step (one key press, or one frame of a walk)
inline constexpr double kPreviewTurn = 10;         // degrees per turn
inline constexpr double kPreviewReach = 1.0;       // Space opens a door this far ahead of the camera, in cells

// The hero's start cell centre and direction; the centre cell of the map and
// direction 0 when the level has no hero or the hero lies outside the map.
ViewCamera StartCamera(const LevelRecord& level);

// True when a viewer at (x, y) would overlap a wall, a door that `doors` does
// not hold fully open (any door without `doors`) or the map's border. When a
// door is among what blocks and `door` is given, it is written there.
bool BodyBlocked(const LevelRecord& level, double x, double y, const PreviewDoors* doors = nullptr,
                 EdgeRef* door = nullptr);

// Moves the camera by `forward` cells along its direction and `right` cells to
// its right. Blocked moves slide along the wall: each axis moves as far as it
// can on its own. A door that stops the move is written to `bumped` when given
// (the first one met). Returns true when the camera moved.
bool WalkCamera(const LevelRecord& level, ViewCamera& camera, double forward, double right,
                const PreviewDoors* doors = nullptr, EdgeRef* bumped = nullptr);

// The first wall or door edge that the view direction crosses within
// kPreviewReach cells of the camera; true and `edge` set when it is a door.
bool DoorInFront(const LevelRecord& level, const ViewCamera& camera, EdgeRef& edge);

// Turns the camera by `degrees` (positive: clockwise on the map).
void TurnCamera(ViewCamera& camera, double degrees);

// Puts the camera in the centre of cell (x, y), keeping its direction; cells
// outside the map are brought to its nearest cell. Returns false (nothing
// changed) when the level's map has no cells.
bool PlaceCamera(const LevelRecord& level, ViewCamera& camera, int x, int y);

// Brings a camera that stands outside the map (after the map shrank, or in
// another level) into its nearest cell's centre. Returns true when it moved.
bool KeepCameraInMap(const LevelRecord& level, ViewCamera& camera);

}  // namespace corvane

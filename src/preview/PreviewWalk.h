// Walking through a level in the first-person view: where the view starts,
// turning, and moving with collision against the walls, the doors (all closed)
// and the map's border.
#pragma once

#include "model/EditorModel.h"
#include "model/ViewCamera.h"

namespace corvane {

inline constexpr double kPreviewBodyRadius = 0.2;  // half the side of the square the viewer fills, in cells

// The hero's start cell centre and direction; the centre cell of the map and
// direction 0 when the level has no hero or the hero lies outside the map.
ViewCamera StartCamera(const LevelRecord& level);

// True when a viewer at (x, y) would overlap a wall, a door or the map's border.
bool BodyBlocked(const LevelRecord& level, double x, double y);

// Moves the camera by `forward` cells along its direction and `right` cells to
// its right. Blocked moves slide along the wall: each axis moves as far as it
// can on its own. Returns true when the camera moved.
bool WalkCamera(const LevelRecord& level, ViewCamera& camera, double forward, double right);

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

// The first-person view of an action level: one ray per screen column through
// the walls and doors on the cell edges, the ceiling and floor greys, and the
// placed objects as upright pictures. docs/preview.md describes what the view
// assumes (field of view, eye height, door kinds, object sizes, directions).
//
// A frame is one byte per pixel, row by row: the grey value 0..3 of the pixel
// (GreyColor of model/Picture.h gives its colour).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/EditorModel.h"
#include "model/MapCells.h"
#include "model/ViewCamera.h"
#include "preview/PreviewDoors.h"

namespace corvane {

inline constexpr double kPreviewFieldOfView = 60.0;  // degrees across the frame's width
inline constexpr double kPreviewEyeHeight = 0.5;     // walls are 1 cell high; the eye is half way up
inline constexpr double kPreviewDefaultPixelsPerCell = 64.0;  // object pictures of size 0
inline constexpr int kPreviewMaxLayers = 64;         // walls one ray passes through

// One wall or door face that a ray meets.
struct WallLayer {
    int cellX = 0;          // the edge: the top (top = true) or left edge of cell (cellX, cellY)
    int cellY = 0;
    bool top = false;
    WallCode code = kNoWall;
    int wall = -1;          // the wall whose picture is drawn; -1 when the library has no such wall
    double distance = 0;    // along the view direction (no fish-eye), in cells
    int textureColumn = 0;  // column of the wall picture as the Walls page shows it
    bool dithered = false;  // every other pixel left out (a "Vanish" door)
    int fade = 0;           // of a dithered face: only checkerboard pixels of FadeWeight >= fade are drawn
    bool opaque = false;    // hides everything behind it over the whole column
};

// The picture number (1..pictureCount) of `object` to show at `tick`: its
// "Wait" frames that name a picture, in turn. An object without such a frame
// shows the first frame of any animation that names one; 0 when none does.
int WaitPictureNumber(const ObjectRecord& object, unsigned tick);

// Which pixels of a "Vanish" door stay while it fades: of its checkerboard
// (shown column u + row v even), those whose weight 0..3, taken from 2 x 2
// blocks, is at least the door's fade step (0 closed .. 4 open).
inline int FadeWeight(int u, int v) { return (u & 2) | ((v & 2) >> 1); }
inline int FadeStep(double openness) { return openness >= 1 ? 4 : openness <= 0 ? 0 : static_cast<int>(openness * 4); }

struct PreviewFrame {
    std::uint8_t* pixels = nullptr;  // width x height grey values, row by row
    int width = 0;
    int height = 0;
};

class PreviewRenderer {
public:
    PreviewRenderer() = default;

    // Makes room for frames up to width x height, so that rendering them
    // allocates nothing. Render calls it itself for a larger frame.
    void Reserve(int width, int height);

    // Renders `level` (its walls from the model's wall library, its objects
    // from the object library) as seen from `camera`. `tick` picks the frame
    // of each object's "Wait" animation (tick modulo its frame count). Doors
    // are drawn as far open as `doors` holds them; without it all are closed.
    // Any finite camera is taken; outside the map nothing but the ceiling and
    // floor is drawn, and the objects in view.
    void Render(const EditorModel& model, const LevelRecord& level, const ViewCamera& camera, unsigned tick,
                PreviewFrame frame, const PreviewDoors* doors = nullptr);

    // The faces that the ray of screen column `column` of a frame `width`
    // pixels wide meets, nearest first, up to and including the first opaque
    // one. Returns how many were written to `layers`.
    static int CastColumn(const EditorModel& model, const LevelRecord& level, const ViewCamera& camera, int column,
                          int width, std::span<WallLayer> layers, const PreviewDoors* doors = nullptr);

private:
    struct Sprite {
        float depth;
        std::int16_t entry;
    };
    std::vector<float> depth_;        // per pixel: distance of what is drawn there
    std::vector<float> columnDepth_;  // per column: distance of the nearest opaque face
    std::vector<Sprite> sprites_;
};

}  // namespace corvane

// The image commands of corvane-ep: a level's map as a PNG (render) and every
// picture of a file as PNG files (pictures). They paint through widgets/paint,
// as the editor does, and need no display.
#pragma once

#include <iosfwd>
#include <string>

#include "model/EditorModel.h"

namespace corvane::cli {

// Writes level `level` of episode `episode` (both from 0) as the map view
// draws it with cells of `gridSize` pixels. Returns an exit code; the reason
// of a failure goes to `err`.
int RenderLevel(EditorModel& model, int episode, int level, int gridSize, const std::string& output, std::ostream& err);

// Writes every wall picture, corner picture and object picture of every
// episode into `directory` (made when missing), `scale` PNG pixels a picture
// pixel, as the editor shows them (wall pictures transposed, as the Walls page
// shows them):
//   episodeEE-wallWW.png, episodeEE-wallWW-corner.png,
//   episodeEE-objectOOO-picturePP.png   (every number counted from 0)
// Empty pictures (no pixels) are listed on `out` and skipped. Returns an exit
// code.
int WritePictures(EditorModel& model, const std::string& directory, int scale, std::ostream& out, std::ostream& err);

// File names of the pictures, as above.
std::string WallPictureFileName(int episode, int wall, bool corner);
std::string ObjectPictureFileName(int episode, int object, int picture);

}  // namespace corvane::cli

// Which part of a picture the small views show: the object lists draw a
// thumbnail of up to 92 x 32 pixels, the frame grid one that leaves 18 pixels
// of its cell free for the entry's number.
#pragma once

#include "model/EditorModel.h"

namespace corvane {

// Thumbnail pixel (x, y), for x < width and y < height, shows picture pixel
// (x * step, y * step), or (y * step, x * step) when transposed (wall
// pictures, whose stored rows are shown as columns); samples outside the
// picture show white.
struct Thumbnail {
    int width = 0;
    int height = 0;
    int step = 1;
    bool transposed = false;
};

inline constexpr int kListThumbnailWidth = 92;
inline constexpr int kListThumbnailHeight = 32;
inline constexpr int kFrameNumberWidth = 18;
inline constexpr int kWallThumbnailSize = 32;

// Object list items: the whole picture when it fits 92 x 32, else every second
// pixel of it, at most 32 rows.
Thumbnail ListThumbnail(const PictureSlot& picture);

// Wall list items: the wall picture as the Walls page shows it (transposed),
// at most 32 x 32, every second pixel when it is larger than 32 either way.
Thumbnail WallListThumbnail(const PictureSlot& picture);

// Frame cells of width x height: the whole picture when it fits width - 18 by
// height, else every second pixel over that area.
Thumbnail FrameThumbnail(const PictureSlot& picture, int cellWidth, int cellHeight);

}  // namespace corvane

// Small hand-built levels for the first-person view: pictures drawn from a
// function of their shown pixels, walls on chosen edges, objects in cells.
#pragma once

#include <functional>
#include <vector>

#include "map/MapTestLevel.h"
#include "model/MapCells.h"
#include "model/Picture.h"

namespace corvane::test {

// A picture from value(x, y) as it is shown (-1 = masked out). Wall pictures
// are stored transposed: shown column x is stored row x.
inline void MakePicture(PictureSlot& slot, int shownWidth, int shownHeight, bool wall,
                        const std::function<int(int, int)>& value) {
    const int width = wall ? shownHeight : shownWidth;
    const int height = wall ? shownWidth : shownHeight;
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width * height)), mask(values.size());
    bool masked = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = wall ? value(y, x) : value(x, y);
            values[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(v < 0 ? 0 : v);
            mask[static_cast<std::size_t>(y * width + x)] = v < 0 ? 0 : 1;
            masked = masked || v < 0;
        }
    WritePicture(slot, width, height, 2, masked ? 1 : 0, values, mask);
}

inline void SolidWall(EditorModel& model, int wall, int value) {
    MakePicture(model.walls[wall].image, 4, 4, true, [=](int, int) { return value; });
}

// Object `index` with one picture of `value` everywhere, shown as its only
// "Wait" frame, of the given placement sizes and shifts.
inline void SolidObject(EditorModel& model, int index, int value, int horizSize = 64, int vertSize = 64,
                        int horizShift = 0, int vertShift = 0) {
    ObjectRecord& object = model.objects[index];
    object = {};
    object.pictureCount = 1;
    object.frames[0] = 1;
    ObjectPicture& picture = object.pictures[0];
    picture.horizSize = static_cast<std::uint8_t>(horizSize);
    picture.vertSize = static_cast<std::uint8_t>(vertSize);
    picture.horizShift = static_cast<std::int8_t>(horizShift);
    picture.vertShift = static_cast<std::int8_t>(vertShift);
    MakePicture(picture.picture, 8, 8, false, [=](int, int) { return value; });
}

inline void LeftWalls(LevelRecord& level, int x, int y0, int y1, WallCode code) {
    for (int y = y0; y <= y1; ++y) level.cells[x][y].leftWall = code;
}

inline void TopWalls(LevelRecord& level, int y, int x0, int x1, WallCode code) {
    for (int x = x0; x <= x1; ++x) level.cells[x][y].topWall = code;
}

inline WallCode Door(int wall, DoorKind kind) {
    return static_cast<WallCode>(kDoorFlag | static_cast<int>(kind) | wall);
}

inline void Place(LevelRecord& level, int x, int y, int type) {
    level.placed[level.placedCount++] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>(type)};
}

}  // namespace corvane::test

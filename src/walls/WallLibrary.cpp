#include "walls/WallLibrary.h"

#include <utility>

#include "model/MapCells.h"
#include "model/Picture.h"
#include "model/DocumentHistory.h"

namespace corvane {

namespace {

// Calls `renumber(index) -> new index` on both edges of every cell of every
// level's map (left edge first) and writes back the indices that change.
// Empty edges stay empty: rewriting the index keeps the sign bit.
template <typename Renumber>
void RenumberWallReferences(EditorModel& model, Renumber renumber) {
    for (int l = 0; l < model.levelCount; ++l) {
        LevelRecord& level = model.levels[l];
        for (int x = 0; x < level.width; ++x)
            for (int y = 0; y < level.height; ++y)
                for (bool top : {false, true}) {
                    const int index = CellWallIndex(level, x, y, top);
                    const int renumbered = renumber(index);
                    if (renumbered != index) SetCellWallIndex(level, x, y, top, renumbered);
                }
    }
}

// True when a door on some map of the episode names wall `index`.
bool DoorNamesWall(const EditorModel& model, int index) {
    for (int l = 0; l < model.levelCount; ++l) {
        const LevelRecord& level = model.levels[l];
        for (int x = 0; x < level.width; ++x)
            for (int y = 0; y < level.height; ++y)
                for (WallCode code : {level.cells[x][y].leftWall, level.cells[x][y].topWall})
                    if (!IsEmptyWall(code) && IsDoor(code) && WallCodeIndex(code) == index) return true;
    }
    return false;
}

// Swaps walls a and a + 1 in the library and on every map.
WallMove SwapWithNext(EditorModel& model, int a) {
    const int b = a + 1;
    if (b > kMaxDoorWall && a <= kMaxDoorWall && DoorNamesWall(model, a)) return WallMove::DoorLimit;
    std::swap(model.walls[a], model.walls[b]);
    RenumberWallReferences(model, [a, b](int index) { return index == a ? b : index == b ? a : index; });
    return WallMove::Moved;
}

PictureSlot& WallPictureSlot(WallRecord& wall, WallPicture which) {
    return which == WallPicture::Face ? wall.image : wall.cornerImage;
}

}  // namespace

bool WallSelected(const EditorModel& model) { return ValidIndex(model.selectedWall, model.wallCount); }

bool CanAddWall(const EditorModel& model) { return model.wallCount >= 0 && model.wallCount < kMaxWalls; }

bool CanMoveWallUp(const EditorModel& model) { return WallSelected(model) && model.selectedWall >= 1; }

bool CanMoveWallDown(const EditorModel& model) {
    return WallSelected(model) && model.selectedWall <= model.wallCount - 2;
}

bool CanEditWallPicture(const EditorModel& model, WallPicture which) {
    return WallSelected(model) && (which == WallPicture::Face || model.walls[model.selectedWall].useCornerImage == 1);
}

bool AddWall(EditorModel& model) {
    TouchWall(model, model.wallCount);
    if (!CanAddWall(model)) return false;
    WallRecord& wall = model.walls[model.wallCount];
    SetDefaultWallPicture(wall.image);
    SetDefaultWallPicture(wall.cornerImage);
    wall.useCornerImage = 0;
    ++model.wallCount;
    return true;
}

bool DeleteWall(EditorModel& model) {
    TouchWalls(model, model.selectedWall, model.wallCount);
    TouchLevels(model, 0, model.levelCount);
    if (!WallSelected(model)) return false;
    const int deleted = model.selectedWall;
    --model.wallCount;
    for (int i = deleted; i < model.wallCount; ++i) model.walls[i] = model.walls[i + 1];
    RenumberWallReferences(model, [deleted](int index) { return index > deleted ? index - 1 : index; });
    return true;
}

WallMove MoveWallUp(EditorModel& model) {
    TouchWalls(model, model.selectedWall - 1, model.selectedWall + 1);
    TouchLevels(model, 0, model.levelCount);
    if (!CanMoveWallUp(model)) return WallMove::NotPossible;
    const WallMove result = SwapWithNext(model, model.selectedWall - 1);
    if (result == WallMove::Moved) --model.selectedWall;
    return result;
}

WallMove MoveWallDown(EditorModel& model) {
    TouchWalls(model, model.selectedWall, model.selectedWall + 2);
    TouchLevels(model, 0, model.levelCount);
    if (!CanMoveWallDown(model)) return WallMove::NotPossible;
    const WallMove result = SwapWithNext(model, model.selectedWall);
    if (result == WallMove::Moved) ++model.selectedWall;
    return result;
}

bool SetWallCornerImage(EditorModel& model, bool on) {
    TouchWall(model, model.selectedWall);
    if (!WallSelected(model)) return false;
    WallRecord& wall = model.walls[model.selectedWall];
    if ((wall.useCornerImage == 1) == on) return false;
    wall.useCornerImage = on ? 1 : 0;
    return true;
}

TransparencyResult SetWallTransparency(EditorModel& model, WallPicture which, bool on) {
    TouchWall(model, model.selectedWall);
    TransparencyResult result;
    if (!WallSelected(model)) return result;
    PictureSlot& picture = WallPictureSlot(model.walls[model.selectedWall], which);
    const std::uint8_t byte1 = static_cast<std::uint8_t>(on ? (picture[1] | 0x80) : (picture[1] & 0x7F));
    result.neededBytes = PictureLength(picture[0], byte1);
    if (byte1 == picture[1]) return result;
    if (result.neededBytes > kPictureCapacity) {
        result.refused = true;
        return result;
    }
    picture[1] = byte1;
    result.changed = true;
    return result;
}

PictureSlot* WallPictureToEdit(EditorModel& model, WallPicture which) {
    // The Image Editor writes the picture it returns.
    TouchWall(model, model.selectedWall);
    if (!CanEditWallPicture(model, which)) return nullptr;
    return &WallPictureSlot(model.walls[model.selectedWall], which);
}

}  // namespace corvane

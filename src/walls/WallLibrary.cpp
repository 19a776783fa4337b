#include "walls/WallLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "model/MapCells.h"
#include "model/Picture.h"
#include "model/DocumentHistory.h"

namespace corvane {

namespace {

// Calls `renumber(index) -> new index` for every wall index, and rewrites
// both edges of every cell of every level's map through the table of new edge
// values this gives, in one pass (recorded by the open edit as it goes).
// Empty edges stay empty: rewriting the index keeps the sign bit.
template <typename Renumber>
void RenumberWallReferences(EditorModel& model, Renumber renumber) {
    // Every 16-bit edge value and its renumbered value: the same for all maps.
    static thread_local std::uint16_t table[1 << 16];
    for (int value = 0; value < (1 << 16); ++value) {
        const auto code = static_cast<WallCode>(value);
        // An empty edge names no wall: it stays exactly as it is.
        table[value] = IsEmptyWall(code) ? static_cast<std::uint16_t>(value)
                                         : static_cast<std::uint16_t>(WithWallIndex(code, renumber(WallCodeIndex(code))));
    }
    // A column of cells is one run of edges; equal runs of four edges (the
    // empty cells) are looked up once.
    const std::uint16_t* renumbered16 = table;
    auto rewrite = [renumbered16](std::uint8_t* bytes, std::size_t length) {
        auto lookUp = [renumbered16](std::uint64_t edges) {
            std::uint64_t renumbered = 0;
            for (int shift = 0; shift < 64; shift += 16)
                renumbered |= std::uint64_t{renumbered16[(edges >> shift) & 0xFFFF]} << shift;
            return renumbered;
        };
        std::uint64_t seen = ~std::uint64_t{0};
        std::uint64_t seenRenumbered = lookUp(seen);
        std::size_t at = 0;
        for (; at + 8 <= length; at += 8) {
            std::uint64_t edges;
            std::memcpy(&edges, bytes + at, 8);
            if (edges != seen) {
                seen = edges;
                seenRenumbered = lookUp(edges);
            }
            if (seenRenumbered != edges) std::memcpy(bytes + at, &seenRenumbered, 8);
        }
        for (; at + 2 <= length; at += 2) {
            std::uint16_t edge;
            std::memcpy(&edge, bytes + at, 2);
            std::memcpy(bytes + at, &renumbered16[edge], 2);
        }
    };
    RewritePass pass(model);
    const int levels = std::clamp(model.levelCount, 0, kMaxLevels);
    for (int l = 0; l < levels; ++l) {
        const LevelRecord& level = model.levels[l];
        const int width = std::clamp(level.width, 0, kMapSize);
        const std::size_t column = sizeof(MapCell) * std::clamp(level.height, 0, kMapSize);
        for (int x = 0; x < width; ++x)
            pass.Level(l, offsetof(LevelRecord, cells) + sizeof(level.cells[x]) * x, column, rewrite);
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

bool CanSetWallTransparency(const EditorModel& model, WallPicture which) { return CanEditWallPicture(model, which); }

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
    // The maps are recorded by the renumbering pass.
    TouchWalls(model, model.selectedWall, model.wallCount);
    if (!WallSelected(model)) return false;
    const int deleted = model.selectedWall;
    --model.wallCount;
    for (int i = deleted; i < model.wallCount; ++i) model.walls[i] = model.walls[i + 1];
    RenumberWallReferences(model, [deleted](int index) { return index > deleted ? index - 1 : index; });
    return true;
}

WallMove MoveWallUp(EditorModel& model) {
    TouchWalls(model, model.selectedWall - 1, model.selectedWall + 1);
    if (!CanMoveWallUp(model)) return WallMove::NotPossible;
    const WallMove result = SwapWithNext(model, model.selectedWall - 1);
    if (result == WallMove::Moved) --model.selectedWall;
    return result;
}

WallMove MoveWallDown(EditorModel& model) {
    TouchWalls(model, model.selectedWall, model.selectedWall + 2);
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

OutcomeOf<bool> SetWallTransparency(EditorModel& model, WallPicture which, bool on) {
    TouchWall(model, model.selectedWall);
    if (!CanSetWallTransparency(model, which)) return OutcomeOf<bool>::Done(false);
    PictureSlot& picture = WallPictureSlot(model.walls[model.selectedWall], which);
    const std::uint8_t byte1 = static_cast<std::uint8_t>(on ? (picture[1] | 0x80) : (picture[1] & 0x7F));
    if (byte1 == picture[1]) return OutcomeOf<bool>::Done(false);
    if (const int needed = PictureLength(picture[0], byte1); needed > kPictureCapacity)
        return Outcome::Refused("With transparency the picture would need " + std::to_string(needed) + " bytes, " +
                                std::to_string(needed - kPictureCapacity) + " more than the " +
                                std::to_string(kPictureCapacity) + " bytes a picture may take. Make it smaller first.");
    picture[1] = byte1;
    return OutcomeOf<bool>::Done(true);
}

PictureSlot* WallPictureToEdit(EditorModel& model, WallPicture which) {
    // The Image Editor writes the picture it returns.
    TouchWall(model, model.selectedWall);
    if (!CanEditWallPicture(model, which)) return nullptr;
    return &WallPictureSlot(model.walls[model.selectedWall], which);
}

}  // namespace corvane

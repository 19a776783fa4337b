// Map edge values and the display colours of the map: the wall index inside a
// WallCode, the colour of a wall index, the colour of a placed object.
#pragma once

#include <cstdint>

#include "model/EditorModel.h"

namespace corvane {

inline constexpr WallCode kNoWall = -1;
inline constexpr int kDoorFlag = 0x40;
inline constexpr int kDoorKindMask = 0x30;
inline constexpr int kDoorWallMask = 0x0F;   // a door names walls 0..15
inline constexpr int kPlainWallMask = 0x3F;  // a plain wall names walls 0..63
inline constexpr int kMaxDoorWall = kDoorWallMask;

// Door kinds, as bits 4-5 of a door's WallCode, in the order of the door kind list.
enum class DoorKind : int { Middle = 0x00, Left = 0x10, Right = 0x20, Vanish = 0x30 };

// Kind bits for item `item` of the door kind list (0 "Middle" .. 3 "Vanish");
// any other item (none chosen) gives Middle.
int DoorKindBits(int item);

inline bool IsEmptyWall(WallCode code) { return code < 0; }
inline bool IsDoor(WallCode code) { return (code & kDoorFlag) != 0; }
// The kind of a door's WallCode (meaningful where IsDoor).
inline DoorKind DoorKindOf(WallCode code) { return static_cast<DoorKind>(code & kDoorKindMask); }

// The wall index field of a raw value: AND 0x0F for a door, AND 0x3F otherwise.
// The masks apply to the raw 16 bits, so an empty field (-1) gives 15.
inline int WallCodeIndex(WallCode code) {
    const int raw = static_cast<std::uint16_t>(code);
    return IsDoor(code) ? raw & kDoorWallMask : raw & kPlainWallMask;
}

// `code` with its wall index field replaced by `index`; every other bit (sign,
// door flag, door kind) is kept. The index is cut to the field (4 bits for a
// door, 6 otherwise) so it can never spill into the door kind or door flag.
WallCode WithWallIndex(WallCode code, int index);
// True when WithWallIndex(code, index) still names wall `index` (or is empty):
// false for a door and an index above 15, or an index outside 0..63.
bool WallIndexFits(WallCode code, int index);

// The same on the top (top = true) or left edge field of cell (x, y) of `level`;
// x and y must lie in 0..255. SetCellWallIndex returns WallIndexFits.
int CellWallIndex(const LevelRecord& level, int x, int y, bool top);
bool SetCellWallIndex(LevelRecord& level, int x, int y, bool top, int index);

// Display colour 0xRRGGBB of wall index 0..63. Indices 0..47 cycle red, green,
// blue, yellow, magenta, cyan and darken by 32 every six indices; 48..63 use
// eight mixed hues at two intensities, distinct from 0..47 and from each other.
// Any other index is taken modulo 64.
std::uint32_t WallDisplayColor(int index);

// Display colour of a placed entry: `type` is -1 for the hero entry, else the
// entry's type byte; library objects are looked up in `model`'s object table.
std::uint32_t PlacedObjectColor(const EditorModel& model, int type);

}  // namespace corvane

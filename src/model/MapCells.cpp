/*
 * Packs wall indices into edge values, reads them back, and turns wall indices and placed entries
 * into 0xRRGGBB colours. An edge write asks WallIndexFits first and calls WithWallIndex second;
 * both take the field width from the value already stored. PlacedObjectColor also consults the
 * model's object table.
 */
#include "model/MapCells.h"

namespace corvane {

int DoorKindBits(int item) {
    return item >= 0 && item <= 3 ? item << 4 : 0;
}

WallCode WithWallIndex(WallCode code, int index) {
    const int raw = static_cast<std::uint16_t>(code);
    // The old value picks the field width. Door 0x65 with index 18 keeps 0x60 and takes 18 & 15 =
    // 2, giving 0x62; an empty -1 has the door bit set too and stays negative whatever the index.
    const int mask = IsDoor(code) ? kDoorWallMask : kPlainWallMask;
    return static_cast<WallCode>(static_cast<std::uint16_t>((raw & ~mask) | (index & mask)));
}

bool WallIndexFits(WallCode code, int index) {
    if (IsEmptyWall(code)) return true;
    const int mask = IsDoor(code) ? kDoorWallMask : kPlainWallMask;
    return index >= 0 && index <= mask;
}

namespace {

WallCode& Field(LevelRecord& level, int x, int y, bool top) {
    MapCell& cell = level.cells[x][y];
    return top ? cell.topWall : cell.leftWall;
}

}  // namespace

int CellWallIndex(const LevelRecord& level, int x, int y, bool top) {
    const MapCell& cell = level.cells[x][y];
    return WallCodeIndex(top ? cell.topWall : cell.leftWall);
}

bool SetCellWallIndex(LevelRecord& level, int x, int y, bool top, int index) {
    WallCode& field = Field(level, x, y, top);
    const bool fits = WallIndexFits(field, index);
    field = WithWallIndex(field, index);
    return fits;
}

std::uint32_t WallDisplayColor(int index) {
    index &= 63;
    if (index < 48) {
        // Six hues share one intensity: index 13 gives 255 - 2 * 32 = 191 and hue 1, so 0x00BF00;
        // index 47 ends at 31.
        const std::uint32_t v = 255 - static_cast<std::uint32_t>(index / 6) * 32;
        switch (index % 6) {
            case 0: return v << 16;
            case 1: return v << 8;
            case 2: return v;
            case 3: return (v << 16) | (v << 8);
            case 4: return (v << 16) | v;
            default: return (v << 8) | v;
        }
    }
    // Walls 48..63: every hue here has a channel at half intensity, which no
    // colour of 0..47 has.
    const int k = index - 48;
    // Index 57 gives k = 9, v = 159, h = 79 and hue 1, so 0x4F9F00.
    const std::uint32_t v = k < 8 ? 255 : 159;
    const std::uint32_t h = v / 2;
    std::uint32_t r = 0, g = 0, b = 0;
    switch (k % 8) {
        case 0: r = v; g = h; break;           // orange
        case 1: r = h; g = v; break;           // chartreuse
        case 2: g = v; b = h; break;           // spring green
        case 3: g = h; b = v; break;           // azure
        case 4: r = h; b = v; break;           // violet
        case 5: r = v; b = h; break;           // rose
        case 6: r = v; g = h; b = h; break;    // salmon
        default: r = h; g = h; b = h; break;   // grey
    }
    return (r << 16) | (g << 8) | b;
}

std::uint32_t PlacedObjectColor(const EditorModel& model, int type) {
    if (type < 0) return 0xBFBFFF;
    // The marker bytes are answered before the table lookup, so a library of more than 253 objects
    // cannot claim them.
    if (type == 255) return 0x00FF00;
    if (type == 254) return 0xBBBBBB;
    if (type == 253) return 0x555555;
    if (type < model.objectCount && type < kMaxObjects) {
        switch (model.objects[type].params[0]) {
            case 1: return 0x4FFF4F;
            case 2: return 0xBFFFBF;
            case 3: return 0xFFFFBF;
            case 4: return 0xFF4F4F;
            case 5: return 0xAF0F0F;
            default: break;
        }
    }
    // Reached by type code 0, by codes without a case above, and by numbers beyond the table.
    return 0xFFBFBF;
}

}  // namespace corvane

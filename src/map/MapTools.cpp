/*
 * Changes the size, edges and colors of the selected level, and describes its cells as text. The
 * editing commands share one path: TouchLevel first, then the checks, then the write through
 * SelectedLevel. The tool, room and clear commands do not test the level for null themselves but
 * rely on the check before. Cells are addressed as cells[column][row], and a cell counts as inside
 * only within both the level's own size and kMapSize.
 */
#include "map/MapTools.h"

#include <algorithm>

#include "model/MapCells.h"
#include "model/DocumentHistory.h"

namespace corvane {

namespace {

void ClearCell(MapCell& cell) {
    cell.topWall = kNoWall;
    cell.leftWall = kNoWall;
}

bool InsideMap(const LevelRecord& level, int column, int row) {
    return column >= 0 && column < level.width && column < kMapSize && row >= 0 && row < level.height &&
           row < kMapSize;
}

// Sets one side of the selected level's map; the cells a growing side uncovers are cleared.
bool SetMapSide(EditorModel& model, std::int32_t LevelRecord::*side, int size) {
    TouchLevel(model, model.selectedLevel);
    LevelRecord* level = SelectedLevel(model);
    if (level == nullptr || size <= 0 || size > kMaxMapDimension) return false;
    // The new size, with the other side as it is, cut to the cell array. Growing the width from 10
    // to 12 at height 8 clears columns 10 and 11 in rows 0..7. Shrinking clears nothing, but
    // growing again clears what had been cut off.
    const int width = std::min(side == &LevelRecord::width ? size : level->width, kMapSize);
    const int height = std::min(side == &LevelRecord::height ? size : level->height, kMapSize);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (x >= level->width || y >= level->height) ClearCell(level->cells[x][y]);
    // Stored after the loop, which needs the old size to tell which cells are new.
    level->*side = size;
    return true;
}

// Sets the selected level's ceiling or floor color to item 0..3 of its list.
bool SetLevelColor(EditorModel& model, std::int32_t LevelRecord::*color, int item) {
    TouchLevel(model, model.selectedLevel);
    LevelRecord* level = SelectedLevel(model);
    if (level == nullptr || item < 0 || item > 3) return false;
    level->*color = item;
    return true;
}

}  // namespace

bool SetMapWidth(EditorModel& model, int width) { return SetMapSide(model, &LevelRecord::width, width); }

bool SetMapHeight(EditorModel& model, int height) { return SetMapSide(model, &LevelRecord::height, height); }

const char* MapToolBlocker(const EditorModel& model, MapMode mode, int wall) {
    // A nullptr from here does not mean that the mode draws, so ApplyMapTool tests the mode
    // itself.
    if (mode != MapMode::Draw && mode != MapMode::Door && mode != MapMode::Clear && mode != MapMode::Line &&
        mode != MapMode::Rectangle)
        return nullptr;
    if (!LevelSelected(model)) return "No action level is selected.";
    if (model.wallCount <= 0) return "The wall library is empty: add a wall on the \"Walls\" page first.";
    // This holds for "Clear" as well, although it writes no wall number.
    if (!ValidIndex(wall, model.wallCount)) return "Choose a wall in \"Wall:\" first.";
    if (mode == MapMode::Door && wall > kMaxDoorWall) return "A door can use only walls 0 to 15: choose one of them.";
    return nullptr;
}

bool CanMapRoom(const EditorModel& model, MapMode mode, int wall) {
    // Neither this check nor the next looks at the block; MapRoom tests its corners, and
    // MapClearBlock cuts it to the map.
    return mode == MapMode::Select && LevelSelected(model) && ValidIndex(wall, model.wallCount);
}

bool CanMapClearBlock(const EditorModel& model, MapMode mode) {
    return mode == MapMode::Select && LevelSelected(model);
}

bool ApplyMapTool(EditorModel& model, MapMode mode, int button, int column, int row, int wall, int doorKindItem) {
    TouchLevel(model, model.selectedLevel);
    if (mode != MapMode::Draw && mode != MapMode::Door && mode != MapMode::Clear) return false;
    // Passing the blocker also stands for a selected level, which the lines below rely on.
    if (button < 0 || MapToolBlocker(model, mode, wall) != nullptr) return false;
    LevelRecord* level = SelectedLevel(model);
    if (!InsideMap(*level, column, row)) return false;
    WallCode value = static_cast<WallCode>(wall);
    if (mode == MapMode::Clear) {
        value = kNoWall;
    } else if (mode == MapMode::Door) {
        // The kind bits start at bit 4, so the wall number must fit in the four bits below; the
        // blocker has already refused doors with walls above kMaxDoorWall.
        value = static_cast<WallCode>(wall | kDoorFlag | DoorKindBits(doorKindItem));
    }
    MapCell& cell = level->cells[column][row];
    // Negative buttons were refused above; any button other than the left one means the top edge.
    WallCode& field = button == kLeftButton ? cell.leftWall : cell.topWall;
    if (field == value) return false;
    field = value;
    return true;
}

bool MapRoom(EditorModel& model, MapMode mode, const CellBlock& block, int wall) {
    TouchLevel(model, model.selectedLevel);
    if (!CanMapRoom(model, mode, wall)) return false;
    LevelRecord* level = SelectedLevel(model);
    int l = block.left, t = block.top, rt = block.right, b = block.bottom;
    // The corners must come in order here; they are not swapped as for the rectangle tool. With
    // left and top not negative, testing the far corner covers the whole block.
    if (l < 0 || t < 0 || l > rt || t > b || !InsideMap(*level, rt, b)) return false;
    // The right side is stored as left edges of column rt + 1, and the last column has none after
    // it. At width 10, columns 7..9 become 7..8, with the right side on column 9. A block of only
    // the last column writes that column's left edges alone.
    if (rt >= level->width - 1) --rt;
    if (b >= level->height - 1) --b;
    const auto v = static_cast<WallCode>(wall);
    bool wrote = false;
    for (int x = l; x <= rt; ++x) {
        level->cells[x][t].topWall = v;
        level->cells[x][b + 1].topWall = v;
        wrote = true;
    }
    for (int y = t; y <= b; ++y) {
        level->cells[l][y].leftWall = v;
        level->cells[rt + 1][y].leftWall = v;
        wrote = true;
    }
    // True means that edges were written, even if they already held this wall; it stays false for
    // a block of just the map's last corner cell.
    return wrote;
}

bool MapClearBlock(EditorModel& model, MapMode mode, const CellBlock& block) {
    TouchLevel(model, model.selectedLevel);
    if (!CanMapClearBlock(model, mode)) return false;
    LevelRecord* level = SelectedLevel(model);
    const int l = std::max(block.left, 0), t = std::max(block.top, 0);
    const int rt = std::min({block.right, level->width - 1, kMapSize - 1});
    const int b = std::min({block.bottom, level->height - 1, kMapSize - 1});
    bool wrote = false;
    for (int x = l; x <= rt; ++x)
        for (int y = t; y <= b; ++y) {
            // Only the cells' own left and top edges go. The walls along the block's right and
            // bottom sides belong to the neighbouring cells and stay.
            ClearCell(level->cells[x][y]);
            wrote = true;
        }
    return wrote;
}

bool SetCeilingColor(EditorModel& model, int item) { return SetLevelColor(model, &LevelRecord::ceilingColor, item); }

bool SetFloorColor(EditorModel& model, int item) { return SetLevelColor(model, &LevelRecord::floorColor, item); }

std::string EdgeText(WallCode code) {
    // Asked before the door test, so an empty code is never described as a door.
    if (IsEmptyWall(code)) return "none";
    if (!IsDoor(code)) return "wall " + std::to_string(WallCodeIndex(code));
    static constexpr const char* kKinds[] = {"Middle", "Left", "Right", "Vanish"};
    return "door " + std::to_string(WallCodeIndex(code)) + " " + kKinds[(code & kDoorKindMask) >> 4];
}

std::string CellInfoText(const EditorModel& model, int column, int row) {
    const LevelRecord* level = SelectedLevel(model);
    if (level == nullptr || !InsideMap(*level, column, row)) return {};
    const MapCell& cell = level->cells[column][row];
    // Appended piece by piece: g++ 12 at -O3 warns falsely (stringop-overflow)
    // about a chain of operator+ on a std::string temporary.
    std::string text = "(";
    text += std::to_string(column);
    text += ", ";
    text += std::to_string(row);
    text += ") left: ";
    text += EdgeText(cell.leftWall);
    text += ", top: ";
    text += EdgeText(cell.topWall);
    return text;
}

int FirstPlacedAt(const LevelRecord& level, int column, int row) {
    if (column < 0 || row < 0) return -1;
    const int count = std::clamp(level.placedCount, 0, kMaxPlaced);
    // When several entries share a cell, the lowest index wins, so the hero at index 0 comes
    // before any object.
    for (int i = 0; i < count; ++i)
        if (level.placed[i].x == column && level.placed[i].y == row) return i;
    return -1;
}

}  // namespace corvane

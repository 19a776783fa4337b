/*
 * Tracks a region that hovers over the map until it is put down: either a paste or a block being
 * moved. StartPasteFloat or StartMoveFloat fills a FloatingRegion, FollowPointer shifts its top
 * left cell with the pointer, the query functions tell what it covers there, and EndFloat resets
 * it. The region's size comes from the Part handed in with each query, and the level is only read
 * here, not changed.
 */
#include "map/FloatingRegion.h"

#include <algorithm>

namespace corvane {

namespace {

bool ActionLevelSelected(const EditorModel& model) {
    const LevelRecord* level = SelectedLevel(model);
    return level != nullptr && level->kind == 0;
}

// Bounds a side taken from a Part: a negative one counts as 0, an oversized one as kMaxRegionSide.
int RegionSide(int side) { return std::clamp(side, 0, kMaxRegionSide); }

}  // namespace

bool CanCopyRegion(const EditorModel& model, MapMode mode, const CellBlock& block) {
    CellBlock inside;
    return mode == MapMode::Select && RegionBlock(model, block, inside);
}

bool CanPasteRegion(const EditorModel& model) { return ActionLevelSelected(model); }

Outcome CheckFloat(const Part& part) {
    if (part.kind != PartKind::Region) return Outcome::Refused("The clipboard holds no region of a map.");
    if (part.width < 1 || part.height < 1) return Outcome::Refused("The clipboard's region holds no cell.");
    return Outcome::Done();
}

void StartPasteFloat(FloatingRegion& floating, int column, int row) {
    floating = FloatingRegion{};
    floating.active = true;
    floating.x = column;
    floating.y = row;
}

bool StartMoveFloat(FloatingRegion& floating, const EditorModel& model, MapMode mode, const CellBlock& block,
                    int column, int row) {
    CellBlock inside;
    if (mode != MapMode::Select || !RegionBlock(model, block, inside)) return false;
    if (column < inside.left || column > inside.right || row < inside.top || row > inside.bottom) return false;
    floating = FloatingRegion{};
    floating.active = true;
    floating.moving = true;
    floating.source = inside;
    floating.x = inside.left;
    floating.y = inside.top;
    // Keeps the grabbed cell under the pointer: with the block's corner at (10, 5) and a press at
    // (12, 6) the offset is (2, 1), so moving to (15, 6) puts the corner at (13, 5).
    floating.grabX = column - inside.left;
    floating.grabY = row - inside.top;
    return true;
}

// True means the region moved to another cell. A negative pointer cell is ignored, yet the corner
// itself can turn negative: column 0 with grabX 2 gives x = -2.
bool FollowPointer(FloatingRegion& floating, int column, int row) {
    if (!floating.active || column < 0 || row < 0) return false;
    const int x = column - floating.grabX;
    const int y = row - floating.grabY;
    if (x == floating.x && y == floating.y) return false;
    floating.x = x;
    floating.y = y;
    return true;
}

void EndFloat(FloatingRegion& floating) { floating = FloatingRegion{}; }

bool FloatingCellAt(const FloatingRegion& floating, const Part& part, int column, int row, int& rx, int& ry) {
    if (!floating.active || part.kind != PartKind::Region) return false;
    rx = column - floating.x;
    ry = row - floating.y;
    const int w = RegionSide(part.width);
    const int h = RegionSide(part.height);
    // One column and one row past the region still count: for 3 x 2, (3, 1) and (2, 2) answer true
    // but (3, 2) false.
    if (rx < 0 || ry < 0 || rx > w || ry > h) return false;
    return rx < w || ry < h;   // the corner beyond both borders shows nothing
}

bool MoveChangesPlace(const FloatingRegion& floating) {
    return floating.active && floating.moving && (floating.x != floating.source.left || floating.y != floating.source.top);
}

bool PlacedRegionBlock(const EditorModel& model, const FloatingRegion& floating, const Part& part, CellBlock& block) {
    // Right and bottom are inclusive, hence the - 1: x 4 with width 3 covers columns 4 to 6.
    const CellBlock covered = {floating.x, floating.y, floating.x + RegionSide(part.width) - 1,
                               floating.y + RegionSide(part.height) - 1};
    return RegionBlock(model, covered, block);
}

std::string FloatText(const EditorModel& model, const FloatingRegion& floating, const Part& part) {
    std::string text = std::string(floating.moving ? "Move to (" : "Paste at (") + std::to_string(floating.x) + ", " +
                       std::to_string(floating.y) + ")";
    // A move frees the cells it leaves before it pastes: what the level holds
    // now cannot refuse it.
    const std::string said = floating.moving ? PasteText(PasteCounts(model, part, floating.x, floating.y))
                                             : PasteText(CheckPaste(model, part, floating.x, floating.y));
    if (!said.empty()) text += ": " + said;
    return text;
}

}  // namespace corvane

/*
 * Carries rectangular blocks of an action level through a Part: copied out, cleared, mirrored or
 * turned, and pasted back at a cell. Grids hold one column and one row more than the cells,
 * because the right and bottom borders are stored as left and top edges of the cells beyond.
 * Checking, counting and pasting share one planning pass that reads the level without changing it,
 * and the paste writes only once that plan is accepted. Library entries are gathered at copy time
 * and mapped to this model's library at paste time. Entry 0 of the placed list, the hero, is
 * treated apart from the objects throughout.
 */
#include "map/Regions.h"

#include <algorithm>
#include <utility>

#include "model/DocumentHistory.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/PartLibrary.h"

namespace corvane {

namespace {

// Null stands both for no selection and for a selected level of another kind, so callers need a
// single test.
const LevelRecord* ActionLevel(const EditorModel& model) {
    const LevelRecord* level = SelectedLevel(model);
    return level != nullptr && level->kind == LevelKind::Action ? level : nullptr;
}

// The stored count is clamped before it bounds a loop, so a negative or oversized value can't lead
// outside placed.
int PlacedCount(const LevelRecord& level) { return std::clamp(level.placedCount, 0, kMaxPlaced); }
// One less than a level's limit, because a part keeps its hero in a field of its own and not in
// placed.
int RegionObjects(const Part& part) { return std::clamp(part.placedCount, 0, kMaxPlaced - 1); }

// The level's size is capped at kMapSize as well, so a cell that passes can be used as an index
// into level.cells.
bool InsideMap(const LevelRecord& level, int x, int y) {
    return x >= 0 && y >= 0 && x < std::min(level.width, kMapSize) && y < std::min(level.height, kMapSize);
}

bool InsideBlock(const CellBlock& block, int x, int y) {
    return x >= block.left && x <= block.right && y >= block.top && y <= block.bottom;
}

// Removes the placed objects (never the hero) standing in `block`; returns
// how many.
int RemoveObjectsIn(LevelRecord& level, const CellBlock& block) {
    const int count = PlacedCount(level);
    // Starts at 1 when the list has a hero, so entry 0 stays whatever the block covers, and at 0
    // for an empty list. Kept entries are packed forward in their order; kept never passes i, so
    // no unread entry is overwritten. With 5 entries of which 2 and 3 stand in the block, kept
    // ends at 3 and the result is 2.
    int kept = std::min(count, 1);
    for (int i = 1; i < count; ++i) {
        const PlacedObject entry = level.placed[i];
        if (!InsideBlock(block, entry.x, entry.y)) level.placed[kept++] = entry;
    }
    level.placedCount = kept;
    return count - kept;
}

// Swaps Left and Right doors and returns every other code as it came. Only the bits under
// kDoorKindMask change, so the rest of the code survives. The empty value is let through before
// its door bits are looked at.
WallCode Mirrored(WallCode code) {
    if (IsEmptyWall(code) || !IsDoor(code)) return code;
    const DoorKind kind = DoorKindOf(code);
    if (kind != DoorKind::Left && kind != DoorKind::Right) return code;
    const int other = static_cast<int>(kind == DoorKind::Left ? DoorKind::Right : DoorKind::Left);
    return static_cast<WallCode>((code & ~kDoorKindMask) | other);
}

// The hero's direction byte (degrees / 2, 0 up, clockwise) after a transform.
std::uint8_t TurnedDirection(std::uint8_t type, RegionTransform transform) {
    const int half = type % 180;  // 180 half-degrees steps make a full turn
    // Each case keeps the sum non-negative before the final % 180. Facing right is 45: MirrorX
    // gives 180 - 45 = 135, left, and a clockwise turn of 135 gives 180, which wraps to 0, up.
    // MirrorY turns 0 into 270, which wraps to 90, down.
    int turned = half;
    switch (transform) {
        case RegionTransform::MirrorX: turned = 180 - half; break;
        case RegionTransform::MirrorY: turned = 90 - half + 180; break;
        case RegionTransform::TurnClockwise: turned = half + 45; break;
        case RegionTransform::TurnCounterClockwise: turned = half + 135; break;
    }
    return static_cast<std::uint8_t>(turned % 180);
}

// Where cell (x, y) of a width x height region lands.
PlacedObject MovedEntry(PlacedObject entry, int width, int height, RegionTransform transform) {
    const int x = entry.x, y = entry.y;
    int nx = x, ny = y;
    switch (transform) {
        case RegionTransform::MirrorX: nx = width - 1 - x; break;
        case RegionTransform::MirrorY: ny = height - 1 - y; break;
        case RegionTransform::TurnClockwise: nx = height - 1 - y; ny = x; break;
        case RegionTransform::TurnCounterClockwise: nx = y; ny = width - 1 - x; break;
    }
    return {static_cast<std::uint8_t>(nx), static_cast<std::uint8_t>(ny), entry.type};
}

// Everything a paste has to know before its first write. When outcome is a refusal the report may
// still hold counts, which PasteCounts relies on.
struct PastePlan {
    Outcome outcome;
    PasteReport report;
    LibraryPlan library;
    CellBlock covered;   // the cells of the level the region covers, inside the map
    bool coversAny = false;
};

// Works out a paste without touching the model. The counts of cells, edges and objects are taken
// before the refusal tests, so they are filled in even when the paste is then refused for its
// entries or the library.
PastePlan PlanPaste(const EditorModel& model, const Part& part, int px, int py) {
    PastePlan plan;
    PasteReport& report = plan.report;
    const LevelRecord* level = ActionLevel(model);
    if (level == nullptr || part.kind != PartKind::Region) {
        plan.outcome =
            Outcome::Refused(level == nullptr ? "No action level is selected." : "The clipboard holds no region of a map.");
        return plan;
    }
    const int w = std::clamp(part.width, 0, kMaxRegionSide);
    const int h = std::clamp(part.height, 0, kMaxRegionSide);
    const auto& grid = PartGrid(part);
    // Runs to w and h inclusive to reach the closing borders. On a map 100 wide, a region 3 wide
    // pasted at column 97 loses no cell, but its column 3 would land on 100, so walls on its right
    // border count as edges left out.
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y) {
            const bool inside = InsideMap(*level, px + x, py + y);
            if (x < w && y < h && !inside) ++report.cellsLeftOut;
            if (inside) continue;
            if (y < h && !IsEmptyWall(grid[x][y].leftWall)) ++report.edgesLeftOut;
            if (x < w && !IsEmptyWall(grid[x][y].topWall)) ++report.edgesLeftOut;
        }
    // Both ends are inclusive, hence the - 1. A region 10 wide at column -3 covers 0 to 6; at
    // column 95 of a map 100 wide it covers 95 to 99. A region wholly outside gives left > right
    // or top > bottom.
    plan.covered = {std::max(px, 0), std::max(py, 0), std::min(px + w, std::min(level->width, kMapSize)) - 1,
                    std::min(py + h, std::min(level->height, kMapSize)) - 1};
    plan.coversAny = plan.covered.left <= plan.covered.right && plan.covered.top <= plan.covered.bottom;

    for (int k = 0; k < RegionObjects(part); ++k) {
        if (InsideMap(*level, px + part.placed[k].x, py + part.placed[k].y)) ++report.objectsPlaced;
        else ++report.objectsLeftOut;
    }
    // A hero that was merely copied is skipped. A carried one that would land beyond the map
    // counts as an object left out, and the level's hero then stays where it is.
    if (part.hasHero != 0 && part.heroCarried != 0) {
        if (InsideMap(*level, px + part.hero.x, py + part.hero.y)) report.heroMoved = true;
        else ++report.objectsLeftOut;
    }
    const int count = PlacedCount(*level);
    for (int i = 1; i < count && plan.coversAny; ++i)
        if (InsideBlock(plan.covered, level->placed[i].x, level->placed[i].y)) ++report.objectsReplaced;

    // A moved hero overwrites entry 0, so it takes up a new entry only when the list is empty.
    // With 4 entries, 2 objects replaced and 4 placed, needed is 4 - 2 + 4 + 0 = 6.
    const int heroEntry = count == 0 && report.heroMoved ? 1 : 0;
    const int needed = count - report.objectsReplaced + report.objectsPlaced + heroEntry;
    // In an empty list the first object appended would become entry 0 and be read as the hero.
    if (count == 0 && report.objectsPlaced > 0 && !report.heroMoved) {
        plan.outcome = Outcome::Refused("This level has no hero yet: place the hero first, then paste objects.");
    } else if (needed > kMaxPlaced) {
        std::string reason = "The paste would need ";
        reason += std::to_string(needed);
        reason += " placed entries; a level holds at most 1024 (the hero and 1023 objects).";
        plan.outcome = Outcome::Refused(std::move(reason));
    } else if (Outcome planned = PlanLibrary(model, part, plan.library); !planned) {
        plan.outcome = std::move(planned);
    }
    report.wallsAdded = plan.library.wallsAdded;
    report.objectsAdded = plan.library.objectsAdded;
    return plan;
}

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Takes the corners in any order. The kMaxRegionSide limit on the right and bottom also keeps the
// extra border column and row that CopyRegion reads within reach, since they lie one past the
// block.
bool RegionBlock(const EditorModel& model, const CellBlock& block, CellBlock& inside) {
    const LevelRecord* level = ActionLevel(model);
    if (level == nullptr) return false;
    inside.left = std::max(std::min(block.left, block.right), 0);
    inside.top = std::max(std::min(block.top, block.bottom), 0);
    inside.right = std::min({std::max(block.left, block.right), level->width - 1, kMaxRegionSide - 1});
    inside.bottom = std::min({std::max(block.top, block.bottom), level->height - 1, kMaxRegionSide - 1});
    return inside.left <= inside.right && inside.top <= inside.bottom;
}

// The part is emptied first, so a failed copy leaves no earlier region in it.
bool CopyRegion(const EditorModel& model, const CellBlock& block, Part& part, bool carryHero) {
    ClearPart(part);
    CellBlock b;
    if (!RegionBlock(model, block, b)) return false;
    const LevelRecord& level = *SelectedLevel(model);
    const int w = b.right - b.left + 1;
    const int h = b.bottom - b.top + 1;
    part.kind = PartKind::Region;
    part.width = w;
    part.height = h;
    auto& grid = PartGrid(part);
    for (int x = 0; x <= w; ++x) {
        const MapCell* column = level.cells[b.left + x];   // b.left + w <= 255
        for (int y = 0; y <= h; ++y) {
            // Cells of the extra column give only their left edge and those of the extra row only
            // their top edge; the other edge belongs to a neighbour outside the block. The corner
            // (w, h) and borders beyond the map stay empty.
            MapCell cell = {kNoWall, kNoWall};
            if (x < w && y < h) {
                cell = column[b.top + y];
            } else if (x == w && y < h && b.left + x < level.width) {
                cell.leftWall = column[b.top + y].leftWall;
            } else if (y == h && x < w && b.top + y < level.height) {
                cell.topWall = column[b.top + y].topWall;
            }
            grid[x][y] = cell;
        }
    }
    const int count = PlacedCount(level);
    for (int i = 0; i < count; ++i) {
        const PlacedObject entry = level.placed[i];
        if (!InsideBlock(b, entry.x, entry.y)) continue;
        // Positions become relative to the block's top left cell, so a paste just adds its target
        // cell.
        const PlacedObject relative = {static_cast<std::uint8_t>(entry.x - b.left),
                                       static_cast<std::uint8_t>(entry.y - b.top), entry.type};
        if (i == 0) {
            part.hasHero = 1;
            part.heroCarried = carryHero ? 1 : 0;
            part.hero = relative;
        } else {
            part.placed[part.placedCount++] = relative;
        }
    }
    GatherPartLibrary(part, model);
    return true;
}

bool ClearRegion(EditorModel& model, const CellBlock& block) {
    // Comes ahead of every change to the level, and also runs when the block turns out to lie
    // outside the map.
    TouchLevel(model, model.selectedLevel);
    CellBlock b;
    if (!RegionBlock(model, block, b)) return false;
    bool cleared = MapClearBlock(model, MapMode::Select, b);
    // The borders the block's copy carries: the left edges of the column
    // right of it and the top edges of the row below it, where they lie in
    // the map.
    LevelRecord& level = *SelectedLevel(model);
    const auto clear = [&cleared](WallCode& edge) {
        cleared = cleared || edge != kNoWall;
        edge = kNoWall;
    };
    if (b.right + 1 < std::min(level.width, kMapSize))
        for (int y = b.top; y <= b.bottom; ++y) clear(level.cells[b.right + 1][y].leftWall);
    if (b.bottom + 1 < std::min(level.height, kMapSize))
        for (int x = b.left; x <= b.right; ++x) clear(level.cells[x][b.bottom + 1].topWall);
    const int removed = RemoveObjectsIn(level, b);
    return cleared || removed > 0;
}

// The copy has to come first, as clearing destroys what it reads; if it fails, the level is left
// uncleared.
bool CutRegion(EditorModel& model, const CellBlock& block, Part& part) {
    return CopyRegion(model, block, part, true) && ClearRegion(model, block);
}

bool TransformRegion(Part& part, RegionTransform transform) {
    if (part.kind != PartKind::Region) return false;
    const int w = std::clamp(part.width, 0, kMaxRegionSide);
    const int h = std::clamp(part.height, 0, kMaxRegionSide);
    const bool turn = transform == RegionTransform::TurnClockwise || transform == RegionTransform::TurnCounterClockwise;
    const int w2 = turn ? h : w;
    const int h2 = turn ? w : h;
    // The part has two grids: the current one is read and the other written, so no edge is
    // overwritten before it has been moved. The result counts only once part.grid is flipped at
    // the end.
    const auto& from = part.grids[part.grid & 1];
    auto& to = part.grids[(part.grid & 1) ^ 1];
    for (int x = 0; x <= w2; ++x) std::fill(to[x], to[x] + h2 + 1, MapCell{kNoWall, kNoWall});
    const bool mirror = !turn;
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y) {
            const WallCode left = mirror ? Mirrored(from[x][y].leftWall) : from[x][y].leftWall;
            const WallCode top = mirror ? Mirrored(from[x][y].topWall) : from[x][y].topWall;
            // The extra row has no left edges and the extra column no top edges. Without these
            // tests the targets below would go wrong: for x = w, w - 1 - x is -1.
            const bool hasLeft = y < h, hasTop = x < w;
            switch (transform) {
                case RegionTransform::MirrorX:
                    // Left edges mirror about w and top edges about w - 1, since an edge is a line
                    // between cells and a top edge belongs to one cell. With w = 3, the left
                    // border at 0 becomes the right border at 3, while the top edge of column 0
                    // goes to column 2.
                    if (hasLeft) to[w - x][y].leftWall = left;
                    if (hasTop) to[w - 1 - x][y].topWall = top;
                    break;
                case RegionTransform::MirrorY:
                    if (hasLeft) to[x][h - 1 - y].leftWall = left;
                    if (hasTop) to[x][h - y].topWall = top;
                    break;
                case RegionTransform::TurnClockwise:   // (X, Y) -> (h - Y, X)
                    // A turn makes left edges into top edges and the reverse. With h = 2, the left
                    // edge of cell (0, 0) becomes the top edge of cell (1, 0), and its top edge
                    // becomes the left edge of column 2, the new right border.
                    if (hasLeft) to[h - 1 - y][x].topWall = left;
                    if (hasTop) to[h - y][x].leftWall = top;
                    break;
                case RegionTransform::TurnCounterClockwise:   // (X, Y) -> (Y, w - X)
                    if (hasLeft) to[y][w - x].topWall = left;
                    if (hasTop) to[y][w - 1 - x].leftWall = top;
                    break;
            }
        }
    for (int k = 0; k < RegionObjects(part); ++k) part.placed[k] = MovedEntry(part.placed[k], w, h, transform);
    if (part.hasHero != 0) {
        part.hero = MovedEntry(part.hero, w, h, transform);
        part.hero.type = TurnedDirection(part.hero.type, transform);
    }
    part.grid = (part.grid & 1) ^ 1;
    part.width = w2;
    part.height = h2;
    return true;
}

WallCode RegionEdge(const Part& part, int x, int y, bool top) {
    if (x < 0 || y < 0 || x > part.width || y > part.height || x >= kPartGridSide || y >= kPartGridSide) return kNoWall;
    const MapCell& cell = PartGrid(part)[x][y];
    return top ? cell.topWall : cell.leftWall;
}

PasteOutcome CheckPaste(const EditorModel& model, const Part& part, int x, int y) {
    const PastePlan plan = PlanPaste(model, part, x, y);
    if (!plan.outcome) return plan.outcome;
    return PasteOutcome::Done(plan.report);
}

PasteReport PasteCounts(const EditorModel& model, const Part& part, int x, int y) {
    return PlanPaste(model, part, x, y).report;
}

PasteOutcome PasteRegion(EditorModel& model, const Part& part, int px, int py) {
    TouchLevel(model, model.selectedLevel);
    // Planned in full before anything is written, so a refusal leaves the library, edges and
    // placed list as they were.
    const PastePlan plan = PlanPaste(model, part, px, py);
    if (!plan.outcome) return plan.outcome;
    ApplyLibrary(model, part, plan.library);
    LevelRecord& level = *SelectedLevel(model);
    const int w = std::clamp(part.width, 0, kMaxRegionSide);
    const int h = std::clamp(part.height, 0, kMaxRegionSide);
    const auto& grid = PartGrid(part);
    // A negative target skips the part of the region before the map: with px = -2 the loop starts
    // at x = 2, which lands on column 0. Past the far side it can stop, since tx only grows.
    for (int x = std::max(0, -px); x <= w; ++x) {
        const int tx = px + x;
        if (tx >= std::min(level.width, kMapSize)) break;
        MapCell* column = level.cells[tx];
        for (int y = std::max(0, -py); y <= h; ++y) {
            const int ty = py + y;
            if (ty >= std::min(level.height, kMapSize)) break;
            // Empty edges are written too and erase what was there. In the extra column only left
            // edges are written and in the extra row only top edges, so the cells beyond keep
            // their other edge.
            if (y < h) column[ty].leftWall = PlannedEdge(plan.library, grid[x][y].leftWall);
            if (x < w) column[ty].topWall = PlannedEdge(plan.library, grid[x][y].topWall);
        }
    }
    // Must run before the region's objects are appended, or they would be removed along with the
    // old ones.
    if (plan.coversAny) RemoveObjectsIn(level, plan.covered);
    if (plan.report.heroMoved) {
        const PlacedObject hero = {static_cast<std::uint8_t>(px + part.hero.x), static_cast<std::uint8_t>(py + part.hero.y),
                                   part.hero.type};
        if (level.placedCount <= 0) {
            // The first entry of a list is the hero; the objects come after it.
            level.placedCount = 1;
        }
        level.placed[0] = hero;
    }
    // Read after the hero is written, so on an empty list the objects start at entry 1. The plan
    // has already checked that the appended entries fit, so the loop needs no limit of its own.
    int count = PlacedCount(level);
    for (int k = 0; k < RegionObjects(part); ++k) {
        const int tx = px + part.placed[k].x, ty = py + part.placed[k].y;
        if (!InsideMap(level, tx, ty)) continue;
        level.placed[count++] = {static_cast<std::uint8_t>(tx), static_cast<std::uint8_t>(ty),
                                 PlannedObjectType(plan.library, part.placed[k].type)};
    }
    level.placedCount = count;
    return PasteOutcome::Done(plan.report);
}

PasteOutcome MoveRegion(EditorModel& model, const CellBlock& block, int x, int y, Part& part) {
    // The paste reads from the part and not from the level, so source and target may overlap. When
    // the block reaches beyond the map, the top left cell of the part inside it lands on (x, y).
    if (!CopyRegion(model, block, part, true)) return Outcome::Refused("Nothing to move: the block lies outside the map.");
    // The same episode: every wall and object matches itself, and the cut
    // frees at least as many placed entries as the paste needs.
    ClearRegion(model, block);
    return PasteRegion(model, part, x, y);
}

std::string PasteText(const PasteOutcome& outcome) { return outcome ? PasteText(outcome.Value()) : outcome.Reason(); }

std::string PasteText(const PasteReport& report) {
    // Only the two counts are filled in, so the wording for library additions comes from
    // LibraryAdditionText.
    LibraryPlan added;
    added.wallsAdded = report.wallsAdded;
    added.objectsAdded = report.objectsAdded;
    std::string text = LibraryAdditionText(added);
    // "2 cells, 7 edges and 1 object", leaving out what is 0.
    std::string leftOut;
    const std::pair<int, std::string> counts[] = {{report.cellsLeftOut, Counted(report.cellsLeftOut, "cell", "cells")},
                                                  {report.edgesLeftOut, Counted(report.edgesLeftOut, "edge", "edges")},
                                                  {report.objectsLeftOut, Counted(report.objectsLeftOut, "object", "objects")}};
    // Counts the non-zero groups still to be named, which picks the separator. With three groups
    // it is 2 after the first, giving a comma, 1 after the second, giving "and", and 0 after the
    // last.
    int remaining = (report.cellsLeftOut > 0) + (report.edgesLeftOut > 0) + (report.objectsLeftOut > 0);
    for (const auto& [n, words] : counts) {
        if (n <= 0) continue;
        --remaining;
        leftOut += words + (remaining > 1 ? ", " : remaining == 1 ? " and " : "");
    }
    if (!leftOut.empty()) text += (text.empty() ? "" : "; ") + leftOut + " left out beyond the map";
    return text;
}

}  // namespace corvane

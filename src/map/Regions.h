// Regions of a level's map: copying a block of cells with its edges and the
// placed objects standing in it, clearing a block with its placed objects,
// mirroring and turning a region, and pasting it at a cell of the selected
// level with what does not fit left out.
//
// A region of a block keeps the left and top edges of its cells and the
// right edges of its last column and the bottom edges of its last row (the
// left and top edges of the cells beyond), so a closed room copied from wall
// to wall keeps its four walls. A paste writes every edge of the region, empty
// ones included: the block it covers becomes the region.
//
// The hero is carried by a cut and by a move: their paste moves the level's
// hero (entry 0) there. A copy only remembers where the hero stood; its paste
// leaves the hero alone, so the hero is never duplicated. Clearing a block
// never removes the hero: a level keeps its hero.
//
// What the map page calls:
//   Ctrl+C   CopyRegion(model, block, part, false), then the clipboard bytes
//            of the part (model/PartJson.h)
//   Ctrl+X   CutRegion(model, block, part) inside one DocumentEdit
//   Delete   ClearRegion(model, block) inside one DocumentEdit
//   Ctrl+V   read the clipboard into the floating part; while it floats at
//            cell (x, y) draw RegionEdge / the part's placed entries and hero
//            offset by (x, y), and show CheckPaste(model, part, x, y) as the
//            label; X, Y, Z, Shift+Z: TransformRegion
//   drop     PasteRegion(model, part, x, y) inside one DocumentEdit
//   Alt-drag MoveRegion(model, block, x, y, part) inside one DocumentEdit
#pragma once

#include <cstdint>
#include <string>

#include "map/MapTools.h"
#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/Part.h"

namespace corvane {

// The block of the selected level that a region of `block` covers: `block`
// put in order and cut to the map. False when no action level is selected or
// nothing of the block lies inside the map.
bool RegionBlock(const EditorModel& model, const CellBlock& block, CellBlock& inside);

// Copies the block (cut to the map) of the selected level into `part` as a
// Region, with the walls and objects of the library it uses. `carryHero`: a
// paste of this region moves the hero (a cut or a move). False, part
// emptied, when there is nothing to copy.
bool CopyRegion(const EditorModel& model, const CellBlock& block, Part& part, bool carryHero);

// Empties exactly what the block's copy carries: the left and top edges of
// its cells inside the map, the left edges of the column right of it and the
// top edges of the row below it (inside the map), and every placed object
// standing in it, the hero excepted; so a cut pasted back where it was gives
// the map back, and a move leaves no edge behind. ("Clear" in "Select:" mode,
// MapClearBlock, leaves the right and bottom borders.) False when nothing
// could be cleared.
bool ClearRegion(EditorModel& model, const CellBlock& block);

// Ctrl+X: CopyRegion (carrying the hero), then ClearRegion.
bool CutRegion(EditorModel& model, const CellBlock& block, Part& part);

enum class RegionTransform {
    MirrorX,            // X: left-right
    MirrorY,            // Y: top-bottom
    TurnClockwise,      // Z: a quarter clockwise
    TurnCounterClockwise // Shift+Z
};

// Mirrors or turns a Region part in place: every edge
// goes where the mirrored or turned picture puts it, border edges included,
// values kept; a mirror swaps the Left and Right door kinds; placed entries
// and the hero move with their cells and the hero's direction turns and
// mirrors (0 up, clockwise; written as 0..179). A turn exchanges width and
// height. False for any other part.
bool TransformRegion(Part& part, RegionTransform transform);

// The edge of the region at (x, y) (x <= width, y <= height) on the left or
// top side, for drawing the floating region; empty outside.
WallCode RegionEdge(const Part& part, int x, int y, bool top);

// What a paste at cell (x, y) of the selected level does: the region's cell
// (0, 0) lands on (x, y); x and y may be negative.
struct PasteReport {
    std::int32_t cellsLeftOut = 0;  // cells of the region beyond the map
    std::int32_t edgesLeftOut = 0;  // walls and doors beyond the map
    std::int32_t objectsLeftOut = 0;
    std::int32_t objectsPlaced = 0;
    std::int32_t objectsReplaced = 0;   // objects of the level under the region, removed
    bool heroMoved = false;
    std::int32_t wallsAdded = 0;
    std::int32_t objectsAdded = 0;
};
// Done with what it does (did), or refused with why (nothing changed).
using PasteOutcome = OutcomeOf<PasteReport>;

// What a paste at (x, y) would do, or why it would be refused.
PasteOutcome CheckPaste(const EditorModel& model, const Part& part, int x, int y);
// What lands and what is left out at (x, y), whether or not the paste would be
// refused (a move frees the cells it leaves, so what stands there now does
// not refuse it).
PasteReport PasteCounts(const EditorModel& model, const Part& part, int x, int y);

// Pastes a Region part at cell (x, y) of the selected
// level: the walls and objects it uses are matched in the library or added;
// every edge and cell that fits is written, the objects of the level standing
// under it (not the hero) are replaced by the region's, a carried hero moves.
// Refused, with nothing changed, when the library has no room, when the
// placed list would pass 1024 entries, or when objects would come into a
// level without a hero.
PasteOutcome PasteRegion(EditorModel& model, const Part& part, int x, int y);

// Alt-drag: the block is cut and pasted with its top-left cell at (x, y) in
// one step; `part` is the scratch that carries it (and holds it afterwards).
PasteOutcome MoveRegion(EditorModel& model, const CellBlock& block, int x, int y, Part& part);

// The map label after a paste: "2 walls and 1 object added to the library",
// "3 cells, 5 edges and 1 object left out beyond the map" (counts of 0 not
// named), both joined by "; "; for an outcome, the refusal when refused.
// Empty when there is nothing to say.
std::string PasteText(const PasteReport& report);
std::string PasteText(const PasteOutcome& outcome);

}  // namespace corvane

// A region floating over the map before it is placed: a paste (Ctrl+V) that
// follows the pointer until a click or Enter places it, or a block dragged
// with Alt held, which moves there when the button is released. Which cell of
// the map the region's top-left cell stands on, which of the region's cells
// the pointer holds, and what the map page shows while it floats.
#pragma once

#include <string>

#include "map/MapTools.h"
#include "map/Regions.h"
#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/Part.h"

namespace corvane {

struct FloatingRegion {
    bool active = false;
    bool moving = false;   // an Alt-drag of `source`, not a paste
    CellBlock source;      // the block being moved (cut to the map)
    int x = 0;             // the map cell under the region's cell (0, 0); may be negative
    int y = 0;
    int grabX = 0;         // the region's cell under the pointer
    int grabY = 0;
};

// Can-checks of the region commands: Ctrl+C, Ctrl+X, Delete and Alt-drag need
// "Select:" mode and a block with some cell inside the map of the selected
// action level; Ctrl+V needs an action level (and something on the clipboard,
// which the page asks).
bool CanCopyRegion(const EditorModel& model, MapMode mode, const CellBlock& block);
bool CanPasteRegion(const EditorModel& model);

// Whether a part taken from the clipboard can float over a map: done for a
// region of at least one cell, refused with why for anything else.
Outcome CheckFloat(const Part& part);

// A paste starts floating with its top-left cell at map cell (column, row).
void StartPasteFloat(FloatingRegion& floating, int column, int row);
// An Alt press on map cell (column, row): true, and a move of `block` (cut
// to the map) starts, held at that cell, when the cell lies in the block
// and the block can be copied; false otherwise (the press selects as usual).
bool StartMoveFloat(FloatingRegion& floating, const EditorModel& model, MapMode mode, const CellBlock& block,
                    int column, int row);
// The pointer is over map cell (column, row): the region follows, the held
// cell under the pointer. True when it moved. A pointer on no cell (column
// or row negative) leaves it where it is.
bool FollowPointer(FloatingRegion& floating, int column, int row);
void EndFloat(FloatingRegion& floating);

// The region's cell (rx, ry) that map cell (column, row) shows while the
// region floats: rx in 0..width and ry in 0..height, where rx == width (ry ==
// height) is the column right of (row below) the region, which shows only
// its right (bottom) border edges. False when the cell shows nothing of it.
bool FloatingCellAt(const FloatingRegion& floating, const Part& part, int column, int row, int& rx, int& ry);

// Whether the move would put the block anywhere but where it stands.
bool MoveChangesPlace(const FloatingRegion& floating);

// The block of the map that a region placed at the floating position covers,
// cut to the map (the selection after a paste or a move). False when it
// covers no cell of the map.
bool PlacedRegionBlock(const EditorModel& model, const FloatingRegion& floating, const Part& part, CellBlock& block);

// The pointer label while the region floats: "Paste at (4, 2)" or "Move to
// (4, 2)", followed by what CheckPaste tells ("; 3 cells and 2 edges left
// out beyond the map") or the refusal.
std::string FloatText(const EditorModel& model, const FloatingRegion& floating, const Part& part);

}  // namespace corvane

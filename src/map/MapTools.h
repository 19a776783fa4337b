// The map drawing tools and the commands of the level map page that change the
// map: map size, drawing one edge, "Room" and "Clear" on a block of cells, the
// ceiling and floor greys. All act on the selected level and do nothing when no
// level is selected.
#pragma once

#include <string>

#include "model/CellBlock.h"
#include "model/EditorModel.h"
#include "model/MouseButtons.h"

namespace corvane {

// The four mode radio buttons of the map page and the two tools chosen by
// key (Line: walls along the grid lines, Rectangle: a room's outline); None
// until one is chosen.
enum class MapMode { None, Draw, Door, Clear, Select, Line, Rectangle };

// A stroke's button: kLeftButton, kOtherButton, or -1 for no stroke.
inline constexpr int kNoStroke = -1;

// Map width / height from the size edits. A value outside 1..255 changes
// nothing (a stored map side is one byte). Columns (rows) the map gains are
// cleared on every row (column) of the map, both edges set to -1. Returns true
// when the size was set.
bool SetMapWidth(EditorModel& model, int width);
bool SetMapHeight(EditorModel& model, int height);

// Why a stroke in `mode` with wall choice `wall` cannot change any edge, as a
// sentence for the user; nullptr when it can, and for the modes that draw
// nothing ("Select:" and none chosen). The line and rectangle tools need what
// "Draw" needs.
const char* MapToolBlocker(const EditorModel& model, MapMode mode, int wall);

// Can-checks of "Room" and "Clear": true when the command would act on a
// block inside the map.
bool CanMapRoom(const EditorModel& model, MapMode mode, int wall);
bool CanMapClearBlock(const EditorModel& model, MapMode mode);

// Draws with the chosen tool on one edge of cell (column, row): the left edge
// for button 0, the top edge for button 1. "Draw" writes wall `wall`, "Door" a
// door of wall `wall` with the kind of door kind item `doorKindItem`, "Clear"
// empties the edge. Nothing happens in any other mode, without a stroke, for a
// cell outside the map, or unless 0 <= wall < wallCount; a door is drawn only
// for walls 0..15, the walls a door can name. Returns true when the edge changed.
bool ApplyMapTool(EditorModel& model, MapMode mode, int button, int column, int row, int wall, int doorKindItem);

// "Room": closes the block with plain walls of wall `wall` (top edges of the
// block's first row and of the row below it, left edges of its first column and
// of the column right of it); a block reaching the map's last column or row is
// shrunk by one there first. Only in "Select:" mode, with a valid wall and a
// block inside the map. Returns true when it wrote.
bool MapRoom(EditorModel& model, MapMode mode, const CellBlock& block, int wall);

// "Clear": empties both edges of every cell of the block (the parts of the block
// outside the map are left alone). Only in "Select:" mode. Returns true when
// it wrote.
bool MapClearBlock(EditorModel& model, MapMode mode, const CellBlock& block);

// The grey lists: item 0 "Black" .. 3 "White". Anything else stores nothing.
bool SetCeilingColor(EditorModel& model, int item);
bool SetFloorColor(EditorModel& model, int item);

// What an edge holds, as the map page's pointer label shows it: "none",
// "wall 5", "door 3 Left".
std::string EdgeText(WallCode code);

// The cell (column, row) of the selected level and its two edges, for the
// pointer label: "(5, 2) left: wall 3, top: none". Empty outside the map or
// without a level.
std::string CellInfoText(const EditorModel& model, int column, int row);

// The first placed entry (lowest index) standing on cell (column, row), or -1.
int FirstPlacedAt(const LevelRecord& level, int column, int row);

}  // namespace corvane

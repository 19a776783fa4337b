// The frame table of an object: seven animations of six frames, each entry 0
// (no picture) or a picture number 1..pictureCount. The frame grid shows one
// column per animation and, below its title row 0, one row per frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/EditorModel.h"
#include "model/ObjectTypes.h"  // AnimationName

namespace corvane {

// Entry index of grid cell (column, row): column * 6 + row - 1 for columns
// 0..6 and frame rows 1..6; -1 for any other cell (the title row included).
int FrameEntryIndex(int column, int row);

// Entry text for the cell editor; nothing without a selected object or for a
// cell that is no frame cell.
std::optional<std::string> GetFrameEntryText(const EditorModel& model, int column, int row);

// Stores the text's integer into the cell's entry when it is 0 or names one of
// the object's pictures (FrameCellValue, CellValues.h). Returns false, with
// nothing changed, for any other text, without a selected object or for a cell
// that is no frame cell.
bool SetFrameEntry(EditorModel& model, int column, int row, std::string_view text);

// Selecting a frame cell that names a picture selects that picture. Returns
// true when the selection was set (the page is then rebuilt).
bool SelectFrameCell(EditorModel& model, int column, int row);

// The frame of `animation` that follows `frame` (cyclically) and names one of
// the object's pictures; `frame` itself when it is the only one, -1 when none
// does. Start with frame -1 to find the first.
int NextAnimationFrame(const ObjectRecord& object, int animation, int frame);

}  // namespace corvane

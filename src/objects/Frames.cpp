/*
 * Maps grid cells to entries of an object's frame table, then reads, stores or follows those
 * entries. The getter, the setter and the cell selection share FrameEntryIndex, whose -1 turns
 * away cells outside the grid. Entries count pictures from 1 while model.selectedPicture counts
 * from 0, so SelectFrameCell takes one off.
 */
#include "objects/Frames.h"

#include "objects/CellValues.h"

#include "model/ObjectTypes.h"
#include "model/DocumentHistory.h"

namespace corvane {

namespace {

bool NamesPicture(const ObjectRecord& object, std::int32_t entry) {
    return entry >= 1 && entry <= object.pictureCount;
}

}  // namespace

// Cell (2, 3) gives 2 * 6 + 3 - 1 = 14, the third frame of the third animation.
int FrameEntryIndex(int column, int row) {
    if (column < 0 || column >= kAnimationCount || row < 1 || row > kFramesPerAnimation) return -1;
    return column * kFramesPerAnimation + row - 1;
}

std::optional<std::string> GetFrameEntryText(const EditorModel& model, int column, int row) {
    const ObjectRecord* object = SelectedObject(model);
    const int index = FrameEntryIndex(column, row);
    if (object == nullptr || index < 0) return std::nullopt;
    return std::to_string(object->frames[index]);
}

bool SetFrameEntry(EditorModel& model, int column, int row, std::string_view text) {
    TouchObject(model, model.selectedObject);
    ObjectRecord* object = SelectedObject(model);
    const int index = FrameEntryIndex(column, row);
    if (object == nullptr || index < 0) return false;
    const CellValue value = FrameCellValue(*object, text);
    if (!value) return false;
    object->frames[index] = value.Value();
    return true;
}

bool SelectFrameCell(EditorModel& model, int column, int row) {
    const ObjectRecord* object = SelectedObject(model);
    const int index = FrameEntryIndex(column, row);
    if (object == nullptr || index < 0 || object->frames[index] <= 0) return false;
    model.selectedPicture = object->frames[index] - 1;
    return true;
}

int NextAnimationFrame(const ObjectRecord& object, int animation, int frame) {
    if (animation < 0 || animation >= kAnimationCount) return -1;
    const std::int32_t* entries = object.frames + animation * kFramesPerAnimation;
    // A frame outside the animation counts as -1, so the search begins at frame 0: (-1 + 1 + 6) %
    // 6 = 0.
    if (frame < -1 || frame >= kFramesPerAnimation) frame = -1;
    // Six steps end on the starting frame itself: from 4 the order is 5, 0, 1, 2, 3, 4.
    for (int step = 1; step <= kFramesPerAnimation; ++step) {
        const int next = (frame + step + kFramesPerAnimation) % kFramesPerAnimation;
        if (NamesPicture(object, entries[next])) return next;
    }
    return -1;
}

}  // namespace corvane

/*
 * Keeps each snapshot as a run of bytes in a circular buffer, with a second circular table giving
 * its offset and size. Record cuts off the redo steps, drops the oldest snapshots until the new
 * one fits and writes it right behind the newest; Undo and Redo only move current_ and read a
 * snapshot back. The runs follow each other without gaps from oldest to newest, so snapshots may
 * be removed only at the two ends.
 */
#include "imageeditor/EditorHistory.h"

#include <algorithm>

namespace corvane {

// The ring holds at least one picture of the largest size, so Record can always make room by
// dropping; fewer than two snapshots would leave nothing to undo to.
EditorHistory::EditorHistory(std::size_t bytes, int snapshots)
    : ringBytes_(std::max(bytes, kHeaderBytes + std::size_t{kMaxPictureSide} * kMaxPictureSide)),
      capacity_(std::max(snapshots, 2)),
      ring_(new std::uint8_t[ringBytes_]),
      entries_(new Entry[static_cast<std::size_t>(capacity_)]) {}

std::size_t EditorHistory::SnapshotSize(const ImageEditorState& state) {
    return kHeaderBytes + static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height);
}

void EditorHistory::Reset(const ImageEditorState& state) {
    first_ = 0;
    count_ = 0;
    current_ = -1;
    used_ = 0;
    Record(state);
}

void EditorHistory::DropOldest() {
    used_ -= entries_[first_].size;
    first_ = (first_ + 1) % capacity_;
    --count_;
    // current_ counts from the oldest snapshot, so it moves down to keep naming the same one.
    --current_;
}

bool EditorHistory::Record(const ImageEditorState& state) {
    if (current_ >= 0 && Equals(At(current_), state)) return false;
    // Drop the redo steps.
    while (count_ > current_ + 1) {
        used_ -= At(count_ - 1).size;
        --count_;
    }
    const std::size_t size = SnapshotSize(state);
    while (count_ > 0 && (count_ == capacity_ || used_ + size > ringBytes_)) DropOldest();
    // The new run starts where the newest ends, wrapped: in a ring of 1000 bytes, offset 990 with
    // size 20 gives 10.
    const std::size_t offset = count_ == 0 ? 0 : (At(count_ - 1).offset + At(count_ - 1).size) % ringBytes_;
    if (count_ == 0) first_ = 0;

    std::size_t pos = offset;
    auto put = [&](std::uint8_t byte) {
        ring_[pos] = byte;
        pos = (pos + 1) % ringBytes_;
    };
    // Each header field gets one byte, so sides must stay below 256. Equals and Restore read the
    // same order, pixels column by column.
    put(static_cast<std::uint8_t>(state.width));
    put(static_cast<std::uint8_t>(state.height));
    put(static_cast<std::uint8_t>(state.depth));
    put(static_cast<std::uint8_t>(state.masked));
    for (int x = 0; x < state.width; ++x)
        for (int y = 0; y < state.height; ++y) put(static_cast<std::uint8_t>(state.pixels[x][y]));

    ++count_;
    At(count_ - 1) = Entry{offset, size};
    used_ += size;
    current_ = count_ - 1;
    return true;
}

bool EditorHistory::Equals(const Entry& entry, const ImageEditorState& state) const {
    // Equal sizes do not prove equal shapes: 2 x 6 and 3 x 4 both take 16 bytes, so the header is
    // compared as well.
    if (entry.size != SnapshotSize(state)) return false;
    std::size_t pos = entry.offset;
    if (ByteAt(pos) != state.width || ByteAt(pos + 1) != state.height || ByteAt(pos + 2) != state.depth ||
        ByteAt(pos + 3) != state.masked)
        return false;
    pos += kHeaderBytes;
    for (int x = 0; x < state.width; ++x)
        for (int y = 0; y < state.height; ++y, ++pos)
            if (ByteAt(pos) != state.pixels[x][y]) return false;
    return true;
}

void EditorHistory::Restore(const Entry& entry, ImageEditorState& state) const {
    std::size_t pos = entry.offset;
    state.width = ByteAt(pos);
    state.height = ByteAt(pos + 1);
    const int depth = ByteAt(pos + 2);
    const int masked = ByteAt(pos + 3);
    pos += kHeaderBytes;
    for (int x = 0; x < state.width; ++x)
        for (int y = 0; y < state.height; ++y, ++pos) state.pixels[x][y] = ByteAt(pos);
    if (depth != state.depth || masked != state.masked || state.paletteCount == 0) {
        BuildEditorPalette(state, depth, masked);
        // Going from five colours to two, an index of 4 becomes 1.
        state.leftColorIndex = std::min(state.leftColorIndex, state.paletteCount - 1);
        state.rightColorIndex = std::min(state.rightColorIndex, state.paletteCount - 1);
    }
    state.paintButton = kNoButton;
    state.strokeChanged = 0;
}

bool EditorHistory::Undo(ImageEditorState& state) {
    if (!CanUndo()) return false;
    --current_;
    Restore(At(current_), state);
    return true;
}

bool EditorHistory::Redo(ImageEditorState& state) {
    if (!CanRedo()) return false;
    ++current_;
    Restore(At(current_), state);
    return true;
}

}  // namespace corvane

// Undo and redo for the Image Editor: a snapshot of the picture (size, depth,
// mask and pixels) after every change since the editor was opened. Snapshots
// live in one byte ring allocated with the history, so recording a change
// allocates nothing; when the ring is full the oldest snapshots are dropped
// (thousands of changes of a wall-sized picture fit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imageeditor/ImageEditor.h"

namespace corvane {

class EditorHistory {
public:
    static constexpr std::size_t kDefaultBytes = std::size_t{8} << 20;
    static constexpr int kDefaultSnapshots = 8192;

    explicit EditorHistory(std::size_t bytes = kDefaultBytes, int snapshots = kDefaultSnapshots);

    // Forgets everything and takes `state` as the starting point.
    void Reset(const ImageEditorState& state);
    // Takes `state` as the newest snapshot after the current one, dropping the
    // redo steps. Returns false when it equals the current snapshot.
    bool Record(const ImageEditorState& state);

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < count_; }
    // Restore the previous or next snapshot. The colours keep their indices
    // where the palette still has them; the button in progress is cancelled.
    bool Undo(ImageEditorState& state);
    bool Redo(ImageEditorState& state);

    int SnapshotCount() const { return count_; }
    // The ring bytes one snapshot of `state` takes.
    static std::size_t SnapshotSize(const ImageEditorState& state);

private:
    struct Entry {
        std::size_t offset;  // in the ring
        std::size_t size;
    };
    static constexpr std::size_t kHeaderBytes = 4;

    Entry& At(int logical) { return entries_[(first_ + logical) % capacity_]; }
    const Entry& At(int logical) const { return entries_[(first_ + logical) % capacity_]; }
    std::uint8_t ByteAt(std::size_t offset) const { return ring_[offset % ringBytes_]; }
    bool Equals(const Entry& entry, const ImageEditorState& state) const;
    void Restore(const Entry& entry, ImageEditorState& state) const;
    void DropOldest();

    std::size_t ringBytes_;
    int capacity_;
    std::unique_ptr<std::uint8_t[]> ring_;
    std::unique_ptr<Entry[]> entries_;
    int first_ = 0;          // ring index of the oldest snapshot
    int count_ = 0;          // snapshots held
    int current_ = -1;       // logical index of the snapshot shown
    std::size_t used_ = 0;   // ring bytes held by the snapshots
};

}  // namespace corvane

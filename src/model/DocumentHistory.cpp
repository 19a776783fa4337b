/*
 * Keeps finished edits as byte segments in one fixed buffer and takes them back or does them again
 * on the model. Steps sit in a ring indexed from the oldest: those below current_ can be undone,
 * those from current_ up to count_ redone, and the bytes of a step being built lie behind them.
 * When the buffer is full, Reserve drops the redo steps, then the oldest ones, and the save point
 * shifts along. Change stamps per level let views ask what a step wrote.
 */
#include "model/DocumentHistory.h"

#include <sys/mman.h>

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <new>

#include "model/ByteRuns.h"

namespace corvane {

namespace {

void* MapBytes(std::size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return memory;
}

}  // namespace

// ---- the history ----

DocumentHistory::DocumentHistory(std::size_t budgetBytes) : budget_(budgetBytes) {
    // Room for one copy of the model's records plus four bytes per field for all 256 + 64 + 256 +
    // 16 = 592 of them, enough for an edit that copies each record once.
    scratchSize_ = sizeof(EditorModel) + std::size_t{4} * kMaxRecordFields * (kMaxLevels + kMaxWalls + kMaxObjects + kMaxEpisodes);
    buffer_ = static_cast<std::uint8_t*>(MapBytes(budget_));
    try {
        scratch_ = static_cast<std::uint8_t*>(MapBytes(scratchSize_));
        steps_ = new Step[kMaxSteps];
    } catch (...) {
        // The destructor does not run when a constructor throws, so the mappings made so far are
        // released here; scratch_ is still null if its own mapping failed.
        munmap(buffer_, budget_);
        if (scratch_ != nullptr) munmap(scratch_, scratchSize_);
        throw;
    }
}

DocumentHistory::~DocumentHistory() {
    munmap(buffer_, budget_);
    munmap(scratch_, scratchSize_);
    delete[] steps_;
}

void DocumentHistory::Reset(bool modified) {
    first_ = 0;
    count_ = 0;
    current_ = 0;
    used_ = 0;
    savePoint_ = 0;
    saveValid_ = !modified;
    tablesChanged_ = false;
    mergeOpen_ = false;
    tooLarge_ = false;
    AllLevelsChanged();
    // The listener runs inside Changed, so the fields above must already describe the empty
    // history.
    Changed();
    // Give the pages of the dropped steps back.
    madvise(buffer_, budget_, MADV_DONTNEED);
}

StepPlace DocumentHistory::UndoPlaceBefore() const { return CanUndo() ? StepAt(current_ - 1).before : StepPlace{}; }
StepPlace DocumentHistory::UndoPlaceAfter() const { return CanUndo() ? StepAt(current_ - 1).after : StepPlace{}; }
StepPlace DocumentHistory::RedoPlaceBefore() const { return CanRedo() ? StepAt(current_).before : StepPlace{}; }
std::int32_t DocumentHistory::UndoEpisode() const { return CanUndo() ? StepAt(current_ - 1).undoEpisode : -1; }
std::int32_t DocumentHistory::RedoEpisode() const { return CanRedo() ? StepAt(current_).redoEpisode : -1; }
// The view points into the step's own ring entry: copy the text if it must outlast later edits.
std::string_view DocumentHistory::UndoName() const { return CanUndo() ? StepAt(current_ - 1).name : ""; }
std::string_view DocumentHistory::RedoName() const { return CanRedo() ? StepAt(current_).name : ""; }

void DocumentHistory::EndOpenEdit() {
    if (open_ != nullptr) open_->End();
}

bool DocumentHistory::Undo(EditorModel& model) {
    if (!CanUndo() || open_ != nullptr) return false;
    const Step& step = StepAt(current_ - 1);
    // The step's bytes may address the working tables, which must then hold the episode it was
    // recorded on; nothing is written otherwise.
    if (model.selectedEpisode != step.undoEpisode) return false;
    Apply(model, step, true);
    --current_;
    mergeOpen_ = false;
    Changed();
    return true;
}

bool DocumentHistory::Redo(EditorModel& model) {
    if (!CanRedo() || open_ != nullptr) return false;
    const Step& step = StepAt(current_);
    if (model.selectedEpisode != step.redoEpisode) return false;
    Apply(model, step, false);
    ++current_;
    mergeOpen_ = false;
    Changed();
    return true;
}

void DocumentHistory::Apply(EditorModel& model, const Step& step, bool undo) {
    ApplySegments(reinterpret_cast<std::uint8_t*>(&model), buffer_ + step.offset, buffer_ + step.offset + step.size, undo);
    // A step that wrote the slot of the episode selected while it was made
    // (a rename, a move) wrote it whole, its data as it was then: the working
    // tables, which may have been stored into that slot since, must be stored
    // again before the slot is read.
    if (step.tables || step.selectedSlot) tablesChanged_ = true;
    NoteChangedLevels(buffer_ + step.offset, buffer_ + step.offset + step.size);
}

void DocumentHistory::NoteChangedLevels(const std::uint8_t* begin, const std::uint8_t* end) {
    ++levelChanges_;
    ForEachRange(
        begin, end,
        [](void* context, std::uint32_t offset, std::uint32_t length) {
            auto& history = *static_cast<DocumentHistory*>(context);
            constexpr std::size_t kLevels = offsetof(EditorModel, levels);
            constexpr std::size_t kLevelsEnd = kLevels + sizeof(EditorModel::levels);
            const std::size_t from = std::max<std::size_t>(offset, kLevels);
            const std::size_t to = std::min<std::size_t>(std::size_t{offset} + length, kLevelsEnd);
            if (length == 0 || from >= to) return;
            // The range is clipped to the levels array and its end is exclusive, hence the - 1:
            // one that ends exactly where level 3 starts marks level 2 last. All levels of one
            // call share one stamp.
            for (std::size_t level = (from - kLevels) / sizeof(LevelRecord); level <= (to - 1 - kLevels) / sizeof(LevelRecord);
                 ++level)
                history.levelChangedAt_[level] = history.levelChanges_;
        },
        this);
}

DocumentHistory::ChangedLevels DocumentHistory::LevelsChangedSince(std::uint64_t count) const {
    ChangedLevels changed;
    changed.all = allLevelsChangedAt_ > count;
    if (changed.all) return changed;
    // The comparison is strict: a view that last saw 7 gets a level stamped 8, but not one stamped
    // 7.
    for (int level = 0; level < kMaxLevels; ++level)
        if (levelChangedAt_[level] > count) changed.levels.set(static_cast<std::size_t>(level));
    return changed;
}

void DocumentHistory::MarkSaved() {
    savePoint_ = current_;
    saveValid_ = true;
    // Typing merged into the step just saved would leave current_ equal to savePoint_ and hide the
    // change, so the next typing must start a new step.
    mergeOpen_ = false;
}

bool DocumentHistory::Modified() const { return !saveValid_ || savePoint_ != current_; }

bool DocumentHistory::TakeTooLargeNotice() {
    const bool notice = tooLarge_;
    tooLarge_ = false;
    return notice;
}

void DocumentHistory::DropOldest(std::int32_t steps) {
    steps = std::min(steps, count_);
    first_ = (first_ + steps) % kMaxSteps;
    count_ -= steps;
    current_ -= steps;
    // The save point counts steps from the oldest, so it shifts too: saved at 3, dropping 5 gives
    // -2, a state undo can no longer reach.
    savePoint_ -= steps;
    if (savePoint_ < 0) saveValid_ = false;
}

void DocumentHistory::DropRedo() {
    if (current_ == count_) return;
    // The step being built moves to where the first of them began.
    const std::size_t to = StepAt(current_).offset;
    std::memmove(buffer_ + to, buffer_ + buildStart_, used_ - buildStart_);
    used_ -= buildStart_ - to;
    buildStart_ = to;
    // A save point beyond current_ needed the dropped steps; one equal to current_ is still
    // reachable and stays valid.
    if (savePoint_ > current_) saveValid_ = false;
    count_ = current_;
}

bool DocumentHistory::Reserve(std::size_t bytes) {
    if (used_ + bytes <= budget_) return true;
    DropRedo();
    if (used_ + bytes <= budget_) return true;
    // Every step still held lies before the step being built.
    const std::size_t building = used_ - buildStart_;
    if (building + bytes > budget_) return false;
    // Free at least a quarter of the budget so that the move below stays rare.
    const std::size_t wanted = std::max(used_ + bytes - budget_, budget_ / 4);
    std::size_t freed = 0;
    std::int32_t drop = 0;
    while (drop < count_ && freed < wanted) freed += StepAt(drop++).size;
    // DropRedo has made current_ equal to count_, so current_ cannot fall below zero here.
    DropOldest(drop);
    const std::size_t keepFrom = count_ > 0 ? StepAt(0).offset : buildStart_;
    std::memmove(buffer_, buffer_ + keepFrom, used_ - keepFrom);
    // Offsets count from the start of the buffer, so they must follow the bytes just moved or undo
    // would read another step's segments.
    for (std::int32_t i = 0; i < count_; ++i) StepAt(i).offset -= keepFrom;
    buildStart_ -= keepFrom;
    used_ -= keepFrom;
    return used_ + bytes <= budget_;
}

}  // namespace corvane

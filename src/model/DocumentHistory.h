// The document history: undo and redo of every edit of the main window.
//
// A command writes the model directly; before it writes a record it names the
// record through the Touch functions below. While a DocumentEdit is open, each
// first touch of a record copies the record into the edit's scratch area; when
// the edit ends, the used part of every touched record (before or after the
// command) is compared with its copy and only the bytes that changed are kept,
// as ranges of (offset, old bytes, new bytes) in one budget allocated once;
// long runs of one value are kept packed. Undo writes the old bytes back, redo
// the new ones. A command that changed nothing leaves no step.
//
// The used part of a record is what the episode file keeps of it: a level's
// name up to its zero and its kind, an action level's map (the cells inside
// its width and height, placed entries, greys), a story text level's text up
// to the zero; a wall's picture and, while switched on, its corner picture,
// up to their lengths; an object's parameters, frames and pictures up to
// pictureCount; an episode slot's name up to its zero and its data.
// Bytes used before and after a step are kept only where they changed; bytes
// used on one side only are kept whole, so that a step stays exact after its
// episode was stored and read again. An episode slot is always kept whole:
// the selected episode's slot is rewritten by saves and switches. So are the
// working tables of a step that read another episode into them (deleting the
// selected episode): the step brings back the episode it took away, whatever
// was stored or selected since.
//
// The selection indices are recorded with every step (a deleted level comes
// back selected) but a change of selection alone is no step.
//
// Its parts: the records and their used part (HistoryRecords.h), the bytes of
// a step and their one packer (ByteRuns.h), the steps' ring in one budget
// with undo and redo (DocumentHistory.cpp), and the edit that records a step,
// its rewrite passes and the touches (DocumentEdit.cpp).
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/EditorModel.h"
#include "model/HistoryRecords.h"

namespace corvane {

// Where a step was made: the selected episode and level and the page of the
// main window (the page numbers are the window's).
struct StepPlace {
    std::int32_t episode = -1;
    std::int32_t level = -1;
    std::int32_t page = -1;
};

// Steps of this kind follow each other into one step while nothing else
// happens in between (typing in one level's story text).
enum class StepKind : std::uint8_t { Plain, Typing };

inline constexpr std::size_t kDefaultHistoryBudget = std::size_t{64} << 20;

// A step's name for the user ("Delete wall 2"): ISO-8859-1 bytes, cut to fit.
inline constexpr std::size_t kStepNameCapacity = 64;

class DocumentEdit;

class DocumentHistory {
public:
    // Reserves `budgetBytes` for the steps and a scratch area the size of the
    // model for open edits; pages are only used when written. Throws
    // std::bad_alloc.
    explicit DocumentHistory(std::size_t budgetBytes = kDefaultHistoryBudget);
    ~DocumentHistory();
    DocumentHistory(const DocumentHistory&) = delete;
    DocumentHistory& operator=(const DocumentHistory&) = delete;

    // New, Open, a recovered document: no steps, not modified (unless
    // `modified`: a recovered copy differs from its file).
    void Reset(bool modified = false);

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ < count_; }
    // An edit is open (a map stroke while its button is held): Undo ends it,
    // which records its step, and takes that back.
    bool EditOpen() const { return open_ != nullptr; }
    // Ends the open edit, if any: its step is recorded as End records it.
    void EndOpenEdit();
    // Where the step that Undo (Redo) would take back (do again) was made:
    // `after` is where the document stood when the step was done.
    StepPlace UndoPlaceBefore() const;
    StepPlace UndoPlaceAfter() const;
    StepPlace RedoPlaceBefore() const;
    // The episode that must be selected in the working tables for Undo (Redo):
    // the step was recorded on that episode's tables. -1: any.
    std::int32_t UndoEpisode() const;
    std::int32_t RedoEpisode() const;
    // The names of the steps Undo and Redo would act on; empty when there is
    // none (or the step was recorded without a name).
    std::string_view UndoName() const;
    std::string_view RedoName() const;
    // Take back / do again one step; never fails halfway. False when there is
    // none or the working tables hold another episode than the step's.
    bool Undo(EditorModel& model);
    bool Redo(EditorModel& model);

    // The document was saved: this point is unmodified.
    void MarkSaved();
    // The document differs from its last save, New or Open.
    bool Modified() const;

    // The working tables changed (a step done, undone or redone on them)
    // since they were last read from or stored into the selected slot.
    bool WorkingTablesChanged() const { return tablesChanged_; }
    // The working tables were just stored into or read from the selected slot.
    // `exact`: they equal the slot (false after a damaged read).
    void WorkingTablesStored(bool exact = true) {
        tablesChanged_ = !exact;
        AllLevelsChanged();
    }

    // A step was larger than the whole budget: it was done, but the history
    // was emptied. Returns that once and forgets it.
    bool TakeTooLargeNotice();

    // Typing ends (the text field lost the focus): the next typing is a new step.
    void EndMerge() { mergeOpen_ = false; }

    // Which level records of the working tables the steps done, undone or
    // redone wrote, for views that keep something per level (the room figure,
    // the episode overview): each keeps the LevelChangeCount it last saw and
    // asks what changed since (`all`: any of them may differ: after Reset, the
    // tables read or stored, a step too large to keep).
    struct ChangedLevels {
        bool all = false;
        std::bitset<kMaxLevels> levels;
    };
    std::uint64_t LevelChangeCount() const { return levelChanges_; }
    ChangedLevels LevelsChangedSince(std::uint64_t count) const;

    std::int32_t StepCount() const { return count_; }
    std::int32_t UndoCount() const { return current_; }
    std::size_t UsedBytes() const { return used_; }
    std::size_t Budget() const { return budget_; }
    // Bumped by every step done, undone or redone, and by Reset.
    std::uint64_t Generation() const { return generation_; }
    // Runs after every step done, undone or redone and after Reset (not after
    // MarkSaved), and while there is no step to undo when an edit opens or ends
    // without a step (whether Undo can act changes then); empty: none.
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    friend class DocumentEdit;
    friend class EditOnThisThread;
    struct Step {
        std::size_t offset = 0;
        std::size_t size = 0;
        StepPlace before;
        StepPlace after;
        std::int32_t undoEpisode = -1;   // selectedEpisode after the step
        std::int32_t redoEpisode = -1;   // selectedEpisode before it
        StepKind kind = StepKind::Plain;
        bool tables = false;             // touched the working tables
        bool selectedSlot = false;       // touched the slot of the episode selected then
        char name[kStepNameCapacity] = {};   // zero-terminated
    };
    static constexpr std::int32_t kMaxSteps = 16384;

    Step& StepAt(std::int32_t index) { return steps_[(first_ + index) % kMaxSteps]; }
    const Step& StepAt(std::int32_t index) const { return steps_[(first_ + index) % kMaxSteps]; }
    // Space for `bytes` more of the step being built (which starts at
    // `buildStart_`): drops the redo steps, then the oldest steps, and moves
    // the rest to the front.
    // False when even an empty history cannot hold it.
    bool Reserve(std::size_t bytes);
    void DropOldest(std::int32_t steps);
    // Drops the steps that could be redone (the step being built stays).
    void DropRedo();
    void Apply(EditorModel& model, const Step& step, bool undo);

    std::uint8_t* buffer_ = nullptr;
    std::size_t budget_ = 0;
    std::size_t used_ = 0;
    Step* steps_ = nullptr;
    std::int32_t first_ = 0;
    std::int32_t count_ = 0;
    std::int32_t current_ = 0;
    std::int32_t savePoint_ = 0;
    bool saveValid_ = true;
    bool tablesChanged_ = false;
    bool mergeOpen_ = false;
    bool tooLarge_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t levelChanges_ = 1;
    std::uint64_t levelChangedAt_[kMaxLevels] = {};
    std::uint64_t allLevelsChangedAt_ = 1;
    // Notes the levels that the segments [begin, end) write.
    void NoteChangedLevels(const std::uint8_t* begin, const std::uint8_t* end);
    void AllLevelsChanged() { allLevelsChangedAt_ = ++levelChanges_; }
    std::function<void()> listener_;
    void Changed() {
        ++generation_;
        if (listener_) listener_();
    }
    void EditOpenChanged() {
        if (!CanUndo() && listener_) listener_();
    }

    // The step being built by the open edit.
    std::size_t buildStart_ = 0;
    bool buildOverflow_ = false;

    // Scratch for the records the open edit touched.
    std::uint8_t* scratch_ = nullptr;
    std::size_t scratchSize_ = 0;
    DocumentEdit* open_ = nullptr;
};

// One command's edit. Open it before the command runs; when it ends (End or
// the destructor) the changes become one step, or nothing when nothing
// changed. Cancel writes the touched records back as they were. Without a
// history (nullptr) it records nothing. Edits do not nest: an edit opened
// while another is open on the same model records nothing itself.
class DocumentEdit {
public:
    // `name` names the step for the user; it is cut to kStepNameCapacity - 1 bytes.
    DocumentEdit(DocumentHistory* history, EditorModel& model, std::int32_t page, std::string_view name,
                 StepKind kind = StepKind::Plain);
    DocumentEdit(DocumentHistory* history, EditorModel& model, std::int32_t page,
                 StepKind kind = StepKind::Plain)
        : DocumentEdit(history, model, page, std::string_view{}, kind) {}
    ~DocumentEdit();
    DocumentEdit(const DocumentEdit&) = delete;
    DocumentEdit& operator=(const DocumentEdit&) = delete;

    // Names the step anew, for a command whose name tells what it did
    // ("Replace wall 3 by wall 5: 118 edges in 6 levels"); cut as above.
    void Rename(std::string_view name);
    // Ends the edit: true when a step was recorded.
    bool End();
    // Writes back every touched record and the selection; records nothing.
    void Cancel();

    // The touch functions below reach the open edit through these.
    void TouchRecord(HistoryTable table, std::int32_t index);
    // The command reads another episode into the working tables: their
    // records are kept whole on both sides, so that the step brings back the
    // episode it took away whatever the tables hold when it is applied.
    void KeepTablesWhole() { tablesWhole_ = true; }
    bool Active() const { return history_ != nullptr && !ended_; }
    // Ended by End, Cancel or the history's EndOpenEdit.
    bool Ended() const { return ended_; }
    EditorModel& Model() { return model_; }

private:
    friend class RewritePass;
    using PartRewrite = void (*)(void* rewrite, std::uint8_t* bytes, std::size_t length);
    // RewritePass: false when the record was touched (the caller rewrites it
    // unrecorded: its end compares the record).
    bool RewritePart(HistoryTable table, std::int32_t index, std::size_t offset, std::size_t length, PartRewrite call,
                     void* rewrite);
    // Ends the segment the pass wrote, so that a later change of the same
    // bytes is taken back first.
    void EndPassSegment();
    struct Touched {
        HistoryTable table;
        std::int32_t index;
        std::size_t scratchOffset;   // copy of the record, then its field lengths
    };
    static constexpr int kMaxTouched = 1024;

    void SettleRecord(const Touched& touched);
    void Emit(std::size_t modelOffset, const std::uint8_t* oldBytes, std::size_t length, bool trim);
    void EmitRange(std::size_t modelOffset, const std::uint8_t* oldBytes, std::size_t length);
    void Restore();

    DocumentHistory* history_ = nullptr;
    EditorModel& model_;
    std::int32_t page_;
    StepKind kind_;
    char name_[kStepNameCapacity] = {};
    bool ended_ = false;
    StepPlace before_;
    std::int32_t episodeBefore_ = -1;
    Touched touched_[kMaxTouched];
    int touchedCount_ = 0;
    std::size_t scratchUsed_ = 0;
    std::uint8_t touchedBits_[kHistoryTables][kMaxTableRecords / 8 + 1] = {};
    bool documentChanged_ = false;
    bool tables_ = false;
    bool tablesWhole_ = false;
    bool selectedSlot_ = false;
    std::size_t segmentFromBuild_ = 0;   // where this edit's segment starts, from the step's start
    std::size_t firstSegmentFromBuild_ = 0;   // where its first segment starts (passes add segments)
    bool merged_ = false;                     // continues the last step (typing)
    std::int32_t scalars_[kScalarCount] = {};
    // The used fields of the record a pass rewrites (kept for its next part).
    bool partCached_ = false;
    HistoryTable partTable_ = HistoryTable::Levels;
    std::int32_t partIndex_ = -1;
    int partFields_ = 0;
    std::uint32_t partOffsets_[kMaxRecordFields];
    std::uint32_t partLengths_[kMaxRecordFields];
};

// A pass that rewrites the same part of many records in place (renumbering
// every map edge or every placed entry) calls Level or Object for each part
// instead of touching whole records: `rewrite(bytes, length)` runs on the
// `length` bytes at `offset` inside the record, and while an edit is open on
// the model and has not touched the record, the used bytes of the part are
// compared with what they were in the same pass and the changes recorded.
// Nothing of the record is copied whole, and its end does not compare it.
// Within one pass a byte is rewritten at most once, and a rewrite leaves the
// numbers that decide the used part (a level's size, kind and placed count,
// an object's picture count) as they are. The pass ends with its scope.
class RewritePass {
public:
    explicit RewritePass(EditorModel& model);
    ~RewritePass();
    RewritePass(const RewritePass&) = delete;
    RewritePass& operator=(const RewritePass&) = delete;

    template <typename Rewrite>
    void Level(std::int32_t index, std::size_t offset, std::size_t length, Rewrite&& rewrite) {
        Run(HistoryTable::Levels, index, offset, length, &Call<Rewrite>, &rewrite);
    }
    template <typename Rewrite>
    void Object(std::int32_t index, std::size_t offset, std::size_t length, Rewrite&& rewrite) {
        Run(HistoryTable::Objects, index, offset, length, &Call<Rewrite>, &rewrite);
    }

private:
    template <typename Rewrite>
    static void Call(void* rewrite, std::uint8_t* bytes, std::size_t length) {
        (*static_cast<std::remove_reference_t<Rewrite>*>(rewrite))(bytes, length);
    }
    void Run(HistoryTable table, std::int32_t index, std::size_t offset, std::size_t length, DocumentEdit::PartRewrite call,
             void* rewrite);

    EditorModel& model_;
    DocumentEdit* edit_ = nullptr;
};

// Lends the edit open on `history` to the calling thread for the scope's
// life: the touches made on this thread reach it. For a command done on a
// worker thread while the thread that opened the edit waits and touches
// nothing of the model; the edit ends on the thread that opened it.
class EditOnThisThread {
public:
    explicit EditOnThisThread(DocumentHistory& history);
    ~EditOnThisThread();
    EditOnThisThread(const EditOnThisThread&) = delete;
    EditOnThisThread& operator=(const EditOnThisThread&) = delete;

private:
    DocumentEdit* before_;
};

// ---- what a command calls before it writes ----
// Each does nothing unless an edit is open on `model`.

void TouchLevel(EditorModel& model, std::int32_t index);
void TouchLevels(EditorModel& model, std::int32_t from, std::int32_t to);   // [from, to)
void TouchWall(EditorModel& model, std::int32_t index);
void TouchWalls(EditorModel& model, std::int32_t from, std::int32_t to);
void TouchObject(EditorModel& model, std::int32_t index);
void TouchObjects(EditorModel& model, std::int32_t from, std::int32_t to);
void TouchEpisode(EditorModel& model, std::int32_t index);
void TouchEpisodes(EditorModel& model, std::int32_t from, std::int32_t to);
// Every record of the working tables that is used now (a command that reads
// another episode into them); records used afterwards must be touched too.
void TouchWorkingTables(EditorModel& model);

// UsedPartsEqual and CopyUsedParts: model/HistoryRecords.h.

}  // namespace corvane

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "model/ByteRuns.h"
#include "model/DocumentHistory.h"
#include "model/HistoryRecords.h"

namespace corvane {

namespace {

constexpr std::size_t kGap = 16;   // unchanged bytes between two changes that stay in one range
constexpr std::size_t kReleaseScratchAbove = std::size_t{16} << 20;

thread_local DocumentEdit* t_openEdit = nullptr;

void Touch(EditorModel& model, HistoryTable table, std::int32_t from, std::int32_t to) {
    DocumentEdit* edit = t_openEdit;
    if (edit == nullptr || &edit->Model() != &model || !edit->Active()) return;
    from = std::max(from, 0);
    to = std::min(to, TableCapacity(table));
    for (std::int32_t i = from; i < to; ++i) edit->TouchRecord(table, i);
}

}  // namespace

// ---- one edit ----

void DocumentEdit::Rename(std::string_view name) {
    const std::size_t nameLength = std::min(name.size(), kStepNameCapacity - 1);
    std::memset(name_, 0, sizeof name_);
    if (nameLength > 0) std::memcpy(name_, name.data(), nameLength);
}

DocumentEdit::DocumentEdit(DocumentHistory* history, EditorModel& model, std::int32_t page, std::string_view name,
                           StepKind kind)
    : model_(model), page_(page), kind_(kind) {
    Rename(name);
    if (history == nullptr || t_openEdit != nullptr || history->open_ != nullptr) return;
    history_ = history;
    history_->open_ = this;
    t_openEdit = this;
    before_ = {model.selectedEpisode, model.selectedLevel, page};
    episodeBefore_ = model.selectedEpisode;

    DocumentHistory& h = *history_;
    // Typing that goes on continues the last step. (A step that is recorded
    // ends what could be redone; one that changes nothing leaves it.)
    bool merging = false;
    if (kind == StepKind::Typing && h.mergeOpen_ && h.count_ > 0 && h.current_ == h.count_ &&
        h.savePoint_ != h.count_) {
        const DocumentHistory::Step& last = h.StepAt(h.count_ - 1);
        if (last.kind == StepKind::Typing && last.after.episode == before_.episode &&
            last.after.level == before_.level && last.after.page == page) {
            merging = true;
            merged_ = true;
            before_ = last.before;
            episodeBefore_ = last.redoEpisode;
            tables_ = last.tables;
            selectedSlot_ = last.selectedSlot;
            h.buildStart_ = last.offset;
            --h.count_;
            --h.current_;
            documentChanged_ = true;
        }
    }
    if (!merging) h.buildStart_ = h.used_;
    h.buildOverflow_ = false;
    // The segment's size comes first, written when the segment ends.
    if (h.Reserve(4)) {
        h.used_ += 4;
    } else {
        h.buildOverflow_ = true;
    }
    segmentFromBuild_ = h.used_ - h.buildStart_;
    firstSegmentFromBuild_ = segmentFromBuild_;
    // The selection and the counts are recorded with every step.
    for (int i = 0; i < kScalarCount; ++i) scalars_[i] = ReadScalar(model, kScalars[i].offset);
    h.EditOpenChanged();
}

DocumentEdit::~DocumentEdit() { End(); }

void DocumentEdit::TouchRecord(HistoryTable table, std::int32_t index) {
    if (!Active() || index < 0 || index >= TableCapacity(table)) return;
    std::uint8_t& bits = touchedBits_[TableNumber(table)][index / 8];
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (index % 8));
    if ((bits & bit) != 0) return;
    bits |= bit;
    DocumentHistory& h = *history_;
    // Only the used part is copied: the field lengths, then their bytes.
    const std::uint8_t* record = RecordBytes(model_, table, index);
    std::uint32_t offsets[kMaxRecordFields];
    std::uint32_t lengths[kMaxRecordFields];
    const int fields = RecordFields(table, record, index < TableCount(model_, table), offsets, lengths);
    std::size_t need = sizeof(lengths);
    for (int k = 0; k < fields; ++k) need += lengths[k];
    need = (need + 7) / 8 * 8;
    if (touchedCount_ >= kMaxTouched || scratchUsed_ + need > h.scratchSize_) return;   // cannot happen: all records fit
    std::uint8_t* copy = h.scratch_ + scratchUsed_;
    std::memcpy(copy, lengths, sizeof(lengths));
    std::uint8_t* at = copy + sizeof(lengths);
    for (int k = 0; k < fields; ++k) {
        std::memcpy(at, record + offsets[k], lengths[k]);
        at += lengths[k];
    }
    touched_[touchedCount_++] = {table, index, scratchUsed_};
    scratchUsed_ += need;
    if (table != HistoryTable::Episodes) tables_ = true;
    else if (index == before_.episode) selectedSlot_ = true;
}

void DocumentEdit::EmitRange(std::size_t modelOffset, const std::uint8_t* oldBytes, std::size_t length) {
    DocumentHistory& h = *history_;
    if (h.buildOverflow_ || length == 0) return;
    const std::uint8_t* newBytes = reinterpret_cast<const std::uint8_t*>(&model_) + modelOffset;
    const std::size_t raw = 8 + 2 * length;
    if (length >= 64 && h.used_ + raw <= h.budget_) {
        // Room for the bytes as they are: packed in place when that is shorter
        // (8 + old packed + new packed < 2 * length, as below).
        std::uint8_t* at = h.buffer_ + h.used_;
        const std::size_t limit = 2 * length - 8;
        const std::size_t oldPacked = PackRuns(oldBytes, length, at + 16, limit);
        const std::size_t newPacked =
            oldPacked < limit ? PackRuns(newBytes, length, at + 16 + oldPacked, limit - oldPacked) : limit;
        WriteU32(at, static_cast<std::uint32_t>(modelOffset));
        if (oldPacked + newPacked < limit) {
            WriteU32(at + 4, static_cast<std::uint32_t>(length) | kPackedRange);
            WriteU32(at + 8, static_cast<std::uint32_t>(oldPacked));
            WriteU32(at + 12, static_cast<std::uint32_t>(newPacked));
            h.used_ += 16 + oldPacked + newPacked;
        } else {
            WriteU32(at + 4, static_cast<std::uint32_t>(length));
            std::memcpy(at + 8, oldBytes, length);
            std::memcpy(at + 8 + length, newBytes, length);
            h.used_ += raw;
        }
        return;
    }
    const std::size_t oldPacked = length >= 64 ? PackRuns(oldBytes, length, nullptr) : length;
    const std::size_t newPacked = length >= 64 ? PackRuns(newBytes, length, nullptr) : length;
    const bool packed = 8 + oldPacked + newPacked < 2 * length;
    const std::size_t size = 8 + (packed ? 8 + oldPacked + newPacked : 2 * length);
    if (!h.Reserve(size)) {
        h.buildOverflow_ = true;
        return;
    }
    std::uint8_t* at = h.buffer_ + h.used_;
    WriteU32(at, static_cast<std::uint32_t>(modelOffset));
    WriteU32(at + 4, static_cast<std::uint32_t>(length) | (packed ? kPackedRange : 0));
    if (packed) {
        WriteU32(at + 8, static_cast<std::uint32_t>(oldPacked));
        WriteU32(at + 12, static_cast<std::uint32_t>(newPacked));
        PackRuns(oldBytes, length, at + 16);
        PackRuns(newBytes, length, at + 16 + oldPacked);
    } else {
        std::memcpy(at + 8, oldBytes, length);
        std::memcpy(at + 8 + length, newBytes, length);
    }
    h.used_ += size;
}

void DocumentEdit::Emit(std::size_t modelOffset, const std::uint8_t* oldBytes, std::size_t length, bool trim) {
    const std::uint8_t* now = reinterpret_cast<const std::uint8_t*>(&model_) + modelOffset;
    if (!trim) {
        if (std::memcmp(oldBytes, now, length) != 0) documentChanged_ = true;
        EmitRange(modelOffset, oldBytes, length);
        return;
    }
    // Compared a word of 8 bytes at a time; a range ends after more than
    // kGap unchanged bytes.
    const std::size_t words = length / 8;
    auto differs = [&](std::size_t w) { return ReadU64(oldBytes + 8 * w) != ReadU64(now + 8 * w); };
    std::size_t w = 0;
    while (w < words) {
        while (w + 8 <= words && std::memcmp(oldBytes + 8 * w, now + 8 * w, 64) == 0) w += 8;
        while (w < words && !differs(w)) ++w;
        if (w >= words) break;
        const std::size_t start = w;
        std::size_t last = w++;
        while (w < words && 8 * (w - last - 1) <= kGap) {
            if (differs(w)) last = w;
            ++w;
        }
        // The range starts and ends on a changed byte.
        std::size_t first = 8 * start;
        std::size_t end = 8 * (last + 1);
        while (oldBytes[first] == now[first]) ++first;
        while (oldBytes[end - 1] == now[end - 1]) --end;
        documentChanged_ = true;
        EmitRange(modelOffset + first, oldBytes + first, end - first);
        w = last + 1;
    }
    const std::size_t tail = 8 * words;
    if (tail < length && std::memcmp(oldBytes + tail, now + tail, length - tail) != 0) {
        documentChanged_ = true;
        EmitRange(modelOffset + tail, oldBytes + tail, length - tail);
    }
}

void DocumentEdit::SettleRecord(const Touched& touched) {
    const std::uint8_t* copy = history_->scratch_ + touched.scratchOffset;
    std::uint32_t before[kMaxRecordFields];
    std::memcpy(before, copy, sizeof(before));
    const std::uint8_t* old = copy + sizeof(before);
    std::uint32_t offsets[kMaxRecordFields];
    std::uint32_t after[kMaxRecordFields];
    const std::uint8_t* record = RecordBytes(model_, touched.table, touched.index);
    const int fields = RecordFields(touched.table, record, touched.index < TableCount(model_, touched.table), offsets, after);
    const std::size_t base = TableOffset(touched.table, touched.index);
    // Slots are rewritten outside the history (saves, switches): kept whole.
    // So are the working tables when the command read another episode into
    // them: what they hold when the step is applied is then no longer what
    // they held when it was made (an episode deleted as the last one leaves
    // no episode selected, whose tables are whatever was read last), and a
    // step of changed bytes only would mix the two episodes.
    const bool trim = touched.table != HistoryTable::Episodes && !tablesWhole_;
    for (int k = 0; k < fields; ++k) {
        const std::size_t both = std::min(before[k], after[k]);
        if (both > 0) Emit(base + offsets[k], old, both, trim);
        if (before[k] > both) {
            // Used before only: undo must bring it all back.
            Emit(base + offsets[k] + both, old + both, before[k] - both, false);
        } else if (after[k] > both) {
            // Used after only: redo must write it all; before, it was unused.
            Emit(base + offsets[k] + both, record + offsets[k] + both, after[k] - both, false);
        }
        old += before[k];
    }
}

void DocumentEdit::Restore() {
    auto* base = reinterpret_cast<std::uint8_t*>(&model_);
    for (int t = touchedCount_ - 1; t >= 0; --t) {
        const Touched& touched = touched_[t];
        const std::uint8_t* copy = history_->scratch_ + touched.scratchOffset;
        std::uint32_t lengths[kMaxRecordFields];
        std::memcpy(lengths, copy, sizeof(lengths));
        std::uint8_t* record = base + TableOffset(touched.table, touched.index);
        std::uint32_t offsets[kMaxRecordFields];
        std::uint32_t unused[kMaxRecordFields];
        const int fields = RecordFields(touched.table, record, false, offsets, unused);   // the offsets only
        const std::uint8_t* old = copy + sizeof(lengths);
        for (int k = 0; k < fields; ++k) {
            std::memcpy(record + offsets[k], old, lengths[k]);
            old += lengths[k];
        }
    }
    for (int i = 0; i < kScalarCount; ++i) std::memcpy(base + kScalars[i].offset, &scalars_[i], 4);
}

void DocumentEdit::Cancel() {
    if (!Active()) return;
    Restore();
    // The passes' segments hold the old bytes of the parts they rewrote
    // (records first touched after a pass were copied as the pass left them).
    DocumentHistory& h = *history_;
    if (!h.buildOverflow_) {
        const std::uint8_t* first = h.buffer_ + h.buildStart_ + firstSegmentFromBuild_ - 4;
        ApplySegments(reinterpret_cast<std::uint8_t*>(&model_), first, h.buffer_ + h.buildStart_ + segmentFromBuild_ - 4, true);
        h.used_ = h.buildStart_ + firstSegmentFromBuild_;
        segmentFromBuild_ = firstSegmentFromBuild_;
        documentChanged_ = merged_;
    }
    touchedCount_ = 0;
    End();
}

bool DocumentEdit::RewritePart(HistoryTable table, std::int32_t index, std::size_t offset, std::size_t length, PartRewrite call,
                               void* rewrite) {
        if ((touchedBits_[TableNumber(table)][index / 8] & (1u << (index % 8))) != 0) return false;
    DocumentHistory& h = *history_;
    auto* record = const_cast<std::uint8_t*>(RecordBytes(model_, table, index));
    if (h.buildOverflow_ || scratchUsed_ + length > h.scratchSize_) {
        // Too large to keep anyway: the record is copied whole as a touch does.
        TouchRecord(table, index);
        return false;
    }
    if (!partCached_ || partTable_ != table || partIndex_ != index) {
        partFields_ = RecordFields(table, record, index < TableCount(model_, table), partOffsets_, partLengths_);
        partTable_ = table;
        partCached_ = true;
        partIndex_ = index;
    }
    // The used bytes of the part, in the order of the fields (their offsets
    // grow), are kept beyond the touched records' copies while it is rewritten.
    const std::size_t end = offset + length;
    int k = static_cast<int>(std::upper_bound(partOffsets_, partOffsets_ + partFields_, offset) - partOffsets_);
    k = std::max(k - 1, 0);
    const int firstField = k;
    std::uint8_t* old = h.scratch_ + scratchUsed_;
    for (; k < partFields_ && partOffsets_[k] < end; ++k) {
        const std::size_t from = std::max<std::size_t>(offset, partOffsets_[k]);
        const std::size_t to = std::min<std::size_t>(end, partOffsets_[k] + partLengths_[k]);
        if (from < to) std::memcpy(old + (from - offset), record + from, to - from);
    }
    const int lastField = k;
    call(rewrite, record + offset, length);
    const std::size_t base = TableOffset(table, index);
    for (k = firstField; k < lastField; ++k) {
        const std::size_t from = std::max<std::size_t>(offset, partOffsets_[k]);
        const std::size_t to = std::min<std::size_t>(end, partOffsets_[k] + partLengths_[k]);
        if (from < to) Emit(base + from, old + (from - offset), to - from, true);
    }
    if (table != HistoryTable::Episodes) tables_ = true;
    else if (index == before_.episode) selectedSlot_ = true;
    return true;
}

void DocumentEdit::EndPassSegment() {
    partCached_ = false;
    DocumentHistory& h = *history_;
    const std::size_t segmentStart = h.buildStart_ + segmentFromBuild_;
    if (h.buildOverflow_ || h.used_ == segmentStart) return;
    const std::size_t segmentSize = h.used_ - segmentStart;
    if (!h.Reserve(8)) {
        h.buildOverflow_ = true;
        return;
    }
    // Reserve may have moved the step being built to the front.
    WriteU32(h.buffer_ + h.used_, static_cast<std::uint32_t>(segmentSize));
    WriteU32(h.buffer_ + h.used_ - segmentSize - 4, static_cast<std::uint32_t>(segmentSize));
    h.used_ += 8;   // the size after it, and the next segment's size before
    segmentFromBuild_ = h.used_ - h.buildStart_;
}

// ---- passes ----

RewritePass::RewritePass(EditorModel& model) : model_(model) {
    DocumentEdit* edit = t_openEdit;
    if (edit != nullptr && &edit->Model() == &model && edit->Active()) edit_ = edit;
}

RewritePass::~RewritePass() {
    if (edit_ != nullptr && edit_->Active()) edit_->EndPassSegment();
}

void RewritePass::Run(HistoryTable table, std::int32_t index, std::size_t offset, std::size_t length,
                      DocumentEdit::PartRewrite call, void* rewrite) {
    if (index < 0 || index >= TableCapacity(table)) return;
    const bool recorded = edit_ != nullptr && edit_->Active() &&
                          edit_->RewritePart(table, index, offset, length, call, rewrite);
    if (!recorded) call(rewrite, const_cast<std::uint8_t*>(RecordBytes(model_, table, index)) + offset, length);
}

bool DocumentEdit::End() {
    if (!Active()) return false;
    ended_ = true;
    DocumentHistory& h = *history_;
    for (int t = 0; t < touchedCount_; ++t) SettleRecord(touched_[t]);
    // Every number is kept, changed or not: a step taken back or done again
    // leaves the selection exactly as it was, whatever was selected since.
    for (int i = 0; i < kScalarCount; ++i) {
        if (kScalars[i].document && ReadScalar(model_, kScalars[i].offset) != scalars_[i]) documentChanged_ = true;
        EmitRange(kScalars[i].offset, reinterpret_cast<const std::uint8_t*>(&scalars_[i]), 4);
    }
    if (scratchUsed_ > kReleaseScratchAbove) madvise(h.scratch_, scratchUsed_, MADV_DONTNEED);
    h.open_ = nullptr;
    t_openEdit = nullptr;

    if (!h.buildOverflow_ && documentChanged_) {
        // Close the segment: its size before and after it.
        const std::size_t segmentSize = h.used_ - (h.buildStart_ + segmentFromBuild_);
        if (h.Reserve(4)) {
            WriteU32(h.buffer_ + h.used_, static_cast<std::uint32_t>(segmentSize));
            h.used_ += 4;
            // Reserve may have moved the step being built to the front.
            WriteU32(h.buffer_ + h.used_ - 4 - segmentSize - 4, static_cast<std::uint32_t>(segmentSize));
        } else {
            h.buildOverflow_ = true;
        }
    }
    if (h.buildOverflow_) {
        // Done, but too large to keep: nothing before it can be undone either.
        h.first_ = 0;
        h.count_ = 0;
        h.current_ = 0;
        h.used_ = 0;
        h.saveValid_ = false;
        h.mergeOpen_ = false;
        h.tooLarge_ = true;
        if (tables_) h.tablesChanged_ = true;
        h.AllLevelsChanged();
        h.Changed();
        return false;
    }
    if (!documentChanged_) {
        // Nothing changed (or only the selection): no step.
        h.used_ = h.buildStart_;
        h.EditOpenChanged();
        return false;
    }
    // A new step ends what could be redone.
    h.DropRedo();
    if (h.count_ == DocumentHistory::kMaxSteps) h.DropOldest(1);
    DocumentHistory::Step& step = h.steps_[(h.first_ + h.count_) % DocumentHistory::kMaxSteps];
    step.offset = h.buildStart_;
    step.size = h.used_ - h.buildStart_;
    step.before = before_;
    step.after = {model_.selectedEpisode, model_.selectedLevel, page_};
    step.redoEpisode = episodeBefore_;
    step.undoEpisode = model_.selectedEpisode;
    step.kind = kind_;
    step.tables = tables_;
    step.selectedSlot = selectedSlot_;
    std::memcpy(step.name, name_, sizeof(step.name));
    ++h.count_;
    h.current_ = h.count_;
    h.mergeOpen_ = kind_ == StepKind::Typing;
    if (tables_) h.tablesChanged_ = true;
    h.NoteChangedLevels(h.buffer_ + h.buildStart_, h.buffer_ + h.used_);
    h.Changed();
    return true;
}

// ---- an edit lent to another thread ----

EditOnThisThread::EditOnThisThread(DocumentHistory& history) : before_(t_openEdit) { t_openEdit = history.open_; }

EditOnThisThread::~EditOnThisThread() { t_openEdit = before_; }

// ---- touches ----

void TouchLevel(EditorModel& model, std::int32_t index) { Touch(model, HistoryTable::Levels, index, index + 1); }
void TouchLevels(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, HistoryTable::Levels, from, to); }
void TouchWall(EditorModel& model, std::int32_t index) { Touch(model, HistoryTable::Walls, index, index + 1); }
void TouchWalls(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, HistoryTable::Walls, from, to); }
void TouchObject(EditorModel& model, std::int32_t index) { Touch(model, HistoryTable::Objects, index, index + 1); }
void TouchObjects(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, HistoryTable::Objects, from, to); }
void TouchEpisode(EditorModel& model, std::int32_t index) { Touch(model, HistoryTable::Episodes, index, index + 1); }
void TouchEpisodes(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, HistoryTable::Episodes, from, to); }

void TouchWorkingTables(EditorModel& model) {
    DocumentEdit* edit = t_openEdit;
    if (edit != nullptr && &edit->Model() == &model && edit->Active()) edit->KeepTablesWhole();
    Touch(model, HistoryTable::Levels, 0, kMaxLevels);
    Touch(model, HistoryTable::Walls, 0, kMaxWalls);
    Touch(model, HistoryTable::Objects, 0, kMaxObjects);
}

}  // namespace corvane

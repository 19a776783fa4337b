#include "model/DocumentHistory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "model/Picture.h"

namespace corvane {

namespace {

enum Table { kLevels = 0, kWalls = 1, kObjects = 2, kEpisodes = 3 };

constexpr int kMaxFields = 1 + kMapSize + 1 + 1 + 1 + 1 + 1;   // a level has the most
constexpr std::size_t kGap = 16;   // unchanged bytes between two changes that stay in one range
constexpr std::size_t kReleaseScratchAbove = std::size_t{16} << 20;

static_assert(offsetof(LevelRecord, height) == offsetof(LevelRecord, width) + 4);
static_assert(offsetof(LevelRecord, ceilingColor) == offsetof(LevelRecord, placedCount) + 4);
static_assert(offsetof(LevelRecord, floorColor) == offsetof(LevelRecord, placedCount) + 8);
static_assert(offsetof(LevelRecord, kind) == offsetof(LevelRecord, placedCount) + 12);
static_assert(offsetof(ObjectRecord, frames) == offsetof(ObjectRecord, params) + 4 * kParamCount);

thread_local DocumentEdit* t_openEdit = nullptr;

void* MapBytes(std::size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return memory;
}

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) { return std::clamp(value, low, high); }

std::int32_t TableCapacity(int table) {
    switch (table) {
    case kLevels: return kMaxLevels;
    case kWalls: return kMaxWalls;
    case kObjects: return kMaxObjects;
    default: return kMaxEpisodes;
    }
}

std::int32_t TableCount(const EditorModel& model, int table) {
    switch (table) {
    case kLevels: return model.levelCount;
    case kWalls: return model.wallCount;
    case kObjects: return model.objectCount;
    default: return model.episodeCount;
    }
}

const std::uint8_t* RecordBytes(const EditorModel& model, int table, std::int32_t index) {
    switch (table) {
    case kLevels: return reinterpret_cast<const std::uint8_t*>(&model.levels[index]);
    case kWalls: return reinterpret_cast<const std::uint8_t*>(&model.walls[index]);
    case kObjects: return reinterpret_cast<const std::uint8_t*>(&model.objects[index]);
    default: return reinterpret_cast<const std::uint8_t*>(&model.episodes[index]);
    }
}

// The used part of one record as fields: field k starts at offsets[k] inside
// the record and its first lengths[k] bytes are used. Every record of a table
// has the same fields in the same order; an unused record has all lengths 0.
// Returns the field count.
int RecordFields(int table, const std::uint8_t* bytes, bool used, std::uint32_t* offsets, std::uint32_t* lengths) {
    int n = 0;
    auto field = [&](std::size_t offset, std::size_t length) {
        offsets[n] = static_cast<std::uint32_t>(offset);
        lengths[n] = used ? static_cast<std::uint32_t>(length) : 0;
        ++n;
    };
    switch (table) {
    case kLevels: {
        // The file keeps the map of an action level (kind 0) and the text of a
        // story text level: only those are used.
        const auto& level = *reinterpret_cast<const LevelRecord*>(bytes);
        const bool map = level.kind == 0;
        const std::int32_t width = map ? Clamp(level.width, 0, kMapSize) : 0;
        const std::int32_t height = map ? Clamp(level.height, 0, kMapSize) : 0;
        field(offsetof(LevelRecord, name), kNameBytes);
        for (int x = 0; x < kMapSize; ++x)
            field(offsetof(LevelRecord, cells) + sizeof(level.cells[0]) * x, x < width ? sizeof(MapCell) * height : 0);
        field(offsetof(LevelRecord, width), map ? 8 : 0);
        field(offsetof(LevelRecord, placed), map ? sizeof(PlacedObject) * Clamp(level.placedCount, 0, kMaxPlaced) : 0);
        field(offsetof(LevelRecord, placedCount), map ? 12 : 0);
        field(offsetof(LevelRecord, kind), 4);
        field(offsetof(LevelRecord, text),
              map ? 0
                  : std::min<std::size_t>(strnlen(reinterpret_cast<const char*>(level.text), kTextBytes) + 1,
                                          kTextBytes));
        break;
    }
    case kWalls: {
        const auto& wall = *reinterpret_cast<const WallRecord*>(bytes);
        field(offsetof(WallRecord, image), std::min(PictureLength(wall.image), kPictureCapacity));
        // The corner picture is kept only while it is switched on.
        field(offsetof(WallRecord, cornerImage),
              wall.useCornerImage != 0 ? std::min(PictureLength(wall.cornerImage), kPictureCapacity) : 0);
        field(offsetof(WallRecord, useCornerImage), 4);
        break;
    }
    case kObjects: {
        const auto& object = *reinterpret_cast<const ObjectRecord*>(bytes);
        const std::int32_t pictures = Clamp(object.pictureCount, 0, kMaxPictures);
        field(offsetof(ObjectRecord, params), 4 * (kParamCount + kFrameCount));
        for (int i = 0; i < kMaxPictures; ++i)
            field(offsetof(ObjectRecord, pictures) + sizeof(ObjectPicture) * i,
                  i < pictures ? 4 + std::min(PictureLength(object.pictures[i].picture), kPictureCapacity) : 0);
        field(offsetof(ObjectRecord, pictureCount), 4);
        field(offsetof(ObjectRecord, pictureChanged), pictures);
        break;
    }
    default: {
        const auto& slot = *reinterpret_cast<const EpisodeSlot*>(bytes);
        field(offsetof(EpisodeSlot, name), kNameBytes);
        field(offsetof(EpisodeSlot, data), Clamp(slot.length, 0, kEpisodeDataCapacity));
        field(offsetof(EpisodeSlot, length), 4);
        break;
    }
    }
    return n;
}

// The numbers outside the records that every step records.
struct ScalarField {
    std::size_t offset;
    bool document;   // a count (a change is an edit), else a selection
};
// The selected episode counts as the document's: it names the slot the working
// tables belong to, which moving the selected episode changes even where the
// two slots hold the same bytes (the steps before it name the slot it left).
constexpr ScalarField kScalars[] = {
    {offsetof(EditorModel, episodeCount), true},   {offsetof(EditorModel, levelCount), true},
    {offsetof(EditorModel, wallCount), true},      {offsetof(EditorModel, objectCount), true},
    {offsetof(EditorModel, selectedEpisode), true}, {offsetof(EditorModel, selectedLevel), false},
    {offsetof(EditorModel, selectedPlaced), false},  {offsetof(EditorModel, selectedWall), false},
    {offsetof(EditorModel, selectedObject), false},  {offsetof(EditorModel, selectedPicture), false},
};
constexpr int kScalarCount = sizeof(kScalars) / sizeof(kScalars[0]);
static_assert(kScalarCount == 10, "DocumentEdit keeps ten numbers");

std::int32_t ReadScalar(const EditorModel& model, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&model) + offset, 4);
    return value;
}

std::size_t TableOffset(int table, std::int32_t index) {
    switch (table) {
    case kLevels: return offsetof(EditorModel, levels) + sizeof(LevelRecord) * index;
    case kWalls: return offsetof(EditorModel, walls) + sizeof(WallRecord) * index;
    case kObjects: return offsetof(EditorModel, objects) + sizeof(ObjectRecord) * index;
    default: return offsetof(EditorModel, episodes) + sizeof(EpisodeSlot) * index;
    }
}

void Touch(EditorModel& model, int table, std::int32_t from, std::int32_t to) {
    DocumentEdit* edit = t_openEdit;
    if (edit == nullptr || &edit->model() != &model || !edit->Active()) return;
    from = std::max(from, 0);
    to = std::min(to, TableCapacity(table));
    for (std::int32_t i = from; i < to; ++i) edit->TouchRecord(table, i);
}

std::uint32_t ReadU32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

void WriteU32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

// A range keeps its old and its new bytes, each either as they are or, when
// that is shorter (long runs of one value: the empty edges of a map that a
// wall deletion rewrites), packed as runs of one 4-byte word: (count, word)
// pairs for the whole words, then the last bytes as they are. The flag is the
// length's top bit.
constexpr std::uint32_t kPackedRange = 0x80000000u;

std::uint64_t Word64(const std::uint8_t* at) {
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

std::uint32_t Word(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// The bytes `bytes` take packed.
std::size_t PackedSize(const std::uint8_t* bytes, std::size_t length) {
    const std::size_t words = length / 4;
    std::size_t runs = 0;
    for (std::size_t w = 0; w < words;) {
        const std::uint32_t value = Word(bytes + 4 * w);
        ++runs;
        ++w;
        while (w < words && Word(bytes + 4 * w) == value) ++w;
    }
    return 8 * runs + length % 4;
}

void Pack(const std::uint8_t* bytes, std::size_t length, std::uint8_t* out) {
    const std::size_t words = length / 4;
    for (std::size_t w = 0; w < words;) {
        const std::uint32_t value = Word(bytes + 4 * w);
        std::size_t end = w + 1;
        while (end < words && Word(bytes + 4 * end) == value) ++end;
        WriteU32(out, static_cast<std::uint32_t>(end - w));
        std::memcpy(out + 4, &value, 4);
        out += 8;
        w = end;
    }
    std::memcpy(out, bytes + 4 * words, length % 4);
}

// Packs `bytes` into `out` as Pack does while that takes fewer than `limit`
// bytes; returns the packed size, or `limit` or more when it would not fit.
// Runs are followed two words at a time.
std::size_t PackWithin(const std::uint8_t* bytes, std::size_t length, std::uint8_t* out, std::size_t limit) {
    const std::size_t words = length / 4;
    std::size_t size = 0;
    for (std::size_t w = 0; w < words;) {
        if (size + 8 >= limit) return limit;
        const std::uint32_t value = Word(bytes + 4 * w);
        const std::uint64_t pair = std::uint64_t{value} * 0x100000001u;
        std::size_t end = w + 1;
        while (end + 2 <= words && Word64(bytes + 4 * end) == pair) end += 2;
        if (end < words && Word(bytes + 4 * end) == value) ++end;
        WriteU32(out + size, static_cast<std::uint32_t>(end - w));
        std::memcpy(out + size + 4, &value, 4);
        size += 8;
        w = end;
    }
    if (size + length % 4 >= limit) return limit;
    std::memcpy(out + size, bytes + 4 * words, length % 4);
    return size + length % 4;
}

void Unpack(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* to, std::size_t length) {
    const std::uint8_t* end = packed + packedSize - length % 4;
    std::uint8_t* at = to;
    while (packed < end) {
        const std::uint32_t count = ReadU32(packed);
        for (std::uint32_t k = 0; k < count; ++k, at += 4) std::memcpy(at, packed + 4, 4);
        packed += 8;
    }
    std::memcpy(at, packed, length % 4);
}

}  // namespace

// ---- the history ----

DocumentHistory::DocumentHistory(std::size_t budgetBytes) : budget_(budgetBytes) {
    scratchSize_ = sizeof(EditorModel) + std::size_t{4} * kMaxFields * (kMaxLevels + kMaxWalls + kMaxObjects + kMaxEpisodes);
    buffer_ = static_cast<std::uint8_t*>(MapBytes(budget_));
    try {
        scratch_ = static_cast<std::uint8_t*>(MapBytes(scratchSize_));
        steps_ = new Step[kMaxSteps];
    } catch (...) {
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
    Changed();
    // Give the pages of the dropped steps back.
    madvise(buffer_, budget_, MADV_DONTNEED);
}

StepPlace DocumentHistory::UndoPlaceBefore() const { return CanUndo() ? StepAt(current_ - 1).before : StepPlace{}; }
StepPlace DocumentHistory::UndoPlaceAfter() const { return CanUndo() ? StepAt(current_ - 1).after : StepPlace{}; }
StepPlace DocumentHistory::RedoPlaceBefore() const { return CanRedo() ? StepAt(current_).before : StepPlace{}; }
std::int32_t DocumentHistory::UndoEpisode() const { return CanUndo() ? StepAt(current_ - 1).undoEpisode : -1; }
std::int32_t DocumentHistory::RedoEpisode() const { return CanRedo() ? StepAt(current_).redoEpisode : -1; }
std::string_view DocumentHistory::UndoName() const { return CanUndo() ? StepAt(current_ - 1).name : ""; }
std::string_view DocumentHistory::RedoName() const { return CanRedo() ? StepAt(current_).name : ""; }

void DocumentHistory::EndOpenEdit() {
    if (open_ != nullptr) open_->End();
}

bool DocumentHistory::Undo(EditorModel& model) {
    if (!CanUndo() || open_ != nullptr) return false;
    const Step& step = StepAt(current_ - 1);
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

namespace {

// Writes the old (undo) or the new bytes of the ranges of one segment.
void ApplySegment(std::uint8_t* base, const std::uint8_t* at, const std::uint8_t* segmentEnd, bool undo) {
    while (at < segmentEnd) {
        const std::uint32_t offset = ReadU32(at);
        const std::uint32_t word = ReadU32(at + 4);
        const std::uint32_t length = word & ~kPackedRange;
        const std::uint8_t* bytes = at + 8;
        if ((word & kPackedRange) != 0) {
            const std::uint32_t oldSize = ReadU32(bytes);
            const std::uint32_t newSize = ReadU32(bytes + 4);
            const std::uint8_t* oldPacked = bytes + 8;
            const std::uint8_t* newPacked = oldPacked + oldSize;
            if (undo)
                Unpack(oldPacked, oldSize, base + offset, length);
            else
                Unpack(newPacked, newSize, base + offset, length);
            at = newPacked + newSize;
        } else {
            std::memcpy(base + offset, undo ? bytes : bytes + length, length);
            at = bytes + 2 * std::size_t{length};
        }
    }
}

// Applies the segments [begin, end) of a step. The ranges of one segment
// never overlap, those of different segments may (an edit's passes and its
// end, the edits merged into one step): undo takes the segments back last
// first.
void ApplySegments(EditorModel& model, const std::uint8_t* begin, const std::uint8_t* end, bool undo) {
    auto* base = reinterpret_cast<std::uint8_t*>(&model);
    if (undo) {
        const std::uint8_t* at = end;
        while (at > begin) {
            const std::uint32_t size = ReadU32(at - 4);
            const std::uint8_t* segmentStart = at - 4 - size - 4;
            ApplySegment(base, segmentStart + 4, at - 4, true);
            at = segmentStart;
        }
    } else {
        const std::uint8_t* at = begin;
        while (at < end) {
            const std::uint32_t size = ReadU32(at);
            ApplySegment(base, at + 4, at + 4 + size, false);
            at += 4 + size + 4;
        }
    }
}

}  // namespace

void DocumentHistory::Apply(EditorModel& model, const Step& step, bool undo) {
    ApplySegments(model, buffer_ + step.offset, buffer_ + step.offset + step.size, undo);
    // A step that wrote the slot of the episode selected while it was made
    // (a rename, a move) wrote it whole, its data as it was then: the working
    // tables, which may have been stored into that slot since, must be stored
    // again before the slot is read.
    if (step.tables || step.selectedSlot) tablesChanged_ = true;
}

void DocumentHistory::MarkSaved() {
    savePoint_ = current_;
    saveValid_ = true;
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
    DropOldest(drop);
    const std::size_t keepFrom = count_ > 0 ? StepAt(0).offset : buildStart_;
    std::memmove(buffer_, buffer_ + keepFrom, used_ - keepFrom);
    for (std::int32_t i = 0; i < count_; ++i) StepAt(i).offset -= keepFrom;
    buildStart_ -= keepFrom;
    used_ -= keepFrom;
    return used_ + bytes <= budget_;
}

// ---- one edit ----

DocumentEdit::DocumentEdit(DocumentHistory* history, EditorModel& model, std::int32_t page, std::string_view name,
                           StepKind kind)
    : model_(model), page_(page), kind_(kind) {
    const std::size_t nameLength = std::min(name.size(), kStepNameCapacity - 1);
    if (nameLength > 0) std::memcpy(name_, name.data(), nameLength);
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

void DocumentEdit::TouchRecord(int table, std::int32_t index) {
    if (!Active() || index < 0 || index >= TableCapacity(table)) return;
    std::uint8_t& bits = touchedBits_[table][index / 8];
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (index % 8));
    if ((bits & bit) != 0) return;
    bits |= bit;
    DocumentHistory& h = *history_;
    // Only the used part is copied: the field lengths, then their bytes.
    const std::uint8_t* record = RecordBytes(model_, table, index);
    std::uint32_t offsets[kMaxFields];
    std::uint32_t lengths[kMaxFields];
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
    if (table != kEpisodes) tables_ = true;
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
        const std::size_t oldPacked = PackWithin(oldBytes, length, at + 16, limit);
        const std::size_t newPacked =
            oldPacked < limit ? PackWithin(newBytes, length, at + 16 + oldPacked, limit - oldPacked) : limit;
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
    const std::size_t oldPacked = length >= 64 ? PackedSize(oldBytes, length) : length;
    const std::size_t newPacked = length >= 64 ? PackedSize(newBytes, length) : length;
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
        Pack(oldBytes, length, at + 16);
        Pack(newBytes, length, at + 16 + oldPacked);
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
    auto differs = [&](std::size_t w) { return Word64(oldBytes + 8 * w) != Word64(now + 8 * w); };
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
    std::uint32_t before[kMaxFields];
    std::memcpy(before, copy, sizeof(before));
    const std::uint8_t* old = copy + sizeof(before);
    std::uint32_t offsets[kMaxFields];
    std::uint32_t after[kMaxFields];
    const std::uint8_t* record = RecordBytes(model_, touched.table, touched.index);
    const int fields = RecordFields(touched.table, record, touched.index < TableCount(model_, touched.table), offsets, after);
    const std::size_t base = TableOffset(touched.table, touched.index);
    // Slots are rewritten outside the history (saves, switches): kept whole.
    // So are the working tables when the command read another episode into
    // them: what they hold when the step is applied is then no longer what
    // they held when it was made (an episode deleted as the last one leaves
    // no episode selected, whose tables are whatever was read last), and a
    // step of changed bytes only would mix the two episodes.
    const bool trim = touched.table != kEpisodes && !tablesWhole_;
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
        std::uint32_t lengths[kMaxFields];
        std::memcpy(lengths, copy, sizeof(lengths));
        std::uint8_t* record = base + TableOffset(touched.table, touched.index);
        std::uint32_t offsets[kMaxFields];
        std::uint32_t unused[kMaxFields];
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
        ApplySegments(model_, first, h.buffer_ + h.buildStart_ + segmentFromBuild_ - 4, true);
        h.used_ = h.buildStart_ + firstSegmentFromBuild_;
        segmentFromBuild_ = firstSegmentFromBuild_;
        documentChanged_ = merged_;
    }
    touchedCount_ = 0;
    End();
}

bool DocumentEdit::RewritePart(int table, std::int32_t index, std::size_t offset, std::size_t length, PartRewrite call,
                               void* rewrite) {
    static_assert(kMaxPartFields == kMaxFields);
    if ((touchedBits_[table][index / 8] & (1u << (index % 8))) != 0) return false;
    DocumentHistory& h = *history_;
    auto* record = const_cast<std::uint8_t*>(RecordBytes(model_, table, index));
    if (h.buildOverflow_ || scratchUsed_ + length > h.scratchSize_) {
        // Too large to keep anyway: the record is copied whole as a touch does.
        TouchRecord(table, index);
        return false;
    }
    if (partTable_ != table || partIndex_ != index) {
        partFields_ = RecordFields(table, record, index < TableCount(model_, table), partOffsets_, partLengths_);
        partTable_ = table;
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
    if (table != kEpisodes) tables_ = true;
    else if (index == before_.episode) selectedSlot_ = true;
    return true;
}

void DocumentEdit::EndPassSegment() {
    partTable_ = -1;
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
    if (edit != nullptr && &edit->model() == &model && edit->Active()) edit_ = edit;
}

RewritePass::~RewritePass() {
    if (edit_ != nullptr && edit_->Active()) edit_->EndPassSegment();
}

void RewritePass::Run(int table, std::int32_t index, std::size_t offset, std::size_t length,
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
    h.Changed();
    return true;
}

// ---- touches ----

void TouchLevel(EditorModel& model, std::int32_t index) { Touch(model, kLevels, index, index + 1); }
void TouchLevels(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, kLevels, from, to); }
void TouchWall(EditorModel& model, std::int32_t index) { Touch(model, kWalls, index, index + 1); }
void TouchWalls(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, kWalls, from, to); }
void TouchObject(EditorModel& model, std::int32_t index) { Touch(model, kObjects, index, index + 1); }
void TouchObjects(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, kObjects, from, to); }
void TouchEpisode(EditorModel& model, std::int32_t index) { Touch(model, kEpisodes, index, index + 1); }
void TouchEpisodes(EditorModel& model, std::int32_t from, std::int32_t to) { Touch(model, kEpisodes, from, to); }

void TouchWorkingTables(EditorModel& model) {
    DocumentEdit* edit = t_openEdit;
    if (edit != nullptr && &edit->model() == &model && edit->Active()) edit->KeepTablesWhole();
    Touch(model, kLevels, 0, kMaxLevels);
    Touch(model, kWalls, 0, kMaxWalls);
    Touch(model, kObjects, 0, kMaxObjects);
}

// ---- comparing used parts ----

bool UsedPartsEqual(const EditorModel& a, const EditorModel& b, std::string* where) {
    auto differ = [&](std::string text) {
        if (where != nullptr) *where = std::move(text);
        return false;
    };
    static constexpr const char* kScalarNames[] = {"episodeCount", "levelCount", "wallCount", "objectCount",
                                                   "selectedEpisode", "selectedLevel", "selectedPlaced",
                                                   "selectedWall", "selectedObject", "selectedPicture"};
    for (int i = 0; i < kScalarCount; ++i)
        if (ReadScalar(a, kScalars[i].offset) != ReadScalar(b, kScalars[i].offset)) return differ(kScalarNames[i]);
    static constexpr const char* kTableNames[] = {"level", "wall", "object", "episode"};
    std::uint32_t offsets[kMaxFields], lengthsA[kMaxFields], lengthsB[kMaxFields];
    for (int table = kLevels; table <= kEpisodes; ++table) {
        const std::int32_t count = Clamp(TableCount(a, table), 0, TableCapacity(table));
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint8_t* ra = RecordBytes(a, table, i);
            const std::uint8_t* rb = RecordBytes(b, table, i);
            const int fields = RecordFields(table, ra, true, offsets, lengthsA);
            RecordFields(table, rb, true, offsets, lengthsB);
            for (int k = 0; k < fields; ++k) {
                if (lengthsA[k] != lengthsB[k] || std::memcmp(ra + offsets[k], rb + offsets[k], lengthsA[k]) != 0)
                    return differ(std::string(kTableNames[table]) + " " + std::to_string(i) + " field " +
                                  std::to_string(k));
            }
        }
    }
    return true;
}

void CopyUsedParts(EditorModel& to, const EditorModel& from) {
    auto* out = reinterpret_cast<std::uint8_t*>(&to);
    const auto* in = reinterpret_cast<const std::uint8_t*>(&from);
    for (const ScalarField& scalar : kScalars) std::memcpy(out + scalar.offset, in + scalar.offset, 4);
    std::uint32_t offsets[kMaxFields], lengths[kMaxFields];
    for (int table = kLevels; table <= kEpisodes; ++table) {
        const std::int32_t count = Clamp(TableCount(from, table), 0, TableCapacity(table));
        for (std::int32_t i = 0; i < count; ++i) {
            const int fields = RecordFields(table, RecordBytes(from, table, i), true, offsets, lengths);
            const std::size_t base = TableOffset(table, i);
            for (int k = 0; k < fields; ++k) std::memcpy(out + base + offsets[k], in + base + offsets[k], lengths[k]);
        }
    }
}

}  // namespace corvane

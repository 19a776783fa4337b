// The records the document history keeps, as bytes: the four tables (the
// working tables' levels, walls and objects, and the episode slots), where
// each record lies in the model, and its used part: the fields the episode
// file keeps and how many bytes of each are used. Also the numbers outside
// the records (counts, selections) that every step records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/EditorModel.h"

namespace corvane {

enum class HistoryTable : std::int32_t { Levels, Walls, Objects, Episodes };
inline constexpr int kHistoryTables = 4;
// The most records a table holds (its capacity) and the most fields a record
// has (a level: its name, a column of cells per x, size, placed entries,
// placed count and colours, kind, text).
inline constexpr std::int32_t kMaxTableRecords = kMaxLevels > kMaxObjects ? kMaxLevels : kMaxObjects;
inline constexpr int kMaxRecordFields = 1 + kMapSize + 1 + 1 + 1 + 1 + 1;

constexpr int TableNumber(HistoryTable table) { return static_cast<int>(table); }

constexpr std::int32_t TableCapacity(HistoryTable table) {
    switch (table) {
    case HistoryTable::Levels: return kMaxLevels;
    case HistoryTable::Walls: return kMaxWalls;
    case HistoryTable::Objects: return kMaxObjects;
    case HistoryTable::Episodes: break;
    }
    return kMaxEpisodes;
}
static_assert(kMaxWalls <= kMaxTableRecords && kMaxEpisodes <= kMaxTableRecords);

inline std::int32_t TableCount(const EditorModel& model, HistoryTable table) {
    switch (table) {
    case HistoryTable::Levels: return model.levelCount;
    case HistoryTable::Walls: return model.wallCount;
    case HistoryTable::Objects: return model.objectCount;
    case HistoryTable::Episodes: break;
    }
    return model.episodeCount;
}

// Where record `index` of `table` starts inside the model.
inline std::size_t TableOffset(HistoryTable table, std::int32_t index) {
    switch (table) {
    case HistoryTable::Levels: return offsetof(EditorModel, levels) + sizeof(LevelRecord) * index;
    case HistoryTable::Walls: return offsetof(EditorModel, walls) + sizeof(WallRecord) * index;
    case HistoryTable::Objects: return offsetof(EditorModel, objects) + sizeof(ObjectRecord) * index;
    case HistoryTable::Episodes: break;
    }
    return offsetof(EditorModel, episodes) + sizeof(EpisodeSlot) * index;
}

inline const std::uint8_t* RecordBytes(const EditorModel& model, HistoryTable table, std::int32_t index) {
    return reinterpret_cast<const std::uint8_t*>(&model) + TableOffset(table, index);
}

// The used part of one record as fields: field k starts at offsets[k] inside
// the record and its first lengths[k] bytes are used. Every record of a table
// has the same fields in the same order; an unused record has all lengths 0.
// Returns the field count (at most kMaxRecordFields).
int RecordFields(HistoryTable table, const std::uint8_t* bytes, bool used, std::uint32_t* offsets,
                 std::uint32_t* lengths);

// The numbers outside the records that every step records.
struct ScalarField {
    std::size_t offset;
    bool document;   // a count (a change is an edit), else a selection
};
// The selected episode counts as the document's: it names the slot the working
// tables belong to, which moving the selected episode changes even where the
// two slots hold the same bytes (the steps before it name the slot it left).
inline constexpr ScalarField kScalars[] = {
    {offsetof(EditorModel, episodeCount), true},   {offsetof(EditorModel, levelCount), true},
    {offsetof(EditorModel, wallCount), true},      {offsetof(EditorModel, objectCount), true},
    {offsetof(EditorModel, selectedEpisode), true}, {offsetof(EditorModel, selectedLevel), false},
    {offsetof(EditorModel, selectedPlaced), false},  {offsetof(EditorModel, selectedWall), false},
    {offsetof(EditorModel, selectedObject), false},  {offsetof(EditorModel, selectedPicture), false},
};
inline constexpr int kScalarCount = sizeof(kScalars) / sizeof(kScalars[0]);

inline std::int32_t ReadScalar(const EditorModel& model, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&model) + offset, 4);
    return value;
}

// True when the used parts of the two models are equal: the counts, the
// selections, and the used part of every record in use. `where` (may be null)
// names the first difference.
bool UsedPartsEqual(const EditorModel& a, const EditorModel& b, std::string* where = nullptr);
// Copies what UsedPartsEqual compares: afterwards the two are equal.
void CopyUsedParts(EditorModel& to, const EditorModel& from);

}  // namespace corvane

/*
 * Describes which bytes of a level, wall, object or episode record count as document content, and
 * compares or copies two models on that basis. RecordFields turns one record into a list of
 * offsets and lengths; the comparison and the copy walk the tables, ask it for that list, and
 * touch just those bytes. Bytes outside the used parts may therefore differ between two models
 * that count as equal. Counts and picture lengths are clamped on the way, so a damaged number
 * cannot lead outside its record.
 */
#include "model/HistoryRecords.h"

#include <algorithm>
#include <cstring>

#include "model/Picture.h"

namespace corvane {

namespace {

// RecordFields reports some neighbouring members as one field: width with height (8 bytes),
// placedCount with the two colours (12 bytes), params with frames. These checks stop the build if
// a changed layout would make such a field cover the wrong bytes.
static_assert(offsetof(LevelRecord, height) == offsetof(LevelRecord, width) + 4);
static_assert(offsetof(LevelRecord, ceilingColor) == offsetof(LevelRecord, placedCount) + 4);
static_assert(offsetof(LevelRecord, floorColor) == offsetof(LevelRecord, placedCount) + 8);
static_assert(offsetof(LevelRecord, kind) == offsetof(LevelRecord, placedCount) + 12);
static_assert(offsetof(ObjectRecord, frames) == offsetof(ObjectRecord, params) + 4 * kParamCount);

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) { return std::clamp(value, low, high); }

// The bytes of a name that the file keeps: up to the first zero (which ends
// it), at most kNameLength. Storing zeroes the bytes after it, outside any
// edit, so they are no part of a step.
std::size_t NameUsed(const std::uint8_t* name) {
    // The ending zero counts as used, so a name of two characters gives 3, and one that fills its
    // space without a zero gives kNameLength.
    return std::min<std::size_t>(strnlen(reinterpret_cast<const char*>(name), kNameLength) + 1, kNameLength);
}

}  // namespace

int RecordFields(HistoryTable table, const std::uint8_t* bytes, bool used, std::uint32_t* offsets,
                 std::uint32_t* lengths) {
    // Offsets and the number of fields depend on the table alone; the contents of the record
    // decide just the lengths. A part not in use keeps its place with length 0, so field k means
    // the same in any two records of a table. The record is read even when used is false, so bytes
    // must point to a real one.
    int n = 0;
    auto field = [&](std::size_t offset, std::size_t length) {
        offsets[n] = static_cast<std::uint32_t>(offset);
        lengths[n] = used ? static_cast<std::uint32_t>(length) : 0;
        ++n;
    };
    switch (table) {
    case HistoryTable::Levels: {
        // The file keeps the map of an action level (LevelKind::Action) and the text of a
        // story text level: only those are used.
        const auto& level = *reinterpret_cast<const LevelRecord*>(bytes);
        const bool map = level.kind == LevelKind::Action;
        const std::int32_t width = map ? Clamp(level.width, 0, kMapSize) : 0;
        const std::int32_t height = map ? Clamp(level.height, 0, kMapSize) : 0;
        field(offsetof(LevelRecord, name), NameUsed(level.name));
        // Cells are stored column by column, so a map smaller than the full size is not one
        // contiguous run. A 10 by 20 map gives 20 cells for x 0 to 9 and length 0 for the
        // remaining columns.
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
    case HistoryTable::Walls: {
        const auto& wall = *reinterpret_cast<const WallRecord*>(bytes);
        field(offsetof(WallRecord, image), std::min(PictureLength(wall.image), kPictureCapacity));
        // The corner picture is kept only while it is switched on.
        field(offsetof(WallRecord, cornerImage),
              wall.useCornerImage != 0 ? std::min(PictureLength(wall.cornerImage), kPictureCapacity) : 0);
        field(offsetof(WallRecord, useCornerImage), 4);
        break;
    }
    case HistoryTable::Objects: {
        const auto& object = *reinterpret_cast<const ObjectRecord*>(bytes);
        const std::int32_t pictures = Clamp(object.pictureCount, 0, kMaxPictures);
        field(offsetof(ObjectRecord, params), 4 * (kParamCount + kFrameCount));
        // The 4 covers the one-byte sizes and shifts ahead of the picture bytes.
        for (int i = 0; i < kMaxPictures; ++i)
            field(offsetof(ObjectRecord, pictures) + sizeof(ObjectPicture) * i,
                  i < pictures ? 4 + std::min(PictureLength(object.pictures[i].picture), kPictureCapacity) : 0);
        field(offsetof(ObjectRecord, pictureCount), 4);
        // One byte per picture in use.
        field(offsetof(ObjectRecord, pictureChanged), pictures);
        break;
    }
    case HistoryTable::Episodes: {
        const auto& slot = *reinterpret_cast<const EpisodeSlot*>(bytes);
        field(offsetof(EpisodeSlot, name), NameUsed(slot.name));
        field(offsetof(EpisodeSlot, data), Clamp(slot.length, 0, kEpisodeDataCapacity));
        field(offsetof(EpisodeSlot, length), 4);
        break;
    }
    }
    return n;
}

bool UsedPartsEqual(const EditorModel& a, const EditorModel& b, std::string* where) {
    auto differ = [&](std::string text) {
        if (where != nullptr) *where = std::move(text);
        return false;
    };
    // In the order of kScalars, which supplies the offsets; change both together.
    static constexpr const char* kScalarNames[] = {"episodeCount", "levelCount", "wallCount", "objectCount",
                                                   "selectedEpisode", "selectedLevel", "selectedPlaced",
                                                   "selectedWall", "selectedObject", "selectedPicture"};
    // Comparing these first settles that the table counts are equal, so the loops below can take
    // the count from a alone.
    for (int i = 0; i < kScalarCount; ++i)
        if (ReadScalar(a, kScalars[i].offset) != ReadScalar(b, kScalars[i].offset)) return differ(kScalarNames[i]);
    static constexpr const char* kTableNames[] = {"level", "wall", "object", "episode"};
    std::uint32_t offsets[kMaxRecordFields], lengthsA[kMaxRecordFields], lengthsB[kMaxRecordFields];
    for (int t = 0; t < kHistoryTables; ++t) {
        const auto table = static_cast<HistoryTable>(t);
        const std::int32_t count = Clamp(TableCount(a, table), 0, TableCapacity(table));
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint8_t* ra = RecordBytes(a, table, i);
            const std::uint8_t* rb = RecordBytes(b, table, i);
            const int fields = RecordFields(table, ra, true, offsets, lengthsA);
            // Writes the same offsets again, since they do not depend on the contents; just the
            // lengths can differ.
            RecordFields(table, rb, true, offsets, lengthsB);
            for (int k = 0; k < fields; ++k) {
                // The lengths are compared first, so memcmp runs over a length valid for both
                // records. A difference in the first picture of the third wall is reported as
                // "wall 2 field 0".
                if (lengthsA[k] != lengthsB[k] || std::memcmp(ra + offsets[k], rb + offsets[k], lengthsA[k]) != 0)
                    return differ(std::string(kTableNames[t]) + " " + std::to_string(i) + " field " +
                                  std::to_string(k));
            }
        }
    }
    return true;
}

// Lengths come from the source record, and bytes of the target outside them stay as they were.
// Records of the target past the source's count are left alone too; the copied counts put them out
// of use.
void CopyUsedParts(EditorModel& to, const EditorModel& from) {
    auto* out = reinterpret_cast<std::uint8_t*>(&to);
    const auto* in = reinterpret_cast<const std::uint8_t*>(&from);
    for (const ScalarField& scalar : kScalars) std::memcpy(out + scalar.offset, in + scalar.offset, 4);
    std::uint32_t offsets[kMaxRecordFields], lengths[kMaxRecordFields];
    for (int t = 0; t < kHistoryTables; ++t) {
        const auto table = static_cast<HistoryTable>(t);
        const std::int32_t count = Clamp(TableCount(from, table), 0, TableCapacity(table));
        for (std::int32_t i = 0; i < count; ++i) {
            const int fields = RecordFields(table, RecordBytes(from, table, i), true, offsets, lengths);
            const std::size_t base = TableOffset(table, i);
            for (int k = 0; k < fields; ++k) std::memcpy(out + base + offsets[k], in + base + offsets[k], lengths[k]);
        }
    }
}

}  // namespace corvane

// Between a stored episode's bytes (EpisodeData) and the working tables.
// The byte format is described in docs/file-format.md.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/EditorModel.h"
#include "model/Outcome.h"

namespace corvane {

// A map code skip count is stored in at most 15 bits.
inline constexpr int kMaxSkipCount = 32767;

// Which section of an episode's data could not be read.
enum class DecodeSection { None, Levels, Walls, Objects };
const char* SectionName(DecodeSection section);  // "levels", "walls", "objects", ""

// Encoding: done with the bytes written, or refused with a sentence for the
// user that names the level, object or size.
using EncodeOutcome = OutcomeOf<int>;

// Packs the working tables into episodes[selectedEpisode]: data and length.
// Does nothing (ok) when no episode is selected. Fails, leaving the slot's
// previous bytes and length untouched, when the episode does not fit its
// 120007 bytes or holds something the format cannot store (a map side outside
// 1..255, a run of more than 32767 empty map positions, a wall value above
// 127, an object picture longer than its slot). Normalises the level names in
// memory (zero bytes after the first zero), nothing else. Allocates nothing
// unless it fails; not reentrant (one fixed scratch area).
EncodeOutcome EncodeEpisode(EditorModel& model);

// The same encoding into `out`: on success the first `length` bytes of `out`
// hold the episode's data; on failure `out` may hold partial output.
// `stopWhenFull`: gives up as soon as the data outgrow `out` (the reason then
// names no size), so tables far too large to store cost little to find so.
EncodeOutcome EncodeEpisodeData(EditorModel& model, std::span<std::uint8_t> out, bool stopWhenFull = false);

// What the encoding of the working tables takes, in parts, so that a figure
// of the episode's size can re-measure only what changed: the bytes of level
// `level`'s entry, and the bytes of everything but the levels' entries (the
// counts and size fields, the walls and the objects). -1 when that part
// cannot be stored. The episode's size is EncodedFrameSize plus the sum of
// EncodedLevelSize over its levels. Not reentrant (the codec's scratch).
std::int64_t EncodedLevelSize(const LevelRecord& level);
std::int64_t EncodedFrameSize(const EditorModel& model);

// Unpacks episodes[selectedEpisode] into the working tables and sets
// selectedLevel to -1. Returns the section that failed (its count and those
// after it are 0, earlier sections keep what was read) or None. An episode
// with length 0 holds no data and is not damaged: None, empty tables. Does
// nothing (None) when no episode is selected. A story text level gets the map
// values of a new level. A wall picture stored longer than 3314 bytes keeps
// its first 3314; one stored shorter than its header says reads the missing
// bytes as 0.
DecodeSection DecodeEpisode(EditorModel& model);

// A level of stored episode data as ScanEpisodeData reports it.
struct StoredLevel {
    int index = 0;
    std::string_view name;                 // to its first zero, at most 32 bytes
    LevelKind kind = LevelKind::Action;
    int width = 0;                         // action levels: the map's size
    int height = 0;
    std::span<const PlacedObject> placed;  // action levels: the hero first
    std::string_view text;                 // story text levels
};

// What ScanEpisodeData reports, in the stored order: for each level its edges
// that hold a wall or a door, then the level; then the walls' and objects'
// counts, then each object's parameters.
class EpisodeDataVisitor {
public:
    virtual ~EpisodeDataVisitor() = default;
    virtual void Edge(int level, int x, int y, bool top, WallCode code) = 0;
    // The same with where the edge's byte stands in the slot's data (its
    // code in the low 7 bits, the top bit for a top edge), for a visitor
    // that rewrites stored edges in place.
    virtual void EdgeAt(int level, int x, int y, bool top, WallCode code, std::int64_t offset) {
        (void)offset;
        Edge(level, x, y, top, code);
    }
    virtual void Level(const StoredLevel& level) = 0;
    virtual void Libraries(int wallCount, int objectCount) = 0;
    virtual void Object(int index, const std::int32_t (&params)[kParamCount]) = 0;
};

// Reads a stored episode's data without touching the working tables, in time
// linear in its length. Returns the section that could not be read (what came
// before it was reported) or None.
DecodeSection ScanEpisodeData(const EpisodeSlot& slot, EpisodeDataVisitor& visitor);

}  // namespace corvane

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

// Unpacks episodes[selectedEpisode] into the working tables and sets
// selectedLevel to -1. Returns the section that failed (its count and those
// after it are 0, earlier sections keep what was read) or None. An episode
// with length 0 holds no data and is not damaged: None, empty tables. Does
// nothing (None) when no episode is selected. A story text level gets the map
// values of a new level. A wall picture stored longer than 3314 bytes keeps
// its first 3314; one stored shorter than its header says reads the missing
// bytes as 0.
DecodeSection DecodeEpisode(EditorModel& model);

}  // namespace corvane

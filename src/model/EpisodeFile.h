// The .ep container: header ("CRVN", episode count, record sizes) and one
// LZO1X block holding every episode's name and data. docs/file-format.md
// describes it byte by byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/EditorModel.h"
#include "model/Outcome.h"

namespace corvane {

// Each refusal says why in a sentence for the user.

// Reads the file and checks it whole before it touches the model: on success
// the document (episodes, episodeCount) is replaced and selectedEpisode and
// selectedLevel are -1 (nothing is decoded, the working tables stay as they
// were); on failure the model is left exactly as it was. fileName is the
// caller's.
Outcome LoadEpisodeFile(EditorModel& model, const std::string& path);

// Writes episodeCount and the episodes table (names normalised in memory)
// atomically: a temporary file in the target's folder, flushed to disk and
// renamed over the target only when complete. On failure the file on disk is
// unchanged. It does not encode the working tables: callers do that first.
Outcome SaveEpisodeFile(EditorModel& model, const std::string& path);

// The file's bytes for the current document (what SaveEpisodeFile writes).
Outcome EncodeEpisodeFile(EditorModel& model, std::vector<std::uint8_t>& out);

// Checks and unpacks a whole file image into the model, as LoadEpisodeFile
// does after reading the file.
Outcome DecodeEpisodeFile(EditorModel& model, std::span<const std::uint8_t> file);

}  // namespace corvane

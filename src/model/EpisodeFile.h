// The .ep container: header ("CRVN", episode count, record sizes) and one
// LZO1X block holding every episode's name and data.
#pragma once

#include <string>

#include "model/EditorModel.h"

namespace corvane {

struct FileResult {
    bool ok = true;
    std::string reason;  // for the user when !ok
};

// Reads the file into a fresh episode table; the model's document (episodes,
// episodeCount) is replaced only on success and left untouched otherwise.
FileResult LoadEpisodeFile(EditorModel& model, const std::string& path);

// Writes episodeCount and the episodes table atomically: a temporary file in
// the target's folder, flushed and renamed over the target only when complete.
FileResult SaveEpisodeFile(EditorModel& model, const std::string& path);

}  // namespace corvane

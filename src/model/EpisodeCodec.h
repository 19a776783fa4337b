// Between a stored episode's bytes (EpisodeData) and the working tables.
#pragma once

#include <string>

#include "model/EditorModel.h"

namespace corvane {

// Which section of an episode's data could not be read.
enum class DecodeSection { None, Levels, Walls, Objects };
const char* SectionName(DecodeSection section);  // "levels", "walls", "objects", ""

struct EncodeResult {
    bool ok = true;
    std::string reason;  // names the level or the size when !ok
};

// Packs the working tables into episodes[selectedEpisode]. Does nothing (ok)
// when no episode is selected. On failure the slot keeps its previous bytes.
EncodeResult EncodeEpisode(EditorModel& model);

// Unpacks episodes[selectedEpisode] into the working tables. Returns the
// section that failed (its count and those after it are 0) or None. An
// episode with length 0 holds no data and is not damaged: None, empty tables.
// Does nothing (None) when no episode is selected.
DecodeSection DecodeEpisode(EditorModel& model);

}  // namespace corvane

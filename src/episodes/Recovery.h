// The recovery copy of a modified document, so that closing the window or a
// crash loses no more than the last few seconds: an ordinary episode file
// ("recovery.ep") and, beside it, the path of the document's own file
// ("recovery.path", empty for an untitled document), both written atomically
// into one folder (the user's data folder). The document's own file is never
// touched.
#pragma once

#include <cstdint>
#include <string>

#include "model/EditorModel.h"
#include "model/EpisodeFile.h"

namespace corvane {

struct RecoveryCopy {
    bool exists = false;
    std::string originalPath;     // the document's file; empty: untitled
    std::int64_t writtenAt = 0;   // seconds since 1970 (UTC)
};

// Writes the document as it stands, with the selected episode's working tables
// stored as a save stores them (when they cannot be stored, the copy holds what
// its slot held). The document itself is left as it was: the selected slot
// keeps what it held, the name stays. Creates the folder.
FileResult WriteRecoveryCopy(EditorModel& model, const std::string& folder);

// The copy in `folder`, if there is one.
RecoveryCopy FindRecoveryCopy(const std::string& folder);

// Opens the copy as the document, named after its original file: like Open,
// on failure the current document stays.
FileResult OpenRecoveryCopy(EditorModel& model, const std::string& folder);

// Deletes the copy (nothing when there is none).
void RemoveRecoveryCopy(const std::string& folder);

}  // namespace corvane

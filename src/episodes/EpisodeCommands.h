// The commands of the Episodes page: the document (New, Open, Save), the
// episode list and the level list of the selected episode. Each works on the
// model and plain arguments and says what the caller must know; none asks the
// user anything (confirmations are the caller's) and none allocates a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/EditorModel.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"

namespace corvane {

// 4 + 32 x episodeCount + the length of every episode: the size of the episode
// block of the file plus 4, shown as "File size:".
std::int64_t DocumentSizeFigure(const EditorModel& model);

// ---- the document ----

// An empty untitled document, nothing selected.
void NewDocument(EditorModel& model);

// Reads the file at `path` as the new document, untitled selections, named
// after `path`. On failure the current document and its name stay as they were.
Outcome OpenDocument(EditorModel& model, const std::string& path);

// Refused: nothing was written; encodeFailed tells that the selected episode
// could not be stored (the reason is the encoder's) from a failed write.
struct SaveOutcome : Outcome {
    bool encodeFailed = false;
};

// Encodes the selected episode, writes the document to `path` and, when all
// went well, names the document after `path`. On failure the name, the file
// on disk and the working tables stay as they were.
SaveOutcome SaveDocument(EditorModel& model, const std::string& path);

// ---- can-checks: true exactly when the command of the same name would act
// (the delete commands after the user's Yes); the page enables its controls
// by them ----

bool CanAddEpisode(const EditorModel& model);
bool CanDeleteEpisode(const EditorModel& model);   // also Rename
bool CanMoveEpisodeUp(const EditorModel& model);
bool CanMoveEpisodeDown(const EditorModel& model);
bool CanAddLevel(const EditorModel& model);
bool CanDeleteLevel(const EditorModel& model);     // also Rename and the level kind
bool CanMoveLevelUp(const EditorModel& model);
bool CanMoveLevelDown(const EditorModel& model);
bool CanDuplicateLevel(const EditorModel& model);

// ---- the episode list ----

struct SelectEpisodeResult {
    EncodeOutcome encode;                             // !ok: nothing changed
    DecodeSection damaged = DecodeSection::None;     // the section of the new episode that could not be read
};

// Stores the working tables into the episode selected until now, selects
// `index` (-1 or any invalid index: none) and reads it into the working
// tables, which leaves no level selected. Selecting the selected episode again
// stores and rereads it. `store` false skips storing: the caller knows that
// the tables hold exactly what was read from that episode's slot.
SelectEpisodeResult SelectEpisode(EditorModel& model, std::int32_t index, bool store = true);

bool AddEpisode(EditorModel& model);                                  // false at 16 episodes
// Removes the selected episode; the one that follows takes its place and is
// read into the working tables. False when no episode is selected.
bool DeleteEpisode(EditorModel& model, DecodeSection* damaged = nullptr);
bool RenameEpisode(EditorModel& model, std::string_view nameBytes);   // first 32 bytes kept
bool MoveEpisodeUp(EditorModel& model);
bool MoveEpisodeDown(EditorModel& model);

// ---- the level list of the selected episode ----

void SelectLevel(EditorModel& model, std::int32_t index);
bool AddLevel(EditorModel& model);                                    // false at 256 levels
bool DeleteLevel(EditorModel& model);                                 // the following level becomes selected
bool RenameLevel(EditorModel& model, std::string_view nameBytes);
bool MoveLevelUp(EditorModel& model);
bool MoveLevelDown(EditorModel& model);
bool DuplicateLevel(EditorModel& model);                              // the copy "Untitled copy" goes last
// 0 action level, 1 story text level; the map and the text both stay in the
// working tables.
bool SetLevelKind(EditorModel& model, LevelKind kind);

}  // namespace corvane

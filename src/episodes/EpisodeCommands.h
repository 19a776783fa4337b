// The commands of the Episodes page: the episode list and the level list of the selected episode. Each works on the
// model and plain arguments and says what the caller must know; none asks the
// user anything (confirmations are the caller's) and none allocates a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/EditorModel.h"
#include "model/EpisodeCodec.h"
#include "model/Document.h"
#include "model/EpisodeFile.h"

namespace corvane {

// 4 + 32 x episodeCount + the length of every episode: the size of the episode
// block of the file plus 4, shown as "File size:".
std::int64_t DocumentSizeFigure(const EditorModel& model);

// New, Open, Save and the switch of episodes are model/Document.h's.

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

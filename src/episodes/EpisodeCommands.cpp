/*
 * Edits the episode table and the level table of the selected episode in place. A command that
 * changes records first hands the entries it may write to the undo history, then runs its check,
 * and only then writes, so a refusal returns false with the tables as they were. The levels are
 * working tables read from the selected episode's slot; this is why deleting an episode has to
 * decode another one, while moving it does not.
 */
#include "episodes/EpisodeCommands.h"

#include <algorithm>
#include <cstring>

#include "model/Records.h"
#include "model/DocumentHistory.h"

namespace corvane {

namespace {

// Swaps the selected entry with its neighbour `delta` places away; the
// selection follows it.
template <class Record>
bool MoveSelected(Record* table, std::int32_t count, std::int32_t& selected, std::int32_t delta) {
    // Both ends are checked, so the first entry cannot move up nor the last one down, and with
    // nothing selected the table stays as it is.
    const std::int32_t target = selected + delta;
    if (!ValidIndex(selected, count) || !ValidIndex(target, count)) return false;
    SwapRecords(table[selected], table[target]);
    selected = target;
    return true;
}

// Moves the selected episode or level `delta` places when `allowed`; the two
// entries it exchanges are recorded for undo first.
bool MoveEpisode(EditorModel& model, std::int32_t delta, bool (*allowed)(const EditorModel&)) {
    // The lower of the two indexes; the end passed on is exclusive. From episode 3, up gives 2 to
    // 4 (entries 2 and 3) and down gives 3 to 5 (entries 3 and 4).
    const std::int32_t first = model.selectedEpisode + std::min(delta, 0);
    TouchEpisodes(model, first, first + 2);
    // No decoding follows: the selection moves along with its episode, so the working tables still
    // belong to it.
    return allowed(model) && MoveSelected(model.episodes, model.episodeCount, model.selectedEpisode, delta);
}

bool MoveLevel(EditorModel& model, std::int32_t delta, bool (*allowed)(const EditorModel&)) {
    const std::int32_t first = model.selectedLevel + std::min(delta, 0);
    TouchLevels(model, first, first + 2);
    return allowed(model) && MoveSelected(model.levels, model.levelCount, model.selectedLevel, delta);
}

}  // namespace

std::int64_t DocumentSizeFigure(const EditorModel& model) {
    // Two episodes of 100 and 250 bytes give 4 + 64 + 350 = 418. The lengths come from the slots,
    // so edits still in the working tables do not count until they are stored.
    std::int64_t size = 4 + std::int64_t{32} * model.episodeCount;
    for (std::int32_t i = 0; i < model.episodeCount && i < kMaxEpisodes; ++i) size += model.episodes[i].length;
    return size;
}

bool CanAddEpisode(const EditorModel& model) { return model.episodeCount >= 0 && model.episodeCount < kMaxEpisodes; }

bool CanDeleteEpisode(const EditorModel& model) { return EpisodeSelected(model); }

bool CanMoveEpisodeUp(const EditorModel& model) {
    return CanDeleteEpisode(model) && model.selectedEpisode >= 1;
}

bool CanMoveEpisodeDown(const EditorModel& model) {
    return CanDeleteEpisode(model) && model.selectedEpisode < model.episodeCount - 1;
}

bool CanAddLevel(const EditorModel& model) {
    return EpisodeSelected(model) && model.levelCount >= 0 && model.levelCount < kMaxLevels;
}

bool CanDeleteLevel(const EditorModel& model) { return LevelSelected(model); }

bool CanMoveLevelUp(const EditorModel& model) { return CanDeleteLevel(model) && model.selectedLevel >= 1; }

bool CanMoveLevelDown(const EditorModel& model) {
    return CanDeleteLevel(model) && model.selectedLevel < model.levelCount - 1;
}

bool CanDuplicateLevel(const EditorModel& model) { return CanDeleteLevel(model) && CanAddLevel(model); }

bool AddEpisode(EditorModel& model) {
    TouchEpisode(model, model.episodeCount);
    if (!CanAddEpisode(model)) return false;
    EpisodeSlot& slot = model.episodes[model.episodeCount];
    SetName(slot.name, "Untitled");
    // Length 0 means no stored data. The selection stays where it was, so the working tables keep
    // belonging to their episode.
    slot.length = 0;
    ++model.episodeCount;
    return true;
}

bool DeleteEpisode(EditorModel& model, DecodeSection* damaged) {
    TouchEpisodes(model, model.selectedEpisode, model.episodeCount);
    // The episode that takes its place is read into the working tables.
    TouchWorkingTables(model);
    if (!CanDeleteEpisode(model)) return false;
    // RemoveRecord takes the count from before the removal, so the decrement comes after it. Of
    // three episodes, deleting index 1 leaves the old index 2 selected at 1; deleting index 2
    // leaves nothing selected.
    RemoveRecord(model.episodes, model.episodeCount, model.selectedEpisode);
    --model.episodeCount;
    // The working tables belonged to the deleted episode: read the one that
    // took its place. Past the end nothing is selected; the index must not stay
    // at the count, or the next added episode would become selected without
    // being read and receive the deleted episode's tables at the next store.
    if (!EpisodeSelected(model)) model.selectedEpisode = -1;
    const DecodeSection section = DecodeEpisode(model);
    if (damaged != nullptr) *damaged = section;
    return true;
}

bool RenameEpisode(EditorModel& model, std::string_view nameBytes) {
    TouchEpisode(model, model.selectedEpisode);
    if (!CanDeleteEpisode(model)) return false;
    SetName(model.episodes[model.selectedEpisode].name, nameBytes);
    return true;
}

bool MoveEpisodeUp(EditorModel& model) { return MoveEpisode(model, -1, CanMoveEpisodeUp); }

bool MoveEpisodeDown(EditorModel& model) { return MoveEpisode(model, +1, CanMoveEpisodeDown); }

// Takes the index unchecked and records nothing for undo.
void SelectLevel(EditorModel& model, std::int32_t index) { model.selectedLevel = index; }

bool AddLevel(EditorModel& model) {
    TouchLevel(model, model.levelCount);
    if (!CanAddLevel(model)) return false;
    InitNewLevel(model.levels[model.levelCount]);
    ++model.levelCount;
    return true;
}

bool DeleteLevel(EditorModel& model) {
    TouchLevels(model, model.selectedLevel, model.levelCount);
    if (!CanDeleteLevel(model)) return false;
    RemoveRecord(model.levels, model.levelCount, model.selectedLevel);
    --model.levelCount;
    // Of five levels, deleting index 2 keeps 2 selected, now the old 3; deleting index 4 clears
    // the selection. Nothing is decoded, as the levels are already in the working tables.
    if (!ValidIndex(model.selectedLevel, model.levelCount)) model.selectedLevel = -1;
    return true;
}

bool RenameLevel(EditorModel& model, std::string_view nameBytes) {
    TouchLevel(model, model.selectedLevel);
    LevelRecord* level = SelectedLevel(model);
    if (level == nullptr) return false;
    SetName(level->name, nameBytes);
    return true;
}

bool MoveLevelUp(EditorModel& model) { return MoveLevel(model, -1, CanMoveLevelUp); }

bool MoveLevelDown(EditorModel& model) { return MoveLevel(model, +1, CanMoveLevelDown); }

bool DuplicateLevel(EditorModel& model) {
    TouchLevel(model, model.levelCount);
    if (!CanDuplicateLevel(model)) return false;
    LevelRecord& copy = model.levels[model.levelCount];
    // Copies the whole record, map, text and placed objects included. The source index is below
    // the count and the target is at it, so the two never overlap; the selection stays on the
    // source.
    std::memcpy(&copy, &model.levels[model.selectedLevel], sizeof(LevelRecord));
    SetName(copy.name, "Untitled copy");
    ++model.levelCount;
    return true;
}

bool SetLevelKind(EditorModel& model, LevelKind kind) {
    TouchLevel(model, model.selectedLevel);
    LevelRecord* level = SelectedLevel(model);
    if (level == nullptr) return false;
    level->kind = kind;
    return true;
}

}  // namespace corvane

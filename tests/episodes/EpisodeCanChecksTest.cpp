/*
 * Sweeps the episode and level commands through 400 model states and compares each command with
 * the check that predicts it. The layout function turns a state number into counts and selections,
 * and test::ExpectCanChecksAgree takes the list that pairs checks with commands. Commands with the
 * same precondition share a check, so renaming is held to CanDeleteEpisode or CanDeleteLevel.
 */
#include <gtest/gtest.h>

#include <string>

#include "episodes/EpisodeCommands.h"
#include "support/CanCheck.h"

using namespace corvane;

// The Episodes page enables its buttons by these can-checks; each must be
// true exactly when its command acts, at the edges of the counts and
// selections.
TEST(EpisodeCanChecks, AgreeWithTheirCommands) {
    const int episodeCounts[] = {0, 1, 2, 16};
    const int levelCounts[] = {0, 1, 2, 256};
    const int selections[] = {-1, 0, 1, -2 /* count - 1 */, -3 /* count */};
    // With count 0 the two placeholders give -1 and 0: nothing selected, and an index past the end
    // that must not pass for a selection.
    const auto pick = [](int choice, int count) { return choice == -2 ? count - 1 : choice == -3 ? count : choice; };
    ModelPtr owned = AllocateModel();
    const auto layout = [&](EditorModel& m, int s) {
        ResetModelSelections(m);
        // The state number is split like digits of mixed base: s = 137 gives 1 episode with index
        // 1 selected (137 / 4 % 5 = 4, the count itself) and 2 levels with level 0 selected.
        m.episodeCount = episodeCounts[s % 4];
        for (int i = 0; i < m.episodeCount; ++i) m.episodes[i].length = 0;
        m.selectedEpisode = pick(selections[s / 4 % 5], m.episodeCount);
        m.levelCount = levelCounts[s / 20 % 4];
        m.selectedLevel = pick(selections[s / 80 % 5], m.levelCount);
        return "episodes " + std::to_string(m.episodeCount) + " selected " + std::to_string(m.selectedEpisode) +
               ", levels " + std::to_string(m.levelCount) + " selected " + std::to_string(m.selectedLevel);
    };
    test::ExpectCanChecksAgree(*owned, 4 * 5 * 4 * 5, layout,
                               {{"AddEpisode", CanAddEpisode, AddEpisode},
                                {"DeleteEpisode", CanDeleteEpisode, [](EditorModel& m) { return DeleteEpisode(m); }},
                                {"RenameEpisode", CanDeleteEpisode, [](EditorModel& m) { return RenameEpisode(m, "x"); }},
                                {"MoveEpisodeUp", CanMoveEpisodeUp, MoveEpisodeUp},
                                {"MoveEpisodeDown", CanMoveEpisodeDown, MoveEpisodeDown},
                                {"AddLevel", CanAddLevel, AddLevel},
                                {"DeleteLevel", CanDeleteLevel, DeleteLevel},
                                {"RenameLevel", CanDeleteLevel, [](EditorModel& m) { return RenameLevel(m, "x"); }},
                                {"SetLevelKind", CanDeleteLevel, [](EditorModel& m) { return SetLevelKind(m, LevelKind::StoryText); }},
                                {"MoveLevelUp", CanMoveLevelUp, MoveLevelUp},
                                {"MoveLevelDown", CanMoveLevelDown, MoveLevelDown},
                                {"DuplicateLevel", CanDuplicateLevel, DuplicateLevel}});
}

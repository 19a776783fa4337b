/*
 * Checks the size figure shown for the selected episode against the real encoder. EpisodeRoom
 * measures the working tables, and with a DocumentHistory it can limit itself to the levels
 * changed since its last measurement. The tests compare it with a full encoding on random
 * episodes, then follow one edit through undo and redo, and finally check the wording and the fill
 * state.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "episodes/EpisodeRoom.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "support/DrawnLevels.h"
#include "support/EpisodeFixtures.h"

namespace corvane::test {
namespace {

// The yardstick for the tests: encodes the whole episode and returns its length. The bytes are
// thrown away, so one static buffer serves all calls.
std::int64_t FullEncode(EditorModel& model) {
    static std::vector<std::uint8_t> buffer(kEpisodeDataCapacity);
    const EncodeOutcome result = EncodeEpisodeData(model, buffer);
    EXPECT_TRUE(result.IsDone()) << result.Reason();
    return result.Value();
}

TEST(EpisodeRoom, MeasuresWhatTheEncoderWrites) {
    ModelPtr m = AllocateModel();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        ResetModelSelections(*m);
        m->episodeCount = 1;
        m->selectedEpisode = 0;
        FillRandomEpisode(*m, rng);
        // A new room without a history has no earlier figures to reuse, so each seed is measured
        // in full.
        EpisodeRoom room;
        EXPECT_EQ(room.Measure(*m, nullptr), FullEncode(*m)) << "seed " << seed;
    }
}

// Edits, their undo and redo: each time only the levels the step wrote are
// measured again, and the figure stays the encoder's.
TEST(EpisodeRoom, FollowsTheStepsByTheLevelsTheyWrote) {
    ModelPtr m = AllocateModel();
    OneLevelEpisode(*m, kClosedRoom, 3, 0);
    m->levelCount = 3;
    DrawLevel(m->levels[1], {"+-+-+-+-+ ", "|       | ", "+-+-+-+-+ ", "          "}, "Two");
    DrawLevel(m->levels[2], kClosedRoom, "Three");
    DocumentHistory history;
    EpisodeRoom room;
    const std::int64_t start = room.Measure(*m, &history);
    ASSERT_EQ(start, FullEncode(*m));

    auto edit = [&](int level, int x, int y, WallCode code) {
        DocumentEdit e(&history, *m, 0, "Draw");
        // The level is named inside the open edit and before its cell is written, so the step
        // knows which level it changes.
        TouchLevel(*m, level);
        m->levels[level].cells[x][y].leftWall = code;
        ASSERT_TRUE(e.End());
    };
    const std::uint64_t seen = history.LevelChangeCount();
    edit(1, 2, 0, 1);   // a lone wall in the middle of the row: more bytes
    const DocumentHistory::ChangedLevels changed = history.LevelsChangedSince(seen);
    EXPECT_FALSE(changed.all);
    EXPECT_EQ(changed.levels.count(), 1u);
    EXPECT_TRUE(changed.levels.test(1));
    const std::int64_t after = room.Measure(*m, &history);
    EXPECT_GT(after, start);
    EXPECT_EQ(after, FullEncode(*m));

    ASSERT_TRUE(history.Undo(*m));
    // The same room is used throughout: if it missed the undo, it would still answer with the
    // figure after the edit.
    EXPECT_EQ(room.Measure(*m, &history), start);
    ASSERT_TRUE(history.Redo(*m));
    EXPECT_EQ(room.Measure(*m, &history), after);

    // Tables read from a slot: everything again.
    const std::uint64_t read = history.LevelChangeCount();
    EXPECT_FALSE(history.LevelsChangedSince(read).all);
    history.WorkingTablesStored();
    // No edit ran in between, so this comes from WorkingTablesStored alone.
    EXPECT_TRUE(history.LevelsChangedSince(read).all);
}

TEST(EpisodeRoom, SaysTheFigureAndHowFull) {
    struct Case {
        std::int64_t size;
        const char* text;
        RoomState state;
    };
    // The state turns to Near at 108,007, with 12,000 bytes left. Exactly 120,007 still fits and
    // is not Over, while -1 stands for tables that cannot be encoded.
    const Case cases[] = {
        {0, "0 of 120,007 bytes", RoomState::Fine},
        {84112, "84,112 of 120,007 bytes", RoomState::Fine},
        {108006, "108,006 of 120,007 bytes", RoomState::Fine},
        {108007, "108,007 of 120,007 bytes", RoomState::Near},
        {120007, "120,007 of 120,007 bytes", RoomState::Near},
        {1234567, "1,234,567 of 120,007 bytes", RoomState::Over},
        {-1, "cannot be stored (limit 120,007 bytes)", RoomState::Over},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomText(c.size), c.text);
        EXPECT_EQ(RoomStateOf(c.size), c.state) << c.size;
    }
}

}  // namespace
}  // namespace corvane::test

/*
 * Checks that a replacement across three episodes is done whole or not at all, whether an episode
 * lies in the working tables or only in its stored bytes. A fixture draws and encodes three small
 * episodes, counts the places of a query and runs the replacement. The tests compare the document
 * with a byte copy taken beforehand, both after an undo and after a refusal, and decode a stored
 * episode to see the new wall in it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "find/Find.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "support/DrawnLevels.h"

namespace corvane::test {
namespace {

// Three episodes, each of one level with wall 1 on two edges (one of them a
// door in episode 1) and object 2 placed once; episode e has `walls[e]`
// walls and 4 objects. Episodes 1 and 2 are stored; episode 0 is selected,
// its tables as stored.
struct ThreeEpisodes {
    ModelPtr model = AllocateModel();
    explicit ThreeEpisodes(const int (&walls)[3]) {
        EditorModel& m = *model;
        const std::vector<std::string> maps[3] = {
            {"+1+-+ ", "|2 H1 ", "+-+-+ ", "      "},
            {"+1+-+ ", "|2 HD ", "+-+-+ ", "      "},
            {"+-+1+ ", "12 H| ", "+-+-+ ", "      "},
        };
        // The working tables hold one episode at a time, so each is drawn, selected and encoded in
        // turn. Counting down leaves episode 0 drawn and selected at the end.
        for (int e = 2; e >= 0; --e) {
            OneLevelEpisode(m, maps[e], walls[e], 4);
            SetName(m.episodes[e].name, e == 0 ? "Zero" : e == 1 ? "One" : "Two");
            m.episodeCount = 3;
            m.selectedEpisode = e;
            const EncodeOutcome stored = EncodeEpisode(m);
            EXPECT_TRUE(stored.IsDone()) << stored.Reason();
        }
    }
    std::int64_t Total(const char* query) {
        FindResults results;
        FindPlaces(*model, ParseFindQuery(std::string_view(query)).Value(), results);
        return results.total;
    }
    OutcomeOf<ReplaceCount> Replace(const char* query, const char* with) {
        // The replacement is read against the query, so a bare "3" means wall 3 after "wall 1" and
        // object 3 after "object 2".
        const FindQuery q = ParseFindQuery(std::string_view(query)).Value();
        return ReplaceInEveryEpisode(*model, q, ParseReplacement(q, with).Value());
    }
};

// Compares raw bytes, padding included, which works here because the other side was made with
// memcpy. The selection and the counts are not compared.
bool SameDocument(const EditorModel& a, const EditorModel& b) {
    return std::memcmp(a.episodes, b.episodes, sizeof a.episodes) == 0 &&
           std::memcmp(a.levels, b.levels, sizeof a.levels) == 0;
}

TEST(ReplaceEveryEpisode, RewritesEveryEpisodeAsOneStepThatUndoTakesBackExactly) {
    ThreeEpisodes doc({4, 4, 4});
    EditorModel& m = *doc.model;
    ModelPtr before = AllocateModel();
    std::memcpy(before.get(), &m, sizeof m);
    ASSERT_EQ(doc.Total("wall 1"), 6);
    DocumentHistory history;
    {
        DocumentEdit edit(&history, m, 0, "Replace");
        const OutcomeOf<ReplaceCount> done = doc.Replace("wall 1", "3");
        ASSERT_TRUE(done) << done.Reason();
        EXPECT_EQ(done.Value().places, 6);
        EXPECT_EQ(done.Value().levels, 3);
        ASSERT_TRUE(edit.End());
    }
    EXPECT_EQ(doc.Total("wall 1"), 0);
    EXPECT_EQ(doc.Total("wall 3"), 6);
    EXPECT_EQ(doc.Total("wall 3 doors"), 1);   // the door stays a door
    for (int e = 1; e < 3; ++e) EXPECT_EQ(m.episodes[e].length, before->episodes[e].length);
    // The stored episode reads back as the working tables would hold it.
    m.selectedEpisode = 2;
    // Decoding overwrites m.levels with episode 2, where wall 1 stood on the left of cell 0,0 and
    // the top of cell 1,0.
    ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    EXPECT_EQ(m.levels[0].cells[0][0].leftWall, 3);
    EXPECT_EQ(m.levels[0].cells[1][0].topWall, 3);
    m.selectedEpisode = 0;
    std::memcpy(m.levels, before->levels, sizeof m.levels);   // the selected episode's tables again
    // The copy still has wall 1, so the two edges of episode 0 are set to 3 by hand; the tables
    // are then as the replacement left them when Undo runs.
    m.levels[0].cells[0][0].topWall = 3;
    m.levels[0].cells[2][0].leftWall = 3;

    EXPECT_EQ(history.StepCount(), 1);
    ASSERT_TRUE(history.Undo(m));
    EXPECT_TRUE(SameDocument(m, *before));
    ASSERT_TRUE(history.Redo(m));
    EXPECT_EQ(doc.Total("wall 3"), 6);
}

TEST(ReplaceEveryEpisode, IsRefusedWholeWhenOneEpisodeCannotTakeIt) {
    struct Case {
        int walls[3];
        const char* query;
        const char* with;
        const char* reason;
    };
    // Walls count from 0: with 3 walls the last is 2, so episode 2 refuses wall 3 although the
    // other two could take it. Wall 17 is within a library of 20 and fails only on the door of
    // episode 1.
    const Case cases[] = {
        {{4, 4, 3}, "wall 1", "3", "Wall 3 is not in the library of episode 2 \"Two\" (it holds 3 walls)."},
        {{20, 20, 20}, "wall 1", "17",
         "Wall 17 cannot replace them: 1 of the 6 edges are doors, and a door names a wall from 0 to 15."},
        {{4, 4, 4}, "object 2", "7", "Object 7 is not in the library (it holds 4 objects)."},
    };
    for (const Case& c : cases) {
        ThreeEpisodes doc(c.walls);
        ModelPtr before = AllocateModel();
        std::memcpy(before.get(), doc.model.get(), sizeof(EditorModel));
        const OutcomeOf<ReplaceCount> done = doc.Replace(c.query, c.with);
        EXPECT_FALSE(done) << c.query << " by " << c.with;
        EXPECT_EQ(done.Reason(), c.reason);
        EXPECT_TRUE(SameDocument(*doc.model, *before)) << c.query << " by " << c.with;
    }
    // An episode without the queried wall is passed over, not refused.
    ThreeEpisodes fewer({4, 4, 1});
    // Wall 0 is in the three libraries. Episode 2 has a single wall, so wall 1 is not in it and
    // its two edges are left out: 2 + 2 = 4 places.
    const OutcomeOf<ReplaceCount> done = fewer.Replace("wall 1", "0");
    ASSERT_TRUE(done) << done.Reason();
    EXPECT_EQ(done.Value().places, 4);
}

TEST(ReplaceEveryEpisode, ReplacesPlacedObjectsInTheStoredData) {
    ThreeEpisodes doc({4, 4, 4});
    const OutcomeOf<ReplaceCount> done = doc.Replace("object 2", "3");
    ASSERT_TRUE(done) << done.Reason();
    EXPECT_EQ(done.Value().places, 3);
    EXPECT_EQ(doc.Total("object 2"), 0);
    EXPECT_EQ(doc.Total("object 3"), 3);
}

}  // namespace
}  // namespace corvane::test

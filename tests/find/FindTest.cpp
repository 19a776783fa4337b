/*
 * Runs find queries and replacements over small episodes built in memory. A query goes as text
 * through ParseFindQuery to FindPlaces, and the places found are compared as the lines FoundLine
 * makes of them; a replacement is parsed against its query and then changes the working tables.
 * The selected episode is searched in the working tables and the others in their stored data, so a
 * fixture has to encode its episodes before a search can see them. The replace tests look at the
 * tables themselves, at the counts and at the reasons given for refusals.
 */
#include "find/Find.h"

#include <gtest/gtest.h>

#include <random>

#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "support/EpisodeFixtures.h"
#include "find/KeepEpisode.h"

namespace corvane {
namespace {

using test::BuildKeep;
using test::Door;

// Two episodes of the same content: 0 selected (found in the working tables),
// 1 stored only.
struct TwoKeeps {
    ModelPtr model = AllocateModel();
    TwoKeeps() {
        EditorModel& m = *model;
        ResetModelSelections(m);
        m.episodeCount = 2;
        BuildKeep(m);
        // Both episodes are encoded from the tables BuildKeep filled once, so they differ only in
        // name. Episode 0 comes last because the loop leaves its final episode selected, and the
        // tests count on 0 being the one found in the working tables.
        for (int e : {1, 0}) {
            m.selectedEpisode = e;
            SetName(m.episodes[e].name, e == 0 ? "Keep" : "Copy");
            EXPECT_TRUE(EncodeEpisode(m).ok);
        }
    }
};

std::vector<std::string> Lines(const EditorModel& m, const std::string& query) {
    const OutcomeOf<FindQuery> parsed = ParseFindQuery(std::string_view(query));
    EXPECT_TRUE(parsed) << query << ": " << parsed.Reason();
    FindResults found;
    FindPlaces(m, parsed.Value(), found);
    std::vector<std::string> lines;
    for (const Found& f : found.places) lines.push_back(FoundLine(f));
    // Places and total part only when a limit cuts the list. No limit is passed here, so this
    // helper suits queries whose places all fit the default.
    EXPECT_EQ(found.total, static_cast<std::int64_t>(lines.size()));
    return lines;
}

TEST(Find, EachKindOfQueryFindsExactlyItsPlaces) {
    TwoKeeps keep;
    const struct {
        const char* query;
        std::vector<std::string> lines;
    } cases[] = {
        {"--wall 2 --episode 0",
         {"episode 0 level 1 cell 0,0 top: wall 2", "episode 0 level 1 cell 1,0 left: door 2 vanish",
          "episode 0 level 1 cell 3,2 top: wall 2"}},
        {"wall 2 plain episode 1", {"episode 1 level 1 cell 0,0 top: wall 2", "episode 1 level 1 cell 3,2 top: wall 2"}},
        {"wall 2 doors", {"episode 0 level 1 cell 1,0 left: door 2 vanish", "episode 1 level 1 cell 1,0 left: door 2 vanish"}},
        {"door middle episode 0", {"episode 0 level 1 cell 2,1 top: door 3 middle"}},
        {"--wall 5 --level 1 --episode 1", {"episode 1 level 1 cell 3,2 left: wall 5"}},
        {"wall 6", {}},  // beyond the library of six walls
        {"wall 2 level 0", {}},
        {"object 1 episode 0",
         {"episode 0 level 1 cell 2,2 entry 1: object 1 (Powerup)",
          "episode 0 object 0: parameter \"Power-up\" names object 1",
          "episode 0 object 2: parameter \"Damage\" names object 1"}},
        {"object 3", {}},
        {"type enemy episode 1", {"episode 1 level 1 cell 3,0 entry 3: object 0 (Enemy)"}},
        {"marker episode 0", {"episode 0 level 1 cell 0,2 entry 2: marker 254"}},
        {"marker 253", {}},
        {"hero", {"episode 0 level 1 cell 1,1 entry 0: hero facing 90", "episode 1 level 1 cell 1,1 entry 0: hero facing 90"}},
        {"text key episode 1", {"episode 1 level 0 line 0: Find the KEY", "episode 1 level 0 line 2: the key, the key"}},
        {"--text \"no door\"", {"episode 0 level 0 line 1: no door here", "episode 1 level 0 line 1: no door here"}},
    };
    // Whole lists are compared, so order and surplus places count as well. For episode 0, "wall 2"
    // gives three edges, one of them a door; "plain" drops that door and "doors" keeps nothing
    // else. "text key" ignores case and lists "the key, the key" once, since a place is a line and
    // not an occurrence.
    for (const auto& c : cases) EXPECT_EQ(Lines(*keep.model, c.query), c.lines) << c.query;
}

TEST(Find, QueriesThatCannotBeAskedAreRefusedWithTheTerm) {
    const struct {
        const char* query;
        const char* reason;
    } cases[] = {
        {"", "The query names nothing to find (for example: wall 2, door vanish, object 4)."},
        {"wall", "'wall' needs a number from 0 to 63."},
        {"--wall 64", "'--wall' needs a number from 0 to 63."},
        {"door open", "'door' needs a door kind: middle, left, right or vanish."},
        {"wall 2 object 1", "A query asks for one kind of thing; 'object' asks for another."},
        {"plain door left", "'plain' finds walls without doors, so it cannot go with doors."},
        {"wall 1 doors plain", "'plain' finds walls without doors, so it cannot go with doors."},
        {"level 2", "The query names nothing to find (for example: wall 2, door vanish, object 4)."},
        {"walls 2", "Unknown term 'walls': a query takes wall, plain, doors, door, object, type, marker, hero, text, "
                    "episode and level."},
        {"text \"open", "A quoted word has no closing quote."},
    };
    for (const auto& c : cases) {
        const OutcomeOf<FindQuery> parsed = ParseFindQuery(std::string_view(c.query));
        EXPECT_FALSE(parsed) << c.query;
        // The reason quotes the term as it was typed, dashes included. "level 2" alone is refused
        // because it only narrows a search, while "wall 6" in the test above parses and finds
        // nothing: the number is checked against 0 to 63, not against the library.
        EXPECT_EQ(parsed.Reason(), c.reason) << c.query;
    }
}

TEST(Find, QueryTextReadsBackAsTheSameQuery) {
    for (const char* text : {"wall 2 doors level 3", "door vanish", "wall 7 door left episode 2", "object 4",
                             "type weapon", "marker 255", "hero", "text \"the key\"", "wall 1 plain"}) {
        const OutcomeOf<FindQuery> first = ParseFindQuery(std::string_view(text));
        ASSERT_TRUE(first) << text;
        const OutcomeOf<FindQuery> again = ParseFindQuery(std::string_view(FindQueryText(first.Value())));
        ASSERT_TRUE(again) << FindQueryText(first.Value());
        // The text made from a parsed query has to be stable, so a second pass must give it again.
        // The word is compared separately below, which shows that the quotes keep "the key"
        // together as one word.
        EXPECT_EQ(FindQueryText(again.Value()), FindQueryText(first.Value()));
        EXPECT_EQ(again.Value().word, first.Value().word);
    }
}

// The stored data and the working tables of the same episode give the same
// places in the same order, whatever the episode holds.
TEST(Find, StoredEpisodesAndWorkingTablesAgree) {
    // The fixed seed gives the same sequence of numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(7);
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    const char* queries[] = {"wall 0", "wall 3 doors", "door right", "wall 1 plain", "object 2", "type friend",
                             "marker", "hero", "text a", "door vanish level 2"};
    for (int round = 0; round < 40; ++round) {
        ResetModelSelections(m);
        m.episodeCount = 1;
        m.selectedEpisode = 0;
        test::FillRandomEpisode(m, rng);
        // Without this the second search would read the stored data of the round before, or none
        // in the first round.
        ASSERT_TRUE(EncodeEpisode(m).ok);
        for (const char* query : queries) {
            m.selectedEpisode = 0;
            const std::vector<std::string> working = Lines(m, query);
            // With no episode selected, episode 0 is read from its stored data instead of the
            // working tables. The loop selects it again before the next query.
            m.selectedEpisode = -1;
            EXPECT_EQ(Lines(m, query), working) << "round " << round << ", " << query;
        }
    }
}

TEST(Find, ADamagedEpisodeIsSaidAndWhatReadsIsStillSearched) {
    TwoKeeps keep;
    EditorModel& m = *keep.model;
    // Episode 1 is not selected, so the search reads its stored data and meets the cut; episode 0
    // comes from the working tables.
    m.episodes[1].length -= 3;  // cuts the objects short
    FindResults found;
    FindPlaces(m, ParseFindQuery(std::string_view("hero")).Value(), found);
    // One hero from each episode: the levels of the damaged one are read before its objects, so
    // its hero is still found.
    EXPECT_EQ(found.total, 2);
    ASSERT_EQ(found.unreadable.size(), 1u);
    EXPECT_EQ(found.unreadable[0], "episode 1 \"Copy\" is damaged in objects: what follows was not searched");
}

TEST(Find, TheLimitListsTheFirstPlacesAndCountsThemAll) {
    TwoKeeps keep;
    FindResults found;
    FindPlaces(*keep.model, ParseFindQuery(std::string_view("wall 2")).Value(), found, 2);
    EXPECT_EQ(found.places.size(), 2u);
    // Three edges in each of the two episodes. The limit of 2 shortens the list but does not stop
    // the count.
    EXPECT_EQ(found.total, 6);
}

// ---- replace ----

OutcomeOf<ReplaceCount> Replace(EditorModel& m, const std::string& query, const std::string& with,
                                const CellBlock* block = nullptr) {
    const OutcomeOf<FindQuery> q = ParseFindQuery(std::string_view(query));
    EXPECT_TRUE(q) << query;
    // The replacement needs the query to be understood: "4" is a wall after "wall 2", but "2" is
    // an object after "object 0".
    const OutcomeOf<Replacement> r = ParseReplacement(q.Value(), with);
    EXPECT_TRUE(r) << with << ": " << r.Reason();
    // A null block means no limit to certain cells. Only a refusal from this step reaches the
    // caller as an outcome to test; text that does not parse fails the expectations above.
    return ReplaceInWorkingTables(m, q.Value(), r.Value(), block);
}

TEST(Replace, AWallKeepsEachEdgeItsKindAndTheStepSaysWhatChanged) {
    TwoKeeps keep;
    EditorModel& m = *keep.model;
    const OutcomeOf<ReplaceCount> done = Replace(m, "wall 2", "4");
    ASSERT_TRUE(done) << done.Reason();
    // Finding "wall 2" gives six places over both episodes, but a replace works on the selected
    // episode's tables only, hence three.
    EXPECT_EQ(done.Value().places, 3);
    EXPECT_EQ(done.Value().levels, 1);
    const LevelRecord& hall = m.levels[1];
    EXPECT_EQ(hall.cells[0][0].topWall, 4);
    // The door takes wall 4 and stays a vanishing door, whereas the two plain edges become plain
    // wall 4.
    EXPECT_EQ(hall.cells[1][0].leftWall, Door(4, DoorKind::Vanish));
    EXPECT_EQ(hall.cells[3][2].topWall, 4);
    EXPECT_EQ(hall.cells[2][1].topWall, Door(3, DoorKind::Middle));
    EXPECT_EQ(ReplaceStepName(ParseFindQuery(std::string_view("wall 2")).Value(), Replacement{4, -1, -1}, done.Value()),
              "Replace wall 2 by wall 4: 3 edges in 1 level");
}

TEST(Replace, EachFormChangesOnlyWhatItNames) {
    const struct {
        const char* query;
        const char* with;
        // Counts what changed, not what matched: "object 1" by "1" matches entry 1 and still gives
        // 0.
        std::int64_t places;
        // Values expected afterwards; untouched they are wall 2, a vanishing door 2 and a middle
        // door 3. For "wall 2" by "left" just the door 2 changes, because a plain wall has no door
        // kind, so places is 1 although three edges match.
        WallCode topOf00, leftOf10, topOf21;
        std::uint8_t entry1, entry3;
    } cases[] = {
        {"wall 2 plain", "5", 2, 5, Door(2, DoorKind::Vanish), Door(3, DoorKind::Middle), 1, 0},
        {"wall 2 doors", "0", 1, 2, Door(0, DoorKind::Vanish), Door(3, DoorKind::Middle), 1, 0},
        {"door vanish", "left", 1, 2, Door(2, DoorKind::Left), Door(3, DoorKind::Middle), 1, 0},
        {"doors", "right", 2, 2, Door(2, DoorKind::Right), Door(3, DoorKind::Right), 1, 0},
        {"wall 2", "left", 1, 2, Door(2, DoorKind::Left), Door(3, DoorKind::Middle), 1, 0},
        {"object 0", "2", 1, 2, Door(2, DoorKind::Vanish), Door(3, DoorKind::Middle), 1, 2},
        {"object 1", "1", 0, 2, Door(2, DoorKind::Vanish), Door(3, DoorKind::Middle), 1, 0},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so no replacement builds on the one before.
        TwoKeeps keep;
        EditorModel& m = *keep.model;
        const OutcomeOf<ReplaceCount> done = Replace(m, c.query, c.with);
        ASSERT_TRUE(done) << c.query << ": " << done.Reason();
        const LevelRecord& hall = m.levels[1];
        EXPECT_EQ(done.Value().places, c.places) << c.query;
        EXPECT_EQ(hall.cells[0][0].topWall, c.topOf00) << c.query;
        EXPECT_EQ(hall.cells[1][0].leftWall, c.leftOf10) << c.query;
        EXPECT_EQ(hall.cells[2][1].topWall, c.topOf21) << c.query;
        EXPECT_EQ(hall.placed[1].type, c.entry1) << c.query;
        EXPECT_EQ(hall.placed[3].type, c.entry3) << c.query;
        EXPECT_EQ(hall.placed[2].type, 254) << c.query;  // markers are not objects
    }
}

TEST(Replace, ABlockLimitsTheReplaceToItsCells) {
    TwoKeeps keep;
    EditorModel& m = *keep.model;
    // The block gives cells but no level, so the level is selected first.
    m.selectedLevel = 1;
    const CellBlock block{2, 1, 3, 2};
    const OutcomeOf<ReplaceCount> done = Replace(m, "wall 2", "1", &block);
    ASSERT_TRUE(done);
    // Of the three edges with wall 2, only the top of cell 3,2 lies in the block; those of cells
    // 0,0 and 1,0 keep their wall.
    EXPECT_EQ(done.Value().places, 1);
    EXPECT_EQ(m.levels[1].cells[3][2].topWall, 1);
    EXPECT_EQ(m.levels[1].cells[0][0].topWall, 2);
}

TEST(Replace, RefusalsChangeNothing) {
    const struct {
        const char* query;
        const char* with;
        const char* reason;
    } cases[] = {
        {"wall 2", "20", "Wall 20 cannot replace them: 1 of the 3 edges are doors, and a door names a wall from 0 to 15."},
        {"wall 2", "6", "Wall 6 is not in the library (it holds 6 walls)."},
        {"object 0", "3", "Object 3 is not in the library (it holds 3 objects)."},
    };
    for (const auto& c : cases) {
        TwoKeeps keep;
        EditorModel& m = *keep.model;
        // With 32 walls, wall 20 passes the library check and is refused for the door instead. The
        // second case goes back to 6 walls, numbered 0 to 5, so that 6 is the first number
        // outside.
        m.wallCount = 32;
        if (std::string(c.with) == "6") m.wallCount = 6;
        ModelPtr before = AllocateModel();
        // Taken after the wall count is set, so that any difference found later comes from the
        // replace. A raw copy carries padding too, which lets memcmp compare the whole model.
        std::memcpy(before.get(), &m, sizeof m);
        const OutcomeOf<ReplaceCount> done = Replace(m, c.query, c.with);
        EXPECT_FALSE(done) << c.query;
        EXPECT_EQ(done.Reason(), c.reason);
        // A refusal is all or nothing: two of the three edges could have taken wall 20, yet they
        // stay as they were because the third is a door.
        EXPECT_EQ(std::memcmp(before.get(), &m, sizeof m), 0) << c.query;
    }
    const FindQuery hero = ParseFindQuery(std::string_view("hero")).Value();
    // These two are refused while the replacement is parsed, before there is a model to change.
    EXPECT_EQ(ParseReplacement(hero, "1").Reason(), "Only walls, doors and placed objects can be replaced.");
    EXPECT_EQ(ParseReplacement(ParseFindQuery(std::string_view("wall 1 plain")).Value(), "vanish").Reason(),
              "A door kind cannot replace plain walls.");
}

TEST(Replace, IsOneStepThatUndoTakesBackExactly) {
    TwoKeeps keep;
    EditorModel& m = *keep.model;
    DocumentHistory history;
    ModelPtr before = AllocateModel();
    std::memcpy(before.get(), &m, sizeof m);
    {
        // The replace itself is given no history, so the edit around it is what turns its changes
        // into a step. It has to be open before the first change and ended before the history is
        // asked.
        DocumentEdit edit(&history, m, 0, "Replace wall 2 by wall 4");
        ASSERT_TRUE(Replace(m, "wall 2", "4"));
        ASSERT_TRUE(edit.End());
    }
    // Three edges changed, but they make a single step, so one undo restores them together.
    EXPECT_EQ(history.StepCount(), 1);
    ASSERT_TRUE(history.Undo(m));
    // An empty text means that no table differs from the copy taken before the edit.
    EXPECT_EQ(test::TablesDifference(*before, m), "");
    ASSERT_TRUE(history.Redo(m));
    EXPECT_EQ(m.levels[1].cells[0][0].topWall, 4);
}

}  // namespace
}  // namespace corvane

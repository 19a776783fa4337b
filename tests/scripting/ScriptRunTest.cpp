/*
 * Runs short JavaScript sources against an in-memory editor model through RunScript and checks the
 * status, the message, the printed lines and the model that results. Most tests share a fixture
 * that stores the same content under two episodes and leaves neither selected. The model has one
 * set of working tables, so results are checked by decoding an episode's slot into them, which
 * replaces what they held. The last test runs scripts inside a Document step instead and compares
 * whole-model snapshots across failure, undo and redo.
 */
#include "scripting/ScriptRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "find/KeepEpisode.h"
#include "model/PartJson.h"
#include "episodes/LevelParts.h"
#include "model/Document.h"
#include "model/HistoryRecords.h"
#include "model/EpisodeCodec.h"
#include "support/EpisodeFixtures.h"

namespace corvane {
namespace {

using test::Door;

// Episodes "Keep" (selected, tables only) and "Copy" (stored) of the same content.
class Scripts : public ::testing::Test {
protected:
    // Both episodes come from one BuildKeep call, so a value expected of one holds for the other
    // until a test changes it.
    Scripts() {
        EditorModel& m = *model;
        ResetModelSelections(m);
        m.episodeCount = 2;
        test::BuildKeep(m);
        // EncodeEpisode takes no index and stores the working tables under selectedEpisode, so the
        // selection has to be set before each call. Nothing is rebuilt between the two passes;
        // only the name differs.
        for (int e : {1, 0}) {
            m.selectedEpisode = e;
            SetName(m.episodes[e].name, e == 0 ? "Keep" : "Copy");
            EXPECT_TRUE(EncodeEpisode(m).IsDone());
        }
        // With no episode selected, what a script reads or writes has to go through the stored
        // slots, and a test can check that the run leaves the selection at -1.
        m.selectedEpisode = -1;
    }

    // Runs one script with the options the expected texts rely on: the name "test.js" starts the
    // error messages, and the two args appear in the read test as "first+second".
    ScriptResult Run(const std::string& source, int timeoutMs = 10000) {
        ScriptOptions options;
        options.name = "test.js";
        options.source = source;
        options.timeoutMs = timeoutMs;
        // 256 << 20 is 268,435,456 bytes, the "256 MB" named in the messages of the memory cases.
        options.memoryLimit = std::size_t{256} << 20;
        options.args = {"first", "second"};
        options.print = [this](const std::string& line) { printed += line + "\n"; };
        return RunScript(*model, options);
    }

    // The working tables of episode `e` as stored.
    EditorModel& Episode(int e) {
        // Moves the selection and overwrites the working tables. The reference returned is the
        // same model on each call, so checks on one episode must be finished before the next call:
        // after Episode(0), a reference kept from Episode(1) shows episode 0.
        model->selectedEpisode = e;
        EXPECT_EQ(DecodeEpisode(*model), DecodeSection::None);
        return *model;
    }

    // Initialized before the constructor body runs, which already fills it.
    ModelPtr model = AllocateModel();
    // Grows by one line for each print call and is not cleared between runs, so a test that
    // compares it whole counts on a single run. GoogleTest builds a new fixture for each test, so
    // it starts empty there.
    std::string printed;
};

TEST_F(Scripts, ReadEveryKindOfValue) {
    const ScriptResult result = Run(R"(
        const e = document.episodes;
        print(e.length, e[0].name, e[1].name, args.join("+"));
        const [intro, hall] = e[1].levels;
        print(intro.name, intro.kind, JSON.stringify(intro.text));
        print(hall.name, hall.kind, hall.width, hall.height, hall.ceiling, hall.floor);
        print(JSON.stringify([hall.edge(0, 0, "top"), hall.edge(1, 0, "left"), hall.edge(2, 1, "top"), hall.edge(2, 2, "left")]));
        print(hall.placed.map(p => [p.x, p.y, p.type, p.hero, p.direction].join(" ")).join("; "));
        print(e[1].walls.length, e[1].walls[0].corner, JSON.stringify(e[1].walls[0].picture));
        const objects = e[1].objects;
        print(objects.map(o => o.type + " " + o.params[9] + " " + o.params[5]).join("; "), objects[0].frames.length);
        print(document.find("wall 2 episode 1").map(p => p.line).join("; "));
    )");
    ASSERT_EQ(result.status, ScriptStatus::Done) << result.message;
    // Some details of the expected text: a placed entry without a direction joins as an empty
    // string, hence the space before each ";". An edge with nothing on it reads as null. The query
    // for wall 2 also finds the door at cell 1,0, because a door names a wall too. The 42 after
    // the objects is the frame count of the first one.
    EXPECT_EQ(printed,
              "2 Keep Copy first+second\n"
              "Intro story \"Find the KEY\\nno door here\\nthe key, the key\"\n"
              "Hall action 4 3 3 3\n"
              "[{\"wall\":2},{\"door\":2,\"kind\":\"vanish\"},{\"door\":3,\"kind\":\"middle\"},null]\n"
              "1 1 45 true 90; 2 2 1 false ; 0 2 254 false ; 3 0 0 false \n"
              "6 false {\"depth\":1,\"height\":0,\"masked\":0,\"width\":0}\n"
              "enemy 1 0; powerup 0 0; weapon 0 -1 42\n"
              "episode 1 level 1 cell 0,0 top: wall 2; episode 1 level 1 cell 1,0 left: door 2 vanish; "
              "episode 1 level 1 cell 3,2 top: wall 2\n");
}

// The statements build on each other, so their order matters: the map is 4 wide at first, and
// column 4, where an entry is moved to, exists only once the width is 5.
TEST_F(Scripts, WriteEveryKindOfValueThroughTheEditorsChecks) {
    const ScriptResult result = Run(R"(
        const episode = document.episodes[1];
        episode.name = "Renamed";
        const [intro, hall] = episode.levels;
        intro.text = "One line\nTwo lines";
        intro.name = "Prologue";
        hall.setEdge(0, 0, "top", null);
        hall.setEdge(1, 1, "left", {wall: 5});
        hall.setEdge(2, 2, "top", {door: 4, kind: "right"});
        hall.ceiling = 1;
        hall.floor = 2;
        hall.width = 5;
        const entry = hall.placed[1];
        entry.x = 4; entry.type = 2;
        hall.placed[0].direction = 180;
        hall.place(0, 1, 255);
        hall.removePlaced(3);
        episode.objects[1].setParam(4, -7);
        episode.objects[2].type = "projectile";
        const added = episode.addLevel("action", "Added");
        added.width = 4; added.height = 4;
        added.room(0, 0, 1, 1, 1);
        episode.addWall();
        print(document.replace("wall 4 episode 1", "3"), added.index, episode.walls.length);
    )");
    ASSERT_EQ(result.status, ScriptStatus::Done) << result.message;
    // The replace changes one place, the door 4 set earlier in the script. The new level follows
    // levels 0 and 1 and so has index 2, and addWall takes the library from 6 walls to 7.
    EXPECT_EQ(printed, "1 2 7\n");
    EXPECT_EQ(model->selectedEpisode, -1) << "the selection is as it was";
    // Decoding the slot here proves that the changes reached the stored episode and not just the
    // working tables.
    const EditorModel& m = Episode(1);
    EXPECT_EQ(NameView(m.episodes[1].name), "Renamed");
    EXPECT_EQ(NameView(m.levels[0].name), "Prologue");
    EXPECT_EQ(TextView(m.levels[0]), "One line\nTwo lines");
    const LevelRecord& hall = m.levels[1];
    EXPECT_EQ(hall.cells[0][0].topWall, kNoWall);
    EXPECT_EQ(hall.cells[1][1].leftWall, 5);
    // The script set door 4 here; its later replace of wall 4 by 3 changed the number and kept the
    // kind.
    EXPECT_EQ(hall.cells[2][2].topWall, Door(3, DoorKind::Right));
    EXPECT_EQ(hall.width, 5);
    EXPECT_EQ(hall.ceilingColor, 1);
    EXPECT_EQ(hall.floorColor, 2);
    // Four entries at the start, one placed and one removed. Removing index 3 moves the new marker
    // 255 down from index 4 to 3, where it is checked below.
    ASSERT_EQ(hall.placedCount, 4);
    // The hero's type is half the direction in degrees: 180 is kept as 90, just as the 90 of the
    // read test goes with type 45.
    EXPECT_EQ(hall.placed[0].type, 90);
    EXPECT_EQ(hall.placed[1].x, 4);
    EXPECT_EQ(hall.placed[1].type, 2);
    EXPECT_EQ(hall.placed[3].type, 255);
    EXPECT_EQ(m.objects[1].params[4], -7);
    // Setting an object's type by name writes its code to parameter 0; "projectile" is 5, the
    // highest code accepted.
    EXPECT_EQ(m.objects[2].params[0], 5);
    ASSERT_EQ(m.levelCount, 3);
    EXPECT_EQ(NameView(m.levels[2].name), "Added");
    EXPECT_EQ(m.levels[2].cells[0][0].topWall, 1);
    EXPECT_EQ(m.wallCount, 7);
    // Episode 0 was not reached and is as it was stored.
    EXPECT_EQ(NameView(Episode(0).levels[1].name), "Hall");
}

// Many cases sit just past a limit: wall 6 of a library holding 0 to 5, column 4 of a map 4 wide,
// height 256 where 255 is the most. The messages are compared whole, so rewording one in the
// editor means changing it here. The undefined property and the syntax error show that the
// engine's own errors get the same file and line prefix.
TEST_F(Scripts, ARefusedChangeThrowsAnErrorNamingItAtTheScriptsLine) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"document.episodes[0].levels[1].setEdge(0, 0, 'top', {wall: 6})",
         "test.js:1: RangeError: wall 6 is not in the library (it holds 6 walls)"},
        {"\nconst l = document.episodes[0].levels[1];\nl.setEdge(4, 0, 'left', null)",
         "test.js:3: RangeError: cell 4,0 is outside the 4 x 3 map"},
        {"document.episodes[0].levels[1].setEdge(0, 0, 'top', {door: 16})",
         "test.js:1: RangeError: a door names a wall from 0 to 15, not 16"},
        {"document.episodes[0].levels[1].setEdge(0, 0, 'bottom', null)",
         "test.js:1: TypeError: a side is \"left\" or \"top\", not \"bottom\""},
        {"document.episodes[0].levels[1].setEdge(0.5, 0, 'top', null)", "test.js:1: TypeError: x must be a whole number, not 0.5"},
        {"document.episodes[0].levels[1].setEdge(0, 0, 'top', {door: 1, kind: 'open'})",
         "test.js:1: TypeError: a door kind is \"middle\", \"left\", \"right\" or \"vanish\", not \"open\""},
        {"document.episodes[0].levels[1].placed[1].type = 3",
         "test.js:1: RangeError: type 3 names no object of the library (it holds 3) and no marker (253 to 255)"},
        {"document.episodes[0].levels[0].width = 3", "test.js:1: RangeError: level 0 is a story text level"},
        {"document.episodes[0].levels[1].height = 256", "test.js:1: RangeError: a level's height is 1 to 255, not 256"},
        {"document.episodes[0].levels[1].text", "test.js:1: RangeError: level 1 is an action level and has no text"},
        {"document.episodes[0].levels[0].text = 'x'.repeat(5000)",
         "test.js:1: RangeError: a story text holds at most 4095 characters"},
        {"document.episodes[0].objects[0].setParam(0, 6)", "test.js:1: RangeError: a type code is 0 to 5, not 6"},
        {"document.episodes[0].levels[1].removePlaced(0)", "test.js:1: RangeError: the hero cannot be removed"},
        {"document.episodes[0].levels[1].room(0, 0, 9, 9, 1)", "test.js:1: RangeError: cell 9,9 is outside the 4 x 3 map"},
        {"document.replace('wall 2', '20')",
         "test.js:1: RangeError: episode 0: Wall 20 is not in the library (it holds 6 walls)."},
        {"document.find('walls 2')",
         "test.js:1: RangeError: Unknown term 'walls': a query takes wall, plain, doors, door, object, type, marker, hero, "
         "text, episode and level."},
        {"document.episodes[2].name", "test.js:1: TypeError: Cannot read property 'name' of undefined"},
        {"const l = document.episodes[0].levels[1];\nfor (let i = 0; i < 1100; ++i) l.place(0, 0, 0);",
         "test.js:2: RangeError: the level's placed list is full (1024 entries)"},
        {"syntax error(", "test.js:1: SyntaxError: Expected token `,'"},
    };
    // The cases run one after another on the same model, so a new case should not count on a fresh
    // one. The source is added to each failure to tell which case it was.
    for (const auto& c : cases) {
        const ScriptResult result = Run(c.source);
        EXPECT_EQ(result.status, ScriptStatus::Failed) << c.source;
        EXPECT_EQ(result.message, c.message) << c.source;
    }
}

// Covers three limits: time, call depth and memory. The second loop calls into the document on
// each pass, so the stop has to work there as well as in plain script code. The recursion adds 1
// after the inner call returns, so each frame must stay on the stack.
TEST_F(Scripts, EndlessLoopsDeepRecursionAndHugeValuesEndWithAMessage) {
    const struct {
        const char* source;
        int timeoutMs;
        ScriptStatus status;
        // The memory cases get 15 seconds so that the memory limit, not the timeout, ends them.
        // The string doubles on each pass and would reach 2^28 characters, as many as the limit
        // has bytes, after 28 passes.
        const char* message;
    } cases[] = {
        {"for (;;) {}", 300, ScriptStatus::Stopped, "test.js: stopped after 0.30 s"},
        {"while (true) document.episodes[0].name;", 300, ScriptStatus::Stopped, "test.js: stopped after 0.30 s"},
        {"function f(n) { return f(n + 1) + 1; }\nf(0);", 10000, ScriptStatus::Failed,
         "test.js:1: RangeError: Maximum call stack size exceeded."},
        {"let s = 'x'; for (;;) s += s;", 15000, ScriptStatus::Failed, "test.js: stopped: it used more than 256 MB of memory"},
        {"const a = []; for (;;) a.push(new Array(4096).fill(7));", 15000, ScriptStatus::Failed,
         "test.js: stopped: it used more than 256 MB of memory"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const ScriptResult result = Run(c.source, c.timeoutMs);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.status, c.status) << c.source;
        // A huge string may also end in the engine's own refusal.
        if (result.message.find("RangeError: Invalid") == std::string::npos) {
            EXPECT_EQ(result.message, c.message) << c.source;
        }
        // Looser than the longest timeout of 15 seconds, to leave room for slow machines while
        // still catching a run that does not stop.
        EXPECT_LT(took, std::chrono::seconds(20)) << c.source;
    }
    // The engine can run again afterwards.
    EXPECT_EQ(Run("print(1 + 1)").status, ScriptStatus::Done);
}

// Parts, as the clipboard holds them: a block copied and pasted elsewhere, a
// level part pasted into an episode; a part of the wrong kind or a damaged
// text is refused.
TEST_F(Scripts, CopyAndPasteParts) {
    EditorModel& m = *model;
    // CopyLevelToPart reads the working tables, so the episode must be selected and decoded first.
    // The selection is cleared again before the script runs.
    m.selectedEpisode = 1;
    ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    PartPtr level = AllocatePart();
    ASSERT_TRUE(CopyLevelToPart(m, 1, *level));
    m.selectedEpisode = -1;
    ScriptOptions options;
    options.name = "parts.js";
    // The level part enters the script as text, the same form in which the script hands it to
    // paste.
    options.args = {PartText(*level)};
    options.print = [this](const std::string& line) { printed += line + "\n"; };
    options.source = R"(
        const episode = document.episodes[0];
        const hall = episode.levels[1];
        const block = hall.copy(0, 0, 1, 0);     // wall 2 on top of 0,0 and the door left of 1,0
        hall.paste(block, 2, 1);
        print(JSON.stringify(hall.edge(2, 1, "top")), JSON.stringify(hall.edge(3, 1, "left")));
        const added = episode.paste(args[0]);
        print(added.index, added.name, episode.levels.length);
        for (const bad of [() => episode.paste(block), () => hall.paste(args[0], 0, 0), () => hall.paste("{", 0, 0)]) {
            try { bad(); print("not refused"); } catch (e) { print(e.message.split(":")[0]); }
        }
    )";
    const ScriptResult result = RunScript(m, options);
    ASSERT_EQ(result.status, ScriptStatus::Done) << result.message;
    // The block moves by 2,1: the wall of cell 0,0 lands on 2,1 and the door of 1,0 on 3,1. The
    // top of 2,1 held door 3 before, so reading wall 2 there shows that a paste replaces what it
    // covers. For the refusals, the script prints just the text before the first colon.
    EXPECT_EQ(printed,
              "{\"wall\":2} {\"door\":2,\"kind\":\"vanish\"}\n"
              "2 Hall 3\n"
              "a block of a map is pasted onto a level\n"
              "a level or library part is pasted into the episode\n"
              "the part part\n");
    EXPECT_EQ(NameView(Episode(0).levels[2].name), "Hall");
}

// The typeof operator gives "undefined" for a name that does not exist instead of throwing, so one
// line can probe them all.
TEST_F(Scripts, AScriptReachesNoFileOrNetworkOfItsOwn) {
    const ScriptResult result = Run(R"(
        print([typeof require, typeof XMLHttpRequest, typeof Qt, typeof console, typeof fetch, typeof import_].join(" "));
    )");
    ASSERT_EQ(result.status, ScriptStatus::Done) << result.message;
    EXPECT_EQ(printed, "undefined undefined undefined undefined undefined undefined\n");
}

// Each single change is allowed, as 255 is the largest width and height. It is the sum, 65,025
// cells with a wall, that does not fit, and this shows only when the episode is stored.
TEST_F(Scripts, AnEpisodeThatTheScriptMadeTooLargeToStoreFailsTheRun) {
    const ScriptResult result = Run(R"(
        const level = document.episodes[0].levels[1];
        level.width = 255; level.height = 255;
        for (let x = 0; x < 255; ++x) for (let y = 0; y < 255; ++y) level.setEdge(x, y, "top", {wall: 1});
    )");
    EXPECT_EQ(result.status, ScriptStatus::Failed);
    // rfind with position 0 tests for a prefix, so the reason after it is left open. No line
    // number follows the script's name, unlike in errors thrown by a statement.
    EXPECT_EQ(result.message.rfind("test.js: episode 0 cannot be stored: ", 0), 0u) << result.message;
}

// A run in the editor is one step of the document: it reads and writes both
// episodes, and one Undo brings back every episode and the selection exactly.
TEST_F(Scripts, ARunOverEpisodesIsOneStepThatUndoTakesBackExactly) {
    Document doc;
    EditorModel& m = doc.Model();
    CopyUsedParts(m, *model);
    // Episode 1 differs from episode 0 in the level both runs change.
    m.selectedEpisode = 1;
    ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    SetName(m.levels[1].name, "Copied hall");
    m.levels[1].cells[3][2].topWall = 4;
    // Stores the edits so that the slot and the working tables agree before the snapshot is taken.
    ASSERT_TRUE(EncodeEpisode(m).IsDone());
    m.selectedLevel = 1;
    // Empties the history after the setup, so that the counts below cover the runs alone.
    doc.History().Reset();
    ModelPtr before = AllocateModel();
    // Must come after the whole setup and before the first run: failed runs and undo are measured
    // against this snapshot.
    CopyUsedParts(*before, m);

    // Runs a script as one document edit. A script that did not finish is turned into a refusal,
    // on which EditEpisodes is expected to restore the model and record no step.
    auto run = [&](const std::string& source, int timeoutMs = 10000) {
        ScriptOptions options;
        options.name = "many.js";
        options.source = source;
        options.timeoutMs = timeoutMs;
        return doc.EditEpisodes("Script many.js", 1, [&]() -> Outcome {
            const ScriptResult ran = RunScript(m, options);
            return ran.status == ScriptStatus::Done ? Outcome::Done() : Outcome::Refused(ran.message);
        });
    };
    // Writes both to episode 0, which is only stored, and to episode 1, which is selected and
    // decoded, so that a rollback or undo has to cover the slots and the working tables.
    const std::string changes = R"(
        const [keep, copy] = document.episodes;
        keep.name = "Kept";
        keep.levels[1].setEdge(1, 1, "left", {door: 1, kind: "left"});
        copy.levels[1].setEdge(0, 0, "top", {wall: 5});
        keep.addLevel("story", "Added").text = "new";
        copy.levels[1].placed[1].x = 3;
        keep.objects[0].setParam(2, 77);
    )";
    // A failed and a stopped run change nothing and leave no step.
    for (const auto& [ending, timeout] : {std::pair{"null.x;", 10000}, std::pair{"while (true) {}", 300}}) {
        // The ending comes after the changes, so they have all been made by the time the run
        // throws or is stopped.
        std::string source = changes;
        source.append(ending);
        EXPECT_FALSE(run(source, timeout));
        std::string where;
        EXPECT_TRUE(UsedPartsEqual(m, *before, &where)) << where;
        EXPECT_FALSE(doc.History().CanUndo());
    }

    ASSERT_TRUE(run(changes));
    EXPECT_EQ(doc.History().UndoCount(), 1);
    EXPECT_EQ(doc.History().UndoName(), "Script many.js");
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(m.selectedLevel, 1);
    // Read without decoding first: the working tables of the selected episode must already show
    // what the script wrote.
    EXPECT_EQ(m.levels[1].cells[0][0].topWall, 5);
    EXPECT_EQ(m.levels[1].placed[1].x, 3);
    ModelPtr after = AllocateModel();
    CopyUsedParts(*after, m);

    ASSERT_TRUE(doc.Undo().Stepped());
    std::string where;
    EXPECT_TRUE(UsedPartsEqual(m, *before, &where)) << where;
    ASSERT_TRUE(doc.Redo().Stepped());
    EXPECT_TRUE(UsedPartsEqual(m, *after, &where)) << where;
    // Episode 0 as the run left it, read from its slot.
    ASSERT_TRUE(doc.SwitchEpisode(0));
    EXPECT_EQ(NameView(m.episodes[0].name), "Kept");
    EXPECT_EQ(m.levelCount, 3);
    EXPECT_EQ(m.objects[0].params[2], 77);
    // One Undo must lead back to the state before the run even after the switch to episode 0, so
    // switching may not put a step of its own in between.
    ASSERT_TRUE(doc.Undo().Stepped());
    EXPECT_TRUE(UsedPartsEqual(m, *before, &where)) << where;
}

}  // namespace
}  // namespace corvane

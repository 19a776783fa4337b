#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "episodes/EpisodeCommands.h"
#include "map/MapTools.h"
#include "map/PlacedObjects.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "objects/Frames.h"
#include "objects/ObjectCommands.h"
#include "story/StoryText.h"
#include "walls/WallLibrary.h"

using namespace corvane;

namespace {

constexpr int kCopiedRecords = 8;   // the fixtures never hold more levels or objects

// The parts of a model the fixtures use (a whole model is over 100 MB).
ModelPtr Snapshot(const EditorModel& m) {
    ModelPtr copy = AllocateModel();
    auto* to = reinterpret_cast<std::uint8_t*>(copy.get());
    const auto* from = reinterpret_cast<const std::uint8_t*>(&m);
    auto part = [&](std::size_t begin, std::size_t end) { std::memcpy(to + begin, from + begin, end - begin); };
    // Copies from the start of the model through the first eight level records. The next ranges
    // start at levelCount and objectCount, so this relies on each count standing after its array
    // in EditorModel. Records from index 8 on are not copied, so a fixture that grows past eight
    // levels or objects must raise kCopiedRecords.
    part(0, offsetof(EditorModel, levels) + sizeof(LevelRecord) * kCopiedRecords);
    part(offsetof(EditorModel, levelCount), offsetof(EditorModel, objects) + sizeof(ObjectRecord) * kCopiedRecords);
    part(offsetof(EditorModel, objectCount), sizeof(EditorModel));
    return copy;
}

// Stores the selected episode into its slot first: while an episode is
// selected its slot is only a cache of the working tables.
::testing::AssertionResult SameDocument(EditorModel& m, const EditorModel& expected) {
    // Storing writes into the model, and expected is const, so the storing is done on a copy of
    // it. The model m itself is stored in place: a comparison therefore refreshes the slot of its
    // selected episode without telling the history.
    ModelPtr want = Snapshot(expected);
    if (!EncodeEpisode(*want).ok || !EncodeEpisode(m).ok) return ::testing::AssertionFailure() << "cannot store";
    std::string where;
    if (UsedPartsEqual(m, *want, &where)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs at " << where;
}

// ASSERT_GT can stand only in a function that returns void, and when it fails it leaves just this
// helper, not the caller. WritePicture must report a value above 0 for the picture to count as
// written.
void SetPicture(PictureSlot& slot, int width, int height, std::uint8_t fill) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width * height), fill);
    ASSERT_GT(WritePicture(slot, width, height, 2, 0, values, {}), 0);
}

// Two episodes. Episode 0: an 8 x 6 action level with walls, a door and three
// placed entries; a story text level; a 5 x 5 action level using walls 1 and
// 2; three walls; three objects with two pictures each, both in frames. The
// tables were stored and read again, so they hold exactly what the file
// keeps. Episode 0 and its first level are selected.
void BuildDocument(EditorModel& m) {
    ResetModelSelections(m);
    ASSERT_TRUE(AddEpisode(m));
    ASSERT_TRUE(AddEpisode(m));
    // Counts down so that episode 0 is filled last. Selecting it stores the finished tables of
    // episode 1 into their slot.
    for (int e = 1; e >= 0; --e) {
        ASSERT_TRUE(SelectEpisode(m, e).encode.ok);
        RenameEpisode(m, "Episode " + std::to_string(e));
        for (int w = 0; w < 3; ++w) {
            ASSERT_TRUE(AddWall(m));
            // The three pictures are 3, 4 and 5 wide and filled with 0, 1 and 2, so walls that end
            // up in the wrong order make the documents differ.
            SetPicture(m.walls[w].image, 3 + w, 2, static_cast<std::uint8_t>(w));
        }
        for (int l = 0; l < 3; ++l) {
            ASSERT_TRUE(AddLevel(m));
            SelectLevel(m, l);
            RenameLevel(m, "Level " + std::to_string(l));
        }
        // The loop above leaves level 2 selected, and the map commands work on the selected level,
        // so level 0 has to be chosen again.
        SelectLevel(m, 0);
        SetMapWidth(m, 8);
        SetMapHeight(m, 6);
        // Columns 0 to 7 of row 0 get walls 0, 1, 2, 0, 1, 2, 0, 1, so deleting or moving a wall
        // has edges of different numbers to rewrite.
        for (int x = 0; x < 8; ++x) ApplyMapTool(m, MapMode::Draw, 1, x, 0, x % 3, 0);
        ApplyMapTool(m, MapMode::Door, 0, 3, 3, 1, 1);
        SetCeilingColor(m, 1);
        SelectLevel(m, 1);
        SetLevelKind(m, 1);
        StoreSelectedStoryText(m, "Once upon a time\nthere was a map");
        SelectLevel(m, 2);
        SetMapWidth(m, 5);
        SetMapHeight(m, 5);
        // Side 0 is the left edge of a cell. Rows 0 to 4 of column 2 get walls 1, 2, 1, 2, 1,
        // which gives wall deletions something to renumber in a level that is not the selected
        // one.
        for (int y = 0; y < 5; ++y) ApplyMapTool(m, MapMode::Draw, 0, 2, y, 1 + y % 2, 0);
        for (int o = 0; o < 3; ++o) {
            ASSERT_TRUE(AddObject(m));
            SelectObject(m, o);
            for (int p = 0; p < 2; ++p) {
                ASSERT_TRUE(AddObjectPicture(m));
                SetPicture(m.objects[o].pictures[p].picture, 2 + p, 3, static_cast<std::uint8_t>(o + p));
            }
            // Frame entries number the pictures from 1: the pictures at index 0 and 1 are entered
            // as 1 and 2.
            m.objects[o].frames[0] = 1;
            m.objects[o].frames[1] = 2;
            m.objects[o].params[1] = 10 * o + 5;
        }
        SelectLevel(m, 0);
        // The argument -1 adds the hero, which becomes entry 0 of the placed list. The loop then
        // adds objects 0 and 1 as entries 1 and 2 and puts them at (2, 1) and (3, 2);
        // PlaceSelectedAt relies on the entry just added being the selected one.
        ASSERT_EQ(AddPlacedObject(m, -1), PlacedOutcome::Done);
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(AddPlacedObject(m, k), PlacedOutcome::Done);
            ASSERT_TRUE(PlaceSelectedAt(m, 2 + k, 1 + k));
        }
    }
    // Leaving episode 0 stores its tables, and coming back reads them from the slot. Without this
    // round trip the tables could hold bytes that storing does not keep, and a later switch inside
    // a test would look like a change.
    ASSERT_TRUE(SelectEpisode(m, 1).encode.ok);
    ASSERT_TRUE(SelectEpisode(m, 0).encode.ok);
    SelectLevel(m, 0);
    m.selectedWall = 0;
    SelectObject(m, 0);
    SelectObjectPicture(m, 0);
    m.selectedPlaced = 1;
}

// One row of the command table. The test skips a null prepare and takes its first snapshot after
// prepare has run, so prepare may also set up data, as "corner off" does with useCornerImage. With
// changes set to false the command must leave the document alone and record no step.
struct CommandCase {
    const char* name;
    std::function<void(EditorModel&)> prepare;   // selections, not recorded
    std::function<void(EditorModel&)> command;   // run inside one edit
    bool changes = true;
};

void Select(EditorModel& m, int level) { SelectLevel(m, level); }

const CommandCase kCases[] = {
    {"stroke", nullptr,
     [](EditorModel& m) {
         // Six calls, for columns 1 to 6, inside one edit must come out as a single step.
         for (int x = 1; x < 7; ++x) ApplyMapTool(m, MapMode::Draw, 0, x, 4, 2, 0);
     }},
    {"door stroke", nullptr, [](EditorModel& m) { ApplyMapTool(m, MapMode::Door, 1, 5, 5, 0, 2); }},
    {"clear stroke", nullptr, [](EditorModel& m) { ApplyMapTool(m, MapMode::Clear, 1, 2, 0, 0, 0); }},
    {"room", nullptr, [](EditorModel& m) { MapRoom(m, MapMode::Select, {1, 1, 4, 3}, 2); }},
    {"block clear", nullptr, [](EditorModel& m) { MapClearBlock(m, MapMode::Select, {0, 0, 5, 5}); }},
    {"width down", nullptr, [](EditorModel& m) { SetMapWidth(m, 3); }},
    {"width up", nullptr, [](EditorModel& m) { SetMapWidth(m, 30); }},
    {"width down then up", nullptr,
     [](EditorModel& m) {
         SetMapWidth(m, 2);
         SetMapWidth(m, 8);
     }},
    {"height", nullptr, [](EditorModel& m) { SetMapHeight(m, 2); }},
    {"greys", nullptr,
     [](EditorModel& m) {
         SetCeilingColor(m, 0);
         SetFloorColor(m, 2);
     }},
    {"add placed", nullptr, [](EditorModel& m) { AddPlacedObject(m, 2); }},
    {"delete placed", nullptr, [](EditorModel& m) { DeletePlacedObject(m); }},
    {"delete hero", [](EditorModel& m) { SelectPlaced(m, 0); }, [](EditorModel& m) { DeletePlacedObject(m); }},
    {"move placed", nullptr, [](EditorModel& m) { MovePlacedDown(m); }},
    {"placed choice", nullptr, [](EditorModel& m) { SetPlacedObjectChoice(m, 2); }},
    {"place at", nullptr, [](EditorModel& m) { PlaceSelectedAt(m, 6, 5); }},
    {"hero direction", nullptr, [](EditorModel& m) { SetHeroDirection(m, 270); }},
    {"story typing", [](EditorModel& m) { Select(m, 1); },
     [](EditorModel& m) { StoreSelectedStoryText(m, "Once upon a time\nthere was a mapmaker"); }},
    {"add episode", nullptr, [](EditorModel& m) { AddEpisode(m); }},
    {"delete episode", nullptr, [](EditorModel& m) { DeleteEpisode(m); }},
    {"rename episode", nullptr, [](EditorModel& m) { RenameEpisode(m, "Renamed"); }},
    {"move episode", nullptr, [](EditorModel& m) { MoveEpisodeDown(m); }},
    {"add level", nullptr, [](EditorModel& m) { AddLevel(m); }},
    {"delete level", nullptr, [](EditorModel& m) { DeleteLevel(m); }},
    {"delete last level", [](EditorModel& m) { Select(m, 2); }, [](EditorModel& m) { DeleteLevel(m); }},
    {"rename level", nullptr, [](EditorModel& m) { RenameLevel(m, "Hall"); }},
    {"move level", nullptr, [](EditorModel& m) { MoveLevelDown(m); }},
    {"duplicate level", nullptr, [](EditorModel& m) { DuplicateLevel(m); }},
    {"to story level", nullptr, [](EditorModel& m) { SetLevelKind(m, 1); }},
    {"to action level", [](EditorModel& m) { Select(m, 1); }, [](EditorModel& m) { SetLevelKind(m, 0); }},
    {"add wall", nullptr, [](EditorModel& m) { AddWall(m); }},
    {"delete wall", nullptr, [](EditorModel& m) { DeleteWall(m); }},
    {"move wall", [](EditorModel& m) { m.selectedWall = 1; }, [](EditorModel& m) { MoveWallDown(m); }},
    {"corner on", nullptr, [](EditorModel& m) { SetWallCornerImage(m, true); }},
    {"corner off", [](EditorModel& m) { m.walls[0].useCornerImage = 1; },
     [](EditorModel& m) { SetWallCornerImage(m, false); }},
    {"transparency", nullptr, [](EditorModel& m) { SetWallTransparency(m, WallPicture::Face, true); }},
    {"wall picture", nullptr,
     [](EditorModel& m) { SetPicture(*WallPictureToEdit(m, WallPicture::Face), 7, 7, 3); }},
    {"add object", nullptr, [](EditorModel& m) { AddObject(m); }},
    {"delete object", nullptr, [](EditorModel& m) { DeleteObject(m); }},
    {"move object", nullptr, [](EditorModel& m) { MoveObjectDown(m); }},
    {"add picture", nullptr, [](EditorModel& m) { AddObjectPicture(m); }},
    {"delete picture", nullptr, [](EditorModel& m) { DeleteObjectPicture(m); }},
    {"move picture", nullptr, [](EditorModel& m) { MoveObjectPictureDown(m); }},
    {"placement value", nullptr, [](EditorModel& m) { SetPlacementValue(m, PlacementField::VertShift, -7); }},
    {"object type", nullptr, [](EditorModel& m) { SetObjectType(m, 3, kObjectTypeCount); }},
    {"parameter", nullptr, [](EditorModel& m) { SetParameterText(m, 1, 2, "77"); }},
    {"frame cell", nullptr, [](EditorModel& m) { SetFrameEntry(m, 2, 1, "2"); }},
    {"object picture", nullptr,
     [](EditorModel& m) {
         SetPicture(ObjectPictureToEdit(m)->picture, 9, 4, 1);
         MarkSelectedPictureChanged(m);
     }},
    // Refused: nothing changes, no step.
    {"width out of range", nullptr, [](EditorModel& m) { SetMapWidth(m, 0); }, false},
    {"stroke outside the map", nullptr, [](EditorModel& m) { ApplyMapTool(m, MapMode::Draw, 0, 20, 20, 1, 0); }, false},
    {"delete without a level", [](EditorModel& m) { Select(m, -1); }, [](EditorModel& m) { DeleteLevel(m); }, false},
};

// The working tables of the step's episode, as the main window selects them
// before it takes a step back: the other episode is stored, this one read.
void SwitchAwayAndBackTo(EditorModel& m, std::int32_t episode) {
    // Goes by way of episode 1 when asked for episode 0, and by way of episode 0 otherwise.
    // Selecting the wanted episode directly might find it selected already, and then nothing would
    // need storing or reading.
    ASSERT_TRUE(SelectEpisode(m, episode == 0 ? 1 : 0).encode.ok);
    ASSERT_TRUE(SelectEpisode(m, episode).encode.ok);
}

// A built document and an empty history.
class History : public testing::Test {
protected:
    // When an ASSERT in BuildDocument fails during SetUp, gtest does not run the test body, so the
    // tests of this fixture do not start on a half-built document.
    void SetUp() override { BuildDocument(m); }
    // The Episodes page's switch: the tables are stored only when they changed.
    void SwitchTo(std::int32_t episode) {
        // The history is asked before the switch, because its answer decides whether the tables
        // are stored. If it missed a change, the switch would drop that change, and a test that
        // goes to episode 1 and back would find the old value. After a damaged read the tables
        // stay marked as changed.
        const SelectEpisodeResult result = SelectEpisode(m, episode, history.WorkingTablesChanged());
        ASSERT_TRUE(result.encode.ok);
        history.WorkingTablesStored(result.damaged == DecodeSection::None);
    }

    // Ctrl+Z and Ctrl+Y as the main window gives them: the step's episode is
    // selected first.
    bool StepBack(bool undo) {
        const std::int32_t episode = undo ? history.UndoEpisode() : history.RedoEpisode();
        if (m.selectedEpisode != episode) SwitchTo(episode);
        return undo ? history.Undo(m) : history.Redo(m);
    }

    // Members are initialised in the order of their declaration, so model must stay above the
    // reference m that is bound to it.
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    DocumentHistory history;
};

}  // namespace

// Runs each row of kCases on a newly built document and an empty history. A row that changes
// something goes through undo and redo twice: first directly, then with the episode stored and
// read again before each of the two, so a step must also fit tables that came back from a slot.
TEST(DocumentHistory, EveryCommandUndoesToTheBytesBeforeAndRedoesToTheBytesAfter) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    DocumentHistory history;
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        BuildDocument(m);
        // Drops the steps of the previous case, which belong to a document that BuildDocument has
        // just replaced.
        history.Reset();
        if (c.prepare) c.prepare(m);
        ModelPtr before = Snapshot(m);
        {
            // The step is recorded when edit goes out of scope at the closing brace, so the checks
            // of the history have to come after the block.
            DocumentEdit edit(&history, m, 1);
            c.command(m);
        }
        if (!c.changes) {
            EXPECT_EQ(history.StepCount(), 0);
            EXPECT_FALSE(history.Modified());
            EXPECT_TRUE(SameDocument(m, *before));
            continue;
        }
        ASSERT_EQ(history.StepCount(), 1);
        EXPECT_TRUE(history.Modified());
        ModelPtr after = Snapshot(m);
        // Guards the checks below: if the command had changed nothing, an Undo that does nothing
        // would pass them too.
        ASSERT_FALSE(SameDocument(m, *before));

        // Straight back and forth.
        ASSERT_TRUE(history.Undo(m));
        EXPECT_TRUE(SameDocument(m, *before));
        EXPECT_FALSE(history.Modified());
        ASSERT_TRUE(history.Redo(m));
        EXPECT_TRUE(SameDocument(m, *after));

        // And after the episode was stored and read again in between.
        SwitchAwayAndBackTo(m, history.UndoEpisode());
        ASSERT_TRUE(history.Undo(m));
        EXPECT_TRUE(SameDocument(m, *before));
        SwitchAwayAndBackTo(m, history.RedoEpisode());
        ASSERT_TRUE(history.Redo(m));
        EXPECT_TRUE(SameDocument(m, *after));
    }
}

TEST_F(History, CancelWritesTheTouchedRecordsBackAndRecordsNothing) {
    ModelPtr before = Snapshot(m);
    {
        DocumentEdit edit(&history, m, 3);
        // Deleting a wall renumbers edges in more than one level, and the width change then
        // touches level 0 a second time. Cancel has to put back the bytes from before the first of
        // the two, and the end of the scope must not record a step afterwards.
        DeleteWall(m);
        SetMapWidth(m, 1);
        edit.Cancel();
    }
    EXPECT_EQ(history.StepCount(), 0);
    EXPECT_TRUE(SameDocument(m, *before));
}

TEST_F(History, StepsGoBackInOrderAcrossEpisodesAndANewEditEndsRedo) {
    ModelPtr start = Snapshot(m);
    auto edit = [&](std::int32_t page, const std::function<void()>& command) {
        DocumentEdit e(&history, m, page);
        command();
    };
    edit(1, [&] { ApplyMapTool(m, MapMode::Draw, 0, 4, 4, 0, 0); });
    edit(3, [&] { DeleteWall(m); });
    ModelPtr middle = Snapshot(m);
    SelectEpisode(m, 1);
    SelectLevel(m, 2);
    edit(0, [&] { DeleteLevel(m); });
    ASSERT_EQ(history.StepCount(), 3);

    // The last step was made in episode 1, the two before in episode 0 on
    // the Level map and Walls pages, level 0.
    EXPECT_EQ(history.UndoEpisode(), 1);
    // The undo restores the selection together with the data: level 2 was deleted out of three,
    // and it is the selected level again.
    ASSERT_TRUE(history.Undo(m));
    EXPECT_EQ(m.levelCount, 3);
    EXPECT_EQ(m.selectedLevel, 2);
    EXPECT_EQ(history.UndoEpisode(), 0);
    EXPECT_EQ(history.UndoPlaceAfter().page, 3);
    EXPECT_EQ(history.UndoPlaceAfter().level, 0);
    EXPECT_FALSE(history.Undo(m)) << "the working tables hold episode 1";
    SelectEpisode(m, 0);
    ASSERT_TRUE(history.Undo(m));
    ASSERT_TRUE(history.Undo(m));
    EXPECT_TRUE(SameDocument(m, *start));
    EXPECT_FALSE(history.CanUndo());

    ASSERT_TRUE(history.Redo(m));
    ASSERT_TRUE(history.Redo(m));
    EXPECT_TRUE(SameDocument(m, *middle));
    // Two redone steps plus this one make 3. The step that deleted the level had been undone and
    // was waiting for a redo; if it were kept, the count would be 4.
    edit(1, [&] { SetFloorColor(m, 0); });
    EXPECT_FALSE(history.CanRedo()) << "the deleted level's step is gone";
    EXPECT_EQ(history.StepCount(), 3);
}

TEST_F(History, TypingInOneLevelIsOneStepUntilSomethingElseHappens) {
    SelectLevel(m, 1);
    const std::string start(TextView(m.levels[1]));
    auto type = [&](const std::string& text) {
        DocumentEdit e(&history, m, 2, StepKind::Typing);
        StoreSelectedStoryText(m, text);
    };
    std::string text = start;
    // Eleven edits, one for each character, and each stores the whole text typed so far. They
    // merge into one step.
    for (char c : std::string(" and a hero")) type(text += c);
    EXPECT_EQ(history.StepCount(), 1);
    history.EndMerge();           // the field lost the focus
    type(text += "!");
    EXPECT_EQ(history.StepCount(), 2);
    {
        DocumentEdit e(&history, m, 2);
        SetLevelKind(m, 1);       // changes nothing: no step, but typing goes on
    }
    type(text += "!");
    EXPECT_EQ(history.StepCount(), 2);
    history.MarkSaved();          // a save point ends the typing step
    type(text += "?");
    EXPECT_EQ(history.StepCount(), 3);

    // The three undos take back "?", then "!!" together, then the eleven characters. Had "?"
    // merged into the step before the save point, no undo could stop at the saved text and
    // Modified could not become false here.
    ASSERT_TRUE(history.Undo(m));
    EXPECT_EQ(TextView(m.levels[1]), start + " and a hero!!");
    EXPECT_FALSE(history.Modified());
    ASSERT_TRUE(history.Undo(m));
    ASSERT_TRUE(history.Undo(m));
    EXPECT_EQ(TextView(m.levels[1]), start);
    EXPECT_TRUE(history.Modified());
    ASSERT_TRUE(history.Redo(m));
    EXPECT_EQ(TextView(m.levels[1]), start + " and a hero");
}

TEST_F(History, SavePointAndModifiedMark) {
    auto grey = [&](int item) {
        DocumentEdit e(&history, m, 1);
        SetCeilingColor(m, item);
    };
    EXPECT_FALSE(history.Modified());
    grey(0);
    grey(2);
    EXPECT_TRUE(history.Modified());
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
    history.Undo(m);
    EXPECT_TRUE(history.Modified());
    history.Redo(m);
    EXPECT_FALSE(history.Modified());
    history.Undo(m);
    // One step is left after the undo, and this edit makes it two, the same count as at the save
    // point. Modified must still be true, so comparing the number of steps alone would not be
    // enough to find the saved state.
    grey(3);                      // the saved state can no longer be reached
    EXPECT_TRUE(history.Modified());
    history.Undo(m);
    EXPECT_TRUE(history.Modified());
    history.Reset();
    EXPECT_FALSE(history.Modified());
    history.Reset(true);          // a recovered copy
    EXPECT_TRUE(history.Modified());
}

// A history of 256 KB and the built document's level 0 at 255 x 255.
class SmallBudget : public testing::Test {
protected:
    // The map is enlarged outside an edit, so nothing is recorded and the whole budget is left for
    // the strokes.
    void SetUp() override {
        BuildDocument(m);
        SetMapWidth(m, 255);
        SetMapHeight(m, 255);
    }
    // A stroke that draws column x of level 0: about 2 KB a step.
    void Stroke(int x) {
        DocumentEdit e(&history, m, 1);
        // The walls alternate 0, 1, 2 down the column, so there are no long runs of one value that
        // the history could pack into a much smaller step.
        for (int y = 0; y < 255; ++y) ApplyMapTool(m, MapMode::Draw, 0, x, y, y % 3, 0);
    }

    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    DocumentHistory history{256 << 10};
};

TEST_F(SmallBudget, TheBudgetDropsTheOldestStepsAndATooLargeStepEmptiesIt) {
    // At about 2 KB a stroke, 256 KB holds roughly 128 steps, so 255 strokes must push out the
    // oldest while well over 64 remain.
    for (int x = 0; x < 255; ++x) Stroke(x);
    EXPECT_LT(history.StepCount(), 255);
    EXPECT_GT(history.StepCount(), 64);
    EXPECT_LE(history.UsedBytes(), history.Budget());
    EXPECT_TRUE(history.Modified()) << "the save point was dropped";
    // The steps kept still go back exactly.
    ModelPtr end = Snapshot(m);
    const int kept = history.StepCount();
    for (int i = 0; i < kept; ++i) ASSERT_TRUE(history.Undo(m));
    // With 120 steps kept, for example, undoing them empties columns 135 to 254, while column 134
    // stays drawn because its step was dropped. The two checks together show that the oldest steps
    // went, and no newer ones.
    for (int x = 255 - kept; x < 255; ++x) EXPECT_EQ(m.levels[0].cells[x][100].leftWall, -1) << x;
    EXPECT_NE(m.levels[0].cells[255 - kept - 1][100].leftWall, -1);
    for (int i = 0; i < kept; ++i) ASSERT_TRUE(history.Redo(m));
    std::string where;
    EXPECT_TRUE(UsedPartsEqual(m, *end, &where)) << where;

    // Clearing the whole map is more than the whole budget: done, history empty.
    EXPECT_FALSE(history.TakeTooLargeNotice());
    {
        DocumentEdit e(&history, m, 1);
        MapClearBlock(m, MapMode::Select, {0, 0, 254, 254});
    }
    EXPECT_EQ(m.levels[0].cells[10][10].leftWall, -1);
    EXPECT_EQ(history.StepCount(), 0);
    // Reading the notice also clears it, so the second call answers false and the user can be told
    // once. The edit itself stays in the model although it cannot be undone.
    EXPECT_TRUE(history.TakeTooLargeNotice());
    EXPECT_FALSE(history.TakeTooLargeNotice());
    EXPECT_TRUE(history.Modified());
}

TEST_F(History, WorkingTablesChangedFollowsStepsAndStores) {
    EXPECT_FALSE(history.WorkingTablesChanged());
    {
        DocumentEdit e(&history, m, 0);
        RenameEpisode(m, "Slot only");
    }
    EXPECT_FALSE(history.WorkingTablesChanged()) << "a slot is no working table";
    {
        DocumentEdit e(&history, m, 1);
        SetFloorColor(m, 0);
    }
    EXPECT_TRUE(history.WorkingTablesChanged());
    history.WorkingTablesStored();
    EXPECT_FALSE(history.WorkingTablesChanged());
    // The tables were just marked as stored, and the undo makes them differ from the slot again.
    history.Undo(m);
    EXPECT_TRUE(history.WorkingTablesChanged());
    history.WorkingTablesStored(false);   // a damaged read
    EXPECT_TRUE(history.WorkingTablesChanged());
}

TEST_F(History, EditsDoNotNestAndRecordNothingWithoutAHistory) {
    {
        DocumentEdit outer(&history, m, 1);
        SetFloorColor(m, 0);
        {
            DocumentEdit inner(&history, m, 1);
            SetCeilingColor(m, 0);
            // End answers false because the inner edit records nothing of its own; its change
            // falls to the outer edit, whose End answers true. The destructors run after both
            // calls and must not add another step.
            EXPECT_FALSE(inner.End());
        }
        EXPECT_TRUE(outer.End());
    }
    EXPECT_EQ(history.StepCount(), 1);
    ASSERT_TRUE(history.Undo(m));
    EXPECT_EQ(m.levels[0].ceilingColor, 1) << "the inner edit's change is part of the outer step";
    {
        DocumentEdit none(nullptr, m, 1);
        SetFloorColor(m, 1);
    }
    // StepCount includes undone steps, so the 1 here is the step just taken back. It also shows
    // that an edit without a history leaves that step waiting for a redo, as does the edit below
    // that merely selects.
    EXPECT_EQ(history.StepCount(), 1);
    {
        // A new selection alone is no step, and it stays.
        DocumentEdit selecting(&history, m, 3);
        m.selectedWall = 2;
        SelectLevel(m, 2);
    }
    EXPECT_EQ(history.StepCount(), 1);
    EXPECT_EQ(m.selectedWall, 2);
    EXPECT_EQ(m.selectedLevel, 2);
}

TEST_F(History, LongRunsOfOneValueArePackedAndComeBackExactly) {
    SetMapWidth(m, 200);
    SetMapHeight(m, 200);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y) m.levels[0].cells[x][y].leftWall = 1;
    // Puts wall 2 on 23 cells of column 7 (rows 0, 9, up to 198), which breaks the long runs of 1.
    // Cell (7, 9) goes from 2 to 1 when wall 0 is deleted, so the packed data must keep these
    // exceptions apart from the run.
    for (int y = 0; y < 200; y += 9) ApplyMapTool(m, MapMode::Draw, 0, 7, y, 2, 0);
    ModelPtr before = Snapshot(m);
    {
        // Deleting wall 0 rewrites every left edge of the map (1 becomes 0).
        DocumentEdit edit(&history, m, 3);
        DeleteWall(m);
    }
    ASSERT_EQ(history.StepCount(), 1);
    EXPECT_EQ(m.levels[0].cells[100][100].leftWall, 0);
    EXPECT_EQ(m.levels[0].cells[100][100].topWall, -1) << "an empty edge keeps its bytes";
    EXPECT_EQ(m.levels[0].cells[7][9].leftWall, 1);
    EXPECT_LT(history.UsedBytes(), std::size_t{200} * 200 * 4 / 4) << "packed: far less than the 160 KB that changed";
    ModelPtr after = Snapshot(m);
    ASSERT_TRUE(history.Undo(m));
    EXPECT_TRUE(SameDocument(m, *before));
    ASSERT_TRUE(history.Redo(m));
    EXPECT_TRUE(SameDocument(m, *after));
}

TEST_F(History, UndoAndRedoNameTheStepTheyWouldActOn) {
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.RedoName(), "");
    {
        DocumentEdit edit(&history, m, 3, "Delete wall 1");
        DeleteWall(m);
    }
    {
        DocumentEdit edit(&history, m, 3, "Rename nothing");
        SetLevelKind(m, m.levels[m.selectedLevel].kind);   // changes nothing: no step, the name stays unused
    }
    const std::string longName(100, 'x');
    {
        DocumentEdit edit(&history, m, 1, longName);
        SetMapWidth(m, 5);
    }
    // A name longer than kStepNameCapacity - 1 characters is shortened to that length, here and
    // when it is reported for a redo.
    EXPECT_EQ(history.UndoName(), longName.substr(0, kStepNameCapacity - 1)) << "cut to fit";
    EXPECT_EQ(history.RedoName(), "");
    ASSERT_TRUE(history.Undo(m));
    EXPECT_EQ(history.UndoName(), "Delete wall 1");
    EXPECT_EQ(history.RedoName(), longName.substr(0, kStepNameCapacity - 1));
    ASSERT_TRUE(history.Undo(m));
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.RedoName(), "Delete wall 1");

    // Typing that goes on stays one step under its name; a step without a name has none.
    SelectLevel(m, 1);
    // The two undone steps are still waiting for a redo at this point. The first typing edit drops
    // them and the second merges into the first, so the count is 1.
    for (const char* text : {"a", "ab"}) {
        DocumentEdit edit(&history, m, 2, "Type story text", StepKind::Typing);
        StoreSelectedStoryText(m, text);
    }
    EXPECT_EQ(history.StepCount(), 1);
    EXPECT_EQ(history.UndoName(), "Type story text");
    {
        DocumentEdit edit(&history, m, 3);
        DeleteWall(m);
    }
    EXPECT_EQ(history.UndoName(), "");
}

TEST_F(History, RenumberingPassesStayExactBesideOtherChangesOfTheSameEdit) {
    // The fixture has three walls; three more make the numbers 0 to 5 valid, so wall 5 can be used
    // below and two deletions still leave a wall for it.
    for (int w = 0; w < 3; ++w) ASSERT_TRUE(AddWall(m));
    LevelRecord& level = m.levels[0];
    // A door's code carries the flag, the kind and the wall number in one value, so renumbering
    // must change the wall part and leave the other bits as they are.
    const auto door = [](int wall) { return static_cast<WallCode>(kDoorFlag | static_cast<int>(DoorKind::Left) | wall); };
    level.cells[5][2].leftWall = door(2);
    level.cells[5][3].topWall = 5;
    // Beyond the 8 x 6 map: not part of the level, left alone.
    level.cells[8][1].leftWall = 4;
    level.cells[2][6].topWall = door(3);
    ModelPtr before = Snapshot(m);
    {
        DocumentEdit edit(&history, m, 3);
        // The wall drawn here is 2 and ends as 0 after the two deletions, so the step has to
        // combine a plain cell change with the renumbering that runs over the same cell.
        ApplyMapTool(m, MapMode::Draw, 0, 6, 4, 2, 0);   // level 0 is touched before the renumbering
        m.selectedWall = 0;
        DeleteWall(m);
        DeleteWall(m);   // rewrites what the first deletion rewrote
        SelectLevel(m, 2);
        SetMapWidth(m, 3);   // level 2 is touched after it
    }
    ASSERT_EQ(history.StepCount(), 1);
    // Deleting wall 0 twice takes the door's wall from 2 to 1 to 0, and the plain wall 5 to 4 to
    // 3. In level 2 the edge at (2, 0) goes from 1 to 0 and then stays 0, since a deletion does
    // not push a number below zero.
    EXPECT_EQ(level.cells[5][2].leftWall, door(0)) << "the door keeps its kind";
    EXPECT_EQ(level.cells[5][3].topWall, 3);
    EXPECT_EQ(level.cells[6][4].leftWall, 0);
    EXPECT_EQ(level.cells[0][1].leftWall, -1) << "empty edges stay as they are";
    EXPECT_EQ(m.levels[2].cells[2][0].leftWall, 0);
    // Row and column numbers start at 0, so column 8 and row 6 lie just outside the 8 x 6 map. The
    // renumbering must stop at the map's border, and these codes keep their old numbers.
    EXPECT_EQ(level.cells[8][1].leftWall, 4);
    EXPECT_EQ(level.cells[2][6].topWall, door(3));
    ModelPtr after = Snapshot(m);
    ASSERT_TRUE(history.Undo(m));
    EXPECT_TRUE(SameDocument(m, *before));
    EXPECT_EQ(level.cells[5][2].leftWall, door(2));
    ASSERT_TRUE(history.Redo(m));
    EXPECT_TRUE(SameDocument(m, *after));
}

// The working tables count as changed after a redo too: an episode switch
// must store the redone change.
TEST_F(History, ARedoneChangeReachesTheStoredEpisode) {
    {
        DocumentEdit edit(&history, m, 1);
        SetFloorColor(m, 0);
    }
    ASSERT_TRUE(history.Undo(m));
    SwitchTo(1);
    SwitchTo(0);
    // Both switches above left the tables marked as stored, so the redo itself has to mark them as
    // changed. Otherwise the next switch would skip the storing, and coming back would read the
    // undone floor colour.
    ASSERT_TRUE(history.Redo(m));
    SwitchTo(1);
    SwitchTo(0);
    EXPECT_EQ(m.levels[0].floorColor, 0);
}

// A step that renames an episode keeps its slot whole, data as it stood
// then; taking it back after the episode's tables were stored must not bring
// that older data back at the next switch.
TEST_F(History, UndoingARenameKeepsTheEpisodesLaterStoredChanges) {
    {
        DocumentEdit edit(&history, m, 1);
        SetFloorColor(m, 0);
    }
    {
        DocumentEdit edit(&history, m, 0);
        RenameEpisode(m, "Renamed");
    }
    SwitchTo(1);   // stores the floor colour into episode 0's slot
    SwitchTo(0);
    ASSERT_TRUE(history.Undo(m));   // the name only, for the user
    SwitchTo(1);
    SwitchTo(0);
    EXPECT_EQ(m.levels[0].floorColor, 0);
    // The redo meets the same danger as the undo: right after the rename the slot did not hold the
    // new floor colour yet, because the first switch that stored it came later.
    ASSERT_TRUE(history.Redo(m));
    SwitchTo(1);
    SwitchTo(0);
    EXPECT_EQ(m.levels[0].floorColor, 0);
    EXPECT_EQ(NameView(m.episodes[0].name), "Renamed");
}

// The save point moves with the steps when the oldest are dropped.
TEST_F(SmallBudget, TheSavePointStaysWhereItWasWhenOldStepsAreDropped) {
    for (int x = 0; x < 80; ++x) Stroke(x);
    ASSERT_EQ(history.StepCount(), 80) << "nothing dropped yet";
    history.MarkSaved();
    int sinceSave = 0;
    // Stops at the first stroke that makes the history drop something. If the budget held 120
    // steps, the 41st stroke after the save would leave 120 instead of 121, and the loop would end
    // with sinceSave at 41.
    for (int x = 80; x < 255 && history.StepCount() == 80 + sinceSave; ++x, ++sinceSave) Stroke(x);
    ASSERT_LT(history.StepCount(), 80 + sinceSave) << "old steps were dropped";
    // More steps than were made since the save means that at least one older step is left, so the
    // save point can be reached and the undo past it further down has a step to take back.
    ASSERT_GT(history.StepCount(), sinceSave) << "but not the save point";
    for (int i = 0; i < sinceSave; ++i) {
        EXPECT_TRUE(history.Modified()) << i;
        ASSERT_TRUE(history.Undo(m));
    }
    EXPECT_FALSE(history.Modified());
    ASSERT_TRUE(history.Undo(m));
    EXPECT_TRUE(history.Modified());
    ASSERT_TRUE(history.Redo(m));
    EXPECT_FALSE(history.Modified());
}

TEST_F(History, TypingInAnotherStoryLevelIsAnotherStep) {
    ASSERT_TRUE(AddLevel(m));
    SelectLevel(m, 3);
    // Level 3 is made a story level outside an edit, so the history is still empty when the typing
    // starts.
    ASSERT_TRUE(SetLevelKind(m, 1));
    auto typeIn = [&](int level, const std::string& text) {
        SelectLevel(m, level);
        DocumentEdit e(&history, m, 2, StepKind::Typing);
        StoreSelectedStoryText(m, text);
    };
    typeIn(1, "First");
    typeIn(3, "Second");
    EXPECT_EQ(history.StepCount(), 2);
    // Takes back the typing in level 3 alone. Had the two edits merged because both are of the
    // Typing kind, the text of level 1 would be lost here as well.
    ASSERT_TRUE(history.Undo(m));
    EXPECT_EQ(TextView(m.levels[1]), "First");
    EXPECT_EQ(TextView(m.levels[3]), "");
}

// Moving the selected episode between two episodes of the same bytes is a
// step: the steps before it were made on the tables of the slot it left.
TEST(DocumentHistory, MovingTheSelectedEpisodePastAnEqualOneIsAStep) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    DocumentHistory history;
    ASSERT_TRUE(AddEpisode(m));
    ASSERT_TRUE(AddEpisode(m));
    for (int e : {1, 0}) {
        ASSERT_TRUE(SelectEpisode(m, e).encode.ok);
        RenameEpisode(m, "Same");
    }
    ASSERT_TRUE(SelectEpisode(m, 0).encode.ok);
    ModelPtr before = Snapshot(m);
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the list in the range-for needs one common type.
    for (auto command : {+[](EditorModel& model) { return AddLevel(model); },
                         +[](EditorModel& model) { return MoveEpisodeDown(model); }}) {
        DocumentEdit edit(&history, m, 0);
        ASSERT_TRUE(command(m));
    }
    ASSERT_EQ(history.StepCount(), 2);
    EXPECT_EQ(m.selectedEpisode, 1);
    ASSERT_TRUE(history.Undo(m));
    // With the move taken back, the tables belong to slot 0 again, which is where the level was
    // added. If the move were not a step, episode 1 would still be selected and Undo would refuse
    // the older step.
    EXPECT_EQ(history.UndoEpisode(), 0);
    ASSERT_TRUE(history.Undo(m));
    EXPECT_TRUE(SameDocument(m, *before));
}

// Deleting the last episode leaves none selected, its tables still in the
// working tables; selecting another episode reads that one over them. Taking
// the delete back must bring the deleted episode back, not the one read
// since, and the change made before it must land in its own episode.
TEST_F(History, UndoingADeletedEpisodeBringsItBackWhateverWasReadSince) {
    ASSERT_TRUE(SelectEpisode(m, 1).encode.ok);
    SelectLevel(m, 0);
    ASSERT_TRUE(RenameLevel(m, "Cellar"));
    ASSERT_TRUE(SelectEpisode(m, 0).encode.ok);
    SelectLevel(m, 0);
    ModelPtr start = Snapshot(m);
    {
        DocumentEdit edit(&history, m, 4);
        ASSERT_TRUE(SetObjectType(m, 3, kObjectTypeCount));
    }
    ModelPtr typed = Snapshot(m);
    SwitchTo(1);
    {
        DocumentEdit edit(&history, m, 0);
        ASSERT_TRUE(DeleteEpisode(m));
    }
    ASSERT_EQ(m.selectedEpisode, -1);
    SwitchTo(0);
    ASSERT_TRUE(StepBack(true));
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(NameView(m.levels[0].name), "Cellar");
    ASSERT_TRUE(StepBack(true));
    EXPECT_TRUE(SameDocument(m, *start));
    ASSERT_TRUE(StepBack(false));
    EXPECT_TRUE(SameDocument(m, *typed));
}

/*
 * Runs the episode and level commands on a small document, first in memory and then with files on
 * disk. The model has one set of working level tables, shared by all episodes: SelectEpisode
 * encodes them into the slot of the episode being left and decodes the slot of the new one. Many
 * tests therefore change a level, switch away and switch back to see what was really stored.
 * Others look at refusals, which must leave the document, its selection and its file name as they
 * were.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "episodes/EpisodeCommands.h"

using namespace corvane;

namespace {

// Takes the array by reference, so only a field of exactly kNameBytes is accepted, and returns a
// copy that later commands cannot change.
std::string Name(const std::uint8_t (&name)[kNameBytes]) { return std::string(NameView(name)); }

// A document of three episodes "E0", "E1", "E2" holding 1, 2 and 3 levels
// named "L<episode><level>", stored through the codec; nothing selected.
class Episodes : public testing::Test {
protected:
    // Levels are built in the working tables, so each pass of the outer loop stores the episode of
    // the pass before when it selects its own. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        ResetModelSelections(m);
        for (int e = 0; e < 3; ++e) {
            ASSERT_TRUE(AddEpisode(m));
            ASSERT_TRUE(SelectEpisode(m, e).encode.IsDone());
            RenameEpisode(m, std::string("E").append(std::to_string(e)));
            for (int l = 0; l <= e; ++l) {
                ASSERT_TRUE(AddLevel(m));
                // AddLevel leaves the selection alone, so the new level has to be selected before
                // RenameLevel can reach it.
                SelectLevel(m, l);
                RenameLevel(m, std::string("L").append(std::to_string(e)).append(std::to_string(l)));
            }
        }
        // Stores E2, whose levels exist only in the working tables until now.
        ASSERT_TRUE(SelectEpisode(m, -1).encode.IsDone());
    }

    // Reads the working tables, not the slots, so it shows what the last selection decoded plus
    // the changes made since.
    std::string LevelNames() const {
        std::string names;
        for (int i = 0; i < m.levelCount; ++i) names += Name(m.levels[i].name) + " ";
        return names;
    }
    std::string EpisodeNames() const {
        std::string names;
        for (int i = 0; i < m.episodeCount; ++i) names += Name(m.episodes[i].name) + " ";
        return names;
    }

    // Must stay declared before m: members are initialised in declaration order, and m is bound to
    // what model points to.
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
};

// Fills every edge of a 255 x 255 map: far more than an episode can hold.
void DrawFullMap(LevelRecord& level) {
    level.width = 255;
    level.height = 255;
    for (int x = 0; x < 255; ++x)
        for (int y = 0; y < 255; ++y) level.cells[x][y] = {1, 2};
}

// An empty 255 x 255 map: a gap of more than 32767 empty positions, which the
// map code cannot store.
void MakeEmptyLargeMap(LevelRecord& level) {
    level.width = 255;
    level.height = 255;
    // Both walls of a cell are set to -1, which means no wall, giving 255 * 255 = 65,025 empty
    // positions in a row.
    for (int x = 0; x < 255; ++x)
        for (int y = 0; y < 255; ++y) level.cells[x][y] = {-1, -1};
}

}  // namespace

TEST_F(Episodes, SelectingStoresTheOldEpisodeAndReadsTheNewOne) {
    ASSERT_TRUE(SelectEpisode(m, 1).encode.IsDone());
    EXPECT_EQ(LevelNames(), "L10 L11 ");
    EXPECT_EQ(m.selectedLevel, -1);
    SelectLevel(m, 1);
    RenameLevel(m, "changed");

    SelectEpisode(m, 2);
    EXPECT_EQ(LevelNames(), "L20 L21 L22 ");
    SelectEpisode(m, 1);
    EXPECT_EQ(LevelNames(), "L10 changed ");

    // The selected episode again: stored and read again, no level selected.
    SelectLevel(m, 0);
    SelectEpisode(m, 1);
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(m.selectedLevel, -1);
    EXPECT_EQ(LevelNames(), "L10 changed ");

    // An index past the last episode selects nothing; it is not clamped to the nearest one.
    SelectEpisode(m, 7);
    EXPECT_EQ(m.selectedEpisode, -1);
}

TEST_F(Episodes, ANewEpisodeIsStoredAsTwelveBytesAndCountsInTheSizeFigure) {
    const std::int64_t before = DocumentSizeFigure(m);
    ASSERT_TRUE(AddEpisode(m));
    EXPECT_EQ(Name(m.episodes[3].name), "Untitled");
    // Only the 32 bytes of the episode's entry are added, because its data has length 0 until it
    // is first stored.
    EXPECT_EQ(DocumentSizeFigure(m), before + 32);
    SelectEpisode(m, 3);
    EXPECT_EQ(m.levelCount, 0);
    // Leaving episode 3 stores it for the first time, which is when its 12 bytes appear.
    SelectEpisode(m, 0);
    EXPECT_EQ(m.episodes[3].length, 12);
    EXPECT_EQ(DocumentSizeFigure(m), before + 32 + 12);

    // The figure is 4 bytes, 32 for each episode and the stored lengths: with four episodes, 132
    // plus the data.
    std::int64_t expected = 4 + 32 * 4;
    for (int i = 0; i < 4; ++i) expected += m.episodes[i].length;
    EXPECT_EQ(DocumentSizeFigure(m), expected);
}

TEST_F(Episodes, CapacitiesAreKept) {
    while (m.episodeCount < kMaxEpisodes) ASSERT_TRUE(AddEpisode(m));
    EXPECT_FALSE(AddEpisode(m));
    EXPECT_EQ(m.episodeCount, kMaxEpisodes);

    SelectEpisode(m, 0);
    while (m.levelCount < kMaxLevels) ASSERT_TRUE(AddLevel(m));
    EXPECT_FALSE(AddLevel(m));
    SelectLevel(m, 0);
    // Level 0 is selected, so the refusal can only come from the full table and not from a missing
    // selection.
    EXPECT_FALSE(DuplicateLevel(m));
    EXPECT_EQ(m.levelCount, kMaxLevels);
}

TEST_F(Episodes, DeletingMovesTheSelectionToTheFollowingEpisode) {
    SelectEpisode(m, 1);
    // E2 slides into index 1 and the selected index stays the same, so its tables must be decoded
    // at once. Otherwise the next store would write E1's levels into E2's slot.
    ASSERT_TRUE(DeleteEpisode(m));
    EXPECT_EQ(EpisodeNames(), "E0 E2 ");
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(LevelNames(), "L20 L21 L22 ");  // read, not left from E1

    // The last one: nothing selected, and an episode added afterwards is not
    // selected by the stale index (it would get E2's tables at the next store).
    ASSERT_TRUE(DeleteEpisode(m));
    EXPECT_EQ(EpisodeNames(), "E0 ");
    EXPECT_FALSE(EpisodeSelected(m));
    ASSERT_TRUE(AddEpisode(m));
    EXPECT_FALSE(EpisodeSelected(m));
    SelectEpisode(m, 0);
    SelectEpisode(m, 1);
    // Had index 1 still counted as selected, the switch to episode 0 would have stored E2's three
    // levels in the new episode.
    EXPECT_EQ(m.levelCount, 0);

    SelectEpisode(m, -1);
    EXPECT_FALSE(DeleteEpisode(m));
}

TEST_F(Episodes, RenamingKeepsThirtyTwoBytes) {
    EXPECT_FALSE(RenameEpisode(m, "nothing selected"));
    SelectEpisode(m, 0);
    // A name that is too long is cut, not refused: 40 characters become 32, and the byte at index
    // 32 stays zero as the end mark.
    ASSERT_TRUE(RenameEpisode(m, std::string(40, 'n')));
    EXPECT_EQ(Name(m.episodes[0].name), std::string(32, 'n'));
    EXPECT_EQ(m.episodes[0].name[32], 0);
    ASSERT_TRUE(RenameEpisode(m, ""));
    EXPECT_EQ(Name(m.episodes[0].name), "");
    // The whole field is cleared, so no byte of the longer name before it is left behind the end
    // mark.
    for (std::uint8_t byte : m.episodes[0].name) EXPECT_EQ(byte, 0);
}

TEST_F(Episodes, MovingSwapsWholeSlotsAndTheSelectionFollows) {
    SelectEpisode(m, 0);
    EXPECT_FALSE(MoveEpisodeUp(m));
    // Only the slots and the selected index change. The tables in work stay in place, so the index
    // must follow E0 or the next store would overwrite another episode.
    ASSERT_TRUE(MoveEpisodeDown(m));
    ASSERT_TRUE(MoveEpisodeDown(m));
    EXPECT_FALSE(MoveEpisodeDown(m));
    EXPECT_EQ(EpisodeNames(), "E1 E2 E0 ");
    EXPECT_EQ(m.selectedEpisode, 2);
    EXPECT_EQ(LevelNames(), "L00 ");  // the working tables are E0's still

    ASSERT_TRUE(MoveEpisodeUp(m));
    EXPECT_EQ(EpisodeNames(), "E1 E0 E2 ");
    SelectEpisode(m, 0);  // stores E0 at its new place
    EXPECT_EQ(LevelNames(), "L10 L11 ");
    // E2 still has its own levels, which shows that E0 was stored at index 1 and not at the index
    // it held before the last move.
    SelectEpisode(m, 2);
    EXPECT_EQ(LevelNames(), "L20 L21 L22 ");
}

TEST_F(Episodes, LevelCommandsNeedASelectedEpisode) {
    EXPECT_FALSE(AddLevel(m));
    SelectLevel(m, 0);
    EXPECT_FALSE(DeleteLevel(m));
    EXPECT_FALSE(RenameLevel(m, "x"));
    EXPECT_FALSE(DuplicateLevel(m));
    EXPECT_FALSE(SetLevelKind(m, LevelKind::StoryText));
}

TEST_F(Episodes, AddedLevelsStartAsNewLevelsAtTheEnd) {
    SelectEpisode(m, 0);
    LevelRecord& level = m.levels[1];
    // E0 has one level, so index 1 is the next free record. Filling it with a pattern shows that
    // AddLevel initialises the record and does not rely on it being blank.
    std::memset(&level, 0x55, sizeof level);
    SelectLevel(m, 0);
    ASSERT_TRUE(AddLevel(m));
    EXPECT_EQ(m.levelCount, 2);
    EXPECT_EQ(m.selectedLevel, 0);
    EXPECT_EQ(Name(level.name), "Untitled");
    EXPECT_EQ(level.kind, LevelKind::Action);
    EXPECT_EQ(level.width, 1);
    EXPECT_EQ(level.cells[0][0].leftWall, -1);
}

TEST_F(Episodes, LevelListCommands) {
    SelectEpisode(m, 2);
    SelectLevel(m, 0);
    EXPECT_FALSE(MoveLevelUp(m));
    ASSERT_TRUE(MoveLevelDown(m));
    EXPECT_EQ(LevelNames(), "L21 L20 L22 ");
    EXPECT_EQ(m.selectedLevel, 1);
    ASSERT_TRUE(MoveLevelDown(m));
    EXPECT_FALSE(MoveLevelDown(m));
    ASSERT_TRUE(MoveLevelUp(m));
    EXPECT_EQ(LevelNames(), "L21 L20 L22 ");

    // Duplicate: a copy of every field goes last; the selection stays.
    LevelRecord& original = m.levels[1];
    original.width = 7;
    // The second value is the left wall, which is why the copy is expected to have leftWall 5.
    original.cells[3][0] = {4, 5};
    // The fifth byte copied is the terminating zero, which ends the text for TextView.
    std::memcpy(original.text, "text", 5);
    ASSERT_TRUE(DuplicateLevel(m));
    // The name is the one field not taken over: the copy of L20 is called "Untitled copy".
    EXPECT_EQ(LevelNames(), "L21 L20 L22 Untitled copy ");
    EXPECT_EQ(m.selectedLevel, 1);
    EXPECT_EQ(m.levels[3].width, 7);
    EXPECT_EQ(m.levels[3].cells[3][0].leftWall, 5);
    EXPECT_EQ(TextView(m.levels[3]), "text");

    // Delete in the middle selects the following level; the last, none.
    ASSERT_TRUE(DeleteLevel(m));
    EXPECT_EQ(LevelNames(), "L21 L22 Untitled copy ");
    EXPECT_EQ(m.selectedLevel, 1);
    SelectLevel(m, 2);
    ASSERT_TRUE(DeleteLevel(m));
    EXPECT_EQ(LevelNames(), "L21 L22 ");
    EXPECT_FALSE(LevelSelected(m));
    ASSERT_TRUE(AddLevel(m));
    // The added level takes index 2, the one just deleted, so a selection left at 2 would have
    // picked it up.
    EXPECT_FALSE(LevelSelected(m));
}

TEST_F(Episodes, ChangingTheKindKeepsMapAndTextUntilTheEpisodeIsStored) {
    SelectEpisode(m, 0);
    SelectLevel(m, 0);
    // Refers to the first working record, not to one level: while episode 1 is selected it holds
    // L10.
    LevelRecord& level = m.levels[0];
    level.cells[0][0].leftWall = 9;
    std::memcpy(level.text, "story", 6);

    ASSERT_TRUE(SetLevelKind(m, LevelKind::StoryText));
    ASSERT_TRUE(SetLevelKind(m, LevelKind::Action));
    // Changing the kind touches neither map nor text, so a change made by mistake can be taken
    // back. What the kind does not use is dropped only by storing.
    EXPECT_EQ(level.cells[0][0].leftWall, 9);
    EXPECT_EQ(TextView(level), "story");

    // Stored as a story level: the text comes back, the map does not count.
    SetLevelKind(m, LevelKind::StoryText);
    SelectEpisode(m, 1);
    SelectEpisode(m, 0);
    EXPECT_EQ(level.kind, LevelKind::StoryText);
    EXPECT_EQ(TextView(level), "story");
    // Stored as an action level: the text is gone.
    SelectLevel(m, 0);
    SetLevelKind(m, LevelKind::Action);
    // Set again because the map was not kept when the level was stored as a story.
    level.cells[0][0].leftWall = 9;
    SelectEpisode(m, 1);
    SelectEpisode(m, 0);
    EXPECT_EQ(level.kind, LevelKind::Action);
    EXPECT_EQ(level.cells[0][0].leftWall, 9);
    EXPECT_EQ(TextView(level), "");
}

TEST_F(Episodes, AnEpisodeThatCannotBeStoredKeepsItsSelectionAndTables) {
    SelectEpisode(m, 1);
    MakeEmptyLargeMap(m.levels[1]);
    const std::int32_t storedLength = m.episodes[1].length;

    const SelectEpisodeResult result = SelectEpisode(m, 2);
    EXPECT_FALSE(result.encode.IsDone());
    // The reason names the level at fault, so the user can find it among the others.
    EXPECT_NE(result.encode.Reason().find("L11"), std::string::npos) << result.encode.Reason();
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(LevelNames(), "L10 L11 ");
    EXPECT_EQ(m.levels[1].width, 255);
    EXPECT_EQ(m.episodes[1].length, storedLength);

    // The tables were kept, so shrinking the map to 2 x 2 is enough to make the same switch
    // succeed.
    m.levels[1].width = 2;
    m.levels[1].height = 2;
    EXPECT_TRUE(SelectEpisode(m, 2).encode.IsDone());
    EXPECT_EQ(LevelNames(), "L20 L21 L22 ");
}

TEST_F(Episodes, DamagedDataNamesTheSectionThatCouldNotBeRead) {
    const std::int32_t levels = 300;
    // Writes over the start of E2's stored data, where the decoder then finds a level count of 300
    // that it does not accept.
    std::memcpy(m.episodes[2].data, &levels, 4);
    EXPECT_EQ(SelectEpisode(m, 2).damaged, DecodeSection::Levels);
    EXPECT_EQ(m.levelCount, 0);

    // The same when a deletion brings a damaged episode into the selection.
    SelectEpisode(m, 1);
    // The damage is written again because leaving episode 2 stores its working tables over the
    // slot.
    std::memcpy(m.episodes[2].data, &levels, 4);
    DecodeSection damaged = DecodeSection::None;
    // The deletion itself succeeds; the damage in the episode that moves up is reported only
    // through the second argument.
    ASSERT_TRUE(DeleteEpisode(m, &damaged));
    EXPECT_EQ(damaged, DecodeSection::Levels);
}

namespace {

// Adds a folder of its own to the three-episode document. The process id in its name keeps test
// processes running at the same time apart, and TearDown removes it with everything in it.
class Files : public Episodes {
protected:
    void SetUp() override {
        Episodes::SetUp();
        dir = std::filesystem::temp_directory_path() / ("corvane-commands-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(Files, SaveStoresTheSelectedEpisodeAndOpenReadsItBack) {
    SelectEpisode(m, 1);
    SelectLevel(m, 0);
    RenameLevel(m, "saved");
    const std::string path = Path("doc.ep");
    ASSERT_TRUE(SaveDocument(m, path).IsDone());
    EXPECT_EQ(FileNameView(m), path);
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(m.selectedLevel, 0);
    // Taken after saving, since saving stores the selected episode and the new name can change its
    // length.
    const std::int64_t figure = DocumentSizeFigure(m);

    NewDocument(m);
    EXPECT_EQ(m.episodeCount, 0);
    EXPECT_EQ(FileNameView(m), "");
    EXPECT_EQ(DocumentSizeFigure(m), 4);

    ASSERT_TRUE(OpenDocument(m, path).IsDone());
    EXPECT_EQ(FileNameView(m), path);
    EXPECT_EQ(EpisodeNames(), "E0 E1 E2 ");
    EXPECT_FALSE(EpisodeSelected(m));
    EXPECT_EQ(DocumentSizeFigure(m), figure);
    SelectEpisode(m, 1);
    EXPECT_EQ(LevelNames(), "saved L11 ");
}

TEST_F(Files, AFailedOpenKeepsTheDocumentAndItsName) {
    const std::string good = Path("good.ep");
    ASSERT_TRUE(SaveDocument(m, good).IsDone());
    // Selects an episode so that the loop can also check that a failed open leaves the working
    // tables alone.
    SelectEpisode(m, 2);
    const std::string junk = Path("junk.ep");
    std::ofstream(junk) << "not an episode file";

    for (const std::string& path : {junk, Path("missing.ep"), dir.string()}) {
        const Outcome result = OpenDocument(m, path);
        EXPECT_FALSE(result.IsDone()) << path;
        EXPECT_FALSE(result.Reason().empty()) << path;
        EXPECT_EQ(FileNameView(m), good);
        EXPECT_EQ(EpisodeNames(), "E0 E1 E2 ");
        EXPECT_EQ(m.selectedEpisode, 2);
        EXPECT_EQ(LevelNames(), "L20 L21 L22 ");
    }
}

TEST_F(Files, AFailedSaveKeepsTheNameAndTheFileOnDisk) {
    const std::string good = Path("good.ep");
    ASSERT_TRUE(SaveDocument(m, good).IsDone());
    const auto bytes = std::filesystem::file_size(good);

    // Into a folder that does not exist, and over a folder.
    for (const std::string& path : {Path("no/such/folder.ep"), dir.string()}) {
        const SaveOutcome result = SaveDocument(m, path);
        EXPECT_FALSE(result.IsDone()) << path;
        // encodeFailed tells tables that cannot be stored from a file that cannot be written; here
        // only the writing fails.
        EXPECT_FALSE(result.encodeFailed);
        EXPECT_FALSE(result.Reason().empty());
        EXPECT_EQ(FileNameView(m), good);
    }

    // An episode that cannot be stored: nothing is written, not even the others.
    SelectEpisode(m, 0);
    // The extra episode makes the document differ from the file, so a write of any part of it
    // would show in the file size compared below.
    AddEpisode(m);
    DrawFullMap(m.levels[0]);
    const SaveOutcome result = SaveDocument(m, good);
    EXPECT_FALSE(result.IsDone());
    EXPECT_TRUE(result.encodeFailed);
    EXPECT_NE(result.Reason().find("bytes"), std::string::npos) << result.Reason();
    EXPECT_EQ(std::filesystem::file_size(good), bytes);
    EXPECT_FALSE(SaveDocument(m, Path("other.ep")).IsDone());
    EXPECT_FALSE(std::filesystem::exists(Path("other.ep")));
}

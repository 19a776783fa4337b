/*
 * Calls the extract and insert commands directly, without starting the program, to carry a region
 * or a whole level from one episode file to another through a JSON file. WriteEpisode makes the
 * source and target files, RunExtract writes the part, RunInsert puts it into a copy of the
 * target, and Load reads that copy back for checking. Walls are matched by their content, so the
 * tests give them tags to foresee which ones are reused and which are added. The fixture's two
 * streams collect the text of all commands in a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "cli/Commands.h"
#include "cli/PartCommands.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/MapCells.h"
#include "model/PartLibrary.h"
#include "support/DrawnLevels.h"
#include "support/TempFiles.h"

namespace corvane::cli {
namespace {

// A wall told apart by its picture: `tag` x 1 pixels.
WallRecord Wall(int tag) {
    WallRecord wall{};
    // Tag 5 is stored as 10 and tag 73 as 146. Tags from 0 to 127 stay distinct; a higher one
    // would lose its top bit in the byte and look like a lower tag.
    wall.image[0] = static_cast<std::uint8_t>(tag << 1);
    wall.image[1] = 1;
    return wall;
}

// An episode file of one episode: the closed room with walls tagged by
// `tags` (wall i tagged tags[i]) and `objects` objects.
void WriteEpisode(const std::filesystem::path& path, std::initializer_list<int> tags, int objects) {
    // A model of its own, so what a test later finds in the fixture's model came from the file. A
    // failed ASSERT below leaves only this function, not the test that called it.
    ModelPtr model = AllocateModel();
    test::OneLevelEpisode(*model, {"+-+1+-+ ",
                                   "|H 0  | ",
                                   "+ + + + ",
                                   "|     | ",
                                   "+-+-+-+ ",
                                   "        "},
                          static_cast<int>(tags.size()), objects);
    int w = 0;
    for (const int tag : tags) model->walls[w++] = Wall(tag);
    // Gives each object a value that is not zero and differs from the others.
    for (int o = 0; o < objects; ++o) model->objects[o].params[1] = o + 1;
    ASSERT_TRUE(EncodeEpisode(*model).ok);
    ASSERT_TRUE(SaveEpisodeFile(*model, path.string()).ok);
}

class PartCommandsTest : public ::testing::Test {
protected:
    // Reads episode 0 of `path` into `model`.
    void Load(const std::filesystem::path& path) {
        // The order matters: the file is loaded first, then the episode is selected, and
        // DecodeEpisode, which is told no episode number, fills in the levels, walls and objects
        // the tests look at.
        ResetModelSelections(*model);
        ASSERT_TRUE(LoadEpisodeFile(*model, path.string()).ok);
        model->selectedEpisode = 0;
        ASSERT_EQ(DecodeEpisode(*model), DecodeSection::None);
    }
    test::TempDir dir{"corvane-part-commands"};
    ModelPtr model = AllocateModel();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PartCommandsTest, ARegionExtractedFromOneFileIsPastedIntoAnotherWithItsWallsAndObjects) {
    WriteEpisode(dir / "source.ep", {1, 2}, 1);
    WriteEpisode(dir / "target.ep", {2, 5}, 0);
    // The region is 3 cells wide and 2 high, starting at cell (0, 0).
    ExtractOptions extract{(dir / "source.ep").string(), 0, 0, std::array{0, 0, 3, 2}, (dir / "region.json").string()};
    ASSERT_EQ(RunExtract(extract, out, err), kExitOk) << err.str();
    InsertOptions insert{(dir / "target.ep").string(), (dir / "region.json").string(), 0, 0, std::array{1, 1},
                         (dir / "out.ep").string()};
    ASSERT_EQ(RunInsert(insert, out, err), kExitOk) << err.str();
    // Pasted at (1, 1), the region fills columns 1 to 3 and rows 1 to 2 of the 4 x 3 map. Its
    // right border, 2 edges, would fall on x = 4 and its bottom border, 3 edges, on y = 3, hence
    // the 5 left out. The exact match also shows that the extract printed nothing to this stream.
    EXPECT_EQ(out.str(), "1 wall and 1 object added to the library; 5 edges left out beyond the map\n");
    Load(dir / "out.ep");
    // The target holds tags 2 and 5. Source tag 2 is found there as wall 0, and tag 1 is new and
    // goes to the end as wall 2.
    ASSERT_EQ(model->wallCount, 3);
    EXPECT_TRUE(SameWall(model->walls[2], Wall(1)));
    EXPECT_EQ(model->levels[0].cells[1][1].topWall, 2);   // wall 0 of the source, added
    EXPECT_EQ(model->levels[0].cells[2][1].topWall, 0);   // wall 1 of the source is wall 0 here
    EXPECT_EQ(model->objectCount, 1);
}

TEST_F(PartCommandsTest, ALevelIsAppendedAndAPartThatDoesNotFitWritesNothing) {
    WriteEpisode(dir / "source.ep", {1, 2}, 1);
    // No region means that the whole level is extracted.
    ExtractOptions extract{(dir / "source.ep").string(), 0, 0, std::nullopt, (dir / "level.json").string()};
    ASSERT_EQ(RunExtract(extract, out, err), kExitOk) << err.str();
    WriteEpisode(dir / "target.ep", {2}, 0);
    // With neither a level nor a place given, the part is appended as a new level.
    InsertOptions insert{(dir / "target.ep").string(), (dir / "level.json").string(), 0, std::nullopt, std::nullopt,
                         (dir / "out.ep").string()};
    ASSERT_EQ(RunInsert(insert, out, err), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "Appended as level 1; 1 wall and 1 object added to the library\n");
    Load(dir / "out.ep");
    EXPECT_EQ(model->levelCount, 2);

    // A full wall library: refused, the reason said, nothing written.
    std::filesystem::remove(dir / "out.ep");
    // Tags 10 to 73 make 64 different walls, none of them tag 1 or 2, so both walls of the level
    // would have to be added.
    WriteEpisode(dir / "full.ep", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                   32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                                   53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73},
                 0);
    insert.file = (dir / "full.ep").string();
    EXPECT_EQ(RunInsert(insert, out, err), kExitFailed);
    // The stream still holds whatever earlier commands wrote, so the message is searched for, not
    // compared whole.
    EXPECT_NE(err.str().find("The wall library has no room: 2 walls would be added to its 64"), std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir / "out.ep"));

    // A region needs a place, a level needs none.
    insert.level = 0;
    EXPECT_EQ(RunInsert(insert, out, err), kExitFailed);
    EXPECT_NE(err.str().find("--level M and --at X,Y go together"), std::string::npos);
}

TEST_F(PartCommandsTest, ARefusedRegionPasteSaysWhyExitsTwoAndWritesNothing) {
    WriteEpisode(dir / "source.ep", {1, 2}, 1);
    ExtractOptions extract{(dir / "source.ep").string(), 0, 0, std::array{0, 0, 3, 2}, (dir / "region.json").string()};
    ASSERT_EQ(RunExtract(extract, out, err), kExitOk) << err.str();
    // The region's two walls find no room in a full library.
    WriteEpisode(dir / "full.ep", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                   32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                                   53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73},
                 0);
    // A stream for the insert alone, so that the empty check below concerns nothing the extract
    // may have printed.
    std::ostringstream said;
    // The same region and place as in the paste that succeeds, so only the full library stands in
    // the way.
    InsertOptions insert{(dir / "full.ep").string(), (dir / "region.json").string(), 0, 0, std::array{1, 1},
                         (dir / "out.ep").string()};
    EXPECT_EQ(RunInsert(insert, said, err), kExitFailed);
    EXPECT_NE(err.str().find("The wall library has no room"), std::string::npos) << err.str();
    EXPECT_EQ(said.str(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.ep"));
}

// An empty list is the sign of refusal. Besides a wrong count, an empty item or a trailing comma,
// a leading plus sign and a number as large as 99999 are refused, while a minus sign is accepted.
TEST(PartCommandLists, NumberListsTakeExactlyTheirCountOfWholeNumbers) {
    EXPECT_EQ(NumberList("3,4", 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(NumberList("-2,0,10,255", 4), (std::vector<int>{-2, 0, 10, 255}));
    for (const char* bad : {"3", "3,4,5", "3,,4", "3,x", "", "3,4,", "99999,1", "+3,4"})
        EXPECT_TRUE(NumberList(bad, 2).empty()) << bad;
}

}  // namespace
}  // namespace corvane::cli

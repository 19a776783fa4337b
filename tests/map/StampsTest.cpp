/*
 * Checks stamps, which are regions stored as JSON files in a folder: saving, listing, reading,
 * caching, renaming and deleting them, and how unusable files are reported. Each test works in its
 * own temporary directory with a small level to cut stamps from. Saved stamps are compared with a
 * direct CopyRegion through their PartText, and pasted back to show that nothing is lost on the
 * way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "map/Regions.h"
#include "map/Stamps.h"
#include "model/MapCells.h"
#include "model/PartJson.h"
#include "support/DrawnLevels.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class StampsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/corvane-stamps-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        // Only the path is set here; the folder does not exist until a test or SaveStamp creates
        // it.
        folder = root + "/stamps";
        model = AllocateModel();
        part = AllocatePart();
        test::OneLevelEpisode(*model, {"+-+d+-+ ", "|H 1v | ", "+-+-+-+ ", "        "}, 2, 2);
        model->selectedLevel = 0;
    }
    // remove_all deletes symbolic links themselves and does not follow them, which matters for the
    // link to /dev/zero below.
    void TearDown() override { fs::remove_all(root); }
    std::vector<std::string> Names() {
        std::string problem;
        std::vector<std::string> names;
        for (const StampEntry& e : ListStamps(folder, problem)) names.push_back(e.name);
        // The listing must report no problem, even when the folder is missing.
        EXPECT_EQ(problem, "");
        return names;
    }
    std::string root, folder;
    ModelPtr model;
    PartPtr part;
};

TEST_F(StampsTest, AStampIsSavedListedReadBackAndPastedExactlyThenRenamedAndDeleted) {
    EXPECT_TRUE(Names().empty()) << "no folder yet: no stamps";
    const std::string name = "Gate \xE9";   // an ISO-8859-1 name
    ASSERT_TRUE(SaveStamp(*model, {0, 0, 2, 0}, folder, name, *part));
    EXPECT_TRUE(fs::exists(folder + "/Gate \xC3\xA9.json")) << "the name goes into the file name as UTF-8";
    const Outcome again = SaveStamp(*model, {0, 0, 2, 0}, folder, name, *part);
    EXPECT_EQ(again.Reason(), "A stamp named \"" + name + "\" exists already.");
    EXPECT_EQ(Names(), std::vector<std::string>{name});

    auto copied = AllocatePart();
    ASSERT_TRUE(CopyRegion(*model, {0, 0, 2, 0}, *copied, false));
    ASSERT_TRUE(ReadStamp(StampPath(folder, name), *part));
    EXPECT_EQ(PartText(*part), PartText(*copied)) << "the stamp is the copy the clipboard would get";
    // Pasted on an empty level of another episode's library size.
    LevelRecord& level = model->levels[0];
    const auto before = std::make_unique<LevelRecord>(level);
    // Clears the walls and keeps just the hero's entry, so what is found afterwards came from the
    // stamp.
    for (auto& column : level.cells)
        for (MapCell& cell : column) cell = {kNoWall, kNoWall};
    level.placedCount = 1;
    ASSERT_TRUE(PasteRegion(*model, *part, 0, 0));
    // The whole map is compared although the stamp covers three cells of row 0. Its borders bring
    // the rest: the left edge of (3, 0) and the top edges of row 1. The level had no other walls.
    for (int x = 0; x < level.width; ++x)
        for (int y = 0; y < level.height; ++y) {
            EXPECT_EQ(level.cells[x][y].leftWall, before->cells[x][y].leftWall) << x << "," << y;
            EXPECT_EQ(level.cells[x][y].topWall, before->cells[x][y].topWall) << x << "," << y;
        }
    ASSERT_EQ(level.placedCount, 2);
    EXPECT_EQ(level.placed[1].x, 1);

    // The cache gives what the file gives, until the file changes.
    StampCache cache(2);
    auto cached = AllocatePart();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(cache.Read(StampPath(folder, name), *cached));
        EXPECT_EQ(PartText(*cached), PartText(*copied)) << "round " << round;
    }
    // A block of 4 x 2 instead of 3 x 1, so the new file differs from the cached one in content.
    ASSERT_TRUE(CopyRegion(*model, {0, 0, 3, 1}, *copied, false));
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the cache looks.
        std::ofstream(StampPath(folder, name), std::ios::binary | std::ios::trunc) << PartText(*copied);
    }
    ASSERT_TRUE(cache.Read(StampPath(folder, name), *cached));
    EXPECT_EQ(PartText(*cached), PartText(*copied)) << "a changed file is read again";

    ASSERT_TRUE(RenameStamp(folder, name, "Gate"));
    ASSERT_TRUE(SaveStamp(*model, {0, 0, 0, 0}, folder, "Arch", *part));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Arch", "Gate"}));
    // Refused because the name is taken; "Gate" must survive for the deletion that follows.
    EXPECT_FALSE(RenameStamp(folder, "Gate", "Arch"));
    ASSERT_TRUE(DeleteStamp(folder, "Gate"));
    EXPECT_EQ(Names(), std::vector<std::string>{"Arch"});
    EXPECT_FALSE(DeleteStamp(folder, "Gate"));
    // Empty, blank, starting with a dot, with a path separator, with a control character, and 41
    // characters long.
    for (const char* bad : {"", "   ", ".hidden", "a/b", "tab\there", "0123456789012345678901234567890123456789x"})
        EXPECT_FALSE(SaveStamp(*model, {0, 0, 0, 0}, folder, bad, *part)) << bad;
    EXPECT_EQ(Names(), std::vector<std::string>{"Arch"});
}

TEST_F(StampsTest, StampFilesThatCannotBeReadAreListedWithTheirReason) {
    fs::create_directories(folder);
    ASSERT_TRUE(SaveStamp(*model, {0, 0, 1, 0}, folder, "Good", *part));
    const auto write = [&](const std::string& file, const std::string& text) {
        std::ofstream(folder + "/" + file, std::ios::binary) << text;
    };
    write("Damaged.json", "{\"part\": \"region\", \"width\": 2, \"hei");
    write("Level.json", "{\"part\": \"library\", \"walls\": [], \"objects\": []}");
    // Brackets 100000 deep would exhaust the stack of a parser that recurses without a limit.
    write("Nested.json", std::string(100000, '[') + std::string(100000, ']'));
    // Past the size a part's text may have (a sparse file): refused, never read whole.
    {
        std::ofstream huge(folder + "/Huge.json", std::ios::binary);
        huge.seekp(static_cast<std::streamoff>(kMaxPartTextBytes) + 10);
        huge << '}';
    }
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the test here.
    ASSERT_EQ(::mkfifo((folder + "/Pipe.json").c_str(), 0600), 0);
    fs::create_directory(folder + "/Folder.json");
    // The link points to itself and can never be resolved. The next one leads to a device that
    // delivers bytes without end.
    fs::create_symlink("Loop.json", folder + "/Loop.json");
    fs::create_symlink("/dev/zero", folder + "/Zero.json");
    write("notes.txt", "not a stamp");

    std::string problem;
    const std::vector<StampEntry> stamps = ListStamps(folder, problem);
    EXPECT_EQ(problem, "");
    std::vector<std::string> names;
    for (const StampEntry& e : stamps) names.push_back(e.name);
    // Unreadable entries are listed too, by name; notes.txt is absent as it lacks the .json
    // ending.
    EXPECT_EQ(names, (std::vector<std::string>{"Damaged", "Folder", "Good", "Huge", "Level", "Loop", "Nested", "Pipe",
                                               "Zero"}));
    for (const StampEntry& e : stamps) {
        const Outcome read = ReadStamp(e.path, *part);
        EXPECT_EQ(static_cast<bool>(read), e.name == "Good") << e.name << ": " << read.Reason();
        if (!read) {
            EXPECT_FALSE(read.Reason().empty()) << e.name;
            // One Part serves all reads. "Huge" comes right after "Good", so its failed read has
            // to empty a Part that was just filled.
            EXPECT_EQ(part->kind, PartKind::Empty) << e.name << ": nothing half-read stays";
        }
    }
    EXPECT_NE(ReadStamp(folder + "/Huge.json", *part).Reason(), "");
    EXPECT_NE(ReadStamp(folder + "/Pipe.json", *part).Reason().find("FIFO"), std::string::npos);
    EXPECT_NE(ReadStamp(folder + "/Level.json", *part).Reason(), "");

    // A listing of a file in place of the folder says so.
    ListStamps(folder + "/Good.json", problem);
    EXPECT_NE(problem, "");
}

}  // namespace
}  // namespace corvane

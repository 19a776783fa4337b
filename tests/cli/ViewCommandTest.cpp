#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "preview/PreviewLevels.h"
#include "support/RunProgram.h"
#include "support/TempFiles.h"

using namespace corvane;

namespace {

constexpr std::uint32_t kBlack = 0x000000, kDark = 0x808080, kLight = 0xC0C0C0, kWhite = 0xFFFFFF;

// The written PNG file; null when it cannot be read.
QImage ReadPng(const std::string& path) { return QImage(QString::fromStdString(path)); }

std::uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

class View : public ::testing::Test {
protected:
    View() : dir_("corvane-view") {}

    // Episode 0: level 0 a story text, level 1 a closed 3 x 3 room (cells 0..2 of
    // a 4 x 4 map) of wall 0, black in its upper half and light grey in its lower
    // half; dark grey ceiling, white floor; the hero in the middle looking east.
    std::string WriteRoom() {
        ModelPtr model = AllocateModel();
        EditorModel& m = *model;
        test::SelectEmptyLevel(m, 4, 4, 1, 2);
        m.levels[0].kind = LevelKind::StoryText;
        LevelRecord& room = m.levels[1];
        test::LeftWalls(room, 0, 0, 2, 0);
        test::LeftWalls(room, 3, 0, 2, 0);
        test::TopWalls(room, 0, 0, 2, 0);
        test::TopWalls(room, 3, 0, 2, 0);
        room.ceilingColor = 1;
        room.floorColor = 3;
        test::Place(room, 1, 1, 45);
        test::MakePicture(m.walls[0].image, 4, 6, true, [](int, int v) { return v < 3 ? 0 : 2; });
        EXPECT_TRUE(EncodeEpisode(m).IsDone());
        const std::string path = (dir_ / "room.ep").string();
        EXPECT_TRUE(SaveEpisodeFile(m, path).IsDone());
        return path;
    }

    // Runs the real corvane-ep; its exit status.
    int Ep(const std::string& arguments) {
        run_ = test::RunProgram(CORVANE_EP_PATH, arguments, dir_.path());
        return run_.exited ? run_.code : -1;
    }

    // "view 'FILE' ARGUMENTS -o 'view.png'"
    std::string ViewOf(const std::string& file, std::string_view arguments) const {
        std::string command = "view '";
        command += file;
        command += "' ";
        command += arguments;
        command += " -o '";
        command += Png();
        command += "'";
        return command;
    }

    std::string Err() const { return run_.err; }
    std::string Png() const { return (dir_ / "view.png").string(); }

    test::TempDir dir_;
    test::ProgramRun run_;
};

// Colours of the centre column of a 64 x 48 view of the room from its middle
// cell, 1.5 cells from the east wall: the wall covers rows 6..41.
void ExpectRoomColumn(const QImage& image, int x) {
    for (int y = 0; y < 48; ++y) {
        const std::uint32_t expected = y < 6 ? kDark : y < 24 ? kBlack : y < 42 ? kLight : kWhite;
        ASSERT_EQ(At(image, x, y), expected) << "row " << y;
    }
}

TEST_F(View, AClosedRoomShowsTheWallPictureBetweenCeilingAndFloor) {
    const std::string file = WriteRoom();
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 1 --size 64x48")), 0) << Err();
    const QImage image = ReadPng(Png());
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(64, 48));
    ExpectRoomColumn(image, 31);
    ExpectRoomColumn(image, 32);
    // The whole first row is ceiling, the whole last row floor.
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(At(image, x, 0), kDark);
        EXPECT_EQ(At(image, x, 47), kWhite);
    }

    // The same from --at: the middle cell, looking west at the west wall.
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 1 --at 1,1,270 --size 64x48")), 0);
    ExpectRoomColumn(ReadPng(Png()), 32);

    // Standing in the west cell, the east wall is 2.5 cells away: shorter.
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 1 --at 0,1,90 --size 64x48")), 0);
    const QImage far = ReadPng(Png());
    EXPECT_EQ(At(far, 32, 8), kDark);
    EXPECT_EQ(At(far, 32, 20), kBlack);
    EXPECT_EQ(At(far, 32, 30), kLight);
    EXPECT_EQ(At(far, 32, 38), kWhite);
}

TEST_F(View, DefaultSizeIs320By200) {
    const std::string file = WriteRoom();
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 1")), 0) << Err();
    EXPECT_EQ(ReadPng(Png()).size(), QSize(320, 200));
}

TEST_F(View, WrongRequestsFailWithAReasonAndWriteNothing) {
    const std::string file = WriteRoom();
    struct Case {
        const char* file;       // nullptr: the room's file
        const char* arguments;  // after the file
        const char* output;     // nullptr: view.png in the test's folder
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "--episode 1 --level 1", nullptr, "no episode 1"},
        {nullptr, "--episode 0 --level 2", nullptr, "no level 2"},
        {nullptr, "--episode 0 --level 0", nullptr, "story text"},
        {nullptr, "--level 1", nullptr, "--episode"},
        {nullptr, "--episode 0 --level 1", "", "output file is missing"},
        {nullptr, "--episode 0 --level 1 --size 0x10", nullptr, "--size"},
        {nullptr, "--episode 0 --level 1 --size 64", nullptr, "--size"},
        {nullptr, "--episode 0 --level 1 --at 1,2", nullptr, "--at"},
        {nullptr, "--episode 0 --level 1 --at 1,x,3", nullptr, "--at"},
        {nullptr, "--episode -1 --level 1", nullptr, "--episode"},
        {nullptr, "--episode 0 --level 1 --fov 90", nullptr, "unknown option"},
        {"none.ep", "--episode 0 --level 1", nullptr, "none.ep"},
        {nullptr, "--episode 0 --level 1", "no/v.png", "v.png"},
    };
    for (const Case& c : cases) {
        std::string command = "view '";
        command += c.file != nullptr ? (dir_ / c.file).string() : file;
        command += "' ";
        command += c.arguments;
        if (c.output == nullptr) {
            command += " -o '";
            command += Png();
            command += "'";
        } else if (*c.output != 0) {
            command += " -o '";
            command += (dir_ / c.output).string();
            command += "'";
        }
        SCOPED_TRACE(command);
        EXPECT_EQ(Ep(command), 2);
        EXPECT_NE(Err().find(c.says), std::string::npos) << Err();
        EXPECT_FALSE(std::filesystem::exists(Png()));
    }
    EXPECT_EQ(Ep("view --help"), 0);
    EXPECT_NE(run_.out.find("--at X,Y,DEGREES"), std::string::npos);
}

// Episode 0, level 0: two rooms of a 7 x 3 map parted by the line x = 3, a
// Left door on its row 1; the hero in cell (1, 1) looking east; an object in
// each cell of row 1.
std::string WriteTwoRooms(const std::filesystem::path& dir) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    LevelRecord& level = test::SelectEmptyLevel(m, 7, 3, 2);
    test::MakePicture(m.walls[0].image, 8, 8, true, [](int u, int) { return u < 4 ? 1 : 2; });
    test::SolidWall(m, 1, 0);
    test::LeftWalls(level, 3, 0, 2, 1);
    level.cells[3][1].leftWall = test::Door(0, DoorKind::Left);
    level.ceilingColor = 3;
    level.floorColor = 3;
    test::Place(level, 1, 1, 45);
    m.objectCount = 1;
    test::SolidObject(m, 0, 1);
    for (int x = 0; x < 7; ++x) test::Place(level, x, 1, 0);
    EXPECT_TRUE(EncodeEpisode(m).IsDone());
    const std::string path = (dir / "rooms.ep").string();
    EXPECT_TRUE(SaveEpisodeFile(m, path).IsDone());
    return path;
}

TEST_F(View, AWalkGoesThroughTheDoorAndAStripShowsItsFrames) {
    const std::string file = WriteTwoRooms(dir_.path());
    const std::string steps(20, 'w');
    // 9 steps to the door, 18 frames while it opens, 11 steps into cell (4, 1).
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 0 --size 32x20 --walk " + steps)), 0) << Err();
    EXPECT_EQ(run_.out, "walked to 4,1,90\n");
    EXPECT_EQ(ReadPng(Png()).width(), 32);

    // The start frame, then the strip of frames 0, 10, 20, 30 and 38.
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 0 --size 32x20")), 0) << Err();
    const QImage start = ReadPng(Png());
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 0 --size 32x20 --strip 10 --walk " + steps)), 0) << Err();
    const QImage strip = ReadPng(Png());
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip.width(), 5 * 32);
    EXPECT_EQ(strip.height(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(At(strip, x, y), At(start, x, y)) << x << ", " << y;
    // The last frame stands in the other room: not the start frame.
    bool differs = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) differs = differs || At(strip, 4 * 32 + x, y) != At(start, x, y);
    EXPECT_TRUE(differs);
}

TEST_F(View, CamerasOffTheMapAreRefusedAndWrongWalksFail) {
    const std::string file = WriteTwoRooms(dir_.path());
    // The renderer holds any finite camera (the preview's own tests); the
    // command line refuses one off the map as a mistake.
    for (const char* at : {"-10000000,4,0", "-1e12,1,0", "1e300,-1e300,1e300"}) {
        SCOPED_TRACE(at);
        for (const char* walk : {"", "--walk wwdq "}) {
            EXPECT_EQ(Ep(ViewOf(file, std::string("--episode 0 --level 0 --size 64x40 ") + walk + "--at " + at)), 2);
            EXPECT_NE(Err().find("is outside the map"), std::string::npos) << Err();
            EXPECT_FALSE(std::filesystem::exists(Png()));
        }
    }
    ASSERT_EQ(Ep(ViewOf(file, "--episode 0 --level 0 --size 64x40 --walk wwdq --at 3,1,-1e10")), 0) << Err();
    std::filesystem::remove(Png());
    const std::pair<const char*, const char*> wrong[] = {
        {"--walk wwx", "step 3"},
        {"--walk ''", "no steps"},
        {"--strip 2", "--strip needs --walk"},
        {"--walk ww --strip 0", "--strip"},
        {"--walk ww --strip x", "--strip"},
        {"--walk aaaaaaaa --strip 1 --size 4096x4096", "larger than"},
    };
    for (const auto& [arguments, says] : wrong) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Ep(ViewOf(file, std::string("--episode 0 --level 0 ") + arguments)), 2);
        EXPECT_NE(Err().find(says), std::string::npos) << Err();
        EXPECT_FALSE(std::filesystem::exists(Png()));
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "episodes/LevelParts.h"
#include "map/RegionDrawing.h"
#include "map/Regions.h"
#include "model/PartJson.h"
#include "model/PartLibrary.h"
#include "support/DrawnLevels.h"
#include "support/EpisodeFixtures.h"

namespace corvane {
namespace {

class PartJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = AllocateModel();
        part = AllocatePart();
        back = AllocatePart();
        std::mt19937 rng;
        for (unsigned seed = 1; model->wallCount < 2 || model->objectCount < 2; ++seed) {
            rng.seed(seed);
            test::FillRandomEpisode(*model, rng);
        }
        model->episodeCount = 1;
        model->selectedEpisode = 0;
        model->levelCount = 1;
        test::DrawLevel(model->levels[0], {"+-+-+-+ ",
                                           "|H 1 0d ",
                                           "+ +v+ + ",
                                           "|  *  | ",
                                           "+D+-+-+ ",
                                           "        "});
        model->selectedLevel = 0;
    }
    ModelPtr model;
    PartPtr part;
    PartPtr back;
};

TEST_F(PartJsonTest, RegionsLevelsAndLibraryPartsComeBackFromTheirTextExactly) {
    const auto check = [&](const char* what) {
        const std::string text = PartText(*part);
        const std::string error = ReadPart(text, *back);
        ASSERT_EQ(error, "") << what;
        EXPECT_EQ(PartText(*back), text) << what;
        EXPECT_EQ(back->wallCount, part->wallCount) << what;
        for (int k = 0; k < part->wallCount; ++k) EXPECT_TRUE(SameWall(back->walls[k], part->walls[k])) << what;
        for (int k = 0; k < part->objectCount; ++k) EXPECT_TRUE(SameObject(back->objects[k], part->objects[k])) << what;
    };
    ASSERT_TRUE(CopyRegion(*model, {0, 0, 2, 1}, *part, true));
    check("region");
    EXPECT_EQ(test::RegionDrawing(*back), test::RegionDrawing(*part));
    EXPECT_EQ(back->heroCarried, 1);
    ASSERT_TRUE(CopyLevelToPart(*model, 0, *part));
    check("level");
    ASSERT_TRUE(CopyWallsToPart(*model, 0, 2, *part));
    check("walls");
    // Pictures after the last one a frame names come too: the working tables
    // hold them until the episode is stored.
    ObjectRecord& object = model->objects[0];
    object.pictureCount = std::max(object.pictureCount, 2);
    object.pictures[1] = object.pictures[0];
    std::fill(std::begin(object.frames), std::end(object.frames), 0);
    object.frames[0] = 1;
    ASSERT_TRUE(CopyObjectsToPart(*model, 0, 2, *part));
    check("objects");
    EXPECT_EQ(back->objects[0].pictureCount, object.pictureCount);
}

TEST_F(PartJsonTest, EdgesAreWrittenInTheReadableFormOfTheDump) {
    test::DrawRegion(*part, {"+-+", "l^ ", "+v+"});
    EXPECT_EQ(PartJson(*part)["edges"], json::Json::parse(R"([[0, 0, "left", {"door": 1, "kind": "left"}],
                                                               [0, 0, "top", {"wall": 0}],
                                                               [0, 1, "top", {"door": 1, "kind": "vanish"}]])"));
    // The numeric form reads as well.
    ASSERT_EQ(ReadPart(R"({"part": "region", "width": 1, "height": 1, "edges": [[1, 0, "left", 3]],
                          "placed": [], "hero": null, "heroCarried": false, "walls": [], "objects": []})",
                       *back),
              "");
    EXPECT_EQ(test::RegionDrawing(*back), (std::vector<std::string>{"+ +", "  3", "+ +"}));
}

TEST_F(PartJsonTest, HostileTextIsRefusedWithThePathOfTheBadValueAndLeavesThePartEmpty) {
    const std::string region = R"("part": "region", "width": 2, "height": 1, "hero": null, "heroCarried": false, )"
                               R"("walls": [], "objects": [], )";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"[1, 2", "the text is no JSON"},
        {"[]", "part: expected an object with the member \"part\", found an array"},
        {R"({"part": "room"})", "part: expected \"region\", \"level\" or \"library\""},
        {R"({"part": "region", "width": 256})", "width: 256 is out of range 1..255"},
        {"{" + region + R"("edges": [[3, 0, "left", 1]], "placed": []})", "edges[0][0]: 3 is out of range 0..2"},
        {"{" + region + R"("edges": [[0, 1, "left", 1]], "placed": []})", "edges[0][1]: 1 is out of range 0..0"},
        {"{" + region + R"("edges": [[2, 0, "top", 1]], "placed": []})", "edges[0][0]: 2 is out of range 0..1"},
        {"{" + region + R"("edges": [[0, 0, "top", {"door": 16}]], "placed": []})",
         "edges[0][3].door: 16 is out of range 0..15"},
        {"{" + region + R"("edges": [], "placed": [[0, 1, 4]]})", "placed[0][1]: 1 is out of range 0..0"},
        {R"({"part": "library", "walls": [{"number": 3, "image": [2, 1, 1], "corner": null},
                                          {"number": 3, "image": [2, 1, 1], "corner": null}], "objects": []})",
         "walls[1].number: 3 does not rise above the number before it, 3"},
        {R"({"part": "library", "walls": [{"number": 0, "image": [2, 1], "corner": null}], "objects": []})",
         "walls[0].image: 2 bytes, but its header describes 3"},
        {R"({"part": "level", "name": "A", "kind": "story", "text": 5})", "text: expected a string, found a number"},
        {R"({"part": "region", "width": 1, "height": 1, "edges": [], "placed": [], "hero": [0, 0, 0],
             "heroCarried": 1})",
         "heroCarried: expected true or false, found a number"},
    };
    for (const Case& c : cases) {
        test::DrawRegion(*back, {"+-+", "| |", "+-+"});
        EXPECT_EQ(ReadPart(c.text, *back), c.message) << c.text;
        EXPECT_EQ(back->kind, PartKind::Empty) << c.text;
    }
    // A clipboard of more than 64 MiB is not parsed.
    const std::string huge(kMaxPartTextBytes + 1, ' ');
    EXPECT_EQ(ReadPart(huge, *back), "the text is 67108865 bytes long, at most 67108864 are read");
}

}  // namespace
}  // namespace corvane

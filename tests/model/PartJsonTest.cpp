/*
 * Checks that a part survives being written as JSON text and as bytes, and that malformed input of
 * either form is refused. The fixture draws one level into a model with random walls and objects;
 * the copy functions take a region, a level, walls or objects from it into `part`, the writers
 * turn that into text or bytes, and the readers fill `back` for the comparison. The refusal tests
 * first draw a region into `back`, so that finding it empty afterwards shows that the reader
 * cleared it. Reasons are compared too, as they lead the user to the bad value.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "episodes/LevelParts.h"
#include "map/RegionDrawing.h"
#include "map/Regions.h"
#include "model/PartBytes.h"
#include "model/PartJson.h"
#include "model/PartLibrary.h"
#include "support/DrawnLevels.h"
#include "support/EpisodeFixtures.h"

namespace corvane {
namespace {

// `part` is the side that gets written and `back` the side that gets read; keeping them apart
// means that a reader which does nothing can't pass.
class PartJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = AllocateModel();
        part = AllocatePart();
        back = AllocatePart();
        std::mt19937 rng;
        // Tries the seeds 1, 2, 3 and so on until the episode has two walls and two objects, as
        // the tests copy the first two of both. Seeding anew for each try makes the result depend
        // on one seed and not on the tries before it.
        for (unsigned seed = 1; model->wallCount < 2 || model->objectCount < 2; ++seed) {
            rng.seed(seed);
            test::FillRandomEpisode(*model, rng);
        }
        // The drawn level takes the place of whatever levels the random episode had; its walls and
        // objects stay.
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

TEST_F(PartJsonTest, RegionsLevelsAndLibraryPartsComeBackFromTheirTextAndTheirBytesExactly) {
    // Reads `back` first from the bytes and then from the text. `again` is written from the part
    // that came from the text, so its equality with `bytes` ties the two forms together and shows
    // that neither drops anything the other keeps.
    const auto check = [&](const char* what) {
        // The binary form holds what the text holds: read from either, the
        // same text and the same bytes.
        std::string bytes, again;
        WritePartBytes(*part, bytes);
        ASSERT_TRUE(LooksLikePartBytes(bytes));
        // An empty reason stands for success; comparing the reason instead of the outcome prints
        // the refusal when the check fails.
        ASSERT_EQ(ReadPartBytes(bytes, *back).Reason(), "") << what;
        const std::string text = PartText(*part);
        EXPECT_EQ(PartText(*back), text) << what;
        const std::string error = ReadPart(text, *back).Reason();
        ASSERT_EQ(error, "") << what;
        EXPECT_EQ(PartText(*back), text) << what;
        WritePartBytes(*back, again);
        EXPECT_EQ(again, bytes) << what;
        EXPECT_EQ(back->wallCount, part->wallCount) << what;
        for (int k = 0; k < part->wallCount; ++k) EXPECT_TRUE(SameWall(back->walls[k], part->walls[k])) << what;
        for (int k = 0; k < part->objectCount; ++k) EXPECT_TRUE(SameObject(back->objects[k], part->objects[k])) << what;
    };
    // Both corners are included: {0, 0, 2, 1} takes columns 0 to 2 and rows 0 to 1, a region of 3
    // x 2 cells.
    ASSERT_TRUE(CopyRegion(*model, {0, 0, 2, 1}, *part, true));
    check("region");
    EXPECT_EQ(test::RegionDrawing(*back), test::RegionDrawing(*part));
    EXPECT_EQ(back->heroCarried, 1);
    ASSERT_TRUE(CopyLevelToPart(*model, 0, *part));
    check("level");
    // Turns the level into a story level, whose text has to pass through the JSON. Its line break
    // of CR and LF can't stand unescaped in a JSON string, so this covers the escaping as well.
    model->levels[0].kind = 1;
    SetName(model->levels[0].name, "Epilogue");
    std::strcpy(reinterpret_cast<char*>(model->levels[0].text), "The end.\r\nOr is it?");
    ASSERT_TRUE(CopyLevelToPart(*model, 0, *part));
    check("story level");
    // The second number is the end and isn't copied itself: 0, 2 takes walls 0 and 1.
    ASSERT_TRUE(CopyWallsToPart(*model, 0, 2, *part));
    check("walls");
    // Pictures after the last one a frame names come too: the working tables
    // hold them until the episode is stored.
    ObjectRecord& object = model->objects[0];
    // Makes sure that there is a second picture, a copy of the first and so a valid one, and then
    // leaves it unnamed: with `frames[0]` at 1 and the rest at 0, the last picture named is the
    // first.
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
    // In a drawing, even rows hold top edges and odd rows hold left edges and cells. The 'v' in
    // the last row is therefore the top edge of row 1, one past the region's single row, which is
    // how its lower border is stored.
    EXPECT_EQ(PartJson(*part)["edges"], json::Json::parse(R"([[0, 0, "left", {"door": 1, "kind": "left"}],
                                                               [0, 0, "top", {"wall": 0}],
                                                               [0, 1, "top", {"door": 1, "kind": "vanish"}]])"));
    // The numeric form reads as well.
    ASSERT_EQ(ReadPart(R"({"part": "region", "width": 1, "height": 1, "edges": [[1, 0, "left", 3]],
                          "placed": [], "hero": null, "heroCarried": false, "walls": [], "objects": []})",
                       *back)
                  .Reason(),
              "");
    // The edge given was the left one of column 1 in a region one cell wide, that is its right
    // border, so the 3 ends the middle row.
    EXPECT_EQ(test::RegionDrawing(*back), (std::vector<std::string>{"+ +", "  3", "+ +"}));
}

TEST_F(PartJsonTest, HostileTextIsRefusedWithThePathOfTheBadValueAndLeavesThePartEmpty) {
    // The start shared by the region cases, 2 x 1 cells, to which they add `edges` and `placed`.
    // Left edges may then lie in columns 0 to 2 of row 0, and top edges in columns 0 to 1 of rows
    // 0 to 1, as the borders count too.
    const std::string region = R"("part": "region", "width": 2, "height": 1, "hero": null, "heroCarried": false, )"
                               R"("walls": [], "objects": [], )";
    struct Case {
        std::string text;
        std::string message;
    };
    // A message starts with the path of the value, with indexes from 0: `edges[0][3].door` is the
    // door of the fourth item of the first edge. For syntax errors the path is the last one
    // reached, followed by the JSON library's own words; the first text has 30 characters, so its
    // end is reported at column 31. In the image case, the header 2, 1 describes a picture of 1 x
    // 1, which needs one byte after the two of the header, so [2, 1] is one short of 3.
    const Case cases[] = {
        {R"({"part": "region", "width": 2,)",
         "width: invalid JSON: parse error at line 1, column 31: syntax error while parsing object key - unexpected end "
         "of input; expected string literal"},
        {R"({"part": "library", "walls": [], "objects": []} x)",
         "part: invalid JSON: parse error at line 1, column 49: syntax error while parsing value - invalid literal; last "
         "read: '\"objects\": []} x'; expected end of input"},
        {R"({"part": "library", "walls": [], "objects": [], "walls": []})", "walls: given twice"},
        {R"({"part": "region", "width": 2, "height": 1, "width": 1})", "width: given twice"},
        {R"({"part": "library", "walls": [], "objects": 3})", "objects: expected an array, found a number"},
        {R"({"part": "library", "walls": []})", "objects: missing"},
        {"[1, 2", "part: expected an object with the member \"part\", found an array"},
        {"7", "part: expected an object with the member \"part\", found a number"},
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
        // Drawn again for each case, as the refusal before has emptied it.
        test::DrawRegion(*back, {"+-+", "| |", "+-+"});
        EXPECT_EQ(ReadPart(c.text, *back).Reason(), c.message) << c.text;
        EXPECT_EQ(back->kind, PartKind::Empty) << c.text;
    }
    // The edges may come before the size they are checked against.
    ASSERT_EQ(ReadPart(R"({"edges": [[2, 0, "left", {"wall": 1}], [1, 1, "top", 2]], "part": "region", "width": 2,
                          "height": 1, "placed": [], "hero": null, "heroCarried": false, "walls": [], "objects": []})",
                       *back)
                  .Reason(),
              "");
    // The left edge of column c is drawn at character 2c and its top edge at 2c + 1: the wall 1 of
    // column 2 stands at 4, and the 2 of column 1 at 3 in the bottom row.
    EXPECT_EQ(test::RegionDrawing(*back), (std::vector<std::string>{"+ + +", "    1", "+ +2+"}));
    // Here the size comes first, and the first edge is good: the path must name the second one,
    // `edges[1]`.
    EXPECT_EQ(ReadPart("{" + region + R"("placed": [], "edges": [[0, 0, "left", 1], [3, 0, "left", 1]]})", *back).Reason(),
              "edges[1][0]: 3 is out of range 0..2");
    // Beyond the limits of every JSON input: refused as they arrive, in time
    // linear in the text (an object of many members took the square of it).
    const std::string library = R"({"part": "library", "walls": [], "objects": [)";
    // `part` and `m0` to `m62` make 64 members, so `m63` is the first one too many and the
    // remaining ones must not matter.
    std::string many = R"({"part": "library")";
    for (int k = 0; k < 200000; ++k) many += ", \"m" + std::to_string(k) + "\": 0";
    // 140000 edges against a limit of 131072. The array is left open, so the refusal has to come
    // while the edges arrive and not at the end of the text.
    std::string manyEdges = R"({"part": "region", "edges": [)";
    for (int k = 0; k < 140000; ++k) manyEdges += "[0, 0, \"left\", 1],";
    // 300001 numbers for one entry that may hold 262144 values. The path in the message ends at
    // index 262141, the 262142nd number, so the numbers alone don't make up the count.
    std::string zeros = "0";
    for (int k = 0; k < 300000; ++k) zeros += ",0";
    const Case limits[] = {
        {std::string(100000, '['), "part: expected an object with the member \"part\", found an array"},
        {library + "], \"x\": " + std::string(100000, '['), "x[0][0][0][0]"},
        {library + "{\"a\": " + std::string(100000, '['), "objects[0].a[0][0]"},
        {library + "{\"a\": " + std::string(100000, '['), "]: nested more than 32 levels deep"},
        {library + "], \"name\": \"" + std::string(70000, 'a') + "\"}", "name: a string of more than 65536 bytes"},
        {library + "], \"n\": " + std::string(70, '1') + "}", "n: a number of more than 64 characters"},
        {many + "}", "m63: more than 64 members in one object"},
        {library + "{\"pictures\": [" + zeros + "]}]}", "objects[0].pictures[262141]: more than 262144 values held in one entry"},
        {manyEdges, "edges: more than 131072 edges (at most 131072)"},
    };
    for (const Case& c : limits) {
        test::DrawRegion(*back, {"+-+", "| |", "+-+"});
        const std::string reason = ReadPart(c.text, *back).Reason();
        // Searches instead of comparing, because the expected strings are pieces of the reason:
        // one input is used twice, once for the path and once for the depth. The output is cut to
        // 200 characters.
        EXPECT_NE(reason.find(c.message), std::string::npos) << reason.substr(0, 200);
        EXPECT_EQ(back->kind, PartKind::Empty);
    }
    // A clipboard of more than 64 MiB is not parsed.
    const std::string huge(kMaxPartTextBytes + 1, ' ');
    // The text is nothing but spaces, which would be a syntax error if it were parsed; the reason
    // given is its length, so that is checked first.
    EXPECT_EQ(ReadPart(huge, *back).Reason(), "the text is 67108865 bytes long, at most 67108864 are read");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Cuts are tried at each length up to 64 bytes and then in steps that grow by one for every
// further 64, which reaches all sections of a long part without trying each length.
TEST_F(PartJsonTest, DamagedBytesAreRefusedAndLeaveThePartEmpty) {
    ASSERT_TRUE(CopyRegion(*model, {0, 0, 2, 1}, *part, true));
    // With a wall in the part, the cuts also fall into the library data behind the cells.
    ASSERT_GT(part->wallCount, 0);
    std::string bytes;
    WritePartBytes(*part, bytes);
    const auto refused = [&](const std::string& damaged) {
        test::DrawRegion(*back, {"+-+", "| |", "+-+"});
        const Outcome read = ReadPartBytes(damaged, *back);
        EXPECT_EQ(back->kind, PartKind::Empty);
        return read.Reason();
    };
    // Cut anywhere.
    for (std::size_t length = 0; length < bytes.size(); length += 1 + length / 64)
        EXPECT_NE(refused(bytes.substr(0, length)), "") << length;
    // Header: magic, version 1, kind; region: width, height, then 4 x 3 cells of top and left.
    constexpr std::size_t kCells = 18;
    // Overwrites bytes in place from `at` on and keeps the length, so a case fails for the value
    // and not for missing bytes.
    const auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> values) {
        std::string damaged = bytes;
        for (const std::uint8_t value : values) damaged[at++] = static_cast<char>(value);
        return damaged;
    };
    struct Case {
        std::string bytes;
        std::string reason;
    };
    // Numbers are stored with the low byte first: {0, 1} at the width gives 0 + 1 x 256 = 256, and
    // {0xFE, 0xFF} is -2 as a signed 16-bit edge. A cell takes 4 bytes, the top edge and then the
    // left one, and cells run down the columns: with 3 rows a column, column 3 begins 3 x 3 x 4 =
    // 36 bytes into the cells. That column exists for the left edges that close the region on the
    // right, so a top edge in it is refused.
    const Case cases[] = {
        {patched(8, {2}), "it was written by another version of the editor"},
        {patched(9, {7}), "its kind 7 is none of region, level and library"},
        {patched(10, {0}), "the region has no cells"},
        {patched(10, {0, 1}), "the width: 256 is out of range 0..255"},
        {patched(kCells, {200, 0}), "the edge value of cell (0, 0) is out of range"},
        {patched(kCells + 2, {0xFE, 0xFF}), "the edge value of cell (0, 0) is out of range"},
        // The top edge of the border column's first cell.
        {patched(kCells + 3 * 3 * 4, {1, 0}), "cell (3, 0) lies beyond the region"},
        {bytes + '\0', "bytes follow its end"},
        {"{\"part\": \"region\"}", "it does not start as a part does"},
    };
    for (const Case& c : cases) EXPECT_EQ(refused(c.bytes), c.reason);
}

}  // namespace
}  // namespace corvane

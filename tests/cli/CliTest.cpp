/*
 * Checks the command-line tool from two sides: some tests call its JSON reader and writer in the
 * test process, others start the program and look at its exit code and output. The usual path is a
 * model saved as an episode file, dumped to JSON text, built into a second file and compared with
 * the first byte for byte. Tests that expect a failure also check that the target file kept its
 * old bytes or was never created. Files live in a temporary directory owned by the fixture, so a
 * later step in a test can read what an earlier one wrote.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

#include "cli/EpisodeJson.h"

#include <nlohmann/json.hpp>
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "support/EpisodeFixtures.h"
#include "support/RunProgram.h"
#include "support/TempFiles.h"

using namespace corvane;
using cli::Json;
namespace fs = std::filesystem;

namespace {

using test::ReadFile;

void WriteText(const fs::path& path, const std::string& text) { test::WriteFile(path, text); }

// Holds one model for a test to fill, and the directory its files go to. DumpFile and BuildFile
// allocate models of their own, so nothing left in m can leak into what they read or write.
class Cli : public ::testing::Test {
protected:
    Cli() : model_(AllocateModel()), m(*model_) { ResetModelSelections(m); }

    fs::path Path(const std::string& name) const { return temp_ / name; }

    // Runs the real corvane-ep.
    test::ProgramRun Ep(const std::string& arguments) const { return test::RunProgram(CORVANE_EP_PATH, arguments, dir_); }

    // A document of up to five random episodes, some never encoded.
    void FillRandomDocument(std::mt19937& rng) {
        // An ASSERT in this helper only leaves the helper. The test that called it runs on with a
        // partly filled document, though it is already marked as failed.
        m.episodeCount = test::Pick(rng, 0, 5);
        for (int e = 0; e < m.episodeCount; ++e) {
            test::RandomName(rng, m.episodes[e].name);
            // Length 0 is the state of an episode without data. It is set before the skip below,
            // so a skipped slot doesn't keep the data length of an earlier round.
            m.episodes[e].length = 0;
            if (test::Pick(rng, 0, 4) == 0) continue;
            // The random content goes into the decoded part of the model, which the episodes
            // share. EncodeEpisode then packs it into the selected slot, so the selection has to
            // be set before each pass.
            m.selectedEpisode = e;
            test::FillRandomEpisode(m, rng);
            ASSERT_TRUE(EncodeEpisode(m).ok);
        }
        m.selectedEpisode = -1;
    }

    // Loads the file into a fresh model and returns its JSON text. A failed load is recorded with
    // its reason, but the dump still runs: the function returns a value, so it can't use ASSERT.
    std::string DumpFile(const fs::path& path) {
        ModelPtr model = AllocateModel();
        const FileResult loaded = LoadEpisodeFile(*model, path.string());
        EXPECT_TRUE(loaded.ok) << loaded.reason;
        return cli::FormatJson(cli::DumpDocument(*model));
    }

    // Builds the JSON text into `out`; the error message or empty.
    std::string BuildFile(const std::string& json, const fs::path& out) {
        // The file is saved only after the whole text was accepted, so a rejected document leaves
        // `out` as it was. A failed save is not returned as an error: it fails the test directly.
        ModelPtr model = AllocateModel();
        const std::string error = cli::BuildDocumentFromText(json, *model);
        if (error.empty()) {
            const FileResult saved = SaveEpisodeFile(*model, out.string());
            EXPECT_TRUE(saved.ok) << saved.reason;
        }
        return error;
    }

    // The order of these members matters, because they are initialised in the order they are
    // declared: m refers to what model_ owns, and dir_ refers to the path inside temp_.
    ModelPtr model_;
    EditorModel& m;
    test::TempDir temp_{"corvane-cli"};
    const fs::path& dir_ = temp_.path();
};

// The smallest document with one action level, to break in one place.
const char* kSmall = R"({"episodes": [{"name": "E", "length": 1, "damaged": null,
  "levels": [{"name": "L", "kind": "action", "width": 4, "height": 3,
              "edges": [[1, 2, "left", 5]], "placed": [[0, 0, 45]], "ceiling": 3, "floor": 3}],
  "walls": [{"image": [3, 1, 0], "corner": null}],
  "objects": [{"params": [0,0,0,0,0,0,0,0,0,0,0,0],
               "frames": [1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
               "pictures": [{"horizSize": 1, "vertSize": 2, "horizShift": -3, "vertShift": 4,
                             "picture": [3, 129, 0]}]}]}]})";

// Changes the first occurrence only. A `from` that isn't in the text fails the test, since the
// case would otherwise run on the unchanged document and test nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// The fixed seed makes a failing round repeatable, while the one generator running through the
// rounds gives each round new content. Comparing the bytes shows that the JSON loses nothing the
// file stores. The second dump shows that the rebuilt file reads back to the same text.
TEST_F(Cli, SeededRandomFilesSurviveDumpAndBuildByteForByte) {
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        FillRandomDocument(rng);
        ASSERT_TRUE(SaveEpisodeFile(m, Path("a.ep").string()).ok);
        const std::string dump = DumpFile(Path("a.ep"));
        ASSERT_EQ(BuildFile(dump, Path("b.ep")), "") << "round " << round;
        ASSERT_EQ(ReadFile(Path("b.ep")), ReadFile(Path("a.ep"))) << "round " << round;
        ASSERT_EQ(DumpFile(Path("b.ep")), dump) << "round " << round;
    }
}

// The name is set as the single byte E9, which is é in ISO-8859-1. JSON text is UTF-8, so the dump
// must show the two bytes C3 A9.
TEST_F(Cli, DumpShowsWhatTheEditorDecodesAndNamesAsCharacters) {
    SetName(m.episodes[0].name, "Caf\xE9");
    m.episodeCount = 2;
    m.selectedEpisode = 0;
    std::mt19937 rng(5);
    // Draws again until there is at least one level and one wall. The cut below needs a last wall
    // picture to shorten, and comparing the levels would prove little if there were none.
    do test::FillRandomEpisode(m, rng);
    while (m.levelCount == 0 || m.wallCount == 0);
    // Without objects, the encoded data ends with the object count directly after the last wall
    // picture. That is what makes the position of the cut below predictable.
    m.objectCount = 0;
    ASSERT_TRUE(EncodeEpisode(m).ok);
    // Episode 1: the data of episode 0 without the object count and the last
    // byte of the last wall picture.
    std::memcpy(&m.episodes[1], &m.episodes[0], sizeof(EpisodeSlot));
    // Five bytes: the four of the object count and one of the wall picture. The walls are
    // therefore the first section that can't be read in full.
    m.episodes[1].length -= 5;
    ASSERT_TRUE(SaveEpisodeFile(m, Path("d.ep").string()).ok);

    const Json dump = Json::parse(DumpFile(Path("d.ep")));
    const Json& good = dump["episodes"][0];
    const Json& cut = dump["episodes"][1];
    EXPECT_EQ(good["name"], "Caf\xC3\xA9");
    EXPECT_EQ(good["damaged"], nullptr);
    EXPECT_EQ(good["levels"].size(), static_cast<std::size_t>(m.levelCount));
    EXPECT_EQ(good["walls"].size(), static_cast<std::size_t>(m.wallCount));
    EXPECT_EQ(cut["length"], m.episodes[1].length);
    // The damage is named after the section where decoding stopped. Sections before it are dumped
    // complete, while the damaged one and those after it come out empty, even though most of the
    // wall bytes are still there.
    EXPECT_EQ(cut["damaged"], "walls");
    EXPECT_EQ(cut["levels"], good["levels"]);
    EXPECT_TRUE(cut["walls"].empty());
    EXPECT_TRUE(cut["objects"].empty());
}

// The unchanged document must build first. This shows that each later error comes from the one
// replaced value, and it leaves a valid ok.ep for the rejected builds to aim at.
TEST_F(Cli, BuildNamesTheFirstBadValueAndWritesNothing) {
    ASSERT_EQ(BuildFile(kSmall, Path("ok.ep")), "");
    struct Case {
        std::string from, to, message;
    };
    const std::string level = "episodes[0].levels[0].";
    const std::string object = "episodes[0].objects[0].";
    // Each case replaces one piece of kSmall and expects the whole message, including the JSON
    // path of the value. Several sit just outside a limit: width 0 and 300 around 1..255, or
    // 2147483648, one above the largest 32-bit integer. The last name has 33 digits after an é and
    // is reported as 34 characters, so the é counts once although UTF-8 needs two bytes for it.
    const std::vector<Case> cases = {
        {R"("width": 4)", R"("width": 300)", level + "width: 300 is out of range 1..255"},
        {R"("width": 4)", R"("width": "4")", level + "width: expected an integer, found a string"},
        {R"("width": 4)", R"("width": 4.5)", level + "width: expected an integer, found 4.5"},
        {R"("width": 4, )", "", level + "width: missing"},
        {R"([1, 2, "left", 5])", R"([4, 2, "left", 5])", level + "edges[0][0]: 4 is out of range 0..3"},
        {R"([1, 2, "left", 5])", R"([1, 2, "right", 5])", level + "edges[0][2]: expected \"left\" or \"top\""},
        {R"([1, 2, "left", 5])", R"([1, 2, "left", 128])", level + "edges[0][3]: 128 is out of range 0..127"},
        {R"("kind": "action")", R"("kind": "story")", level + "text: missing"},
        {R"("name": "L")", R"("name": "\u0100")", level + "name: the character U+0100 is not in ISO-8859-1"},
        {R"("image": [3, 1, 0])", R"("image": [3, 1, 0, 0])", "episodes[0].walls[0].image: 4 bytes, but its header describes 3"},
        {R"("image": [3, 1, 0])", R"("image": [3, 1, 256])", "episodes[0].walls[0].image[2]: 256 is out of range 0..255"},
        {R"("frames": [1,)", R"("frames": [2,)", object + "frames[0]: 2 is out of range 0..1"},
        {R"("frames": [1,)", R"("frames": [0,)", object + "pictures: 1 pictures, but the frames use only 0; pictures after the last one a frame uses are not stored"},
        {R"("horizShift": -3)", R"("horizShift": -129)", object + "pictures[0].horizShift: -129 is out of range -128..127"},
        {R"("picture": [3, 129, 0])", R"("picture": [255, 255])", object + "pictures[0].picture: its header describes 6051 bytes, more than the 3314 a picture holds"},
        {R"("params": [0,)", R"("params": [2147483648,)", object + "params[0]: 2147483648 is out of range -2147483648..2147483647"},
        {R"("params": [0,)", R"("params": [)", object + "params: expected 12 values, found 11"},
        {R"({"episodes": [)", R"({"episode": [)", "episodes: missing"},
        {R"("width": 4)", R"("width": 0)", level + "width: 0 is out of range 1..255"},
        {R"("name": "L")", R"("name": "123456789012345678901234567890123")", level + "name: 33 characters, at most 32"},
        {R"("name": "E")", R"("name": "\u00e9123456789012345678901234567890123")", "episodes[0].name: 34 characters, at most 32"},
    };
    const std::string before = ReadFile(Path("ok.ep"));
    for (const Case& c : cases) {
        EXPECT_EQ(BuildFile(Replace(kSmall, c.from, c.to), Path("ok.ep")), c.message) << c.to;
        EXPECT_EQ(ReadFile(Path("ok.ep")), before) << c.to;
    }

    // Too many episodes, and one too large to store.
    Json many = Json::parse(kSmall);
    // The document already holds one episode, so 16 more make 17, one over the limit.
    for (int i = 0; i < 16; ++i) many["episodes"].push_back(many["episodes"][0]);
    EXPECT_EQ(BuildFile(many.dump(), Path("ok.ep")), "episodes: more than 16 episodes (at most 16)");
    Json large = Json::parse(kSmall);
    Json& levels = large["episodes"][0]["levels"];
    levels[0]["width"] = 255;
    levels[0]["height"] = 128;
    // Puts a wall on both edges of every cell, 255 * 128 * 2 = 65280 in total, so no empty run can
    // shorten the data. Each value is valid by itself; only the encoded size is too large, which
    // is why the error names the episode and not a field.
    for (int x = 0; x < 255; ++x)
        for (int y = 0; y < 128; ++y)
            for (const char* side : {"left", "top"}) levels[0]["edges"].push_back(Json::array({x, y, side, 1}));
    // Only the start of the message is compared, as the rest depends on the computed size.
    const std::string error = BuildFile(large.dump(), Path("ok.ep"));
    EXPECT_EQ(error.rfind("episodes[0]: The episode needs ", 0), 0u) << error;
    EXPECT_EQ(ReadFile(Path("ok.ep")), before);
}

// Empty edge positions between two walls are stored as one count of at most
// 32767: the reader refuses a longer run with the path of the level's edges,
// and a map at the limit builds.
TEST_F(Cli, BuildNamesTheEdgesOfAMapWithARunTooLongToStore) {
    const std::string edges = "episodes[0].levels[0].edges: the map has ";
    const std::string most = ", at most 32767 can be stored; add a wall in that area or make the map smaller";
    struct Case {
        int height;
        std::vector<std::array<int, 2>> walls;  // cells with a left wall, on a map 255 wide
        std::string message;                    // empty: it builds
    };
    // The counts fit cells taken row by row, one position for an empty cell, plus one for the
    // empty top edge of a cell that has a left wall. Cell (127, 128) follows 128 * 255 + 127 =
    // 32767 empty cells, exactly the limit, and (128, 128) follows one more. Between (1, 2), which
    // is cell 511, and (0, 140), cell 35700, lie 35188 empty cells and one top edge: 35189. With
    // the second wall at (1, 130), cell 33151, the run is 32640 and fits.
    const std::vector<Case> cases = {
        {129, {{127, 128}}, ""},  // 32767 empty positions before the wall, 128 after it
        {129, {{128, 128}}, edges + "32768 empty edge positions in a row from cell (0, 0) to cell (128, 128)" + most},
        {129, {}, edges + "32895 empty edge positions in a row from cell (0, 0) to its end" + most},
        {200, {{1, 2}, {0, 140}}, edges + "35189 empty edge positions in a row from cell (1, 2) to cell (0, 140)" + most},
        {200, {{1, 2}, {1, 130}}, ""},
        {200, {{1, 2}}, edges + "50489 empty edge positions in a row from cell (1, 2) to its end" + most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Json doc = Json::parse(kSmall);
        Json& level = doc["episodes"][0]["levels"][0];
        level["width"] = 255;
        level["height"] = c.height;
        // Drops the edge that kSmall brings along. Its wall at (1, 2) would split the first run
        // and change the counts.
        level["edges"] = Json::array();
        for (const auto& [x, y] : c.walls) level["edges"].push_back(Json::array({x, y, "left", 1}));
        EXPECT_EQ(BuildFile(doc.dump(), Path("run.ep")), c.message);
        // A map that builds must also be readable, so the program decodes the saved file once
        // more.
        if (c.message.empty()) {
            EXPECT_EQ(Ep("check " + Path("run.ep").string()).code, 0);
        }
    }
}

// The exit codes follow one pattern: 0 for success, 1 when the command worked but found damage,
// differences or a merge conflict, and 2 for wrong arguments or files it can't read or write. Dump
// and info still return 0 for a damaged episode, because they only show it.
TEST_F(Cli, ExitCodesAndMessages) {
    ASSERT_EQ(BuildFile(kSmall, Path("good.ep")), "");
    // The same episode with its data cut inside the objects section.
    ModelPtr damaged = AllocateModel();
    ASSERT_TRUE(LoadEpisodeFile(*damaged, Path("good.ep").string()).ok);
    // Episode 0 stays intact, 1 is a shortened copy and 2 has no data. One file thus covers the
    // three states that check and info have to tell apart.
    damaged->episodeCount = 3;
    std::memcpy(&damaged->episodes[1], &damaged->episodes[0], sizeof(EpisodeSlot));
    SetName(damaged->episodes[1].name, "Cut");
    damaged->episodes[1].length -= 5;
    SetName(damaged->episodes[2].name, "New");
    damaged->episodes[2].length = 0;
    ASSERT_TRUE(SaveEpisodeFile(*damaged, Path("damaged.ep").string()).ok);
    WriteText(Path("text.ep"), "not an episode file");
    WriteText(Path("doc.json"), kSmall);
    // The text ends after 14 characters, in the middle of the array, so the parser reports column
    // 15, one past the end.
    WriteText(Path("bad.json"), "{\"episodes\": [");
    // Two sides that change the same edge of good.ep differently, and one that
    // changes another.
    for (const auto& [name, x, value] : {std::tuple{"ours.ep", 1, 0}, std::tuple{"theirs.ep", 1, 64}, std::tuple{"other.ep", 3, 0}}) {
        ModelPtr side = AllocateModel();
        ASSERT_TRUE(LoadEpisodeFile(*side, Path("good.ep").string()).ok);
        // Decoding works on the selected episode, and the edit changes only the decoded cells.
        // Without encoding again before the save, the file would still hold the old wall.
        side->selectedEpisode = 0;
        ASSERT_EQ(DecodeEpisode(*side), DecodeSection::None);
        side->levels[0].cells[x][2].leftWall = static_cast<WallCode>(value);
        ASSERT_TRUE(EncodeEpisode(*side).ok);
        ASSERT_TRUE(SaveEpisodeFile(*side, Path(name).string()).ok);
    }

    // The code must match exactly. An empty `out` or `err` is found in any text, so it leaves that
    // stream unchecked here.
    struct Case {
        std::string arguments;
        int code;
        std::string out, err;  // expected to occur in the output
    };
    const std::string dir = dir_.string() + "/";
    // The order matters, since some commands use files that earlier ones wrote: extract makes the
    // part.json that the inserts read. The merge that overwrites ours.ep comes last, after the
    // other commands that need it.
    const std::vector<Case> cases = {
        {"", 2, "", "no command given"},
        {"--help", 0, "build FILE.json -o FILE.ep", ""},
        {"--version", 0, "corvane-ep " CORVANE_VERSION "\n", ""},
        {"frobnicate x.ep", 2, "", "unknown command 'frobnicate'"},
        {"check --help", 0, "damaged in levels|walls|objects", ""},
        {"build --help", 0, "JSON path", ""},
        {"check", 2, "", "check: expected one FILE.ep, got 0"},
        {"dump --verbose " + dir + "good.ep", 2, "", "unknown option '--verbose'"},
        {"build " + dir + "doc.json", 2, "", "output file is missing"},
        {"check " + dir + "good.ep", 0, "", ""},
        {"check " + dir + "damaged.ep", 1, "episode 1 \"Cut\": damaged in objects\n", ""},
        {"check " + dir + "text.ep", 2, "", "text.ep: This is not an episode file: it does not start with the signature CRVN."},
        {"check " + dir + "missing.ep", 2, "", "missing.ep: The file could not be opened. The file or its folder does not exist."},
        {"dump " + dir + "damaged.ep", 0, "\"damaged\": \"objects\"", ""},
        {"dump " + dir + "text.ep", 2, "", "not an episode file"},
        {"info " + dir + "damaged.ep", 0, "episode 2 \"New\": no data yet", ""},
        {"info " + dir + "missing.ep", 2, "", "does not exist"},
        {"build " + dir + "bad.json -o " + dir + "out.ep", 2, "", "invalid JSON: parse error at line 1, column 15"},
        {"build " + dir + "doc.json -o " + dir + "no/such/folder.ep", 2, "", "The file could not be saved."},
        {"build " + dir + "doc.json -o " + dir + "out.ep", 0, "", ""},
        // One parser for every command, view too.
        {"--help", 0, "  view FILE.ep --episode N --level M", ""},
        {"--help", 0, "  pictures FILE.ep -o DIR [--scale N]", ""},
        {"view --help", 0, "--at X,Y,DEGREES", ""},
        {"info --help", 0, "Usage: corvane-ep info FILE.ep", ""},
        {"view", 2, "", "corvane-ep: view: expected one FILE.ep, got 0."},
        {"info " + dir + "good.ep " + dir + "doc.json", 2, "", "corvane-ep: info: expected one FILE.ep, got 2."},
        {"render " + dir + "good.ep --episode", 2, "", "corvane-ep: render: --episode needs a value."},
        {"view " + dir + "good.ep -o", 2, "", "corvane-ep: view: -o needs a value."},
        {"lint -x " + dir + "good.ep", 2, "", "corvane-ep: lint: unknown option '-x'."},
        {"check --readable " + dir + "good.ep", 2, "", "corvane-ep: check: unknown option '--readable'."},
        {"dump " + dir + "good.ep --readable", 0, "\"episodes\"", ""},
        {"build --output=" + dir + "out2.ep " + dir + "doc.json", 0, "", ""},
        // Parts: a block of a level out to JSON and pasted back elsewhere.
        {"--help", 0, "  insert FILE.ep --episode N PART.json", ""},
        {"extract --help", 0, "--region X,Y,W,H", ""},
        {"extract " + dir + "good.ep --episode 0 -o " + dir + "part.json", 2, "",
         "corvane-ep: extract: --episode and --level are needed."},
        {"extract " + dir + "good.ep --episode 0 --level 0 --region 1,2 -o " + dir + "part.json", 2, "",
         "corvane-ep: extract: --region needs X,Y,W,H, not '1,2'."},
        {"extract " + dir + "good.ep --episode 0 --level 0 --region 1,0,2,2 -o " + dir + "part.json", 0, "", ""},
        {"insert " + dir + "good.ep --episode 0 -o " + dir + "in.ep", 2, "",
         "corvane-ep: insert: expected FILE.ep PART.json, got 1."},
        {"insert " + dir + "good.ep --episode 0 " + dir + "part.json -o " + dir + "in.ep", 2, "", "holds a region"},
        {"insert " + dir + "good.ep --episode 0 " + dir + "part.json --level 0 --at 2,1 -o " + dir + "in.ep", 0, "", ""},
        {"--help", 0, "  merge BASE.ep OURS.ep THEIRS.ep -o OUT.ep", ""},
        {"diff --help", 0, "Usage: corvane-ep diff A.ep B.ep [--json] [--all]", ""},
        {"diff " + dir + "good.ep " + dir + "good.ep", 0, "", ""},
        {"diff " + dir + "good.ep " + dir + "ours.ep", 1, "episode 0 \"E\", level 0 \"L\": edge 1,2 left: wall 5 -> wall 0\n", ""},
        {"diff --json " + dir + "good.ep " + dir + "ours.ep", 1, "\"same\": false", ""},
        {"diff --text " + dir + "ours.ep", 0, "episode 0 \"E\", level 0 \"L\": edge 1,2 left: wall 0\n", ""},
        {"diff --text " + dir + "damaged.ep", 0, "episode 1 \"Cut\": damaged in its objects (they and what follows them are not shown)\n", ""},
        {"diff " + dir + "good.ep", 2, "", "corvane-ep: diff: expected A.ep B.ep, got 1."},
        {"diff --text " + dir + "good.ep " + dir + "ours.ep", 2, "", "corvane-ep: diff: expected one FILE.ep with --text, got 2."},
        {"diff " + dir + "good.ep " + dir + "text.ep", 2, "", "text.ep: This is not an episode file"},
        {"merge " + dir + "good.ep " + dir + "ours.ep", 2, "", "corvane-ep: merge: expected BASE.ep OURS.ep THEIRS.ep, got 2."},
        {"merge " + dir + "good.ep " + dir + "ours.ep " + dir + "other.ep", 2, "", "merge: the output file is missing (-o OUT.ep)."},
        {"merge " + dir + "good.ep " + dir + "ours.ep " + dir + "other.ep -o " + dir + "clean.ep --report " + dir + "clean.txt", 0, "", ""},
        {"merge " + dir + "good.ep " + dir + "ours.ep " + dir + "theirs.ep -o " + dir + "conflict.ep --report " + dir + "conflict.txt", 1,
         "episode 0 \"E\", level 0 \"L\", edge 1,2 left: base wall 5, ours wall 0, theirs door 0 middle", ""},
        {"merge " + dir + "good.ep " + dir + "ours.ep " + dir + "text.ep -o " + dir + "never.ep", 2, "", "text.ep: This is not an episode file"},
        // One file three times, written over itself.
        {"merge " + dir + "ours.ep " + dir + "ours.ep " + dir + "ours.ep -o " + dir + "ours.ep", 0, "", ""},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = Ep(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << c.arguments << ": " << run.out;
        // Only the first line of the error output is searched, so the message must come before any
        // further text. Without a line break, find returns npos and substr keeps the whole output.
        EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(c.err), std::string::npos) << c.arguments << ": " << run.err;
        // A successful command must print nothing to the error stream. Code 1 is left out of this
        // rule.
        if (c.code == 0) {
            EXPECT_EQ(run.err, "") << c.arguments;
        }
    }
    // Compares the complete output this time: the intact episode and the one without data must not
    // be mentioned.
    EXPECT_EQ(Ep("check " + dir + "damaged.ep").out, "episode 1 \"Cut\": damaged in objects\n");
    // The failed build into no/such/folder.ep must not have created the missing folders.
    EXPECT_FALSE(fs::exists(Path("no")));
    // The program and the in-process BuildFile must produce the same bytes from the same JSON.
    EXPECT_EQ(ReadFile(Path("out.ep")), ReadFile(Path("good.ep")));
    // The merges: the clean one holds both edges; the conflicting one ours; the
    // report lists the conflict; nothing is written on an error.
    EXPECT_EQ(Ep("diff " + dir + "good.ep " + dir + "clean.ep").out,
              "episode 0 \"E\", level 0 \"L\": edge 1,2 left: wall 5 -> wall 0\n"
              "episode 0 \"E\", level 0 \"L\": edge 3,2 left: empty -> wall 0\n");
    // A report was requested for the clean merge too, but without a conflict no file is made.
    EXPECT_FALSE(fs::exists(Path("clean.txt")));
    // The disputed edge is the only change in theirs.ep, so keeping ours there must give ours.ep
    // again, byte for byte.
    EXPECT_EQ(ReadFile(Path("conflict.ep")), ReadFile(Path("ours.ep")));
    EXPECT_EQ(ReadFile(Path("conflict.txt")),
              "episode 0 \"E\", level 0 \"L\", edge 1,2 left: base wall 5, ours wall 0, theirs door 0 middle; ours kept\n");
    EXPECT_FALSE(fs::exists(Path("never.ep")));
    EXPECT_EQ(Ep("diff " + dir + "ours.ep " + dir + "conflict.ep").code, 0);
}

// The dump is compared with the example as text, so the example has to be kept in exactly the
// layout that FormatJson writes. A change of spacing or key order alone fails this test.
TEST_F(Cli, TheExampleBuildsAndDumpsBackUnchanged) {
    const fs::path example = fs::path(CORVANE_SOURCE_DIR) / "examples" / "example.json";
    const std::string json = ReadFile(example);
    ASSERT_FALSE(json.empty());
    ASSERT_EQ(BuildFile(json, Path("example.ep")), "");
    EXPECT_EQ(DumpFile(Path("example.ep")), json);
    // The steps above ran in the test process; this shows that the program itself can read the
    // built file and list its first episode.
    const test::ProgramRun info = Ep("info " + Path("example.ep").string());
    EXPECT_EQ(info.code, 0);
    EXPECT_NE(info.out.find("episode 0 "), std::string::npos) << info.out;
}

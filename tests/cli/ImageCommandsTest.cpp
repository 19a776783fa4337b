// corvane-ep render, pictures and dump --readable.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QImage>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "cli/EpisodeJson.h"
#include "cli/ImageCommands.h"

#include <nlohmann/json.hpp>
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/MapCells.h"
#include "model/Picture.h"
#include "support/EpisodeFixtures.h"
#include "support/RunProgram.h"
#include "support/TempFiles.h"

using namespace corvane;
using cli::Json;
namespace fs = std::filesystem;

namespace {

using Outcome = test::ProgramRun;

// Tests reach the code in two ways: Ep runs the program as a process, while Dump and Build call
// the JSON functions directly in the test process. The second way gives the exact error text
// without the program's prefix.
class ImageCli : public ::testing::Test {
protected:
    fs::path Path(const std::string& name) const { return temp_ / name; }

    Outcome Ep(const std::string& arguments) const { return test::RunProgram(CORVANE_EP_PATH, arguments, temp_.path()); }

    // A failed load is reported with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The dump is then still made, from whatever the model holds.
    std::string Dump(const fs::path& file, bool readable) {
        ModelPtr model = AllocateModel();
        const FileResult loaded = LoadEpisodeFile(*model, file.string());
        EXPECT_TRUE(loaded.ok) << loaded.reason;
        return cli::FormatJson(cli::DumpDocument(*model, readable));
    }

    // Returns the error text, empty on success. The file is saved only when there is no error, so
    // after a refused text the output path stays as it was.
    std::string Build(const std::string& json, const fs::path& out) {
        ModelPtr model = AllocateModel();
        const std::string error = cli::BuildDocumentFromText(json, *model);
        if (error.empty()) {
            EXPECT_TRUE(SaveEpisodeFile(*model, out.string()).ok);
        }
        return error;
    }

    test::TempDir temp_{"corvane-image-cli"};
};

// The example comes from the build folder, so it must have been made before these tests run.
fs::path Example() { return fs::path(CORVANE_BINARY_DIR) / "examples" / "example.ep"; }

// QRgb holds alpha in its top byte, and the comparisons with QImage::pixel include it: 0xDF0000
// becomes 0xFFDF0000.
QRgb Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

}  // namespace

// Every edge value 0..127 in readable form and back; the default form stays a number.
TEST_F(ImageCli, ReadableEdgesNameWallsDoorsAndKinds) {
    std::string json = R"({"episodes": [{"name": "E", "length": 1, "damaged": null,
      "levels": [{"name": "L", "kind": "action", "width": 128, "height": 1, "edges": [)";
    // Value v goes on the left edge of cell (v, 0), which makes the place in the list equal to the
    // value. The lookups by edges[c.value] below rely on this.
    for (int v = 0; v < 128; ++v) json += (v ? ", " : "") + std::string("[") + std::to_string(v) + ", 0, \"left\", " + std::to_string(v) + "]";
    json += R"(], "placed": [[0, 0, 0]], "ceiling": 0, "floor": 0}], "walls": [], "objects": []}]})";
    ASSERT_EQ(Build(json, Path("all.ep")), "");

    const Json readable = Json::parse(Dump(Path("all.ep"), true));
    const Json& edges = readable["episodes"][0]["levels"][0]["edges"];
    ASSERT_EQ(edges.size(), 128u);
    struct Case {
        int value;
        const char* form;
    };
    // Values below 64 are plain walls, and 0 is wall 0, not a missing edge. From 0x40 on, the low
    // four bits are the door's number and the next two its kind: 0x40 middle, 0x50 left, 0x60
    // right, 0x70 vanish. So 0x74 is door 4 of kind vanish.
    for (Case c : {Case{0, R"({"wall":0})"}, Case{4, R"({"wall":4})"}, Case{63, R"({"wall":63})"},
                   Case{0x44, R"({"door":4,"kind":"middle"})"}, Case{0x54, R"({"door":4,"kind":"left"})"},
                   Case{0x64, R"({"door":4,"kind":"right"})"}, Case{0x74, R"({"door":4,"kind":"vanish"})"},
                   Case{0x7F, R"({"door":15,"kind":"vanish"})"}})
        EXPECT_EQ(edges[c.value][3].dump(), c.form) << c.value;
    // Without the readable form the same edge is the bare number 116.
    EXPECT_EQ(Json::parse(Dump(Path("all.ep"), false))["episodes"][0]["levels"][0]["edges"][0x74][3], 0x74);

    // Build of the readable dump writes the same file; both forms may mix.
    ASSERT_EQ(Build(readable.dump(), Path("back.ep")), "");
    // Comparing the bytes of the two files shows that the readable form loses nothing that is
    // saved.
    EXPECT_EQ(test::ReadFile(Path("back.ep")), test::ReadFile(Path("all.ep")));
    Json mixed = readable;
    // One edge goes back to its number while its neighbours stay objects, so a reader has to
    // decide the form edge by edge.
    mixed["episodes"][0]["levels"][0]["edges"][0x54][3] = 0x54;
    mixed["episodes"][0]["levels"][0]["edges"][0x44][3] = Json::parse(R"({"door": 4})");  // kind defaults to middle
    ASSERT_EQ(Build(mixed.dump(), Path("mixed.ep")), "");
    EXPECT_EQ(test::ReadFile(Path("mixed.ep")), test::ReadFile(Path("all.ep")));
}

TEST_F(ImageCli, ReadableDumpOfRandomFilesBuildsTheSameBytes) {
    // The fixed seed gives the same sequence of numbers in each run, so the round named in a
    // failure can be repeated.
    std::mt19937 rng(1616);
    ModelPtr model = AllocateModel();
    for (int round = 0; round < 20; ++round) {
        // One model serves all rounds, so the selections left by the round before are reset first.
        ResetModelSelections(*model);
        model->episodeCount = 2;
        for (int e = 0; e < 2; ++e) {
            test::RandomName(rng, model->episodes[e].name);
            // The episode is selected before it is filled and encoded, because both calls get the
            // model alone and no episode number.
            model->selectedEpisode = e;
            test::FillRandomEpisode(*model, rng);
            ASSERT_TRUE(EncodeEpisode(*model).ok);
        }
        model->selectedEpisode = -1;
        ASSERT_TRUE(SaveEpisodeFile(*model, Path("a.ep").string()).ok);
        const std::string readable = Dump(Path("a.ep"), true);
        ASSERT_EQ(Build(readable, Path("b.ep")), "") << "round " << round;
        ASSERT_EQ(test::ReadFile(Path("b.ep")), test::ReadFile(Path("a.ep"))) << "round " << round;
        // The text is compared as well as the bytes: dumping the rebuilt file gives the same
        // document again.
        ASSERT_EQ(Dump(Path("b.ep"), true), readable);
    }
}

TEST_F(ImageCli, ReadableEdgesOutOfRangeAreNamed) {
    // The text stops inside the entry of one edge, right before its fourth member. Each case
    // supplies that member, and tail closes the brackets.
    const std::string head = R"({"episodes": [{"name": "E", "length": 1, "damaged": null,
      "levels": [{"name": "L", "kind": "action", "width": 2, "height": 1, "edges": [[1, 0, "top", )";
    const std::string tail = R"(]], "placed": [], "ceiling": 0, "floor": 0}], "walls": [], "objects": []}]})";
    // Positions count from 0, so the fourth member is [3]. An error inside the object adds the
    // member's name, as in edges[0][3].wall.
    const std::string at = "episodes[0].levels[0].edges[0][3]";
    struct Case {
        const char* edge;
        std::string message;
    };
    // 64 and 16 are the first values past their ranges. A kind is refused beside a wall, though a
    // door may go without one. An object with both a wall and a door, or with neither, gets the
    // message that lists the permitted forms.
    for (const Case& c : {Case{R"({"wall": 64})", at + ".wall: 64 is out of range 0..63"},
                          Case{R"({"door": 16, "kind": "left"})", at + ".door: 16 is out of range 0..15"},
                          Case{R"({"door": 1, "kind": "sideways"})", at + ".kind: expected \"middle\", \"left\", \"right\" or \"vanish\""},
                          Case{R"({"wall": 1, "kind": "left"})", at + ".kind: only a door has a kind"},
                          Case{R"({"wall": 1, "door": 1})", at + ": expected an integer 0..127, {\"wall\": N} or {\"door\": N, \"kind\": KIND}"},
                          Case{R"({})", at + ": expected an integer 0..127, {\"wall\": N} or {\"door\": N, \"kind\": KIND}"},
                          Case{R"({"wall": "4"})", at + ".wall: expected an integer, found a string"}})
        EXPECT_EQ(Build(head + c.edge + tail, Path("x.ep")), c.message) << c.edge;
    // All cases use this one path, so a single check after the loop covers them: Build saves
    // nothing once there is an error.
    EXPECT_FALSE(fs::exists(Path("x.ep")));
}

// Cells of the example's "Gatehouse" (episode 0, level 1) at grid size 16:
// cell (c, r) starts at (17 c, 17 r).
TEST_F(ImageCli, RenderDrawsTheMapViewsPixels) {
    ASSERT_TRUE(fs::exists(Example()));
    const Outcome run = Ep("render " + Example().string() + " --episode 0 --level 1 -o " + Path("gate.png").string());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    QImage image(QString::fromStdString(Path("gate.png").string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(17 * 17, 14 * 17));  // 17 x 14 cells of 16 pixels and their grid lines

    struct Pixel {
        int x, y;
        std::uint32_t rgb;
        const char* what;
    };
    // Cell (1, 1) starts at (17, 17), so (25, 17) lies 8 pixels along its top edge. Column 16 is
    // the last of the 17 pixels of cell (0, 1), its grid line. Cell (8, 6) starts at (136, 102)
    // with its centre at x = 144; the door marks at 143 and 145 lie on row 97, which belongs to
    // the cell above. Cell (8, 11) starts at (136, 187), which puts the hero's centre at (144,
    // 195).
    const Pixel pixels[] = {
        {25, 17, 0xDF0000, "wall 6 on the top edge of cell (1, 1), first line"},
        {25, 18, 0xDF0000, "... second line"},
        {25, 19, 0xFFFFFF, "inside the cell"},
        {16, 25, 0xC0C0C0, "grid line right of cell (0, 1)"},
        {140, 102, 0x00DF00, "door of wall 7 (Middle) on the top edge of cell (8, 6)"},
        {145, 97, 0x000000, "its door mark right of the centre, in the cell above"},
        {143, 97, 0x000000, "its door mark left of the centre"},
        {144, 97, 0xFFFFFF, "between the marks"},
        {144, 195, 0xBFBFFF, "the hero on cell (8, 11)"},
        {140, 195, 0x000000, "the hero's outline"},
        {136, 195, 0xFFFFFF, "outside the square, left of the hero's arrow"},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(image.pixel(p.x, p.y), Opaque(p.rgb)) << p.what << " at " << p.x << "," << p.y;

    // Another grid size: cells of 4 pixels.
    ASSERT_EQ(Ep("render " + Example().string() + " --episode 0 --level 1 --grid 4 -o " + Path("small.png").string()).code, 0);
    // A cell of 4 pixels and its grid line take 5, so the image is 85 x 70 pixels. 4 is also the
    // smallest grid size the program takes.
    EXPECT_EQ(QImage(QString::fromStdString(Path("small.png").string())).size(), QSize(17 * 5, 14 * 5));
}

TEST_F(ImageCli, RenderAndPicturesRefuseWhatTheyCannotDo) {
    const std::string ep = Example().string();
    const std::string png = Path("x.png").string();
    struct Case {
        std::string arguments;
        std::string err;
    };
    // The rows cover text levels, numbers past the end, values just below their range, text in
    // place of a number, missing options and an output folder that does not exist. Numbering
    // starts at 0, so an episode that holds 4 levels ends at level 3.
    for (const Case& c : {
             Case{"render " + ep + " --episode 0 --level 0 -o " + png, "level 0 of episode 0 is a story text level"},
             Case{"render " + ep + " --episode 0 --level 9 -o " + png, "episode 0 has no level 9; it holds 4"},
             Case{"render " + ep + " --episode 5 --level 0 -o " + png, "there is no episode 5; the file holds 2"},
             Case{"render " + ep + " --episode 0 --level 1 --grid 3 -o " + png, "--grid takes a number of pixels from 4 to 256"},
             Case{"render " + ep + " --episode 0 --level x -o " + png, "--episode and --level take numbers"},
             Case{"render " + ep + " --level 1 -o " + png, "name the level with --episode N --level M"},
             Case{"render " + ep + " --episode 0 --level 1", "the output file is missing"},
             Case{"render " + ep + " --episode 0 --level 1 -o " + Path("no/such/x.png").string(), "does not exist"},
             Case{"pictures " + ep, "the output folder is missing"},
             Case{"pictures " + ep + " -o " + Path("p").string() + " --scale 0", "--scale takes a number from 1 to 16"},
         }) {
        const Outcome run = Ep(c.arguments);
        EXPECT_EQ(run.code, 2) << c.arguments;
        // The message may stand anywhere in the error output, so these rows do not fix what comes
        // before it.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(ImageCli, PicturesWritesEveryPictureNamedByWhereItBelongs) {
    const Outcome run = Ep("pictures " + Example().string() + " -o " + Path("out").string());
    ASSERT_EQ(run.code, 0) << run.err;

    // What the example holds, file by file.
    ModelPtr model = AllocateModel();
    ASSERT_TRUE(LoadEpisodeFile(*model, Example().string()).ok);
    std::set<std::string> expected;
    for (int e = 0; e < model->episodeCount; ++e) {
        // The model holds the walls and objects of one decoded episode at a time, so each is
        // selected and decoded before its names are gathered.
        model->selectedEpisode = e;
        ASSERT_EQ(DecodeEpisode(*model), DecodeSection::None);
        for (int w = 0; w < model->wallCount; ++w) {
            expected.insert(cli::WallPictureFileName(e, w, false));
            // A corner picture is expected only for a wall that uses one, so an extra file for
            // another wall makes the sets differ.
            if (model->walls[w].useCornerImage) expected.insert(cli::WallPictureFileName(e, w, true));
        }
        for (int o = 0; o < model->objectCount; ++o)
            for (int p = 0; p < model->objects[o].pictureCount; ++p) expected.insert(cli::ObjectPictureFileName(e, o, p));
    }
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(Path("out"))) found.insert(entry.path().filename().string());
    // Comparing whole sets finds missing files and surplus ones alike.
    EXPECT_EQ(found, expected);
    EXPECT_NE(run.out.find(std::to_string(expected.size()) + " pictures written"), std::string::npos) << run.out;
    // The expected names come from the program's own functions and would change along with them.
    // These two literal names hold the format itself: two digits for episodes, walls and pictures,
    // three for objects.
    EXPECT_TRUE(found.count("episode00-wall00-corner.png"));
    EXPECT_TRUE(found.count("episode01-object000-picture01.png"));

    // Wall 0 of episode 1 as the Walls page shows it (transposed), object
    // pictures as stored; masked-out pixels transparent, greys as the editor's.
    model->selectedEpisode = 1;
    // The pointers in the checks below lead into this decoded episode, so the model must not be
    // decoded again before the loop ends.
    ASSERT_EQ(DecodeEpisode(*model), DecodeSection::None);
    struct Check {
        std::string file;
        const PictureSlot* picture;
        bool transposed;
    };
    for (const Check& c : {Check{"episode01-wall00.png", &model->walls[0].image, true},
                           Check{"episode01-object000-picture01.png", &model->objects[0].pictures[1].picture, false}}) {
        const QImage image(QString::fromStdString(Path("out/" + c.file).string()));
        ASSERT_FALSE(image.isNull()) << c.file;
        const PictureHeader h = ReadPictureHeader(*c.picture);
        // A transposed image has the stored height as its width, so a picture that is not square
        // shows a missing swap here already.
        ASSERT_EQ(image.width(), c.transposed ? h.height : h.width) << c.file;
        ASSERT_EQ(image.height(), c.transposed ? h.width : h.height) << c.file;
        // The tables are indexed by the pixel's value: two greys at depth 1, otherwise four.
        const std::uint32_t greys1[] = {0x000000, 0xFFFFFF};
        const std::uint32_t greys2[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Turns a position in the image into one in the stored picture: for a transposed
                // picture, image pixel (5, 2) is read from stored pixel (2, 5).
                const int sx = c.transposed ? y : x, sy = c.transposed ? x : y;
                const int value = PicturePixelValue(*c.picture, sx, sy);
                // A mask bit of 0 gives the value 0, which is transparent, whatever the picture
                // holds there. A black pixel that is not masked out is 0xFF000000, so the
                // comparison tells the two apart.
                const QRgb want = PictureMaskBit(*c.picture, sx, sy) == 0 ? 0u
                                  : Opaque(h.depth == 1 ? greys1[value] : greys2[value]);
                ASSERT_EQ(image.pixel(x, y), want) << c.file << " at " << x << "," << y;
            }
    }

    // --scale 3 makes every picture three times as large.
    ASSERT_EQ(Ep("pictures " + Example().string() + " -o " + Path("big").string() + " --scale 3").code, 0);
    // Taken from the first run, which had no --scale, as the measure for the enlarged picture.
    const QImage small(QString::fromStdString(Path("out/episode00-wall01.png").string()));
    const QImage big(QString::fromStdString(Path("big/episode00-wall01.png").string()));
    EXPECT_EQ(big.size(), small.size() * 3);
    // Pixel (1, 1) becomes the block from 3 to 5 in both directions, and (5, 4) lies inside it: 5
    // / 3 and 4 / 3 are both 1 in whole numbers.
    EXPECT_EQ(big.pixel(5, 4), small.pixel(1, 1));
}

// corvane-ep given what is not an episode file where one is expected: named
// pipes, devices, folders, broken links, places off the map, images too large
// to make, JSON beyond every capacity. Each is refused with exit status 2 and
// a first line that says what is wrong, at once, and leaves nothing behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "map/MapTestLevel.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "support/HostilePartTexts.h"
#include "support/RunProgram.h"
#include "support/TempFiles.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// LENGTH is replaced as text, without quotes, so a test can put in a number that no double can
// hold.
const char* kDoc = R"({"episodes": [{"name": "E", "length": LENGTH, "damaged": null, "levels": [], "walls": [],
                      "objects": []}]})";

// The 6 is the number of characters in LENGTH. The placeholder has to stay in kDoc: without it
// find gives npos and replace throws std::out_of_range.
std::string Doc(const std::string& length) {
    std::string doc = kDoc;
    return doc.replace(doc.find("LENGTH"), 6, length);
}

// Without a line break find gives npos, and substr then returns the whole text; an empty text
// stays empty.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class Hostile : public ::testing::Test {
protected:
    fs::path Path(const std::string& name) const { return dir_ / name; }
    // The single quotes keep a path with blanks together as one argument. A path that itself holds
    // a single quote would end the argument early.
    std::string Quoted(const std::string& name) const { return "'" + Path(name).string() + "'"; }

    test::TempDir dir_{"corvane-hostile"};
};

TEST_F(Hostile, CommandsRefuseWhatTheyCannotUse) {
    const std::string example = (fs::path(CORVANE_BINARY_DIR) / "examples" / "example.ep").string();
    ASSERT_TRUE(fs::exists(example));
    // Nobody ever opens the other end of this pipe, so a command that tried to read from it would
    // wait for good.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    // The target nowhere.ep is never made by the test. A save that followed the link would create
    // it, which is why the loop below looks for that name too.
    fs::create_symlink(Path("nowhere.ep"), Path("dangling"));
    test::WriteFile(Path("doc.json"), Doc("0"));
    test::WriteFile(Path("cut.ep"), test::ReadFile(example).substr(0, 200));  // the block cut off
    // The largest double is about 1.8e308, so 1e400 is valid JSON syntax but overflows.
    test::WriteFile(Path("overflow.json"), Doc("1e400"));
    test::WriteFile(Path("long.json"), R"({"episodes": [{"name": ")" + std::string(100000, 'a') + "\"}]}");
    test::WriteFile(Path("deep.json"), std::string(100, '['));
    test::WriteFile(Path("blank.json"), R"({"episodes": )" + std::string(70000, ' ') + "[]}");
    // The blanks come after the end of a complete document, so the limit has to hold there as
    // well. The error then names the document as a whole, not a member of it.
    test::WriteFile(Path("trailing.json"), Doc("0") + std::string(70000, ' ') + "x");
    std::string seventeen = R"({"episodes": [)";
    // One episode more than the 16 allowed. The comma goes before every entry except the first.
    for (int i = 0; i < 17; ++i)
        seventeen += std::string(i > 0 ? "," : "") +
                     R"({"name": "E", "length": 0, "damaged": null, "levels": [], "walls": [], "objects": []})";
    test::WriteFile(Path("seventeen.json"), seventeen + "]}");
    // One level with more edge entries than a map has edges.
    std::string edges = R"({"episodes": [{"name": "E", "levels": [{"edges": [)";
    // The bound is inclusive, so this writes 131073 entries, one more than 2 * 256 * 256 = 131072.
    // All name the same edge, so the limit has to count entries, not different edges.
    for (int i = 0; i <= 2 * 256 * 256; ++i) edges += std::string(i > 0 ? "," : "") + R"([0, 0, "left", 1])";
    test::WriteFile(Path("edges.json"), edges + "]}]}]}");

    // A 255 x 255 map, walls often enough to be stored.
    ModelPtr model = AllocateModel();
    // At grid size 256 a cell takes 257 pixels with its grid line, and 255 * 257 = 65535 pixels a
    // side. The message counts a megapixel as 1048576 pixels, which gives 4095. Grid size 31 is
    // the largest that fits: 255 * 32 = 8160 a side is about 63.5 megapixels, while 255 * 33 =
    // 8415 is about 67.5.
    LevelRecord& level = test::SelectEmptyLevel(*model, 255, 255, 1);
    // Sets the left wall in column 0 at rows 0, 64, 128 and 192.
    for (int y = 0; y < 255; y += 64) level.cells[0][y].leftWall = 0;
    ASSERT_TRUE(EncodeEpisode(*model).ok);
    ASSERT_TRUE(SaveEpisodeFile(*model, Path("large.ep").string()).ok);

    const std::string ep = "'" + example + "'";
    // Shared end of the view commands. It names level 1, whose size of 17 x 14 cells the messages
    // about --at quote, and an output that must not appear.
    const std::string at = " --episode 0 --level 1 -o " + Quoted("view.png");
    struct Case {
        std::string arguments;
        std::string says;  // in the first line of the error output
    };
    // The value -1,3,0 begins with a minus sign and must still be taken as the value of --at, to
    // be refused as off the map. nan, inf and 1e999 are refused earlier, as not being numbers.
    // deep.json has two rows because two separate parts of its one message are checked. In the
    // last row the merge inputs are good and the report cannot be written; out.ep must not be left
    // behind then either.
    const std::vector<Case> cases = {
        {"info " + Quoted("pipe"), "pipe: The file could not be opened. The path names a named pipe (FIFO), not a regular file."},
        {"check /dev/null", "/dev/null: The file could not be opened. The path names a device, not a regular file."},
        {"dump " + Quoted("folder"), "folder: The file could not be opened. The path names a folder, not a file."},
        {"lint " + Quoted("dangling"), "dangling: The file could not be opened. The file or its folder does not exist."},
        {"view " + Quoted("pipe") + at, "The path names a named pipe (FIFO)"},
        {"render /dev/null --episode 0 --level 1 -o " + Quoted("map.png"), "The path names a device"},
        {"pictures " + Quoted("folder") + " -o " + Quoted("pictures"), "The path names a folder"},
        {"build " + Quoted("pipe") + " -o " + Quoted("out.ep"), "pipe: cannot be read. The path names a named pipe (FIFO)"},
        {"build /dev/null -o " + Quoted("out.ep"), "/dev/null: cannot be read. The path names a device"},
        {"build " + Quoted("doc.json") + " -o " + Quoted("pipe"), "pipe: The file could not be saved. The path names a named pipe (FIFO), not a regular file."},
        {"build " + Quoted("doc.json") + " -o /dev/null", "/dev/null: The file could not be saved. The path names a device"},
        {"build " + Quoted("doc.json") + " -o " + Quoted("folder"), "The path names a folder, not a file."},
        {"build " + Quoted("doc.json") + " -o " + Quoted("dangling"), "The path is a symbolic link that leads to no file."},
        {"render " + ep + " --episode 0 --level 1 -o /dev/null", "The path names a device"},
        {"view " + ep + " --episode 0 --level 1 -o /dev/null", "The path names a device"},
        {"view " + ep + " --at 100,100,0" + at, "view: --at 100,100,0 is outside the map, which is 17 x 14 cells (X from 0 to 16, Y from 0 to 13)."},
        {"view " + ep + " --at -1,3,0" + at, "is outside the map, which is 17 x 14 cells"},
        {"view " + ep + " --at 3,nan,0" + at, "view: --at needs X,Y,DEGREES, not '3,nan,0'."},
        {"view " + ep + " --at inf,3,0" + at, "--at needs X,Y,DEGREES"},
        {"view " + ep + " --at 3,3,1e999" + at, "--at needs X,Y,DEGREES"},
        {"render " + Quoted("large.ep") + " --episode 0 --level 0 --grid 256 -o " + Quoted("map.png"),
         "render: At grid size 256 the image would be 65535 x 65535 pixels (4095 megapixels), more than the 64 megapixels "
         "an image may have; grid size 31 fits this map."},
        {"build " + Quoted("overflow.json") + " -o " + Quoted("out.ep"), "overflow.json: episodes[0].length: invalid JSON: number overflow parsing '1e400'"},
        {"build " + Quoted("long.json") + " -o " + Quoted("out.ep"), "long.json: episodes[0].name: a string of more than 65536 bytes"},
        {"build " + Quoted("deep.json") + " -o " + Quoted("out.ep"), "deep.json: document[0][0]"}, {"build " + Quoted("deep.json") + " -o " + Quoted("out.ep"), "nested more than 32 levels deep"},
        {"build " + Quoted("blank.json") + " -o " + Quoted("out.ep"), "blank.json: episodes: more than 65536 blank characters in a row"},
        {"build " + Quoted("trailing.json") + " -o " + Quoted("out.ep"), "trailing.json: document: more than 65536 blank characters in a row"},
        {"build " + Quoted("seventeen.json") + " -o " + Quoted("out.ep"), "seventeen.json: episodes: more than 16 episodes (at most 16)"},
        {"build " + Quoted("edges.json") + " -o " + Quoted("out.ep"), "edges.json: episodes[0].levels[0].edges: more than 131072 edges (at most 131072)"},
        {"diff " + Quoted("pipe") + " " + ep, "pipe: The file could not be opened. The path names a named pipe (FIFO)"},
        {"diff " + ep + " /dev/null", "/dev/null: The file could not be opened. The path names a device"},
        {"diff --text " + Quoted("doc.json"), "doc.json: This is not an episode file"},
        {"merge " + ep + " " + Quoted("pipe") + " " + ep + " -o " + Quoted("out.ep"), "pipe: The file could not be opened. The path names a named pipe (FIFO)"},
        {"merge " + ep + " " + ep + " " + Quoted("folder") + " -o " + Quoted("out.ep"), "The path names a folder"},
        {"merge " + Quoted("doc.json") + " " + ep + " " + ep + " -o " + Quoted("out.ep"), "doc.json: This is not an episode file"},
        {"merge " + ep + " " + ep + " " + Quoted("cut.ep") + " -o " + Quoted("out.ep"), "cut.ep: This is not an episode file: its compressed block is damaged."},
        {"diff " + Quoted("cut.ep") + " " + ep, "cut.ep: This is not an episode file: its compressed block is damaged."},
        {"merge " + ep + " " + ep + " " + ep + " -o " + Quoted("pipe"), "pipe: The file could not be saved. The path names a named pipe (FIFO)"},
        {"merge " + ep + " " + ep + " " + ep + " -o " + Quoted("out.ep") + " --report " + Quoted("folder"),
         "folder: the conflict report could not be written."},
    };
    // All cases share one folder, so an output left by one case also fails the cases after it.
    // SCOPED_TRACE adds the arguments to each failure message, which shows where it began.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::ProgramRun run = test::RunProgram(CORVANE_EP_PATH, c.arguments, dir_.path());
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(FirstLine(run.err).find(c.says), std::string::npos) << run.err;
        for (const char* output : {"view.png", "map.png", "out.ep", "pictures", "nowhere.ep"})
            EXPECT_FALSE(fs::exists(Path(output))) << output;
        // The things that were named as output are as they were.
        struct stat info {};
        // lstat looks at the path itself. A save that writes a temporary file and renames it over
        // the target would succeed on a pipe and turn it into a regular file; the type check finds
        // that.
        ASSERT_EQ(::lstat(Path("pipe").c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        ASSERT_EQ(::lstat("/dev/null", &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_TRUE(fs::is_symlink(Path("dangling")));
        // A command given a folder as its output must not write a file into it either.
        EXPECT_TRUE(fs::is_empty(Path("folder")));
    }
    // Nothing but what the test made is in the folder: no temporary file stays.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_.path())) left.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no fixed order, so they are sorted before the
    // comparison. The expected list has to stay in the same byte order when a file is added to
    // this test.
    std::sort(left.begin(), left.end());
    // program-stderr and program-stdout come with the runs, as RunProgram is given this folder.
    // The other names are the inputs made above.
    EXPECT_EQ(left, (std::vector<std::string>{"blank.json", "cut.ep", "dangling", "deep.json", "doc.json", "edges.json", "folder", "large.ep",
                                              "long.json", "overflow.json", "pipe", "program-stderr", "program-stdout",
                                              "seventeen.json", "trailing.json"}));
}

// Part files for `insert` are read as every other input: only regular files,
// streamed with the limits of the JSON readers. Each refusal comes within a
// second, in bounded memory, names the part file and writes nothing.
TEST_F(Hostile, PartFilesBeyondTheLimitsAreRefusedAtOnce) {
    const std::string example = (fs::path(CORVANE_BINARY_DIR) / "examples" / "example.ep").string();
    ASSERT_EQ(::mkfifo(Path("pipe.json").c_str(), 0600), 0);
    fs::create_directory(Path("folder.json"));
    struct Case {
        std::string part;
        std::string says;  // after "corvane-ep: PART: "
    };
    // These three are refused for what the path is, before any content counts. The rows added
    // below are regular files that are refused for their text.
    std::vector<Case> cases = {
        {"/dev/zero", "cannot be read. The path names a device, not a regular file."},
        {Path("pipe.json").string(), "cannot be read. The path names a named pipe (FIFO), not a regular file."},
        {Path("folder.json").string(), "cannot be read. The path names a folder, not a file."},
    };
    // The name of each text becomes a file name here, so the names must differ from one another
    // and from pipe and folder. Writing to pipe.json would wait for a reader.
    for (const test::HostilePartText& hostile : test::HostilePartTexts()) {
        test::WriteFile(Path(hostile.name + ".json"), hostile.text);
        cases.push_back({Path(hostile.name + ".json").string(), hostile.says});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // steady_clock is not moved when the system time is set. The measured second includes
        // starting the program.
        const auto start = std::chrono::steady_clock::now();
        const test::ProgramRun run = test::RunProgram(
            CORVANE_EP_PATH, "insert '" + example + "' --episode 0 '" + c.part + "' -o " + Quoted("out.ep"), dir_.path());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.code, 2);
        const std::string first = FirstLine(run.err);
        EXPECT_EQ(first.rfind("corvane-ep: " + c.part + ": ", 0), 0u) << run.err;
        // The line above fixes the beginning of the message; the reason may stand anywhere after
        // it in the first line.
        EXPECT_NE(first.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("out.ep")));
    }
    // The largest of the runs stayed small (the model and a part are mapped
    // lazily; /dev/zero read whole grew without bound).
    struct rusage usage {};
    // RUSAGE_CHILDREN covers child processes that have ended and been waited for, and its
    // ru_maxrss is that of the largest one, not a sum. It therefore has to be read after the loop,
    // and it includes children of tests run earlier in the same process.
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    // Linux gives ru_maxrss in kilobytes, so the bound is 512 MiB.
    EXPECT_LT(usage.ru_maxrss, 512L * 1024) << "kilobytes";
}

// A link to a regular file is written through, and stays a link.
TEST_F(Hostile, ALinkToAFileIsWrittenThrough) {
    test::WriteFile(Path("doc.json"), Doc("0"));
    // The old content is not an episode file, so loading target.ep below can succeed only if the
    // build replaced it.
    test::WriteFile(Path("target.ep"), std::string("old"));
    fs::create_symlink(Path("target.ep"), Path("link.ep"));
    const test::ProgramRun run =
        test::RunProgram(CORVANE_EP_PATH, "build " + Quoted("doc.json") + " -o " + Quoted("link.ep"), dir_.path());
    EXPECT_EQ(run.code, 0) << run.err;
    // A save that renamed a new file over link.ep would leave a regular file here, and target.ep
    // would still hold the old text.
    EXPECT_TRUE(fs::is_symlink(Path("link.ep")));
    ModelPtr model = AllocateModel();
    // Loaded by the target's own path, not through the link, to show that the data arrived there.
    EXPECT_TRUE(LoadEpisodeFile(*model, Path("target.ep").string()).ok);
    EXPECT_EQ(model->episodeCount, 1);
}

}  // namespace

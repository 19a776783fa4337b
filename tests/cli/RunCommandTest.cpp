/*
 * Runs the program's run command with JavaScript files, and lint with a folder of check scripts,
 * and compares exit codes, output and written files. The example scripts work on the example
 * episode file from the build folder; further small scripts are written into the fixture's
 * temporary folder to provoke one outcome each. Changed episodes go to a separate file given with
 * -o, which the tests inspect with the find and lint commands or compare byte for byte.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/RunProgram.h"
#include "support/TempFiles.h"

namespace fs = std::filesystem;

namespace {

// The path is joined from adjacent string literals, so both folder macros must expand to quoted
// strings.
const std::string kExample = CORVANE_BINARY_DIR "/examples/example.ep";
const std::string kScripts = CORVANE_SOURCE_DIR "/examples/scripts/";

class RunCommand : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (temp_ / name).string(); }
    corvane::test::ProgramRun Ep(const std::string& arguments) const {
        return corvane::test::RunProgram(CORVANE_EP_PATH, arguments, temp_.path());
    }
    void Script(const std::string& name, const std::string& text) const { corvane::test::WriteFile(temp_ / name, text); }

    corvane::test::TempDir temp_{"corvane-run"};
};

// The maze is a maze: walled around, every cell reached from the corner by
// exactly one path, so exactly width x height - 1 inner walls are gone.
TEST_F(RunCommand, TheMazeExampleWritesALevelWhereEveryCellIsReachedOnce) {
    const std::string out = Path("maze.ep");
    // What follows the bare -- goes to the script: width 6, height 4 and seed 3.
    auto run = Ep("run " + kScripts + "maze.js " + kExample + " -o " + out + " -- 6 4 3");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "level 4: Maze 6 x 4\n");
    run = Ep("find " + out + " wall 0 episode 0 level 4");
    // find prints one line for each edge that names the wall, so counting line ends counts the
    // walls left standing.
    const long edges = std::count(run.out.begin(), run.out.end(), '\n');
    const long all = 6 * 4 * 2 + 6 + 4;           // every edge of the 6 x 4 cells and the right and bottom border
    // 48 + 10 = 58 edges in all. Joining 24 cells without a loop takes 23 openings, which leaves
    // 35 walls.
    EXPECT_EQ(edges, all - (6 * 4 - 1));
    // Nothing unreachable, nothing open to the outside.
    run = Ep("lint " + out);
    // Only the new level is looked at; a finding on another level of the example would not fail
    // the test.
    EXPECT_EQ(run.out.find("level 4"), std::string::npos) << run.out;
    // The same seed, the same maze.
    ASSERT_EQ(Ep("run " + kScripts + "maze.js " + kExample + " -o " + Path("again.ep") + " -- 6 4 3").code, 0);
    EXPECT_EQ(corvane::test::ReadFile(out), corvane::test::ReadFile(Path("again.ep")));
}

TEST_F(RunCommand, TheOtherExamplesPrintWhatTheyFound) {
    auto run = Ep("run " + kScripts + "count-objects.js " + kExample);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "episode 0 level 1 \"Gatehouse\": 2 enemy, 1 friend, 3 furniture, 1 marker, 1 powerup, 1 weapon\n"
              "episode 0 level 2 \"Great hall\": 6 enemy, 1 friend, 2 furniture, 1 marker, 2 powerup\n"
              "episode 1 level 0 \"Wine cellar\": 3 enemy, 5 furniture, 1 powerup\n");

    // Replaces wall 2 by wall 5. Episode 1 has no wall 5 and is skipped with a message, which does
    // not make the run fail.
    run = Ep("run " + kScripts + "replace-wall.js " + kExample + " -o " + Path("walls.ep") + " -- 2 5");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "episode 1 has no wall 5: left as it is\n32 edges now name wall 5\n");
    // Exit code 1 from find means that it ran but found nothing: no edge in episode 0 names wall 2
    // any more.
    EXPECT_EQ(Ep("find " + Path("walls.ep") + " wall 2 episode 0").code, 1);

    // Without an argument the script uses a distance of 3 cells, and no enemy stands that near.
    // With 4 it prints the one it finds and then throws, which gives exit code 2.
    run = Ep("run " + kScripts + "check-enemy-distance.js " + kExample);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    run = Ep("run " + kScripts + "check-enemy-distance.js " + kExample + " -- 4");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "episode 0 level 2 cell 13,10 entry 6: An enemy stands 4 cells from the hero's start.\n");
    // The text holds the line number of the throw, so adding or removing lines above it in the
    // script changes this expectation.
    EXPECT_EQ(run.err, "check-enemy-distance.js:35: Error: 1 enemy stands within 4 cells of the hero\n");
}

// Check scripts join lint's findings, in their own rules; one that cannot
// run, or tries to change the document, is an error of its own.
TEST_F(RunCommand, LintRunsTheCheckScriptsOfAFolder) {
    // The folder has to exist before the copy, since copy_file does not create it.
    fs::create_directories(temp_ / "checks");
    fs::copy_file(kScripts + "check-enemy-distance.js", temp_ / "checks" / "enemy-distance.js");
    // Reports on episode 1 alone, so one finding is expected from it. The rule name, script:short,
    // is taken from the file's name without its ending.
    Script("checks/short.js", "function check(e) { return e.index === 1 ? [{message: 'Short.', severity: 'note', level: 0, x: 2, y: 3}] : []; }");
    Script("checks/writes.js", "function check(e) { e.name = 'x'; }");
    Script("checks/none.js", "const x = 1;");
    Script("checks/notes.txt", "not a script");
    // Opening a named pipe for reading waits until something writes to it, and nothing here does.
    // The program has to refuse it by its type, or the run would hang.
    ASSERT_EQ(::mkfifo(Path("checks/pipe.js").c_str(), 0600), 0);
    auto run = Ep("lint " + kExample + " --scripts " + Path("checks"));
    EXPECT_EQ(run.code, 1) << run.err;
    const std::string lines[] = {
        "episode 0 \"Castle Corvane\": error script:none: the check could not run: none.js: TypeError: a check script "
        "defines a function check(episode)\n",
        "episode 0 \"Castle Corvane\": error script:pipe: pipe.js: The path names a named pipe (FIFO), not a regular file.\n",
        "episode 0 \"Castle Corvane\": error script:writes: the check could not run: writes.js:1: RangeError: a check reads "
        "the document and changes nothing\n",
        "episode 1 \"The cellars\", level 0 \"Wine cellar\": note script:short: Short.\n",
    };
    // Each line is searched for separately, so neither their order nor lint's own findings matter.
    for (const std::string& line : lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    EXPECT_EQ(run.out.find("script:enemy-distance"), std::string::npos) << "no enemy within 3 cells";
    run = Ep("lint " + kExample + " --json --scripts " + Path("checks"));
    // The searched text has a space after the colon, so it depends on the layout of the JSON as
    // well as its content.
    EXPECT_NE(run.out.find("\"rule\": \"script:short\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"x\": 2"), std::string::npos) << run.out;
    // A missing scripts folder is reported as a finding on stdout with exit code 1, not as a wrong
    // call with code 2.
    run = Ep("lint " + kExample + " --scripts " + Path("missing"));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error script: " + Path("missing") + ": not a folder of check scripts."), std::string::npos)
        << run.out;
}

TEST_F(RunCommand, ExitCodesAndNothingWrittenUnlessTheScriptRanToItsEnd) {
    Script("ok.js", "document.episodes[0].name = 'Renamed'; print('renamed');");
    // The first line has already changed the document when the second one throws, so the case
    // shows that a half-finished change is not saved.
    Script("refused.js", "document.episodes[0].name = 'Renamed';\ndocument.episodes[0].levels[1].setEdge(0, 0, 'top', {wall: 9});");
    // Prints before it loops, to show that output from before the time limit still arrives.
    Script("endless.js", "print('starting'); for (;;) {}");
    ASSERT_EQ(::mkfifo(Path("pipe.js").c_str(), 0600), 0);
    // A row's written tells whether out.ep must exist after the run. Code 2 covers a script that
    // threw, a script file that cannot be read and wrong arguments; code 3 is kept for the time
    // limit.
    const struct {
        std::string arguments;
        int code;
        std::string out, err;
        bool written;
    } cases[] = {
        {"run " + Path("ok.js") + " " + kExample + " -o " + Path("out.ep"), 0, "renamed\n", "", true},
        {"run " + Path("refused.js") + " " + kExample + " -o " + Path("out.ep"), 2, "",
         "refused.js:2: RangeError: wall 9 is not in the library (it holds 8 walls)\n", false},
        {"run " + Path("endless.js") + " " + kExample + " --timeout 1 -o " + Path("out.ep"), 3, "starting\n",
         "endless.js: stopped after 1.00 s\n", false},
        {"run " + Path("pipe.js") + " " + kExample, 2, "", "corvane-ep: " + Path("pipe.js") + ": The path names a named pipe", false},
        {"run " + Path("missing.js") + " " + kExample, 2, "", "corvane-ep: " + Path("missing.js") + ": The file or its folder does not exist", false},
        {"run " + Path("ok.js"), 2, "", "corvane-ep: run: expected SCRIPT.js FILE.ep, got 1.", false},
        {"run " + Path("ok.js") + " " + kExample + " --timeout 0", 2, "",
         "corvane-ep: run: --timeout takes a number of seconds from 1 to 3600, not '0'.", false},
    };
    for (const auto& c : cases) {
        // Removes the file a previous case may have left, so that its existence below speaks for
        // this run alone.
        fs::remove(Path("out.ep"));
        const auto run = Ep(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        // Compares only the beginning, because some of the expected messages are given without
        // their end.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.arguments;
        EXPECT_EQ(fs::exists(Path("out.ep")), c.written) << c.arguments;
    }
    // Here find gives 2, not 1, because the file itself is missing.
    EXPECT_EQ(Ep("find " + Path("out.ep") + " hero").code, 2) << "the last case wrote nothing";
}

}  // namespace

/*
 * Checks the find and replace commands from outside, by running the program at CORVANE_EP_PATH and
 * comparing its exit code, standard output and error output. The fixture first writes a
 * two-episode file and a damaged variant of it through the model. gtest constructs the fixture
 * anew for each test, so what one test writes is not seen by another. The results of replace are
 * read back with find, so the replace test depends on find as well.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "find/KeepEpisode.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "support/RunProgram.h"
#include "support/TempFiles.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

class FindCommands : public ::testing::Test {
protected:
    // The body uses EXPECT_TRUE because gtest's ASSERT macros return from the function and do not
    // compile in a constructor. After a failure here the test still runs on, with files that may
    // be absent or wrong.
    FindCommands() {
        // keep.ep: episodes "Keep" and "Copy" of the same content.
        ModelPtr model = AllocateModel();
        EditorModel& m = *model;
        ResetModelSelections(m);
        m.episodeCount = 2;
        test::BuildKeep(m);
        // BuildKeep filled in the content once; the loop encodes it under both episodes, so the
        // episode has to be selected before EncodeEpisode runs.
        for (int e : {0, 1}) {
            m.selectedEpisode = e;
            SetName(m.episodes[e].name, e == 0 ? "Keep" : "Copy");
            EXPECT_TRUE(EncodeEpisode(m).ok);
        }
        m.selectedEpisode = -1;
        EXPECT_TRUE(SaveEpisodeFile(m, Path("keep.ep")).ok);
        // Changed after encoding and after keep.ep was saved, so the damage is in the second file
        // alone. The tests below expect find to go on with such a file, with a message and exit
        // code 0, and replace to refuse it.
        m.episodes[1].length -= 3;
        EXPECT_TRUE(SaveEpisodeFile(m, Path("damaged.ep")).ok);
    }

    std::string Path(const std::string& name) const { return (temp_ / name).string(); }
    test::ProgramRun Ep(const std::string& arguments) const {
        return test::RunProgram(CORVANE_EP_PATH, arguments, temp_.path());
    }

    test::TempDir temp_{"corvane-find"};
};

TEST_F(FindCommands, FindPrintsEachPlaceAndSaysByItsExitCodeWhetherAnyWasFound) {
    const std::string keep = Path("keep.ep");
    const struct {
        std::string arguments;
        int code;
        std::string out, err;  // out exactly; err as its first line's start
    } cases[] = {
        {"find " + keep + " --wall 2 --doors",
         0, "episode 0 level 1 cell 1,0 left: door 2 vanish\nepisode 1 level 1 cell 1,0 left: door 2 vanish\n", ""},
        {"find " + keep + " wall 5 episode 1", 0, "episode 1 level 1 cell 3,2 left: wall 5\n", ""},
        {"find " + keep + " --object 1 --episode 1",
         0,
         "episode 1 level 1 cell 2,2 entry 1: object 1 (Powerup)\n"
         "episode 1 object 0: parameter \"Power-up\" names object 1\n"
         "episode 1 object 2: parameter \"Damage\" names object 1\n",
         ""},
        {"find " + keep + " --text KEY --level 0 --episode 0",
         0, "episode 0 level 0 line 0: Find the KEY\nepisode 0 level 0 line 2: the key, the key\n", ""},
        {"find " + keep + " --wall 40", 1, "", ""},
        {"find " + keep + " marker 253", 1, "", ""},
        {"find " + keep, 2, "", "corvane-ep: The query names nothing to find"},
        {"find " + keep + " --door open", 2, "", "corvane-ep: '--door' needs a door kind"},
        {"find " + keep + " --wall", 2, "", "corvane-ep: find: --wall needs a value."},
        {"find " + Path("missing.ep") + " hero", 2, "", "corvane-ep: " + Path("missing.ep") + ": The file could not be opened."},
        {"find " + Path("damaged.ep") + " hero", 0, "episode 0 level 1 cell 1,1 entry 0: hero facing 90\n"
                                                    "episode 1 level 1 cell 1,1 entry 0: hero facing 90\n",
         "corvane-ep: " + Path("damaged.ep") + ": episode 1 \"Copy\" is damaged in objects"},
    };
    // The exit code is 0 when places were found, 1 for a sound query without a match, such as wall
    // 40, and 2 when the query or the file cannot be used. Conditions may be written with or
    // without dashes.
    for (const auto& c : cases) {
        const test::ProgramRun run = Ep(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        // substr stops at the end of run.err, so an error output shorter than c.err fails. An
        // empty c.err matches any error output.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.arguments;
    }
}

TEST_F(FindCommands, FindAsJsonListsThePlacesAsData) {
    const test::ProgramRun run = Ep("find " + Path("keep.ep") + " door vanish episode 0 --json");
    ASSERT_EQ(run.code, 0) << run.err;
    // The query comes back in its option form: "door vanish episode 0" is printed as "--door
    // vanish --episode 0".
    EXPECT_NE(run.out.find("\"query\": \"--door vanish --episode 0\""), std::string::npos) << run.out;
    // The members are looked for one by one, so their order and the line breaks between them are
    // left free.
    for (const char* member : {"\"episode\": 0", "\"level\": 1", "\"x\": 1", "\"y\": 0", "\"side\": \"left\"",
                               "\"kind\": \"edge\"", "\"what\": \"door 2 vanish\""})
        EXPECT_NE(run.out.find(member), std::string::npos) << member << "\n" << run.out;
}

TEST_F(FindCommands, ReplaceWritesTheReplacedDocumentOrNothing) {
    const std::string keep = Path("keep.ep"), out = Path("out.ep");
    test::ProgramRun run = Ep("replace " + keep + " --wall 2 --with 4 -o " + out);
    ASSERT_EQ(run.code, 0) << run.err;
    // Three edges in each of the two episodes make 6. The find below lists the three of episode 1,
    // where door 2 has become door 4 and kept its kind, vanish.
    EXPECT_EQ(run.out, "Replace wall 2 by wall 4: 6 edges in 2 levels of 2 episodes\n");
    run = Ep("find " + out + " wall 4 episode 1");
    EXPECT_EQ(run.out,
              "episode 1 level 1 cell 0,0 top: wall 4\nepisode 1 level 1 cell 1,0 left: door 4 vanish\n"
              "episode 1 level 1 cell 3,2 top: wall 4\n");
    // Exit code 1 means that find ran and no wall 2 is left in either episode.
    EXPECT_EQ(Ep("find " + out + " wall 2").code, 1);

    // Starts from keep.ep again and overwrites out.ep, so the first replacement plays no part
    // here. The door keeps its number 3 and changes its kind.
    run = Ep("replace " + keep + " door middle episode 1 --with right -o " + out);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "Replace middle doors by right: 1 edge in 1 level\n");
    EXPECT_EQ(Ep("find " + out + " door right").out, "episode 1 level 1 cell 2,1 top: door 3 right\n");

    const struct {
        std::string arguments, err;
    } refused[] = {
        {"replace " + keep + " wall 2 --with 9 -o " + Path("no.ep"), "corvane-ep: replace: episode 0 \"Keep\": Wall 9 is not in the library (it holds 6 walls). Nothing was written."},
        {"replace " + keep + " hero --with 1 -o " + Path("no.ep"), "corvane-ep: replace: Only walls, doors and placed objects can be replaced."},
        {"replace " + keep + " wall 2 -o " + Path("no.ep"), "corvane-ep: replace: say what replaces the places found (--with VALUE)."},
        {"replace " + keep + " wall 2 --with 3", "corvane-ep: replace: the output file is missing (-o OUT.ep)."},
        {"replace " + Path("damaged.ep") + " wall 2 --with 3 -o " + Path("no.ep"), "corvane-ep: " + Path("damaged.ep") + ": episode 1 \"Copy\" is damaged in objects; nothing was replaced."},
    };
    for (const auto& c : refused) {
        run = Ep(c.arguments);
        EXPECT_EQ(run.code, 2) << c.arguments;
        // Here the whole first line has to match, not just its beginning.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << c.arguments;
        EXPECT_FALSE(fs::exists(Path("no.ep"))) << c.arguments;
    }
}

TEST_F(FindCommands, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
    // Opening a FIFO for reading waits until someone opens it for writing, and /dev/zero never
    // ends. The program therefore has to refuse both before it reads.
    ASSERT_EQ(::mkfifo(Path("pipe.ep").c_str(), 0600), 0);
    for (const std::string& input : {Path("pipe.ep"), temp_.path().string(), std::string("/dev/zero")}) {
        for (const std::string& command : {"find " + input + " hero", "replace " + input + " wall 1 --with 2 -o " + Path("no.ep")}) {
            const test::ProgramRun run = Ep(command);
            EXPECT_TRUE(run.exited) << command;
            EXPECT_EQ(run.code, 2) << command;
            // rfind with position 0 can match at the start alone, so this tests that the error
            // output begins with the program's name and the path.
            EXPECT_EQ(run.err.rfind("corvane-ep: " + input + ": ", 0), 0u) << command << ": " << run.err;
        }
    }
    EXPECT_FALSE(fs::exists(Path("no.ep")));
}

}  // namespace

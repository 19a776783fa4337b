/*
 * Runs the program at CORVANE_EP_PATH with its lint command on small episode files and compares
 * the exit code, the printed findings and the JSON report with what each file should give. A test
 * draws a level as lines of text, File stores it as an episode file in a temporary folder, and Ep
 * runs the program and brings back its exit code and both output streams. The files of a test are
 * built in the fixture's one model, so File starts by filling it again.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/EpisodeJson.h"

#include <nlohmann/json.hpp>
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "support/DrawnLevels.h"
#include "support/TempFiles.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string>& kRoom = test::kClosedRoom;

struct EpRun {
    int code = -1;
    std::string out, err;
};

class Lint : public ::testing::Test {
protected:
    Lint() : model_(AllocateModel()), m(*model_) {}

    // One episode "Castle" with one level "Hall" drawn from `lines` and one
    // wall; `change` may alter it before it is stored in `name`.
    template <class Change>
    fs::path File(const std::string& name, const std::vector<std::string>& lines, Change change) {
        test::OneLevelEpisode(m, lines, 1, 0, "Castle");
        SetName(m.levels[0].name, "Hall");
        // The change comes before the encoding, so what it alters reaches the stored data.
        change(m);
        EXPECT_TRUE(EncodeEpisode(m).IsDone());
        m.selectedEpisode = -1;
        const fs::path path = temp_ / name;
        EXPECT_TRUE(SaveEpisodeFile(m, path.string()).IsDone());
        return path;
    }
    fs::path File(const std::string& name, const std::vector<std::string>& lines) {
        return File(name, lines, [](EditorModel&) {});
    }

    // The program and output paths are put in single quotes here, but the arguments go to the
    // shell as they are, so a caller quotes its own file names. Runs share the same two output
    // files, which are read before the next run overwrites them. The code is -1 when the shell did
    // not exit normally, a value no test expects.
    EpRun Ep(const std::string& arguments) const {
        const fs::path out = temp_ / "stdout";
        const fs::path err = temp_ / "stderr";
        const std::string command = std::string("'") + CORVANE_EP_PATH + "' " + arguments + " >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(out), test::ReadFile(err)};
    }

    // Must stay declared before m: members are initialised in this order, and m is bound to
    // *model_.
    ModelPtr model_;
    EditorModel& m;
    test::TempDir temp_{"corvane-lint"};
};

TEST_F(Lint, ExitCodesAndLinesOnATableOfFiles) {
    const fs::path clean = File("clean.ep", kRoom);
    const fs::path note = File("note.ep", kRoom, [](EditorModel& model) {
        SetName(model.episodes[0].name, "");
    });
    const fs::path warning = File("warning.ep", {"+-+d+-+ ", "|H    | ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "});
    const fs::path error = File("error.ep", {"+-+-+ + ", "|H    | ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "});
    // Encoding here fills slot 0 before it is copied, because File itself encodes only after this
    // function. Only the copy is shortened, so episode 0 stays readable and the one expected
    // finding is on episode 1.
    const fs::path damaged = File("damaged.ep", kRoom, [](EditorModel& model) {
        ASSERT_TRUE(EncodeEpisode(model).IsDone());  // a second episode: the first one's data cut short
        model.episodeCount = 2;
        std::memcpy(&model.episodes[1], &model.episodes[0], sizeof(EpisodeSlot));
        SetName(model.episodes[1].name, "Cut");
        model.episodes[1].length -= 2;
    });
    test::WriteFile(temp_ / "text.ep", std::string("not an episode file"));

    const std::string room = "episode 0 \"Castle\", level 0 \"Hall\": ";
    struct Case {
        fs::path file;
        const char* options;
        int code;
        std::string out;
    };
    // A note leaves the exit code at 0 even with --strict, while a warning turns it from 0 to 1.
    // Code 2 is for a file that is missing or is no episode file, and then stdout stays empty.
    const Case cases[] = {
        {clean, "", 0, ""},
        {clean, "--strict", 0, ""},
        {note, "", 0, "episode 0 \"\": note episode-name-empty: The episode has no name.\n"},
        {note, "--strict", 0, "episode 0 \"\": note episode-name-empty: The episode has no name.\n"},
        {warning, "", 0,
         room + "warning door-on-border: The door on the top edge of (1, 0) stands on the map's border and opens "
                "out of the level.\n"},
        {warning, "--strict", 1,
         room + "warning door-on-border: The door on the top edge of (1, 0) stands on the map's border and opens "
                "out of the level.\n"},
        {error, "", 1,
         room + "error outer-wall-gap: The map's border is open on the top edge of (2, 0), and the hero can walk "
                "out there.\n"},
        {damaged, "", 1,
         "episode 1 \"Cut\": error episode-damaged: The episode's stored data is damaged in its objects; that part "
         "and the ones after it could not be read.\n"},
        {temp_ / "missing.ep", "", 2, ""},
        {temp_ / "text.ep", "", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + c.options);
        const EpRun run = Ep("lint '" + c.file.string() + "' " + c.options);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.out, c.out);
        // Findings, errors included, belong on stdout; stderr must hold text exactly when the code
        // is 2.
        EXPECT_EQ(run.err.empty(), c.code != 2) << run.err;
    }
}

TEST_F(Lint, JsonNamesEachFindingsPlace) {
    // Level 0 has the gap in its border. Level 1 is closed but loses its placed entries and with
    // them the hero, and it shares its name with level 0; the duplicate is reported on the later
    // level.
    const fs::path file = File("two.ep", {"+-+-+ + ", "|H    | ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "},
                               [](EditorModel& model) {
                                   model.levelCount = 2;
                                   test::DrawLevel(model.levels[1], kRoom, "Hall");
                                   model.levels[1].placedCount = 0;
                               });
    const EpRun run = Ep("lint --json '" + file.string() + "'");
    EXPECT_EQ(run.code, 1) << run.err;
    const cli::Json json = cli::Json::parse(run.out);
    EXPECT_EQ(json["file"], file.string());
    EXPECT_EQ(json["errors"], 2);  // the gap and the missing hero
    EXPECT_EQ(json["warnings"], 0);
    EXPECT_EQ(json["notes"], 1);   // the duplicate level name
    ASSERT_EQ(json["findings"].size(), 3u);
    // Compares the text, so the order of the keys counts too. It is not alphabetical, so cli::Json
    // has to keep keys in the order they were added.
    EXPECT_EQ(json["findings"][0].dump(),
              R"({"severity":"error","rule":"outer-wall-gap","episode":0,"level":0,"levelName":"Hall","x":2,"y":0,)"
              R"("edge":"top","text":"The map's border is open on the top edge of (2, 0), and the hero can walk out )"
              R"(there."})");
    EXPECT_EQ(json["findings"][1]["rule"], "hero-missing");
    EXPECT_EQ(json["findings"][1]["level"], 1);
    EXPECT_EQ(json["findings"][2]["rule"], "level-name-duplicate");
    EXPECT_EQ(json["findings"][2]["level"], 1);
}

TEST_F(Lint, RefusesUnknownOptions) {
    // The file is the one that lints without findings elsewhere, so the exit code 2 comes from the
    // option.
    const EpRun run = Ep("lint --fast '" + File("clean.ep", kRoom).string() + "'");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("unknown option '--fast'"), std::string::npos) << run.err;
}

}  // namespace

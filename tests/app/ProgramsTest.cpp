// The editor and the screenshot tool run as programs, as a user starts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/TempFiles.h"

using namespace corvane;

namespace {

// Without a usable display the editor says what is wrong and how to run it,
// and exits with status 1, never aborting.
TEST(EditorProgram, WithoutAUsableDisplayItSaysHowToRunItAndExits1) {
    test::TempDir dir("corvane-editor-run");
    struct Case {
        const char* environment;
        const char* says;
    };
    const Case cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "no display: DISPLAY is not set."},
        {"env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=nohost:0",
         "the X display \"nohost:0\" (DISPLAY) cannot be reached."},
        {"env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb",
         "no display: QT_QPA_PLATFORM is xcb, but DISPLAY is not set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        const test::ProgramRun run = test::RunProgram(CORVANE_EDITOR_PATH, "", dir.path(), c.environment);
        EXPECT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_EQ(run.err, std::string("corvane-editor: ") + c.says +
                               "\nStart it from a desktop session, or under a virtual X server:\n"
                               "  xvfb-run -a scripts/run.sh\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(EditorProgram, AnswersVersionWithoutADisplay) {
    test::TempDir dir("corvane-editor-run");
    const test::ProgramRun run = test::RunProgram(CORVANE_EDITOR_PATH, "--version", dir.path(), "env -u DISPLAY");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "corvane-editor " CORVANE_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// A file the screenshot tool cannot open: the reason on standard error, status
// 1 and no picture, instead of a message box that nobody can see or answer.
TEST(ScreenshotProgram, AFileThatCannotBeOpenedIsReportedOnStandardError) {
    test::TempDir dir("corvane-screenshot-run");
    test::WriteFile(dir / "junk.ep", std::string("CRVN and nothing of an episode file"));
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"missing.ep", "The file or its folder does not exist."},
                          Case{"junk.ep", "This is not an episode file"}}) {
        SCOPED_TRACE(c.file);
        const std::string file = (dir / c.file).string();
        const std::string png = (dir / "out.png").string();
        const test::ProgramRun run =
            test::RunProgram(CORVANE_SCREENSHOT_PATH, "'" + file + "' '" + png + "'", dir.path(), "env QT_QPA_PLATFORM=offscreen");
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find("corvane-screenshot: error: Open episode: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

}  // namespace

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/MainWindowFixture.h"
#include "episodes/EpisodeCommands.h"
#include "episodes/Recovery.h"
#include "model/EpisodeFile.h"
#include "support/TempFiles.h"

using namespace corvane;

namespace {

// A file with one episode of one level, named "Level".
void WriteDocument(const std::string& path) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    ASSERT_TRUE(AddEpisode(m));
    ASSERT_TRUE(SelectEpisode(m, 0).encode.ok);
    AddLevel(m);
    SelectLevel(m, 0);
    RenameLevel(m, "Level");
    ASSERT_TRUE(SelectEpisode(m, -1).encode.ok);
    ASSERT_TRUE(SaveEpisodeFile(m, path).ok);
}

// Opens `file` in `window` and renames its level to `name` through the page.
void OpenAndRename(MainWindow& window, test::ScriptedDialogs& dialogs, const std::string& file, const QString& name) {
    dialogs.openAnswers = {QString::fromStdString(file)};
    QTest::mouseClick(test::FindWidget<QAbstractButton>(window, "EpBtn5"), Qt::LeftButton);
    auto* episodes = test::FindWidget<QListWidget>(window, "EpList1");
    episodes->doItemsLayout();
    QTest::mouseClick(episodes->viewport(), Qt::LeftButton, {}, episodes->visualItemRect(episodes->item(0)).center());
    QCoreApplication::processEvents();
    auto* levels = test::FindWidget<QListWidget>(window, "EpList2");
    levels->doItemsLayout();
    QTest::mouseClick(levels->viewport(), Qt::LeftButton, {}, levels->visualItemRect(levels->item(0)).center());
    QCoreApplication::processEvents();
    dialogs.inputAnswers = {name};
    QTest::mouseClick(test::FindWidget<QAbstractButton>(window, "EpBtn10"), Qt::LeftButton);
}

class Recovery : public test::MainWindow {
protected:
    Recovery() { form.SetRecoveryFolder(QString::fromStdString(folder())); }
    std::string folder() { return (dir / "data").string(); }
    bool copyExists() { return FindRecoveryCopy(folder()).exists; }
    // A second run of the editor on the same data folder.
    struct NextRun {
        test::ScriptedDialogs dialogs;
        corvane::MainWindow form{&dialogs};
    };

    test::TempDir dir{"corvane-recovery"};
};

}  // namespace

TEST_F(Recovery, ClosingAModifiedWindowKeepsACopyThatTheNextStartOpens) {
    const std::string file = (dir / "story.ep").string();
    WriteDocument(file);
    const std::string bytes = test::ReadFile(file);
    OpenAndRename(form, dialogs, file, "Renamed");
    EXPECT_FALSE(copyExists()) << "written a few seconds after the last edit, not at once";
    form.close();
    ASSERT_TRUE(copyExists());
    EXPECT_EQ(test::ReadFile(file), bytes) << "the document's own file is never touched";

    // "No" keeps it for later; the closed box (Escape) too.
    {
        NextRun next;
        next.form.SetRecoveryFolder(QString::fromStdString(folder()));
        next.dialogs.chooseAnswers = {1};
        EXPECT_FALSE(next.form.OfferRecovery());
        ASSERT_EQ(next.dialogs.count("choose"), 1);
        EXPECT_TRUE(next.dialogs.last("choose")->text.contains(QStringLiteral("story.ep")));
        EXPECT_EQ(next.dialogs.chosenFrom, QStringList({"Yes", "No", "Delete"}));
        EXPECT_FALSE(next.form.OfferRecovery());
        EXPECT_TRUE(copyExists());
    }
    // "Yes" opens it, marked modified, under the original name.
    NextRun next;
    next.form.SetRecoveryFolder(QString::fromStdString(folder()));
    next.form.show();
    next.dialogs.chooseAnswers = {0};
    ASSERT_TRUE(next.form.OfferRecovery());
    ASSERT_EQ(next.form.model().episodeCount, 1);
    EXPECT_EQ(std::string(FileNameView(next.form.model())), file);
    EXPECT_EQ(next.form.windowTitle(), "story.ep* - Corvane Episode Editor");
    auto* episodes = test::FindWidget<QListWidget>(next.form, "EpList1");
    episodes->doItemsLayout();
    QTest::mouseClick(episodes->viewport(), Qt::LeftButton, {}, episodes->visualItemRect(episodes->item(0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(NameView(next.form.model().levels[0].name), "Renamed");
    EXPECT_TRUE(copyExists()) << "kept until the document is saved";

    // Saving writes the file and removes the copy.
    QTest::keyClick(&next.form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(copyExists());
    EXPECT_EQ(next.form.windowTitle(), "story.ep - Corvane Episode Editor");
    EXPECT_NE(test::ReadFile(file), bytes);
}

TEST_F(Recovery, DeleteThrowsTheCopyAwayAfterAskingAndNewGivesItUp) {
    const std::string file = (dir / "story.ep").string();
    WriteDocument(file);
    OpenAndRename(form, dialogs, file, "Renamed");
    form.WriteRecoveryNow();
    ASSERT_TRUE(copyExists());
    {
        NextRun next;
        next.form.SetRecoveryFolder(QString::fromStdString(folder()));
        next.dialogs.chooseAnswers = {2, 2};
        next.dialogs.confirmAnswers = {false, true};
        EXPECT_FALSE(next.form.OfferRecovery());
        EXPECT_TRUE(copyExists()) << "No to the question keeps it";
        EXPECT_FALSE(next.form.OfferRecovery());
        EXPECT_FALSE(copyExists());
        EXPECT_EQ(next.form.model().episodeCount, 0);
    }
    // New (confirmed) gives the changes up with their copy; Undo back to the
    // state that was opened leaves nothing to recover either.
    form.WriteRecoveryNow();
    ASSERT_TRUE(copyExists());
    dialogs.confirmAnswers = {true};
    click("EpBtn4");
    EXPECT_FALSE(copyExists());
    OpenAndRename(form, dialogs, file, "A longer name");
    const EpisodeSlot& slot = form.model().episodes[0];
    const std::vector<std::uint8_t> stored(slot.data, slot.data + slot.length);
    form.WriteRecoveryNow();
    ASSERT_TRUE(copyExists());
    EXPECT_EQ(std::vector<std::uint8_t>(slot.data, slot.data + slot.length), stored)
        << "writing the copy stores nothing into the document";
    form.UndoEdit();
    form.WriteRecoveryNow();
    EXPECT_FALSE(copyExists());
    form.close();
    EXPECT_FALSE(copyExists()) << "an unmodified document leaves no copy";
}

// Run only by the test below, as a process of its own: opens the file, makes
// an edit and waits to be killed.
TEST_F(Recovery, DISABLED_EditorProcessThatIsKilled) {
    const char* file = std::getenv("CORVANE_TEST_FILE");
    const char* data = std::getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(file != nullptr && data != nullptr);
    form.SetRecoveryFolder(QString::fromUtf8(data));
    OpenAndRename(form, dialogs, file, "Before the crash");
    QTest::qWait(60000);
}

TEST_F(Recovery, AnEditorKilledAfterAnEditLosesNothingButTheLastSeconds) {
    const std::string file = (dir / "crash.ep").string();
    WriteDocument(file);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANE_TEST_FILE"), QString::fromStdString(file));
    environment.insert(QStringLiteral("CORVANE_TEST_DATA"), QString::fromStdString(folder()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=Recovery.DISABLED_EditorProcessThatIsKilled")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (!copyExists() && waited.elapsed() < 30000 && child.state() == QProcess::Running) QTest::qWait(100);
    ASSERT_TRUE(copyExists()) << "no recovery copy within 30 s";
    child.kill();   // SIGKILL: no close, no clean-up
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    NextRun next;
    next.form.SetRecoveryFolder(QString::fromStdString(folder()));
    next.dialogs.chooseAnswers = {0};
    ASSERT_TRUE(next.form.OfferRecovery());
    ASSERT_TRUE(SelectEpisode(next.form.model(), 0).encode.ok);
    EXPECT_EQ(NameView(next.form.model().levels[0].name), "Before the crash");
    EXPECT_EQ(std::string(FileNameView(next.form.model())), file);
}

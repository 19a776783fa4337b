#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>

#include "app/MainWindowFixture.h"

using namespace corvane;

namespace {

class FileCommands : public corvane::test::MainWindow {
protected:
    // Only builds the name and creates nothing, so a path such as "missing.ep" can stand for a
    // file that is not there.
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Two episodes "First" (one level) and "Second" (two levels), saved as
    // doc.ep; "Second" stays selected.
    void saveTwoEpisodes() {
        addEpisode(1);
        // Queued before the click, because the click asks for the name and uses the answer at
        // once.
        dialogs.inputAnswers = {QStringLiteral("First")};
        click("EpBtn3");
        addEpisode(2);
        dialogs.inputAnswers = {QStringLiteral("Second")};
        click("EpBtn3");
        dialogs.saveAnswers = {path("doc.ep")};
        // The document has no name yet, so Save asks for one and takes the queued path.
        click("EpBtn6");
        ASSERT_TRUE(QFileInfo::exists(path("doc.ep")));
    }

    // The test framework builds a new fixture for each test, so each gets its own empty folder,
    // removed with the fixture.
    QTemporaryDir dir;
};

// Gives an empty array when the file cannot be opened. Two unreadable files therefore compare
// equal, so equality alone does not prove that a file was written.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST_F(FileCommands, SaveWithoutANameRunsSaveAsAndCancelWritesNothing) {
    addEpisode(1);
    click("EpBtn6");
    EXPECT_EQ(dialogs.count("save"), 1);
    EXPECT_EQ(text("EpLbl1"), "");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // A name typed without an extension gets ".ep".
    dialogs.saveAnswers = {path("plain")};
    click("EpBtn6");
    EXPECT_FALSE(QFileInfo::exists(path("plain")));
    EXPECT_EQ(text("EpLbl1"), path("plain.ep"));
    EXPECT_EQ(text("EpLbl2"), QString::number(4 + 32 + model().episodes[0].length));
    EXPECT_GT(model().episodes[0].length, 12);  // stored before writing

    // Save now writes to that name without asking.
    click("EpBtn8");
    const QByteArray before = Contents(path("plain.ep"));
    click("EpBtn6");
    EXPECT_EQ(dialogs.count("save"), 2);
    EXPECT_NE(Contents(path("plain.ep")), before);

    // Save As asks again and the document takes the new name.
    dialogs.saveAnswers = {path("copy.ep")};
    click("EpBtn7");
    EXPECT_EQ(Contents(path("copy.ep")), Contents(path("plain.ep")));
    EXPECT_EQ(text("EpLbl1"), path("copy.ep"));
    EXPECT_EQ(dialogs.count("error"), 0);
}

TEST_F(FileCommands, SaveAsAddsEpToANameWithoutExtensionAndAsksBeforeReplacingThatFile) {
    addEpisode(1);
    dialogs.saveAnswers = {path("house.v2")};
    click("EpBtn7");
    EXPECT_TRUE(QFileInfo::exists(path("house.v2"))) << "an extension is kept as typed";
    EXPECT_EQ(dialogs.count("confirm"), 0);

    // "house" writes house.ep; once it exists, Save As "house" asks, and No
    // (the default) writes nothing and keeps the document's name.
    dialogs.saveAnswers = {path("house")};
    click("EpBtn7");
    ASSERT_TRUE(QFileInfo::exists(path("house.ep")));
    EXPECT_EQ(text("EpLbl1"), path("house.ep"));
    click("EpBtn8");
    dialogs.saveAnswers = {path("house.v2")};
    click("EpBtn7");
    const QByteArray kept = Contents(path("house.ep"));
    dialogs.saveAnswers = {path("house")};
    click("EpBtn7");
    ASSERT_EQ(dialogs.count("confirm"), 1);
    EXPECT_EQ(dialogs.last("confirm")->text, "\"house.ep\" already exists. Replace it?\n(No: nothing is saved.)");
    EXPECT_EQ(Contents(path("house.ep")), kept);
    EXPECT_EQ(text("EpLbl1"), path("house.v2"));
    dialogs.confirmAnswers = {true};
    dialogs.saveAnswers = {path("house")};
    click("EpBtn7");
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(Contents(path("house.ep")), Contents(path("house.v2")));
    EXPECT_EQ(text("EpLbl1"), path("house.ep"));
    // The file dialog asked about "house.ep" typed whole: no second question.
    dialogs.saveAnswers = {path("house.ep")};
    click("EpBtn7");
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_FALSE(QFileInfo::exists(path("house")));
}

TEST_F(FileCommands, NewAndOpenReplaceTheDocument) {
    saveTwoEpisodes();
    // Kept to show that reopening the file brings back the same size.
    const QString figure = text("EpLbl2");

    // Open cancelled: the document stays as it was, selection and name included.
    click("EpBtn5");
    EXPECT_EQ(dialogs.count("open"), 1);
    EXPECT_EQ(items("EpList1"), "First,Second");
    EXPECT_EQ(selectedRow("EpList1"), 1);
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
    EXPECT_EQ(visibleTabs(), "Episodes,Walls,Objects");
    EXPECT_EQ(text("EpLbl1"), path("doc.ep"));
    EXPECT_EQ(text("EpLbl2"), figure);

    click("EpBtn4");  // answered No
    EXPECT_EQ(dialogs.last("confirm")->caption, "New file");
    EXPECT_EQ(dialogs.last("confirm")->text, "Are you sure?");
    EXPECT_EQ(items("EpList1"), "First,Second");

    dialogs.confirmAnswers = {true};
    click("EpBtn4");
    EXPECT_EQ(items("EpList1"), "");
    EXPECT_EQ(items("EpList2"), "");
    EXPECT_EQ(text("EpLbl1"), "");
    EXPECT_EQ(text("EpLbl2"), "4");
    EXPECT_EQ(visibleTabs(), "Episodes");

    dialogs.openAnswers = {path("doc.ep")};
    click("EpBtn5");
    EXPECT_EQ(items("EpList1"), "First,Second");
    // Opening selects no episode, so the level list and the other pages stay away until a row is
    // clicked.
    EXPECT_EQ(selectedRow("EpList1"), -1);
    EXPECT_EQ(visibleTabs(), "Episodes");
    EXPECT_EQ(text("EpLbl1"), path("doc.ep"));
    EXPECT_EQ(text("EpLbl2"), figure);
    clickRow("EpList1", 1);
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
}

TEST_F(FileCommands, AFileThatCannotBeOpenedIsReportedAndTheDocumentStays) {
    saveTwoEpisodes();
    // This file exists and can be read, so it fails by its content, while "missing.ep" fails by
    // its absence.
    QFile junk(path("junk.ep"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("CRVN but nothing else of an episode file");
    junk.close();

    for (const QString& bad : {path("junk.ep"), path("missing.ep")}) {
        SCOPED_TRACE(bad.toStdString());
        dialogs.openAnswers = {bad};
        click("EpBtn5");
        ASSERT_NE(dialogs.last("error"), nullptr);
        EXPECT_EQ(dialogs.last("error")->caption, "Open episode");
        // The path ties the message to this round; in the second round the error from the first is
        // still on record.
        EXPECT_TRUE(dialogs.last("error")->text.contains(bad));
        EXPECT_EQ(items("EpList1"), "First,Second");
        EXPECT_EQ(selectedRow("EpList1"), 1);
        EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
        EXPECT_EQ(text("EpLbl1"), path("doc.ep"));
    }

    // The next Save still goes to the document's own file.
    click("EpBtn8");
    // Saving also leaves no unsaved changes, which Open would ask about first, and an unanswered
    // question means No.
    click("EpBtn6");
    EXPECT_EQ(Contents(path("junk.ep")), "CRVN but nothing else of an episode file");
    dialogs.openAnswers = {path("doc.ep")};
    click("EpBtn5");
    clickRow("EpList1", 1);
    // Two levels from the start plus the one added after the failed opens, read back from
    // "doc.ep".
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled,Untitled");
}

TEST_F(FileCommands, SaveFailuresAreReportedAndChangeNothing) {
    saveTwoEpisodes();
    const QByteArray saved = Contents(path("doc.ep"));

    // Save As into a folder that does not exist: reported, the name stays.
    dialogs.saveAnswers = {path("gone/doc.ep")};
    click("EpBtn7");
    ASSERT_NE(dialogs.last("error"), nullptr);
    EXPECT_EQ(dialogs.last("error")->caption, "Save episode");
    EXPECT_TRUE(dialogs.last("error")->text.contains(path("gone/doc.ep")));
    EXPECT_EQ(text("EpLbl1"), path("doc.ep"));

    // An episode that cannot be stored: the message names the level; nothing
    // is written, the selection and the tables stay.
    clickRow("EpList2", 1);
    dialogs.inputAnswers = {QStringLiteral("Huge hall")};
    click("EpBtn10");
    // Changed directly in the model, bypassing the window. The reference stays in use to the end
    // of the test, so it also shows that the failed commands did not reload the table.
    LevelRecord& level = model().levels[1];
    level.width = 255;
    level.height = 255;
    for (int x = 0; x < 255; ++x)
        for (int y = 0; y < 255; ++y) level.cells[x][y] = {-1, -1};
    click("EpBtn6");
    // One error from the Save As above and one from this save. The episode is stored before the
    // file is written, so the failure comes while the old bytes are still intact.
    ASSERT_EQ(dialogs.count("error"), 2);
    EXPECT_TRUE(dialogs.last("error")->text.contains("Huge hall")) << dialogs.last("error")->text.toStdString();
    EXPECT_EQ(Contents(path("doc.ep")), saved);

    // Nor can another episode be selected until it fits.
    clickRow("EpList1", 0);
    ASSERT_EQ(dialogs.count("error"), 3);
    EXPECT_EQ(dialogs.last("error")->caption, "Select episode");
    EXPECT_TRUE(dialogs.last("error")->text.contains("Huge hall"));
    EXPECT_EQ(model().selectedEpisode, 1);
    EXPECT_EQ(selectedRow("EpList1"), 1);
    EXPECT_EQ(items("EpList2"), "Untitled,Huge hall");
    EXPECT_EQ(level.width, 255);

    // Down from 65,025 cells to 9, so the episode can be stored and the switch goes through with
    // no fourth error.
    level.width = 3;
    level.height = 3;
    clickRow("EpList1", 0);
    EXPECT_EQ(model().selectedEpisode, 0);
    EXPECT_EQ(dialogs.count("error"), 3);
}

TEST_F(FileCommands, ADamagedEpisodeIsReportedWithTheSectionThatWasLost) {
    saveTwoEpisodes();
    // Leaving "Second" stores it, so this must come before the cut: cut while still selected, it
    // would be stored afresh on the way out and the damage lost.
    clickRow("EpList1", 0);
    // Cut the stored "Second" inside its level section.
    model().episodes[1].length = 10;
    clickRow("EpList1", 1);
    ASSERT_NE(dialogs.last("warning"), nullptr);
    EXPECT_EQ(dialogs.last("warning")->caption, "Select episode");
    EXPECT_TRUE(dialogs.last("warning")->text.contains("Second"));
    EXPECT_TRUE(dialogs.last("warning")->text.contains("levels"));
    // Damage gives a warning, not a refusal: the episode is selected with an empty level list, and
    // its pages show.
    EXPECT_EQ(items("EpList2"), "");
    EXPECT_EQ(visibleTabs(), "Episodes,Walls,Objects");
}

TEST_F(FileCommands, ShortcutsRunTheFileCommandsFromAnyPage) {
    addEpisode(1);
    // The "Level map" page is there only while a level is selected.
    clickRow("EpList2", 0);
    form.PageControl1->setCurrentIndex(1);  // "Level map"
    form.activateWindow();
    // Qt runs a window's shortcuts only while that window is active, so the keys must wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Used in order: No to New keeps the unsaved episode, so Open has changes to ask about; Yes
    // then leads to the file dialog, which is cancelled and leaves the document untitled.
    dialogs.confirmAnswers = {false, true};
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dialogs.count("confirm"), 1);
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);   // the changes are given up first
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(dialogs.last("confirm")->caption, "Open episode");
    EXPECT_EQ(dialogs.count("open"), 1);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);  // untitled: Save As
    EXPECT_EQ(dialogs.count("save"), 1);
    dialogs.saveAnswers = {path("keys.ep")};
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.count("save"), 2);
    EXPECT_TRUE(QFileInfo::exists(path("keys.ep")));
}

TEST_F(FileCommands, TheCommandLineFileOpensAsOpenWould) {
    saveTwoEpisodes();
    // Separate dialogs keep this window's counts apart from the fixture's. They are declared
    // before the window so that they outlive it.
    corvane::test::ScriptedDialogs otherDialogs;
    corvane::MainWindow other(&otherDialogs);
    other.show();
    other.OpenEpisodeFile(path("doc.ep"));
    EXPECT_EQ(other.model().episodeCount, 2);
    EXPECT_EQ(other.findChild<QLabel*>("EpLbl1")->text(), path("doc.ep"));

    other.OpenEpisodeFile(path("missing.ep"));
    EXPECT_EQ(otherDialogs.count("error"), 1);
    EXPECT_EQ(other.model().episodeCount, 2);
}

// The command line's file opens once the window is on the screen; a file that
// cannot be opened is reported then, over the shown window, and the message
// speaks of the start, not of a current document.
TEST_F(FileCommands, AFileThatCannotBeOpenedAtTheStartIsReportedOverTheShownWindow) {
    saveTwoEpisodes();
    struct WatchingDialogs : corvane::test::ScriptedDialogs {
        std::function<void()> onError;
        void error(const QString& caption, const QString& text) override {
            // Records the message first, then runs the hook while the call is still in progress.
            // Exposure has to be sampled at that moment, since by the end of the test the window
            // is exposed in either case.
            ScriptedDialogs::error(caption, text);
            if (onError) onError();
        }
    };
    struct Case {
        const char* file;
        int episodes;
        int errors;
    };
    // The good file must give two episodes and no error, the missing one an empty document and one
    // error.
    for (const Case& c : {Case{"doc.ep", 2, 0}, Case{"missing.ep", 0, 1}}) {
        WatchingDialogs startDialogs;
        corvane::MainWindow started(&startDialogs);
        started.SetRecoveryFolder(QString());   // no recovery copies offered first
        bool exposedWhenAsked = false;
        startDialogs.onError = [&] { exposedWhenAsked = started.windowHandle()->isExposed(); };
        started.show();
        started.OpenAtStartUp(path(c.file));
        // OpenAtStartUp must only schedule the open; an error already counted here would have come
        // up before the window.
        EXPECT_EQ(startDialogs.count("error"), 0) << "nothing before the window is on the screen";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&started));
        // The open runs from the event loop once the window is exposed.
        for (int wait = 0; wait < 100 && started.model().episodeCount == 0 && startDialogs.count("error") == 0; ++wait)
            QTest::qWait(10);
        // The wait ends at the first episode or error, or after 100 rounds of 10 ms, about a
        // second, so a start that does nothing fails here instead of hanging.
        EXPECT_EQ(started.model().episodeCount, c.episodes) << c.file;
        ASSERT_EQ(startDialogs.count("error"), c.errors) << c.file;
        if (c.errors == 0) continue;
        EXPECT_TRUE(exposedWhenAsked);
        const QString text = startDialogs.last("error")->text;
        EXPECT_TRUE(text.startsWith("\"" + path(c.file) + "\" could not be opened:")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("The editor starts with a new, empty document.")) << text.toStdString();
        EXPECT_FALSE(text.contains("stays open")) << text.toStdString();
    }
}

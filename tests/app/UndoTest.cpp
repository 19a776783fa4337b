/*
 * Drives the main window with clicks, keys and mouse events and checks that Ctrl+Z, Ctrl+Y and
 * Ctrl+Shift+Z move the document through its steps. Tests that need a file write or copy one into
 * a temporary folder and open it through a queued dialog answer, which must be set before the
 * click that asks for it. They then edit on several pages and compare widgets, model and window
 * title along the way. Saved files are compared byte for byte, so a step that restores only part
 * of the document shows up.
 */
#include <QComboBox>
#include <QMouseEvent>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/MainWindowFixture.h"
#include "episodes/EpisodeCommands.h"
#include "map/MapTools.h"
#include "map/ui/MapPage.h"
#include "model/MapCells.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/ObjectTypes.h"
#include "support/TempFiles.h"
#include "walls/WallLibrary.h"
#include "widgets/GridView.h"

using namespace corvane;

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Episode "First": three walls and three 10 x 8 action levels; level 2 uses
// wall 2 on column 5. Episode "Second": one level.
void WriteDocument(const std::string& path) {
    // The function returns void because the ASSERT macros need that; a failing one leaves this
    // helper, not the calling test.
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    for (int e = 0; e < 2; ++e) {
        ASSERT_TRUE(AddEpisode(m));
        ASSERT_TRUE(SelectEpisode(m, e).encode.IsDone());
        RenameEpisode(m, e == 0 ? "First" : "Second");
        for (int w = 0; w < 3; ++w) AddWall(m);
        for (int l = 0; l < (e == 0 ? 3 : 1); ++l) {
            AddLevel(m);
            SelectLevel(m, l);
            SetMapWidth(m, 10);
            SetMapHeight(m, 8);
            // Draws the left edges of column 5 in all eight rows with wall l, so the levels of the
            // first episode carry the codes 0, 1 and 2. The tests tell a renumbered, cleared or
            // restored map by these codes.
            for (int y = 0; y < 8; ++y) ApplyMapTool(m, MapMode::Draw, 0, 5, y, l, 0);
        }
    }
    ASSERT_TRUE(SelectEpisode(m, -1).encode.IsDone());
    ASSERT_TRUE(SaveEpisodeFile(m, path).IsDone());
}

class Undo : public test::MainWindow {
protected:
    // Events are processed after the key, so that work the window queued in answer is done before
    // the test looks at the result.
    void ctrl(Qt::Key key, Qt::KeyboardModifiers more = {}) {
        QTest::keyClick(&form, key, Qt::ControlModifier | more);
        QCoreApplication::processEvents();
    }
    // Aims at the centre of a cell, and the event is handled before the call returns. A move names
    // no button of its own, only the held ones; a release names its button but no longer holds it.
    void mouse(QEvent::Type type, int column, int row, Qt::MouseButton button, Qt::MouseButtons held) {
        GridView& grid = get<MapPage>("TabSheet2")->Grid();
        const QPointF at(grid.ToViewport(grid.CellRect(column, row).center()));
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
    // Looks for the star after the file name. It fits only while the document is called undo.ep;
    // after a save under another name the tests compare the title themselves.
    bool marked() { return form.windowTitle().startsWith(QStringLiteral("undo.ep* - ")); }
    int page() { return form.PageControl1->currentIndex(); }
    void saveAs(const std::string& path) {
        dialogs.saveAnswers = {QString::fromStdString(path)};
        click("EpBtn7");
    }
    // Cells are indexed by column first, then by row.
    WallCode left(int level, int x, int y) { return Model().levels[level].cells[x][y].leftWall; }

    test::TempDir dir{"corvane-undo"};
};

}  // namespace

TEST_F(Undo, CtrlZTakesBackEachStepOnItsPageAndCtrlYDoesItAgain) {
    const std::string original = (dir / "undo.ep").string();
    WriteDocument(original);
    dialogs.openAnswers = {QString::fromStdString(original)};
    click("EpBtn5");
    EXPECT_EQ(form.windowTitle(), "undo.ep - Corvane Episode Editor");
    clickRow("EpList1", 0);
    clickRow("EpList2", 0);
    EXPECT_FALSE(marked()) << "selecting is no edit";

    // 1. A stroke on the Level map page.
    showPage("TabSheet2");
    get<QRadioButton>("MapRad1")->click();
    get<QComboBox>("MapList1")->setCurrentIndex(1);
    mouse(QEvent::MouseButtonPress, 1, 2, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 3, 2, Qt::NoButton, Qt::LeftButton);
    // The moves jump from column 1 to 3 and from 3 to 7, with no event on column 5. The stroke
    // still has to fill the columns between, as the later check of (5,2) shows.
    mouse(QEvent::MouseMove, 7, 2, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 7, 2, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(left(0, 3, 2), 1);
    EXPECT_EQ(form.History()->StepCount(), 1) << "the whole stroke is one step";
    EXPECT_TRUE(marked());
    // 2. "Clear" on a block.
    get<QRadioButton>("MapRad4")->click();
    // Columns 4 to 6 and rows 0 to 3, both ends included. The block holds wall 0 of the file at
    // (5,1) and wall 1 of the stroke at (5,2), so taking the clear back must restore two different
    // codes.
    get<MapPage>("TabSheet2")->Grid().SetSelection(QRect(QPoint(4, 0), QPoint(6, 3)));
    click("MapBtn2");
    EXPECT_EQ(left(0, 5, 1), kNoWall);
    EXPECT_EQ(left(0, 5, 2), kNoWall);
    // 3. Deleting wall 0 renumbers every map.
    showPage("TabSheet4");
    clickRow("WallList1", 0);
    dialogs.confirmAnswers = {true};
    click("WallBtn2");
    EXPECT_EQ(Model().wallCount, 2);
    // Level 2 was drawn with wall 2. With wall 0 gone that number falls to 1, even though level 0
    // is the selected one.
    EXPECT_EQ(left(2, 5, 7), 1);
    // 4. Deleting level 1 on the Episodes page.
    showPage("TabSheet1");
    clickRow("EpList2", 1);
    dialogs.confirmAnswers = {true};
    click("EpBtn9");
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
    // Another episode; saved there.
    clickRow("EpList1", 1);
    const std::string after = (dir / "after.ep").string();
    // The save point now lies after all four steps and with the second episode selected, so the
    // next undo must mark the title and also return to episode 0.
    saveAs(after);
    EXPECT_EQ(form.windowTitle(), "after.ep - Corvane Episode Editor");

    // Step by step back, each on the episode, level and page it was made on.
    ctrl(Qt::Key_Z);
    EXPECT_EQ(form.windowTitle(), "after.ep* - Corvane Episode Editor");
    EXPECT_EQ(Model().selectedEpisode, 0);
    EXPECT_EQ(page(), kEpisodesPage);
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled,Untitled");
    EXPECT_EQ(selectedRow("EpList2"), 1);

    ctrl(Qt::Key_Z);
    EXPECT_EQ(page(), kWallsPage);
    EXPECT_EQ(Model().wallCount, 3);
    EXPECT_EQ(selectedRow("WallList1"), 0);
    EXPECT_EQ(left(2, 5, 7), 2);

    ctrl(Qt::Key_Z);
    EXPECT_EQ(page(), kMapPage);
    EXPECT_EQ(Model().selectedLevel, 0);
    EXPECT_EQ(left(0, 5, 1), 0);
    EXPECT_EQ(left(0, 5, 2), 1);

    ctrl(Qt::Key_Z);
    EXPECT_EQ(left(0, 3, 2), kNoWall);
    EXPECT_EQ(left(0, 5, 2), 0);
    EXPECT_FALSE(form.History()->CanUndo());
    ctrl(Qt::Key_Z);   // nothing more: nothing happens
    EXPECT_EQ(page(), kMapPage);

    // Stored, it is the file that was opened, byte for byte.
    const std::string back = (dir / "back.ep").string();
    saveAs(back);
    EXPECT_EQ(Bytes(back), Bytes(original));

    // Ctrl+Y three times and Ctrl+Shift+Z once: all four steps again.
    ctrl(Qt::Key_Y);
    EXPECT_EQ(left(0, 3, 2), 1);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("back.ep* - ")));
    ctrl(Qt::Key_Y);
    ctrl(Qt::Key_Y);
    EXPECT_EQ(page(), kWallsPage);
    ctrl(Qt::Key_Z, Qt::ShiftModifier);
    EXPECT_EQ(page(), kEpisodesPage);
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
    EXPECT_FALSE(form.History()->CanRedo());
    const std::string again = (dir / "again.ep").string();
    saveAs(again);
    // The earlier file was saved with episode 1 selected and this one with episode 0, so equal
    // bytes also show that the selection leaves no trace in the file.
    EXPECT_EQ(Bytes(again), Bytes(after));

    // Back to the save point clears the mark.
    ctrl(Qt::Key_Z);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("again.ep* - ")));
    ctrl(Qt::Key_Y);
    EXPECT_EQ(form.windowTitle(), "again.ep - Corvane Episode Editor");
}

TEST_F(Undo, TypingIsOneStepAndTheTextFieldLeavesCtrlZToTheDocument) {
    addEpisode(1);
    clickRow("EpList2", 0);
    click("EpRad2");
    showPage("TabSheet3");
    auto* memo = get<QPlainTextEdit>("TextMemo1");
    memo->setFocus();
    QTest::keyClicks(memo, "Once upon");
    // The count includes steps that were taken back, so it stays the same after the undo. That a
    // single Ctrl+Z removes all nine characters shows that they form one step.
    const int steps = form.History()->StepCount();
    ctrl(Qt::Key_Z);
    EXPECT_EQ(memo->toPlainText(), "");
    EXPECT_EQ(TextView(Model().levels[0]), "");
    EXPECT_EQ(form.History()->StepCount(), steps) << "typing was one step";
    ctrl(Qt::Key_Y);
    EXPECT_EQ(memo->toPlainText(), "Once upon");
    ctrl(Qt::Key_Z);
    ctrl(Qt::Key_Z);   // the kind switch before the typing
    EXPECT_EQ(Model().levels[0].kind, LevelKind::Action);
    EXPECT_EQ(page(), kEpisodesPage) << "the story page is hidden for an action level";
}

// Ctrl+Z while the very first stroke is drawn (nothing to take back yet) ends
// the stroke and takes it back.
TEST_F(Undo, CtrlZDuringTheFirstStrokeEndsItAndTakesItBack) {
    const std::string original = (dir / "undo.ep").string();
    WriteDocument(original);
    dialogs.openAnswers = {QString::fromStdString(original)};
    click("EpBtn5");
    clickRow("EpList1", 0);
    clickRow("EpList2", 0);
    showPage("TabSheet2");
    get<QRadioButton>("MapRad1")->click();
    get<QComboBox>("MapList1")->setCurrentIndex(1);
    const WallCode before = left(0, 3, 2);
    ASSERT_FALSE(form.History()->CanUndo());

    mouse(QEvent::MouseButtonPress, 1, 2, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 3, 2, Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(left(0, 3, 2), 1);
    // The button is still held and no release has come, so the key itself has to close the stroke
    // as a step.
    ctrl(Qt::Key_Z);
    EXPECT_EQ(left(0, 3, 2), before) << "the stroke is taken back";
    // The stroke exists as a step but has been taken back: one step in the history, none left to
    // undo, one to redo.
    EXPECT_EQ(form.History()->StepCount(), 1);
    EXPECT_EQ(form.History()->UndoCount(), 0);
    EXPECT_FALSE(marked());
    // This release belongs to a stroke that has already ended; it must neither draw nor add a step
    // that would replace the redo.
    mouse(QEvent::MouseButtonRelease, 3, 2, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(left(0, 3, 2), before);
    ctrl(Qt::Key_Y);
    EXPECT_EQ(left(0, 3, 2), 1) << "and can be done again";
}

// The example's two episodes: a change in the first, the second deleted, the
// first selected again, and both steps taken back. The document is then the
// file as opened, and saving it keeps the second episode's own levels.
TEST_F(Undo, TakingBackADeletedEpisodeAfterSelectingAnotherBringsItBackWhole) {
    // Works on a copy, because Ctrl+S below writes over the opened path.
    const std::string path = (dir / "example.ep").string();
    std::filesystem::copy_file(CORVANE_BINARY_DIR "/examples/example.ep", path);
    const std::string opened = Bytes(path);
    dialogs.openAnswers = {QString::fromStdString(path)};
    click("EpBtn5");
    ASSERT_EQ(items("EpList1"), "Castle Corvane,The cellars");

    clickRow("EpList1", 0);
    showPage("TabSheet5");
    clickRow("ObjList1", 1);
    auto* type = get<QComboBox>("ObjList2");
    ASSERT_EQ(type->currentText(), "Friend");
    type->setCurrentIndex(type->findText(QStringLiteral("Powerup")));
    ASSERT_EQ(Model().objects[1].params[0], kPowerup);
    showPage("TabSheet1");
    clickRow("EpList1", 1);
    ASSERT_EQ(items("EpList2"), "Wine cellar,Daylight");
    dialogs.confirmAnswers = {true};
    click("EpBtn2");
    ASSERT_EQ(items("EpList1"), "Castle Corvane");
    // Puts the selection on episode 0, so the first undo must switch to episode 1 as well as bring
    // it back.
    clickRow("EpList1", 0);

    ctrl(Qt::Key_Z);
    EXPECT_EQ(items("EpList1"), "Castle Corvane,The cellars");
    EXPECT_EQ(Model().selectedEpisode, 1);
    EXPECT_EQ(items("EpList2"), "Wine cellar,Daylight");
    ctrl(Qt::Key_Z);
    EXPECT_FALSE(form.History()->CanUndo());
    EXPECT_EQ(form.windowTitle(), "example.ep - Corvane Episode Editor");
    EXPECT_EQ(Model().selectedEpisode, 0);
    EXPECT_EQ(type->currentText(), "Friend") << "object 1 of episode 0 is shown";
    EXPECT_EQ(Model().objects[1].params[0], kFriend);

    ctrl(Qt::Key_S);
    // The comparison stands inside EXPECT_TRUE so that a failure prints the message and not two
    // binary files.
    EXPECT_TRUE(Bytes(path) == opened) << "the saved file is not the file as opened";
    ModelPtr saved = AllocateModel();
    ASSERT_TRUE(LoadEpisodeFile(*saved, path).IsDone());
    // Setting the index decodes nothing by itself; DecodeEpisode then fills the level records from
    // the selected episode.
    saved->selectedEpisode = 1;
    ASSERT_EQ(DecodeEpisode(*saved), DecodeSection::None);
    ASSERT_EQ(saved->levelCount, 2);
    EXPECT_EQ(NameView(saved->levels[0].name), "Wine cellar");
    EXPECT_EQ(NameView(saved->levels[1].name), "Daylight");
}

/*
 * Drives the find window by keys and mouse from the main form, as a user would, and checks the
 * result list, the model and the status line. The fixture fills the form's model with a small
 * episode and has helpers that type a query, run a replacement and double-click a result; a
 * replacement needs a query typed before it. Most checks rest on fixed counts of wall 1 in that
 * episode, so a change to the drawn maps changes the numbers in the tests too.
 */
#include <gtest/gtest.h>

#include "widgets/Action.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <cstring>

#include "app/MainWindowFixture.h"
#include "find/ui/FindWindow.h"
#include "map/ui/MapPage.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "support/DrawnLevels.h"

namespace corvane::test {
namespace {

// Episode "Castle": level 0 "Hall" with wall 1 on three edges and a door of
// wall 1, level 1 "Cave" with wall 1 on one edge; 21 walls, so that a door
// cannot take the last of them.
class FindWindowTest : public MainWindow {
protected:
    FindWindowTest() {
        EditorModel& m = Model();
        OneLevelEpisode(m,
                        {"+1+-+ ",
                         "1H  D ",
                         "+-+1+ ",
                         "      "},
                        21, 2, "Castle");
        SetName(m.levels[0].name, "Hall");
        m.levelCount = 2;
        DrawLevel(m.levels[1], {"+-+ ", "| 1 ", "+-+ ", "    "}, "Cave");
        // The model was filled behind the form's back, so the form has to be told to show it.
        form.RefreshEpisodesPage();
    }

    FindWindow& window() {
        FindWindow* w = form.FinderWindow();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    QTreeWidget* list() { return FindWidget<QTreeWidget>(window(), "FindList1"); }
    // Joins the four columns of a result. A place outside any level has an empty second column,
    // which shows up as two separators with two spaces between them.
    QString row(int index) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << list()->topLevelItem(index)->text(c);
        return cells.join(QStringLiteral(" | "));
    }
    QString summary() { return FindWidget<QLabel>(window(), "FindLabel1")->text(); }

    // Leaves the window open with the query run. The ASSERT macros return from this helper only,
    // so after a failure here the calling test still goes on.
    void openAndType(const char* query) {
        form.activateWindow();
        // The shortcut is sent as a key press to the form, which has to be the active window for
        // it to act.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        ASSERT_NE(form.FinderWindow(), nullptr);
        auto* field = FindWidget<QLineEdit>(window(), "FindQuery");
        // The window is active with the keyboard focus in the query field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window().isActiveWindow() && field->hasFocus(); }, 5000));
        // The window may still be open with an earlier query; selecting it makes the typed text
        // replace it instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, QLatin1String(query));
        QTest::keyClick(field, Qt::Key_Return);
    }

    void replace(const char* with, int scope) {
        auto* field = FindWidget<QLineEdit>(window(), "FindWith");
        field->setText(QLatin1String(with));
        // The scope constants of FindWindow serve as indexes into this combo box, so the order of
        // its entries has to match them.
        FindWidget<QComboBox>(window(), "FindReplaceScope")->setCurrentIndex(scope);
        QTest::mouseClick(FindWidget<QAbstractButton>(window(), "FindReplace"), Qt::LeftButton);
        settle();
    }

    void doubleClick(int index) {
        QTreeWidgetItem* item = window().ItemOf(index);
        ASSERT_NE(item, nullptr);
        // The item's rectangle is given in viewport coordinates, so an item scrolled out of sight
        // would be clicked outside the visible list.
        list()->scrollToItem(item);
        const QPoint point = list()->visualItemRect(item).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, point);
        settle();
    }

    // Lets pending work finish before the checks. Without a running event loop, processEvents
    // leaves objects passed to deleteLater alive, so their deferred deletes are sent explicitly.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(FindWindowTest, CtrlFTakesAQueryAndADoubleClickShowsThePlace) {
    openAndType("wall 1");
    EXPECT_EQ(window().windowTitle(), "Find");
    EXPECT_EQ(summary(), "5 places found. Double-click a place to show it.");
    ASSERT_EQ(list()->topLevelItemCount(), 5);
    EXPECT_EQ(row(0), "0 \"Castle\" | 0 \"Hall\" | cell 0,0 top | wall 1");
    EXPECT_EQ(row(4), "0 \"Castle\" | 1 \"Cave\" | cell 1,0 left | wall 1");
    // The command line's form of the terms, and a refusal in the window's words.
    openAndType("--wall 1 --doors");
    // Of the five edges with wall 1 only the left of cell 2,0 is a door.
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0), "0 \"Castle\" | 0 \"Hall\" | cell 2,0 left | door 1 middle");
    openAndType("wall x");
    // "x" is no wall number: the old result must not stay in the list, and the summary has to say
    // something.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(summary().isEmpty());

    openAndType("wall 1");
    // Place 4 lies in level 1 while level 0 is selected, so the double click has to change the
    // level and the page before it marks the edge.
    doubleClick(4);
    EXPECT_EQ(Model().selectedLevel, 1);
    EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->currentIndex()), "Level map");
    auto* map = FindWidget<MapPage>(form, "TabSheet2");
    EXPECT_EQ(map->MarkedCell(), QPoint(1, 0));
    EXPECT_EQ(map->MarkedSide(), EdgeSide::Left);
}

TEST_F(FindWindowTest, ReplaceInTheEpisodeIsOneStepAndTheListFollows) {
    ModelPtr before = AllocateModel();
    // Only the level tables of this model are filled and compared; the rest of it is not used.
    std::memcpy(before->levels, Model().levels, sizeof Model().levels);
    openAndType("wall 1");
    replace("2", FindWindow::kEpisode);
    EXPECT_EQ(dialogs.count("error"), 0);
    EXPECT_EQ(Model().levels[0].cells[0][0].topWall, 2);
    // A door keeps its flag and takes the new wall number, so the flag and the index are checked
    // apart.
    EXPECT_TRUE(IsDoor(Model().levels[0].cells[2][0].leftWall));
    EXPECT_EQ(WallCodeIndex(Model().levels[0].cells[2][0].leftWall), 2);
    EXPECT_EQ(Model().levels[1].cells[1][0].leftWall, 2);
    EXPECT_EQ(form.statusLine->text(), "Undo: Replace wall 1 by wall 2: 5 edges in 2 levels (Ctrl+Z)");
    // The list follows the document: nothing of wall 1 is left.
    EXPECT_EQ(list()->topLevelItemCount(), 0);

    // The find window is still the active one, and Ctrl+Z has to reach the main form.
    form.activateWindow();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(std::memcmp(before->levels, Model().levels, sizeof Model().levels), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 5);
    // One undo has emptied the history, so the five edges in two levels were a single step.
    EXPECT_FALSE(form.EditedDocument()->History().CanUndo());
}

// Episode 1 "Copy" is stored with the same two levels: a replace in every
// episode changes both, and one Ctrl+Z gives both back.
TEST_F(FindWindowTest, ReplaceInEveryEpisodeIsOneStepThatOneUndoTakesBack) {
    EditorModel& m = Model();
    m.episodeCount = 2;
    m.selectedEpisode = 1;
    SetName(m.episodes[1].name, "Copy");
    // Encoding stores the working tables under the selected episode. With 1 selected for a moment,
    // "Castle" is stored a second time as "Copy"; selecting 0 again leaves the working tables as
    // they were.
    ASSERT_TRUE(EncodeEpisode(m).IsDone());
    m.selectedEpisode = 0;
    form.RefreshEpisodesPage();
    ModelPtr before = AllocateModel();
    std::memcpy(before.get(), &m, sizeof m);

    openAndType("wall 1");
    FindWidget<QComboBox>(window(), "FindScope")->setCurrentIndex(1);   // every episode
    window().Refresh();
    // Five places in each of two episodes, listed in episode order, so the last one, row 9, is the
    // edge in "Cave" of "Copy".
    EXPECT_EQ(list()->topLevelItemCount(), 10);
    EXPECT_EQ(row(9), "1 \"Copy\" | 1 \"Cave\" | cell 1,0 left | wall 1");
    replace("2", FindWindow::kEveryEpisode);
    EXPECT_EQ(dialogs.count("error"), 0);
    EXPECT_EQ(form.statusLine->text(), "Undo: Replace wall 1 by wall 2: 10 edges in 4 levels (Ctrl+Z)");
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    // Shows that the stored bytes did change; otherwise the comparison after the undo would also
    // pass if the replacement had never touched episode 1.
    EXPECT_NE(std::memcmp(before->episodes[1].data, m.episodes[1].data, sizeof m.episodes[1].data), 0);

    form.activateWindow();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(std::memcmp(before->episodes, m.episodes, sizeof m.episodes), 0);
    EXPECT_EQ(std::memcmp(before->levels, m.levels, sizeof m.levels), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 10);

    // A place in the other episode: that episode is selected first.
    doubleClick(9);
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(m.selectedLevel, 1);
    EXPECT_EQ(FindWidget<MapPage>(form, "TabSheet2")->MarkedCell(), QPoint(1, 0));
}

TEST_F(FindWindowTest, ReplaceKeepsToItsScopeAndRefusesADoorBeyondWall15Whole) {
    ModelPtr before = AllocateModel();
    std::memcpy(before->levels, Model().levels, sizeof Model().levels);
    openAndType("wall 1");
    // A door needs a wall of 0 to 15: nothing changes, no step, the reason is told.
    replace("20", FindWindow::kEpisode);
    // With 21 walls, wall 20 is in the library, so the refusal comes from the door alone. The
    // plain edges, which could take it, stay as they are too.
    ASSERT_EQ(dialogs.count("error"), 1);
    EXPECT_EQ(dialogs.last("error")->caption, "Replace");
    EXPECT_EQ(std::memcmp(before->levels, Model().levels, sizeof Model().levels), 0);
    EXPECT_FALSE(form.EditedDocument()->History().CanUndo());

    // The selected level only.
    Model().selectedLevel = 1;
    form.RefreshEpisodesPage();
    // The query typed above is still in the window. In level 1 it matches one edge, and level 0
    // must keep its wall 1.
    replace("3", FindWindow::kLevel);
    EXPECT_EQ(Model().levels[1].cells[1][0].leftWall, 3);
    EXPECT_EQ(Model().levels[0].cells[0][0].topWall, 1);
    EXPECT_EQ(form.statusLine->text(), "Undo: Replace wall 1 by wall 3: 1 edge in 1 level (Ctrl+Z)");

    // The map's "Select:" block of level 0: cell (0, 0) alone, its two edges.
    Model().selectedLevel = 0;
    form.RefreshEpisodesPage();
    showPage("TabSheet2");
    // The selection belongs to the grid of the map page, which the replacement takes its cell
    // from.
    FindWidget<MapPage>(form, "TabSheet2")->Grid().SetSelection(QRect(0, 0, 1, 1));
    replace("4", FindWindow::kSelection);
    EXPECT_EQ(form.statusLine->text(), "Undo: Replace wall 1 by wall 4: 2 edges in 1 level (Ctrl+Z)");
    EXPECT_EQ(Model().levels[0].cells[0][0].topWall, 4);
    EXPECT_EQ(Model().levels[0].cells[0][0].leftWall, 4);
    // The door on cell 2,0 and the top of cell 1,1 lie in the same level but outside the selected
    // cell.
    EXPECT_EQ(WallCodeIndex(Model().levels[0].cells[2][0].leftWall), 1);
    EXPECT_EQ(Model().levels[0].cells[1][1].topWall, 1);
}

// "Find uses": opened on the Walls or Objects page, the window starts with
// the selected entry's query and lists its uses, an object's parameters too.
TEST_F(FindWindowTest, OnTheWallsAndObjectsPagesItStartsWithTheSelectedEntrysUses) {
    EditorModel& m = Model();
    m.levels[1].placed[0] = {0, 0, 0};   // "Cave" gets a hero and object 1
    m.levels[1].placed[1] = {1, 1, 1};
    m.levels[1].placedCount = 2;
    m.objects[0].params[0] = kEnemy;
    m.objects[0].params[kEnemyPowerUpSlot] = 1;                 // object 0 drops object 1
    m.selectedWall = 1;
    m.selectedObject = 1;
    struct Case {
        const char* page;
        const char* query;
        // The first rows expected, in order; the list may hold more, as it does for wall 1.
        std::vector<QString> rows;
    };
    const Case cases[] = {
        {"TabSheet4", "wall 1", {"0 \"Castle\" | 0 \"Hall\" | cell 0,0 top | wall 1"}},
        {"TabSheet5", "object 1",
         {"0 \"Castle\" | 1 \"Cave\" | cell 1,1 entry 1 | object 1 (Enemy)",
          "0 \"Castle\" |  | object 0 | parameter \"Power-up\" names object 1"}},
    };
    // Ctrl+F there, and "Find uses" (Ctrl+Shift+F), which acts only there.
    auto* findUses = form.findChild<Action*>(QStringLiteral("FindUsesAction"));
    ASSERT_NE(findUses, nullptr);
    for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        for (const Case& c : cases) {
            // The window stays open between the rounds. An emptied field shows that the query was
            // filled in by this key press and is not left from the round before; in the first
            // round there is no window yet.
            if (form.FinderWindow() != nullptr) FindWidget<QLineEdit>(window(), "FindQuery")->clear();
            showPage(c.page);
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            QTest::keyClick(&form, Qt::Key_F, keys);
            ASSERT_NE(form.FinderWindow(), nullptr);
            EXPECT_EQ(FindWidget<QLineEdit>(window(), "FindQuery")->text(), c.query);
            // Stops before row() would ask for an item that the list does not have.
            ASSERT_GE(list()->topLevelItemCount(), static_cast<int>(c.rows.size())) << c.query;
            for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(row(static_cast<int>(i)), c.rows[i]) << c.query;
        }
        // The last case is object 1, with one placement and one parameter naming it, and nothing
        // more may be listed.
        EXPECT_EQ(list()->topLevelItemCount(), 2);
    }
    showPage("TabSheet1");
    FindWidget<QLineEdit>(window(), "FindQuery")->clear();
    // Triggered directly and not by its keys, on a page without a selected wall or object; the
    // field was emptied first, so it has to stay empty.
    findUses->trigger();
    EXPECT_EQ(FindWidget<QLineEdit>(window(), "FindQuery")->text(), "") << "no wall or object page: nothing to find uses of";
}

}  // namespace
}  // namespace corvane::test

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "app/MainWindowFixture.h"
#include "checks/ui/CheckWindow.h"
#include "map/ui/MapPage.h"
#include "model/MapCells.h"
#include "support/DrawnLevels.h"
#include "widgets/GridView.h"

namespace corvane::test {
namespace {

// A selected episode of two levels: a closed room, and a hall of 120 x 100
// cells whose outer wall has a gap at the top of (100, 0). Two walls, the
// second used nowhere.
class CheckWindowTest : public MainWindow {
protected:
    CheckWindowTest() {
        EditorModel& m = Model();
        OneLevelEpisode(m, kClosedRoom, 2, 0, "Castle");
        m.levelCount = 2;
        LevelRecord& hall = m.levels[1];
        DrawLevel(hall, {"  ", " H"}, "Hall");
        hall.width = 120;
        hall.height = 100;
        for (int x = 0; x < 119; ++x) hall.cells[x][0].topWall = hall.cells[x][99].topWall = 0;
        for (int y = 0; y < 99; ++y) hall.cells[0][y].leftWall = hall.cells[119][y].leftWall = 0;
        hall.cells[100][0].topWall = kNoWall;
        hall.placed[0] = {5, 5, 0};
        form.RefreshEpisodesPage();
        // The level list shows the levels; the Check window is not open yet.
        EXPECT_EQ(form.ChecksWindow(), nullptr);
    }

    CheckWindow& window() {
        CheckWindow* w = form.ChecksWindow();
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // The index of the finding whose text starts with `start`, -1 without one.
    int finding(const std::string& start) {
        const std::vector<Finding>& all = window().Findings();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (FindingText(all[i]).rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    }

    void doubleClick(int index) {
        QTreeWidgetItem* item = window().ItemOf(index);
        ASSERT_NE(item, nullptr);
        QTreeWidget* list = FindWidget<QTreeWidget>(window(), "CheckList1");
        list->scrollToItem(item);
        // As the user does it: press and release, then the second press and release.
        const QPoint point = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, point);
    }

    // The edit listener runs once control is back where the user action began.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString currentTab() { return form.PageControl1->tabText(form.PageControl1->currentIndex()); }
};

TEST_F(CheckWindowTest, DoubleClickShowsTheGapOnTheMapAndDrawingTheWallTakesItAway) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F7);
    ASSERT_NE(form.ChecksWindow(), nullptr);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Check");
    EXPECT_EQ(FindWidget<QLabel>(window(), "CheckLabel1")->text(),
              "Episode 0 \"Castle\": 1 error, 0 warnings, 1 note. Double-click a finding to show it.");
    const int gap = finding("The map's border is open on the top edge of (100, 0)");
    ASSERT_GE(gap, 0);
    EXPECT_EQ(window().ItemOf(gap)->parent()->text(0), "Level 1 \"Hall\"");
    EXPECT_EQ(window().ItemOf(gap)->text(0), "Error");

    doubleClick(gap);
    EXPECT_EQ(Model().selectedLevel, 1);
    EXPECT_EQ(currentTab(), "Level map");
    auto* map = FindWidget<MapPage>(form, "TabSheet2");
    EXPECT_EQ(map->MarkedCell(), QPoint(100, 0));
    EXPECT_EQ(map->MarkedSide(), EdgeSide::Top);
    // The grid scrolled to the cell: it lies inside the view.
    GridView& grid = map->Grid();
    const QRect cell(grid.ToViewport(grid.CellRect(100, 0).topLeft()), grid.CellRect(100, 0).size());
    EXPECT_TRUE(grid.viewport()->rect().contains(cell)) << cell.x() << "," << cell.y();
    // The mark is painted: the top bar of the cell in the mark's orange.
    const QImage shot = grid.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(cell.center().x(), cell.top() + 1), QColor(0xFF, 0x80, 0x00));

    // Draw the missing wall: "Draw" mode, wall 0, a right click on the cell.
    get<QRadioButton>("MapRad1")->click();
    ASSERT_EQ(get<QComboBox>("MapList1")->currentIndex(), 0);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    settle();
    EXPECT_EQ(Model().levels[1].cells[100][0].topWall, 0);
    EXPECT_EQ(finding("The map's border is open"), -1);
    EXPECT_EQ(FindWidget<QLabel>(window(), "CheckLabel1")->text(),
              "Episode 0 \"Castle\": 0 errors, 0 warnings, 1 note. Double-click a finding to show it.");
    QTreeWidget* list = FindWidget<QTreeWidget>(window(), "CheckList1");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Walls");
}

TEST_F(CheckWindowTest, OpensFromBothPagesAndShowsWallsAndLevels) {
    click("EpBtnCheck");
    ASSERT_NE(form.ChecksWindow(), nullptr);
    EXPECT_TRUE(window().isVisible());

    const int unused = finding("Wall 1 is used by no level");
    ASSERT_GE(unused, 0);
    doubleClick(unused);
    EXPECT_EQ(currentTab(), "Walls");
    EXPECT_EQ(Model().selectedWall, 1);
    EXPECT_EQ(get<QListWidget>("WallList1")->currentRow(), 1);
    EXPECT_EQ(text("WallLbl1"), "Used in no level.");

    // Removing the hero of the room: the window follows the edit.
    clickRow("EpList2", 0);
    form.PageControl1->setCurrentIndex(1);
    click("MapBtnCheck");
    EXPECT_TRUE(window().isVisible());
    dialogs.confirmAnswers.push_back(true);
    clickRow("MapList3", 0);
    click("MapBtn4");  // "Delete" the hero entry
    settle();
    const int missing = finding("The level has no hero start");
    ASSERT_GE(missing, 0);
    EXPECT_EQ(window().ItemOf(missing)->parent()->text(0), "Level 0 \"Level\"");
    doubleClick(missing);
    EXPECT_EQ(Model().selectedLevel, 0);
    EXPECT_EQ(currentTab(), "Level map");
}

// The window follows the selection too: another episode selected is checked
// without any edit.
TEST_F(CheckWindowTest, FollowsTheSelectedEpisode) {
    click("EpBtnCheck");
    click("EpBtn1");   // "Add": an empty episode after "Castle"
    settle();
    QLabel* summary = FindWidget<QLabel>(window(), "CheckLabel1");
    EXPECT_TRUE(summary->text().startsWith("Episode 0 \"Castle\"")) << summary->text().toStdString();
    clickRow("EpList1", 1);
    ASSERT_EQ(Model().selectedEpisode, 1);
    settle();
    EXPECT_TRUE(summary->text().startsWith("Episode 1 \"Untitled\"")) << summary->text().toStdString();
    clickRow("EpList1", 0);
    settle();
    EXPECT_TRUE(summary->text().startsWith("Episode 0 \"Castle\"")) << summary->text().toStdString();
}

}  // namespace
}  // namespace corvane::test

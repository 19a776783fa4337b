#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "app/MainWindowFixture.h"
#include "map/MapTestLevel.h"
#include "map/Stamps.h"
#include "map/ui/StampPalette.h"
#include "map/ui/MapPage.h"
#include "map/ui/MapWindow.h"
#include "model/MapCells.h"
#include "support/PaintCounter.h"
#include "widgets/DocumentCommands.h"
#include "widgets/GridView.h"

namespace corvane {
namespace {

using test::FindWidget;

// The episode: level 0 an action level of 20 x 12, level 1 a story text
// level, level 2 an action level of 30 x 10, level 3 one of 200 x 150; four
// walls. Level 0 selected.
void FillEpisode(EditorModel& m) {
    test::SelectEmptyLevel(m, 20, 12, 4, 4);
    m.levels[1].kind = LevelKind::StoryText;
    m.levels[2].width = 30;
    m.levels[2].height = 10;
    m.levels[3].width = 200;
    m.levels[3].height = 150;
}

// The window's events come after the user action that changed the document.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A mouse event on a view's viewport, with the buttons held given.
void Mouse(QWidget* viewport, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(viewport, &event);
}

class MapWindowTest : public test::MainWindow {
protected:
    void SetUp() override {
        FillEpisode(model());
        form.RefreshEpisodesPage();
        Settle();
    }
    EditorModel& model() { return form.Model(); }
    LevelRecord& level0() { return form.Model().levels[0]; }

    MapWindow& open() {
        QTest::keyClick(&form, Qt::Key_F6);
        Settle();
        if (form.LargeMapWindow() == nullptr) throw std::runtime_error("F6 opened no map window");
        return *form.LargeMapWindow();
    }
    QPoint scroll(GridView& grid) {
        return QPoint(grid.horizontalScrollBar()->value(), grid.verticalScrollBar()->value());
    }
    QImage rendered(GridView& grid) {
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        grid.viewport()->render(&image);
        return image;
    }
};

TEST_F(MapWindowTest, OpensOnTheSelectedLevelInThePagesModeAndFollowsTheSelection) {
    showPage("TabSheet2");
    get<QRadioButton>("MapRad2")->click();   // "Door" on the page
    MapWindow& window = open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.ShownLevel(), 0);
    EXPECT_EQ(window.Grid().ColumnCount(), 20);
    EXPECT_EQ(window.Grid().RowCount(), 12);
    EXPECT_TRUE(FindWidget<QRadioButton>(window, "MapWinDoor")->isChecked());

    // A mode chosen in the window is the page's mode, and back.
    FindWidget<QRadioButton>(window, "MapWinSelect")->click();
    EXPECT_TRUE(get<QRadioButton>("MapRad4")->isChecked());
    EXPECT_EQ(form.LevelMapPage().Mode(), MapMode::Select);
    get<QRadioButton>("MapRad1")->click();
    EXPECT_TRUE(FindWidget<QRadioButton>(window, "MapWinDraw")->isChecked());
    EXPECT_FALSE(FindWidget<QRadioButton>(window, "MapWinSelect")->isChecked());

    // Another level chosen on the Episodes page.
    showPage("TabSheet1");
    clickRow("EpList2", 2);
    Settle();
    EXPECT_EQ(window.ShownLevel(), 2);
    EXPECT_EQ(window.Grid().ColumnCount(), 30);
    // A story text level: the window shows none.
    clickRow("EpList2", 1);
    Settle();
    EXPECT_EQ(window.ShownLevel(), -1);
    EXPECT_FALSE(window.Grid().isEnabled());
}

// The stamp palette beside the map: the page's stamps, and a stamp chosen
// there floats over this map and lands with Enter, one step.
TEST_F(MapWindowTest, TheStampPaletteFloatsAStampOverTheMap) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString folder = data.path() + QStringLiteral("/stamps");
    auto* page = get<MapPage>("TabSheet2");
    page->SetStampFolder(folder);
    model().selectedLevel = 0;
    PartPtr scratch = AllocatePart();
    level0().cells[0][0].topWall = 1;   // the stamp holds a wall, which the map then loses
    ASSERT_TRUE(SaveStamp(model(), CellBlock{0, 0, 1, 1}, folder.toStdString(), "Corner", *scratch).IsDone());
    level0().cells[0][0].topWall = kNoWall;
    MapWindow& window = open();
    test::FindWidget<QPushButton>(window, "MapWinStampsButton")->click();
    ASSERT_NE(window.Palette(), nullptr);
    EXPECT_TRUE(window.Palette()->isVisible());
    ASSERT_EQ(window.Palette()->List().count(), 1);
    const std::int32_t steps = form.EditedDocument()->History().UndoCount();
    QListWidget& list = window.Palette()->List();
    list.doItemsLayout();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
    Settle();
    EXPECT_TRUE(window.Pointer().Floating().active) << "the stamp floats over the map window's map";
    QTest::keyClick(&window.Grid(), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(window.Pointer().Floating().active);
    EXPECT_EQ(form.EditedDocument()->History().UndoCount(), steps + 1);
    EXPECT_EQ(form.EditedDocument()->History().UndoName(), "Paste region");
    EXPECT_EQ(level0().cells[0][0].topWall, 1) << "the stamp landed at the top-left cell in view";
}

TEST_F(MapWindowTest, AStrokeInTheWindowIsOneUndoStepShownOnThePage) {
    showPage("TabSheet2");
    get<QRadioButton>("MapRad1")->click();   // "Draw"
    GridView* pageGrid = get<GridView>("MapGrid");
    const QImage pageBefore = rendered(*pageGrid);
    MapWindow& window = open();
    GridView& grid = window.Grid();
    QWidget* view = grid.viewport();
    const auto at = [&](int c, int r) { return grid.ToViewport(grid.CellRect(c, r).center()); };
    Settle();
    test::PaintCounter pagePaints;
    pageGrid->viewport()->installEventFilter(&pagePaints);
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at(2, 3));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at(6, 3));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at(6, 3));
    Settle();
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(model().levels[0].cells[c][3].leftWall, 0) << c;
    EXPECT_EQ(form.EditedDocument()->History().UndoName(), "Draw wall");
    // The status line: the cell under the pointer and its edges.
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at(4, 3));
    EXPECT_TRUE(window.StatusText().startsWith(QStringLiteral("(4, 3) left: wall 0, top: none")))
        << window.StatusText().toStdString();
    // The page shows it at once: its grid is painted again, with the walls.
    EXPECT_GT(pagePaints.paints, 0);
    EXPECT_NE(rendered(*pageGrid), pageBefore);

    // "Set position" in the window: the next click there places the selected entry.
    level0().placedCount = 1;
    level0().placed[0] = {1, 1, 0};
    model().selectedPlaced = 0;
    window.UpdateActions();
    QTest::mouseClick(FindWidget<QPushButton>(window, "MapWinSetPosition"), Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at(7, 8));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at(7, 8));
    Settle();
    EXPECT_EQ(level0().placed[0].x, 7);
    EXPECT_EQ(level0().placed[0].y, 8);
    EXPECT_EQ(form.EditedDocument()->History().UndoName(), "Set position");
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    level0().placedCount = 0;

    // One Ctrl+Z in the map window takes the whole stroke back.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    for (int c = 2; c <= 6; ++c) EXPECT_TRUE(IsEmptyWall(model().levels[0].cells[c][3].leftWall)) << c;
    EXPECT_FALSE(form.EditedDocument()->History().CanUndo());
    EXPECT_EQ(rendered(*pageGrid), pageBefore);
}

TEST_F(MapWindowTest, ZoomToFitShowsEveryCellAndTheKeysZoom) {
    struct Case {
        int columns, rows;
        QSize view;
        int expected;
    } cases[] = {{255, 255, {1900, 1000}, 2}, {255, 255, {1020, 1020}, 3}, {10, 10, {1000, 700}, 64},
                 {255, 255, {100, 100}, 1}, {30, 10, {620, 500}, 19}};
    for (const Case& c : cases)
        EXPECT_EQ(MapWindow::FitCellSize(c.columns, c.rows, c.view), c.expected) << c.columns << " " << c.view.width();

    model().selectedLevel = 3;   // 200 x 150
    MapWindow& window = open();
    window.resize(900, 700);
    Settle();
    GridView& grid = window.Grid();
    QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 0);
    const QRect last = grid.CellRect(199, 149);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.ToViewport(last.bottomRight()))) << grid.CellSize();
    EXPECT_FALSE(window.Overview().isVisible());   // the whole level is in view

    const int fitted = grid.CellSize();
    EXPECT_TRUE(window.StatusText().endsWith(QStringLiteral("Grid size %1").arg(fitted))) << window.StatusText().toStdString();
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(grid.CellSize(), GridView::ZoomStep(fitted, true));
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(grid.CellSize(), fitted);
    for (int i = 0; i < 20; ++i) QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(grid.CellSize(), kMaxWindowGridSize);
    for (int i = 0; i < 40; ++i) QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(grid.CellSize(), kMinWindowGridSize);
}

TEST_F(MapWindowTest, PansWithTheMiddleButtonSpaceAndLeftAndTheArrows) {
    showPage("TabSheet2");
    get<QRadioButton>("MapRad1")->click();   // "Draw": a left drag would draw
    model().selectedLevel = 3;
    MapWindow& window = open();
    window.resize(900, 700);
    Settle();
    GridView& grid = window.Grid();
    grid.SetCellSize(16);
    window.CenterOn(QPoint(1600, 1200));
    QWidget* view = grid.viewport();
    const QPoint start = scroll(grid);

    // The middle button drags the map along.
    Mouse(view, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(300, 300));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(200, 250));
    Mouse(view, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(200, 250));
    EXPECT_EQ(scroll(grid), start + QPoint(100, 50));

    // Space held and the left button: the same, and nothing is drawn.
    grid.setFocus();
    QTest::keyPress(&grid, Qt::Key_Space);
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(300, 300));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(340, 280));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(340, 280));
    QTest::keyRelease(&grid, Qt::Key_Space);
    EXPECT_EQ(scroll(grid), start + QPoint(60, 70));
    EXPECT_FALSE(form.EditedDocument()->History().CanUndo());

    // The arrow keys, an eighth of the view a press.
    const QPoint before = scroll(grid);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(scroll(grid), before + QPoint(view->width() / 8, view->height() / 8));
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(scroll(grid), before);

    // Without Space, a left drag draws again.
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(300, 300));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(300, 300));
    EXPECT_TRUE(form.EditedDocument()->History().CanUndo());
}

TEST_F(MapWindowTest, AClickInTheOverviewMovesTheView) {
    model().selectedLevel = 3;
    MapWindow& window = open();
    window.resize(900, 700);
    Settle();
    GridView& grid = window.Grid();
    grid.SetCellSize(20);
    Settle();
    MapOverview& overview = window.Overview();
    ASSERT_TRUE(overview.isVisible());
    // In the view's lower right corner, the whole picture in it.
    const QRect corner = overview.geometry();
    EXPECT_TRUE(grid.viewport()->geometry().contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_GT(corner.width(), overview.PictureRect().width());
    EXPECT_GT(corner.left(), grid.viewport()->geometry().center().x());
    EXPECT_EQ(overview.ViewRect().topLeft(), overview.PictureRect().topLeft());

    // A click on the middle of the picture: the middle of the map in the view's middle.
    QTest::mouseClick(&overview, Qt::LeftButton, {}, overview.PictureRect().center());
    const QPoint middle = grid.ToGrid(grid.viewport()->rect().center());
    const QPoint mapMiddle(200 * 21 / 2, 150 * 21 / 2);
    EXPECT_LE((middle - mapMiddle).manhattanLength(), 2 * 21) << middle.x() << "," << middle.y();
    EXPECT_TRUE(overview.ViewRect().contains(overview.PictureRect().center()));
    // A drag to the corner follows.
    QMouseEvent drag(QEvent::MouseMove, QPointF(overview.PictureRect().topLeft()),
                     overview.mapToGlobal(QPointF(overview.PictureRect().topLeft())), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&overview, &drag);
    EXPECT_EQ(scroll(grid), QPoint(0, 0));

    // Hidden on request, and while the whole level is in view.
    FindWidget<QCheckBox>(window, "MapWinOverview")->click();
    EXPECT_FALSE(overview.isVisible());
    FindWidget<QCheckBox>(window, "MapWinOverview")->click();
    EXPECT_TRUE(overview.isVisible());
    window.ZoomToFit();
    EXPECT_FALSE(overview.isVisible());
}

TEST_F(MapWindowTest, CtrlPageDownStepsOverStoryLevelsInTheWindowAndOnThePage) {
    MapWindow& window = open();
    const auto step = [&](QWidget* target, Qt::Key key) {
        QTest::keyClick(target, key, Qt::ControlModifier);
        Settle();
    };
    step(&window, Qt::Key_PageDown);
    EXPECT_EQ(model().selectedLevel, 2);
    EXPECT_EQ(window.ShownLevel(), 2);
    EXPECT_EQ(window.Grid().ColumnCount(), 30);
    step(&window, Qt::Key_PageDown);
    EXPECT_EQ(model().selectedLevel, 3);
    step(&window, Qt::Key_PageDown);   // the last action level: nothing
    EXPECT_EQ(model().selectedLevel, 3);
    step(&window, Qt::Key_PageUp);
    EXPECT_EQ(model().selectedLevel, 2);

    // The level list: the story level marked and not to be chosen; a row selects its level.
    auto* list = FindWidget<QComboBox>(window, "MapWinLevels");
    ASSERT_EQ(list->count(), 4);
    EXPECT_TRUE(list->itemText(1).contains(QStringLiteral("story")));
    EXPECT_FALSE(qobject_cast<QStandardItemModel*>(list->model())->item(1)->isEnabled());
    EXPECT_FALSE(list->itemIcon(0).isNull());
    emit list->activated(0);
    Settle();
    EXPECT_EQ(model().selectedLevel, 0);
    EXPECT_EQ(window.ShownLevel(), 0);

    // The Level map page, with its grid's focus.
    window.hide();
    showPage("TabSheet2");
    GridView* pageGrid = get<GridView>("MapGrid");
    QApplication::setActiveWindow(&form);
    pageGrid->setFocus();
    step(pageGrid, Qt::Key_PageDown);
    EXPECT_EQ(model().selectedLevel, 2);
    EXPECT_EQ(pageGrid->ColumnCount(), 30);
    EXPECT_TRUE(form.PageControl1->currentWidget() == get("TabSheet2"));
    step(pageGrid, Qt::Key_PageUp);
    EXPECT_EQ(model().selectedLevel, 0);
    step(pageGrid, Qt::Key_PageUp);
    EXPECT_EQ(model().selectedLevel, 0);
}

// The view painted from the image of the grid is the view the grid paints
// itself, after a stroke's partial repaints too, with a selection over it.
TEST_F(MapWindowTest, TheGridImageShowsWhatTheGridPaints) {
    showPage("TabSheet2");
    LevelRecord& level = model().levels[0];
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 12; ++y) {
            level.cells[x][y].leftWall = (x * 3 + y) % 5 == 0 ? static_cast<WallCode>(kDoorFlag | (x % 4)) : kNoWall;
            level.cells[x][y].topWall = (x + y * 7) % 3 == 0 ? static_cast<WallCode>(y % 4) : kNoWall;
        }
    level.placedCount = 2;
    level.placed[0] = {3, 4, 0};
    level.placed[1] = {7, 2, 1};
    get<QRadioButton>("MapRad1")->click();
    MapWindow& window = open();
    GridView& grid = window.Grid();
    // What the grid paints itself, every cell through the cell painter.
    const auto direct = [&] {
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        const QPoint corner = grid.ToGrid(QPoint(0, 0));
        painter.translate(-corner);
        grid.PaintCells(painter, QRect(corner, image.size()));
        return image;
    };
    EXPECT_EQ(rendered(grid), direct());
    // A stroke's edges, then a scroll before the next paint: the view is
    // painted whole, with the cells the stroke changed.
    QWidget* view = grid.viewport();
    const auto at = [&](int c, int r) { return grid.ToViewport(grid.CellRect(c, r).center()); };
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at(1, 5));
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at(9, 5));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at(9, 5));
    grid.UpdateAll();
    EXPECT_EQ(rendered(grid), direct());
    grid.SetCellSize(40);
    window.PanBy(45, 30);
    EXPECT_EQ(rendered(grid), direct());
    // A stroke on the Level map page: the window follows once it is over.
    const QImage beforePageStroke = rendered(grid);
    GridView* pageGrid = get<GridView>("MapGrid");
    const auto onPage = [&](int c, int r) { return pageGrid->ToViewport(pageGrid->CellRect(c, r).center()); };
    Mouse(pageGrid->viewport(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, onPage(2, 2));
    Mouse(pageGrid->viewport(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, onPage(2, 4));
    Mouse(pageGrid->viewport(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, onPage(2, 4));
    Settle();
    const QImage afterPageStroke = rendered(grid);
    EXPECT_NE(afterPageStroke, beforePageStroke);
    EXPECT_EQ(afterPageStroke, direct());
    // The selection over it.
    FindWidget<QRadioButton>(window, "MapWinSelect")->click();
    grid.SetSelection(QRect(2, 2, 5, 4));
    const QImage selected = rendered(grid);
    EXPECT_EQ(selected, direct());
    grid.SetSelection(QRect(0, 0, 1, 1));
    EXPECT_NE(rendered(grid), selected);
    EXPECT_EQ(rendered(grid), direct());
}

TEST(MapWindowLayout, IsRestoredAfterARestartFromTheSettingsFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("layout.ini"));
    test::ScriptedDialogs dialogs;
    QRect mapGeometry;
    {
        corvane::MainWindow first(&dialogs);
        first.SetSettingsFile(file);
        first.show();
        first.move(60, 40);
        FillEpisode(first.Model());
        first.RefreshEpisodesPage();
        first.OpenMapWindow();
        MapWindow& window = *first.LargeMapWindow();
        window.setGeometry(120, 90, 640, 480);
        window.Grid().SetCellSize(7);
        window.SetOverviewWanted(false);
        Settle();
        mapGeometry = window.geometry();
        first.close();
    }
    corvane::MainWindow second(&dialogs);
    second.SetSettingsFile(file);
    second.RestoreLayout();
    EXPECT_EQ(second.pos(), QPoint(60, 40));
    FillEpisode(second.Model());
    second.RefreshEpisodesPage();
    second.OpenMapWindow();
    MapWindow& window = *second.LargeMapWindow();
    EXPECT_EQ(window.geometry().size(), mapGeometry.size());
    EXPECT_EQ(window.Grid().CellSize(), 7);
    EXPECT_FALSE(window.OverviewWanted());

    // What the file holds is outside input: a place off every screen comes
    // back onto one, a grid size out of range gives the default.
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("MainWindow/position"), QPoint(-30000, 50000));
        settings.setValue(QStringLiteral("MapWindow/gridSize"), 500);
        settings.setValue(QStringLiteral("MapWindow/geometry"), QByteArray("not a geometry"));
    }
    corvane::MainWindow third(&dialogs);
    third.SetSettingsFile(file);
    third.RestoreLayout();
    bool onAScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onAScreen = onAScreen || screen->availableGeometry().contains(third.pos());
    EXPECT_TRUE(onAScreen) << third.pos().x() << "," << third.pos().y();
    FillEpisode(third.Model());
    third.RefreshEpisodesPage();
    third.OpenMapWindow();
    EXPECT_EQ(third.LargeMapWindow()->Grid().CellSize(), 16);
    EXPECT_EQ(third.LargeMapWindow()->size(), QSize(1000, 720));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(RecentFiles, SavedAndOpenedFilesAreOfferedAndCheckedBeforeOpening) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::ScriptedDialogs dialogs;
    corvane::MainWindow form(&dialogs);
    form.SetSettingsFile(folder.filePath(QStringLiteral("layout.ini")));
    form.show();
    EXPECT_TRUE(form.RecentFiles().isEmpty());
    form.OpenRecent();
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().kind, "warning");

    const QString first = folder.filePath(QStringLiteral("first.ep"));
    const QString second = folder.filePath(QStringLiteral("second.ep"));
    for (const QString& path : {first, second}) {
        dialogs.saveAnswers.push_back(path);
        SaveTelling(form, true);
    }
    EXPECT_EQ(form.RecentFiles(), QStringList({second, first}));

    // The older one chosen: opened, and first in the list now.
    dialogs.chooseAnswers.push_back(1);
    form.OpenRecent();
    EXPECT_EQ(QString::fromStdString(std::string(form.EditedDocument()->FileName())), first);
    EXPECT_EQ(form.RecentFiles(), QStringList({first, second}));
    // "Cancel" (the last answer) opens nothing.
    dialogs.chooseAnswers.push_back(2);
    form.OpenRecent();
    EXPECT_EQ(QString::fromStdString(std::string(form.EditedDocument()->FileName())), first);

    // A file that is gone is told and taken off the list; the document stays.
    ASSERT_TRUE(QFile::remove(second));
    dialogs.chooseAnswers.push_back(1);
    form.OpenRecent();
    EXPECT_EQ(dialogs.asked.back().kind, "error");
    EXPECT_TRUE(dialogs.asked.back().text.contains(QStringLiteral("second.ep")));
    EXPECT_EQ(form.RecentFiles(), QStringList({first}));
    EXPECT_EQ(QString::fromStdString(std::string(form.EditedDocument()->FileName())), first);
    // A folder is no file to open either.
    {
        QSettings settings(folder.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("RecentFiles"), QStringList({folder.path()}));
    }
    dialogs.chooseAnswers.push_back(0);
    form.OpenRecent();
    EXPECT_EQ(dialogs.asked.back().kind, "error");
    EXPECT_TRUE(form.RecentFiles().isEmpty());

    // What the settings hold is outside input: empty, repeated and overlong names go.
    QStringList stored{QString(), first, first, QString(5000, QLatin1Char('x'))};
    for (int i = 0; i < 20; ++i) stored << QStringLiteral("/nowhere/%1.ep").arg(i);
    {
        QSettings settings(folder.filePath(QStringLiteral("layout.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("RecentFiles"), stored);
    }
    const QStringList read = form.RecentFiles();
    EXPECT_EQ(read.size(), 8);
    EXPECT_EQ(read.front(), first);
    EXPECT_EQ(read.count(first), 1);
    for (const QString& name : read) EXPECT_FALSE(name.isEmpty() || name.size() > 4096);
}

}  // namespace
}  // namespace corvane

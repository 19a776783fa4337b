#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <cmath>

#include "app/MainWindowFixture.h"
#include "model/MapCells.h"
#include "preview/PreviewLevels.h"
#include "preview/PreviewWalk.h"
#include "preview/ui/PreviewWindow.h"
#include "support/TempFiles.h"
#include "widgets/Action.h"
#include "model/Picture.h"
#include "widgets/GridView.h"

namespace corvane {
namespace {

// The main window on an episode with one 8 x 8 action level and one wall,
// the Level map page shown.
class PreviewWindowTest : public test::MainWindow {
protected:
    void SetUp() override {
        addEpisode(1);
        EditorModel& m = model();
        m.wallCount = 1;
        test::SolidWall(m, 0, 1);
        LevelRecord& level = m.levels[0];
        level.width = 8;
        level.height = 8;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) level.cells[x][y] = {kNoWall, kNoWall};
        level.ceilingColor = 3;
        level.floorColor = 2;
        clickRow("EpList2", 0);
        form.PageControl1->setCurrentWidget(get("TabSheet2"));
        grid = get<GridView>("MapGrid");
    }

    // The grid as painted now, and whether the camera mark's colour shows in cell (c, r).
    bool MarkIn(int c, int r) {
        QImage image(grid->viewport()->size(), QImage::Format_RGB32);
        grid->viewport()->render(&image);
        const QRect cell(grid->toViewport(grid->cellRect(c, r).topLeft()), grid->cellRect(c, r).size());
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (image.pixel(x, y) == qRgb(0xFF, 0x80, 0x00)) return true;
        return false;
    }

    GridView* grid = nullptr;
};

TEST_F(PreviewWindowTest, OpensFromTheMapPageWalksWithKeysAndTheMapShowsTheCamera) {
    test::ExpectControlsAt(form, {{"MapBtn8", {696, 452, 75, 25}, "Preview"}});
    EXPECT_EQ(form.PreviewCamera(), nullptr);
    click("MapBtn8");
    PreviewWindow* preview = form.preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Preview: Untitled"));

    // No hero: the map's centre cell, looking north.
    ASSERT_NE(form.PreviewCamera(), nullptr);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->x, 4.5);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->y, 4.5);
    EXPECT_TRUE(MarkIn(4, 4));

    for (int i = 0; i < 7; ++i) QTest::keyClick(preview, Qt::Key_Up);  // 7 x 0.15 north: into row 3
    EXPECT_NEAR(form.PreviewCamera()->y, 4.5 - 7 * PreviewWindow::kStep, 1e-9);
    QTest::keyClick(preview, Qt::Key_D);
    EXPECT_NEAR(form.PreviewCamera()->degrees, PreviewWindow::kTurn, 1e-9);
    QTest::keyClick(preview, Qt::Key_A);
    QTest::keyClick(preview, Qt::Key_E);  // one step to the east
    EXPECT_NEAR(form.PreviewCamera()->x, 4.5 + PreviewWindow::kStep, 1e-9);
    EXPECT_TRUE(MarkIn(4, 3));
    EXPECT_FALSE(MarkIn(4, 4));

    // A Ctrl+click on the map moves the camera into that cell, and draws nothing.
    get<QRadioButton>("MapRad1")->click();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->toViewport(grid->cellRect(1, 2).center()));
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->x, 1.5);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->y, 2.5);
    EXPECT_TRUE(IsEmptyWall(model().levels[0].cells[1][2].leftWall));
    EXPECT_TRUE(MarkIn(1, 2));
    EXPECT_FALSE(MarkIn(4, 3));

    // Walking north stops at the map's border.
    for (int i = 0; i < 30; ++i) QTest::keyClick(preview, Qt::Key_W);
    EXPECT_GE(form.PreviewCamera()->y, kPreviewBodyRadius);
    EXPECT_LT(form.PreviewCamera()->y, 0.5);

    preview->close();
    EXPECT_EQ(form.PreviewCamera(), nullptr);
    EXPECT_FALSE(MarkIn(1, 0));
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(PreviewWindowTest, FollowsEditsAndTheSelectedLevel) {
    click("MapBtn8");
    PreviewWindow* preview = form.preview();
    ASSERT_NE(preview, nullptr);
    // Looking north from cell (4, 4): nothing but ceiling and floor.
    const std::vector<std::uint8_t> open = preview->frame();
    EXPECT_EQ(open[0], 3);
    EXPECT_EQ(open.back(), 2);

    // Ceiling grey chosen on the page.
    get<QComboBox>("MapList4")->setCurrentIndex(0);
    preview->Refresh();
    EXPECT_EQ(preview->frame()[0], 0);

    // A wall drawn on the cell's top edge (right button, "Draw"): the frame
    // shows it at the next refresh.
    const std::vector<std::uint8_t> before = preview->frame();
    get<QRadioButton>("MapRad1")->click();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->toViewport(grid->cellRect(4, 4).center()));
    ASSERT_EQ(model().levels[0].cells[4][4].topWall, 0);
    // The timer renders it again: wait for the frame to change, at most 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->frame() != before; }, 5000));
    const std::vector<std::uint8_t> walled = preview->frame();
    EXPECT_NE(walled, open);
    const int middle = PreviewWindow::kFrameHeight / 2 * PreviewWindow::kFrameWidth + PreviewWindow::kFrameWidth / 2;
    EXPECT_EQ(walled[middle], 1);

    // No action level selected: the window says so and the map shows no camera.
    model().selectedLevel = -1;
    preview->Refresh();
    EXPECT_EQ(preview->message(), QStringLiteral("No action level is selected."));
    EXPECT_EQ(form.PreviewCamera(), nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Preview"));
    // F12 has no frame to save, and the action says so.
    EXPECT_FALSE(preview->saveFrameAction()->isEnabled());

    // Back on the level, now with a hero: the camera starts where the hero does.
    LevelRecord& level = model().levels[0];
    test::Place(level, 2, 6, 45);
    model().selectedLevel = 0;
    preview->Refresh();
    ASSERT_NE(form.PreviewCamera(), nullptr);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->x, 2.5);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->y, 6.5);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->degrees, 90);
    EXPECT_TRUE(preview->saveFrameAction()->isEnabled());

    // A map that shrinks under the camera brings it back inside.
    level.width = 2;
    preview->Refresh();
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->x, 1.5);
}

TEST_F(PreviewWindowTest, ShowsTheFrameScaledByWholeNumbers) {
    click("MapBtn8");
    PreviewWindow* preview = form.preview();
    ASSERT_NE(preview, nullptr);
    preview->resize(3 * PreviewWindow::kFrameWidth + 50, 3 * PreviewWindow::kFrameHeight + 10);
    preview->Refresh();
    const QImage shown = preview->grab().toImage();
    // Frame scaled by 3, centred: 25 pixels of border left and right, 5 above.
    const QRgb ceiling = qRgb(0xFF, 0xFF, 0xFF);
    EXPECT_EQ(shown.pixel(10, 100), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(25, 5), ceiling);
    EXPECT_EQ(shown.pixel(24, 5), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(25 + 3 * PreviewWindow::kFrameWidth - 1, 5), ceiling);
    EXPECT_EQ(shown.pixel(25 + 3 * PreviewWindow::kFrameWidth, 5), qRgb(0, 0, 0));
}

TEST_F(PreviewWindowTest, OpensBesideTheMainWindowWithTheKeyboardFocus) {
    click("MapBtn8");
    PreviewWindow* preview = form.preview();
    ASSERT_NE(preview, nullptr);
    // Beside the main window where the screen has room; else at the screen's
    // right edge at the frame's own size. Either way on its right, not left of the map's left.
    const QRect main = form.frameGeometry();
    const QRect map(grid->mapToGlobal(QPoint(0, 0)), grid->size());
    const QRect screen = form.screen()->availableGeometry();
    const QRect shown = preview->geometry();
    if (main.right() + 2 * PreviewWindow::kFrameWidth + 16 <= screen.right()) {
        EXPECT_GT(shown.left(), main.right());
        EXPECT_FALSE(shown.intersects(map));
    } else {
        EXPECT_EQ(preview->size(), QSize(PreviewWindow::kFrameWidth, PreviewWindow::kFrameHeight));
        EXPECT_LE(shown.right(), screen.right());
        EXPECT_GT(shown.left(), map.left() + map.width() / 2);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->hasFocus(); }, 5000));
}

TEST_F(PreviewWindowTest, SpaceOpensADoorTheOverlayFollowsTheViewerAndF12SavesTheFrame) {
    // A wall line on x = 5 with a Right door on row 4, beside the camera's start cell (4, 4).
    LevelRecord& level = model().levels[0];
    test::LeftWalls(level, 5, 0, 7, 0);
    level.cells[5][4].leftWall = test::Door(0, DoorKind::Right);
    click("MapBtn8");
    PreviewWindow* preview = form.preview();
    ASSERT_NE(preview, nullptr);
    for (int i = 0; i < 9; ++i) QTest::keyClick(preview, Qt::Key_D);  // east, at the door
    ASSERT_NEAR(form.PreviewCamera()->degrees, 90, 1e-9);
    for (int i = 0; i < 5; ++i) QTest::keyClick(preview, Qt::Key_W);
    EXPECT_LT(form.PreviewCamera()->x, 5 - kPreviewBodyRadius + 1e-9);  // closed: it stops the viewer

    QTest::keyClick(preview, Qt::Key_Space);
    EXPECT_TRUE(preview->doors().Holds({5, 4, false}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->doors().Passable({5, 4, false}); }, 5000));
    for (int i = 0; i < 8; ++i) QTest::keyClick(preview, Qt::Key_W);
    EXPECT_GT(form.PreviewCamera()->x, 5.5);
    EXPECT_EQ(static_cast<int>(form.PreviewCamera()->x), 5);
    EXPECT_EQ(model().levels[0].cells[5][4].leftWall, test::Door(0, DoorKind::Right));  // the document is untouched

    // Tab shows the overlay: the viewer's orange mark is in cell (5, 4), not in (4, 4).
    EXPECT_TRUE(preview->OverlayCellRect(5, 4).isEmpty());
    QTest::keyClick(preview, Qt::Key_Tab);
    ASSERT_TRUE(preview->overlayShown());
    ASSERT_FALSE(preview->OverlayCellRect(5, 4).isEmpty());
    const auto orangeIn = [&](const QImage& shown, const QRect& cell) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (shown.pixel(x, y) == qRgb(0xFF, 0x80, 0x00)) return true;
        return false;
    };
    const QImage shown = preview->grab().toImage();
    EXPECT_TRUE(orangeIn(shown, preview->OverlayCellRect(5, 4)));
    EXPECT_FALSE(orangeIn(shown, preview->OverlayCellRect(4, 4)));
    // It keeps to a corner: most of the frame is left free.
    const QRect overlay = preview->OverlayCellRect(0, 0).united(preview->OverlayCellRect(7, 7));
    EXPECT_LE(overlay.width() * overlay.height() * 9, preview->width() * preview->height());
    QTest::keyClick(preview, Qt::Key_Tab);
    EXPECT_FALSE(preview->overlayShown());

    // F12: the name is asked once, the files numbered after it, the frame at 1:1.
    test::TempDir dir("corvane-preview-shot");
    dialogs.saveImageAnswers.push_back(QString::fromStdString((dir.path() / "walk.png").string()));
    dialogs.whenFileAsked = [this] {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return form.isActiveWindow(); }, 5000));
    };
    preview->Refresh();
    QTest::keyClick(preview, Qt::Key_F12);
    // The file dialog stood on the main window and gave it the keyboard when
    // it closed: the preview takes it back, and walking goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->isActiveWindow() && preview->hasFocus(); }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_EQ(dialogs.count("saveImage"), 1);
    EXPECT_EQ(dialogs.count("error"), 0);
    for (const char* name : {"walk-001.png", "walk-002.png"}) {
        const QImage saved(QString::fromStdString((dir.path() / name).string()));
        ASSERT_FALSE(saved.isNull()) << name;
        ASSERT_EQ(saved.size(), QSize(PreviewWindow::kFrameWidth, PreviewWindow::kFrameHeight));
        const std::vector<std::uint8_t>& frame = preview->frame();
        for (int y = 0; y < saved.height(); y += 7)
            for (int x = 0; x < saved.width(); x += 5)
                ASSERT_EQ(saved.pixel(x, y) & 0xFFFFFF,
                          GreyColor(frame[static_cast<std::size_t>(y * PreviewWindow::kFrameWidth + x)]) & 0xFFFFFF)
                    << x << ", " << y;
    }
    const double x = form.PreviewCamera()->x;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
    EXPECT_LT(form.PreviewCamera()->x, x) << "a step back";
}

}  // namespace
}  // namespace corvane

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "app/MainWindowFixture.h"
#include "model/MapCells.h"
#include "preview/PreviewLevels.h"
#include "preview/PreviewWalk.h"
#include "preview/ui/PreviewWindow.h"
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
    get<QRadioButton>("MapRad1")->click();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->toViewport(grid->cellRect(4, 4).center()));
    ASSERT_EQ(model().levels[0].cells[4][4].topWall, 0);
    QTest::qWait(3 * PreviewWindow::kRefreshMilliseconds);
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

    // Back on the level, now with a hero: the camera starts where the hero does.
    LevelRecord& level = model().levels[0];
    test::Place(level, 2, 6, 45);
    model().selectedLevel = 0;
    preview->Refresh();
    ASSERT_NE(form.PreviewCamera(), nullptr);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->x, 2.5);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->y, 6.5);
    EXPECT_DOUBLE_EQ(form.PreviewCamera()->degrees, 90);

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

}  // namespace
}  // namespace corvane

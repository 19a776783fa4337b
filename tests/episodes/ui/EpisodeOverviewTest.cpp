#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "app/MainWindowFixture.h"
#include "episodes/ui/EpisodeOverview.h"
#include "model/DocumentHistory.h"
#include "support/DrawnLevels.h"
#include "widgets/paint/LevelThumbnail.h"

namespace corvane::test {
namespace {

// Episode "Castle": "Hall" (a closed room with its hero), "Cave" (an open
// map without a hero: errors) and the story text level "Tale".
class EpisodeOverviewTest : public MainWindow {
protected:
    EpisodeOverviewTest() {
        EditorModel& m = Model();
        OneLevelEpisode(m, kClosedRoom, 2, 0, "Castle");
        SetName(m.levels[0].name, "Hall");
        DrawLevel(m.levels[1], {"+-+ ", "|   ", "    ", "    "}, "Cave");
        InitNewLevel(m.levels[2]);
        SetName(m.levels[2].name, "Tale");
        m.levels[2].kind = LevelKind::StoryText;
        m.levelCount = 3;
        form.RefreshEpisodesPage();
    }

    QListWidget* list() {
        EXPECT_NE(form.Overview(), nullptr);
        return FindWidget<QListWidget>(*form.Overview(), "OverviewList1");
    }
    QImage icon(int row) { return list()->item(row)->icon().pixmap(kLevelThumbnailSize).toImage(); }

    void open() {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
        ASSERT_NE(form.Overview(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Overview()->isActiveWindow() && list()->hasFocus(); }, 5000));
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The colours of a thumbnail's pixels, counted.
int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000) == colour;
    return n;
}

TEST_F(EpisodeOverviewTest, ListsEveryLevelWithItsThumbnailSizeAndErrors) {
    open();
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(0)->text(), "Hall\nlevel 0, 4 x 3, no errors");
    EXPECT_TRUE(list()->item(1)->text().startsWith("Cave\nlevel 1, 2 x 2, ")) << list()->item(1)->text().toStdString();
    EXPECT_FALSE(list()->item(1)->text().endsWith("no errors"));
    EXPECT_EQ(list()->item(2)->text(), "Tale\nlevel 2, story text, no errors");
    // The thumbnails: walls drawn dark on the action levels, the hero red in
    // the room; the story level has its page and no map.
    const QImage hall = icon(0);
    const QImage tale = icon(2);
    EXPECT_GT(CountColour(hall, 0xFF202020), 40);
    EXPECT_GT(CountColour(hall, 0xFFE02020), 0);
    EXPECT_EQ(CountColour(icon(1), 0xFFE02020), 0);
    EXPECT_EQ(CountColour(tale, 0xFF202020), 0);
    EXPECT_GT(CountColour(tale, 0xFFFFF8DC), 200);
    EXPECT_EQ(CountColour(hall, 0xFFFFF8DC), 0);

    // Kept live: an edit of one level shows in its thumbnail, the others are
    // as they were; a level added on the Episodes page appears.
    const QImage cave = icon(1);
    {
        DocumentEdit edit(form.History(), Model(), kMapPage, "Draw wall");
        TouchLevel(Model(), 1);
        for (int y = 0; y < 2; ++y) Model().levels[1].cells[1][y].leftWall = 0;
    }
    settle();
    EXPECT_NE(icon(1), cave);
    EXPECT_EQ(icon(0), hall);
    form.activateWindow();
    click("EpBtn8");
    settle();
    EXPECT_EQ(list()->count(), 4);
}

TEST_F(EpisodeOverviewTest, TypingSelectsByNameAndEnterOrDoubleClickOpensTheLevel) {
    open();
    QTest::keyClicks(list(), QStringLiteral("Ta"));
    EXPECT_EQ(list()->currentRow(), 2);
    QTest::keyClick(list(), Qt::Key_Return);
    settle();
    EXPECT_EQ(Model().selectedLevel, 2);
    EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->currentIndex()), "Story text");

    open();
    list()->doItemsLayout();
    const QPoint point = list()->visualItemRect(list()->item(1)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, point);
    settle();
    EXPECT_EQ(Model().selectedLevel, 1);
    EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->currentIndex()), "Level map");
    EXPECT_EQ(list()->currentRow(), 1);
}

}  // namespace
}  // namespace corvane::test

// Windows of their own open beside the main window, not over its map, and take
// the keyboard focus, so that keys such as Alt+F4 reach them.
#include <QApplication>
#include <QScreen>
#include <functional>

#include "app/MainWindowFixture.h"
#include "checks/ui/CheckWindow.h"
#include "objects/ui/AnimationPreview.h"
#include "objects/ui/ObjectsPage.h"
#include "widgets/BesideWindow.h"

namespace corvane::test {

class BesideWindow : public MainWindow {};

TEST(FrameBeside, TheWholeFrameStandsInTheScreensRoomBesideTheMainWindow) {
    // A screen of 1920 x 1080 with a panel of 24 pixels at its top; frames of
    // a 22-pixel title bar and 1-pixel borders.
    const QRect room(0, 24, 1920, 1056);
    const QMargins frame(1, 22, 1, 1);
    struct Case {
        const char* what;
        QRect mainFrame;
        QSize size, least;
        QRect placed;  // the side window's frame
    };
    const QSize fallback(300, 300);
    const QSize least(200, 100);
    const Case cases[] = {
        {"right of it, tops level", {0, 24, 802, 643}, {400, 300}, least, {802, 24, 402, 323}},
        {"left of it", {1000, 24, 802, 643}, {400, 300}, least, {598, 24, 402, 323}},
        {"at the room's right edge", {100, 24, 1700, 643}, {400, 300}, least, {1618, 24, 302, 323}},
        {"the main window's title bar above the room", {0, 0, 802, 643}, {400, 300}, least, {802, 24, 402, 323}},
        {"the main window low on the screen", {0, 900, 802, 643}, {400, 300}, least, {802, 757, 402, 323}},
        {"taller than the room", {0, 24, 802, 643}, {400, 1200}, least, {802, 24, 402, 1056}},
        {"the window cannot be that small", {0, 24, 802, 643}, {400, 1200}, {200, 1100}, {802, 24, 402, 1123}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameBeside(c.mainFrame, c.size, frame, room, fallback, c.least), c.placed) << c.what;
    }
}

TEST_F(BesideWindow, TheCheckAndAnimationWindowsOpenBesideTheMainWindowWithTheFocus) {
    addEpisode(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Case {
        const char* what;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"Check (F7)",
         [this]() -> QWidget* {
             QTest::keyClick(&form, Qt::Key_F7);
             return form.checkWindow();
         }},
        {"Animation...",
         [this]() -> QWidget* {
             showPage("TabSheet5");
             click("ObjBtn12");
             return &get<ObjectsPage>("TabSheet5")->animationPreview();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 5000));
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        // Beside the main window where the screen has room on a side; else at
        // the screen's right edge, right of the map's middle.
        const QRect main = form.frameGeometry();
        const QRect screen = form.screen()->availableGeometry();
        const QRect shown = window->frameGeometry();
        const QWidget* map = get("MapGrid");
        const int mapMiddle = map->mapTo(&form, map->rect().center()).x() + form.geometry().left();
        const bool roomBeside = main.right() + window->width() + 16 <= screen.right() ||
                                main.left() - window->width() - 16 >= screen.left();
        if (roomBeside) {
            EXPECT_FALSE(shown.intersects(main)) << "over the main window";
        } else {
            EXPECT_LE(shown.right(), screen.right());
            EXPECT_GT(shown.left(), mapMiddle);
        }
        EXPECT_EQ(window->pos().y(), form.pos().y());
        // It is the active window and holds the keyboard focus.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() != nullptr && window->isAncestorOf(QApplication::focusWidget()); },
            5000));
        window->close();
    }
}

}  // namespace corvane::test

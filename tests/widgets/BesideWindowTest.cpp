// Windows of their own open beside the main window, not over its map, and take
// the keyboard focus, so that keys such as Alt+F4 reach them.
#include <QApplication>
#include <QScreen>
#include <functional>

#include "app/MainWindowFixture.h"
#include "checks/ui/CheckWindow.h"
#include "objects/ui/AnimationPreview.h"
#include "objects/ui/ObjectsPage.h"

namespace corvane::test {

class BesideWindow : public MainWindow {};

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
             return form.ChecksWindow();
         }},
        {"Animation...",
         [this]() -> QWidget* {
             showPage("TabSheet5");
             click("ObjBtn12");
             return &get<ObjectsPage>("TabSheet5")->AnimationPreviewWidget();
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

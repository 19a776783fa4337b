#include "widgets/BesideWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace corvane {

namespace {

QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

}  // namespace

QRect FrameBeside(const QRect& mainFrame, QSize size, const QMargins& frame, const QRect& room, QSize fallback,
                  QSize least) {
    QSize outer = size.grownBy(frame);
    int x = mainFrame.right() + 1;
    int y = mainFrame.top();
    if (room.isEmpty()) return {QPoint(x, y), outer};
    if (x + outer.width() - 1 > room.right()) {
        if (mainFrame.left() - outer.width() >= room.left()) {
            x = mainFrame.left() - outer.width();
        } else {
            outer = fallback.grownBy(frame);
            x = std::max(room.left(), room.right() + 1 - outer.width());
        }
    }
    // The whole frame on the screen, its title bar included: no taller than
    // the screen's room (nor smaller than the window can be), moved into it.
    outer.setHeight(std::min(outer.height(), std::max(room.height(), least.height() + frame.top() + frame.bottom())));
    y = std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    return {QPoint(x, y), outer};
}

void PlaceBesideWindow(QWidget& window, const QWidget& main, QSize smallest) {
    const QWidget& mainWindow = *main.window();
    const QScreen* screen = mainWindow.screen() != nullptr ? mainWindow.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    // Before it is first shown a window has no frame yet; the window manager
    // gives it one like the main window's.
    QMargins frame = FrameMargins(window);
    if (frame.isNull()) frame = FrameMargins(mainWindow);
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    const QRect outer =
        FrameBeside(mainWindow.frameGeometry(), window.size(), frame, room, smallest.expandedTo(least), least);
    // The client area, so that the frame lands where it was placed whatever
    // the window manager does with a position that includes the frame.
    window.setGeometry(outer.marginsRemoved(frame));
}

void PlaceBesideParentOnce(QWidget& window, bool& placed, QSize smallest) {
    if (placed || window.parentWidget() == nullptr) return;
    placed = true;
    PlaceBesideWindow(window, *window.parentWidget(), smallest);
}

void TakeKeyboardFocus(QWidget& window, QWidget& focus) {
    window.raise();
    window.activateWindow();
    focus.setFocus(Qt::ActiveWindowFocusReason);
}

void NameSideWindow(QWidget& window, const QString& objectName, const QString& title, QSize size) {
    window.setObjectName(objectName);
    window.setWindowTitle(title);
    window.resize(size);
}

}  // namespace corvane

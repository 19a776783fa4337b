/*
 * Places a window to the right of the main one, else to its left, else shrunk at the screen's
 * right edge, and gives a window the keyboard focus.
 */
#include "widgets/BesideWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace corvane {

void PlaceBesideWindow(QWidget& window, const QWidget& main, QSize smallest) {
    const QWidget& mainWindow = *main.window();
    const QRect outer = mainWindow.frameGeometry();
    const QScreen* screen = mainWindow.screen() != nullptr ? mainWindow.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    const int frameExtra = 16;  // the window manager's frame, about
    int x = outer.right() + 1;
    // With a screen ending at 1919 and x at 1200, a width of 700 fits (1916) and 800 does not
    // (2016).
    if (!room.isEmpty() && x + window.width() + frameExtra > room.right()) {
        if (outer.left() - window.width() - frameExtra >= room.left()) {
            x = outer.left() - window.width() - frameExtra;
        } else {
            window.resize(smallest.expandedTo(window.minimumSizeHint()));
            // If even the smallest size is too wide, the left edge stays on screen.
            x = std::max(room.left(), room.right() + 1 - window.width() - frameExtra);
        }
    }
    window.move(x, outer.top());
}

void TakeKeyboardFocus(QWidget& window, QWidget& focus) {
    window.raise();
    window.activateWindow();
    focus.setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace corvane

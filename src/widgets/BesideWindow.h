// Windows of their own (the preview, the Check window, the animation window)
// open beside the main window, not over it, and take the keyboard focus.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace corvane {

// Moves the top-level `window` beside `main`'s window: to its right where the
// screen has room, else to its left. Where neither side has room, `window`
// takes the size `smallest` and stands at the screen's right edge, over the
// main window's right-hand controls rather than over its middle (no smaller
// than its layout allows).
// Frames count: the side window's whole frame, title bar included, stands on
// the screen's available room, and its frame's top is level with the main
// window's where the room allows.
void PlaceBesideWindow(QWidget& window, const QWidget& main, QSize smallest);
// PlaceBesideWindow beside the window's parent, the first time only (which
// `placed` records); later it stays where the user left it.
void PlaceBesideParentOnce(QWidget& window, bool& placed, QSize smallest);

// The frame rectangle PlaceBesideWindow gives a window of client size `size`
// whose frame adds `frame`: beside `mainFrame` (the main window's frame) in
// `room`, else at the room's right edge with client size `fallback`; its
// height cut to the room but not below `least`.
QRect FrameBeside(const QRect& mainFrame, QSize size, const QMargins& frame, const QRect& room, QSize fallback,
                  QSize least);

// A side window's name (its layout name), title and first size.
void NameSideWindow(QWidget& window, const QString& objectName, const QString& title, QSize size);

// Makes `window` the active window and gives `focus` (a widget of it) the
// keyboard focus, so that keys such as Alt+F4 reach it, not the main window.
void TakeKeyboardFocus(QWidget& window, QWidget& focus);

}  // namespace corvane

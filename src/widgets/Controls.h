// Placing the controls of a window or page at their layout positions.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QSpinBox;

namespace corvane {

// Names the control and puts it at (x, y), with the given size or, without
// one, its own preferred size (labels).
template <typename W>
W* Place(W* widget, const char* objectName, int x, int y, int width = -1, int height = -1) {
    widget->setObjectName(QString::fromLatin1(objectName));
    if (width < 0) {
        widget->adjustSize();
        widget->move(x, y);
    } else {
        widget->setGeometry(x, y, width, height);
    }
    return widget;
}
template <typename W>
W* Place(W* widget, const char* objectName, const QRect& geometry) {
    return Place(widget, objectName, geometry.x(), geometry.y(), geometry.width(), geometry.height());
}

// An edit with an up-down spinner for a number (sizes, grid size, degrees):
// named, placed, with its range, step and value, no wrap-around. A typed
// number takes effect when it is finished - Enter, or leaving the field - and
// the spinner's arrows (and arrow keys) take effect at once; never a keystroke
// of a number being typed: typing "48" must not pass through 4. Enter only
// finishes the number: it never reaches a dialog's default button.
QSpinBox* SpinEdit(QWidget* parent, const char* objectName, int x, int y, int minimum, int maximum, int step,
                   int value);

// The layout sizes were made for a narrower font than the Linux default. A
// caption that would be cut off gets a smaller font (down to 6 points, or 8
// pixels for a pixel-sized font) so that it shows whole.

// Buttons, check boxes and radio buttons: the caption fits the room the style
// leaves beside the frame or indicator (CaptionRoom), a push button's caption
// with a margin on either side.
void FitCaption(QAbstractButton* button);
int CaptionRoom(const QAbstractButton* button);
// Labels: the text fits `width` pixels.
void FitCaption(QLabel* label, int width);
// Every button, check box and radio button inside `container`.
void FitCaptions(QWidget* container);

}  // namespace corvane

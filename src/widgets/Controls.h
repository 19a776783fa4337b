// Placing the controls of a window or page at their layout positions.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;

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

// The layout sizes were made for a narrower font than the Linux default. A
// caption that would be cut off gets a smaller font (down to 6 points) so that
// it shows whole.

// Buttons, check boxes and radio buttons: the caption fits the room the style
// leaves beside the frame or indicator.
void FitCaption(QAbstractButton* button);
// Labels: the text fits `width` pixels.
void FitCaption(QLabel* label, int width);
// Every button, check box and radio button inside `container`.
void FitCaptions(QWidget* container);

}  // namespace corvane

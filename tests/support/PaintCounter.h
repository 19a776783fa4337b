// Counts the paint events of the widgets it is installed on.
#pragma once

#include <QEvent>
#include <QObject>

namespace corvane::test {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

}  // namespace corvane::test

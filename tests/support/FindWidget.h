// Finding widgets by their object names under a window or page, and checking
// where they sit. A missing widget is a test failure that names it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLatin1String>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <initializer_list>

namespace corvane::test {

template <class W>
W* FindWidget(const QObject& root, const char* name) {
    W* widget = root.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << "no widget named " << name;
    return widget;
}

// A control's place in its parent and, for a button, its caption (none: not checked).
struct PlacedControl {
    const char* name;
    QRect geometry;
    const char* caption = nullptr;
};

inline void ExpectControlsAt(const QObject& root, std::initializer_list<PlacedControl> controls) {
    for (const PlacedControl& c : controls) {
        QWidget* widget = FindWidget<QWidget>(root, c.name);
        if (widget == nullptr) continue;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && c.caption != nullptr) {
            EXPECT_EQ(button->text().toStdString(), c.caption) << c.name;
        }
    }
}

}  // namespace corvane::test

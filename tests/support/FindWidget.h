// Finds a widget by its object name under a window or page; a missing widget
// is a test failure that names it.
#pragma once

#include <gtest/gtest.h>

#include <QLatin1String>
#include <QObject>

namespace corvane::test {

template <class W>
W* FindWidget(const QObject& root, const char* name) {
    W* widget = root.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << "no widget named " << name;
    return widget;
}

}  // namespace corvane::test

// Modal windows in tests: `WhenModalShown` runs a check on the modal window
// that the next call opens, from that window's own event loop. The check
// closes the window; when it does not (a failed ASSERT returns early, or the
// window is not the one expected), the window is closed anyway and the test
// fails instead of waiting for an answer that never comes. `ExpectNoModal`
// closes and fails a window that should not have opened.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace corvane::test {

inline std::string WidgetName(const QWidget* widget) {
    if (widget == nullptr) return "none";
    return std::string(widget->metaObject()->className()) + " \"" + widget->objectName().toStdString() + "\"";
}

// Closes a modal window without choosing anything: Cancel for a dialog.
inline void CloseModal(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

template <class Window>
void WhenModalShown(std::function<void(Window*)> check) {
    QTimer::singleShot(0, [check] {
        QPointer<QWidget> active = QApplication::activeModalWidget();
        auto* window = qobject_cast<Window*>(active.data());
        if (window == nullptr) {
            ADD_FAILURE() << "expected a modal " << Window::staticMetaObject.className() << ", found "
                          << WidgetName(active);
        } else {
            check(window);
        }
        if (active != nullptr && active->isVisible() && QApplication::activeModalWidget() == active) {
            if (window != nullptr) ADD_FAILURE() << "the check left " << WidgetName(active) << " open";
            CloseModal(active);
        }
    });
}

// Runs `action`, which must open no modal window: one that opens is closed and
// fails the test.
inline void ExpectNoModal(const std::function<void()>& action) {
    auto pending = std::make_shared<bool>(true);
    QTimer::singleShot(0, [pending] {
        if (!*pending) return;
        *pending = false;
        if (QWidget* active = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "an unexpected modal window: " << WidgetName(active);
            CloseModal(active);
        }
    });
    action();
    QCoreApplication::processEvents();
    *pending = false;
}

}  // namespace corvane::test

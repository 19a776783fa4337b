#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "widgets/Action.h"

namespace corvane {
namespace {

// An action runs only while its can-check allows it, however it is reached: a
// click of its button, its shortcut, or a trigger while its enabled state is
// stale; its buttons follow its enabled state.
TEST(Action, RunsOnlyWhileItsCanCheckAllowsItAndItsButtonFollowsIt) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    auto* box = new QCheckBox(QStringLiteral("On"), &window);
    box->move(0, 40);
    box->adjustSize();   // a click in its middle hits its label
    bool can = false;
    int runs = 0;
    bool boxStateSeen = false;
    Action action(QStringLiteral("GoBtn"), QStringLiteral("Go"), [&] { ++runs; }, [&] { return can; },
                  QKeySequence(QStringLiteral("Ctrl+K")), &window);
    Action boxAction(QStringLiteral("OnBox"), QStringLiteral("On"), [&] { boxStateSeen = box->isChecked(); }, {}, {},
                     &window);
    window.addAction(&action);
    action.Bind(button);
    boxAction.Bind(box);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(action.objectName(), "GoBtn");

    action.UpdateEnabled();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);

    // Enabled, but the check says no by now (a change since the last update).
    action.setEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    action.trigger();
    EXPECT_FALSE(action.Run());
    EXPECT_EQ(runs, 0);

    can = true;
    action.UpdateEnabled();
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);

    // A check box has its new state when the command runs.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(boxStateSeen);
}

}  // namespace
}  // namespace corvane

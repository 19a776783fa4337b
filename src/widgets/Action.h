// A command of a page or window: what a button, a shortcut or both run. Its
// object name is the layout name of its button ("WallBtn2"), or a name of its
// own for a command that only has a shortcut. It runs only while its can-check
// allows it, so neither a stale button nor a shortcut reaches a command that
// cannot act; its enabled state (and that of its buttons) follows the
// can-check when UpdateEnabled runs, which the page does at the end of each
// rebuild (Page::UpdateActions).
#pragma once

#include <QAction>
#include <QKeySequence>
#include <functional>

class QAbstractButton;

namespace corvane {

class Action : public QAction {
    Q_OBJECT
public:
    // `canRun` empty: the command can always act.
    Action(const QString& objectName, const QString& caption, std::function<void()> run,
           std::function<bool()> canRun = {}, const QKeySequence& shortcut = {}, QObject* parent = nullptr);

    bool CanRun() const { return !canRun_ || canRun_(); }
    // Sets the enabled state from the can-check.
    void UpdateEnabled() { setEnabled(CanRun()); }
    // Runs the command when the can-check allows it; true when it ran.
    bool Run();

    // A click of `button` triggers the action (a check box has already taken
    // its new state, which the command reads); the button is enabled exactly
    // while the action is.
    void Bind(QAbstractButton* button);

private:
    std::function<void()> run_;
    std::function<bool()> canRun_;
};

}  // namespace corvane

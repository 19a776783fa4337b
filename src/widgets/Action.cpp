/*
 * Turns a triggered QAction into a run of its command, asking the can-check again at that moment,
 * and passes its enabled state on to bound buttons.
 */
#include "widgets/Action.h"

#include <QAbstractButton>

namespace corvane {

Action::Action(const QString& objectName, const QString& caption, std::function<void()> run,
               std::function<bool()> canRun, const QKeySequence& shortcut, QObject* parent)
    : QAction(caption, parent), run_(std::move(run)), canRun_(std::move(canRun)) {
    setObjectName(objectName);
    if (!shortcut.isEmpty()) setShortcut(shortcut);
    connect(this, &QAction::triggered, this, [this] { Run(); });
}

bool Action::Run() {
    if (!CanRun()) return false;
    run_();
    return true;
}

void Action::Bind(QAbstractButton* button) {
    // enabledChanged reports later changes only, so the present state is copied first.
    button->setEnabled(isEnabled());
    connect(button, &QAbstractButton::clicked, this, [this] { trigger(); });
    connect(this, &QAction::enabledChanged, button, &QWidget::setEnabled);
}

}  // namespace corvane

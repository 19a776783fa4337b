/*
 * Ties copy and paste actions to one list and carries a clipboard part through a paste command to
 * a message. Page::PasteIntoList supplies the page's Edit as the step, PasteIntoListFromClipboard
 * runs the core paste inside it, and PasteFromClipboard turns a refusal at either stage into a
 * warning.
 */
#include "widgets/ListCopyPaste.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

#include "widgets/Action.h"
#include "widgets/DialogService.h"
#include "widgets/Page.h"
#include "widgets/PartClipboard.h"

namespace corvane {

void BindListCopyPaste(QListWidget& list, Action& copy, Action& paste) {
    copy.setShortcut(QKeySequence::Copy);
    paste.setShortcut(QKeySequence::Paste);
    for (Action* action : {&copy, &paste}) {
        // This context only works on a widget that holds the action, hence addAction; the default
        // context would span the whole window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        list.addAction(action);
    }
    // With paste as the context object the connection ends when the action is destroyed, so the
    // captured reference cannot dangle.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &paste, [&paste] { paste.UpdateEnabled(); });
}

std::optional<QString> PasteFromClipboard(DialogService& dialogs, const QString& caption, Part& part,
                                          const std::function<ListPasteOutcome(const Part&)>& paste) {
    const std::string taken = TakePartFromClipboard(part);
    // A non-empty taken is the reason the clipboard gave no part; paste is then not run.
    const ListPasteOutcome outcome = taken.empty() ? paste(part) : ListPasteOutcome(Outcome::Refused(taken));
    if (!outcome) {
        dialogs.warning(caption, QString::fromStdString(outcome.Reason()));
        return std::nullopt;
    }
    return QString::fromStdString(outcome.Value());
}

std::optional<QString> PasteIntoListFromClipboard(DialogService& dialogs, const QString& caption, Part& part,
                                                  EditorModel& model, LibraryList list,
                                                  const std::function<void(const std::function<void()>&)>& edit) {
    return PasteFromClipboard(dialogs, caption, part, [&](const Part& pasted) {
        OutcomeOf<LibraryPasted> result;
        // edit returns nothing, so the result comes out by reference; edit must run the command
        // before it returns.
        edit([&] { result = PasteIntoLibraryList(model, pasted, list); });
        if (!result) return ListPasteOutcome(result);
        return ListPasteOutcome::Done(result.Value().added + ".");
    });
}

std::optional<QString> Page::PasteIntoList(const QString& caption, Part& part, LibraryList list) {
    return PasteIntoListFromClipboard(Host().Dialogs(), caption, part, Model(), list,
                                      [&](const std::function<void()>& command) { Edit(caption, command); });
}

}  // namespace corvane

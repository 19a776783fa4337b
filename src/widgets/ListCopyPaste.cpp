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
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        list.addAction(action);
    }
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &paste, [&paste] { paste.UpdateEnabled(); });
}

std::optional<QString> PasteFromClipboard(DialogService& dialogs, const QString& caption, Part& part,
                                          const std::function<PasteOutcome(const Part&)>& paste) {
    PasteOutcome outcome;
    outcome.message = TakePartFromClipboard(part);
    if (outcome.message.empty()) outcome = paste(part);
    if (!outcome.done) {
        dialogs.warning(caption, QString::fromStdString(outcome.message));
        return std::nullopt;
    }
    return QString::fromStdString(outcome.message);
}

std::optional<QString> PasteIntoListFromClipboard(DialogService& dialogs, const QString& caption, Part& part,
                                                  EditorModel& model, LibraryList list,
                                                  const std::function<void(const std::function<void()>&)>& edit) {
    return PasteFromClipboard(dialogs, caption, part, [&](const Part& pasted) {
        LibraryPasteResult result;
        edit([&] { result = PasteIntoLibraryList(model, pasted, list); });
        return PasteOutcome{result.done, result.message + (result.done ? "." : "")};
    });
}

std::optional<QString> Page::PasteIntoList(const QString& caption, Part& part, LibraryList list) {
    return PasteIntoListFromClipboard(Host().Dialogs(), caption, part, Model(), list,
                                      [&](const std::function<void()>& command) { Edit(caption, command); });
}

}  // namespace corvane

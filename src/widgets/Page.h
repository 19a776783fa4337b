// Base of the five pages of the main window. A page reads everything it shows
// from the model through its host; its ShowPage runs from showEvent whenever
// the page becomes visible. Its commands are Actions (AddAction); each change
// of the document runs through Edit, which records it as one named step.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "widgets/Action.h"
#include "widgets/Latin1.h"
#include "widgets/PageHost.h"

namespace corvane {

struct Part;
enum class LibraryList;

class Page : public QWidget {
    Q_OBJECT
public:
    Page(PageHost& host, const QString& objectName, corvane::PageNumber page, QWidget* parent = nullptr)
        : QWidget(parent), host_(host), page_(page) {
        setObjectName(objectName);
    }
    // A page that records its steps without a page number (-1).
    Page(PageHost& host, const QString& objectName, QWidget* parent = nullptr)
        : QWidget(parent), host_(host), page_(-1) {
        setObjectName(objectName);
    }

    std::int32_t PageNumber() const { return page_; }
    // Rebuilds everything the page shows from the model; the window calls it
    // on whichever page it shows.
    virtual void Refresh() = 0;
    const std::vector<Action*>& Actions() const { return actions_; }
    // Sets the enabled state of every action (and so of its buttons) from its
    // can-check; a rebuild ends with it.
    void UpdateActions() {
        for (Action* action : actions_) action->UpdateEnabled();
    }

protected:
    PageHost& Host() { return host_; }
    EditorModel& Model() { return host_.Model(); }

    // A command of the page. A button of the page with the same object name
    // (its layout name) runs it and is enabled exactly while it is.
    Action* AddAction(const QString& objectName, const QString& caption, std::function<void()> run,
                      std::function<bool()> canRun = {}, const QKeySequence& shortcut = {}) {
        auto* action = new Action(objectName, caption, std::move(run), std::move(canRun), shortcut, this);
        if (auto* button = findChild<QAbstractButton*>(objectName)) action->Bind(button);
        actions_.push_back(action);
        return action;
    }

    // Runs `command` as one step named `stepName` ("Delete wall 2") and returns what the command
    // returned. No step is recorded without a history or a change. Typing steps pass
    // StepKind::Typing.
    template <class F>
    decltype(auto) Edit(const QString& stepName, F&& command, StepKind kind = StepKind::Plain) {
        const std::string name = ToLatin1Bytes(stepName);
        DocumentEdit edit(host_.History(), Model(), page_, name, kind);
        if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
            std::forward<F>(command)();
            edit.End();
        } else {
            auto result = std::forward<F>(command)();
            edit.End();
            return result;
        }
    }

    // Pastes the clipboard's walls or objects into the library list `list` as
    // one step named `caption`: what the paste says, nothing when it did not
    // paste (ListCopyPaste).
    std::optional<QString> PasteIntoList(const QString& caption, Part& part, LibraryList list);

private:
    PageHost& host_;
    std::int32_t page_;
    std::vector<Action*> actions_;
};

}  // namespace corvane

// Checks that a page's or window's buttons are wired through its Actions: each
// button has the action of its layout name, and is enabled exactly while that
// action's can-check holds. A host that records the document history, for
// tests of step names.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QString>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/DocumentHistory.h"
#include "support/TestHost.h"
#include "widgets/Action.h"

namespace corvane::test {

// What each action's can-check answered over the states a test went through.
using CanAnswers = std::map<QString, std::set<bool>>;

// Every button under `owner` (except those named in `without`) has an action
// of its name among `actions` and is enabled exactly while the action can
// run. Adds each action's answer to `answers`.
inline void ExpectButtonsFollowActions(const QWidget& owner, const std::vector<Action*>& actions,
                                       const std::string& state, CanAnswers& answers,
                                       const std::set<QString>& without = {}) {
    for (const QAbstractButton* button : owner.findChildren<QAbstractButton*>()) {
        if (button->objectName().isEmpty() || without.count(button->objectName()) != 0) continue;
        const Action* action = nullptr;
        for (const Action* a : actions)
            if (a->objectName() == button->objectName()) action = a;
        if (action == nullptr) {
            ADD_FAILURE() << button->objectName().toStdString() << " has no action";
            continue;
        }
        const bool can = action->CanRun();
        answers[action->objectName()].insert(can);
        EXPECT_EQ(button->isEnabled(), can) << button->objectName().toStdString() << " in state " << state;
        EXPECT_EQ(action->isEnabled(), can) << action->objectName().toStdString() << " in state " << state;
    }
}

// The actions named in `varying` answered both yes and no.
inline void ExpectBothAnswers(const CanAnswers& answers, std::initializer_list<const char*> varying) {
    for (const char* name : varying) {
        const auto found = answers.find(QLatin1String(name));
        EXPECT_TRUE(found != answers.end() && found->second.size() == 2) << name << " never changed its answer";
    }
}

// A page host whose commands are recorded in a document history.
class RecordingHost : public TestHost {
public:
    RecordingHost() { ResetModelSelections(document_.Model()); }
    EditorModel& Model() override { return document_.Model(); }
    Document* EditedDocument() override { return &document_; }
    DocumentHistory& Steps() { return document_.History(); }
    std::string UndoName() const { return std::string(document_.History().UndoName()); }

private:
    Document document_;
};

}  // namespace corvane::test

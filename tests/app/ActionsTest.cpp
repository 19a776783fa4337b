// The buttons of the Episodes, Story text and Walls pages run through their
// actions, enabled exactly by the actions' can-checks; the main window's
// shortcuts reach the actions, and its status line names the steps that
// Ctrl+Z and Ctrl+Y would act on.
#include <QAbstractButton>
#include <map>
#include <set>
#include <string_view>

#include "app/MainWindowFixture.h"
#include "episodes/EpisodeCommands.h"
#include "walls/WallLibrary.h"
#include "walls/ui/WallsPage.h"
#include "widgets/Action.h"
#include "widgets/Page.h"

namespace corvane::test {
namespace {

// Adds to the main window fixture a set of numbered model states and a way to press Ctrl
// shortcuts. The states are built directly on the model, so the pages have to be refreshed before
// their buttons mean anything.
class Actions : public MainWindow {
protected:
    // Lays out model state `s` with the core's commands and rebuilds the pages.
    std::string layOut(int s) {
        EditorModel& m = Model();
        NewDocument(m);
        std::string state = "no episode";
        // State 0 skips this block and keeps the bare new document, the default case below.
        if (s > 0) {
            const bool full = s == 3;
            for (int e = 0; e < (full ? kMaxEpisodes : 2); ++e) AddEpisode(m);
            // States 1 and 4 select the first episode, the others the last: index 1 of 2 in state
            // 2, and the last of a full set in state 3.
            SelectEpisode(m, s == 1 || s == 4 ? 0 : m.episodeCount - 1);
            while (m.levelCount < (full ? kMaxLevels : 3)) AddLevel(m);
            while (m.wallCount < (full ? kMaxWalls : 3)) AddWall(m);
        }
        switch (s) {
            case 1:
                SelectLevel(m, 0);
                m.selectedWall = 0;
                state = "the first episode, level and wall";
                break;
            case 2:
                SelectLevel(m, 1);
                // Wall 1 of 0 to 2 has a neighbour on both sides. It must be selected before the
                // next call, which takes no index and works on the selected wall.
                m.selectedWall = 1;
                SetWallCornerImage(m, true);
                state = "the last episode, a middle level, a middle wall with its corner image";
                break;
            case 3:
                // With every list full and its last entry selected, this state supplies the "no"
                // of the add commands and of moving an entry further down.
                SelectLevel(m, m.levelCount - 1);
                m.selectedWall = m.wallCount - 1;
                state = "16 episodes, 256 levels and 64 walls, the last of each selected";
                break;
            case 4:
                SelectLevel(m, -1);
                m.selectedWall = -1;
                state = "an episode, no level or wall selected";
                break;
            default:
                break;
        }
        // The commands above changed only the model; without these refreshes the buttons would
        // still show the previous state.
        form.RefreshEpisodesPage();
        get<WallsPage>("TabSheet4")->RefreshWallsPage();
        return state;
    }
    // Must match the states layOut knows, 0 to 4; a new case is not tested until this is raised.
    static constexpr int kStates = 5;

    void ctrl(Qt::Key key) {
        QTest::keyClick(&form, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
};

}  // namespace

// Works in three passes: each button is matched to an action by object name, then button and
// action are compared in every state, and finally the collected answers are checked, so that a
// comparison that only ever saw one answer does not pass unnoticed.
TEST_F(Actions, EveryButtonIsEnabledExactlyWhileItsActionCanRun) {
    const char* const sheets[] = {"TabSheet1", "TabSheet3", "TabSheet4"};
    // Every button of these pages has its action.
    for (const char* sheet : sheets) {
        Page* page = get<Page>(sheet);
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            bool found = false;
            for (Action* action : page->Actions()) found = found || action->objectName() == button->objectName();
            EXPECT_TRUE(found) << sheet << ": " << button->objectName().toStdString() << " has no action";
        }
    }

    // Holds the answers of CanRun per action over all states; a set of size 2 means both true and
    // false occurred.
    std::map<QString, std::set<bool>> seen;
    for (int s = 0; s < kStates; ++s) {
        const std::string state = layOut(s);
        for (const char* sheet : sheets) {
            Page* page = get<Page>(sheet);
            for (Action* action : page->Actions()) {
                auto* button = page->findChild<QAbstractButton*>(action->objectName());
                // A command without a button has its keys (the lists' Ctrl+C and Ctrl+V).
                if (button == nullptr && !action->shortcut().isEmpty()) continue;
                // Stops the test here because the button is dereferenced below. An action with
                // neither a button nor a shortcut could not be reached by the user.
                ASSERT_NE(button, nullptr) << action->objectName().toStdString();
                const bool can = action->CanRun();
                EXPECT_EQ(button->isEnabled(), can) << action->objectName().toStdString() << " in state: " << state;
                seen[action->objectName()].insert(can);
            }
        }
    }
    // The states reach both answers of every check that can say no.
    for (const char* name : {"EpBtn1", "EpBtn2", "EpBtn3", "EpBtn11", "EpBtn12", "EpBtn8", "EpBtn9", "EpBtn10",
                             "EpBtn13", "EpBtn14", "EpBtn15", "EpRad1", "EpRad2", "WallBtn1", "WallBtn2", "WallBtn3",
                             "WallBtn4", "WallBtn5", "WallBtn6", "WallCheck1", "WallCheck2", "WallCheck3"}) {
        // A name that no action bears yields an empty set, so a misspelt or removed entry fails
        // too. As an example, EpBtn1 gets its "no" from state 3, where no further episode fits.
        EXPECT_EQ(seen[QLatin1String(name)].size(), 2u) << name;
    }
    // Comparing with the whole set demands that the action was seen and could run in every state,
    // even with no episode.
    for (const char* name : {"EpBtn4", "EpBtn5", "EpBtn6", "EpBtn7", "EpBtnCheck"})
        EXPECT_EQ(seen[QLatin1String(name)], std::set<bool>{true}) << name;
}

// The file shortcuts are the Episodes page's actions, held by the window
// (FileCommands.ShortcutsRunTheFileCommandsFromAnyPage presses them).
TEST_F(Actions, TheWindowHoldsItsOwnShortcutsAndThoseOfThePagesActions) {
    std::map<QString, Action*> byKeys;
    // Goes through all key sequences of an action, not just the first, because RedoAction answers
    // to both Ctrl+Y and Ctrl+Shift+Z. Two actions on one sequence would be ambiguous to Qt, and
    // neither would be triggered.
    for (Action* action : form.WindowActions())
        for (const QKeySequence& keys : action->shortcuts()) {
            EXPECT_EQ(byKeys.count(keys.toString()), 0u) << keys.toString().toStdString() << " twice";
            byKeys[keys.toString()] = action;
        }
    const std::pair<const char*, const char*> expected[] = {
        {"Ctrl+N", "EpBtn4"},     {"Ctrl+O", "EpBtn5"},     {"Ctrl+S", "EpBtn6"},      {"Ctrl+Shift+S", "EpBtn7"},
        {"Ctrl+Z", "UndoAction"}, {"Ctrl+Y", "RedoAction"}, {"Ctrl+Shift+Z", "RedoAction"},
        {"F5", "PreviewAction"},  {"F7", "CheckAction"},  {"Ctrl+R", "RunScriptAction"}};
    for (const auto& [keys, name] : expected) {
        // Looking up absent keys inserts a null pointer, which the assertion below catches before
        // it is used.
        Action* action = byKeys[QLatin1String(keys)];
        ASSERT_NE(action, nullptr) << keys;
        EXPECT_EQ(action->objectName(), name) << keys;
        // The parent shows who owns the action: the Episodes page for the EpBtn names, the window
        // itself for the rest.
        EXPECT_EQ(action->parent(), std::string_view(name).starts_with("EpBtn") ? static_cast<QObject*>(get("TabSheet1"))
                                                                       : static_cast<QObject*>(&form))
            << keys;
    }
}

// Follows the line through an empty history, new steps, an undo and a redo, and presses each
// shortcut once more where it has nothing to act on.
TEST_F(Actions, TheStatusLineNamesTheStepsThatCtrlZAndCtrlYWouldActOn) {
    auto* status = get<QLabel>("StatusLine");
    auto* undo = form.findChild<Action*>("UndoAction");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(status->text(), "");
    EXPECT_FALSE(undo->isEnabled());
    ctrl(Qt::Key_Z);   // nothing to take back: nothing happens
    EXPECT_EQ(status->text(), "");

    addEpisode(1);
    // Adding an episode with one level leaves the level as the latest step, and only the latest is
    // named.
    EXPECT_EQ(status->text(), "Undo: Add level (Ctrl+Z)");
    EXPECT_TRUE(undo->isEnabled());
    showPage("TabSheet4");
    for (int i = 0; i < 3; ++i) click("WallBtn1");
    clickRow("WallList1", 2);
    // The answer must be queued before the click, since deleting asks for confirmation while the
    // click is being handled.
    dialogs.confirmAnswers = {true};
    click("WallBtn2");
    EXPECT_EQ(status->text(), "Undo: Delete wall 2 (Ctrl+Z)");

    ctrl(Qt::Key_Z);
    // The deletion moves to the redo side, and the third of the three added walls is the next step
    // to undo.
    EXPECT_EQ(status->text(), "Undo: Add wall (Ctrl+Z)    Redo: Delete wall 2 (Ctrl+Y)");
    ctrl(Qt::Key_Y);
    EXPECT_EQ(status->text(), "Undo: Delete wall 2 (Ctrl+Z)");
    ctrl(Qt::Key_Y);   // nothing to do again
    EXPECT_EQ(status->text(), "Undo: Delete wall 2 (Ctrl+Z)");
}

}  // namespace corvane::test

/*
 * Drives the editor's main window through its script features and checks the resulting text, model
 * and undo history. The fixture builds a two-episode file with the model functions, opens it in
 * the form and selects rows as a user would; file dialogs take their answers from a queue filled
 * beforehand. Script runs must either become one undo step or leave the model equal to a snapshot
 * taken earlier. The last two tests follow findings, read from a merge report or produced by check
 * scripts, into the Check window and from there to a map cell.
 */
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>

#include "app/MainWindowFixture.h"
#include "app/CheckScripts.h"
#include "app/ScriptWindow.h"
#include "checks/ui/CheckWindow.h"
#include "map/ui/MapPage.h"
#include "map/ui/MapWindow.h"
#include "episodes/EpisodeCommands.h"
#include "map/MapTools.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/HistoryRecords.h"
#include "model/MapCells.h"
#include "support/TempFiles.h"
#include "walls/WallLibrary.h"
#include "widgets/Action.h"

using namespace corvane;

namespace {

// Writes both episodes and the selected level; what it prints shows.
constexpr char kChanges[] = R"(
const [first, second] = document.episodes;
second.name = "Renamed";
second.levels[0].setEdge(1, 1, "left", {wall: 2});
first.levels[1].setEdge(2, 2, "top", {door: 1, kind: "vanish"});
first.addLevel("story", "Epilogue").text = "The end";
print("levels:", first.levels.length, second.levels.length);
)";

// Episodes "First" (two 6 x 5 levels) and "Second" (one), three walls each;
// "First" selected with its level 1.
class ScriptRuns : public test::MainWindow {
protected:
    // Builds the file in a separate model, saves it and opens it through the form, so the tests
    // start from a loaded document. The inner loop gives episode 0 two levels (2 - 0) and episode
    // 1 one level (2 - 1).
    ScriptRuns() {
        ModelPtr model = AllocateModel();
        EditorModel& m = *model;
        ResetModelSelections(m);
        for (int e = 0; e < 2; ++e) {
            EXPECT_TRUE(AddEpisode(m));
            EXPECT_TRUE(SelectEpisode(m, e).encode.IsDone());
            RenameEpisode(m, e == 0 ? "First" : "Second");
            for (int w = 0; w < 3; ++w) AddWall(m);
            for (int l = 0; l < 2 - e; ++l) {
                AddLevel(m);
                SelectLevel(m, l);
                SetMapWidth(m, 6);
                SetMapHeight(m, 5);
            }
        }
        // No episode is selected any more when the model is saved; the selection the tests rely on
        // comes from the clicks below.
        EXPECT_TRUE(SelectEpisode(m, -1).encode.IsDone());
        const std::string file = (dir / "two.ep").string();
        EXPECT_TRUE(SaveEpisodeFile(m, file).IsDone());
        form.OpenEpisodeFile(QString::fromStdString(file));
        // The episode comes first, because the second list holds the levels of the selected
        // episode.
        clickRow("EpList1", 0);
        clickRow("EpList2", 1);
    }

    // The script kChanges, then `ending`.
    QString Script(const std::string& name, const char* ending) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(dir / name) << kChanges << ending;
        return QString::fromStdString((dir / name).string());
    }
    // The answer must be queued before the trigger, which asks for the file and returns only when
    // the run is over. True means that the script window is visible, not that the script
    // succeeded: a failing script gives true as well.
    bool Run(const QString& path) {
        dialogs.openAnswers.push_back(path);
        form.findChild<Action*>(QStringLiteral("RunScriptAction"))->trigger();
        return form.ScriptsWindow() != nullptr && form.ScriptsWindow()->isVisible();
    }
    // Needs an existing script window, so tests assert on Run() or on the window pointer first.
    QString Output() { return form.ScriptsWindow()->outputText->toPlainText(); }
    QString Status() { return form.ScriptsWindow()->statusLabel->text(); }
    ::testing::AssertionResult Unchanged() {
        // Compares with the last KeepBefore(), which must therefore come before the run under
        // test; `where` carries the first difference into the failure message.
        std::string where;
        if (UsedPartsEqual(form.Model(), *before, &where)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "differs in " << where;
    }
    void KeepBefore() { CopyUsedParts(*before, form.Model()); }

    test::TempDir dir{"corvane-script-window"};
    ModelPtr before = AllocateModel();
};


TEST_F(ScriptRuns, ARunIsOneStepThatOneCtrlZTakesBackAcrossEpisodes) {
    KeepBefore();
    // Counted after the fixture's setup, so the test checks the growth by one and not an absolute
    // number.
    const std::int32_t steps = form.EditedDocument()->History().UndoCount();
    const QString path = Script("many.js", "print('done')\n");
    ASSERT_TRUE(Run(path));
    // The first episode had two levels and gained "Epilogue", hence 3; the second keeps its 1.
    EXPECT_EQ(Output(), "levels: 3 1\ndone");
    EXPECT_TRUE(Status().contains("ran to its end")) << Status().toStdString();
    EditorModel& m = form.Model();
    EXPECT_EQ(m.selectedEpisode, 0);
    EXPECT_EQ(m.levelCount, 3);
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled,Epilogue");   // the page shows the run
    // The script's {door: 1, kind: "vanish"} becomes one code: the door flag, the kind's bits and
    // the number 1 joined by OR.
    EXPECT_EQ(m.levels[1].cells[2][2].topWall, static_cast<WallCode>(kDoorFlag | static_cast<int>(DoorKind::Vanish) | 1));
    EXPECT_EQ(form.EditedDocument()->History().UndoCount(), steps + 1);
    EXPECT_EQ(form.EditedDocument()->History().UndoName(), "Script many.js");
    EXPECT_EQ(text("StatusLine"), "Undo: Script many.js (Ctrl+Z)");

    form.findChild<Action*>(QStringLiteral("UndoAction"))->trigger();
    EXPECT_TRUE(Unchanged());
    // The rename happened in the episode that is not selected, so this shows that the single undo
    // reaches beyond the selected one.
    EXPECT_EQ(items("EpList1").split(',').value(1), "Second");
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
}

// The map window's "Run script..." runs the window's Ctrl+R.
TEST_F(ScriptRuns, TheMapWindowsButtonRunsAScript) {
    form.OpenMapWindow();
    ASSERT_NE(form.LargeMapWindow(), nullptr);
    // Run() would trigger the main window's action, so the answer is queued by hand and the button
    // clicked instead.
    dialogs.openAnswers.push_back(Script("button.js", "print('from the map window')\n"));
    test::FindWidget<QPushButton>(*form.LargeMapWindow(), "MapWinRunScript")->click();
    ASSERT_NE(form.ScriptsWindow(), nullptr);
    EXPECT_EQ(Output(), "levels: 3 1\nfrom the map window");
    EXPECT_EQ(form.EditedDocument()->History().UndoName(), "Script button.js");
}

TEST_F(ScriptRuns, AFailedAndAStoppedScriptChangeNothing) {
    KeepBefore();
    const std::int32_t steps = form.EditedDocument()->History().UndoCount();
    ASSERT_TRUE(Run(Script("bad.js", "null.x = 1;\n")));
    EXPECT_EQ(Output(), "levels: 3 1\nbad.js:8: TypeError: Value is null and could not be converted to an object");
    EXPECT_EQ(Status(), "bad.js failed: nothing was changed.");
    EXPECT_TRUE(Unchanged());
    EXPECT_EQ(form.EditedDocument()->History().UndoCount(), steps);

    // Stop, clicked while the script loops: the window is served meanwhile.
    auto* press = new QTimer(form.ScriptsWindow());
    // Run() blocks until the script ends, so the click has to be scheduled beforehand. The timer
    // can fire only if events are processed during the loop; its parent, the script window, exists
    // since the run above.
    press->setSingleShot(true);
    QObject::connect(press, &QTimer::timeout, form.ScriptsWindow(), [this] {
        QTest::mouseClick(form.ScriptsWindow()->stopButton, Qt::LeftButton);
    });
    press->start(300);
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(Run(Script("loop.js", "while (true) {}\n")));
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(Output(), "levels: 3 1\nloop.js: stopped");
    EXPECT_EQ(Status(), "loop.js was stopped: nothing was changed.");
    EXPECT_TRUE(Unchanged());
    EXPECT_EQ(form.EditedDocument()->History().UndoCount(), steps);
    EXPECT_FALSE(form.ScriptsWindow()->stopButton->isEnabled());

    // A file that cannot be read is told; nothing runs.
    ASSERT_TRUE(Run(QString::fromStdString((dir / "missing.js").string())));
    // Only the start is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(Output().startsWith("missing.js: ")) << Output().toStdString();
    EXPECT_EQ(Status(), "missing.js could not be read: nothing was run.");
    EXPECT_TRUE(Unchanged());
}

// The check scripts of the user's folder add their findings, with places that
// the Check window shows; one that fails or runs too long is one finding.
// A merge's report: its conflicts join the Check window's findings of their
// episode, and Enter shows the edge of one on the map.
TEST_F(ScriptRuns, AMergeReportsConflictsShowInTheCheckWindowAndJumpToTheirPlaces) {
    std::ofstream(dir / "out.ep.conflicts")
        << "episode 0 \"Main\", level 1 \"Untitled\", edge 3,2 top: base wall 0, ours wall 1, theirs empty; ours kept\n"
        << "episode 0 \"Main\", wall 4 of theirs: base none, ours none, theirs added, but there is no room; ours kept\n"
        << "episode 1 \"Other\", level 0 \"A\", name: base \"A\", ours \"B\", theirs \"C\"; ours kept\n"
        << "2 conflicts; the merged file holds our side there.\n";
    form.SetCheckScriptFolder(QString());
    form.ShowMergeReport(QString::fromStdString((dir / "out.ep.conflicts").string()));
    ASSERT_NE(form.ChecksWindow(), nullptr);
    CheckWindow& window = *form.ChecksWindow();
    // The report has three conflict lines, two for episode 0 and one for episode 1; episode 0 is
    // selected.
    ASSERT_EQ(window.OwnFindings().size(), 2u) << "the selected episode's conflicts only";
    EXPECT_EQ(window.OwnFindings()[0].rule, "merge-conflict");
    EXPECT_EQ(window.OwnFindings()[1].place.kind, PlaceKind::Episode);
    // ItemOf() counts the built-in findings first and the own ones after them, so the number of
    // built-in findings is the index of the first own one: with 4 built in, own finding 0 is item
    // 4.
    QTreeWidgetItem* edge = window.ItemOf(static_cast<int>(window.Findings().size()));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->parent()->text(0), "Level 1 \"Untitled\"");
    auto* list = test::FindWidget<QTreeWidget>(window, "CheckList1");
    list->setCurrentItem(edge);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(form.Model().selectedLevel, 1);
    // The report's "edge 3,2" is column 3, row 2 of the marked cell.
    EXPECT_EQ(test::FindWidget<MapPage>(form, "TabSheet2")->MarkedCell(), QPoint(3, 2));
    // A report that cannot be read is said; nothing else changes.
    const std::size_t asked = dialogs.asked.size();
    form.ShowMergeReport(QString::fromStdString((dir / "missing.conflicts").string()));
    ASSERT_EQ(dialogs.asked.size(), asked + 1);
    EXPECT_TRUE(dialogs.asked.back().text.contains("missing.conflicts")) << dialogs.asked.back().text.toStdString();
    // The findings of the report read before stay listed.
    EXPECT_EQ(window.OwnFindings().size(), 2u);
}

TEST_F(ScriptRuns, CheckScriptFindingsShowInTheCheckWindowAndJumpToTheirPlaces) {
    // An output stream creates a file but not its folder.
    std::filesystem::create_directories(dir / "checks");
    // The three findings for episode 0 cover a cell, an entry and no place at all; the last also
    // leaves out its severity, to show the default. Any other episode would yield the "never
    // listed" message.
    std::ofstream(dir / "checks" / "torch.js") << R"(
function check(episode) {
    if (episode.index !== 0) return [{message: "never listed: another episode"}];
    return [{message: "A torch is missing here.", severity: "error", level: 1, x: 3, y: 2},
            {message: "Entry " + episode.levels[0].placed.length, severity: "note", level: 0, entry: 0},
            {message: "A rule of the whole episode."}];
})";
    // One script returns a finding without a message and the next never ends; neither may keep the
    // findings of torch.js from being listed.
    std::ofstream(dir / "checks" / "broken.js") << "function check(episode) { return [{severity: 'error'}]; }";
    std::ofstream(dir / "checks" / "slow.js") << "function check(episode) { while (true) {} }";
    form.SetCheckScriptFolder(QString::fromStdString((dir / "checks").string()));
    KeepBefore();
    form.ShowChecks();
    // The checks read the other episodes too and change nothing.
    EXPECT_TRUE(Unchanged());
    CheckWindow& window = *form.ChecksWindow();
    // Finds the first own finding whose text contains the given part and returns its row, or null
    // if none does. The position among the own findings is shifted by the built-in ones, as
    // ItemOf() expects.
    auto row = [&](const char* text) -> QTreeWidgetItem* {
        const int builtIn = static_cast<int>(window.Findings().size());
        for (std::size_t j = 0; j < window.OwnFindings().size(); ++j)
            if (window.OwnFindings()[j].text.find(text) != std::string::npos) return window.ItemOf(builtIn + static_cast<int>(j));
        return nullptr;
    };
    QTreeWidgetItem* torch = row("A torch is missing here.");
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(torch->text(0), "Error");
    EXPECT_EQ(torch->parent()->text(0), "Level 1 \"Untitled\"");
    EXPECT_EQ(torch->toolTip(1), "A torch is missing here. (script:torch)");
    ASSERT_NE(row("A rule of the whole episode."), nullptr);
    // The script gave no severity here, so the finding counts as a warning.
    EXPECT_EQ(row("A rule of the whole episode.")->text(0), "Warning");
    EXPECT_EQ(row("never listed"), nullptr);
    ASSERT_NE(row("the check could not run: broken.js: TypeError: a finding is an object with a message"), nullptr);
    ASSERT_NE(row("slow.js: stopped after 2"), nullptr);

    // Enter on the row shows its cell on the map.
    auto* list = test::FindWidget<QTreeWidget>(window, "CheckList1");
    list->setCurrentItem(torch);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(form.Model().selectedLevel, 1);
    EXPECT_EQ(form.PageControl1->currentWidget()->objectName(), "TabSheet2");
    EXPECT_EQ(test::FindWidget<MapPage>(form, "TabSheet2")->MarkedCell(), QPoint(3, 2));

    // The stopped script waits until its file changes: checking stays quick.
    QElapsedTimer took;
    took.start();
    window.Refresh();
    // Running slow.js again would use up the whole time limit, so finishing below it shows that
    // the script was skipped.
    EXPECT_LT(took.elapsed(), CheckScripts::kTimeoutMs);
    // Looked up anew after the refresh, since the finding now has a different text.
    EXPECT_NE(row("slow.js was stopped after 2 s; it runs again once its file changes."), nullptr);
}

}  // namespace

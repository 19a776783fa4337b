#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QScreen>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/MainWindowFixture.h"
#include "app/RecoveryKeeper.h"
#include "episodes/EpisodeCommands.h"
#include "episodes/RecoveryStore.h"
#include "model/EpisodeFile.h"
#include "support/ModalWindow.h"
#include "support/TempFiles.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// A file with one episode of one level, named "Level".
void WriteDocument(const std::string& path) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    ASSERT_TRUE(AddEpisode(m));
    ASSERT_TRUE(SelectEpisode(m, 0).encode.ok);
    AddLevel(m);
    SelectLevel(m, 0);
    RenameLevel(m, "Level");
    ASSERT_TRUE(SelectEpisode(m, -1).encode.ok);
    ASSERT_TRUE(SaveEpisodeFile(m, path).ok);
}

void SelectFirst(MainWindow& window, const char* list) {
    auto* view = test::FindWidget<QListWidget>(window, list);
    view->doItemsLayout();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(0)).center());
    QCoreApplication::processEvents();
}

// Renames the selected level to `name` through the page.
void Rename(MainWindow& window, test::ScriptedDialogs& dialogs, const QString& name) {
    dialogs.inputAnswers = {name};
    QTest::mouseClick(test::FindWidget<QAbstractButton>(window, "EpBtn10"), Qt::LeftButton);
}

// Opens `file` in `window` and renames its level to `name` through the page.
void OpenAndRename(MainWindow& window, test::ScriptedDialogs& dialogs, const std::string& file, const QString& name) {
    dialogs.openAnswers = {QString::fromStdString(file)};
    QTest::mouseClick(test::FindWidget<QAbstractButton>(window, "EpBtn5"), Qt::LeftButton);
    SelectFirst(window, "EpList1");
    SelectFirst(window, "EpList2");
    Rename(window, dialogs, name);
}

// The first level's name in the copy `file`, with the document's file name.
std::pair<std::string, std::string> LevelInCopy(const std::string& file) {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    const FileResult opened = OpenRecoveryFile(*model, file);
    if (!opened.ok) return {"(" + opened.reason + ")", ""};
    if (!SelectEpisode(*model, 0).encode.ok || model->levelCount < 1) return {"(no level)", ""};
    return {std::string(NameView(model->levels[0].name)), std::string(FileNameView(*model))};
}

QTableView* OfferList(RecoveryOfferDialog* offer) { return test::FindWidget<QTableView>(*offer, "RecoveryList"); }

int OfferedRows(RecoveryOfferDialog* offer) { return OfferList(offer)->model()->rowCount(); }

// A row's whole description, as its tooltip shows it.
QString RowText(RecoveryOfferDialog* offer, int row) {
    return OfferList(offer)->model()->index(row, 0).data(Qt::ToolTipRole).toString();
}

QPushButton* OfferButton(RecoveryOfferDialog* offer, const char* what) {
    return test::FindWidget<QPushButton>(*offer, (std::string("Recovery") + what).c_str());
}

// Selects `row` and presses the button `what` ("Open", "Keep", "Delete").
void Press(RecoveryOfferDialog* offer, const char* what, int row) {
    OfferList(offer)->selectRow(row);
    QTest::mouseClick(OfferButton(offer, what), Qt::LeftButton);
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class Recovery : public test::MainWindow {
protected:
    Recovery() { form.SetRecoveryFolder(QString::fromStdString(folder())); }
    std::string folder() { return (dir / "data").string(); }
    std::string file(const char* name) { return (dir / name).string(); }
    // "story.ep", opened in the window with its level renamed to `name`.
    std::string EditStory(const QString& name) {
        const std::string story = file("story.ep");
        WriteDocument(story);
        OpenAndRename(form, dialogs, story, name);
        return story;
    }
    // The copies (or lock files) in the data folder, by file name.
    std::vector<std::string> copies(const char* extension = ".rcopy") {
        std::vector<std::string> names;
        if (fs::is_directory(folder()))
            for (const auto& item : fs::directory_iterator(folder()))
                if (item.path().extension() == extension) names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> locks() { return copies(".lock"); }
    // Another editor on the same data folder.
    struct NextRun {
        explicit NextRun(const std::string& folder) { form.SetRecoveryFolder(QString::fromStdString(folder)); }
        test::ScriptedDialogs dialogs;
        corvane::MainWindow form{&dialogs};
    };

    test::TempDir dir{"corvane-recovery"};
};

// An editor process of its own (this test program, running the disabled test
// below): opens the file, renames its level, and waits to be killed.
struct EditorProcess {
    QProcess process;
    EditorProcess(const std::string& file, const std::string& data, const QString& name, bool typing) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORVANE_TEST_FILE"), QString::fromStdString(file));
        environment.insert(QStringLiteral("CORVANE_TEST_DATA"), QString::fromStdString(data));
        environment.insert(QStringLiteral("CORVANE_TEST_NAME"), name);
        if (typing) environment.insert(QStringLiteral("CORVANE_TEST_TYPING"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=Recovery.DISABLED_EditorProcessThatIsKilled")});
        process.waitForStarted(10000);
    }
    ~EditorProcess() { Kill(); }
    // Its copy in `data`, once written (empty until then).
    std::string copy(const std::string& data) const {
        const std::string prefix = "editor-" + std::to_string(process.processId()) + "-";
        if (fs::is_directory(data))
            for (const auto& item : fs::directory_iterator(data)) {
                const std::string name = item.path().filename().string();
                if (name.rfind(prefix, 0) == 0 && item.path().extension() == ".rcopy") return item.path().string();
            }
        return {};
    }
    bool WaitForCopy(const std::string& data) {
        QElapsedTimer waited;
        waited.start();
        while (copy(data).empty() && waited.elapsed() < 30000 && process.state() == QProcess::Running) QTest::qWait(50);
        return !copy(data).empty();
    }
    void Kill() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();   // SIGKILL: no close, no clean-up
        process.waitForFinished(10000);
    }
};

}  // namespace

// Run only by the tests below, as a process of its own.
TEST_F(Recovery, DISABLED_EditorProcessThatIsKilled) {
    const char* path = std::getenv("CORVANE_TEST_FILE");
    const char* data = std::getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(path != nullptr && data != nullptr);
    form.SetRecoveryFolder(QString::fromUtf8(data));
    OpenAndRename(form, dialogs, path, QString::fromUtf8(std::getenv("CORVANE_TEST_NAME")));
    if (std::getenv("CORVANE_TEST_TYPING") == nullptr) QTest::qWait(120000);
    // Typing without a pause: the level's name becomes the time, 20 times a second.
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < 120000) {
        Rename(form, dialogs, QString::number(NowMs()));
        QTest::qWait(50);
    }
}

TEST_F(Recovery, ClosingAModifiedWindowKeepsACopyThatTheNextStartOffersUntilItIsOpenedAndSaved) {
    const std::string story = EditStory("Renamed");
    const std::string bytes = test::ReadFile(story);
    EXPECT_TRUE(copies().empty()) << "written a few seconds after an edit, not at once";
    form.close();
    ASSERT_EQ(copies().size(), 1u);
    const std::string copy = folder() + "/" + copies()[0];
    const std::string copyBytes = test::ReadFile(copy);
    EXPECT_EQ(test::ReadFile(story), bytes) << "the document's own file is never touched";

    // Escape and Keep leave the copy as it is; the offer comes back.
    for (const char* answer : {"Escape", "Keep"}) {
        NextRun next(folder());
        test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
            ASSERT_EQ(OfferedRows(offer), 1);
            EXPECT_TRUE(RowText(offer, 0).contains(QStringLiteral("story.ep"))) << RowText(offer, 0).toStdString();
            if (std::string(answer) == "Keep") Press(offer, "Keep", 0);
            else QTest::keyClick(offer, Qt::Key_Escape);
        });
        EXPECT_FALSE(next.form.OfferRecovery()) << answer;
        EXPECT_EQ(test::ReadFile(copy), copyBytes) << answer;
    }
    // Open: the document under its own name, marked modified.
    NextRun next(folder());
    next.form.show();
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) { Press(offer, "Open", 0); });
    ASSERT_TRUE(next.form.OfferRecovery());
    EXPECT_EQ(std::string(FileNameView(next.form.model())), story);
    EXPECT_EQ(next.form.windowTitle(), "story.ep* - Corvane Episode Editor");
    SelectFirst(next.form, "EpList1");
    EXPECT_EQ(NameView(next.form.model().levels[0].name), "Renamed");
    EXPECT_TRUE(fs::exists(copy)) << "kept until the document is saved";
    EXPECT_EQ(next.form.recovery().copyPath(), copy) << "the copy opened is this editor's copy from now on";

    EXPECT_EQ(locks().size(), 1u) << "the copy opened is locked by this editor";

    // Saving writes the file and removes the copy, and its lock goes with it.
    QTest::mouseClick(test::FindWidget<QAbstractButton>(next.form, "EpBtn6"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return copies().empty(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return locks().empty(); }, 10000)) << "a lock without its copy";
    EXPECT_EQ(next.form.windowTitle(), "story.ep - Corvane Episode Editor");
    EXPECT_NE(test::ReadFile(story), bytes);
    // The next edit's copy takes a lock again, and the next save lets it go.
    SelectFirst(next.form, "EpList2");
    Rename(next.form, next.dialogs, "Edited again");
    next.form.WriteRecoveryNow();
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(locks().size(), 1u);
    EXPECT_TRUE(RecoveryCopyInUse(folder(), fs::path(copies()[0]).stem().string())) << "locked while the editor runs";
    QTest::mouseClick(test::FindWidget<QAbstractButton>(next.form, "EpBtn6"), Qt::LeftButton);
    next.form.WriteRecoveryNow();
    EXPECT_TRUE(fs::is_empty(folder())) << "no copy and no lock file";
}

TEST_F(Recovery, AKeptCopyStaysWhateverTheNextEditorDoes) {
    const std::string story = file("story.ep"), other = file("other.ep");
    WriteDocument(story);
    WriteDocument(other);
    OpenAndRename(form, dialogs, story, "Kept");
    form.close();
    ASSERT_EQ(copies().size(), 1u);
    const std::string kept = folder() + "/" + copies()[0];
    const std::string keptBytes = test::ReadFile(kept);

    // A file on the command line: the offer first, then the file.
    NextRun next(folder());
    next.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next.form));
    next.form.OpenAtStartUp(QString::fromStdString(other));
    bool offeredBeforeTheFile = false;
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
        offeredBeforeTheFile = FileNameView(next.form.model()).empty();
        Press(offer, "Keep", 0);
    });
    QElapsedTimer waited;
    waited.start();
    while (FileNameView(next.form.model()).empty() && waited.elapsed() < 10000) QTest::qWait(10);
    EXPECT_TRUE(offeredBeforeTheFile);
    EXPECT_EQ(std::string(FileNameView(next.form.model())), other);
    EXPECT_EQ(test::ReadFile(kept), keptBytes) << "opening the start-up file";

    // Edits (with this editor's own copy written), Open of another file,
    // New, and a modified close.
    SelectFirst(next.form, "EpList1");
    SelectFirst(next.form, "EpList2");
    Rename(next.form, next.dialogs, "Edited");
    next.form.WriteRecoveryNow();
    EXPECT_EQ(copies().size(), 2u);
    EXPECT_EQ(test::ReadFile(kept), keptBytes) << "edits";
    next.dialogs.confirmAnswers = {true};
    OpenAndRename(next.form, next.dialogs, story, "Other edit");
    next.form.WriteRecoveryNow();
    EXPECT_EQ(test::ReadFile(kept), keptBytes) << "Open";
    next.dialogs.confirmAnswers = {true};
    QTest::mouseClick(test::FindWidget<QAbstractButton>(next.form, "EpBtn4"), Qt::LeftButton);
    next.form.WriteRecoveryNow();
    EXPECT_EQ(copies().size(), 1u) << "New gives up this editor's own copy only";
    EXPECT_EQ(test::ReadFile(kept), keptBytes) << "New";
    next.form.close();
    EXPECT_EQ(test::ReadFile(kept), keptBytes) << "close";
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(ListRecoveryCopies(folder(), "").size(), 1u) << "offered again at the next start";
}

// Delete asks first (No is the default answer). Copies whose header cannot be
// read are listed with the reason and cannot be opened; one damaged inside
// (only its header is read at start) is found out when it is opened and
// comes back to the list as one that cannot be read, for Delete; a pipe in a
// copy's place does not hold up the start.
TEST_F(Recovery, DeleteAsksAndCopiesThatCannotBeReadAreOfferedForDeleteWithTheReason) {
    const std::string story = EditStory("Renamed");
    form.close();
    ASSERT_EQ(copies().size(), 1u);
    const std::string good = folder() + "/" + copies()[0];
    std::string damaged = test::ReadFile(good);
    const std::size_t name = damaged.find("story.ep");
    ASSERT_NE(name, std::string::npos);
    damaged.replace(name, 8, "storm.ep");   // the header still fits; the checksum does not
    test::WriteFile(folder() + "/editor-1.rcopy", damaged);
    fs::create_directory(folder() + "/editor-2.rcopy");
    ASSERT_EQ(::mkfifo((folder() + "/editor-3.rcopy").c_str(), 0644), 0);
    test::WriteFile(folder() + "/editor-4.rcopy", damaged.substr(0, 30));

    NextRun next(folder());
    next.dialogs.confirmAnswers = {false, true, true};
    int goodRow = -1, damagedRow = -1;
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
        ASSERT_EQ(OfferedRows(offer), 5);
        for (int row = 0; row < 5; ++row) {
            const QString text = RowText(offer, row);
            OfferList(offer)->selectRow(row);
            if (text.contains(QStringLiteral("story.ep")) || text.contains(QStringLiteral("storm.ep"))) {
                (text.contains(QStringLiteral("story.ep")) ? goodRow : damagedRow) = row;
                EXPECT_TRUE(OfferButton(offer, "Open")->isEnabled()) << text.toStdString();
                continue;
            }
            EXPECT_FALSE(OfferButton(offer, "Open")->isEnabled()) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("cannot be read"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("cut off")) || text.contains(QStringLiteral("folder")) ||
                        text.contains(QStringLiteral("pipe")))
                << text.toStdString();
        }
        ASSERT_GE(goodRow, 0);
        ASSERT_GE(damagedRow, 0);
        Press(offer, "Delete", goodRow);   // answered No
        EXPECT_TRUE(fs::exists(good));
        Press(offer, "Open", damagedRow);
        // Refused with a box, then offered again.
        QTimer::singleShot(50, [&] {
            test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* again) {
                const QString text = RowText(again, damagedRow);
                EXPECT_TRUE(text.contains(QStringLiteral("cannot be read"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
                again->findChild<QTableView*>()->selectRow(damagedRow);
                EXPECT_FALSE(OfferButton(again, "Open")->isEnabled());
                // The four that cannot be read go at once, with one question.
                QTest::mouseClick(OfferButton(again, "DeleteUnreadable"), Qt::LeftButton);
                EXPECT_TRUE(again->isVisible()) << "one copy is still to be settled";
                EXPECT_FALSE(OfferButton(again, "DeleteUnreadable")->isEnabled());
                Press(again, "Keep", goodRow);
                EXPECT_FALSE(again->isVisible()) << "closes once every copy is settled";
            });
        });
    });
    EXPECT_FALSE(next.form.OfferRecovery());
    ASSERT_EQ(next.dialogs.count("error"), 1);
    EXPECT_TRUE(next.dialogs.last("error")->text.contains(QStringLiteral("checksum"))) << next.dialogs.last("error")->text.toStdString();
    EXPECT_EQ(next.dialogs.count("confirm"), 2);
    EXPECT_TRUE(next.dialogs.asked.front().text.contains(QStringLiteral("story.ep")));
    EXPECT_TRUE(next.dialogs.last("confirm")->text.contains(QStringLiteral("4 recovery copies that cannot be read")))
        << next.dialogs.last("confirm")->text.toStdString();
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(folder() + "/" + copies()[0], good);
}

TEST_F(Recovery, NewAndUndoToTheSavedStateGiveUpTheOwnCopyAndACleanCloseLeavesNothing) {
    const std::string story = EditStory("Renamed");
    form.WriteRecoveryNow();
    ASSERT_EQ(copies().size(), 1u);
    dialogs.confirmAnswers = {true};
    click("EpBtn4");
    form.WriteRecoveryNow();
    EXPECT_TRUE(copies().empty());
    OpenAndRename(form, dialogs, story, "A longer name");
    const EpisodeSlot& slot = form.model().episodes[0];
    const std::vector<std::uint8_t> stored(slot.data, slot.data + slot.length);
    form.WriteRecoveryNow();
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(slot.data, slot.data + slot.length), stored)
        << "writing the copy stores nothing into the document";
    form.UndoEdit();
    form.WriteRecoveryNow();
    EXPECT_TRUE(copies().empty());
    form.close();
    EXPECT_TRUE(fs::is_empty(folder())) << "no copy and no lock file";
}

// Two editors run; one is killed; a third start offers the killed one's copy
// only, while the other editor still works on its own.
TEST_F(Recovery, AThirdEditorOffersOnlyTheCopyOfTheEditorThatWasKilled) {
    const std::string one = file("one.ep"), two = file("two.ep");
    WriteDocument(one);
    WriteDocument(two);
    EditorProcess first(one, folder(), QStringLiteral("First editor"), false);
    EditorProcess second(two, folder(), QStringLiteral("Second editor"), false);
    ASSERT_TRUE(first.WaitForCopy(folder())) << "no copy within 30 s";
    ASSERT_TRUE(second.WaitForCopy(folder())) << "no copy within 30 s";
    const std::string killedCopy = first.copy(folder()), liveCopy = second.copy(folder());
    first.Kill();
    EXPECT_EQ(first.process.exitStatus(), QProcess::CrashExit);

    NextRun third(folder());
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
        ASSERT_EQ(OfferedRows(offer), 1);
        EXPECT_TRUE(RowText(offer, 0).contains(QStringLiteral("one.ep"))) << RowText(offer, 0).toStdString();
        Press(offer, "Keep", 0);
    });
    EXPECT_FALSE(third.form.OfferRecovery());
    EXPECT_EQ(LevelInCopy(killedCopy), std::make_pair(std::string("First editor"), one));
    EXPECT_EQ(LevelInCopy(liveCopy), std::make_pair(std::string("Second editor"), two));

    // Once the second one is gone too, both are offered.
    second.Kill();
    EXPECT_EQ(ListRecoveryCopies(folder(), "").size(), 2u);
}

// Edits without a pause for 20 s, then SIGKILL. Every copy is watched as it
// is written: each holds the edit made just before its own time of writing,
// and the next one follows within the promise, so at no moment is the copy on
// disk more than 5 s behind the edits; after the kill it holds one at most 5 s
// older than the kill.
TEST_F(Recovery, AnEditorKilledWhileTheUserKeepsTypingLosesAtMostTheLastFiveSeconds) {
    const std::string story = file("typing.ep");
    WriteDocument(story);
    EditorProcess editor(story, folder(), QStringLiteral("Start"), true);
    ASSERT_TRUE(editor.WaitForCopy(folder())) << "no copy within 30 s of typing";
    const std::string copy = editor.copy(folder()), seenCopy = file("seen.rcopy");
    struct Seen {
        std::int64_t writtenAt, editedAt;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        std::error_code error;
        fs::copy_file(copy, seenCopy, fs::copy_options::overwrite_existing, error);   // one copy, read once
        const RecoveryEntry entry = ReadRecoveryEntry(seenCopy);
        if (error || !entry.readable || (!seen.empty() && entry.writtenAtMs == seen.back().writtenAt)) return;
        const std::int64_t editedAt = std::atoll(LevelInCopy(seenCopy).first.c_str());
        if (editedAt > 0) seen.push_back({entry.writtenAtMs, editedAt});
    };
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < 20000) {
        look();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(editor.process.state(), QProcess::Running);
    const std::int64_t killedAt = NowMs();
    editor.Kill();
    look();
    EXPECT_EQ(LevelInCopy(copy).second, story);
    ASSERT_GE(seen.size(), 4u) << "copies written in 20 s of typing";
    std::int64_t behind = killedAt - seen.back().editedAt;
    for (std::size_t k = 0; k < seen.size(); ++k) {
        EXPECT_LE(seen[k].writtenAt - seen[k].editedAt, 1000) << "copy " << k << " holds an old edit";
        if (k > 0) behind = std::max(behind, seen[k].writtenAt - seen[k - 1].editedAt);
    }
    std::printf("%zu copies in 20 s; the copy on disk was at most %lld ms behind the edits\n", seen.size(),
                static_cast<long long>(behind));
    EXPECT_LE(behind, 5000) << "the copy on disk was " << behind << " ms behind the edits";
}

// A data folder where nothing can be written (below a regular file): the
// window says so once and keeps saying it in its status line (and title);
// close then asks, Save first. Once the folder can be written again, the
// next copy clears the note.
TEST_F(Recovery, WhenTheCopyCannotBeWrittenTheWindowSaysSoAndCloseAsks) {
    const fs::path plain = dir / "plain";
    test::WriteFile(plain, std::string("a file, not a folder"));
    form.SetRecoveryFolder(QString::fromStdString((plain / "recovery").string()));
    const std::string story = EditStory("First");
    EXPECT_TRUE(form.recoveryNote->isHidden()) << "nothing has failed yet";
    QTest::qWait(2500);   // the copy's delay
    EXPECT_EQ(dialogs.count("warning"), 1);
    EXPECT_FALSE(form.recoveryNote->isHidden());
    EXPECT_EQ(form.recoveryNote->text(), "No recovery copy: it cannot be written. Save to keep your changes.");
    EXPECT_TRUE(form.recoveryNote->toolTip().contains(QStringLiteral("cannot be made")))
        << form.recoveryNote->toolTip().toStdString();
    EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("(no recovery copy)"))) << form.windowTitle().toStdString();
    Rename(form, dialogs, "Second");
    QTest::qWait(2500);
    EXPECT_EQ(dialogs.count("warning"), 1) << "said once, not at every edit";
    EXPECT_FALSE(form.recoveryNote->isHidden()) << "and said while it lasts";
    EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("(no recovery copy)")));

    // Close asks: Escape and Cancel stay; Save saves and closes.
    dialogs.chooseAnswers = {-1, 1};
    for (int i = 0; i < 2; ++i) {
        form.close();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(dialogs.chosenFrom, QStringList({"Save", "Cancel", "Close without saving"}));
    }
    EXPECT_EQ(dialogs.count("choose"), 2);
    EXPECT_EQ(dialogs.count("warning"), 1) << "the question says why; no box besides";
    dialogs.chooseAnswers = {0};
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.recoveryNote->isHidden()) << "saved: nothing is left unprotected";
    ModelPtr saved = AllocateModel();
    ResetModelSelections(*saved);
    ASSERT_TRUE(OpenDocument(*saved, story).ok);
    ASSERT_TRUE(SelectEpisode(*saved, 0).encode.ok);
    EXPECT_EQ(NameView(saved->levels[0].name), "Second");

    // The folder can be made again: the next copy is written and the note goes.
    form.show();
    fs::remove(plain);
    Rename(form, dialogs, "Third");
    form.WriteRecoveryNow();
    EXPECT_TRUE(form.recoveryNote->isHidden()) << form.recoveryNote->text().toStdString();
    EXPECT_EQ(form.windowTitle(), "story.ep* - Corvane Episode Editor");
    EXPECT_EQ(dialogs.count("warning"), 1);
    EXPECT_EQ(LevelInCopy(form.recovery().copyPath()), std::make_pair(std::string("Third"), story));
}

// After a save, this editor's copy cannot be removed (its folder was replaced
// by a file): the window says so once and keeps saying it until a removal
// works.
TEST_F(Recovery, WhenTheCopyCannotBeRemovedTheWindowSaysSoUntilItIs) {
    EditStory("Renamed");
    form.WriteRecoveryNow();
    ASSERT_EQ(copies().size(), 1u);
    const fs::path moved = dir / "moved";
    fs::rename(folder(), moved);
    test::WriteFile(folder(), std::string("a file where the folder was"));
    click("EpBtn6");   // Save: the worker removes the copy
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.recoveryNote->isHidden(); }, 10000));
    EXPECT_EQ(dialogs.count("warning"), 1);
    EXPECT_EQ(form.recoveryNote->text(), "The recovery copy cannot be removed; the next start offers it.");
    EXPECT_TRUE(form.recoveryNote->toolTip().contains(QStringLiteral("not a folder")))
        << form.recoveryNote->toolTip().toStdString();
    EXPECT_EQ(form.windowTitle(), "story.ep - Corvane Episode Editor (recovery copy not removed)");
    form.WriteRecoveryNow();   // tried again
    EXPECT_EQ(dialogs.count("warning"), 1) << "said once";
    EXPECT_FALSE(form.recoveryNote->isHidden());

    // The folder back. An edit's copy written over the old one: the copy holds
    // the document again, and the note goes.
    fs::remove(folder());
    fs::rename(moved, folder());
    Rename(form, dialogs, "Edited");
    form.WriteRecoveryNow();
    EXPECT_TRUE(form.recoveryNote->isHidden()) << form.recoveryNote->text().toStdString();
    EXPECT_EQ(form.windowTitle(), "story.ep* - Corvane Episode Editor");
    // Undone to the saved state: the removal works.
    form.UndoEdit();
    form.WriteRecoveryNow();
    EXPECT_TRUE(form.recoveryNote->isHidden()) << form.recoveryNote->text().toStdString();
    EXPECT_EQ(form.windowTitle(), "story.ep - Corvane Episode Editor");
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(dialogs.count("warning"), 1);
}

// Editors of an older version kept one copy in the data folder (the folder
// above the recovery folder): "recovery.ep" with its path in "recovery.path".
// It is offered like the others, under its file's name or as "Untitled";
// Delete removes both files, and so does a save of the document opened from
// it. Opened and closed unsaved, this editor's own copy takes its place.
TEST_F(Recovery, ACopyOfTheOlderFormIsOfferedAndGoesWhenDeletedOrOpenedAndSaved) {
    const std::string story = file("story.ep");
    WriteDocument(story);
    const std::string legacyCopy = file("recovery.ep"), legacyPath = file("recovery.path");
    const auto plant = [&](bool named) {
        WriteDocument(legacyCopy);
        if (named) test::WriteFile(legacyPath, story);
    };
    const auto offered = [&](NextRun& next, const char* name, const char* press) {
        next.form.show();
        test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
            ASSERT_EQ(OfferedRows(offer), 1);
            EXPECT_TRUE(RowText(offer, 0).contains(QLatin1String(name))) << RowText(offer, 0).toStdString();
            Press(offer, press, 0);
        });
        return next.form.OfferRecovery();
    };

    plant(true);
    {
        NextRun next(folder());
        next.dialogs.confirmAnswers = {true};
        EXPECT_FALSE(offered(next, "story.ep", "Delete"));
        EXPECT_EQ(next.dialogs.count("confirm"), 1);
    }
    EXPECT_FALSE(fs::exists(legacyCopy));
    EXPECT_FALSE(fs::exists(legacyPath));

    plant(false);
    {
        NextRun next(folder());
        ASSERT_TRUE(offered(next, "Untitled", "Open"));
        EXPECT_EQ(next.form.windowTitle(), "Untitled* - Corvane Episode Editor");
        EXPECT_TRUE(fs::exists(legacyCopy)) << "kept until the document is saved";
        next.dialogs.saveAnswers = {QString::fromStdString(file("saved.ep"))};
        QTest::mouseClick(test::FindWidget<QAbstractButton>(next.form, "EpBtn6"), Qt::LeftButton);
        next.form.WriteRecoveryNow();   // after what the worker had to do
        EXPECT_EQ(next.form.windowTitle(), "saved.ep - Corvane Episode Editor");
        EXPECT_FALSE(fs::exists(legacyCopy));
        EXPECT_TRUE(copies().empty());
    }

    plant(true);
    {
        NextRun next(folder());
        ASSERT_TRUE(offered(next, "story.ep", "Open"));
        EXPECT_EQ(next.form.windowTitle(), "story.ep* - Corvane Episode Editor");
        next.form.close();
        EXPECT_FALSE(fs::exists(legacyCopy));
        EXPECT_FALSE(fs::exists(legacyPath));
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_EQ(LevelInCopy(folder() + "/" + copies()[0]), std::make_pair(std::string("Level"), story));
    }
    EXPECT_EQ(ListRecoveryCopies(folder(), "", dir.path().string()).size(), 1u) << "offered once, in the new form";
}

namespace {

// Bytes this process has read from files and pipes so far.
long long BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// `copy` with its time of writing replaced.
std::string WithTime(std::string copy, std::uint64_t writtenAtMs) {
    for (int i = 0; i < 8; ++i) copy[16 + i] = static_cast<char>((writtenAtMs >> (8 * i)) & 0xff);
    return copy;
}

}  // namespace

// Ten thousand copies and a hundred sparse ones of 64 MiB (a whole header and
// a hole): the offer reads their headers only (what this process reads stays
// below one body), fits on the screen with its list scrolling, and Ctrl+A
// with Delete removes them all after one question. A time that cannot be
// right shows as unknown.
TEST_F(Recovery, TenThousandCopiesAndHugeSparseOnesAreOfferedAtOnceAndDeletedTogether) {
    EditStory("Renamed");
    form.close();
    ASSERT_EQ(copies().size(), 1u);
    const std::string one = test::ReadFile(folder() + "/" + copies()[0]);
    for (int i = 0; i < 10000; ++i)
        test::WriteFile(folder() + "/editor-many-" + std::to_string(i) + ".rcopy", WithTime(one, 1000000 + i));
    const std::uint64_t sparseDocument = (64ull << 20) - one.find("CRVN", 40);
    std::string sparseHeader = one.substr(0, one.find("CRVN", 40));
    for (int i = 0; i < 8; ++i) sparseHeader[24 + i] = static_cast<char>((sparseDocument >> (8 * i)) & 0xff);
    for (int i = 0; i < 100; ++i) {
        const std::string path = folder() + "/editor-sparse-" + std::to_string(i) + ".rcopy";
        test::WriteFile(path, sparseHeader);
        fs::resize_file(path, 64ull << 20);
    }
    test::WriteFile(folder() + "/editor-before.rcopy", WithTime(one, static_cast<std::uint64_t>(INT64_MIN)));
    test::WriteFile(folder() + "/editor-after.rcopy", WithTime(one, 1ull << 62));

    NextRun next(folder());
    next.form.show();
    next.dialogs.confirmAnswers = {true};
    const long long before = BytesReadSoFar();
    ASSERT_GE(before, 0);
    bool shown = false;
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
        shown = true;
        EXPECT_LT(BytesReadSoFar() - before, 16ll << 20) << "the copies' bodies were read";
        ASSERT_EQ(OfferedRows(offer), 10103);
        // Oldest first: the impossible time before all, the one of 1ull << 62 after.
        for (const int row : {0, 10102}) {
            const QString text = RowText(offer, row);
            EXPECT_TRUE(text.contains(QStringLiteral("written at an unknown time"))) << text.toStdString();
            EXPECT_EQ(OfferList(offer)->model()->index(row, 2).data().toString(), "unknown");
        }
        EXPECT_FALSE(RowText(offer, 1).contains(QStringLiteral("unknown"))) << RowText(offer, 1).toStdString();
        const QRect room = offer->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(offer->frameGeometry())) << "the offer stands on the screen";
        auto* close = test::FindWidget<QDialogButtonBox>(*offer, "RecoveryClose");
        EXPECT_TRUE(offer->rect().contains(QRect(close->mapTo(offer, QPoint(0, 0)), close->size())));
        EXPECT_TRUE(close->isVisible());
        QTableView* list = OfferList(offer);
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 10103);
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_FALSE(offer->isVisible()) << "every copy settled";
    });
    EXPECT_FALSE(next.form.OfferRecovery());
    EXPECT_TRUE(shown);
    EXPECT_EQ(next.dialogs.count("confirm"), 1);
    EXPECT_EQ(next.dialogs.count("error"), 0);
    EXPECT_TRUE(next.dialogs.last("confirm")->text.contains(QStringLiteral("these 10103 recovery copies")))
        << next.dialogs.last("confirm")->text.toStdString();
    EXPECT_TRUE(copies().empty());
}

// Edits that grow the episode far past what its slot last stored: the copy
// holds all of it and opens as the document that a save then writes.
TEST_F(Recovery, ACopyTakenAfterEditsThatGrewTheEpisodeOpensAsTheDocument) {
    const std::string story = EditStory("Grown");
    const std::int32_t stored = form.model().episodes[0].length;
    for (int i = 0; i < 40; ++i) click("EpBtn15");   // Duplicate
    ASSERT_EQ(form.model().levelCount, 41);
    form.WriteRecoveryNow();
    ModelPtr copy = AllocateModel();
    ResetModelSelections(*copy);
    const FileResult opened = OpenRecoveryFile(*copy, form.recovery().copyPath());
    ASSERT_TRUE(opened.ok) << opened.reason;
    std::vector<std::uint8_t> fromCopy;
    ASSERT_TRUE(EncodeEpisodeFile(*copy, fromCopy).ok);
    click("EpBtn6");   // Save
    EXPECT_GT(form.model().episodes[0].length, stored + 1000) << "the episode grew";
    const std::string saved = test::ReadFile(story);
    EXPECT_EQ(std::string(fromCopy.begin(), fromCopy.end()), saved);
}

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    ASSERT_TRUE(SelectEpisode(m, 0).encode.IsDone());
    AddLevel(m);
    SelectLevel(m, 0);
    RenameLevel(m, "Level");
    ASSERT_TRUE(SelectEpisode(m, -1).encode.IsDone());
    ASSERT_TRUE(SaveEpisodeFile(m, path).IsDone());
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
    const Outcome opened = OpenRecoveryFile(*model, file);
    if (!opened.IsDone()) return {"(" + opened.Reason() + ")", ""};
    if (!SelectEpisode(*model, 0).encode.IsDone() || model->levelCount < 1) return {"(no level)", ""};
    return {std::string(NameView(model->levels[0].name)), std::string(FileNameView(*model))};
}

int OfferedRows(RecoveryOfferDialog* offer) {
    return static_cast<int>(offer->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^RecoveryEntry\\d+$"))).size());
}

QString RowText(RecoveryOfferDialog* offer, int row) {
    return offer->findChild<QLabel*>(QStringLiteral("RecoveryEntry%1").arg(row))->text();
}

void Press(RecoveryOfferDialog* offer, const char* what, int row) {
    auto* button = offer->findChild<QPushButton*>(QStringLiteral("Recovery%1%2").arg(QLatin1String(what)).arg(row));
    ASSERT_NE(button, nullptr) << what << row;
    QTest::mouseClick(button, Qt::LeftButton);
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class Recovery : public test::MainWindow {
protected:
    Recovery() { form.SetRecoveryFolder(QString::fromStdString(Folder())); }
    std::string Folder() { return (dir / "data").string(); }
    std::string file(const char* name) { return (dir / name).string(); }
    // "story.ep", opened in the window with its level renamed to `name`.
    std::string EditStory(const QString& name) {
        const std::string story = file("story.ep");
        WriteDocument(story);
        OpenAndRename(form, dialogs, story, name);
        return story;
    }
    // The copies in the data folder, by file name.
    std::vector<std::string> copies() {
        std::vector<std::string> names;
        if (fs::is_directory(Folder()))
            for (const auto& item : fs::directory_iterator(Folder()))
                if (item.path().extension() == ".rcopy") names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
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
    const std::string copy = Folder() + "/" + copies()[0];
    const std::string copyBytes = test::ReadFile(copy);
    EXPECT_EQ(test::ReadFile(story), bytes) << "the document's own file is never touched";

    // Escape and Keep leave the copy as it is; the offer comes back.
    for (const char* answer : {"Escape", "Keep"}) {
        NextRun next(Folder());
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
    NextRun next(Folder());
    next.form.show();
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) { Press(offer, "Open", 0); });
    ASSERT_TRUE(next.form.OfferRecovery());
    EXPECT_EQ(std::string(FileNameView(next.form.Model())), story);
    EXPECT_EQ(next.form.windowTitle(), "story.ep* - Corvane Episode Editor");
    SelectFirst(next.form, "EpList1");
    EXPECT_EQ(NameView(next.form.Model().levels[0].name), "Renamed");
    EXPECT_TRUE(fs::exists(copy)) << "kept until the document is saved";
    EXPECT_EQ(next.form.Keeper().CopyPath(), copy) << "the copy opened is this editor's copy from now on";

    // Saving writes the file and removes the copy.
    QTest::mouseClick(test::FindWidget<QAbstractButton>(next.form, "EpBtn6"), Qt::LeftButton);
    next.form.WriteRecoveryNow();   // after what the worker had to do
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(next.form.windowTitle(), "story.ep - Corvane Episode Editor");
    EXPECT_NE(test::ReadFile(story), bytes);
}

TEST_F(Recovery, AKeptCopyStaysWhateverTheNextEditorDoes) {
    const std::string story = file("story.ep"), other = file("other.ep");
    WriteDocument(story);
    WriteDocument(other);
    OpenAndRename(form, dialogs, story, "Kept");
    form.close();
    ASSERT_EQ(copies().size(), 1u);
    const std::string kept = Folder() + "/" + copies()[0];
    const std::string keptBytes = test::ReadFile(kept);

    // A file on the command line: the offer first, then the file.
    NextRun next(Folder());
    next.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next.form));
    next.form.OpenAtStartUp(QString::fromStdString(other));
    bool offeredBeforeTheFile = false;
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
        offeredBeforeTheFile = FileNameView(next.form.Model()).empty();
        Press(offer, "Keep", 0);
    });
    QElapsedTimer waited;
    waited.start();
    while (FileNameView(next.form.Model()).empty() && waited.elapsed() < 10000) QTest::qWait(10);
    EXPECT_TRUE(offeredBeforeTheFile);
    EXPECT_EQ(std::string(FileNameView(next.form.Model())), other);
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
    EXPECT_EQ(ListRecoveryCopies(Folder(), "").size(), 1u) << "offered again at the next start";
}

// Delete asks first (No is the default answer); copies that cannot be read
// are offered for Delete with the reason and cannot be opened; a pipe in a
// copy's place does not hold up the start.
TEST_F(Recovery, DeleteAsksAndCopiesThatCannotBeReadAreOfferedForDeleteWithTheReason) {
    const std::string story = EditStory("Renamed");
    form.close();
    ASSERT_EQ(copies().size(), 1u);
    const std::string good = Folder() + "/" + copies()[0];
    std::string damaged = test::ReadFile(good);
    damaged[damaged.size() - 10] = static_cast<char>(damaged[damaged.size() - 10] ^ 1);
    test::WriteFile(Folder() + "/editor-1.rcopy", damaged);
    fs::create_directory(Folder() + "/editor-2.rcopy");
    ASSERT_EQ(::mkfifo((Folder() + "/editor-3.rcopy").c_str(), 0644), 0);

    NextRun next(Folder());
    next.dialogs.confirmAnswers = {false, true, true, true};
    test::WhenModalShown<RecoveryOfferDialog>([&](RecoveryOfferDialog* offer) {
        ASSERT_EQ(OfferedRows(offer), 4);
        int goodRow = -1;
        for (int row = 0; row < 4; ++row) {
            const QString text = RowText(offer, row);
            auto* open = offer->findChild<QPushButton*>(QStringLiteral("RecoveryOpen%1").arg(row));
            if (text.contains(QStringLiteral("story.ep"))) {
                goodRow = row;
                EXPECT_TRUE(open->isEnabled());
                continue;
            }
            EXPECT_FALSE(open->isEnabled()) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("cannot be read"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("damaged")) || text.contains(QStringLiteral("folder")) ||
                        text.contains(QStringLiteral("pipe")))
                << text.toStdString();
        }
        ASSERT_GE(goodRow, 0);
        Press(offer, "Delete", goodRow);   // answered No
        EXPECT_TRUE(fs::exists(good));
        for (int row = 0; row < 4; ++row)
            if (row != goodRow) Press(offer, "Delete", row);
        EXPECT_TRUE(offer->isVisible()) << "one copy is still to be settled";
        Press(offer, "Keep", goodRow);
        EXPECT_FALSE(offer->isVisible()) << "closes once every copy is settled";
    });
    EXPECT_FALSE(next.form.OfferRecovery());
    EXPECT_EQ(next.dialogs.count("confirm"), 4);
    EXPECT_TRUE(next.dialogs.asked.front().text.contains(QStringLiteral("story.ep")));
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(Folder() + "/" + copies()[0], good);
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
    const EpisodeSlot& slot = form.Model().episodes[0];
    const std::vector<std::uint8_t> stored(slot.data, slot.data + slot.length);
    form.WriteRecoveryNow();
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(slot.data, slot.data + slot.length), stored)
        << "writing the copy stores nothing into the document";
    form.UndoEdit();
    form.WriteRecoveryNow();
    EXPECT_TRUE(copies().empty());
    form.close();
    EXPECT_TRUE(fs::is_empty(Folder())) << "no copy and no lock file";
}

// Two editors run; one is killed; a third start offers the killed one's copy
// only, while the other editor still works on its own.
TEST_F(Recovery, AThirdEditorOffersOnlyTheCopyOfTheEditorThatWasKilled) {
    const std::string one = file("one.ep"), two = file("two.ep");
    WriteDocument(one);
    WriteDocument(two);
    EditorProcess first(one, Folder(), QStringLiteral("First editor"), false);
    EditorProcess second(two, Folder(), QStringLiteral("Second editor"), false);
    ASSERT_TRUE(first.WaitForCopy(Folder())) << "no copy within 30 s";
    ASSERT_TRUE(second.WaitForCopy(Folder())) << "no copy within 30 s";
    const std::string killedCopy = first.copy(Folder()), liveCopy = second.copy(Folder());
    first.Kill();
    EXPECT_EQ(first.process.exitStatus(), QProcess::CrashExit);

    NextRun third(Folder());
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
    EXPECT_EQ(ListRecoveryCopies(Folder(), "").size(), 2u);
}

// Edits without a pause for 20 s, then SIGKILL: the copy holds the document
// as it was at most 5 s before the kill.
TEST_F(Recovery, AnEditorKilledWhileTheUserKeepsTypingLosesAtMostTheLastFiveSeconds) {
    const std::string story = file("typing.ep");
    WriteDocument(story);
    EditorProcess editor(story, Folder(), QStringLiteral("Start"), true);
    ASSERT_TRUE(editor.WaitForCopy(Folder())) << "no copy within 30 s of typing";
    QTest::qWait(20000);
    ASSERT_EQ(editor.process.state(), QProcess::Running);
    const std::string copy = editor.copy(Folder());
    const std::int64_t killedAt = NowMs();
    editor.Kill();
    const auto [name, path] = LevelInCopy(copy);
    EXPECT_EQ(path, story);
    const std::int64_t editedAt = std::atoll(name.c_str());
    ASSERT_GT(editedAt, 0) << name;
    std::printf("the copy held the edit made %lld ms before the kill\n", static_cast<long long>(killedAt - editedAt));
    EXPECT_LE(killedAt - editedAt, 5000) << "the copy is " << killedAt - editedAt << " ms older than the kill";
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
    ASSERT_TRUE(OpenDocument(*saved, story).IsDone());
    ASSERT_TRUE(SelectEpisode(*saved, 0).encode.IsDone());
    EXPECT_EQ(NameView(saved->levels[0].name), "Second");

    // The folder can be made again: the next copy is written and the note goes.
    form.show();
    fs::remove(plain);
    Rename(form, dialogs, "Third");
    form.WriteRecoveryNow();
    EXPECT_TRUE(form.recoveryNote->isHidden()) << form.recoveryNote->text().toStdString();
    EXPECT_EQ(form.windowTitle(), "story.ep* - Corvane Episode Editor");
    EXPECT_EQ(dialogs.count("warning"), 1);
    EXPECT_EQ(LevelInCopy(form.Keeper().CopyPath()), std::make_pair(std::string("Third"), story));
}

// After a save, this editor's copy cannot be removed (its folder was replaced
// by a file): the window says so once and keeps saying it until a removal
// works.
TEST_F(Recovery, WhenTheCopyCannotBeRemovedTheWindowSaysSoUntilItIs) {
    EditStory("Renamed");
    form.WriteRecoveryNow();
    ASSERT_EQ(copies().size(), 1u);
    const fs::path moved = dir / "moved";
    fs::rename(Folder(), moved);
    test::WriteFile(Folder(), std::string("a file where the folder was"));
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

    // The folder back: the next try removes the copy and the note goes.
    fs::remove(Folder());
    fs::rename(moved, Folder());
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
        NextRun next(Folder());
        next.dialogs.confirmAnswers = {true};
        EXPECT_FALSE(offered(next, "story.ep", "Delete"));
        EXPECT_EQ(next.dialogs.count("confirm"), 1);
    }
    EXPECT_FALSE(fs::exists(legacyCopy));
    EXPECT_FALSE(fs::exists(legacyPath));

    plant(false);
    {
        NextRun next(Folder());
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
        NextRun next(Folder());
        ASSERT_TRUE(offered(next, "story.ep", "Open"));
        EXPECT_EQ(next.form.windowTitle(), "story.ep* - Corvane Episode Editor");
        next.form.close();
        EXPECT_FALSE(fs::exists(legacyCopy));
        EXPECT_FALSE(fs::exists(legacyPath));
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_EQ(LevelInCopy(Folder() + "/" + copies()[0]), std::make_pair(std::string("Level"), story));
    }
    EXPECT_EQ(ListRecoveryCopies(Folder(), "", dir.path().string()).size(), 1u) << "offered once, in the new form";
}

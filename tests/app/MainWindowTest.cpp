/*
 * Drives the main window through its real buttons and lists and compares what the widgets show
 * with what the model holds. A click changes the model, the page is rebuilt from it, and the tests
 * read back list items, labels, visible tabs and model fields. Answers for the scripted dialogs
 * have to be queued before the click that asks; a question without one counts as cancelled or No.
 * An episode's levels live in working tables that are stored when another episode is selected,
 * which several tests depend on. The last two tests leave the window aside and check that an
 * exception in an event handler is reported and later events still arrive.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <stdexcept>

#include "app/MainWindowFixture.h"
#include "support/GuardReports.h"
#include "app/EditorApplication.h"
#include "imageeditor/ui/ImageEditorWindow.h"

namespace corvane::test {

TEST_F(MainWindow, StartsWithTheEmptyUntitledDocument) {
    EXPECT_EQ(form.windowTitle(), "Untitled - Corvane Episode Editor");
    // The pages keep their layout's size; the status line stands below them.
    EXPECT_EQ(form.PageControl1->size(), QSize(792, 566));
    // The pages' 566 and the status line's 20 make the height of 586, and the line starts at y
    // 566, where the pages end. Equal minimum and maximum sizes keep the window at that size.
    EXPECT_EQ(form.size(), QSize(792, 586));
    EXPECT_EQ(form.statusLine->geometry(), QRect(0, 566, 792, 20));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);

    QStringList captions;
    // Goes through all tabs, hidden ones included, whereas `visibleTabs` lists the shown ones. All
    // five pages thus exist from the start, and the selection merely shows or hides them.
    for (int i = 0; i < form.PageControl1->count(); ++i)
        captions << form.PageControl1->widget(i)->objectName() + "=" + form.PageControl1->tabText(i);
    EXPECT_EQ(captions.join(","),
              "TabSheet1=Episodes,TabSheet2=Level map,TabSheet3=Story text,TabSheet4=Walls,TabSheet5=Objects");
    EXPECT_EQ(visibleTabs(), "Episodes");
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);

    EXPECT_EQ(items("EpList1"), "");
    EXPECT_EQ(items("EpList2"), "");
    EXPECT_EQ(text("EpLbl1"), "");
    // A document without episodes already counts 4 bytes, the same 4 that stands in the sum of the
    // size test further down.
    EXPECT_EQ(text("EpLbl2"), "4");

    EXPECT_EQ(Model().episodeCount, 0);
    EXPECT_EQ(Model().selectedEpisode, -1);
    EXPECT_EQ(Model().selectedLevel, -1);
    EXPECT_EQ(Model().selectedPlaced, -1);
    EXPECT_EQ(Model().selectedWall, -1);
    EXPECT_EQ(Model().selectedObject, -1);
    EXPECT_EQ(Model().selectedPicture, 0);

    // The Image Editor exists from the start and stays hidden.
    EXPECT_EQ(&form.ImageEditor(), form.findChild<ImageEditorWindow*>("Form2"));
    EXPECT_FALSE(form.ImageEditor().isVisible());
}

TEST_F(MainWindow, ControlsStandAtTheirLayoutPositions) {
    struct Control {
        const char* name;
        int x, y, w, h;  // w, h 0: sized to the caption
        const char* caption;
    };
    // Positions are relative to the page a control stands on. A null caption means that the text
    // is not compared, as for lists and for labels filled at run time; every button needs a
    // caption, because its text is compared in any case.
    const Control controls[] = {
        {"Label1", 8, 8, 0, 0, "Episodes in file:"}, {"EpList1", 8, 32, 177, 185, nullptr},
        {"EpBtn1", 200, 32, 75, 25, "Add"},          {"EpBtn2", 200, 64, 75, 25, "Delete"},
        {"EpBtn3", 200, 96, 75, 25, "Rename"},       {"EpBtn11", 200, 128, 75, 25, "Move up"},
        {"EpBtn12", 200, 160, 75, 25, "Move down"},  {"Label3", 8, 240, 0, 0, "Levels in episode:"},
        {"EpList2", 8, 264, 177, 257, nullptr},      {"EpBtn8", 200, 264, 75, 25, "Add"},
        {"EpBtn9", 200, 296, 75, 25, "Delete"},      {"EpBtn10", 200, 328, 75, 25, "Rename"},
        {"EpBtn13", 200, 360, 75, 25, "Move up"},    {"EpBtn14", 200, 392, 75, 25, "Move down"},
        {"EpBtn15", 200, 424, 75, 25, "Duplicate"},  {"EpRad1", 200, 472, 113, 17, "Action level"},
        {"EpRad2", 200, 496, 113, 17, "Story text level"},
        {"Label2", 360, 8, 0, 0, "File name:"},      {"EpLbl1", 368, 24, 0, 0, nullptr},
        {"Label6", 360, 40, 0, 0, "File size:"},     {"EpLbl2", 367, 56, 0, 0, nullptr},
        {"EpBtn4", 360, 88, 75, 25, "New"},          {"EpBtn5", 360, 120, 75, 25, "Open"},
        {"EpBtn6", 440, 88, 75, 25, "Save"},         {"EpBtn7", 440, 120, 75, 25, "Save As..."},
        {"TextMemo1", 16, 16, 353, 497, nullptr},    {"TextBtn1", 384, 16, 75, 25, "Unwrap"},
        {"TextBtn2", 384, 48, 75, 25, "Wrap"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* widget = get(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), QPoint(c.x, c.y));
        if (c.w != 0) {
            EXPECT_EQ(widget->size(), QSize(c.w, c.h));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), c.caption);
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && c.caption) {
            EXPECT_EQ(label->text(), c.caption);
        }
    }
    // `pos()` counts from the parent, so the coordinates above mean places on the page only if the
    // page is the direct parent. One control of each page is checked for that.
    EXPECT_EQ(get("TextMemo1")->parent(), get("TabSheet3"));
    EXPECT_EQ(get("EpList1")->parent(), get("TabSheet1"));
}

TEST_F(MainWindow, SelectionsDecideWhichPagesAreShown) {
    click("EpBtn1");
    click("EpBtn1");
    EXPECT_EQ(items("EpList1"), "Untitled,Untitled");
    EXPECT_EQ(visibleTabs(), "Episodes");
    // Adding leaves nothing selected, which is why the helpers that add an episode click its row
    // afterwards.
    EXPECT_EQ(selectedRow("EpList1"), -1);

    clickRow("EpList1", 0);
    EXPECT_EQ(Model().selectedEpisode, 0);
    EXPECT_EQ(visibleTabs(), "Episodes,Walls,Objects");
    click("EpBtn8");
    click("EpBtn8");
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
    EXPECT_EQ(selectedRow("EpList2"), -1);

    clickRow("EpList2", 1);
    EXPECT_EQ(Model().selectedLevel, 1);
    EXPECT_EQ(visibleTabs(), "Episodes,Level map,Walls,Objects");
    EXPECT_TRUE(get<QRadioButton>("EpRad1")->isChecked());

    // The radio button writes the kind into the selected level and swaps the level map for the
    // story page at once. Level 0 keeps its own kind, as the click on its row shows next.
    click("EpRad2");
    EXPECT_EQ(Model().levels[1].kind, LevelKind::StoryText);
    EXPECT_EQ(visibleTabs(), "Episodes,Story text,Walls,Objects");
    EXPECT_TRUE(get<QRadioButton>("EpRad2")->isChecked());
    EXPECT_FALSE(get<QRadioButton>("EpRad1")->isChecked());

    clickRow("EpList2", 0);
    EXPECT_EQ(visibleTabs(), "Episodes,Level map,Walls,Objects");
    EXPECT_TRUE(get<QRadioButton>("EpRad1")->isChecked());

    // Clicking the selected episode again stores and rereads it: no level selected.
    clickRow("EpList1", 0);
    EXPECT_EQ(Model().selectedLevel, -1);
    EXPECT_EQ(selectedRow("EpList2"), -1);
    EXPECT_EQ(visibleTabs(), "Episodes,Walls,Objects");
    // Without a level the kind buttons show no kind and cannot be used.
    EXPECT_FALSE(get<QRadioButton>("EpRad1")->isChecked());
    EXPECT_FALSE(get<QRadioButton>("EpRad2")->isChecked());
    EXPECT_FALSE(get<QRadioButton>("EpRad1")->isEnabled());

    // A click below the last item changes nothing.
    QTest::mouseClick(get<QListWidget>("EpList1")->viewport(), Qt::LeftButton, {}, QPoint(50, 150));
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedRow("EpList1"), 0);
    EXPECT_EQ(Model().selectedEpisode, 0);

    // The keyboard moves the selection like a click.
    key("EpList1", Qt::Key_Down);
    EXPECT_EQ(Model().selectedEpisode, 1);
    EXPECT_EQ(items("EpList2"), "");
    key("EpList1", Qt::Key_Up);
    EXPECT_EQ(items("EpList2"), "Untitled,Untitled");
    // The kind set by the radio button has gone through storing and rereading, since episode 1 was
    // selected in between.
    EXPECT_EQ(Model().levels[1].kind, LevelKind::StoryText);
}

TEST_F(MainWindow, TheSizeFigureFollowsTheStoredEpisodes) {
    click("EpBtn1");
    click("EpBtn1");
    EXPECT_EQ(text("EpLbl2"), "68");  // 4 + 2 x 32
    clickRow("EpList1", 0);
    EXPECT_EQ(text("EpLbl2"), "68");
    clickRow("EpList1", 1);
    EXPECT_EQ(text("EpLbl2"), "68");  // unchanged since it was read: not stored again
    // The new level changes the working tables alone; the figure follows when the click on the
    // other row stores episode 1. It is then 4, plus 32 for each of the two episodes, plus the
    // stored length of episode 1, with episode 0 adding nothing beyond its 32.
    click("EpBtn8");
    clickRow("EpList1", 0);
    EXPECT_EQ(text("EpLbl2"), QString::number(4 + 2 * 32 + Model().episodes[1].length));
    EXPECT_GT(Model().episodes[1].length, 12);
}

TEST_F(MainWindow, RenameTakesTheInputAndCancelKeepsTheName) {
    addEpisode(1);
    dialogs.inputAnswers = {QStringLiteral("Caves")};
    click("EpBtn3");
    ASSERT_NE(dialogs.last("input"), nullptr);
    EXPECT_EQ(dialogs.last("input")->caption, "Rename episode");
    EXPECT_EQ(dialogs.last("input")->text, "");  // the prompt
    EXPECT_EQ(items("EpList1"), "Caves");

    click("EpBtn3");  // cancelled: the preset comes back
    EXPECT_EQ(items("EpList1"), "Caves");

    // A name holds at most 32 characters: of the 40 typed, the first 32 stay and the rest is cut
    // without a question.
    dialogs.inputAnswers = {QString(40, QLatin1Char('x'))};
    click("EpBtn3");
    EXPECT_EQ(items("EpList1"), QString(32, QLatin1Char('x')));

    // An empty answer is a valid name and differs from a cancelled dialog, which keeps the old
    // one.
    dialogs.inputAnswers = {QString()};
    click("EpBtn3");
    EXPECT_EQ(items("EpList1"), "");

    click("EpBtn10");  // no level selected: nothing asked
    // The four questions are those of the four clicks on the episode's rename button, the
    // cancelled one included.
    EXPECT_EQ(dialogs.count("input"), 4);
    clickRow("EpList2", 0);
    dialogs.inputAnswers = {QString::fromUtf8("Entr\u00e9e \u2192 hall")};
    click("EpBtn10");
    EXPECT_EQ(dialogs.last("input")->caption, "Rename level");
    EXPECT_EQ(items("EpList2"), QString::fromUtf8("Entr\u00e9e ? hall"));
    // Names are kept with one byte a character: é becomes the byte E9, and the arrow, which has no
    // such byte, becomes a question mark. The literal is split because a hex escape takes in every
    // hex digit that follows, and the e of "Entrée" is one.
    EXPECT_EQ(NameView(Model().levels[0].name), "Entr\xe9" "e ? hall");
}

TEST_F(MainWindow, DeletionsAskFirstAndOnlyYesDeletes) {
    addEpisode(0);
    addEpisode(2);
    addEpisode(0);
    clickRow("EpList1", 1);
    click("EpBtn2");  // answered No
    ASSERT_NE(dialogs.last("confirm"), nullptr);
    EXPECT_EQ(dialogs.last("confirm")->caption, "Delete episode");
    EXPECT_EQ(dialogs.last("confirm")->text, "Are you sure?");
    EXPECT_EQ(Model().episodeCount, 3);

    clickRow("EpList2", 0);
    dialogs.confirmAnswers = {true};
    click("EpBtn9");
    EXPECT_EQ(dialogs.last("confirm")->caption, "Delete level");
    EXPECT_EQ(items("EpList2"), "Untitled");
    EXPECT_EQ(selectedRow("EpList2"), 0);  // the following level
    dialogs.confirmAnswers = {true};
    click("EpBtn9");
    EXPECT_EQ(items("EpList2"), "");
    EXPECT_EQ(visibleTabs(), "Episodes,Walls,Objects");

    dialogs.confirmAnswers = {true};
    click("EpBtn2");  // the middle episode: the following one is selected
    // Of three episodes the middle one went, so the former third moves up to row 1 and takes the
    // selection. Deleting that one leaves no entry behind it, and the selection is cleared rather
    // than moved back to row 0.
    EXPECT_EQ(Model().episodeCount, 2);
    EXPECT_EQ(selectedRow("EpList1"), 1);
    EXPECT_EQ(visibleTabs(), "Episodes,Walls,Objects");
    dialogs.confirmAnswers = {true};
    click("EpBtn2");  // the last one: nothing selected
    EXPECT_EQ(selectedRow("EpList1"), -1);
    EXPECT_EQ(visibleTabs(), "Episodes");

    const std::size_t asked = dialogs.asked.size();
    click("EpBtn2");
    click("EpBtn9");
    EXPECT_EQ(dialogs.asked.size(), asked);  // nothing selected: nothing asked
}

TEST_F(MainWindow, MoveAndDuplicateKeepTheSelectionOnTheirEntry) {
    addEpisode(0);
    addEpisode(0);
    dialogs.inputAnswers = {QStringLiteral("Second")};
    click("EpBtn3");
    click("EpBtn12");  // last: nothing
    EXPECT_EQ(items("EpList1"), "Untitled,Second");
    click("EpBtn11");
    EXPECT_EQ(items("EpList1"), "Second,Untitled");
    EXPECT_EQ(selectedRow("EpList1"), 0);
    click("EpBtn11");  // first: nothing
    EXPECT_EQ(items("EpList1"), "Second,Untitled");

    click("EpBtn8");
    click("EpBtn8");
    clickRow("EpList2", 0);
    dialogs.inputAnswers = {QStringLiteral("Start")};
    click("EpBtn10");
    click("EpBtn15");
    EXPECT_EQ(items("EpList2"), "Start,Untitled,Untitled copy");
    EXPECT_EQ(selectedRow("EpList2"), 0);
    // A move exchanges the level with its neighbour and the selection goes along: "Start" is in
    // row 0, then in row 1, and in row 0 again after the move up.
    click("EpBtn14");
    EXPECT_EQ(items("EpList2"), "Untitled,Start,Untitled copy");
    EXPECT_EQ(selectedRow("EpList2"), 1);
    click("EpBtn13");
    EXPECT_EQ(selectedRow("EpList2"), 0);
}

TEST_F(MainWindow, ClosingAsksNothingAndWritesNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("doc.ep");
    addEpisode(1);
    dialogs.saveAnswers = {file};
    click("EpBtn6");
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    // Opened again and changed: a level added and the episode renamed.
    dialogs.openAnswers = {file};
    click("EpBtn5");
    clickRow("EpList1", 0);
    click("EpBtn8");
    dialogs.inputAnswers = {QStringLiteral("Changed")};
    click("EpBtn3");
    ASSERT_EQ(items("EpList1"), "Changed");
    ASSERT_EQ(items("EpList2"), "Untitled,Untitled");
    // The questions asked while saving, opening and renaming are forgotten here, so an empty
    // record after `close` means that closing itself asked nothing.
    dialogs.asked.clear();

    EXPECT_TRUE(form.close());
    EXPECT_TRUE(dialogs.asked.empty());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    // The folder holds the saved file alone, so closing has not put the changes into a second file
    // beside it either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.ep"});
}

TEST(EditorApplication, AnExceptionFromAHandlerIsReportedAndDeliveryGoesOn) {
    QStringList reported;
    auto report = [&](const QString& text) { reported << text; };
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::runtime_error("disk on fire"); }, report));
    // A thrown value need not be a `std::exception` and then has no message to pass on. The guard
    // must still catch it and report some text, so the test asks for any text that is not empty.
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 42; }, report));
    EXPECT_TRUE(DeliverGuarded([] { return true; }, report));
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0], "disk on fire");
    EXPECT_FALSE(reported[1].isEmpty());
}

// The test program runs under the editor's application object: an exception
// from a click handler and one from a timer reach its guard, and the events
// after them are delivered as before.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Whatever this thread allocates while the object lives is ignored by the leak checker for good,
// not just for the moment. The destructor ends that even if the scope is left by an exception, so
// the object's scope should hold as little as possible.
struct LeakCheckPause {
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
};
#else
// The constructor is written out though it does nothing: a type without one would let compilers
// report `pause` as an unused variable in builds without the sanitizer.
struct LeakCheckPause {
    LeakCheckPause() {}
};
#endif

TEST(EditorApplication, AnExceptionInAHandlerReachesTheApplicationsGuardAndTheProgramGoesOn) {
    // The guard sits in the application object, so the test has a meaning only if the test program
    // was started with an `EditorApplication` and not a plain one.
    ASSERT_NE(dynamic_cast<EditorApplication*>(QCoreApplication::instance()), nullptr);
    test::ExpectGuardReports reports;
    QPushButton button(QStringLiteral("Go"));
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        // The counter goes up before the throw, so the failing click counts too and the second
        // click, which does not throw, makes it 2.
        if (++clicks == 1) throw std::runtime_error("disk on fire");
    });
    {
        // Qt's event delivery is not exception-safe: the mouse event that the
        // exception leaves keeps its event point. That memory is Qt's, not the
        // editor's, so the leak checker ignores what this one click allocates.
        LeakCheckPause pause;
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_EQ(reports.texts(), QStringList{"disk on fire"});
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(reports.texts().size(), 1);

    bool later = false;
    // Both timers are due at once. The first throws, and the second can set `later` only if the
    // event loop went on after the report.
    QTimer::singleShot(0, [] { throw std::logic_error("timer failed"); });
    QTimer::singleShot(0, [&later] { later = true; });
    // Waits in steps of 10 ms and stops as soon as the flag is set, so a failure costs about a
    // second instead of hanging the test.
    for (int i = 0; i < 100 && !later; ++i) QTest::qWait(10);
    EXPECT_TRUE(later);
    EXPECT_EQ(reports.texts(), (QStringList{"disk on fire", "timer failed"}));
}

}  // namespace corvane::test

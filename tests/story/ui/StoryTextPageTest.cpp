#include <QRadioButton>

#include "app/MainWindowFixture.h"

using namespace corvane;

namespace {

class StoryText : public corvane::test::MainWindow {
protected:
    // One episode with an action level and a story level; the story level selected.
    void SetUp() override {
        addEpisode(2);
        clickRow("EpList2", 1);
        click("EpRad2");
        ASSERT_EQ(visibleTabs(), "Episodes,Story text,Walls,Objects");
        form.PageControl1->setCurrentWidget(get("TabSheet3"));
        memo = get<QPlainTextEdit>("TextMemo1");
    }
    std::string stored() { return std::string(TextView(Model().levels[1])); }

    QPlainTextEdit* memo = nullptr;
};

struct ReflowCase {
    const char* field;      // lines separated by '\n'
    const char* button;     // nullptr: no button, only the change of the field
    const char* shown;      // the field afterwards
    const char* expected;   // the level's text afterwards
};

}  // namespace

TEST_F(StoryText, TheFieldIsStoredAtEveryChangeAndReflowedByTheButtons) {
    const ReflowCase cases[] = {
        {"Hello\nworld", nullptr, "Hello\nworld", "Hello\nworld"},
        {"Hello  \n\n  \n", nullptr, "Hello  \n\n  \n", "Hello"},
        {" \n\n  ", nullptr, " \n\n  ", ""},
        {"Hello\n world", "TextBtn1", "Hello world ", "Hello world"},
        {"  just one line  ", "TextBtn1", "just one line", "just one line"},
        {"The quick brown fox jumps", "TextBtn2", "The quick\nbrown fox\njumps", "The quick\nbrown fox\njumps"},
        {"abcdefghijklmnopqrst", "TextBtn2", "abcdefghijklmn\nopqrst", "abcdefghijklmn\nopqrst"},
        {"Short", "TextBtn2", "Short", "Short"},
        {"", "TextBtn2", "", ""},
        {"A line break\nstays a break", "TextBtn2", "A line break\nstays a break", "A line break\nstays a break"},
        {"caf\u00e9 \u2192 bar", nullptr, "caf\u00e9 \u2192 bar", "caf\xe9 ? bar"},
    };
    for (const ReflowCase& c : cases) {
        SCOPED_TRACE(c.field);
        memo->setPlainText(QString::fromUtf8(c.field));
        if (c.button != nullptr) click(c.button);
        EXPECT_EQ(memo->toPlainText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(stored(), c.expected);
    }
}

TEST_F(StoryText, UnwrapThenWrapReflowsAParagraph) {
    memo->setPlainText("Deep in the\nmaze the robot\nfound a door.");
    click("TextBtn1");
    EXPECT_EQ(memo->toPlainText(), "Deep in the maze the robot found a door. ");
    click("TextBtn2");  // a line broken at a space holds at most 13 characters
    EXPECT_EQ(memo->toPlainText(), "Deep in the\nmaze the\nrobot found a\ndoor. ");
    EXPECT_EQ(stored(), "Deep in the\nmaze the\nrobot found a\ndoor.");
    // The reflow is one step of the document's history, taken back by
    // Ctrl+Z in the field; the field then shows the text as the level keeps it.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), "Deep in the maze the robot found a door.");
    EXPECT_EQ(stored(), "Deep in the maze the robot found a door.");
}

TEST_F(StoryText, TypingStoresAndLongTextIsCut) {
    memo->setFocus();
    QTest::keyClicks(memo, "Hi");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "there ");
    EXPECT_EQ(stored(), "Hi\nthere");

    memo->setPlainText(QString(5000, QLatin1Char('w')));
    EXPECT_EQ(stored(), std::string(4095, 'w'));
    EXPECT_EQ(memo->toPlainText().size(), 5000);  // the field keeps what it holds
}

TEST_F(StoryText, SelectingTheLevelShowsItsTextWithoutStoringIt) {
    memo->setPlainText("First line\nsecond line");
    clickRow("EpList1", 0);  // stored and read again
    clickRow("EpList2", 0);
    EXPECT_EQ(visibleTabs(), "Episodes,Level map,Walls,Objects");

    // A text stored with a trailing space (as a file may hold it) is shown as
    // it is and kept until the field changes.
    std::memcpy(Model().levels[1].text, "First line\nsecond line ", 24);
    clickRow("EpList2", 1);
    EXPECT_EQ(memo->toPlainText(), "First line\nsecond line ");
    EXPECT_EQ(stored(), "First line\nsecond line ");
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, "!");
    EXPECT_EQ(stored(), "First line\nsecond line !");
}

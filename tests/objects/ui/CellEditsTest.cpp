// Parameter and frame cells of the Objects page in the main window: a text
// that cannot be stored is refused with a sentence naming the range and
// changes nothing; a stored edit is one step of the document, recorded when
// it is committed.
#include <QLineEdit>
#include <QTableWidget>
#include <climits>

#include "app/MainWindowFixture.h"
#include "model/DocumentHistory.h"
#include "objects/ui/ObjectsPage.h"

namespace corvane::test {
namespace {

class CellEdits : public MainWindow {
protected:
    // An episode whose object 0 (an "Enemy") has five pictures, on the Objects page.
    void SetUp() override {
        addEpisode(1);
        showPage("TabSheet5");
        click("ObjBtn1");
        clickRow("ObjList1", 0);
        for (int i = 0; i < 5; ++i) click("ObjBtn5");
        ASSERT_EQ(object().pictureCount, 5);
    }
    ObjectRecord& object() { return Model().objects[0]; }
    DocumentHistory& History() { return *form.History(); }
    std::string undoName() { return std::string(History().UndoName()); }

    // Opens the editor of a cell, types `text` over its value and commits with `commit`.
    void type(QTableWidget* grid, int row, int column, const char* text, Qt::Key commit = Qt::Key_Return) {
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, commit);
        QCoreApplication::processEvents();   // Enter commits from the event loop
        QCoreApplication::processEvents();   // a refusal is said once the editor has closed
    }
};

}  // namespace

TEST_F(CellEdits, TextsThatCannotBeStoredAreRefusedWithTheirRange) {
    QTableWidget* params = get<QTableWidget>("ObjGrid1");
    QTableWidget* frames = get<QTableWidget>("ObjGrid2");
    ASSERT_EQ(params->item(6, 0)->text(), "Health");
    struct Case {
        bool frame;             // the frame cell "Walk" 2 (entry 7), else the parameter "Health" (slot 6)
        const char* typed;
        const char* refusal;    // the warning's first words; nullptr: stored
        int stored;
        const char* stepName;
    };
    const Case cases[] = {
        {false, "2147483647", nullptr, INT_MAX, "Set parameter 6"},
        {false, "-2147483648", nullptr, INT_MIN, "Set parameter 6"},
        {false, "2147483648", "Out of range: 2147483648.", 8, nullptr},
        {false, "-2147483649", "Out of range: -2147483649.", 8, nullptr},
        {false, "99999999999", "Out of range: 99999999999.", 8, nullptr},
        {false, "12a", "Not a number: \"12a\".", 8, nullptr},
        {true, "0", nullptr, 0, "Set frame 2 of Walk"},
        {true, "5", nullptr, 5, "Set frame 2 of Walk"},
        {true, "6", "Out of range: 6.", 3, nullptr},
        {true, "23", "Out of range: 23.", 3, nullptr},
        {true, "-1", "Out of range: -1.", 3, nullptr},
        {true, "x", "Not a number: \"x\".", 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        object().params[6] = 8;
        object().frames[7] = 3;
        get<ObjectsPage>("TabSheet5")->RefreshObjectsPage();
        const int warnings = dialogs.count("warning");
        const std::int32_t steps = History().StepCount();
        const std::string lastStep = undoName();

        type(c.frame ? frames : params, c.frame ? 2 : 6, 1, c.typed);

        const std::int32_t stored = c.frame ? object().frames[7] : object().params[6];
        EXPECT_EQ(stored, c.stored);
        if (c.refusal != nullptr) {
            ASSERT_EQ(dialogs.count("warning"), warnings + 1);
            const QString text = dialogs.last("warning")->text;
            EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.refusal))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.frame ? "0 for none, or 1 to 5" : "from -2147483648 to 2147483647")))
                << text.toStdString();
            EXPECT_EQ(History().StepCount(), steps) << "no step";
            EXPECT_EQ(undoName(), lastStep);
        } else {
            EXPECT_EQ(dialogs.count("warning"), warnings);
            EXPECT_EQ(History().StepCount(), steps + 1);
            EXPECT_EQ(undoName(), c.stepName);
        }
        // The cell shows the stored value again.
        if (!c.frame) {
            EXPECT_EQ(params->item(6, 1)->text(), QString::number(stored));
        }
    }
}

TEST_F(CellEdits, ACellEditIsOneStepRecordedWhenItIsCommitted) {
    QTableWidget* params = get<QTableWidget>("ObjGrid1");
    QTableWidget* frames = get<QTableWidget>("ObjGrid2");
    type(params, 6, 1, "8");
    ASSERT_EQ(object().params[6], 8);
    const std::int32_t steps = History().StepCount();

    type(params, 6, 1, "123", Qt::Key_Tab);
    EXPECT_EQ(object().params[6], 123);
    EXPECT_EQ(History().StepCount(), steps + 1);
    EXPECT_EQ(undoName(), "Set parameter 6");
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(object().params[6], 8) << "one Ctrl+Z takes the whole edit back";
    EXPECT_EQ(get<QTableWidget>("ObjGrid1")->item(6, 1)->text(), "8");

    type(frames, 3, 0, "45");
    EXPECT_EQ(object().frames[2], 0) << "45 is no picture";
    type(frames, 3, 0, "4");
    EXPECT_EQ(object().frames[2], 4);
    EXPECT_EQ(undoName(), "Set frame 3 of Wait");
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(object().frames[2], 0);
    EXPECT_EQ(undoName(), "Set parameter 6") << "the undone frame edit was one step";
}

}  // namespace corvane::test

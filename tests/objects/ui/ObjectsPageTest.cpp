/*
 * Drives the Objects page through clicks, keys and cell editors and then checks the model, the
 * widgets and painted pixels. The fixture's host holds the EditorModel and scripts the answers to
 * dialogs; the page reads and writes that same model. Tests often plant values straight in the
 * model, and the page then needs RefreshObjectsPage, or a click that rebuilds it, before its
 * widgets and button states follow. Enter and list clicks take effect from the event loop, so
 * events are processed before those results are checked. The last test builds its own recording
 * host to check undo steps.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objects/ObjectCommands.h"
#include "model/ObjectTypes.h"
#include "objects/ui/AnimationPreview.h"
#include "widgets/ObjectEntryPainter.h"
#include "objects/ui/ObjectsPage.h"
#include "model/Picture.h"
#include "widgets/ImageControl.h"
#include "support/PageActions.h"
#include "support/TestHost.h"
#include "support/FindWidget.h"
#include "support/PaintRecorder.h"
#include "model/StoredPictures.h"
#include "widgets/Colors.h"

using namespace corvane;

namespace {

// Writes a w x h picture without a mask, every pixel `value`.
void FillPicture(PictureSlot& slot, int w, int h, int value, int depth = 2) {
    // One byte per pixel, row after row. At the default depth of 2 the tests use values 0 to 3.
    std::vector<std::uint8_t> values(static_cast<std::size_t>(w * h), static_cast<std::uint8_t>(value));
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with an
    // unfilled slot. The failure is still reported.
    ASSERT_GT(WritePicture(slot, w, h, depth, 0, values, {}), 0);
}

// Gives each test a fresh host and a page that is already visible, with helpers that look widgets
// up by object name and act on them as a user would.
class ObjectsPageTest : public ::testing::Test {
protected:
    // The page is sized and shown before any test runs, because mouse clicks and cell rectangles
    // need a finished layout. Checks such as "the scroll bar is not visible" would also pass for
    // the wrong reason on a hidden page.
    void SetUp() override {
        page_ = std::make_unique<ObjectsPage>(host_);
        page_->resize(784, 540);
        page_->show();
    }
    EditorModel& m() { return host_.Model(); }
    template <class T>
    T* find(const char* name) { return corvane::test::FindWidget<T>(*page_, name); }
    // QPushButton::click does nothing on a disabled button. Several tests rely on that: a click
    // whose command cannot act must leave the model as it was.
    void click(const char* button) { find<QPushButton>(button)->click(); }
    QListWidget* list(const char* name) { return find<QListWidget>(name); }
    QTableWidget* Grid(const char* name) { return find<QTableWidget>(name); }
    // n runs from 1 to 4. The temporary byte array behind constData lives until the end of the
    // full expression, so the name is still valid while find runs.
    QSpinBox* spin(int n) { return find<QSpinBox>(QStringLiteral("ObjEd%1").arg(n).toLatin1().constData()); }

    // Clicks item `row` of a list as the user does.
    void clickItem(const char* name, int row) {
        // The row must exist and lie in the visible part of the list, since nothing here scrolls
        // to it before the click is sent to the centre of its rectangle.
        QListWidget* l = list(name);
        const QRect rect = l->visualItemRect(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, rect.center());
        QCoreApplication::processEvents();  // the list's click handler runs from the event loop
    }
    // Opens the cell editor of a grid cell and returns it.
    QLineEdit* editCell(QTableWidget* g, int row, int column) {
        // Returns null when the cell opens no editor, which is how the tests check read-only
        // cells. Making the cell current first has the same side effects as a user's move: an
        // editor open elsewhere is committed, and in the frame grid the picture selection may
        // change.
        const QModelIndex index = g->model()->index(row, column);
        g->setCurrentIndex(index);
        g->edit(index);
        return qobject_cast<QLineEdit*>(g->indexWidget(index));
    }
    // Reads from row 0, so the title row is part of the result. A cell without an item yields an
    // empty string instead of a crash.
    std::vector<QString> column(QTableWidget* g, int c) {
        std::vector<QString> out;
        for (int r = 0; r < g->rowCount(); ++r) out.push_back(g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // An object with `pictures` pictures, selected.
    void objectWithPictures(int pictures) {
        // Adding an object does not select it, so the new last row is clicked before any picture
        // is added; the picture button works on the selected object. No picture is selected
        // afterwards.
        click("ObjBtn1");
        clickItem("ObjList1", m().objectCount - 1);
        for (int i = 0; i < pictures; ++i) click("ObjBtn5");
    }

    // Declared before page_ so that it is destroyed after it: the page is built on this host and
    // must not outlive it.
    test::TestHost host_;
    std::unique_ptr<ObjectsPage> page_;
};

}  // namespace

TEST_F(ObjectsPageTest, ControlsSitAtTheirLayoutPositions) {
    // Rectangles are x, y, width, height in the page's own coordinates, for the page size set in
    // SetUp.
    corvane::test::ExpectControlsAt(*page_, {{"ObjList1", {8, 24, 153, 241}},
                                             {"ObjBtn1", {168, 24, 75, 25}},
                                             {"ObjBtn4", {168, 120, 75, 25}},
                                             {"ObjList3", {264, 24, 153, 241}},
                                             {"ObjBtn9", {424, 24, 75, 25}},
                                             {"ObjBtn8", {424, 168, 75, 25}},
                                             {"ObjImage1", {512, 24, 201, 209}},
                                             {"ObjEd1", {720, 40, 57, 21}},
                                             {"ObjEd4", {720, 184, 57, 21}},
                                             {"ObjBtn10", {720, 208, 60, 25}},
                                             {"ObjBtn11", {720, 232, 60, 25}},
                                             {"ObjList2", {560, 280, 217, 21}},
                                             {"ObjGrid1", {560, 312, 217, 217}},
                                             {"ObjGrid2", {8, 288, 537, 241}}});
    struct Text { const char* name; const char* text; };
    for (Text t : {Text{"Label16", "Objects:"}, Text{"Label18", "Pictures:"}, Text{"Label17", "Properties:"},
                   Text{"Label19", "Frames:"}, Text{"Label20", "Horiz. size:"}, Text{"Label23", "Vert. shift:"}}) {
        EXPECT_EQ(find<QLabel>(t.name)->text(), t.text);
    }
    for (auto [name, caption] : {std::pair{"ObjBtn1", "Add"}, {"ObjBtn2", "Delete"}, {"ObjBtn3", "Move up"},
                                 {"ObjBtn4", "Move down"}, {"ObjBtn9", "Edit"}, {"ObjBtn5", "Add"},
                                 {"ObjBtn10", "Ceiling"}, {"ObjBtn11", "Floor"}}) {
        EXPECT_EQ(find<QPushButton>(name)->text(), caption);
    }
    // Spinners 1 and 2 hold the sizes, 3 and 4 the shifts. These limits matter to the rebuild: a
    // stored value beyond them is shown clamped, as the test with horizSize 200 checks.
    for (auto [n, min, max] : {std::tuple{1, 0, 128}, {2, 0, 128}, {3, -128, 127}, {4, -128, 127}}) {
        EXPECT_EQ(spin(n)->minimum(), min);
        EXPECT_EQ(spin(n)->maximum(), max);
    }
    // Frame cells are 75 x 34 below a title row 20 pixels high.
    QTableWidget* frames = Grid("ObjGrid2");
    // Row 0 holds the titles and each column is one animation, so six rows of frames remain, 7 x 6
    // = 42 entries in all.
    ASSERT_EQ(frames->columnCount(), 7);
    ASSERT_EQ(frames->rowCount(), 7);
    const QRect title = frames->visualRect(frames->model()->index(0, 3));
    const QRect cell = frames->visualRect(frames->model()->index(2, 6));
    EXPECT_EQ(title.height(), 20);
    EXPECT_EQ(cell.size(), QSize(75, 34));
    EXPECT_FALSE(frames->model()->flags(frames->model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(ObjectsPageTest, AddSelectAndDeleteObjects) {
    for (int i = 0; i < 3; ++i) click("ObjBtn1");
    QListWidget* objects = list("ObjList1");
    ASSERT_EQ(objects->count(), 3);
    EXPECT_EQ(objects->item(2)->text(), "2");
    EXPECT_EQ(objects->currentRow(), -1) << "adding keeps the selection";

    // The object has no pictures. The 4 is planted so that the -1 below can only come from the
    // click on the object.
    m().selectedPicture = 4;
    clickItem("ObjList1", 1);
    EXPECT_EQ(m().selectedObject, 1);
    EXPECT_EQ(m().selectedPicture, -1);
    QComboBox* type = find<QComboBox>("ObjList2");
    ASSERT_EQ(type->count(), 6);
    EXPECT_EQ(type->currentText(), "Enemy");
    QTableWidget* params = Grid("ObjGrid1");
    // Row r shows parameter slot r. Slot 0 is the object's type, which has its own box, so row 0
    // is free for the titles. An Enemy shows slots 1 to 10, hence eleven rows.
    EXPECT_EQ(column(params, 0), (std::vector<QString>{"Parameter", "Length *", "Speed *", "Angle-speed *", "Width *",
                                                       "Range *", "Health", "Accuracy *", "Damage", "Power-up",
                                                       "Probability *"}));
    EXPECT_EQ(column(params, 1), (std::vector<QString>{"Value", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));

    // Re-clicking the selected object clears the picture selection again.
    m().selectedPicture = 2;
    clickItem("ObjList1", 1);
    EXPECT_EQ(m().selectedPicture, -1);

    // Keyboard moves select too.
    objects->setFocus();
    // The list starts on row 1, so one step down selects object 2.
    QTest::keyClick(objects, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(m().selectedObject, 2);
    EXPECT_EQ(find<QLabel>("ObjLbl1")->text(), "Placed in no level.");
    // New objects are enemies whose "Power-up" 0 names object 0.
    clickItem("ObjList1", 0);
    // Object 0 is an enemy with "Power-up" 0 as well, but its reference to itself is not listed.
    EXPECT_EQ(find<QLabel>("ObjLbl1")->text(), "Placed in no level. Named by the parameters of objects 1, 2.");
    clickItem("ObjList1", 2);

    auto& dialogs = host_.scripted();
    click("ObjBtn2");  // No
    EXPECT_EQ(m().objectCount, 3);
    ASSERT_NE(dialogs.last("confirm"), nullptr);
    EXPECT_EQ(dialogs.last("confirm")->caption, "Delete object");
    EXPECT_EQ(dialogs.last("confirm")->text, "Are you sure?");

    // Supplies the Yes for the next question. The click above had no scripted answer and so
    // counted as No.
    dialogs.confirmAnswers = {true};
    // Object 2 was the last of three, so its index names nothing once the count is 2. The page
    // then has to empty whatever showed the object: the type box, the parameter rows below the
    // title, and the preview.
    click("ObjBtn2");  // the last one: nothing selected afterwards
    EXPECT_EQ(m().objectCount, 2);
    EXPECT_EQ(objects->count(), 2);
    EXPECT_EQ(objects->currentRow(), -1);
    EXPECT_EQ(type->count(), 0);
    EXPECT_EQ(params->rowCount(), 1);
    EXPECT_TRUE(find<ImageControl>("ObjImage1")->Bitmap().isNull());

    const int asked = dialogs.count("confirm");
    click("ObjBtn2");
    EXPECT_EQ(dialogs.count("confirm"), asked) << "no question without a selection";
}

TEST_F(ObjectsPageTest, TypeBoxShowsEachTypesParameterRows) {
    click("ObjBtn1");
    clickItem("ObjList1", 0);
    QComboBox* type = find<QComboBox>("ObjList2");
    QTableWidget* params = Grid("ObjGrid1");
    // Slot 11 is shown by just one type, Friend, whose twelve rows end at row 11. Planting 88
    // there lets the end of the test see whether passing through the other types disturbed a slot
    // they do not show.
    m().objects[0].params[11] = 88;
    struct Case { int code; int rows; const char* last; };
    // The object starts as type 0, and a combo box signals nothing when set to the index it
    // already has. Code 0 therefore comes last, so that each case is a real change. The row counts
    // include the title row: type 2, with 2 rows, has one parameter.
    for (Case c : {Case{1, 12, "Waypoint 8"}, Case{2, 2, "Length *"}, Case{3, 5, "Number per tick"},
                   Case{4, 7, "Delay"}, Case{5, 6, "Timer"}, Case{0, 11, "Probability *"}}) {
        type->setCurrentIndex(c.code);
        EXPECT_EQ(m().objects[0].params[0], c.code);
        ASSERT_EQ(params->rowCount(), c.rows) << c.code;
        EXPECT_EQ(params->item(c.rows - 1, 0)->text(), c.last);
    }
    type->setCurrentIndex(1);
    EXPECT_EQ(params->item(11, 1)->text(), "88") << "Friend shows slot 11";

    // A code from a file outside 0..5: no type, no rows; choosing a type repairs it.
    m().objects[0].params[0] = 9;
    // A value written straight to the model is not noticed by the page until it is rebuilt.
    page_->RefreshObjectsPage();
    EXPECT_EQ(type->currentIndex(), -1);
    EXPECT_EQ(params->rowCount(), 1);
    // The box stands at -1, so choosing any type is a change and overwrites the 9 in slot 0.
    type->setCurrentIndex(4);
    EXPECT_EQ(m().objects[0].params[0], 4);
}

TEST_F(ObjectsPageTest, AParameterCellStoresWhatWasTypedWhenTheEditIsCommitted) {
    click("ObjBtn1");
    clickItem("ObjList1", 0);
    find<QComboBox>("ObjList2")->setCurrentIndex(kWeapon);
    QTableWidget* params = Grid("ObjGrid1");
    ASSERT_EQ(params->item(5, 0)->text(), "Damage");
    // Written to the model without a refresh, so the "3" found in the editor shows that its text
    // is fetched when the editor opens.
    m().objects[0].params[5] = 3;

    QLineEdit* editor = editCell(params, 5, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "3") << "starts from the stored value";
    editor->clear();
    QTest::keyClicks(editor, "-12");
    EXPECT_EQ(m().objects[0].params[5], 3) << "nothing is stored while typing";
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // Enter commits from the event loop
    EXPECT_EQ(m().objects[0].params[5], -12);
    EXPECT_EQ(params->item(5, 1)->text(), "-12");

    // Escape drops the edit; leaving the cell commits it.
    editor = editCell(params, 5, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "4");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(m().objects[0].params[5], -12);
    editor = editCell(params, 5, 1);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("40"));
    // Moving the current cell closes the open editor and commits it at once, unlike Enter, so no
    // events need to be processed before the check.
    params->setCurrentCell(1, 1);
    EXPECT_EQ(m().objects[0].params[5], 40);

    // Typing over a selected cell replaces its text.
    params->setFocus();
    params->setCurrentCell(2, 1);
    // The key both opens the editor and becomes its first character. The model keeps 0 until the
    // move to another cell commits the edit.
    QTest::keyClick(params, Qt::Key_7);
    EXPECT_EQ(m().objects[0].params[2], 0);
    params->setCurrentCell(3, 1);
    EXPECT_EQ(m().objects[0].params[2], 7);

    // Row texts and the header open no editor.
    for (auto [row, col] : {std::pair{1, 0}, {0, 1}, {0, 0}}) {
        EXPECT_EQ(editCell(params, row, col), nullptr) << row << "," << col;
    }
}

TEST_F(ObjectsPageTest, PicturesListPreviewAndPlacementSpinners) {
    objectWithPictures(2);
    QListWidget* pictures = list("ObjList3");
    ASSERT_EQ(pictures->count(), 2);
    EXPECT_EQ(pictures->item(0)->text(), "1");
    EXPECT_EQ(pictures->currentRow(), -1);

    ObjectRecord& object = m().objects[0];
    // The preview draws each picture pixel as a 2 x 2 block, so a 5 x 3 picture gives the 10 x 6
    // bitmap expected below.
    FillPicture(object.pictures[1].picture, 5, 3, 0);
    object.pictures[1].horizSize = 40;
    object.pictures[1].vertShift = -7;
    // The values above went straight into the model; this click is what loads them into the
    // spinners and the preview.
    clickItem("ObjList3", 1);
    EXPECT_EQ(m().selectedPicture, 1);
    EXPECT_EQ(find<ImageControl>("ObjImage1")->Bitmap().size(), QSize(10, 6));
    EXPECT_EQ((std::vector<int>{spin(1)->value(), spin(2)->value(), spin(3)->value(), spin(4)->value()}),
              (std::vector<int>{40, 0, 0, -7}));

    // Spinners store into the selected picture; "Floor" and "Ceiling" go through the shift spinner.
    spin(2)->setValue(100);
    EXPECT_EQ(object.pictures[1].vertSize, 100);
    // With a vertical size of 100, "Floor" gives 14, half of the 28 that is missing to 128, and
    // "Ceiling" gives the same distance with the opposite sign. The size must therefore be set
    // before the buttons are clicked.
    click("ObjBtn11");
    EXPECT_EQ(spin(4)->value(), 14);
    EXPECT_EQ(object.pictures[1].vertShift, 14);
    click("ObjBtn10");
    EXPECT_EQ(object.pictures[1].vertShift, -14);

    // Without a selected picture the spinners show 0 and, like "Ceiling" and
    // "Floor", cannot be used.
    m().selectedPicture = -1;
    page_->RefreshObjectsPage();
    // The button is disabled by now, so the click is a no-op and the picture keeps the -14 from
    // "Ceiling".
    click("ObjBtn11");
    EXPECT_EQ(spin(4)->value(), 0);
    EXPECT_FALSE(spin(4)->isEnabled());
    EXPECT_FALSE(find<QPushButton>("ObjBtn11")->isEnabled());
    EXPECT_EQ(object.pictures[1].vertShift, -14);

    // The rebuild stores nothing, even a value beyond the spinner's range.
    clickItem("ObjList3", 1);
    object.pictures[1].horizSize = 200;
    page_->RefreshObjectsPage();
    // Setting 200 on the spinner clamps it to 128. If the rebuild let the spinner's change signal
    // store that, merely showing a picture would alter the document.
    EXPECT_EQ(spin(1)->value(), 128);
    EXPECT_EQ(object.pictures[1].horizSize, 200);

    // Move up, then delete with Yes; the new first picture stays selected.
    click("ObjBtn7");
    EXPECT_EQ(m().selectedPicture, 0);
    EXPECT_EQ(pictures->currentRow(), 0);
    EXPECT_EQ(object.pictures[0].horizSize, 200);
    host_.scripted().confirmAnswers = {true};
    // Deletes the moved picture. The one left was never filled: it still has the single masked
    // pixel of a new picture, drawn as a 2 x 2 block of yellow.
    click("ObjBtn6");
    EXPECT_EQ(host_.scripted().last("confirm")->caption, "Delete picture");
    EXPECT_EQ(object.pictureCount, 1);
    EXPECT_EQ(pictures->count(), 1);
    EXPECT_EQ(find<ImageControl>("ObjImage1")->Bitmap().size(), QSize(2, 2)) << "the new picture's masked pixel";
    EXPECT_EQ(find<ImageControl>("ObjImage1")->Bitmap().pixel(1, 1), 0xFFFFFF00u);

    // One picture is left and 42 is the limit, so 41 of these clicks add a picture and the last 4
    // meet a disabled button.
    for (int i = 0; i < 45; ++i) click("ObjBtn5");
    EXPECT_EQ(object.pictureCount, 42);
    EXPECT_EQ(pictures->count(), 42);
}

TEST_F(ObjectsPageTest, FrameGridEditingAndCellSelection) {
    objectWithPictures(4);
    QTableWidget* frames = Grid("ObjGrid2");
    ObjectRecord& object = m().objects[0];
    // With the count lowered to 2, the entry 2 typed below is the highest that still names a
    // picture. The records of pictures 3 and 4 stay in place and return when the count is set back
    // to 4.
    object.pictureCount = 2;
    // Cell (row, column) is entry column * 6 + row - 1: here 1 * 6 + 1 - 1 = 6, and for row 6,
    // column 6 it is 36 + 5 = 41.
    QLineEdit* editor = editCell(frames, 1, 1);  // "Walk", first frame: entry 6
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "0");
    editor->setText(QStringLiteral("2"));
    EXPECT_EQ(object.frames[6], 0) << "nothing is stored while typing";
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // Enter commits from the event loop
    EXPECT_EQ(object.frames[6], 2);
    frames->setCurrentCell(0, 0);
    EXPECT_EQ(editCell(frames, 0, 2), nullptr) << "the title row is not edited";

    object.pictureCount = 4;
    object.frames[41] = 4;  // "Die", last frame
    m().selectedPicture = 1;
    frames->setCurrentCell(1, 0);  // entry 0: the picture selection stays
    EXPECT_EQ(m().selectedPicture, 1);
    // Gives picture 4 a size of its own, 7 x 2, so that the 14 x 4 preview below proves which
    // picture was loaded.
    FillPicture(object.pictures[3].picture, 7, 2, 1);
    // Making a frame cell current selects the picture its entry names. Entries count from 1 and
    // selectedPicture from 0, so entry 4 selects index 3. An entry of 0 leaves the selection
    // alone.
    frames->setCurrentCell(6, 6);
    EXPECT_EQ(m().selectedPicture, 3);
    EXPECT_EQ(list("ObjList3")->currentRow(), 3);
    EXPECT_EQ(find<ImageControl>("ObjImage1")->Bitmap().size(), QSize(14, 4));

    // Typing into a selected cell starts the editor and replaces the entry.
    frames->setFocus();
    QTest::keyClick(frames, Qt::Key_2);
    // No Enter was pressed: leaving the cell is what stores the 2 in place of the 4.
    frames->setCurrentCell(5, 6);
    EXPECT_EQ(object.frames[41], 2);
}

// A frame entry names a picture from 1 on; 0 names none: the cell shows "0"
// and no thumbnail.
TEST_F(ObjectsPageTest, AFrameCellShowsItsEntryAndThePictureItNames) {
    objectWithPictures(2);
    ObjectRecord& object = m().objects[0];
    FillPicture(object.pictures[0].picture, 6, 6, 1);
    FillPicture(object.pictures[1].picture, 6, 6, 2);
    object.frames[0] = 2;  // cell (column 0, row 1)
    object.frames[1] = 0;  // cell (column 0, row 2)
    object.frames[6] = 1;  // cell (column 1, row 1)
    QTableWidget* frames = Grid("ObjGrid2");
    struct Case {
        int row, column;
        const char* text;
        int thumbnails;
    };
    // The first two cells differ only in naming a picture or none; the third lies in the next
    // column and checks that the entry is found by column as well as by row.
    for (const Case& c : {Case{1, 0, "2", 1}, Case{2, 0, "0", 0}, Case{1, 1, "1", 1}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
        // The recorder has the size of the viewport, so the rectangles from visualRect can be used
        // on it without conversion.
        test::PaintRecorder cell(frames->viewport()->size());
        test::PaintGridCell(*frames, c.row, c.column, cell);
        const QRect rect = frames->visualRect(frames->model()->index(c.row, c.column));
        EXPECT_EQ(cell.textsIn(rect), c.text);
        EXPECT_EQ(cell.imagesIn(rect), c.thumbnails);
    }
}

TEST_F(ObjectsPageTest, MovingObjectsThroughTheButtons) {
    for (int i = 0; i < 3; ++i) click("ObjBtn1");
    // Object 0 refers to object 2. When object 2 moves, this number has to follow it, or the
    // power-up would silently become another object: 2 turns into 1 on the way up and back into 2
    // on the way down.
    m().objects[0].params[kEnemyPowerUpSlot] = 2;
    clickItem("ObjList1", 2);
    click("ObjBtn3");
    EXPECT_EQ(m().selectedObject, 1);
    EXPECT_EQ(list("ObjList1")->currentRow(), 1);
    EXPECT_EQ(m().objects[0].params[kEnemyPowerUpSlot], 1);
    click("ObjBtn4");
    click("ObjBtn4");  // already last
    EXPECT_EQ(m().selectedObject, 2);
    EXPECT_EQ(m().objects[0].params[kEnemyPowerUpSlot], 2);

    // 252 <-> 253 with object 252 placed: refused with a warning, nothing moves.
    while (m().objectCount < 256) AddObject(m());
    m().levelCount = 1;
    m().levels[0].placedCount = 2;
    m().levels[0].placed[1].type = 252;
    // Marks the record, so that the check below can tell whether the contents of slot 252 changed
    // places with its neighbour even if the selection did not move.
    m().objects[252].params[1] = 52;
    m().selectedObject = 252;
    page_->RefreshObjectsPage();
    // The button is enabled here, since 253 exists. The refusal comes from the command itself,
    // which shows the one warning counted below.
    click("ObjBtn4");
    EXPECT_EQ(m().selectedObject, 252);
    EXPECT_EQ(m().objects[252].params[1], 52);
    EXPECT_EQ(host_.scripted().count("warning"), 1);
}

TEST_F(ObjectsPageTest, EditOpensTheImageEditorOnThePictureAsStored) {
    objectWithPictures(2);
    clickItem("ObjList3", 1);
    ImageEditorWindow& editor = host_.ImageEditor();
    // A leftover from an earlier use of the same editor window; opening it on a picture must reset
    // this to 0.
    editor.transposed = 1;
    PictureSlot* target = nullptr;
    int transposed = -1;
    // Has to be queued before the click, because the click does not return until the editor
    // closes. The timer fires inside the editor's own event loop, when the target is already set,
    // and accept() is what lets the click return.
    QTimer::singleShot(0, &editor, [&] {
        target = editor.targetPicture;
        transposed = editor.transposed;
        FillPicture(*editor.targetPicture, 4, 4, 3);  // as if "OK" rewrote the slot
        editor.accept();
    });
    click("ObjBtn9");
    // Compares addresses: the editor is given the model's own slot and not a copy, so what it
    // writes is in the document straight away.
    EXPECT_EQ(target, &m().objects[0].pictures[1].picture);
    EXPECT_EQ(transposed, 0);
    EXPECT_EQ(find<ImageControl>("ObjImage1")->Bitmap().size(), QSize(8, 8)) << "rebuilt after the editor closed";
}

TEST_F(ObjectsPageTest, ListItemsShowNumberColourAndThumbnail) {
    objectWithPictures(1);
    PictureSlot& picture = m().objects[0].pictures[0].picture;
    m().objects[0].frames[0] = 1;  // a picture that is stored
    const QRgb enemy = 0xFFFFBFBF, black = 0xFF000000;
    QImage scratch;
    QImage item(153, 34, QImage::Format_RGB32);
    // The magenta fill makes untouched pixels recognisable. The painter ends when the lambda
    // returns, before any pixel is read.
    auto draw = [&](ObjectList kind, int index, const char* text, bool selected, bool listHasFocus) {
        item.fill(Qt::magenta);
        QPainter p(&item);
        PaintObjectEntry(p, m(), kind, index, QString::fromLatin1(text), item.rect(), selected, listHasFocus, scratch);
    };

    // Object 0 in the object list and picture 1 in the pictures list: same thumbnail rule.
    struct Case { int w, h, depth, shownW, shownH; };
    // A picture of 90 x 32 is shown at full size, and 100 x 20 is halved to 50 x 10. Halving 127 x
    // 127 gives 63 x 63, of which 32 rows are shown.
    for (Case c : {Case{100, 20, 2, 50, 10}, Case{90, 32, 2, 90, 32}, Case{127, 127, 1, 63, 32}}) {
        FillPicture(picture, c.w, c.h, 0, c.depth);
        for (ObjectList kind : {ObjectList::Objects, ObjectList::Pictures}) {
            draw(kind, 0, "", false, false);
            EXPECT_EQ(item.pixel(0, 0), enemy);
            // The thumbnail starts at (1, 1), so its last pixel lies at (shownW, shownH), and one
            // step further right or down must be the item's background again.
            EXPECT_EQ(item.pixel(c.shownW, c.shownH), black) << c.w << "x" << c.h;
            EXPECT_EQ(item.pixel(c.shownW + 1, 1), enemy) << c.w << "x" << c.h;
            EXPECT_EQ(item.pixel(1, c.shownH + 1), enemy) << c.w << "x" << c.h;
            bool number = false;
            for (int x = 100; x < 120; ++x)
                for (int y = 0; y < 34; ++y) number = number || item.pixel(x, y) != enemy;
            EXPECT_TRUE(number) << "the number is written at x 100";
        }
    }

    // A marker item of the map's object choice: its number's colour, outlined when selected
    // (by the list itself while it has the focus).
    draw(ObjectList::Objects, 7, "254", true, false);
    EXPECT_EQ(item.pixel(10, 10), 0xFFBBBBBB);
    // The outline is dotted in the complement of the background: 0xFF - 0xBB = 0x44. The pixels
    // tested as drawn have an even x + y, while (1, 0) is odd and keeps the background.
    EXPECT_EQ((std::vector<QRgb>{item.pixel(0, 0), item.pixel(1, 0), item.pixel(0, 2), item.pixel(151, 33)}),
              (std::vector<QRgb>{0xFF444444, 0xFFBBBBBB, 0xFF444444, 0xFF444444}));
    draw(ObjectList::Objects, 7, "254", true, true);
    EXPECT_EQ(item.pixel(0, 0), 0xFFBBBBBB);

    // Pictures beyond the count, or without a selected object, draw nothing.
    draw(ObjectList::Pictures, 1, "2", false, false);
    EXPECT_EQ(item.pixel(10, 10), QColor(Qt::magenta).rgb());
    m().selectedObject = -1;
    draw(ObjectList::Pictures, 0, "1", false, false);
    EXPECT_EQ(item.pixel(10, 10), QColor(Qt::magenta).rgb());
}

TEST_F(ObjectsPageTest, FrameCellThumbnailsLeaveRoomForTheNumber) {
    objectWithPictures(2);
    ObjectRecord& object = m().objects[0];
    // 40 x 30 fits beside the number at full size, while 60 x 30 is too wide and is drawn at half
    // size, 30 x 15.
    FillPicture(object.pictures[0].picture, 40, 30, 0);
    FillPicture(object.pictures[1].picture, 60, 30, 0);
    object.frames[0] = 1;
    object.frames[1] = 2;
    QTableWidget* frames = Grid("ObjGrid2");
    QPalette palette = frames->palette();
    // A background unlike both black and white, so that the white area around a halved picture can
    // be told from the bare cell.
    const QRgb base = 0xFFE0E0FF, black = 0xFF000000, white = 0xFFFFFFFF;
    palette.setColor(QPalette::Base, QColor::fromRgb(base));
    frames->setPalette(palette);
    // Moves the current cell away from the two under test, so that its highlight does not change
    // their colours.
    frames->setCurrentCell(6, 6);
    page_->RefreshObjectsPage();
    const QImage shot = frames->viewport()->grab().toImage();
    // Black picture pixels, then (at half size) white samples outside the picture
    // up to 57 x 34, then the cell's background.
    struct Case { int row; int blackW, blackH, areaW, areaH; };
    // For row 2 the picture ends at 30 x 15 but the white area runs on to 57 x 30. For row 1 both
    // are 40 x 30, so the pixel right after the picture is already background and the area's last
    // pixel is still black.
    for (Case c : {Case{1, 40, 30, 40, 30}, Case{2, 30, 15, 57, 30}}) {
        const QRect cell = frames->visualRect(frames->model()->index(c.row, 0));
        const QPoint origin = cell.topLeft() + QPoint(1, 1);
        auto at = [&](int x, int y) { return shot.pixel(origin + QPoint(x, y)); };
        EXPECT_EQ(at(0, 0), black) << c.row;
        EXPECT_EQ(at(c.blackW - 1, c.blackH - 1), black) << c.row;
        EXPECT_EQ(at(c.blackW, 0), c.areaW > c.blackW ? white : base) << c.row;
        EXPECT_EQ(at(0, c.blackH), c.areaH > c.blackH ? white : base) << c.row;
        EXPECT_EQ(at(c.areaW - 1, c.areaH - 1), c.areaW > c.blackW ? white : black) << c.row;
        EXPECT_EQ(at(c.areaW, 0), base) << c.row;
        EXPECT_EQ(at(0, c.areaH), base) << c.row;
        bool number = false;
        // The thumbnail begins one pixel inside the cell and is at most 57 wide, so it ends at
        // column 57. Columns 58 to 74 of the 75 are left for the number.
        for (int x = cell.left() + 58; x < cell.left() + 75; ++x)
            for (int y = cell.top(); y < cell.top() + 34; ++y) number = number || shot.pixel(x, y) != base;
        EXPECT_TRUE(number) << "entry number at the right";
    }
}

TEST_F(ObjectsPageTest, AnimationWindowCyclesTheChosenAnimationWithoutTouchingTheModel) {
    objectWithPictures(3);
    ObjectRecord& object = m().objects[0];
    FillPicture(object.pictures[1].picture, 3, 3, 1);
    FillPicture(object.pictures[2].picture, 5, 5, 2);
    // Copied to entries 6 to 11, the "Walk" column. The zeros between the pictures are there to be
    // skipped.
    const int walk[6] = {0, 2, 0, 3, 0, 1};
    std::copy(walk, walk + 6, object.frames + 6);
    // A byte copy of the whole record, compared at the end, catches a change to any field and not
    // just to the frames.
    std::vector<unsigned char> before(sizeof(ObjectRecord));
    std::memcpy(before.data(), &object, sizeof object);

    click("ObjBtn12");
    AnimationPreview& preview = page_->AnimationPreviewWidget();
    ASSERT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.Timer().isActive());
    auto* animations = preview.findChild<QComboBox*>("ObjAnimList");
    auto* image = preview.findChild<ImageControl*>("ObjAnimImage");
    ASSERT_NE(animations, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(animations->count(), 7);
    EXPECT_EQ(preview.Frame(), -1) << "Wait has no frames";
    EXPECT_TRUE(image->Bitmap().isNull());

    animations->setCurrentIndex(1);  // Walk: frames 1, 3, 5 show pictures 2, 3, 1
    std::vector<std::pair<int, int>> shown;
    // No events are processed in this loop, so the running timer cannot fire and Step alone
    // advances the frame. Bitmap widths are twice the picture widths: 3, 5 and 1 pixels give 6, 10
    // and 2. The fourth round shows the wrap from frame 5 to frame 1.
    for (int i = 0; i < 4; ++i) {
        shown.emplace_back(preview.Frame(), image->Bitmap().width());
        preview.Step();
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 6}, {3, 10}, {5, 2}, {1, 6}}));

    auto* rate = preview.findChild<QSpinBox*>("ObjAnimRate");
    ASSERT_NE(rate, nullptr);
    // Ten frames a second make an interval of 1000 / 10 = 100 ms.
    rate->setValue(10);
    EXPECT_EQ(preview.Timer().interval(), 100);

    // Editing a frame shows at the next step; the preview follows the selection.
    ASSERT_EQ(preview.Frame(), 3);
    // Entry 10 is "Walk" frame 4, counted from 0, which was 0 and would have been skipped. From
    // frame 3 the next step now stops at 4 and not at 5.
    object.frames[10] = 3;
    preview.Step();
    EXPECT_EQ(preview.Frame(), 4);
    // Puts the test's own edit back, so that the byte comparison can only fail on a change made by
    // the preview.
    object.frames[10] = 0;
    EXPECT_EQ(std::memcmp(before.data(), &object, sizeof object), 0) << "only the test changed frames";
    m().selectedObject = -1;
    page_->RefreshObjectsPage();
    EXPECT_EQ(preview.Frame(), -1);
    preview.hide();
    EXPECT_FALSE(preview.Timer().isActive());
}

TEST_F(ObjectsPageTest, ExampleObjectRendersOnThePage) {
    // A walking enemy of two frames and a wide banner picture.
    click("ObjBtn1");
    click("ObjBtn1");
    clickItem("ObjList1", 0);
    for (int i = 0; i < 3; ++i) click("ObjBtn5");
    ObjectRecord& object = m().objects[0];
    for (int frame = 0; frame < 2; ++frame) {
        const int w = 24, h = 40;
        std::vector<std::uint8_t> values(w * h), mask(w * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int dx = x - 12, dy = y - 7;
                // The head is a disc of radius 6 around (12, 7), as 6 * 6 = 36. It touches the
                // body at (12, 13), where the order of the conditions below lets the head win.
                const bool head = dx * dx + dy * dy <= 36;
                const bool body = y >= 13 && y < 28 && x >= 6 && x < 18;
                // In the second frame both legs move inwards by 2: the left one from columns 7-9
                // to 9-11, the right one from 14-16 to 12-14.
                const int legShift = frame == 0 ? 0 : 2;
                const bool legs = y >= 28 && ((x >= 7 + legShift && x < 10 + legShift) || (x >= 14 - legShift && x < 17 - legShift));
                mask[y * w + x] = head || body || legs;
                values[y * w + x] = head ? 3 : body ? ((x + y) % 4 == 0 ? 2 : 1) : 0;
            }
        }
        ASSERT_GT(WritePicture(object.pictures[frame].picture, w, h, 2, 1, values, mask), 0);
        object.pictures[frame].horizSize = 64;
        object.pictures[frame].vertSize = 100;
    }
    FillPicture(object.pictures[2].picture, 100, 20, 2);
    // Entry 0 makes picture 1 the first "Wait" frame, and entries 6 to 9 alternate pictures 1 and
    // 2 in "Walk". The banner, picture 3, is named by entry 36 below.
    const int frames[] = {1, 0, 0, 0, 0, 0, 1, 2, 1, 2, 0, 0};
    std::copy(std::begin(frames), std::end(frames), object.frames);
    object.frames[36] = 3;
    object.params[1] = 64;
    object.params[6] = 100;
    object.params[9] = 1;
    clickItem("ObjList3", 0);
    click("ObjBtn11");

    const QImage shot = page_->grab().toImage();
    ASSERT_EQ(shot.size(), page_->size());
    // The preview shows the head's white pixel (12, 7) as a 2 x 2 block.
    EXPECT_EQ(shot.pixel(512 + 24, 24 + 14), 0xFFFFFFFF);
    EXPECT_EQ(shot.pixel(512 + 1, 24 + 1), 0xFFFFFF00) << "masked-out corner";
    EXPECT_EQ(object.pictures[0].vertShift, 14);
    // The picture is saved only when the variable names a directory; an ordinary run writes no
    // file.
    if (const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/objects-page.png")));
    }
}

TEST_F(ObjectsPageTest, ParameterGridShowsEveryRowOfEachTypeAndExplainsTheStar) {
    click("ObjBtn1");
    clickItem("ObjList1", 0);
    QTableWidget* params = Grid("ObjGrid1");
    for (int code = 0; code < kObjectTypeCount; ++code) {
        find<QComboBox>("ObjList2")->setCurrentIndex(code);
        const int rows = params->rowCount();
        // If the last row ends inside the viewport, the rows above it do too. The font height
        // check below keeps the rows from being squeezed to get there.
        const QRect last = params->visualRect(params->model()->index(rows - 1, 1));
        EXPECT_LE(last.bottom(), params->viewport()->height() - 1) << ObjectTypeName(code) << " shows all " << rows << " rows";
        EXPECT_FALSE(params->verticalScrollBar()->isVisible()) << ObjectTypeName(code);
        EXPECT_GE(last.height(), params->fontMetrics().height()) << "rows stay as high as their text";
        for (int row = 1; row < rows; ++row) {
            const QString text = params->item(row, 0)->text();
            // Compares two conditions, so it fails both for a starred row without the explanation
            // and for an unstarred row that has it.
            EXPECT_EQ(params->item(row, 0)->toolTip().contains(QLatin1String("editor stores this value")),
                      text.endsWith(QLatin1String(" *")))
                << text.toStdString();
        }
    }
}

// Every button is enabled exactly while its command can act.
TEST_F(ObjectsPageTest, ButtonsAreEnabledWhileTheirCommandCanAct) {
    const char* names[] = {"ObjBtn1", "ObjBtn2", "ObjBtn3", "ObjBtn4", "ObjBtn9", "ObjBtn5",
                           "ObjBtn6", "ObjBtn7", "ObjBtn8", "ObjBtn10", "ObjBtn11"};
    // One character per button, in the order of names, so a mismatch shows at a glance which
    // buttons differ.
    const auto enabled = [&] {
        std::string out;
        for (const char* name : names) out += find<QPushButton>(name)->isEnabled() ? '1' : '0';
        return out;
    };
    struct Case { const char* what; int objects; int selected; int pictures; int picture; const char* expected; };
    //                                                                  1 2 3 4 9 5 6 7 8 10 11
    for (Case c : {Case{"empty library", 0, -1, 0, -1, "10000000000"},
                   Case{"one object, selected", 1, 0, 0, -1, "11000100000"},
                   Case{"first of three", 3, 0, 0, -1, "11010100000"},
                   Case{"last of three", 3, 2, 0, -1, "11100100000"},
                   Case{"middle, first of two pictures", 3, 1, 2, 0, "11111110111"},
                   Case{"last picture", 3, 1, 2, 1, "11111111011"},
                   Case{"42 pictures, none chosen", 3, 1, 42, -1, "11110000000"},
                   Case{"no object selected", 3, -1, 2, 1, "10000000000"}}) {
        // The state is written directly, so even combinations the commands would not leave behind
        // can be tested, such as a selected picture without a selected object. That one must
        // enable nothing but "Add".
        m().objectCount = c.objects;
        m().selectedObject = c.selected;
        for (int i = 0; i < c.objects; ++i) m().objects[i].pictureCount = c.pictures;
        m().selectedPicture = c.picture;
        page_->RefreshObjectsPage();
        EXPECT_EQ(enabled(), c.expected) << c.what;
        EXPECT_EQ(spin(1)->isEnabled(), c.picture >= 0 && c.selected >= 0) << c.what;
    }
}

// Pictures above the largest frame entry are not stored: the list fades them
// and says so; the Image Editor's "OK" marks a picture as changed.
TEST_F(ObjectsPageTest, PicturesThatAreNotStoredAreMarked) {
    m().episodeCount = 1;   // pictures are lost only when an episode is stored
    m().selectedEpisode = 0;
    objectWithPictures(3);
    ObjectRecord& object = m().objects[0];
    // The largest entry decides, not each picture's own use: with 2 as the maximum, picture 1
    // counts as stored although no frame names it, and picture 3 does not.
    object.frames[0] = 2;
    page_->RefreshObjectsPage();
    QListWidget* pictures = list("ObjList3");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pictures->item(i)->toolTip(), i < 2 ? QString() : QStringLiteral("not used by any frame: not stored")) << i;
    QImage stored(153, 34, QImage::Format_RGB32), dropped(153, 34, QImage::Format_RGB32);
    QImage scratch;
    for (auto [index, image] : {std::pair{0, &stored}, {2, &dropped}}) {
        QPainter p(image);
        PaintObjectEntry(p, m(), ObjectList::Pictures, index, QString(), image->rect(), false, false, scratch);
    }
    // x 140 lies to the right of the number, so this pixel is plain background and the comparison
    // sees just the fading.
    EXPECT_EQ(stored.pixel(140, 2), OpaqueRgb(0xFFBFBF));
    EXPECT_NE(dropped.pixel(140, 2), stored.pixel(140, 2)) << "faded";

    // Typing a frame entry of 3 stores picture 3 too: the mark goes at once.
    QLineEdit* editor = editCell(Grid("ObjGrid2"), 1, 0);
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, "3");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // Enter commits from the event loop
    EXPECT_EQ(pictures->item(2)->toolTip(), QString());

    // The three added pictures are stored now; picture 3 is dropped again and
    // the editor's "OK" on picture 2 is remembered as a change of a stored one.
    EXPECT_EQ(LostPicturesText(m()), "");
    // Now 1 is the largest entry, so pictures 2 and 3 fall out together.
    object.frames[0] = 1;
    page_->RefreshObjectsPage();
    EXPECT_EQ(LostPicturesText(m()), "object 0: pictures 2 and 3");
    ForgetLostPictures(m());
    clickItem("ObjList3", 1);
    ImageEditorWindow& editor2 = host_.ImageEditor();
    // The timer fires once, so it has to be armed again before each click that opens the editor;
    // otherwise that click would wait for a user.
    QTimer::singleShot(0, &editor2, [&] { editor2.reject(); });   // Cancel: no change
    click("ObjBtn9");
    EXPECT_EQ(LostPicturesText(m()), "");
    QTimer::singleShot(0, &editor2, [&] { editor2.accept(); });   // "OK"
    click("ObjBtn9");
    // Picture 3 is not stored either but is not named, since ForgetLostPictures cleared the
    // earlier record and only picture 2 was accepted in the editor after that.
    EXPECT_EQ(LostPicturesText(m()), "object 0: picture 2");
}

// Numbers on list items are black on light colours and white on dark ones.
TEST_F(ObjectsPageTest, ItemNumbersReadOnTheirColours) {
    for (int i = 0; i < 6; ++i) click("ObjBtn1");
    for (int i = 0; i < 6; ++i) m().objects[i].params[0] = i;   // object i has type i
    QImage scratch;
    struct Case { int index; const char* text; std::uint32_t background; std::uint32_t number; };
    for (Case c : {Case{0, "", 0xFFBFBF, 0x000000}, Case{4, "", 0xFF4F4F, 0x000000}, Case{5, "", 0xAF0F0F, 0xFFFFFF},
                   Case{7, "253", 0x555555, 0xFFFFFF}, Case{8, "254", 0xBBBBBB, 0x000000}}) {
        for (bool selected : {false, true}) {
            QImage item(153, 34, QImage::Format_RGB32);
            QPainter p(&item);
            // The list counts as focused, so a selected item gets no outline here. Its dots on the
            // top and bottom rows would otherwise lie in the area searched for the number.
            PaintObjectEntry(p, m(), ObjectList::Objects, c.index, QString::fromLatin1(c.text), item.rect(), selected,
                             true, scratch);
            p.end();
            // The number's pixels farthest from the background are the text colour.
            int farthest = 0;
            QRgb ink = 0;
            for (int x = 100; x < 125; ++x)
                for (int y = 0; y < 34; ++y) {
                    const QColor pixel(item.pixel(x, y));
                    // Red and green are enough to measure the distance: the numbers are black or
                    // white, and either differs clearly from each of these backgrounds in those
                    // two channels.
                    const int d = std::abs(pixel.red() - int(c.background >> 16)) + std::abs(pixel.green() - int((c.background >> 8) & 0xFF));
                    if (d > farthest) {
                        farthest = d;
                        ink = item.pixel(x, y);
                    }
                }
            // Antialiased text: its strongest pixel is near the text colour.
            EXPECT_LT(std::abs(qGray(ink) - qGray(OpaqueRgb(c.number))), 48)
                << "item " << c.index << (selected ? " selected" : "");
        }
    }
}

TEST_F(ObjectsPageTest, AnimationWindowPausesAndSteps) {
    objectWithPictures(2);
    ObjectRecord& object = m().objects[0];
    // "Wait" has pictures in frames 0 and 2 only, so the steps below go 0, 2, 0.
    object.frames[0] = 1;
    object.frames[2] = 2;
    click("ObjBtn12");
    AnimationPreview& preview = page_->AnimationPreviewWidget();
    auto* play = preview.findChild<QPushButton*>("ObjAnimPlay");
    auto* step = preview.findChild<QPushButton*>("ObjAnimStep");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(preview.Timer().isActive());
    EXPECT_EQ(play->text(), "Pause");
    play->click();
    EXPECT_FALSE(preview.Timer().isActive());
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(preview.Frame(), 0);
    step->click();
    EXPECT_EQ(preview.Frame(), 2);
    step->click();
    EXPECT_EQ(preview.Frame(), 0);
    EXPECT_FALSE(preview.Timer().isActive()) << "stepping keeps it paused";
    // Paused stays paused when the window is shown again.
    preview.hide();
    // Hiding stops the timer in any case. Showing the window again may restart it only if it was
    // playing before, and here it had been paused.
    preview.show();
    EXPECT_FALSE(preview.Timer().isActive());
    play->click();
    EXPECT_TRUE(preview.Timer().isActive());
    step->click();
    EXPECT_FALSE(preview.Timer().isActive()) << "a step pauses";
    // The title bar has room for the title with the program's name and the
    // bar's icon and buttons.
    EXPECT_GE(preview.width(),
              preview.fontMetrics().horizontalAdvance(preview.windowTitle() + " - Corvane Episode Editor") + 120);
    preview.hide();
}

// Every button of the page runs its action and is enabled exactly while the
// action's can-check holds.
TEST_F(ObjectsPageTest, ButtonsFollowTheirActionsCanChecks) {
    struct Case { const char* what; int objects; int selected; int pictures; int picture; };
    // Collects the answers over all the cases, so that the check after the loop can ask for both a
    // yes and a no from each listed button. ObjBtn1 is not listed: "Add" is enabled in every state
    // tried in the earlier table.
    test::CanAnswers answers;
    for (const Case& c : {Case{"empty library", 0, -1, 0, -1}, Case{"one object, selected", 1, 0, 0, -1},
                          Case{"first of three", 3, 0, 0, -1}, Case{"middle, first of two pictures", 3, 1, 2, 0},
                          Case{"last of three, last picture", 3, 2, 2, 1}, Case{"42 pictures", 3, 1, 42, -1}}) {
        m().objectCount = c.objects;
        m().selectedObject = c.selected;
        for (int i = 0; i < c.objects; ++i) m().objects[i].pictureCount = c.pictures;
        m().selectedPicture = c.picture;
        page_->RefreshObjectsPage();
        test::ExpectButtonsFollowActions(*page_, page_->Actions(), c.what, answers);
    }
    test::ExpectBothAnswers(answers, {"ObjBtn2", "ObjBtn3", "ObjBtn4", "ObjBtn5", "ObjBtn6", "ObjBtn7",
                                      "ObjBtn8", "ObjBtn9", "ObjBtn10", "ObjBtn11"});
}

// Each command of the page is one step of the document, named for the user.
TEST(ObjectsPageSteps, CommandsAreOneNamedStepEach) {
    test::RecordingHost host;
    ResetModelSelections(host.Model());
    host.Model().episodeCount = 1;
    host.Model().selectedEpisode = 0;
    ObjectsPage page(host);
    page.resize(784, 540);
    page.show();
    const auto click = [&](const char* name) { test::FindWidget<QPushButton>(page, name)->click(); };
    click("ObjBtn1");
    EXPECT_EQ(host.UndoName(), "Add object");
    // Adding does not select the new object, and without a selection the picture button is
    // disabled. The refresh is needed as well, or the button would stay disabled and the clicks
    // below would do nothing.
    host.Model().selectedObject = 0;
    page.RefreshObjectsPage();
    click("ObjBtn5");
    click("ObjBtn5");
    EXPECT_EQ(host.UndoName(), "Add picture");
    // Index 1 is the picture the user sees as number 2, which is the number in the step's name.
    host.Model().selectedPicture = 1;
    page.RefreshObjectsPage();
    host.scripted().confirmAnswers = {true};
    click("ObjBtn6");
    EXPECT_EQ(host.Model().objects[0].pictureCount, 1);
    EXPECT_EQ(host.UndoName(), "Delete picture 2");
    // Undo restores the model, and the newest remaining step is the second "Add picture". Had the
    // deletion been recorded as two steps, one undo would not have led back to that name.
    ASSERT_TRUE(host.Steps().Undo(host.Model()));
    EXPECT_EQ(host.Model().objects[0].pictureCount, 2) << "one step took the deletion back";
    EXPECT_EQ(host.UndoName(), "Add picture");
}

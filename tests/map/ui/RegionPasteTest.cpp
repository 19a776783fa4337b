// Regions on the Level map page, driven as a user drives them: the "Select:"
// block chosen with the mouse, Ctrl+C, Ctrl+X, Delete, Ctrl+V and the keys of
// a floating region, Alt-drag, and Ctrl+Z of the main window.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindowFixture.h"
#include "map/ui/MapPage.h"
#include "map/ui/StampPalette.h"
#include "model/MapCells.h"
#include "support/DrawnLevels.h"
#include "support/HostilePartTexts.h"
#include "walls/WallLibrary.h"
#include "widgets/GridView.h"

using namespace corvane;

namespace {

using Lines = std::vector<std::string>;

// Level 0: the hero at (0, 0) and a room around the cells (1..3, 1..2): a
// door of wall 0 in its top wall, wall 2 on the left edge of (2, 2), object
// 1 in (3, 2).
const Lines kRoomLevel = {
    "+ + + + + + ",
    " H          ",
    "+ +-+d+-+ + ",
    "  |     |   ",
    "+ + + + + + ",
    "  | 2  1|   ",
    "+ +-+-+-+ + ",
    "            ",
    "+ + + + + + ",
    "            ",
};

// Level 1: 10 x 8, nothing but the hero at (0, 0).
const Lines kEmptyLevel = {
    "+ + + + + + + + + + ", " H                  ", "+ + + + + + + + + + ", "                    ",
    "+ + + + + + + + + + ", "                    ", "+ + + + + + + + + + ", "                    ",
    "+ + + + + + + + + + ", "                    ", "+ + + + + + + + + + ", "                    ",
    "+ + + + + + + + + + ", "                    ", "+ + + + + + + + + + ", "                    ",
};

class RegionPaste : public test::MainWindow {
protected:
    void SetUp() override {
        addEpisode(2);
        EditorModel& m = Model();
        for (int w = 0; w < 3; ++w) ASSERT_TRUE(AddWall(m));
        m.objectCount = 2;
        for (int i = 0; i < 2; ++i) std::memset(&m.objects[i], 0, sizeof(ObjectRecord));
        test::DrawLevel(m.levels[0], kRoomLevel, "Room");
        test::DrawLevel(m.levels[1], kEmptyLevel, "Empty");
        chooseLevel(0);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.History()->Reset();   // the steps of the set-up are not the test's
    }

    MapPage& page() { return *get<MapPage>("TabSheet2"); }
    GridView& Grid() { return page().Grid(); }
    LevelRecord& level(int i) { return Model().levels[i]; }

    // A click in the level list of the Episodes page, then the map page, the
    // keyboard focus on its grid.
    void chooseLevel(int row) {
        showPage("TabSheet1");
        clickRow("EpList2", row);
        showPage("TabSheet2");
        Grid().setFocus();
    }

    void mouse(QEvent::Type type, int column, int row, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(Grid().ToViewport(Grid().CellRect(column, row).center()));
        QMouseEvent event(type, at, Grid().viewport()->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(Grid().viewport(), &event);
    }
    void moveTo(int column, int row) { mouse(QEvent::MouseMove, column, row, Qt::NoButton, Qt::NoButton); }
    void clickCell(int column, int row) {
        mouse(QEvent::MouseButtonPress, column, row, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, column, row, Qt::LeftButton, Qt::NoButton);
    }
    // "Select:" and a drag from one corner of the block to the other.
    void selectBlock(int left, int top, int right, int bottom) {
        get<QRadioButton>("MapRad4")->click();
        Grid().setFocus();
        mouse(QEvent::MouseButtonPress, left, top, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, right, bottom, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, right, bottom, Qt::LeftButton, Qt::NoButton);
    }
    // A key as the user types it where the keyboard focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QCoreApplication::processEvents();
    }
    std::string undoName() { return std::string(form.History()->UndoName()); }
    QString label() { return text("MapLbl1"); }

    // The level's edges inside its map and its placed list are exactly the drawing's.
    void expectLevel(int index, const Lines& lines) {
        auto expected = std::make_unique<LevelRecord>();
        test::DrawLevel(*expected, lines);
        const LevelRecord& actual = level(index);
        ASSERT_EQ(actual.width, expected->width);
        ASSERT_EQ(actual.height, expected->height);
        for (int x = 0; x < actual.width; ++x)
            for (int y = 0; y < actual.height; ++y) {
                EXPECT_EQ(actual.cells[x][y].leftWall, expected->cells[x][y].leftWall) << "left of " << x << "," << y;
                EXPECT_EQ(actual.cells[x][y].topWall, expected->cells[x][y].topWall) << "top of " << x << "," << y;
            }
        ASSERT_EQ(actual.placedCount, expected->placedCount);
        for (int i = 0; i < actual.placedCount; ++i) {
            EXPECT_EQ(actual.placed[i].x, expected->placed[i].x) << "entry " << i;
            EXPECT_EQ(actual.placed[i].y, expected->placed[i].y) << "entry " << i;
            EXPECT_EQ(actual.placed[i].type, expected->placed[i].type) << "entry " << i;
        }
    }
};

TEST_F(RegionPaste, ACopiedRoomTurnedAndMirroredLandsWholeAndOneUndoTakesItBack) {
    selectBlock(1, 1, 3, 2);
    press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-corvane-part")));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("\"region\"")));
    EXPECT_EQ(undoName(), "");   // a copy changes nothing

    chooseLevel(1);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(page().RegionFloats());
    moveTo(4, 3);
    EXPECT_EQ(level(1).cells[4][3].topWall, kNoWall) << "nothing is written while it floats";
    press(Qt::Key_Z);   // a quarter clockwise: 2 wide, 3 high
    press(Qt::Key_X);   // then mirrored left-right
    EXPECT_EQ(label(), QStringLiteral("Paste at (4, 3)"));
    press(Qt::Key_Return);
    EXPECT_FALSE(page().RegionFloats());
    EXPECT_EQ(undoName(), "Paste region");
    expectLevel(1, {
        "+ + + + + + + + + + ", " H                  ",
        "+ + + + + + + + + + ", "                    ",
        "+ + + + + + + + + + ", "                    ",
        "+ + + + +-+-+ + + + ", "        |   |       ",
        "+ + + + + +2+ + + + ", "        d   |       ",
        "+ + + + + + + + + + ", "        |  1|       ",
        "+ + + + +-+-+ + + + ", "                    ",
        "+ + + + + + + + + + ", "                    ",
    });
    // The pasted block is the selection now.
    EXPECT_EQ(Grid().Selection(), QRect(QPoint(4, 3), QPoint(5, 5)));

    press(Qt::Key_Z, Qt::ControlModifier);
    expectLevel(1, kEmptyLevel);
    EXPECT_FALSE(form.History()->CanUndo()) << "the paste was one step";
}

TEST_F(RegionPaste, HandMadeTextPastesWithItsWallAndOneUndoTakesBothBack) {
    chooseLevel(1);
    // A 2 x 1 region: wall 7 (not in this library) on top of both cells and a
    // door of it on the right border; a click places it.
    QApplication::clipboard()->setText(QStringLiteral(R"({"part": "region", "width": 2, "height": 1,
        "edges": [[0, 0, "top", {"wall": 7}], [1, 0, "top", 7], [2, 0, "left", {"door": 7, "kind": "vanish"}]],
        "placed": [], "hero": null, "heroCarried": false,
        "walls": [{"number": 7, "image": [2, 1, 1], "corner": null}], "objects": []})"));
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(page().RegionFloats());
    moveTo(6, 2);
    clickCell(6, 2);
    EXPECT_FALSE(page().RegionFloats());
    ASSERT_EQ(Model().wallCount, 4);
    EXPECT_EQ(label(), QStringLiteral("1 wall added to the library"));
    EXPECT_EQ(level(1).cells[6][2].topWall, 3);
    EXPECT_EQ(level(1).cells[7][2].topWall, 3);
    EXPECT_EQ(level(1).cells[8][2].leftWall, kDoorFlag | static_cast<int>(DoorKind::Vanish) | 3);
    EXPECT_EQ(get<QComboBox>("MapList1")->count(), 4) << "the new wall can be chosen at once";

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Model().wallCount, 3);
    expectLevel(1, kEmptyLevel);
    EXPECT_FALSE(form.History()->CanUndo());

    // A bad text: a box names what is wrong, nothing floats.
    QApplication::clipboard()->setText(QStringLiteral(R"({"part": "region", "width": 300})"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(page().RegionFloats());
    ASSERT_EQ(dialogs.count("error"), 1);
    EXPECT_EQ(dialogs.last("error")->text,
              QStringLiteral("The clipboard's text is not a part: width: 300 is out of range 1..255."));
}

// Texts beyond every limit pasted on the map: a box that says what is wrong,
// nothing floats and nothing changes.
TEST_F(RegionPaste, HostileClipboardTextsGiveABoxAndNothingFloats) {
    for (const test::HostilePartText& hostile : test::HostilePartTexts()) {
        SCOPED_TRACE(hostile.name);
        QApplication::clipboard()->setText(QString::fromStdString(hostile.text));
        Grid().setFocus();
        const int errors = dialogs.count("error");
        press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_FALSE(page().RegionFloats());
        ASSERT_EQ(dialogs.count("error"), errors + 1);
        EXPECT_TRUE(dialogs.last("error")->text.startsWith(QStringLiteral("The clipboard's text is not a part: ")));
        EXPECT_TRUE(dialogs.last("error")->text.contains(QString::fromStdString(hostile.says)));
    }
    expectLevel(0, kRoomLevel);
    EXPECT_FALSE(form.History()->CanUndo());
}

TEST_F(RegionPaste, EscDropsTheFloatingRegionAndTheKeysActOnlyWhileOneFloats) {
    selectBlock(1, 1, 3, 2);
    press(Qt::Key_C, Qt::ControlModifier);
    chooseLevel(1);
    // Nothing floats: X and Esc do nothing; a text field keeps its own Ctrl+V.
    press(Qt::Key_X);
    press(Qt::Key_Escape);
    QApplication::clipboard()->setText(QStringLiteral("7"));
    auto* height = get<QSpinBox>("MapEd3");
    height->setFocus();
    height->selectAll();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(page().RegionFloats());
    EXPECT_EQ(height->text(), QStringLiteral("7"));
    height->setValue(8);

    selectBlock(0, 0, 0, 0);   // back to level 1's map
    chooseLevel(0);
    selectBlock(1, 1, 3, 2);
    press(Qt::Key_C, Qt::ControlModifier);
    chooseLevel(1);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(page().RegionFloats());
    moveTo(2, 2);
    press(Qt::Key_Escape);
    EXPECT_FALSE(page().RegionFloats());
    clickCell(5, 5);   // a click after the drop places nothing
    expectLevel(1, kEmptyLevel);
    EXPECT_FALSE(form.History()->CanUndo());
}

TEST_F(RegionPaste, AltDragMovesTheBlockWithTheHeroInOneStep) {
    // The block (0..1, 0..1) holds the hero; it goes two cells right, one down.
    test::DrawLevel(level(0), {
        "+-+-+ + + + ",
        "|H  |       ",
        "+ + + + + + ",
        "|  1|       ",
        "+-+-+ + + + ",
        "            ",
        "+ + + + + + ",
        "            ",
        "+ + + + + + ",
        "            ",
    });
    chooseLevel(0);
    form.History()->Reset();
    selectBlock(0, 0, 1, 1);
    mouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    mouse(QEvent::MouseMove, 2, 2, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 3, 2, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(level(0).placed[0].x, 0) << "nothing moves before the release";
    EXPECT_EQ(Grid().Selection(), QRect(QPoint(0, 0), QPoint(1, 1))) << "the drag selects nothing";
    EXPECT_EQ(label(), QStringLiteral("Move to (2, 1)"));
    mouse(QEvent::MouseButtonRelease, 3, 2, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(undoName(), "Move region");
    // A cut and a paste: the walls on the block's right and bottom borders
    // go with it.
    expectLevel(0, {
        "+ + + + + + ",
        "            ",
        "+ + +-+-+ + ",
        "    |H  |   ",
        "+ + + + + + ",
        "    |  1|   ",
        "+ + +-+-+ + ",
        "            ",
        "+ + + + + + ",
        "            ",
    });
    EXPECT_EQ(Grid().Selection(), QRect(QPoint(2, 1), QPoint(3, 2)));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(level(0).placed[0].x, 0);
    EXPECT_EQ(level(0).cells[0][0].topWall, 0);
    EXPECT_FALSE(form.History()->CanUndo()) << "the move was one step";
}

// A drag straight along one axis moves the block too.
TEST_F(RegionPaste, AltDragAlongOneAxisMovesTheBlock) {
    struct Case { int column, row; };
    for (const Case& c : {Case{2, 0}, Case{0, 3}}) {
        SCOPED_TRACE(std::to_string(c.column) + ", " + std::to_string(c.row));
        selectBlock(0, 0, 0, 0);   // the hero's cell
        mouse(QEvent::MouseButtonPress, 0, 0, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
        mouse(QEvent::MouseMove, c.column, c.row, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, c.column, c.row, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(undoName(), "Move region");
        EXPECT_EQ(std::tie(level(0).placed[0].x, level(0).placed[0].y), std::tuple(c.column, c.row));
        EXPECT_EQ(Grid().Selection(), QRect(c.column, c.row, 1, 1));
        press(Qt::Key_Z, Qt::ControlModifier);
        expectLevel(0, kRoomLevel);
    }
}

TEST_F(RegionPaste, CutAndDeleteAreOneNamedStepEachAndKeepTheHero) {
    // The keys are the map's: Delete and Ctrl+X in the placed list leave the block alone.
    selectBlock(0, 0, 3, 2);
    get<QListWidget>("MapList3")->setFocus();
    press(Qt::Key_Delete);
    press(Qt::Key_X, Qt::ControlModifier);
    expectLevel(0, kRoomLevel);
    EXPECT_FALSE(form.History()->CanUndo());

    struct Case { Qt::Key key; Qt::KeyboardModifiers modifiers; const char* step; bool onClipboard; };
    for (const Case& c : {Case{Qt::Key_X, Qt::ControlModifier, "Cut region", true},
                          Case{Qt::Key_Delete, Qt::NoModifier, "Clear region", false}}) {
        QApplication::clipboard()->clear();
        selectBlock(0, 0, 3, 2);   // the hero, the room's walls and the object
        press(c.key, c.modifiers);
        EXPECT_EQ(undoName(), c.step);
        EXPECT_EQ(QApplication::clipboard()->text().contains(QStringLiteral("\"region\"")), c.onClipboard) << c.step;
        EXPECT_EQ(level(0).placedCount, 1) << c.step << ": the object is gone, the hero stays";
        EXPECT_EQ(level(0).cells[2][1].topWall, kNoWall) << c.step;
        EXPECT_EQ(level(0).cells[4][1].leftWall, kNoWall) << c.step << ": the right wall is the block's border";
        press(Qt::Key_Z, Qt::ControlModifier);
        expectLevel(0, kRoomLevel);
        EXPECT_FALSE(form.History()->CanUndo()) << c.step;
    }
}

TEST_F(RegionPaste, APasteAcrossTheBorderSaysWhatWasLeftOutAndAFullListRefusesIt) {
    selectBlock(1, 1, 3, 2);
    press(Qt::Key_C, Qt::ControlModifier);
    chooseLevel(1);
    press(Qt::Key_V, Qt::ControlModifier);
    // At (8, 6) only the cells (8..9, 6..7) fit: left out are the third
    // column's two cells with the object and the wall on top, the three walls
    // of the bottom border (row 8) and the two of the right border (column 11).
    moveTo(8, 6);
    const QString leftOut = QStringLiteral("2 cells, 6 edges and 1 object left out beyond the map");
    EXPECT_EQ(label(), "Paste at (8, 6): " + leftOut);
    QEvent leave(QEvent::Leave);   // the pointer leaves the grid: the label stays while it floats
    QApplication::sendEvent(Grid().viewport(), &leave);
    EXPECT_EQ(label(), "Paste at (8, 6): " + leftOut);
    press(Qt::Key_Enter);
    EXPECT_EQ(label(), leftOut);
    EXPECT_EQ(level(1).cells[8][6].topWall, 0);
    EXPECT_EQ(level(1).cells[9][6].topWall, kDoorFlag);
    EXPECT_EQ(level(1).placedCount, 1);
    press(Qt::Key_Z, Qt::ControlModifier);

    // A list of 1024 entries has no room for the object: a box says how many
    // entries it would need, nothing changes, and the region still floats.
    LevelRecord& full = level(1);
    full.placedCount = kMaxPlaced;
    for (int i = 1; i < kMaxPlaced; ++i) full.placed[i] = {9, 7, 0};
    chooseLevel(1);
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(&full),
                                            reinterpret_cast<unsigned char*>(&full) + sizeof(LevelRecord));
    press(Qt::Key_V, Qt::ControlModifier);
    moveTo(2, 2);
    press(Qt::Key_Return);
    ASSERT_EQ(dialogs.count("warning"), 1);
    EXPECT_EQ(dialogs.last("warning")->caption, QStringLiteral("Paste region"));
    EXPECT_TRUE(dialogs.last("warning")->text.contains(QStringLiteral("1025 placed entries")))
        << dialogs.last("warning")->text.toStdString();
    EXPECT_TRUE(page().RegionFloats());
    EXPECT_EQ(std::memcmp(before.data(), &full, sizeof(LevelRecord)), 0);
    EXPECT_FALSE(form.History()->CanUndo());
}

// The "Object:" choice chooses what "Add" places even while only the hero is
// in the list, and never touches the hero.
TEST_F(RegionPaste, ObjectChoiceChoosesTheNextObjectWithOnlyTheHero) {
    level(1).placed[0].type = 45;   // the hero looks right; no choice item writes 45
    chooseLevel(1);
    clickRow("MapList3", 0);   // the hero
    auto* choice = get<QComboBox>("MapList2");
    EXPECT_TRUE(choice->isEnabled());
    const std::uint8_t direction = level(1).placed[0].type;
    choice->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(choice->currentIndex(), 1);
    EXPECT_EQ(level(1).placed[0].type, direction) << "the hero's direction stays";
    EXPECT_FALSE(form.History()->CanUndo());
    click("MapBtn3");   // "Add"
    ASSERT_EQ(level(1).placedCount, 2);
    EXPECT_EQ(level(1).placed[1].type, 1);
}

// Ctrl+Z while the button is still held ends the stroke: the rest of the
// drag draws nothing, so nothing is written outside a step.
TEST_F(RegionPaste, UndoDuringAStrokeEndsTheStroke) {
    get<QRadioButton>("MapRad1")->click();   // "Draw" with wall 0
    Grid().setFocus();
    mouse(QEvent::MouseButtonPress, 1, 4, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 3, 4, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(level(0).cells[3][4].leftWall, 0);
    press(Qt::Key_Z, Qt::ControlModifier);
    expectLevel(0, kRoomLevel);
    mouse(QEvent::MouseMove, 5, 4, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 5, 4, Qt::LeftButton, Qt::NoButton);
    expectLevel(0, kRoomLevel);
    EXPECT_FALSE(form.History()->CanUndo());
    EXPECT_FALSE(form.History()->Modified());
    press(Qt::Key_Y, Qt::ControlModifier);   // the stroke comes back whole, as it was drawn
    EXPECT_EQ(level(0).cells[3][4].leftWall, 0);
    EXPECT_EQ(level(0).cells[4][4].leftWall, kNoWall);
}

// The pointer label tells what the cell under the pointer holds after an
// edit, without the pointer moving.
TEST_F(RegionPaste, PointerLabelShowsTheCellAsTheEditLeftIt) {
    get<QRadioButton>("MapRad1")->click();   // "Draw" with wall 0
    moveTo(5, 3);
    EXPECT_EQ(label(), QStringLiteral("(5, 3) left: none, top: none"));
    mouse(QEvent::MouseButtonPress, 5, 3, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(label(), QStringLiteral("(5, 3) left: wall 0, top: none"));
    mouse(QEvent::MouseButtonRelease, 5, 3, Qt::LeftButton, Qt::NoButton);
    Grid().setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(label(), QStringLiteral("(5, 3) left: none, top: none"));
}

// The line and rectangle tools, chosen by their keys on the map.
class DrawingTools : public RegionPaste {
protected:
    // A mouse event at grid pixel `at`.
    void mouseAtPixel(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF point(Grid().ToViewport(at));
        QMouseEvent event(type, point, Grid().viewport()->mapToGlobal(point), button, held, modifiers);
        QApplication::sendEvent(Grid().viewport(), &event);
    }
    void chooseWall(int index) {
        get<QComboBox>("MapList1")->setCurrentIndex(index);
        Grid().setFocus();
    }
};

TEST_F(DrawingTools, OneLineDragWithACornerDrawsAnLShapedWallInOneStep) {
    chooseLevel(1);
    chooseWall(2);
    press(Qt::Key_L);
    EXPECT_EQ(page().Mode(), MapMode::Line);
    for (const char* radio : {"MapRad1", "MapRad2", "MapRad3", "MapRad4"}) EXPECT_FALSE(get<QRadioButton>(radio)->isChecked());
    const int s = Grid().CellRect(1, 0).x();   // the pitch: a cell and its grid line
    // Down the vertical grid line 2 from row 1, round the grid point (2, 3), right to column 4.
    mouseAtPixel(QEvent::MouseButtonPress, {2 * s, s + s / 2}, Qt::LeftButton, Qt::LeftButton);
    mouseAtPixel(QEvent::MouseMove, {2 * s + 1, 3 * s}, Qt::NoButton, Qt::LeftButton);
    mouseAtPixel(QEvent::MouseMove, {5 * s - s / 2, 3 * s - 1}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(level(1).cells[2][1].leftWall, kNoWall) << "the edges show, and are written at the release";
    EXPECT_EQ(Grid().Selection(), QRect(QPoint(0, 0), QPoint(0, 0))) << "the drag selects nothing";
    mouseAtPixel(QEvent::MouseButtonRelease, {5 * s - s / 2, 3 * s - 1}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(undoName(), "Draw line");
    EXPECT_TRUE(label().startsWith(QStringLiteral("Line: ("))) << label().toStdString();
    Lines drawn = kEmptyLevel;
    drawn[3][4] = '2';   // left of (2, 1)
    drawn[5][4] = '2';   // left of (2, 2)
    for (const int x : {2, 3, 4}) drawn[6][2 * x + 1] = '2';   // tops of (2..4, 3)
    expectLevel(1, drawn);
    // The right button clears along the same line.
    mouseAtPixel(QEvent::MouseButtonPress, {2 * s, 2 * s + s / 2}, Qt::RightButton, Qt::RightButton);
    mouseAtPixel(QEvent::MouseButtonRelease, {2 * s, 2 * s + s / 2}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(undoName(), "Clear line");
    EXPECT_EQ(level(1).cells[2][2].leftWall, kNoWall);
    press(Qt::Key_Z, Qt::ControlModifier);
    expectLevel(1, drawn);
    press(Qt::Key_Z, Qt::ControlModifier);
    expectLevel(1, kEmptyLevel);
    EXPECT_FALSE(form.History()->CanUndo()) << "the whole drag was one step";
}

TEST_F(DrawingTools, ARectangleDragAroundTwoRoomsKeepsTheirDoors) {
    test::DrawLevel(level(1), {
        "+ + + + + + + ",
        "              ",
        "+ +-+d+-+-+ + ",
        "  |   D   |   ",
        "+ + +-+   + + ",
        "  v   d   |   ",
        "+ +-+v+-+-+ + ",
        "              ",
    });
    chooseLevel(1);
    chooseWall(1);
    press(Qt::Key_R);
    EXPECT_EQ(page().Mode(), MapMode::Rectangle);
    mouse(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 3, 2, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 4, 2, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 4, 2, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(undoName(), "Draw rectangle");
    expectLevel(1, {
        "+ + + + + + + ",
        "              ",
        "+ +1+d+1+1+ + ",
        "  1   D   1   ",
        "+ + +-+   + + ",
        "  v   d   1   ",
        "+ +1+v+1+1+ + ",
        "              ",
    });
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(form.History()->CanUndo());
    // D goes back to "Draw" and its radio button.
    Grid().setFocus();
    press(Qt::Key_D);
    EXPECT_TRUE(get<QRadioButton>("MapRad1")->isChecked());
    EXPECT_EQ(page().Mode(), MapMode::Draw);
}

TEST_F(DrawingTools, AStampSavedOnOneLevelPastesOnAnotherAfterARestart) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString folder = data.path() + QStringLiteral("/stamps");
    page().SetStampFolder(folder);
    selectBlock(1, 1, 3, 2);   // the room with its door, wall 2 and object 1
    dialogs.inputAnswers.push_back(QStringLiteral("Room"));
    press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_NE(page().Palette(), nullptr);
    EXPECT_TRUE(page().Palette()->isVisible());
    ASSERT_EQ(page().Palette()->List().count(), 1);
    EXPECT_EQ(page().Palette()->List().item(0)->text(), QStringLiteral("Room (3 x 2)"));
    EXPECT_FALSE(page().Palette()->List().item(0)->icon().isNull()) << "a thumbnail";

    // The editor again: a second window with the same data folder, a new
    // episode whose level is empty.
    test::ScriptedDialogs otherDialogs;
    corvane::MainWindow other(&otherDialogs);
    other.show();
    const auto otherGet = [&other](const char* name) { return test::FindWidget<QWidget>(other, name); };
    const auto clickRowOf = [&](const char* name, int row) {
        auto* list = static_cast<QListWidget*>(otherGet(name));
        list->doItemsLayout();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCoreApplication::processEvents();
    };
    QTest::mouseClick(static_cast<QAbstractButton*>(otherGet("EpBtn1")), Qt::LeftButton);
    clickRowOf("EpList1", 0);
    QTest::mouseClick(static_cast<QAbstractButton*>(otherGet("EpBtn8")), Qt::LeftButton);
    for (int w = 0; w < 3; ++w) ASSERT_TRUE(AddWall(other.Model()));
    other.Model().objectCount = 2;
    for (int i = 0; i < 2; ++i) std::memset(&other.Model().objects[i], 0, sizeof(ObjectRecord));
    test::DrawLevel(other.Model().levels[0], kEmptyLevel, "Empty");
    clickRowOf("EpList2", 0);
    auto* otherPage = static_cast<MapPage*>(otherGet("TabSheet2"));
    other.PageControl1->setCurrentWidget(otherPage);
    QCoreApplication::processEvents();
    // A damaged stamp file beside it is listed with its reason and chooses nothing.
    {
        QFile broken(folder + QStringLiteral("/Broken.json"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("{\"part\": \"region\", \"wid");
    }
    otherPage->SetStampFolder(folder);
    otherPage->ShowStamps();
    QListWidget& stamps = otherPage->Palette()->List();
    ASSERT_EQ(stamps.count(), 2);
    EXPECT_TRUE(stamps.item(0)->text().startsWith(QStringLiteral("Broken: "))) << stamps.item(0)->text().toStdString();
    stamps.doItemsLayout();
    QTest::mouseClick(stamps.viewport(), Qt::LeftButton, {}, stamps.visualItemRect(stamps.item(0)).center());
    EXPECT_FALSE(otherPage->RegionFloats());
    QTest::mouseClick(stamps.viewport(), Qt::LeftButton, {}, stamps.visualItemRect(stamps.item(1)).center());
    ASSERT_TRUE(otherPage->RegionFloats());
    otherPage->PlaceFloatingRegion();
    EXPECT_EQ(std::string(other.History()->UndoName()), "Paste region");
    Lines landed = kEmptyLevel;
    landed[0] = "+-+d+-+ + + + + + + ";
    landed[1] = "|H    |             ";
    landed[3] = "| 2  1|             ";
    landed[4] = "+-+-+-+ + + + + + + ";
    auto expected = std::make_unique<LevelRecord>();
    test::DrawLevel(*expected, landed);
    const LevelRecord& actual = other.Model().levels[0];
    for (int x = 0; x < actual.width; ++x)
        for (int y = 0; y < actual.height; ++y) {
            EXPECT_EQ(actual.cells[x][y].leftWall, expected->cells[x][y].leftWall) << "left of " << x << "," << y;
            EXPECT_EQ(actual.cells[x][y].topWall, expected->cells[x][y].topWall) << "top of " << x << "," << y;
        }
    ASSERT_EQ(actual.placedCount, 2);
    EXPECT_EQ(std::tie(actual.placed[1].x, actual.placed[1].y, actual.placed[1].type), std::tuple(2, 1, 1));

    // Rename, then delete (which asks; No keeps it).
    stamps.setCurrentRow(1);
    otherDialogs.inputAnswers.push_back(QStringLiteral("Hall"));
    QTest::mouseClick(test::FindWidget<QPushButton>(*otherPage->Palette(), "StampRename"), Qt::LeftButton);
    ASSERT_EQ(stamps.count(), 2);
    EXPECT_EQ(stamps.item(1)->text(), QStringLiteral("Hall (3 x 2)"));
    stamps.setCurrentRow(1);
    QTest::mouseClick(test::FindWidget<QPushButton>(*otherPage->Palette(), "StampDelete"), Qt::LeftButton);
    EXPECT_EQ(stamps.count(), 2) << "No is the answer when none is given";
    stamps.setCurrentRow(1);
    otherDialogs.confirmAnswers.push_back(true);
    QTest::mouseClick(test::FindWidget<QPushButton>(*otherPage->Palette(), "StampDelete"), Qt::LeftButton);
    ASSERT_EQ(stamps.count(), 1);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Hall.json")));
}

}  // namespace

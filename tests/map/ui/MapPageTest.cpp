/*
 * Drives the map page offscreen through its own controls and synthetic mouse, wheel and key
 * events, then checks the model, the controls' state and, in places, the painted grid. Most tests
 * share a fixture whose host owns the model and whose page edits that model's level 0. Where a
 * test changes the model directly, the page learns of it only when it is refreshed, so such tests
 * usually hide and show the page before they look at the controls. The undo test builds its own
 * host, which records the steps that strokes and commands leave behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <cstring>
#include <vector>

#include "model/MapCells.h"
#include "map/MapTestLevel.h"
#include "widgets/GridView.h"
#include "map/ui/MapPage.h"
#include "model/Picture.h"
#include "support/PageActions.h"
#include "support/TestHost.h"
#include "support/FindWidget.h"

namespace corvane {
namespace {

// A page on one action level of 10 x 8 with 20 walls, shown offscreen.
class MapPageTest : public ::testing::Test {
protected:
    // The page is constructed with the fixture, before the model has a level. The level is
    // therefore filled in before show(), because showing the page is what builds its lists and
    // grid from the model.
    void SetUp() override {
        EditorModel& m = host.Model();
        test::SelectEmptyLevel(m, 10, 8, 20, 2);
        for (int i = 0; i < m.wallCount; ++i) SetDefaultWallPicture(m.walls[i].image);
        page.resize(800, 540);
        page.show();
        // The grid belongs to the page, so this pointer stays good when a test hides and shows the
        // page again.
        grid = &page.Grid();
    }
    EditorModel& Model() { return host.Model(); }
    // Cells are indexed column first, and this helper looks at level 0 whichever level is
    // selected.
    MapCell& cell(int x, int y) { return Model().levels[0].cells[x][y]; }
    template <typename T>
    T* find(const char* name) { return corvane::test::FindWidget<T>(page, name); }
    // The centre of cell (c, r) in viewport coordinates (grid size 16: pitch 17).
    QPoint centre(int c, int r) { return grid->ToViewport(grid->CellRect(c, r).center()); }
    // Delivers the event synchronously, so its effect can be checked on the next line. Here button
    // is the one whose state changes and held is the state after the event: a press lists its own
    // button in held, a release no longer does, and a move passes NoButton as button.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* view = grid->viewport();
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Paints the viewport into an image without reading the screen. An RGB32 image reports its
    // pixels with full alpha, which is why expected colours carry 0xFF in the top byte.
    QImage renderGrid() {
        QImage image(grid->viewport()->size(), QImage::Format_RGB32);
        grid->viewport()->render(&image);
        return image;
    }
    // The hide is needed: show() on a page that is already visible sends no show event, and the
    // rebuild from the model would not run.
    void reshow() {
        page.hide();
        page.show();
    }

    // Declaration order matters: the page takes a reference to the host, so the host must be built
    // before it and destroyed after it.
    test::TestHost host;
    MapPage page{host};
    GridView* grid = nullptr;
};

TEST_F(MapPageTest, ControlsAtTheirPlaces) {
    test::ExpectControlsAt(page, {{"MapGrid", {8, 8, 473, 521}},
                                  {"MapEd1", {704, 8, 57, 21}},
                                  {"MapEd2", {560, 8, 57, 21}},
                                  {"MapEd3", {560, 32, 57, 21}},
                                  {"MapEd4", {696, 424, 57, 21}},
                                  {"MapRad1", {664, 48, 113, 17}},
                                  {"MapRad4", {664, 120, 113, 17}},
                                  {"MapList6", {712, 72, 65, 21}},
                                  {"MapBtn1", {696, 152, 75, 25}},
                                  {"MapBtn2", {696, 184, 75, 25}},
                                  {"MapBtn3", {696, 232, 75, 25}},
                                  {"MapBtn7", {696, 376, 75, 25}},
                                  {"MapList3", {496, 232, 185, 297}}});
    // The grey lists stand at 560, or further right when their caption needs
    // the room: "Ceiling color:" never runs under the list.
    for (auto [list, caption, top] : {std::tuple{"MapList4", "Label24", 112}, {"MapList5", "Label25", 136}}) {
        // The left edge may vary with the width of the font, but only within limits. The box is 81
        // wide, so its right edge is left + 80, and that must stay below 664, where "Select:"
        // starts. This allows a left edge from 560 to 583.
        const QRect box = find<QWidget>(list)->geometry();
        EXPECT_EQ(box.top(), top);
        EXPECT_EQ(box.size(), QSize(81, 21));
        EXPECT_GE(box.left(), 560);
        // The caption must end at least the width of a space before the list, not merely avoid
        // touching it.
        EXPECT_LT(find<QLabel>(caption)->geometry().right() + find<QLabel>(caption)->fontMetrics().horizontalAdvance(' '),
                  box.left());
        EXPECT_LT(box.right(), find<QWidget>("MapRad4")->geometry().left());
    }
    EXPECT_EQ(find<QWidget>("MapList1")->pos(), QPoint(536, 64));
    EXPECT_EQ(find<QWidget>("MapList1")->width(), 121);
    EXPECT_EQ(find<QWidget>("MapList2")->pos(), QPoint(536, 168));
    EXPECT_EQ(find<QRadioButton>("MapRad4")->text(), QStringLiteral("Select:"));
    EXPECT_EQ(find<QPushButton>("MapBtn7")->text(), QStringLiteral("Set position"));
    auto* greys = find<QComboBox>("MapList5");
    ASSERT_EQ(greys->count(), 4);
    EXPECT_EQ(greys->itemText(2), QStringLiteral("Light grey"));
    EXPECT_EQ(find<QComboBox>("MapList6")->itemText(3), QStringLiteral("Vanish"));
    auto* direction = find<QSpinBox>("MapEd4");
    EXPECT_EQ(direction->maximum(), 360);
    // The field shows twice the stored direction (a stored 46 reads as 92 in a later test), so a
    // step of 2 matches one stored unit.
    EXPECT_EQ(direction->singleStep(), 2);
    EXPECT_EQ(find<QSpinBox>("MapEd1")->value(), 16);
    EXPECT_EQ(find<QSpinBox>("MapEd1")->minimum(), 4);
}

// Puts the page into a state full of leftovers, namely list choices, a held stroke and an armed
// placement, and shows it again. What comes from the model must be read anew, the leftovers must
// be gone, and the level must come through unchanged.
TEST_F(MapPageTest, ShowingThePageRebuildsItAndStoresNothing) {
    EditorModel& m = Model();
    // These writes go past the page, which still shows level 0 with 20 walls until reshow().
    m.levels[1].width = 30;
    m.levels[1].height = 25;
    m.wallCount = 3;
    m.selectedLevel = 1;
    m.levels[1].placedCount = 1;   // a selected entry, which "Set position" can place
    m.selectedPlaced = 0;
    auto* walls = find<QComboBox>("MapList1");
    auto* kinds = find<QComboBox>("MapList6");
    walls->setCurrentIndex(2);
    kinds->setCurrentIndex(2);
    // The colours are set after the door kind list was changed, because a change there stores the
    // ceiling list's choice into the level and would overwrite this 1.
    m.levels[1].ceilingColor = 1;
    m.levels[1].floorColor = 2;
    find<QRadioButton>("MapRad2")->click();
    // A right-button stroke held, then "Set position" armed.
    mouse(QEvent::MouseButtonPress, centre(1, 1), Qt::RightButton, Qt::RightButton);
    // No release follows, so the stroke is still open when the page is hidden, and only the
    // rebuild can end it.
    ASSERT_EQ(page.StrokeButton(), kOtherButton);
    page.StartSetPosition();
    ASSERT_TRUE(page.PlacementArmed());
    // The copy is taken after the press, which may itself write an edge, so that the comparison
    // covers the reshow alone. Comparing raw bytes takes in the whole record, cells and placed
    // entries included.
    std::vector<unsigned char> before(sizeof(LevelRecord));
    std::memcpy(before.data(), &m.levels[1], sizeof(LevelRecord));

    reshow();
    EXPECT_EQ(std::memcmp(before.data(), &m.levels[1], sizeof(LevelRecord)), 0);
    EXPECT_EQ(find<QSpinBox>("MapEd2")->value(), 30);
    EXPECT_EQ(find<QSpinBox>("MapEd3")->value(), 25);
    EXPECT_EQ(grid->ColumnCount(), 30);
    EXPECT_EQ(grid->RowCount(), 25);
    // The list offers one row per wall, labelled with the wall's index: 3 walls give "0" to "2",
    // and the choice falls back to the first row.
    EXPECT_EQ(walls->count(), 3);
    EXPECT_EQ(walls->itemText(2), QStringLiteral("2"));
    EXPECT_EQ(walls->currentIndex(), 0);
    EXPECT_EQ(kinds->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>("MapList4")->currentIndex(), 1);
    EXPECT_EQ(find<QComboBox>("MapList5")->currentIndex(), 2);
    EXPECT_EQ(page.StrokeButton(), kNoStroke);
    EXPECT_FALSE(page.PlacementArmed());
    EXPECT_TRUE(find<QPushButton>("MapBtn7")->isEnabled());
    EXPECT_TRUE(find<QRadioButton>("MapRad2")->isChecked());   // the mode stays

    m.wallCount = 0;
    // With no walls the list has no row to choose, so the current index is -1 and not 0. Code that
    // reads the chosen wall has to cope with that.
    reshow();
    EXPECT_EQ(walls->count(), 0);
    EXPECT_EQ(walls->currentIndex(), -1);
}

// The button decides which edge a stroke writes: left edges for the left button, top edges for the
// right one. The mode decides whether a plain wall or a door is written.
TEST_F(MapPageTest, StrokeWritesEdgeByEdgeAndEndsWithItsOwnButton) {
    find<QRadioButton>("MapRad1")->click();   // "Draw"
    find<QComboBox>("MapList1")->setCurrentIndex(3);

    // Left button: left edges of every cell passed over, even across a jump.
    mouse(QEvent::MouseButtonPress, centre(1, 2), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, centre(2, 2), Qt::NoButton, Qt::LeftButton);
    // The pointer goes from column 2 to column 6 in one event, as a fast drag does. Columns 3, 4
    // and 5 get no event of their own and must be filled in by the stroke.
    mouse(QEvent::MouseMove, centre(6, 2), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(6, 2), Qt::LeftButton, Qt::NoButton);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(cell(x, 2).leftWall, x >= 1 && x <= 6 ? 3 : kNoWall) << x;
        EXPECT_EQ(cell(x, 2).topWall, kNoWall) << x;
    }
    EXPECT_EQ(page.StrokeButton(), kNoStroke);
    // A move after the release must not carry the stroke on, so column 8 stays empty.
    mouse(QEvent::MouseMove, centre(8, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(cell(8, 2).leftWall, kNoWall);

    // Right button in "Door" mode: top edges; releasing the left button does
    // not end it, releasing the right one does.
    find<QRadioButton>("MapRad2")->click();
    find<QComboBox>("MapList6")->setCurrentIndex(3);   // "Vanish"
    find<QComboBox>("MapList1")->setCurrentIndex(2);
    mouse(QEvent::MouseButtonPress, centre(4, 5), Qt::RightButton, Qt::RightButton);
    // This event releases the left button while the right one is still held. The stroke compares
    // the released button with its own and goes on, so the move to (5, 5) still draws.
    mouse(QEvent::MouseButtonRelease, centre(4, 5), Qt::LeftButton, Qt::RightButton);
    mouse(QEvent::MouseMove, centre(5, 5), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(page.StrokeButton(), kOtherButton);
    mouse(QEvent::MouseButtonRelease, centre(5, 5), Qt::RightButton, Qt::NoButton);
    mouse(QEvent::MouseMove, centre(6, 5), Qt::NoButton, Qt::NoButton);
    // The low four bits of a door code are the wall, here 2; the upper bits hold the door mark and
    // its kind, here "Vanish". Four bits are the reason a door can use only walls 0 to 15.
    EXPECT_EQ(cell(4, 5).topWall, 0x72);
    EXPECT_EQ(cell(5, 5).topWall, 0x72);
    EXPECT_EQ(cell(6, 5).topWall, kNoWall);
    EXPECT_EQ(cell(4, 5).leftWall, kNoWall);

    // What was drawn is on screen: the door's wall colour on the top edge of (4, 5).
    const QImage image = renderGrid();
    // At pitch 17 and with nothing scrolled, cell (4, 5) starts at (68, 85), so the pixel tested
    // is (80, 86), on the cell's top edge.
    const QPoint topEdge = grid->ToViewport(grid->CellRect(4, 5).topLeft()) + QPoint(12, 1);
    EXPECT_EQ(image.pixel(topEdge), WallDisplayColor(2) | 0xFF000000u);

    // With no mode chosen, or in "Select:", the mouse draws nothing.
    find<QRadioButton>("MapRad4")->click();
    mouse(QEvent::MouseButtonPress, centre(7, 7), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(7, 7), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(cell(7, 7).leftWall, kNoWall);
}

// "Room" puts walls around the selected block and "Clear" empties the edges its cells own. A cell
// owns just its left and top edge, so the block's right and bottom sides are stored in the
// neighbouring cells, and the two commands do not cover the same edges.
TEST_F(MapPageTest, SelectModeShowsTheBlockAndRoomAndClearUseIt) {
    // Both corners are inclusive, which makes a block of 3 x 3 cells: columns 2 to 4, rows 1 to 3.
    grid->SetSelection(QRect(QPoint(2, 1), QPoint(4, 3)));
    const QPoint inside = grid->ToViewport(grid->CellRect(3, 2).center());
    EXPECT_EQ(renderGrid().pixel(inside), 0xFFFFFFFFu);   // not shown outside "Select:"
    // Outside "Select:" "Room" builds nothing and "Clear" keeps the edges inside the block.
    cell(3, 2).leftWall = 7;
    cell(3, 2).topWall = 7;
    // Outside "Select:" the button is disabled, and click() on a disabled button does nothing.
    find<QPushButton>("MapBtn1")->click();
    EXPECT_EQ(cell(2, 1).topWall, kNoWall);
    EXPECT_EQ(cell(5, 3).leftWall, kNoWall);
    find<QPushButton>("MapBtn2")->click();
    EXPECT_EQ(cell(3, 2).leftWall, 7);
    EXPECT_EQ(cell(3, 2).topWall, 7);

    find<QRadioButton>("MapRad4")->click();
    EXPECT_EQ(renderGrid().pixel(inside), 0xFFC8D8FFu);   // a light tint: what lies under it reads
    find<QComboBox>("MapList1")->setCurrentIndex(5);
    find<QPushButton>("MapBtn1")->click();   // "Room"
    EXPECT_EQ(cell(2, 1).topWall, 5);
    // The bottom side of the block is the top edge of row 4, and the right side is the left edge
    // of column 5.
    EXPECT_EQ(cell(4, 4).topWall, 5);
    EXPECT_EQ(cell(5, 3).leftWall, 5);
    find<QPushButton>("MapBtn2")->click();   // "Clear"
    EXPECT_EQ(cell(2, 1).topWall, kNoWall);
    EXPECT_EQ(cell(2, 2).leftWall, kNoWall);
    EXPECT_EQ(cell(3, 2).leftWall, kNoWall);
    EXPECT_EQ(cell(3, 2).topWall, kNoWall);
    // The bottom wall survives "Clear" because it belongs to row 4, outside the block. The top
    // wall at (2, 1) is gone because row 1 owns it.
    EXPECT_EQ(cell(4, 4).topWall, 5);

    // Leaving the page keeps the mode and the selection.
    reshow();
    EXPECT_TRUE(find<QRadioButton>("MapRad4")->isChecked());
    EXPECT_EQ(grid->Selection(), QRect(QPoint(2, 1), QPoint(4, 3)));
}

// A smaller size clears what it cuts off, so a size must not be applied while it is half typed.
// The wall at (5, 3) is the witness: a passing width of 1 would have wiped it.
TEST_F(MapPageTest, TypingASizeTakesEffectOnceAndKeepsTheMap) {
    cell(5, 3).leftWall = 7;
    auto* width = find<QSpinBox>("MapEd2");
    width->setFocus();
    // With the old text selected, the typed digits replace "10" and are not added to it.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("12"));
    EXPECT_EQ(Model().levels[0].width, 10);   // nothing while typing
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(Model().levels[0].width, 12);
    EXPECT_EQ(grid->ColumnCount(), 12);
    EXPECT_EQ(cell(5, 3).leftWall, 7);        // the intermediate "1" never shrank the map

    width->setValue(0);   // 0 changes nothing
    EXPECT_EQ(Model().levels[0].width, 12);
    EXPECT_EQ(grid->ColumnCount(), 12);
    EXPECT_EQ(width->maximum(), 255);

    cell(3, 7).topWall = 4;
    auto* height = find<QSpinBox>("MapEd3");
    // The wall set above lies in row 7, the last of 8. Height 7 cuts that row off, and going back
    // to 8 must bring it back empty, without the old wall.
    height->setValue(7);
    height->setValue(8);
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(cell(3, 7).topWall, kNoWall);   // the row came back cleared

    // The grid size changes only how large the cells are drawn; the level's width stays as it was.
    find<QSpinBox>("MapEd1")->setValue(6);
    EXPECT_EQ(grid->CellSize(), 6);
    EXPECT_EQ(Model().levels[0].width, 12);
}

TEST_F(MapPageTest, ATypedSizeAppliesWhenTheFieldLosesFocus) {
    // Qt gives keyboard focus only within the active window. Without this wait setFocus() might
    // take no effect, and no focus loss would commit the typed size.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* width = find<QSpinBox>("MapEd2");
    auto* height = find<QSpinBox>("MapEd3");

    // Focus moved by a click elsewhere (here: given to the height field).
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("12"));
    EXPECT_EQ(Model().levels[0].width, 10);
    height->setFocus();
    EXPECT_FALSE(width->hasFocus());
    EXPECT_EQ(Model().levels[0].width, 12);
    EXPECT_EQ(grid->ColumnCount(), 12);

    // Focus moved on by Tab.
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("5"));
    EXPECT_EQ(Model().levels[0].height, 8);
    // The height field must commit on Tab just as the width field did on a direct change of focus.
    QTest::keyClick(height, Qt::Key_Tab);
    EXPECT_FALSE(height->hasFocus());
    EXPECT_EQ(Model().levels[0].height, 5);
    EXPECT_EQ(grid->RowCount(), 5);
}

TEST_F(MapPageTest, GreyListsStoreTheirChoice) {
    LevelRecord& level = Model().levels[0];
    find<QComboBox>("MapList5")->setCurrentIndex(2);
    EXPECT_EQ(level.floorColor, 2);
    find<QComboBox>("MapList4")->setCurrentIndex(0);
    EXPECT_EQ(level.ceilingColor, 0);
    // Written straight into the model, so the ceiling list still stands at row 0. Changing the
    // door kind stores that row again, which turns the 3 back into 0.
    level.ceilingColor = 3;   // the door kind list stores the ceiling list's choice again
    find<QComboBox>("MapList6")->setCurrentIndex(1);
    EXPECT_EQ(level.ceilingColor, 0);
}

// Entries 1 and 2 share cell (3, 4), and the click takes the lower index. A click on a cell
// without an entry leaves the selection alone and does not reset it to -1.
TEST_F(MapPageTest, ClickOnAPlacedEntrySelectsTheFirstOne) {
    LevelRecord& level = Model().levels[0];
    level.placedCount = 3;
    level.placed[0] = {1, 1, 0};
    level.placed[1] = {3, 4, 0};
    level.placed[2] = {3, 4, 0};
    Model().selectedPlaced = -1;
    mouse(QEvent::MouseButtonPress, centre(3, 4), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(3, 4), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Model().selectedPlaced, 1);
    mouse(QEvent::MouseButtonPress, centre(5, 5), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Model().selectedPlaced, 1);   // an empty cell keeps the selection
}

TEST_F(MapPageTest, PointerLabelShowsTheCellAndItsEdges) {
    cell(3, 2).leftWall = 5;
    cell(3, 2).topWall = 0x72;   // door of wall 2, "Vanish"
    auto* label = find<QLabel>("MapLbl1");
    EXPECT_EQ(label->geometry(), QRect(552, 208, 238, 24));
    struct Case { int c, r; const char* text; };
    for (Case k : {Case{3, 2, "(3, 2) left: wall 5, top: door 2 Vanish"}, Case{0, 0, "(0, 0) left: none, top: none"},
                   Case{9, 7, "(9, 7) left: none, top: none"}}) {
        mouse(QEvent::MouseMove, centre(k.c, k.r), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(label->text(), QString::fromLatin1(k.text));
    }
    // Beyond the map and after the pointer left the grid: nothing.
    grid->SetColumnCount(12);
    mouse(QEvent::MouseMove, centre(11, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(label->text(), QString());
    // Fills the label again first; otherwise it would already be empty, and the leave event would
    // prove nothing.
    mouse(QEvent::MouseMove, centre(3, 2), Qt::NoButton, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid->viewport(), &leave);
    EXPECT_EQ(label->text(), QString());
}

// Controls whose command cannot act are disabled, and a stroke that cannot
// draw says why; both follow the core's can-checks.
TEST_F(MapPageTest, ControlsThatCannotActAreDisabledOrSayWhy) {
    auto* label = find<QLabel>("MapLbl1");
    auto* draw = find<QRadioButton>("MapRad1");
    auto* door = find<QRadioButton>("MapRad2");
    auto* walls = find<QComboBox>("MapList1");
    auto* room = find<QPushButton>("MapBtn1");
    auto* clear = find<QPushButton>("MapBtn2");
    EXPECT_TRUE(draw->isEnabled());
    // "Room" and "Clear" work on the selected block, so they wait for "Select:" mode even though
    // there are walls.
    EXPECT_FALSE(room->isEnabled()) << "not in \"Select:\" mode";
    EXPECT_FALSE(clear->isEnabled());
    find<QRadioButton>("MapRad4")->click();
    EXPECT_TRUE(room->isEnabled());
    EXPECT_TRUE(clear->isEnabled());

    // A door of wall 16 cannot be drawn: the stroke says so and writes nothing.
    door->click();
    // Wall 16 is in the library of 20 and fine for a plain wall, but it is the first one a door
    // code cannot hold.
    walls->setCurrentIndex(16);
    mouse(QEvent::MouseButtonPress, centre(4, 4), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, centre(6, 4), Qt::NoButton, Qt::LeftButton);
    // The reason must outlast the move: while the stroke is held, the label keeps it and does not
    // go back to describing the cell under the pointer.
    EXPECT_EQ(label->text(), QStringLiteral("A door can use only walls 0 to 15: choose one of them."));
    mouse(QEvent::MouseButtonRelease, centre(6, 4), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(cell(4, 4).leftWall, kNoWall);
    EXPECT_EQ(cell(5, 4).leftWall, kNoWall);

    // An empty wall library: no drawing mode, no wall choice, no "Room"; the
    // drawing modes tell why.
    Model().wallCount = 0;
    reshow();
    for (QRadioButton* radio : {draw, door, find<QRadioButton>("MapRad3")}) {
        EXPECT_FALSE(radio->isEnabled()) << radio->text().toStdString();
        EXPECT_EQ(radio->toolTip(), QStringLiteral("The wall library is empty: add a wall on the \"Walls\" page first."));
    }
    EXPECT_FALSE(walls->isEnabled());
    EXPECT_TRUE(find<QRadioButton>("MapRad4")->isEnabled());
    // Disabling a radio button does not uncheck it, so the page is still in "Door" mode here. The
    // stroke has to check for walls itself and cannot rely on the disabled controls.
    mouse(QEvent::MouseButtonPress, centre(4, 4), Qt::LeftButton, Qt::LeftButton);   // still "Door"
    mouse(QEvent::MouseButtonRelease, centre(4, 4), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(label->text(), QStringLiteral("The wall library is empty: add a wall on the \"Walls\" page first."));
    EXPECT_EQ(cell(4, 4).leftWall, kNoWall);
}

// Zooming must keep the cell under the pointer in place, which takes a new scroll position after
// each change of size.
TEST_F(MapPageTest, CtrlWheelZoomsAroundThePointer) {
    // At grid size 16, 60 cells take 60 x 17 = 1020 pixels, well over what the view shows, so
    // there is something to scroll.
    Model().levels[0].width = 60;
    Model().levels[0].height = 60;
    reshow();
    auto* size = find<QSpinBox>("MapEd1");
    const auto wheel = [&](QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        // The angle delta counts in Qt's units, where 120 is one notch of an ordinary wheel. The
        // pixel delta is left empty.
        QWheelEvent event(QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    const QPoint pointer(200, 150);
    // From a position at the edge, the scroll bars would stop at their limit and the cell could
    // not be held under the pointer.
    grid->horizontalScrollBar()->setValue(300);   // room to scroll both ways
    grid->verticalScrollBar()->setValue(300);
    struct Case { int delta; int size; bool scrolls; };
    // 16 -> 20 -> 25 -> 20 -> 16 -> 12, then 4 is the floor, where the whole
    // map fits the view and nothing can scroll.
    for (Case k : {Case{120, 20, true}, Case{120, 25, true}, Case{-120, 20, true}, Case{-120, 16, true},
                   Case{-120, 12, true}, Case{-12000, 4, false}}) {
        const QPoint before = grid->HitTest(grid->ToGrid(pointer));
        // The offset within the cell serves only the failure message; the test asks for the same
        // cell, not the same pixel.
        const QPoint beforeOffset = grid->ToGrid(pointer) - grid->CellRect(before.x(), before.y()).topLeft();
        wheel(pointer, k.delta, Qt::ControlModifier);
        EXPECT_EQ(size->value(), k.size) << k.delta;
        EXPECT_EQ(grid->CellSize(), k.size);
        // The cell under the pointer stays under it.
        if (k.scrolls) {
            EXPECT_EQ(grid->HitTest(grid->ToGrid(pointer)), before) << "size " << k.size << " offset " << beforeOffset.x();
        }
    }
    // Without Ctrl the wheel scrolls and leaves the size alone.
    wheel(pointer, 120, Qt::NoModifier);
    EXPECT_EQ(size->value(), 4);
    // Half notches add up.
    wheel(pointer, 60, Qt::ControlModifier);
    EXPECT_EQ(size->value(), 4);
    wheel(pointer, 60, Qt::ControlModifier);
    EXPECT_EQ(size->value(), 5);
}

// The selected entry's index is kept when the level changes, so it can point at an entry the new
// level does not have. The direction field must look at the level shown and not keep the old 92.
TEST_F(MapPageTest, StaleHeroDirectionIsNotShownForALevelWithoutHero) {
    LevelRecord& first = Model().levels[0];
    first.placedCount = 1;
    first.placed[0] = {1, 1, 46};
    Model().selectedPlaced = 0;
    reshow();
    auto* direction = find<QSpinBox>("MapEd4");
    EXPECT_EQ(direction->value(), 92);
    EXPECT_TRUE(direction->isEnabled());
    Model().selectedLevel = 1;   // a level without entries
    Model().levels[1].kind = LevelKind::Action;
    reshow();
    EXPECT_EQ(direction->value(), 0);
    EXPECT_FALSE(direction->isEnabled());
}


// Every button of the page (the mode radio buttons too) runs its action and
// is enabled exactly while the action's can-check holds.
TEST_F(MapPageTest, ButtonsFollowTheirActionsCanChecks) {
    struct Case { const char* what; int walls; const char* mode; int placed; int selected; bool pending; };
    test::CanAnswers answers;
    for (const Case& c : {Case{"no entries, Draw", 20, "MapRad1", 0, -1, false},
                          Case{"no entries, Select:", 20, "MapRad4", 0, -1, false},
                          Case{"hero and two, middle selected", 20, "MapRad2", 3, 1, false},
                          Case{"hero and two, last selected", 20, "MapRad4", 3, 2, false},
                          Case{"hero selected, placement pending", 20, "MapRad3", 3, 0, true},
                          Case{"no walls, Select:", 0, "MapRad4", 1, 0, false}}) {
        Model().wallCount = c.walls;
        LevelRecord& level = Model().levels[0];
        level.placedCount = c.placed;
        // The entries stand side by side in row 1, so no two share a cell.
        for (int i = 0; i < c.placed; ++i) level.placed[i] = {static_cast<std::uint8_t>(i), 1, 0};
        Model().selectedPlaced = c.selected;
        reshow();
        find<QRadioButton>(c.mode)->click();
        if (c.pending) {
            // Arming comes after reshow(), since showing the page drops an armed placement.
            page.StartSetPosition();
            ASSERT_TRUE(page.PlacementArmed()) << c.what;
        }
        page.RefreshPlacedObjects();
        test::ExpectButtonsFollowActions(page, page.Actions(), c.what, answers);
    }
    // A button that gave the same answer in each case would match its action without testing much,
    // so each one listed must have been seen both ways.
    test::ExpectBothAnswers(answers, {"MapRad1", "MapRad2", "MapRad3", "MapBtn1", "MapBtn2", "MapBtn4", "MapBtn5",
                                      "MapBtn6", "MapBtn7"});
}

// A stroke is one step from press to release, named by its mode; so is a
// command of the placed list.
TEST(MapPageSteps, AStrokeAndAnAddAreOneNamedStepEach) {
    test::RecordingHost host;
    test::SelectEmptyLevel(host.Model(), 10, 8, 20, 2);
    MapPage page(host);
    page.resize(800, 540);
    page.show();
    GridView& grid = page.Grid();
    // The button follows from the event type: a move changes none, while a press and a release are
    // for the left one.
    const auto mouse = [&](QEvent::Type type, int c, int r, Qt::MouseButtons held) {
        const QPoint at = grid.ToViewport(grid.CellRect(c, r).center());
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), grid.viewport()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    struct Case { const char* mode; const char* name; };
    for (const Case& c : {Case{"MapRad1", "Draw wall"}, Case{"MapRad2", "Draw door"}}) {
        test::FindWidget<QRadioButton>(page, c.mode)->click();
        mouse(QEvent::MouseButtonPress, 1, 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, 4, 2, Qt::LeftButton);
        // The edges are already in the model at this point, but the step is not yet on the undo
        // list. It closes with the release, which keeps the whole drag together.
        EXPECT_FALSE(host.Steps().CanUndo()) << "the stroke's step ends with the release";
        mouse(QEvent::MouseButtonRelease, 4, 2, Qt::NoButton);
        EXPECT_EQ(host.UndoName(), c.name);
        ASSERT_TRUE(host.Steps().Undo(host.Model()));
        // The stroke covers columns 1 to 4, so one undo that empties the list shows that they were
        // not recorded cell by cell. It also leaves the list empty for the next mode, whose check
        // during the stroke depends on that.
        EXPECT_FALSE(host.Steps().CanUndo()) << c.name << ": one step";
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(host.Model().levels[0].cells[x][2].leftWall, kNoWall) << x;
    }
    test::FindWidget<QPushButton>(page, "MapBtn3")->click();   // "Add"
    EXPECT_EQ(host.Model().levels[0].placedCount, 1);
    EXPECT_EQ(host.UndoName(), "Add object");
}

}  // namespace
}  // namespace corvane

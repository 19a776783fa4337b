/*
 * Drives a GridView with synthetic mouse and wheel events and renders its viewport into images, to
 * check hit testing, painting, selection, the pointer handler and zooming. Geometry rests on the
 * pitch, the cell size plus the grid line width: cell c starts at c * pitch. A mouse event goes to
 * the pointer handler first; if that declines it, the grid updates its selection and then emits
 * its signal. Events are sent directly to the viewport and handled before the call returns, so
 * expectations can follow at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <vector>

#include "widgets/GridView.h"

namespace corvane {
namespace {

// For a move, button is NoButton and held carries the pressed buttons, as Qt itself reports it; a
// release has the button in button but no longer in held.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST(GridView, HitTestGivesGridLinesToTheCellBefore) {
    GridView grid;
    grid.setCellSize(10);   // pitch 11
    grid.setColumnCount(4);
    grid.setRowCount(3);
    struct Case {
        QPoint point;
        QPoint cell;
    };
    // With pitch 11 the grid spans 4 * 11 = 44 by 3 * 11 = 33 pixels. Point (43, 32) is therefore
    // on the last grid lines and still belongs to cell (3, 2), while x = 44 or y = 33 is outside
    // and gives (-1, -1).
    const Case cases[] = {
        {{0, 0}, {0, 0}},   {{9, 9}, {0, 0}},   {{10, 10}, {0, 0}},  // the grid line
        {{11, 0}, {1, 0}},  {{43, 32}, {3, 2}}, {{44, 0}, {-1, -1}},
        {{0, 33}, {-1, -1}}, {{-1, 5}, {-1, -1}}, {{5, -1}, {-1, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.hitTest(c.point), c.cell) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(grid.cellRect(2, 1), QRect(22, 11, 10, 10));
}

TEST(GridView, PaintsOnlyCellsInViewAndDrawsGridLines) {
    GridView grid;
    grid.resize(200, 150);
    grid.setCellSize(16);
    grid.setColumnCount(100);
    grid.setRowCount(100);
    std::vector<QPoint> painted;
    grid.setCellPainter([&](QPainter& painter, int c, int r, const QRect& cell) {
        painted.emplace_back(c, r);
        painter.fillRect(cell, QColor(0x10, 0x20, 0x30));
    });
    grid.show();
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&image);
    ASSERT_FALSE(painted.empty());
    // Rounds up, so a column that is partly in view counts: a width of 200 would give (200 + 16) /
    // 17 = 12 columns, the last one cut off.
    const int visibleColumns = (grid.viewport()->width() + 16) / 17;
    const int visibleRows = (grid.viewport()->height() + 16) / 17;
    EXPECT_EQ(static_cast<int>(painted.size()), visibleColumns * visibleRows);
    EXPECT_EQ(painted.front(), QPoint(0, 0));
    EXPECT_EQ(painted[1], QPoint(1, 0));   // row by row, left to right
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    // Cell 0 covers pixels 0 to 15, its line is pixel 16 and cell 1 starts at 17.
    EXPECT_EQ(image.pixel(16, 5), qRgb(0xC0, 0xC0, 0xC0));   // grid line right of cell 0
    EXPECT_EQ(image.pixel(5, 16), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(17, 17), qRgb(0x10, 0x20, 0x30));

    // Scrolled: the painter still works in grid pixels.
    painted.clear();
    // Without overdraw the first cell painted is the first one in view, which the check on
    // painted.front() relies on.
    grid.setOverdraw(0);
    grid.scrollToCell(10, 20);
    grid.viewport()->render(&image);
    EXPECT_EQ(painted.front(), QPoint(10, 20));
}

// 8 x 6 cells of pitch 10, shown.
void ShowEightBySix(GridView& grid) {
    // The whole grid is 80 x 60 pixels and fits the view unscrolled, so viewport points equal grid
    // points and a point's cell is its coordinates divided by 10.
    grid.resize(300, 300);
    grid.setCellSize(9);
    grid.setColumnCount(8);
    grid.setRowCount(6);
    grid.show();
}

TEST(GridView, LeftDragSelectsARectangleAndMouseSignalsCarryGridPoints) {
    GridView grid;
    ShowEightBySix(grid);
    std::vector<QString> log;
    // Reads the selection while the signal is being delivered, which shows whether the grid had
    // already updated it by then.
    QObject::connect(&grid, &GridView::mouseDown, [&](Qt::MouseButton b, QPoint p) {
        log.push_back(QStringLiteral("down %1 %2,%3 sel %4,%5").arg(int(b)).arg(p.x()).arg(p.y())
                          .arg(grid.selection().left()).arg(grid.selection().top()));
    });
    QObject::connect(&grid, &GridView::mouseMove, [&](Qt::MouseButtons, QPoint p) {
        log.push_back(QStringLiteral("move %1,%2").arg(p.x()).arg(p.y()));
    });
    QObject::connect(&grid, &GridView::mouseUp, [&](Qt::MouseButton b, QPoint p) {
        log.push_back(QStringLiteral("up %1 %2,%3").arg(int(b)).arg(p.x()).arg(p.y()));
    });
    QWidget* view = grid.viewport();
    SendMouse(view, QEvent::MouseButtonPress, {55, 25}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, {25, 45}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid.selection(), QRect(QPoint(2, 2), QPoint(5, 4)));   // anchor (5, 2), pointer (2, 4)
    // The point lies beyond the last cell, so the selection ends at cell (7, 5), but the move and
    // release signals still carry the raw 500,500.
    SendMouse(view, QEvent::MouseMove, {500, 500}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid.selection(), QRect(QPoint(5, 2), QPoint(7, 5)));   // kept inside the grid
    SendMouse(view, QEvent::MouseButtonRelease, {500, 500}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], QStringLiteral("down 1 55,25 sel 5,2"));   // selection updated first
    EXPECT_EQ(log[1], QStringLiteral("move 25,45"));
    EXPECT_EQ(log[3], QStringLiteral("up 1 500,500"));

    // The right button leaves the selection alone; so does a left drag with
    // range selection off.
    SendMouse(view, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    SendMouse(view, QEvent::MouseMove, {15, 15}, Qt::NoButton, Qt::RightButton);
    SendMouse(view, QEvent::MouseButtonRelease, {15, 15}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(grid.selection(), QRect(QPoint(5, 2), QPoint(7, 5)));
    grid.setRangeSelectEnabled(false);
    SendMouse(view, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid.selection(), QRect(QPoint(5, 2), QPoint(7, 5)));

    // Columns 5 to 7 no longer exist, so the selection collapses onto the last column, 2; its rows
    // 2 to 5 are still valid and stay.
    grid.setColumnCount(3);   // shrinking keeps the selection inside the grid
    EXPECT_EQ(grid.selection(), QRect(QPoint(2, 2), QPoint(2, 5)));
}

// The pointer handler sees each event first, in grid pixels with its kind,
// buttons and modifiers; what it takes neither selects nor signals, what it
// leaves the grid handles as before.
TEST(GridView, APointerHandlerSeesTheMouseFirstAndWhatItTakesTheGridLeaves) {
    GridView grid;
    ShowEightBySix(grid);
    std::vector<QString> seen;
    int signalled = 0;
    bool take = true;
    grid.setPointerHandler([&](const GridView::PointerEvent& e) {
        seen.push_back(QStringLiteral("%1 %2 %3 %4,%5 alt %6")
                           .arg(int(e.kind)).arg(int(e.button)).arg(int(e.buttons)).arg(e.point.x()).arg(e.point.y())
                           .arg((e.modifiers & Qt::AltModifier) ? 1 : 0));
        return take;
    });
    // These two signals share a signature and can go in one list; mouseMove passes the held
    // buttons as Qt::MouseButtons and needs its own connection.
    for (auto signal : {&GridView::mouseDown, &GridView::mouseUp})
        QObject::connect(&grid, signal, [&](Qt::MouseButton, QPoint) { ++signalled; });
    QObject::connect(&grid, &GridView::mouseMove, [&](Qt::MouseButtons, QPoint) { ++signalled; });
    QWidget* view = grid.viewport();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::AltModifier);
        QApplication::sendEvent(view, &event);
    };
    // Starts from a known single cell that the drag below would replace if the grid handled it.
    grid.setSelection(QRect(0, 0, 1, 1));
    send(QEvent::MouseButtonPress, {55, 25}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {25, 45}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {25, 45}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, {25, 45}, Qt::LeftButton, Qt::LeftButton);
    // A leave event has no position, buttons or modifiers, so the handler gets zeros and no Alt,
    // unlike the events before it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(seen, (std::vector<QString>{"0 1 1 55,25 alt 1", "2 0 1 25,45 alt 1", "3 1 0 25,45 alt 1",
                                          "1 1 1 25,45 alt 1", "4 0 0 0,0 alt 0"}));
    EXPECT_EQ(grid.selection(), QRect(0, 0, 1, 1)) << "taken: nothing selected";
    EXPECT_EQ(signalled, 0);

    // The handler is still called but now declines, so the same drag selects cells (2, 2) to (5,
    // 4) and emits one signal each for press, move and release.
    take = false;
    send(QEvent::MouseButtonPress, {55, 25}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {25, 45}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {25, 45}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid.selection(), QRect(QPoint(2, 2), QPoint(5, 4)));
    EXPECT_EQ(signalled, 3);
}

TEST(GridView, PartialRepaintWithOverdrawMatchesAFullRepaint) {
    // A painter whose marks reach into the cell on the left, as door marks do.
    GridView grid;
    grid.resize(200, 120);
    grid.setCellSize(10);
    grid.setColumnCount(30);
    grid.setRowCount(10);
    grid.setOverdraw(1);
    int marked = 5;
    grid.setCellPainter([&](QPainter& painter, int c, int r, const QRect& cell) {
        painter.fillRect(cell, Qt::white);
        // For column 5 the cell starts at x = 55 and the mark covers 49 to 58, so it reaches over
        // the grid line at 54 into cell 4, which ends at 53.
        if (c == marked && r == 3) painter.fillRect(QRect(cell.left() - 6, cell.top() + 4, 10, 1), Qt::black);
    });
    grid.show();
    QImage full(grid.viewport()->size(), QImage::Format_RGB32);
    QImage partial = full;
    grid.viewport()->render(&partial);
    // Samples (52, 37), a pixel of the mark that lies inside cell 4.
    EXPECT_EQ(partial.pixel(5 * 11 - 3, 3 * 11 + 4), qRgb(0, 0, 0));
    // The mark moves: repaint the cells that held it, then the cells of the new
    // mark one at a time; the cell on the left must get its share of the mark
    // of the cell right of it.
    marked = 7;
    // Cells 4 and 5 lose the old mark. Cell 6 is then repainted alone, though the new mark covers
    // x = 71 to 80 and cell 6 ends at 75: its part appears only if the overdraw paints cell 7 as
    // well.
    for (const QRect& cells : {QRect(4, 3, 2, 1), QRect(6, 3, 1, 1), QRect(7, 3, 1, 1)}) {
        const QRect pixels(cells.left() * 11, cells.top() * 11, cells.width() * 11, cells.height() * 11);
        // render() puts the region's top left corner at the given offset, so passing the same
        // corner keeps the pixels in their place in the image.
        grid.viewport()->render(&partial, pixels.topLeft(), QRegion(pixels));
    }
    grid.viewport()->render(&full);
    EXPECT_EQ(partial, full);
    EXPECT_EQ(full.pixel(5 * 11 - 3, 3 * 11 + 4), qRgb(0xFF, 0xFF, 0xFF));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The delta is vertical and in Qt's eighths of a degree, where 120 is one notch of a common wheel.
void CtrlWheel(GridView& grid, QPoint at, int delta) {
    QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &event);
}

// Ctrl+wheel asks for the next cell size; setting it while asked keeps the
// point under the pointer in place. Unanswered, it changes nothing and does
// not scroll.
TEST(GridView, CtrlWheelZoomsAroundThePointer) {
    // The pitch is the cell size plus this width, so without lines a zoom must scale by a
    // different pitch to keep the point in place.
    for (int lines : {1, 0}) {
        GridView grid;
        grid.setGridLineWidth(lines);
        grid.resize(300, 200);
        grid.setCellSize(10);
        grid.setColumnCount(200);
        grid.setRowCount(200);
        grid.show();
        grid.scrollToCell(50, 60);
        const QPoint pointer(123, 77);
        // The pointer's place measured in cells, fraction included, which stays comparable when
        // the cell size changes. With lines, 50 * 11 + 123 = 673 pixels is about 61.2 cells.
        const QPointF before = QPointF(grid.toGrid(pointer)) / (grid.cellSize() + lines);
        const int scrolled = grid.verticalScrollBar()->value();
        CtrlWheel(grid, pointer, 120);
        EXPECT_EQ(grid.cellSize(), 10) << "nobody answered";
        EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled) << "Ctrl+wheel does not scroll";

        std::vector<int> asked;
        // Answers inside the signal, as the grid needs to keep the point under the pointer. The
        // cap at 40 makes the answer differ from the size asked for at the end.
        QObject::connect(&grid, &GridView::zoomRequested, &grid, [&](int size) {
            asked.push_back(size);
            grid.setCellSize(std::min(size, 40));
        });
        // Covers single notches, several notches in one event and two halves that add up to one.
        for (int delta : {120, 240, 60, 60, -120, 480, 120}) {
            CtrlWheel(grid, pointer, delta);
            const QPointF after = QPointF(grid.toGrid(pointer)) / (grid.cellSize() + lines);
            // Within whole pixels of scrolling, rounded at each step.
            EXPECT_NEAR(after.x(), before.x(), 0.25) << delta << " -> " << grid.cellSize();
            EXPECT_NEAR(after.y(), before.y(), 0.25) << delta << " -> " << grid.cellSize();
            // The pointer must stay over the very same cell, which the tolerance above alone would
            // not ensure near a cell's edge.
            EXPECT_EQ(grid.hitTest(grid.toGrid(pointer)), QPoint(int(before.x()), int(before.y())));
        }
        // Each step up is a quarter more, rounded down: 10 gives 12, 15 gives 18. The step down
        // divides by the same factor, 22 to 17. A delta of 240 asks twice, 480 four times, and the
        // first 60 asks nothing until the second completes the notch. The last request is 50, but
        // the cap holds the size at 40.
        EXPECT_EQ(asked, (std::vector<int>{12, 15, 18, 22, 17, 21, 26, 32, 40, 50}));
        EXPECT_EQ(grid.cellSize(), 40);
    }
}

}  // namespace
}  // namespace corvane

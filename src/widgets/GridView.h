// GridView: an owner-drawn grid of square cells on a scroll area, used by the
// level map and the Image Editor's pixel grid. It knows nothing of what the
// cells show.
//
// Geometry, in "grid pixels" (the coordinates of the whole grid, with (0, 0)
// at the top-left corner of cell (0, 0), independent of scrolling):
//   cell (c, r) covers x = c * (cellSize + 1) .. + cellSize - 1 and
//   y = r * (cellSize + 1) .. + cellSize - 1; the 1-pixel grid line of a cell
//   lies right of it and below it. CellRect() gives the rectangle without the
//   grid line; hit testing gives a grid line to the cell left of / above it.
//   With SetGridLineWidth(0) there are no grid lines and cells lie cellSize
//   apart.
//
// Painting (PaintGrid, shared with images of a whole grid): the grid fills what is exposed with its background colour, draws
// its grid lines, then calls the cell painter for every cell in view, row by
// row and left to right within a row, with a painter in grid pixels. Only the
// cells that meet the exposed area are painted. A painter may draw outside its
// cell (towards the left and the top only); SetOverdraw(n) makes a partial
// repaint also paint the n cells around the exposed area (clipped to it), so
// that such marks come out the same as in a full repaint.
//
// Mouse: mouseDown / mouseMove / mouseUp carry the button (or buttons held)
// and the point in grid pixels; points outside the grid are passed on as they
// are (hitTest gives (-1, -1) for them). While range selection is on, a left
// press selects the cell under the pointer and a left drag extends the
// rectangle from that anchor; the selection is updated before mouseDown /
// mouseMove are emitted. The selection always holds at least one cell and is
// kept inside the grid when the counts shrink.
//
// Pointer handler: an owner that routes the mouse to tools of its own sets
// one; it sees every press, double click, move and release over the grid
// (and the pointer leaving the view) before the grid does. An event it takes
// (returns true) the grid leaves alone: no range selection, no mouse signal.
//
// Zoom: Ctrl+wheel over the grid does not scroll; each notch emits
// zoomRequested with the next cell size up or down (a quarter more or less,
// at least one pixel). The page sets the size it allows through its grid
// size edit; a setCellSize call made while zoomRequested is being handled
// keeps the grid point under the pointer in place, so the view zooms around
// the pointer. setCellSizeAround does the same for any point.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <functional>

#include "widgets/paint/GridPainting.h"

class QPainter;

namespace corvane {

class GridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Paints cell (column, row) into `cell` (grid pixels, without the grid line).
    using CellPainter = GridCellPainter;

    struct PointerEvent {
        enum Kind { Press, DoubleClick, Move, Release, Leave };
        Kind kind = Move;
        Qt::MouseButton button = Qt::NoButton;       // pressed or released
        Qt::MouseButtons buttons = Qt::NoButton;     // held
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QPoint point;                                // grid pixels
    };
    // True: the event is taken.
    using PointerHandler = std::function<bool(const PointerEvent&)>;

    explicit GridView(QWidget* parent = nullptr);

    void SetCellPainter(CellPainter painter);
    // Runs once per repaint, before the first cell is painted.
    void SetPaintBegin(std::function<void()> begin);
    void SetPointerHandler(PointerHandler handler);
    // An owner that keeps the painted grid itself (an image of it) paints the
    // exposed part (grid pixels) through `backdrop` instead; it returns false
    // to leave the painting to the grid. `changed` (grid pixels) holds the
    // cells that updateCell / updateCells asked for since the last paint.
    using Backdrop = std::function<bool(QPainter& painter, const QRect& exposed, const QRect& changed)>;
    void SetBackdrop(Backdrop backdrop);
    // The grid's geometry and colours, as PaintGrid takes them.
    GridLayout CellLayout() const;
    // What the grid paints in `exposed` (grid pixels): the background, the
    // grid lines and the cells, with the cell painter.
    void PaintCells(QPainter& painter, const QRect& exposed) const;

    int CellSize() const { return cellSize_; }
    void SetCellSize(int pixels);                 // at least 1
    // Sets the cell size and scrolls so that the grid point under
    // `viewportPoint` stays under it (as far as the scroll range allows).
    void SetCellSizeAround(int pixels, const QPoint& viewportPoint);
    // The cell size one zoom step up or down from `pixels`.
    static int ZoomStep(int pixels, bool larger);
    int ColumnCount() const { return columns_; }
    int RowCount() const { return rows_; }
    void SetColumnCount(int columns);             // at least 1
    void SetRowCount(int rows);                   // at least 1

    // Width of the grid lines right of and below each cell: 1 (the default) or
    // 0, for cells that draw their own borders and lie cellSize apart.
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int pixels);
    void SetOverdraw(int cells);

    // Rectangular selection of whole cells: left/top/right/bottom are column and
    // row numbers, all inclusive (QRect's left(), top(), right(), bottom()).
    bool RangeSelectEnabled() const { return rangeSelect_; }
    void SetRangeSelectEnabled(bool on);
    QRect Selection() const { return selection_; }
    void SetSelection(const QRect& cells);

    // Cell under a point in grid pixels, (-1, -1) when it lies on no cell.
    QPoint HitTest(const QPoint& gridPoint) const;
    QRect CellRect(int column, int row) const;
    // Grid pixel of a point given in viewport coordinates, and back.
    QPoint ToGrid(const QPoint& viewportPoint) const;
    QPoint ToViewport(const QPoint& gridPoint) const;

    // Scrolls so that the cell lies at the top-left corner of the view, as far
    // as the scroll range allows.
    void ScrollToCell(int column, int row);

    // Schedule a repaint of one cell, of a block of cells (inclusive column and
    // row numbers as in Selection()), or of everything in view.
    void UpdateCell(int column, int row);
    void UpdateCells(const QRect& cells);
    void UpdateAll();

signals:
    void mouseDown(Qt::MouseButton button, QPoint gridPoint);
    void mouseMove(Qt::MouseButtons buttons, QPoint gridPoint);
    void mouseUp(Qt::MouseButton button, QPoint gridPoint);
    // The selection changed; `previous` is the selection before.
    void selectionChanged(QRect previous, QRect current);
    // Ctrl+wheel: the cell size one step up or down from the current one.
    void zoomRequested(int cellSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int Pitch() const { return cellSize_ + gridLineWidth_; }
    void UpdateScrollBars();
    void ClampSelection();
    void SetCount(int& count, int value);  // the columns' or the rows'
    void ExtendSelectionTo(const QPoint& cell);
    QPoint ClampCell(const QPoint& cell) const;
    // Offers a mouse event to the pointer handler; true when it took it.
    bool OfferPointer(PointerEvent::Kind kind, const QMouseEvent* event);
    void Press(QMouseEvent* event, PointerEvent::Kind kind);

    CellPainter painter_;
    std::function<void()> paintBegin_;
    PointerHandler pointer_;
    Backdrop backdrop_;
    QRect changed_;   // grid pixels of the cells updated since the last paint
    int cellSize_ = 16;
    int columns_ = 1;
    int rows_ = 1;
    int overdraw_ = 0;
    int gridLineWidth_ = 1;
    const QColor background_ = kGridBackground;
    const QColor gridLines_ = kGridLineColor;
    bool rangeSelect_ = true;
    bool selecting_ = false;
    QPoint anchor_;
    QRect selection_ = QRect(0, 0, 1, 1);
    bool zooming_ = false;   // while zoomRequested is handled
    QPoint zoomAnchor_;      // the pointer, in viewport coordinates
    int wheelRest_ = 0;      // Ctrl+wheel angle not yet a whole notch
};

}  // namespace corvane

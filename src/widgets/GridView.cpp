/*
 * Shows a scrollable grid of square cells and turns mouse input into a selection, zoom requests
 * and signals. Positions are kept in grid pixels, which are viewport pixels plus the scroll bars'
 * values, and Pitch() is the step from one cell to the next. Changes of cell size, counts or line
 * width update the scroll bars and then ask for a repaint, in which a backdrop may take over from
 * the cell painter. A pointer handler, when set, sees mouse events first and can keep them from
 * the grid. Ctrl+wheel changes no size itself: it emits zoomRequested and relies on the receiver
 * to call SetCellSize.
 */
#include "widgets/GridView.h"

#include "widgets/paint/GridPainting.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace corvane {

GridView::GridView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Qt no longer clears the viewport before a paint event, so the backdrop or the cells must
    // cover every exposed pixel.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UpdateScrollBars();
}

void GridView::SetCellPainter(CellPainter painter) {
    painter_ = std::move(painter);
    viewport()->update();
}

void GridView::SetPaintBegin(std::function<void()> begin) { paintBegin_ = std::move(begin); }

void GridView::SetCellSize(int pixels) {
    // The call comes from a receiver of zoomRequested, so the point under the mouse pointer is
    // held in place.
    if (zooming_) {
        SetCellSizeAround(pixels, zoomAnchor_);
        return;
    }
    pixels = std::max(1, pixels);
    if (pixels == cellSize_) return;
    cellSize_ = pixels;
    UpdateScrollBars();
    viewport()->update();
}

void GridView::SetCellSizeAround(int pixels, const QPoint& viewportPoint) {
    pixels = std::max(1, pixels);
    if (pixels == cellSize_) return;
    // The anchor in cells (with the fraction), the same before and after.
    const QPointF anchor = QPointF(ToGrid(viewportPoint)) / Pitch();
    cellSize_ = pixels;
    // The ranges must fit the new size before the values are set, or the scroll bars would cut the
    // values to the old ranges. With the pitch going from 16 to 20, scroll value 160 and the
    // pointer at 40, the anchor is 200 / 16 = 12.5 cells, and the new value is 250 - 40 = 210.
    UpdateScrollBars();
    const QPointF grid = anchor * Pitch();
    horizontalScrollBar()->setValue(qRound(grid.x()) - viewportPoint.x());
    verticalScrollBar()->setValue(qRound(grid.y()) - viewportPoint.y());
    viewport()->update();
}

int GridView::ZoomStep(int pixels, bool larger) {
    // Integer steps of a quarter up or a fifth down, but at least one pixel, so that small sizes
    // do not get stuck: 16 gives 20 and 20 gives 16, while 3 gives 4 or 2. Size 1 stays 1 going
    // down.
    return larger ? std::max(pixels + 1, pixels * 5 / 4) : std::max(1, std::min(pixels - 1, pixels * 4 / 5));
}

void GridView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        wheelRest_ = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // One wheel notch counts 120; finer wheels and touchpads send less, which is summed here.
    // Three events of 50 make 150: one step, with 30 left for the next event.
    wheelRest_ += event->angleDelta().y();
    zoomAnchor_ = event->position().toPoint();
    for (; std::abs(wheelRest_) >= 120; wheelRest_ -= wheelRest_ > 0 ? 120 : -120) {
        const int before = cellSize_;
        // The flag is set just while the signal is emitted, so the receiver must be connected
        // directly and set the size before it returns. A queued one would leave the size unchanged
        // here, which ends the loop.
        zooming_ = true;
        emit zoomRequested(ZoomStep(cellSize_, wheelRest_ > 0));
        zooming_ = false;
        if (cellSize_ == before) {  // the page allows no further step this way
            wheelRest_ = 0;
            break;
        }
    }
}

void GridView::SetColumnCount(int columns) { SetCount(columns_, columns); }

void GridView::SetRowCount(int rows) { SetCount(rows_, rows); }

void GridView::SetCount(int& count, int value) {
    // With at least one column and row, the upper limits in ClampCell never fall below 0.
    value = std::max(1, value);
    if (value == count) return;
    count = value;
    // Needs the new count. It may emit selectionChanged, whose receivers then run before the
    // scroll bars are up to date.
    ClampSelection();
    UpdateScrollBars();
    viewport()->update();
}

void GridView::SetGridLineWidth(int pixels) {
    pixels = std::clamp(pixels, 0, 1);
    if (pixels == gridLineWidth_) return;
    gridLineWidth_ = pixels;
    UpdateScrollBars();
    viewport()->update();
}

void GridView::SetOverdraw(int cells) { overdraw_ = std::max(0, cells); }

void GridView::SetRangeSelectEnabled(bool on) {
    rangeSelect_ = on;
    // Ends a drag in progress; the selection made so far stays.
    selecting_ = false;
}

QPoint GridView::ClampCell(const QPoint& cell) const {
    return QPoint(std::clamp(cell.x(), 0, columns_ - 1), std::clamp(cell.y(), 0, rows_ - 1));
}

void GridView::SetSelection(const QRect& cells) {
    const QRect previous = selection_;
    // The corners may come in any order. In a 10 x 10 grid, cells (8, 8) to (12, 12) become (8, 8)
    // to (9, 9).
    const QRect wanted = cells.normalized();
    const QPoint topLeft = ClampCell(wanted.topLeft());
    const QPoint bottomRight = ClampCell(wanted.bottomRight());
    selection_ = QRect(topLeft, bottomRight);
    // No repaint is asked for here; receivers get the former and the new block and can update the
    // cells of both.
    if (selection_ != previous) emit selectionChanged(previous, selection_);
}

void GridView::ClampSelection() { SetSelection(selection_); }

QPoint GridView::HitTest(const QPoint& gridPoint) const {
    // Tested before dividing, because integer division rounds towards 0 and would count a point
    // just left of the grid as column 0.
    if (gridPoint.x() < 0 || gridPoint.y() < 0) return QPoint(-1, -1);
    const int c = gridPoint.x() / Pitch();
    const int r = gridPoint.y() / Pitch();
    if (c >= columns_ || r >= rows_) return QPoint(-1, -1);
    return QPoint(c, r);
}

QRect GridView::CellRect(int column, int row) const {
    return QRect(column * Pitch(), row * Pitch(), cellSize_, cellSize_);
}

QPoint GridView::ToGrid(const QPoint& viewportPoint) const {
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint GridView::ToViewport(const QPoint& gridPoint) const {
    return gridPoint - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void GridView::ScrollToCell(int column, int row) {
    // Puts the cell at the viewport's top left. Near the grid's end the scroll bars stop at their
    // maximum, and the cell stands further in.
    horizontalScrollBar()->setValue(column * Pitch());
    verticalScrollBar()->setValue(row * Pitch());
}

void GridView::UpdateCell(int column, int row) { UpdateCells(QRect(column, row, 1, 1)); }

void GridView::UpdateCells(const QRect& cells) {
    const QRect block = cells.normalized();
    const QRect pixels(block.left() * Pitch(), block.top() * Pitch(), block.width() * Pitch(),
                       block.height() * Pitch());
    // Collected in grid pixels until the next paint event. The union is one bounding rectangle, so
    // two distant cells also mark what lies between them.
    changed_ |= pixels;
    viewport()->update(QRect(ToViewport(pixels.topLeft()), pixels.size()));
}

// Repaints without adding to changed_, so this call alone tells a backdrop of no changed cells.
void GridView::UpdateAll() { viewport()->update(); }

void GridView::UpdateScrollBars() {
    const QSize view = viewport()->size();
    const int width = columns_ * Pitch();
    const int height = rows_ * Pitch();
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(Pitch());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(Pitch());
}

void GridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Replaces the base class's handling: any scrolling repaints the whole viewport.
void GridView::scrollContentsBy(int, int) { viewport()->update(); }

void GridView::SetBackdrop(Backdrop backdrop) {
    backdrop_ = std::move(backdrop);
    viewport()->update();
}

GridLayout GridView::CellLayout() const {
    GridLayout layout;
    layout.cellSize = cellSize_;
    layout.gridLineWidth = gridLineWidth_;
    layout.columns = columns_;
    layout.rows = rows_;
    layout.overdraw = overdraw_;
    layout.background = background_;
    layout.gridLines = gridLines_;
    return layout;
}

void GridView::PaintCells(QPainter& painter, const QRect& exposed) const {
    // Works in grid pixels, so the painter must already be shifted by the scroll offset, as
    // paintEvent does.
    PaintGrid(painter, CellLayout(), exposed, paintBegin_, painter_);
}

void GridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRect exposed = event->rect().translated(offset);
    // Emptied before painting starts, so cells reported as changed during the painting are kept
    // for the next paint event.
    const QRect changed = std::exchange(changed_, QRect());
    // True from the backdrop means that it has painted the exposed part itself; otherwise the
    // cells are painted as usual.
    if (backdrop_ && backdrop_(painter, exposed, changed)) return;
    PaintCells(painter, exposed);
}

void GridView::ExtendSelectionTo(const QPoint& cell) {
    const QPoint target = ClampCell(cell);
    // The anchor stays a corner whichever way the drag goes: from (5, 2) to (3, 4) selects (3, 2)
    // to (5, 4).
    SetSelection(QRect(QPoint(std::min(anchor_.x(), target.x()), std::min(anchor_.y(), target.y())),
                       QPoint(std::max(anchor_.x(), target.x()), std::max(anchor_.y(), target.y()))));
}

void GridView::SetPointerHandler(PointerHandler handler) { pointer_ = std::move(handler); }

bool GridView::OfferPointer(PointerEvent::Kind kind, const QMouseEvent* event) {
    // False lets the grid handle the event itself, which is also the case when no handler is set.
    if (!pointer_) return false;
    PointerEvent offered;
    offered.kind = kind;
    if (event != nullptr) {
        offered.button = event->button();
        offered.buttons = event->buttons();
        offered.modifiers = event->modifiers();
        offered.point = ToGrid(event->position().toPoint());
    }
    return pointer_(offered);
}

bool GridView::viewportEvent(QEvent* event) {
    // Leaving carries no mouse data, so only the kind is filled in. The handler's answer is
    // ignored, and the base class gets the event either way.
    if (event->type() == QEvent::Leave) OfferPointer(PointerEvent::Leave, nullptr);
    return QAbstractScrollArea::viewportEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) { Press(event, PointerEvent::Press); }

// A double click's second press is a press of the grid's own.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) { Press(event, PointerEvent::DoubleClick); }

void GridView::Press(QMouseEvent* event, PointerEvent::Kind kind) {
    // An event the handler takes neither selects nor emits mouseDown.
    if (OfferPointer(kind, event)) return;
    const QPoint point = ToGrid(event->position().toPoint());
    if (rangeSelect_ && event->button() == Qt::LeftButton) {
        const QPoint cell = HitTest(point);
        if (cell.x() >= 0) {
            selecting_ = true;
            anchor_ = cell;
            ExtendSelectionTo(cell);
        }
    }
    // Emitted for presses beside the cells too, and after any selectionChanged of the same press.
    emit mouseDown(event->button(), point);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    if (OfferPointer(PointerEvent::Move, event)) return;
    const QPoint point = ToGrid(event->position().toPoint());
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        // Outside the grid the rectangle follows the nearest cell.
        const int p = Pitch();
        const QPoint cell(point.x() < 0 ? 0 : point.x() / p, point.y() < 0 ? 0 : point.y() / p);
        ExtendSelectionTo(cell);
    }
    emit mouseMove(event->buttons(), point);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    if (OfferPointer(PointerEvent::Release, event)) return;
    const QPoint point = ToGrid(event->position().toPoint());
    // Releasing another button does not end a drag made with the left one.
    if (event->button() == Qt::LeftButton) selecting_ = false;
    emit mouseUp(event->button(), point);
}

}  // namespace corvane

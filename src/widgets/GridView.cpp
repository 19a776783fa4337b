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
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollBars();
}

void GridView::setCellPainter(CellPainter painter) {
    painter_ = std::move(painter);
    viewport()->update();
}

void GridView::setPaintBegin(std::function<void()> begin) { paintBegin_ = std::move(begin); }

void GridView::setCellSize(int pixels) {
    if (zooming_) {
        setCellSizeAround(pixels, zoomAnchor_);
        return;
    }
    pixels = std::max(1, pixels);
    if (pixels == cellSize_) return;
    cellSize_ = pixels;
    updateScrollBars();
    viewport()->update();
}

void GridView::setCellSizeAround(int pixels, const QPoint& viewportPoint) {
    pixels = std::max(1, pixels);
    if (pixels == cellSize_) return;
    // The anchor in cells (with the fraction), the same before and after.
    const QPointF anchor = QPointF(toGrid(viewportPoint)) / pitch();
    cellSize_ = pixels;
    updateScrollBars();
    const QPointF grid = anchor * pitch();
    horizontalScrollBar()->setValue(qRound(grid.x()) - viewportPoint.x());
    verticalScrollBar()->setValue(qRound(grid.y()) - viewportPoint.y());
    viewport()->update();
}

int GridView::ZoomStep(int pixels, bool larger) {
    return larger ? std::max(pixels + 1, pixels * 5 / 4) : std::max(1, std::min(pixels - 1, pixels * 4 / 5));
}

void GridView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        wheelRest_ = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    wheelRest_ += event->angleDelta().y();
    zoomAnchor_ = event->position().toPoint();
    for (; std::abs(wheelRest_) >= 120; wheelRest_ -= wheelRest_ > 0 ? 120 : -120) {
        const int before = cellSize_;
        zooming_ = true;
        emit zoomRequested(ZoomStep(cellSize_, wheelRest_ > 0));
        zooming_ = false;
        if (cellSize_ == before) {  // the page allows no further step this way
            wheelRest_ = 0;
            break;
        }
    }
}

void GridView::setColumnCount(int columns) {
    columns = std::max(1, columns);
    if (columns == columns_) return;
    columns_ = columns;
    clampSelection();
    updateScrollBars();
    viewport()->update();
}

void GridView::setRowCount(int rows) {
    rows = std::max(1, rows);
    if (rows == rows_) return;
    rows_ = rows;
    clampSelection();
    updateScrollBars();
    viewport()->update();
}

void GridView::setGridLineWidth(int pixels) {
    pixels = std::clamp(pixels, 0, 1);
    if (pixels == gridLineWidth_) return;
    gridLineWidth_ = pixels;
    updateScrollBars();
    viewport()->update();
}

void GridView::setOverdraw(int cells) { overdraw_ = std::max(0, cells); }

void GridView::setRangeSelectEnabled(bool on) {
    rangeSelect_ = on;
    selecting_ = false;
}

QPoint GridView::clampCell(const QPoint& cell) const {
    return QPoint(std::clamp(cell.x(), 0, columns_ - 1), std::clamp(cell.y(), 0, rows_ - 1));
}

void GridView::setSelection(const QRect& cells) {
    const QRect previous = selection_;
    const QRect wanted = cells.normalized();
    const QPoint topLeft = clampCell(wanted.topLeft());
    const QPoint bottomRight = clampCell(wanted.bottomRight());
    selection_ = QRect(topLeft, bottomRight);
    if (selection_ != previous) emit selectionChanged(previous, selection_);
}

void GridView::clampSelection() { setSelection(selection_); }

QPoint GridView::hitTest(const QPoint& gridPoint) const {
    if (gridPoint.x() < 0 || gridPoint.y() < 0) return QPoint(-1, -1);
    const int c = gridPoint.x() / pitch();
    const int r = gridPoint.y() / pitch();
    if (c >= columns_ || r >= rows_) return QPoint(-1, -1);
    return QPoint(c, r);
}

QRect GridView::cellRect(int column, int row) const {
    return QRect(column * pitch(), row * pitch(), cellSize_, cellSize_);
}

QPoint GridView::toGrid(const QPoint& viewportPoint) const {
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint GridView::toViewport(const QPoint& gridPoint) const {
    return gridPoint - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void GridView::scrollToCell(int column, int row) {
    horizontalScrollBar()->setValue(column * pitch());
    verticalScrollBar()->setValue(row * pitch());
}

void GridView::updateCell(int column, int row) { updateCells(QRect(column, row, 1, 1)); }

void GridView::updateCells(const QRect& cells) {
    const QRect block = cells.normalized();
    const QRect pixels(block.left() * pitch(), block.top() * pitch(), block.width() * pitch(),
                       block.height() * pitch());
    changed_ |= pixels;
    viewport()->update(QRect(toViewport(pixels.topLeft()), pixels.size()));
}

void GridView::updateAll() { viewport()->update(); }

void GridView::updateScrollBars() {
    const QSize view = viewport()->size();
    const int width = columns_ * pitch();
    const int height = rows_ * pitch();
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(pitch());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(pitch());
}

void GridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void GridView::scrollContentsBy(int, int) { viewport()->update(); }

void GridView::setBackdrop(Backdrop backdrop) {
    backdrop_ = std::move(backdrop);
    viewport()->update();
}

GridLayout GridView::layout() const {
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

void GridView::paintCells(QPainter& painter, const QRect& exposed) const {
    PaintGrid(painter, layout(), exposed, paintBegin_, painter_);
}

void GridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRect exposed = event->rect().translated(offset);
    const QRect changed = std::exchange(changed_, QRect());
    if (backdrop_ && backdrop_(painter, exposed, changed)) return;
    paintCells(painter, exposed);
}

void GridView::extendSelectionTo(const QPoint& cell) {
    const QPoint target = clampCell(cell);
    setSelection(QRect(QPoint(std::min(anchor_.x(), target.x()), std::min(anchor_.y(), target.y())),
                       QPoint(std::max(anchor_.x(), target.x()), std::max(anchor_.y(), target.y()))));
}

void GridView::setPointerHandler(PointerHandler handler) { pointer_ = std::move(handler); }

bool GridView::offerPointer(PointerEvent::Kind kind, const QMouseEvent* event) {
    if (!pointer_) return false;
    PointerEvent offered;
    offered.kind = kind;
    if (event != nullptr) {
        offered.button = event->button();
        offered.buttons = event->buttons();
        offered.modifiers = event->modifiers();
        offered.point = toGrid(event->position().toPoint());
    }
    return pointer_(offered);
}

bool GridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) offerPointer(PointerEvent::Leave, nullptr);
    return QAbstractScrollArea::viewportEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) { press(event, PointerEvent::Press); }

// A double click's second press is a press of the grid's own.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, PointerEvent::DoubleClick); }

void GridView::press(QMouseEvent* event, PointerEvent::Kind kind) {
    if (offerPointer(kind, event)) return;
    const QPoint point = toGrid(event->position().toPoint());
    if (rangeSelect_ && event->button() == Qt::LeftButton) {
        const QPoint cell = hitTest(point);
        if (cell.x() >= 0) {
            selecting_ = true;
            anchor_ = cell;
            extendSelectionTo(cell);
        }
    }
    emit mouseDown(event->button(), point);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    if (offerPointer(PointerEvent::Move, event)) return;
    const QPoint point = toGrid(event->position().toPoint());
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        // Outside the grid the rectangle follows the nearest cell.
        const int p = pitch();
        const QPoint cell(point.x() < 0 ? 0 : point.x() / p, point.y() < 0 ? 0 : point.y() / p);
        extendSelectionTo(cell);
    }
    emit mouseMove(event->buttons(), point);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    if (offerPointer(PointerEvent::Release, event)) return;
    const QPoint point = toGrid(event->position().toPoint());
    if (event->button() == Qt::LeftButton) selecting_ = false;
    emit mouseUp(event->button(), point);
}

}  // namespace corvane

#include "map/ui/MapPointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <algorithm>
#include <string_view>

#include "map/PlacedObjects.h"
#include "model/LineWalk.h"
#include "widgets/PageHost.h"
#include "widgets/PartClipboard.h"

namespace corvane {

namespace {

using Kind = GridView::PointerEvent::Kind;

// The name of a stroke's step, by the mode it draws in.
std::string_view StrokeName(MapMode mode) {
    switch (mode) {
        case MapMode::Draw: return "Draw wall";
        case MapMode::Door: return "Draw door";
        case MapMode::Clear: return "Clear wall";
        default: return "Draw";
    }
}

}  // namespace

// ---- the stroke ----

bool StrokeTool::Press(const MapPointerEvent& event) {
    EditorModel& data = site_.ToolModel();
    End();
    button_ = event.button == Qt::LeftButton ? kLeftButton : kOtherButton;
    last_ = event.point;
    // The whole stroke, up to the button's release, is one step; the entry
    // it picks under the pointer is chosen within it, so that Ctrl+Z gives
    // the selection back as it was before the press.
    edit_.emplace(site_.ToolHistory(), data, kMapPage, StrokeName(site_.ToolMode()));
    if (PickPlacedAt(data, event.cell.x(), event.cell.y())) site_.PlacedChanged();
    // A stroke that cannot draw says why, in the pointer label.
    if (const char* reason = MapToolBlocker(data, site_.ToolMode(), site_.ChosenWall())) site_.ShowPointerText(reason);
    Apply(event.point);
    return false;   // "Select:" selects with the same press
}

bool StrokeTool::Move(const MapPointerEvent& event) {
    const bool drawing = button_ != kNoStroke;
    if (!drawing || MapToolBlocker(site_.ToolModel(), site_.ToolMode(), site_.ChosenWall()) == nullptr)
        site_.ShowPointerInfo(event.point);
    if (!drawing) return false;
    // Every cell on the way from the last point is drawn, however far the
    // pointer moved between two events.
    const GridView& grid = site_.ToolGrid();
    QPoint lastCell = grid.hitTest(last_);
    WalkLine(last_.x(), last_.y(), event.point.x(), event.point.y(), [&](int x, int y) {
        const QPoint cell = grid.hitTest(QPoint(x, y));
        if (cell == lastCell) return;
        lastCell = cell;
        Apply(QPoint(x, y));
    });
    last_ = event.point;
    return false;
}

bool StrokeTool::Release(const MapPointerEvent& event) {
    // Only the button that started the stroke ends it.
    if ((event.button == Qt::LeftButton ? kLeftButton : kOtherButton) == button_) End();
    return false;
}

void StrokeTool::End() {
    button_ = kNoStroke;
    edit_.reset();
}

void StrokeTool::Apply(QPoint point) {
    GridView& grid = site_.ToolGrid();
    const QPoint cell = grid.hitTest(point);
    if (!ApplyMapTool(site_.ToolModel(), site_.ToolMode(), button_, cell.x(), cell.y(), site_.ChosenWall(),
                      site_.ChosenDoorKind()))
        return;
    // The edge's marks reach into the cell left of it (left edge) or above it (top edge).
    if (button_ == kLeftButton)
        grid.updateCells(QRect(cell.x() - 1, cell.y(), 2, 1));
    else
        grid.updateCells(QRect(cell.x(), cell.y() - 1, 1, 2));
    site_.EdgesDrawn();
}

// ---- "Set position" ----

bool SetPositionTool::Arm() {
    if (!CanArmPlacement(site_.ToolModel(), armed_)) return false;
    armed_ = true;
    return true;
}

// The press places the selected entry instead of drawing, and ends the
// placement even outside the map.
bool SetPositionTool::Press(const MapPointerEvent& event) {
    EditorModel& data = site_.ToolModel();
    if (PickPlacedAt(data, event.cell.x(), event.cell.y())) site_.PlacedChanged();
    site_.RunStep(QStringLiteral("Set position"), [&] {
        armed_ = false;
        PlaceSelectedAt(data, event.cell.x(), event.cell.y());
    });
    site_.PlacedChanged();
    return false;
}

bool SetPositionTool::Move(const MapPointerEvent& event) {
    site_.ShowPointerInfo(event.point);
    return false;
}

// ---- a floating region ----

void FloatingTool::Follow(const MapPointerEvent& event) {
    site_.PointerOver(event.cell);
    if (FollowPointer(floating_, event.cell.x(), event.cell.y())) site_.FloatMoved();
}

bool FloatingTool::Press(const MapPointerEvent& event) {
    Follow(event);
    return true;
}

bool FloatingTool::Move(const MapPointerEvent& event) { return Press(event); }

bool FloatingTool::Release(const MapPointerEvent& event) { return Press(event); }

void FloatingTool::Land(const QString& caption, const PasteOutcome& outcome) {
    if (!outcome) {
        // Nothing changed; a paste keeps floating, so that it can go elsewhere.
        if (floating_.moving) EndFloat(floating_);
        site_.RegionRefused(caption, outcome.Reason());
        return;
    }
    CellBlock placed;
    const bool covers = PlacedRegionBlock(site_.ToolModel(), floating_, part_, placed);
    EndFloat(floating_);
    site_.RegionLanded(outcome.Value(), covers ? &placed : nullptr);
}

bool PasteTool::Press(const MapPointerEvent& event) {
    Follow(event);
    if (event.kind == Kind::Press && event.button == Qt::LeftButton) Place();
    return true;
}

void PasteTool::Start(int column, int row) {
    StartPasteFloat(floating_, column, row);
    site_.FloatChanged();
}

std::string PasteTool::StartFromClipboard() {
    std::string problem = TakePartFromClipboard(part_);
    if (problem.empty()) problem = CheckFloat(part_).Reason();
    if (!problem.empty()) return problem;
    const GridView& grid = site_.ToolGrid();
    const QPoint pointer = grid.viewport()->mapFromGlobal(QCursor::pos());
    QPoint cell = grid.viewport()->rect().contains(pointer) ? grid.hitTest(grid.toGrid(pointer)) : QPoint(-1, -1);
    if (cell.x() < 0) cell = grid.hitTest(grid.toGrid(QPoint(0, 0)));
    Start(std::max(cell.x(), 0), std::max(cell.y(), 0));
    return {};
}

void PasteTool::Place() {
    if (!floating_.active || floating_.moving) return;
    PasteOutcome pasted;
    site_.RunStep(QStringLiteral("Paste region"),
                  [&] { pasted = PasteRegion(site_.ToolModel(), part_, floating_.x, floating_.y); });
    Land(QStringLiteral("Paste region"), pasted);
}

void PasteTool::Drop() {
    EndFloat(floating_);
    site_.FloatChanged();
}

void PasteTool::Transform(RegionTransform transform) {
    if (!floating_.active || floating_.moving || !TransformRegion(part_, transform)) return;
    site_.FloatMoved();
}

bool MoveTool::Start(const MapPointerEvent& event) {
    EditorModel& data = site_.ToolModel();
    if (!StartMoveFloat(floating_, data, site_.ToolMode(), site_.ChosenBlock(), event.cell.x(), event.cell.y()))
        return false;
    CopyRegion(data, floating_.source, part_, true);   // what the drag shows
    site_.FloatChanged();
    return true;
}

bool MoveTool::Release(const MapPointerEvent& event) {
    Follow(event);
    if (event.button == Qt::LeftButton) Finish();
    return true;
}

void MoveTool::Finish() {
    const FloatingRegion move = floating_;
    EndFloat(floating_);
    if (!MoveChangesPlace(move)) {
        site_.FloatChanged();
        return;
    }
    floating_ = move;   // where the block lands, for the selection after it
    PasteOutcome moved;
    site_.RunStep(QStringLiteral("Move region"),
                  [&] { moved = MoveRegion(site_.ToolModel(), move.source, move.x, move.y, part_); });
    Land(QStringLiteral("Move region"), moved);
}

// ---- the path ----

MapPointer::MapPointer(MapToolSite& site, Part& part)
    : site_(site), stroke_(site), setPosition_(site), paste_(site, floating_, part), move_(site, floating_, part) {}

void MapPointer::Attach(GridView& grid) {
    grid.setPointerHandler([this](const GridView::PointerEvent& event) { return Event(event); });
}

MapTool& MapPointer::Active() {
    if (floating_.active) return floating_.moving ? static_cast<MapTool&>(move_) : paste_;
    if (setPosition_.armed()) return setPosition_;
    return stroke_;
}

bool MapPointer::Event(const GridView::PointerEvent& event) {
    if (event.kind == Kind::Leave) {
        site_.PointerLeft(stroke_.button() != kNoStroke || floating_.active);
        return false;
    }
    MapPointerEvent at;
    at.kind = event.kind;
    at.button = event.button;
    at.modifiers = event.modifiers;
    at.point = event.point;
    at.cell = site_.ToolGrid().hitTest(event.point);
    if (!floating_.active) {
        // An Alt press in the "Select:" block takes the block along.
        if (at.kind == Kind::Press && at.button == Qt::LeftButton && (at.modifiers & Qt::AltModifier) &&
            !setPosition_.armed() && move_.Start(at))
            return true;
        if (at.pressed()) {
            site_.PointerOver(at.cell);
            // Ctrl+click while the preview is open moves its camera there.
            if ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) && site_.PreviewTakesPress(at.cell))
                return false;
        }
    }
    MapTool& tool = Active();
    switch (at.kind) {
        case Kind::Press:
        case Kind::DoubleClick: return tool.Press(at);
        case Kind::Move: return tool.Move(at);
        case Kind::Release: return tool.Release(at);
        case Kind::Leave: break;
    }
    return false;
}

void MapPointer::EndAll() {
    stroke_.End();
    setPosition_.End();
    EndFloat(floating_);
}

}  // namespace corvane

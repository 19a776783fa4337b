/*
 * Turns a map view's mouse events into edits of the level. Event finds the cell under the pointer
 * and hands the event to the one tool that Active picks from the state at that moment. The stroke
 * writes edges while the pointer moves, inside a history edit that stays open until End, whereas
 * the line and the rectangle only hold their drag and write it in one RunStep at the release. The
 * paste and the move share one FloatingRegion and one part, and the region's active and moving
 * flags decide which of the two gets the events.
 */
#include "map/ui/MapPointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "map/PlacedObjects.h"
#include "model/LineWalk.h"
#include "model/MapCells.h"
#include "widgets/PageHost.h"
#include "widgets/PartClipboard.h"

namespace corvane {

namespace {

using Kind = GridView::PointerEvent::Kind;

// The name of a stroke's step, by the mode it draws in.
std::string_view StrokeName(MapMode mode) {
    // The stroke is the tool Active falls back to, so other modes can arrive here and get the
    // plain name.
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
    // A button pressed during another one's stroke closes that stroke's step before a new one
    // opens.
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
    // Draws the pressed cell at once, so a click without any movement still leaves an edge. Move
    // counts on this and skips the cell that last_ lies in.
    Apply(event.point);
    return false;   // "Select:" selects with the same press
}

bool StrokeTool::Move(const MapPointerEvent& event) {
    const bool drawing = button_ != kNoStroke;
    // While a blocked stroke is held the label is left alone, so that the reason shown at the
    // press stays readable.
    if (!drawing || MapToolBlocker(site_.ToolModel(), site_.ToolMode(), site_.ChosenWall()) == nullptr)
        site_.ShowPointerInfo(event.point);
    if (!drawing) return false;
    // Every cell on the way from the last point is drawn, however far the
    // pointer moved between two events.
    const GridView& grid = site_.ToolGrid();
    // Starts from the cell the previous event ended in, so Apply runs only where the walk enters
    // another cell. Dragging from (3, 5) to (5, 5) applies in (4, 5) and (5, 5), not again in (3,
    // 5).
    QPoint lastCell = grid.HitTest(last_);
    WalkLine(last_.x(), last_.y(), event.point.x(), event.point.y(), [&](int x, int y) {
        const QPoint cell = grid.HitTest(QPoint(x, y));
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
    // Destroying the edit is what closes the history step. With no stroke held this does nothing,
    // so End can be called at any time.
    edit_.reset();
}

// The left button works on the cell's left edge, any other on its top edge. For cell (4, 7) the
// first repaints (3, 7) and (4, 7), the second (4, 6) and (4, 7). When ApplyMapTool returns false,
// nothing is repainted and the label stays.
void StrokeTool::Apply(QPoint point) {
    GridView& grid = site_.ToolGrid();
    const QPoint cell = grid.HitTest(point);
    if (!ApplyMapTool(site_.ToolModel(), site_.ToolMode(), button_, cell.x(), cell.y(), site_.ChosenWall(),
                      site_.ChosenDoorKind()))
        return;
    // The edge's marks reach into the cell left of it (left edge) or above it (top edge).
    if (button_ == kLeftButton)
        grid.UpdateCells(QRect(cell.x() - 1, cell.y(), 2, 1));
    else
        grid.UpdateCells(QRect(cell.x(), cell.y() - 1, 1, 2));
    site_.EdgesDrawn();
}

// ---- the line tool ----

namespace {

// QRect's two-corner constructor counts both corners as inside, as CellBlock does: columns 2 to 4
// give a width of 3. The corners must already be in order.
QRect CellRect(const CellBlock& block) {
    return QRect(QPoint(block.left, block.top), QPoint(block.right, block.bottom));
}

// The cells whose paint shows a block's outline: the block, the column and row
// beyond it, and the neighbours its door marks reach into.
QRect OutlineCells(const CellBlock& block) {
    // A rectangle can be dragged in any direction, so its corners are sorted first. A drag from
    // (5, 4) to (3, 6) becomes columns 3 to 5 and rows 4 to 6, and the result covers columns 2 to
    // 6 and rows 3 to 7.
    const CellBlock b = {std::min(block.left, block.right), std::min(block.top, block.bottom),
                         std::max(block.left, block.right), std::max(block.top, block.bottom)};
    return CellRect({b.left - 1, b.top - 1, b.right + 1, b.bottom + 1});
}

}  // namespace

bool LineTool::Press(const MapPointerEvent& event) {
    // A second press drops the drag in progress without writing it.
    End();
    if (event.button != Qt::LeftButton && event.button != Qt::RightButton) return true;
    EditorModel& data = site_.ToolModel();
    // Ctrl matters only with the left button; a right press clears with or without it.
    const bool door = event.button == Qt::LeftButton && (event.modifiers & Qt::ControlModifier);
    const MapMode drawn = event.button == Qt::RightButton ? MapMode::Clear : door ? MapMode::Door : MapMode::Draw;
    // Asks about the mode this press draws in, not the page's own mode, which is Line here.
    if (const char* reason = MapToolBlocker(data, drawn, site_.ChosenWall())) {
        site_.ShowPointerText(reason);
        return true;
    }
    button_ = event.button;
    // Fixed for the whole drag: Pending shows this value and Release writes it, even if another
    // wall is chosen in between.
    value_ = drawn == MapMode::Clear ? kNoWall
             : drawn == MapMode::Door ? static_cast<WallCode>(site_.ChosenWall() | kDoorFlag | DoorKindBits(site_.ChosenDoorKind()))
                                      : static_cast<WallCode>(site_.ChosenWall());
    const LevelRecord& level = *SelectedLevel(data);
    const GridView& grid = site_.ToolGrid();
    // The grid's pitch: a cell and the grid line after it.
    drag_.Begin(event.point.x(), event.point.y(), grid.CellRect(1, 0).x(), level.width, level.height);
    // A block whose right is less than its left counts as empty in Repaint, so this says there was
    // nothing before and only the new extent is painted.
    Repaint({0, 0, -1, -1});
    return true;
}

bool LineTool::Move(const MapPointerEvent& event) {
    if (!drag_.Active()) {
        site_.ShowPointerInfo(event.point);
        return false;
    }
    // Taken before MoveTo changes the drag, because cells the line no longer touches must be
    // repainted to lose their pending edges.
    const CellBlock before = drag_.Extent();
    if (drag_.MoveTo(event.point.x(), event.point.y(), event.modifiers & Qt::ShiftModifier)) Repaint(before);
    const size_t count = drag_.Edges().size();
    site_.ShowPointerText(std::to_string(count) + (count == 1 ? " edge" : " edges") +
                          (value_ == kNoWall ? " to clear" : " to draw"));
    return true;
}

bool LineTool::Release(const MapPointerEvent& event) {
    if (!drag_.Active() || event.button != button_) return true;
    // The release can come at a point that no move reported, so the drag is brought up to it, with
    // Shift as it is now, before the edges are written.
    drag_.MoveTo(event.point.x(), event.point.y(), event.modifiers & Qt::ShiftModifier);
    const QString name = value_ == kNoWall ? QStringLiteral("Clear line") : QStringLiteral("Draw line");
    // The edges are read from the drag, so this has to come before End.
    site_.RunStep(name, [&] { WriteEdges(site_.ToolModel(), drag_.Edges(), value_); });
    End();
    site_.EdgesDrawn();
    return true;
}

void LineTool::End() {
    if (!drag_.Active()) return;
    const CellBlock before = drag_.Extent();
    drag_.End();
    button_ = Qt::NoButton;
    // Repainted after the drag has ended, when Pending no longer reports its edges.
    Repaint(before);
}

bool LineTool::Pending(int x, int y, bool top, WallCode& value) const {
    if (!drag_.Holds(x, y, top)) return false;
    value = value_;
    return true;
}

void LineTool::Repaint(const CellBlock& before) {
    GridView& grid = site_.ToolGrid();
    const CellBlock now = drag_.Extent();
    if (before.right >= before.left) grid.UpdateCells(CellRect(before));
    if (now.right >= now.left) grid.UpdateCells(CellRect(now));
}

// ---- the rectangle tool ----

bool RectangleTool::Press(const MapPointerEvent& event) {
    End();
    if (event.button != Qt::LeftButton) return true;
    if (const char* reason = MapToolBlocker(site_.ToolModel(), MapMode::Rectangle, site_.ChosenWall())) {
        site_.ShowPointerText(reason);
        return true;
    }
    // A press on no cell starts no drag, but is still kept from the grid.
    if (event.cell.x() < 0 || event.cell.y() < 0) return true;
    active_ = true;
    // Left and top stay at the pressed cell while right and bottom follow the pointer, so right
    // can become less than left.
    block_ = {event.cell.x(), event.cell.y(), event.cell.x(), event.cell.y()};
    Repaint(block_);
    return true;
}

bool RectangleTool::Move(const MapPointerEvent& event) {
    if (!active_) {
        site_.ShowPointerInfo(event.point);
        return false;
    }
    // Off the map the block keeps the last cell the pointer was on.
    if (event.cell.x() >= 0 && event.cell.y() >= 0 &&
        (event.cell.x() != block_.right || event.cell.y() != block_.bottom)) {
        const CellBlock before = block_;
        block_.right = event.cell.x();
        block_.bottom = event.cell.y();
        Repaint(before);
        Repaint(block_);
    }
    // Both end cells count: from (5, 4) to (3, 6) the label says 3 x 3.
    const int w = std::abs(block_.right - block_.left) + 1, h = std::abs(block_.bottom - block_.top) + 1;
    site_.ShowPointerText("Room of " + std::to_string(w) + " x " + std::to_string(h) + " cells" +
                          ((event.modifiers & Qt::ControlModifier) ? ", inside cleared" : ""));
    return true;
}

bool RectangleTool::Release(const MapPointerEvent& event) {
    if (!active_ || event.button != Qt::LeftButton) return true;
    if (event.cell.x() >= 0 && event.cell.y() >= 0) {
        block_.right = event.cell.x();
        block_.bottom = event.cell.y();
    }
    const bool clearInside = event.modifiers & Qt::ControlModifier;
    site_.RunStep(QStringLiteral("Draw rectangle"),
                  [&] { DrawRectangle(site_.ToolModel(), block_, site_.ChosenWall(), clearInside); });
    End();
    site_.EdgesDrawn();
    return true;
}

void RectangleTool::End() {
    if (!active_) return;
    active_ = false;
    // The repaint covers the whole block and not just its border, so after a release it also shows
    // an inside that was cleared.
    Repaint(block_);
}

void RectangleTool::Repaint(const CellBlock& block) { site_.ToolGrid().UpdateCells(OutlineCells(block)); }

// ---- "Set position" ----

bool SetPositionTool::Arm() {
    // When arming is refused, armed_ keeps the value it had.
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
        // Disarmed before the placing, so PlacedChanged below finds the placement over even if the
        // press was on no cell.
        armed_ = false;
        PlaceSelectedAt(data, event.cell.x(), event.cell.y());
    });
    site_.PlacedChanged();
    // What follows of this drag goes to the tool Active picks next, which draws nothing because it
    // never got the press.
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

// Press is virtual, so for a paste the moves and releases arrive in PasteTool::Press. That is why
// it tests the event's kind before placing.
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
    // Needs the floating position, so it must run before EndFloat. `placed` is passed on only when
    // this returns true.
    const bool covers = PlacedRegionBlock(site_.ToolModel(), floating_, part_, placed);
    EndFloat(floating_);
    site_.RegionLanded(outcome.Value(), covers ? &placed : nullptr);
}

bool PasteTool::Press(const MapPointerEvent& event) {
    Follow(event);
    // A double click is a kind of its own, so its second press does not paste again.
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
    StartUnderPointer();
    return {};
}

void PasteTool::StartUnderPointer() {
    const GridView& grid = site_.ToolGrid();
    const QPoint pointer = grid.viewport()->mapFromGlobal(QCursor::pos());
    // With the pointer outside the viewport or on no cell, the top-left cell in view is used, and
    // column or row 0 if that finds none either.
    QPoint cell = grid.viewport()->rect().contains(pointer) ? grid.HitTest(grid.ToGrid(pointer)) : QPoint(-1, -1);
    if (cell.x() < 0) cell = grid.HitTest(grid.ToGrid(QPoint(0, 0)));
    Start(std::max(cell.x(), 0), std::max(cell.y(), 0));
}

void PasteTool::Place() {
    if (!floating_.active || floating_.moving) return;
    // Lives outside the command so that the outcome is still there for Land after the step.
    PasteOutcome pasted;
    site_.RunStep(QStringLiteral("Paste region"),
                  [&] { pasted = PasteRegion(site_.ToolModel(), part_, floating_.x, floating_.y); });
    Land(QStringLiteral("Paste region"), pasted);
}

void PasteTool::Drop() {
    // End does only this; Drop also tells the site.
    EndFloat(floating_);
    site_.FloatChanged();
}

void PasteTool::Transform(RegionTransform transform) {
    // A block being moved cannot be turned, only a paste.
    if (!floating_.active || floating_.moving || !TransformRegion(part_, transform)) return;
    site_.FloatMoved();
}

bool MoveTool::Start(const MapPointerEvent& event) {
    EditorModel& data = site_.ToolModel();
    if (!StartMoveFloat(floating_, data, site_.ToolMode(), site_.ChosenBlock(), event.cell.x(), event.cell.y()))
        return false;
    // Comes after StartMoveFloat, which sets the source. It overwrites the part that a paste would
    // carry, as both tools share it.
    CopyRegion(data, floating_.source, part_, true);   // what the drag shows
    site_.FloatChanged();
    return true;
}

bool MoveTool::Release(const MapPointerEvent& event) {
    // Follows first, so that the block lands at the release's cell.
    Follow(event);
    if (event.button == Qt::LeftButton) Finish();
    return true;
}

void MoveTool::Finish() {
    // Kept as a copy because EndFloat clears the shared region. A block dropped where it was taken
    // makes no history step.
    const FloatingRegion move = floating_;
    EndFloat(floating_);
    if (!MoveChangesPlace(move)) {
        site_.FloatChanged();
        return;
    }
    // This also restores the moving flag, by which Land ends a refused move instead of letting it
    // float on like a paste.
    floating_ = move;   // where the block lands, for the selection after it
    PasteOutcome moved;
    site_.RunStep(QStringLiteral("Move region"),
                  [&] { moved = MoveRegion(site_.ToolModel(), move.source, move.x, move.y, part_); });
    Land(QStringLiteral("Move region"), moved);
}

// ---- the path ----

MapPointer::MapPointer(MapToolSite& site, Part& part)
    : site_(site), stroke_(site), line_(site), rectangle_(site), setPosition_(site), paste_(site, floating_, part), move_(site, floating_, part) {}

void MapPointer::Attach(GridView& grid) {
    // The handler holds `this`, so the MapPointer must live as long as the grid can send events.
    grid.SetPointerHandler([this](const GridView::PointerEvent& event) { return Event(event); });
}

// Asked anew for each event, so a mode changed in mid-drag sends the release to another tool. Call
// EndDrags before such a change.
MapTool& MapPointer::Active() {
    if (floating_.active) return floating_.moving ? static_cast<MapTool&>(move_) : paste_;
    if (setPosition_.Armed()) return setPosition_;
    if (site_.ToolMode() == MapMode::Line) return line_;
    if (site_.ToolMode() == MapMode::Rectangle) return rectangle_;
    return stroke_;
}

bool MapPointer::Event(const GridView::PointerEvent& event) {
    // No tool hears of a leave, so drags go on outside the view, and the label is kept while
    // something is held.
    if (event.kind == Kind::Leave) {
        site_.PointerLeft(stroke_.Button() != kNoStroke || floating_.active || LineDragging());
        return false;
    }
    MapPointerEvent at;
    at.kind = event.kind;
    at.button = event.button;
    at.modifiers = event.modifiers;
    at.point = event.point;
    at.cell = site_.ToolGrid().HitTest(event.point);
    if (!floating_.active) {
        // An Alt press in the "Select:" block takes the block along.
        if (at.kind == Kind::Press && at.button == Qt::LeftButton && (at.modifiers & Qt::AltModifier) &&
            !setPosition_.Armed() && move_.Start(at))
            return true;
        // Runs before the tool is chosen: with the preview open, a Ctrl press moves the camera and
        // never starts a door line.
        if (at.Pressed()) {
            site_.PointerOver(at.cell);
            // Ctrl+click while the preview is open moves its camera there.
            if ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) && site_.PreviewTakesPress(at.cell))
                return false;
        }
    }
    MapTool& tool = Active();
    switch (at.kind) {
        case Kind::Press:
        // Qt sends the second of two quick presses as a double click, so without this case fast
        // clicking would lose presses.
        case Kind::DoubleClick: return tool.Press(at);
        case Kind::Move: return tool.Move(at);
        case Kind::Release: return tool.Release(at);
        case Kind::Leave: break;
    }
    return false;
}

bool MapPointer::PendingEdge(int x, int y, bool top, WallCode& value) const {
    if (line_.Pending(x, y, top, value)) return true;
    if (!rectangle_.Pending(x, y, top)) return false;
    // A door on the outline stays as it is.
    const LevelRecord* level = SelectedLevel(site_.ToolModel());
    // A rectangle's right wall is the left edge of the column after it, so at the map's border x
    // can equal kMapSize, where there is no cell to look up.
    if (level == nullptr || x >= kMapSize || y >= kMapSize) return false;
    const WallCode now = top ? level->cells[x][y].topWall : level->cells[x][y].leftWall;
    if (!IsEmptyWall(now) && IsDoor(now)) return false;
    value = static_cast<WallCode>(site_.ChosenWall());
    return true;
}

// Edges the stroke has drawn stay in the level, while a line or rectangle is dropped unwritten.
void MapPointer::EndDrags() {
    stroke_.End();
    line_.End();
    rectangle_.End();
}

void MapPointer::EndAll() {
    EndDrags();
    setPosition_.End();
    // Sends no FloatChanged, so the caller has to refresh the view.
    EndFloat(floating_);
}

}  // namespace corvane

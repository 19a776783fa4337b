// The map's pointer tools: one path from a map view's mouse to the tool that
// is active, and each tool a small class.
//
//   GridView's pointer handler -> MapPointer::Event -> the active tool
//
// Which tool is active follows from what the tools hold: a floating region
// (the paste, or the move of a block), else "Set position" while it is armed,
// else the line or rectangle tool in their modes, else the stroke. Before the tool, the path starts a move on an Alt press
// inside the "Select:" block, and gives a Ctrl press to the preview's camera
// while the preview is open. A tool that takes an event keeps it from the
// grid (no range selection); the stroke and "Set position" leave their
// presses to the grid too, so "Select:" selects as it always does.
//
// The tools do what the user sees on the view through a MapToolSite (the
// Level map page, or another view of the map); what a core test would want
// stays in the map room's core (MapTools, PlacedObjects, Regions,
// FloatingRegion).
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "map/FloatingRegion.h"
#include "map/LineDrawing.h"
#include "map/MapTools.h"
#include "map/Regions.h"
#include "model/DocumentHistory.h"
#include "model/MapCells.h"
#include "model/Part.h"
#include "widgets/GridView.h"

namespace corvane {

// What the tools need of the view they work on and of the page around it.
class MapToolSite {
public:
    virtual ~MapToolSite() = default;
    virtual EditorModel& ToolModel() = 0;
    virtual DocumentHistory* ToolHistory() = 0;
    virtual GridView& ToolGrid() = 0;
    // The page's choices: mode, wall, door kind, the "Select:" block.
    virtual MapMode ToolMode() const = 0;
    virtual int ChosenWall() const = 0;
    virtual int ChosenDoorKind() const = 0;
    virtual CellBlock ChosenBlock() const = 0;
    // Runs `command` as one named step of the document's history.
    virtual void RunStep(const QString& stepName, const std::function<void()>& command) = 0;
    // A Ctrl press on `cell`: true when the preview is open (and its camera
    // moved there, if `cell` is a cell), so that the press does nothing else.
    virtual bool PreviewTakesPress(QPoint cell) = 0;

    // What the view shows after a tool acted.
    virtual void PlacedChanged() = 0;                         // the placed list and the grid
    virtual void EdgesDrawn() = 0;                            // the pointer label after a stroke's edge
    virtual void PointerOver(QPoint cell) = 0;                // the cell under the pointer, (-1, -1) for none
    virtual void ShowPointerInfo(QPoint gridPoint) = 0;       // the label for the pointer at this point
    virtual void ShowPointerText(const std::string& text) = 0;
    virtual void PointerLeft(bool keepLabel) = 0;
    virtual void FloatMoved() = 0;                            // the region followed the pointer or turned
    virtual void FloatChanged() = 0;                          // a region began or ended floating
    // A paste or a move landed; `placed` is the block it covers inside the map, if any.
    virtual void RegionLanded(const PasteReport& report, const CellBlock* placed) = 0;
    // A paste or a move was refused: nothing changed.
    virtual void RegionRefused(const QString& caption, const std::string& reason) = 0;
};

// One event of the path, with the cell under the pointer.
struct MapPointerEvent {
    GridView::PointerEvent::Kind kind = GridView::PointerEvent::Move;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QPoint point;   // grid pixels
    QPoint cell;    // (-1, -1) on no cell

    bool Pressed() const {
        return kind == GridView::PointerEvent::Press || kind == GridView::PointerEvent::DoubleClick;
    }
};

// A tool: true from an event handler when it takes the event from the grid.
class MapTool {
public:
    virtual ~MapTool() = default;
    virtual bool Press(const MapPointerEvent& event) = 0;
    virtual bool Move(const MapPointerEvent& event) = 0;
    virtual bool Release(const MapPointerEvent& event) = 0;
    // Ends what the tool holds.
    virtual void End() = 0;
};

// Draws with the chosen mode from a press to the release of its button, every
// cell on the way; the whole stroke is one step of the history, and the entry
// it picks under the press is chosen within it.
class StrokeTool final : public MapTool {
public:
    explicit StrokeTool(MapToolSite& site) : site_(site) {}
    bool Press(const MapPointerEvent& event) override;
    bool Move(const MapPointerEvent& event) override;
    bool Release(const MapPointerEvent& event) override;
    // The stroke's step ends and the button draws no more.
    void End() override;
    // kLeftButton or kOtherButton while a stroke draws, else kNoStroke.
    int Button() const { return button_; }

private:
    void Apply(QPoint point);

    MapToolSite& site_;
    int button_ = kNoStroke;
    QPoint last_;                        // the point the stroke was last applied at
    std::optional<DocumentEdit> edit_;   // open while the stroke draws
};

// The line tool: a drag writes the edges of the grid lines the pointer passes
// along (LineDrag), plain walls of the chosen wall with the left button (with
// Ctrl held at the press: doors of the chosen kind), empty edges with the
// right; Shift keeps the line straight. The edges show while the button is
// held and are written at its release, as one step.
class LineTool final : public MapTool {
public:
    explicit LineTool(MapToolSite& site) : site_(site) {}
    bool Press(const MapPointerEvent& event) override;
    bool Move(const MapPointerEvent& event) override;
    bool Release(const MapPointerEvent& event) override;
    void End() override;
    // Whether the drag will write the edge, and what.
    bool Pending(int x, int y, bool top, WallCode& value) const;
    bool Dragging() const { return drag_.Active(); }

private:
    void Repaint(const CellBlock& before);

    MapToolSite& site_;
    LineDrag drag_;
    Qt::MouseButton button_ = Qt::NoButton;
    WallCode value_ = kNoWall;
};

// The rectangle tool: a drag from the cell under the press to the cell under
// the release draws that block's outline in the chosen wall, keeping the doors
// on it (DrawRectangle); Ctrl held at the release also clears the inside.
class RectangleTool final : public MapTool {
public:
    explicit RectangleTool(MapToolSite& site) : site_(site) {}
    bool Press(const MapPointerEvent& event) override;
    bool Move(const MapPointerEvent& event) override;
    bool Release(const MapPointerEvent& event) override;
    void End() override;
    bool Pending(int x, int y, bool top) const { return active_ && OnRectangleOutline(block_, x, y, top); }
    bool Dragging() const { return active_; }

private:
    void Repaint(const CellBlock& block);

    MapToolSite& site_;
    bool active_ = false;
    CellBlock block_;   // from the press's cell to the pointer's
};

// "Set position" armed: the next press places the selected entry on its
// cell (or, on a cell that holds an entry, selects that one), and disarms.
class SetPositionTool final : public MapTool {
public:
    explicit SetPositionTool(MapToolSite& site) : site_(site) {}
    bool Press(const MapPointerEvent& event) override;
    bool Move(const MapPointerEvent& event) override;
    bool Release(const MapPointerEvent&) override { return false; }
    void End() override { armed_ = false; }
    // Arms it while an entry is selected; false when nothing was armed.
    bool Arm();
    bool Armed() const { return armed_; }

private:
    MapToolSite& site_;
    bool armed_ = false;
};

// What the paste and the move share: the region floating over the map
// follows the pointer by the cell it is held at, takes every event from the
// grid, and lands as one step.
class FloatingTool : public MapTool {
public:
    FloatingTool(MapToolSite& site, FloatingRegion& floating, Part& part)
        : site_(site), floating_(floating), part_(part) {}
    bool Press(const MapPointerEvent& event) override;
    bool Move(const MapPointerEvent& event) override;
    bool Release(const MapPointerEvent& event) override;
    void End() override { EndFloat(floating_); }

protected:
    // The region follows the pointer; the event is taken.
    void Follow(const MapPointerEvent& event);
    // The step's outcome: the landed block selected, or the refusal told.
    void Land(const QString& caption, const PasteOutcome& outcome);

    MapToolSite& site_;
    FloatingRegion& floating_;
    Part& part_;
};

// Ctrl+V: the part floats under the pointer; a left press or Enter places it
// ("Paste region"), Esc drops it, X, Y, Z and Shift+Z mirror and turn it.
class PasteTool final : public FloatingTool {
public:
    using FloatingTool::FloatingTool;
    bool Press(const MapPointerEvent& event) override;
    // `part` (checked with CheckFloat) floats with its top-left cell at (column, row).
    void Start(int column, int row);
    // Ctrl+V: the part on the clipboard floats under the pointer, or at the
    // top-left cell in view; else why it cannot (nothing changed).
    std::string StartFromClipboard();
    // The part held floats under the pointer, or at the top-left cell in view.
    void StartUnderPointer();
    void Place();
    void Drop();
    void Transform(RegionTransform transform);
};

// Alt-drag: a press inside the "Select:" block takes the block, the release
// moves it there ("Move region").
class MoveTool final : public FloatingTool {
public:
    using FloatingTool::FloatingTool;
    bool Release(const MapPointerEvent& event) override;
    // An Alt press: true when it took the block at the press's cell.
    bool Start(const MapPointerEvent& event);

private:
    void Finish();
};

// The path: the grid's pointer handler, the tools and which of them is active.
class MapPointer {
public:
    // `part` carries the region that floats (the page's part).
    MapPointer(MapToolSite& site, Part& part);
    MapPointer(const MapPointer&) = delete;
    MapPointer& operator=(const MapPointer&) = delete;

    // Routes the view's events from now on.
    void Attach(GridView& grid);
    // One event of the view; true when a tool took it.
    bool Event(const GridView::PointerEvent& event);
    MapTool& Active();
    // Ends every tool: the stroke's step, "Set position", a floating region.
    void EndAll();
    // Ends the drags of the drawing tools (the stroke, the line, the
    // rectangle); a floating region keeps floating.
    void EndDrags();

    // What a line or rectangle drag will write on the edge: true and its value
    // (kNoWall: cleared; for a rectangle the chosen wall) while one is held.
    bool PendingEdge(int x, int y, bool top, WallCode& value) const;
    bool LineDragging() const { return line_.Dragging() || rectangle_.Dragging(); }

    StrokeTool& Stroke() { return stroke_; }
    const StrokeTool& Stroke() const { return stroke_; }
    SetPositionTool& SetPosition() { return setPosition_; }
    const SetPositionTool& SetPosition() const { return setPosition_; }
    PasteTool& Paste() { return paste_; }
    const FloatingRegion& Floating() const { return floating_; }

private:
    MapToolSite& site_;
    FloatingRegion floating_;
    StrokeTool stroke_;
    LineTool line_;
    RectangleTool rectangle_;
    SetPositionTool setPosition_;
    PasteTool paste_;
    MoveTool move_;
};

}  // namespace corvane

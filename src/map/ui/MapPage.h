// The "Level map" page: map grid, drawing tools, placed objects.
// Ctrl + wheel on the map changes the grid size around the pointer. The
// "Select:" block is a region: Ctrl+C, Ctrl+X, Delete, Ctrl+V (the region
// floats under the pointer until a click or Enter places it; X, Y, Z,
// Shift+Z mirror and turn it, Esc drops it), Alt-drag moves it. The grid's
// mouse goes to the pointer tools (MapPointer.h). Its controls and their
// layout names: docs/layout-names.md.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <functional>
#include <optional>

#include "widgets/Page.h"
#include "map/FloatingRegion.h"
#include "map/MapTools.h"
#include "map/Regions.h"
#include "map/ui/MapPointer.h"
#include "map/ui/MapToolSettings.h"
#include "model/Part.h"
#include "widgets/paint/MapCellPainter.h"
#include "model/Place.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace corvane {

class GridView;
class OwnerDrawComboBox;
class StampPalette;

class MapPage : public Page, private MapToolSite {
    Q_OBJECT
public:
    explicit MapPage(PageHost& host, QWidget* parent = nullptr);

    // Rebuild when the page is shown: map size, wall choice, placed objects and
    // greys; ends every pointer tool (a stroke, a pending placement, a
    // floating region).
    void RefreshMapPage();
    void Refresh() override { RefreshMapPage(); }
    // Shows the placed objects and the level's greys and repaints the grid.
    void RefreshPlacedObjects();

    // Marks a cell of the selected level, or one side of it, on the grid and
    // scrolls to it; the mark shows while that level is selected, until
    // another cell is marked or ClearMark. A cell outside the map is not marked.
    void MarkCell(int column, int row, std::optional<EdgeSide> side);
    void ClearMark();
    QPoint MarkedCell() const { return mark_; }            // (-1, -1): none
    std::optional<EdgeSide> MarkedSide() const { return markSide_; }

    // The chosen mode: a mode radio button, or the line or rectangle tool
    // chosen by its key (no radio button checked then).
    MapMode Mode() const;
    // D, O, C, S, L, R on the map: the mode, as its radio button would.
    void ChooseMode(MapMode mode);
    // The tool settings this page shares with the map window.
    MapToolSettings& ToolSettings() { return toolSettings_; }
    // Ctrl+PgUp / Ctrl+PgDn: the previous (-1) or next (+1) action level.
    void StepLevel(int direction);
    GridView& Grid() { return *mapGrid; }

    void SetGridSize(int value);
    void ChangeMapWidth(int value);
    void ChangeMapHeight(int value);
    void ModeChanged();
    void ChangeCeilingColor();
    void ChangeFloorColor();
    void FillRoom();
    void ClearBlock();
    void DrawGridCell(QPainter& painter, int column, int row, const QRect& cell);
    // The path from the grid's mouse to the pointer tools.
    MapPointer& Pointer() { return pointer_; }
    // Ends the stroke: its step ends and its button draws no more (the
    // button's release does it too).
    void EndStroke();
    // The stroke's button (kLeftButton, kOtherButton), kNoStroke when none draws.
    int StrokeButton() const { return pointer_.Stroke().Button(); }
    // "Set position" waits for its click on the map.
    bool PlacementArmed() const { return pointer_.SetPosition().Armed(); }
    // Ctrl + wheel: the next grid size up or down, around the pointer.
    void ZoomGrid(int cellSize);

    // Placed objects: "Add", "Delete", "Move up", "Move down", "Set position",
    // a click in the placed list, the object choice, the hero direction edit.
    void AddObject();
    void DeleteObject();
    void MoveObjectUp();
    void MoveObjectDown();
    void StartSetPosition();
    void SelectClickedEntry();
    void ChooseObject(int item);
    void ChangeHeroDirection(int degrees);
    // Regions of the "Select:" block: Ctrl+C, Ctrl+X, Delete ("Copy region",
    // "Cut region", "Clear region"); Ctrl+V starts a floating paste, which
    // Enter or a click places ("Paste region") and Esc drops; X, Y, Z,
    // Shift+Z mirror and turn it while it floats.
    void CopyRegionToClipboard();
    void CutRegionToClipboard();
    void ClearSelectedRegion();
    void StartPaste();
    void PlaceFloatingRegion();
    void DropFloatingRegion();
    void TransformFloatingRegion(RegionTransform transform);
    bool RegionFloats() const { return pointer_.Floating().active; }
    const FloatingRegion& Floating() const { return pointer_.Floating(); }
    // Stamps: "Save as stamp" (Ctrl+Alt+S) keeps the "Select:" block, asking
    // its name; P shows the palette; a stamp chosen there floats like a paste.
    void SaveAsStamp();
    void ShowStamps();
    void ChooseStamp(const QString& path);
    QString StampFolder() const;
    // The folder of the stamps; empty: stamps/ in the editor's data folder.
    void SetStampFolder(const QString& folder);
    StampPalette* Palette() { return stampPalette_; }
    void OpenPreview();
    // The preview's camera moved, or the preview opened or closed.
    void PreviewCameraChanged();
    // "Export map image...": the level as the grid draws it, at a chosen grid size, as PNG.
    void ExportMapImage();

    // The "Select:" block of the grid (right < left when none).
    CellBlock SelectedBlock() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillObjectChoice();
    void WarnReservedValue(const QString& caption);
    void GridSelectionChanged(QRect previous, QRect current);
    // The page's commands, one Action per button.
    void AddActions();
    // Enables each control exactly while its command can act: the actions
    // from their can-checks, the value controls from theirs.
    void UpdateControls();
    // The pointer label after an edit: the floating region's place, or the
    // cell under the pointer as it is now.
    void RefreshPointerLabel();
    // The cell under the pointer and its edges, named for the line or
    // rectangle tool while one is chosen.
    std::string PointerCellText();
    // The label's text, and a tool tip with it when it does not fit.
    void SetPointerText(const std::string& text);
    void FillWallChoice(int keep);
    static void PaintSelectionBorder(QPainter& painter, const QRect& cell, int column, int row, const QRect& selection);
    static void PaintPendingEdge(QPainter& painter, const QRect& cell, bool top, WallCode value);
    // A mode's key and what its mouse buttons do, for its tool tip.
    static QString ModeHelp(MapMode shown);
    MapMode CheckedMode() const;
    void ShowToolSettings();

    // What the pointer tools do on this page (MapToolSite).
    EditorModel& ToolModel() override { return Model(); }
    DocumentHistory* ToolHistory() override { return Host().History(); }
    GridView& ToolGrid() override { return *mapGrid; }
    MapMode ToolMode() const override { return Mode(); }
    int ChosenWall() const override;
    int ChosenDoorKind() const override;
    CellBlock ChosenBlock() const override { return SelectedBlock(); }
    void RunStep(const QString& stepName, const std::function<void()>& command) override { Edit(stepName, command); }
    bool PreviewTakesPress(QPoint cell) override;
    void PlacedChanged() override { RefreshPlacedObjects(); }
    void EdgesDrawn() override { RefreshPointerLabel(); }
    void PointerOver(QPoint cell) override { pointerCell_ = cell; }
    void ShowPointerInfo(QPoint gridPoint) override;
    void ShowPointerText(const std::string& text) override { SetPointerText(text); }
    void PointerLeft(bool keepLabel) override;
    void FloatMoved() override;
    void FloatChanged() override;
    // After a paste or a move: the placed block selected, the page rebuilt,
    // the label telling what was left out and added; or the refusal in a box.
    void RegionLanded(const PasteReport& report, const CellBlock* placed) override;
    void RegionRefused(const QString& caption, const std::string& reason) override;
    // A region command's action, kept on the page with its shortcut.
    void AddRegionAction(const char* name, const QString& caption, std::function<void()> run,
                         std::function<bool()> canRun, const QList<QKeySequence>& keys);

    MapToolSettings toolSettings_;
    MapCellPainter cellPainter_;
    QPoint mark_{-1, -1};
    std::optional<EdgeSide> markSide_;
    int markLevel_ = -1;
    PartPtr part_;                 // the last region copied, cut, moved or taken from the clipboard
    MapPointer pointer_;           // the grid's mouse, to the pointer tools
    QPoint pointerCell_{-1, -1};   // the cell under the pointer, (-1, -1) off the grid
    MapMode toolMode_ = MapMode::None;   // Line or Rectangle while chosen by key
    QString stampFolder_;
    QWidget* stampWindow_ = nullptr;     // the palette's window, made when first shown
    StampPalette* stampPalette_ = nullptr;
    QPoint reportCell_{-1, -1};    // where the pointer stood when a paste's report was shown

    GridView* mapGrid = nullptr;
    QSpinBox* gridSizeEdit = nullptr;
    QSpinBox* mapWidthEdit = nullptr;
    QSpinBox* mapHeightEdit = nullptr;
    QSpinBox* heroDirectionEdit = nullptr;
    OwnerDrawComboBox* wallChoice = nullptr;
    OwnerDrawComboBox* objectChoice = nullptr;
    QListWidget* placedList = nullptr;
    QComboBox* ceilingColorList = nullptr;
    QComboBox* floorColorList = nullptr;
    QComboBox* doorKindList = nullptr;
    QRadioButton* drawModeRadio = nullptr;
    QRadioButton* doorModeRadio = nullptr;
    QRadioButton* clearModeRadio = nullptr;
    QRadioButton* selectModeRadio = nullptr;
    QLabel* pointerLabel = nullptr;
    QPushButton* exportImageButton = nullptr;
};

}  // namespace corvane

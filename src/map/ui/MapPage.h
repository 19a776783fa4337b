// The "Level map" page: map grid, drawing tools, placed objects.
// Ctrl + wheel on the map changes the grid size around the pointer. The
// "Select:" block is a region: Ctrl+C, Ctrl+X, Delete, Ctrl+V (the region
// floats under the pointer until a click or Enter places it; X, Y, Z,
// Shift+Z mirror and turn it, Esc drops it), Alt-drag moves it. Its
// controls and their layout names: docs/layout-names.md.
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

class MapPage : public Page {
    Q_OBJECT
public:
    explicit MapPage(PageHost& host, QWidget* parent = nullptr);

    // Rebuild when the page is shown: map size, wall choice, placed objects and
    // greys; ends any stroke and any pending placement.
    void RefreshMapPage();
    void Refresh() override { RefreshMapPage(); }
    // Shows the placed objects and the level's greys and repaints the grid.
    void RefreshPlacedObjects();

    // Marks a cell of the selected level, or one side of it, on the grid and
    // scrolls to it; the mark shows while that level is selected, until
    // another cell is marked or ClearMark. A cell outside the map is not marked.
    void MarkCell(int column, int row, std::optional<EdgeSide> side);
    void ClearMark();
    QPoint markedCell() const { return mark_; }            // (-1, -1): none
    std::optional<EdgeSide> markedSide() const { return markSide_; }

    // The chosen mode radio button.
    MapMode mode() const;
    GridView& grid() { return *mapGrid; }

    void SetGridSize(int value);
    void ChangeMapWidth(int value);
    void ChangeMapHeight(int value);
    void ModeChanged();
    void ChangeCeilingColor();
    void ChangeFloorColor();
    void FillRoom();
    void ClearBlock();
    void DrawGridCell(QPainter& painter, int column, int row, const QRect& cell);
    void GridMouseDown(Qt::MouseButton button, QPoint point);
    void GridMouseMove(QPoint point);
    void GridMouseUp(Qt::MouseButton button);
    // Ends the stroke's step (the button's release does it too).
    void EndStroke();
    // Draws with the chosen tool at a grid pixel point while a stroke is held.
    void ApplyMapTool(QPoint point);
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
    bool regionFloats() const { return floating_.active; }
    const FloatingRegion& floatingRegion() const { return floating_; }
    void OpenPreview();
    // The preview's camera moved, or the preview opened or closed.
    void PreviewCameraChanged();
    // "Export map image...": the level as the grid draws it, at a chosen grid size, as PNG.
    void ExportMapImage();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CellBlock selectedBlock() const;
    void FillObjectChoice();
    void WarnReservedValue(const QString& caption);
    void GridSelectionChanged(QRect previous, QRect current);
    // The page's commands, one Action per button.
    void AddActions();
    // Enables each control exactly while its command can act: the actions
    // from their can-checks, the value controls from theirs.
    void UpdateControls();
    void ShowPointerInfo(QPoint gridPoint);
    // The pointer label after an edit: the floating region's place, or the
    // cell under the pointer as it is now.
    void RefreshPointerLabel();
    // The label's text, and a tool tip with it when it does not fit.
    void SetPointerText(const std::string& text);
    void FillWallChoice(int keep);
    // The floating region and the Alt-drag over the map grid's viewport.
    bool FloatingMouseEvent(QEvent* event);
    void FinishMove();
    void PaintFloatingCell(QPainter& painter, const QRect& cell, int rx, int ry);
    // After a paste or a move: the placed block selected, the page rebuilt,
    // the label telling what was left out and added, or the refusal in a box.
    void PlacedRegion(const QString& caption, const PasteReport& report);
    // A region command's action, kept on the page with its shortcut.
    void AddRegionAction(const char* name, const QString& caption, std::function<void()> run,
                         std::function<bool()> canRun, const QList<QKeySequence>& keys);

    MapCellPainter cellPainter_;
    QPoint mark_{-1, -1};
    std::optional<EdgeSide> markSide_;
    int markLevel_ = -1;
    QPoint strokePoint_;   // last point a stroke was applied at
    std::optional<DocumentEdit> stroke_;   // open while a stroke draws
    PartPtr part_;                 // the last region copied, cut, moved or taken from the clipboard
    FloatingRegion floating_;
    QPoint pointerCell_{-1, -1};   // the cell under the pointer, (-1, -1) off the grid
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

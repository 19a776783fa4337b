// The "Level map" page: map grid, drawing tools, placed objects.
//
// Controls (objectName = the name used throughout the editor):
//   MapGrid            the map (GridView); cell size from MapEd1
//   MapEd1             grid size, 4..256 pixels (edit and spinner MapUp1 in one)
//   MapEd2, MapEd3     map width and height (spinners MapUp2, MapUp3)
//   MapList1           wall choice, owner-drawn with the wall entries
//   MapRad1..MapRad4   mode: "Draw", "Door", "Clear", "Select:"
//   MapList6           door kind: "Middle", "Left", "Right", "Vanish"
//   MapList4, MapList5 ceiling and floor grey
//   MapBtn1, MapBtn2   "Room" and "Clear" on the selected block
//   MapList2           object choice for the selected placed entry
//   MapList3           placed entries (entry 0 is the hero)
//   MapBtn3..MapBtn7   "Add", "Delete", "Move up", "Move down", "Set position"
//   MapEd4             hero direction in degrees, step 2 (spinner MapUp4)
//   MapBtn8            "Preview": opens the first-person preview (F5 too);
//                      while it is open the grid shows its camera, and a
//                      Ctrl+click on a cell moves the camera there
//   MapLbl1            the cell under the pointer and its edges, or why a
//                      stroke draws nothing
// Ctrl + wheel on the map changes the grid size around the pointer.
//   MapExportBtn       "Export map image..."
#pragma once

#include <QPoint>
#include <optional>

#include "widgets/Page.h"
#include "map/MapTools.h"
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
    void TabSheet2Show();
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
    GridView& grid() { return *MapGrid; }

    void MapEd1Change(int value);
    void MapEd2Change(int value);
    void MapEd3Change(int value);
    void MapRad1Click();
    void MapList4Change();
    void MapList5Change();
    void MapBtn1Click();
    void MapBtn2Click();
    void MapGridDrawCell(QPainter& painter, int column, int row, const QRect& cell);
    void MapGridMouseDown(Qt::MouseButton button, QPoint point);
    void MapGridMouseMove(QPoint point);
    void MapGridMouseUp(Qt::MouseButton button);
    // Ends the stroke's step (the button's release does it too).
    void EndStroke();
    // Draws with the chosen tool at a grid pixel point while a stroke is held.
    void ApplyMapTool(QPoint point);
    // Ctrl + wheel: the next grid size up or down, around the pointer.
    void MapGridZoom(int cellSize);

    // Placed objects: "Add", "Delete", "Move up", "Move down", "Set position",
    // a click in the placed list, the object choice, the hero direction edit.
    void MapBtn3Click();
    void MapBtn4Click();
    void MapBtn5Click();
    void MapBtn6Click();
    void MapBtn7Click();
    void MapList3Click();
    void MapList2Change(int item);
    void MapEd4Change(int degrees);
    void MapBtn8Click();
    // The preview's camera moved, or the preview opened or closed.
    void PreviewCameraChanged();
    // "Export map image...": the level as the grid draws it, at a chosen grid size, as PNG.
    void MapExportBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CellBlock selectedBlock() const;
    void FillObjectChoice();
    void WarnReservedValue(const QString& caption);
    void GridSelectionChanged(QRect previous, QRect current);
    // Enables each control exactly while its command can act.
    void UpdateControls();
    void ShowPointerInfo(QPoint gridPoint);

    MapCellPainter cellPainter_;
    QPoint mark_{-1, -1};
    std::optional<EdgeSide> markSide_;
    int markLevel_ = -1;
    QPoint strokePoint_;   // last point a stroke was applied at
    std::optional<DocumentEdit> stroke_;   // open while a stroke draws

    GridView* MapGrid = nullptr;
    QSpinBox* MapEd1 = nullptr;
    QSpinBox* MapEd2 = nullptr;
    QSpinBox* MapEd3 = nullptr;
    QSpinBox* MapEd4 = nullptr;
    OwnerDrawComboBox* MapList1 = nullptr;
    OwnerDrawComboBox* MapList2 = nullptr;
    QListWidget* MapList3 = nullptr;
    QComboBox* MapList4 = nullptr;
    QComboBox* MapList5 = nullptr;
    QComboBox* MapList6 = nullptr;
    QRadioButton* MapRad1 = nullptr;
    QRadioButton* MapRad2 = nullptr;
    QRadioButton* MapRad3 = nullptr;
    QRadioButton* MapRad4 = nullptr;
    QPushButton* MapBtn1 = nullptr;
    QPushButton* MapBtn2 = nullptr;
    QPushButton* MapBtn3 = nullptr;
    QPushButton* MapBtn4 = nullptr;
    QPushButton* MapBtn5 = nullptr;
    QPushButton* MapBtn6 = nullptr;
    QPushButton* MapBtn7 = nullptr;
    QPushButton* MapBtn8 = nullptr;
    QLabel* MapLbl1 = nullptr;
    QPushButton* MapExportBtn = nullptr;
};

}  // namespace corvane

// The map window (F6): the selected action level in a resizable window of its
// own, with the pointer tools and keys of the Level map page, on the same
// document. It shares the page's tool settings (MapToolSettings), so a mode
// chosen in one view is the mode of the other.
//
// Zoom: Ctrl+wheel around the pointer, Ctrl++ / Ctrl+- around the middle of
// the view, Ctrl+0 the size at which the whole level fits; 1 to 64 pixels a
// cell. Pan: the middle button, Space held with the left button, the arrow
// keys. The overview in the lower right corner (hideable; hidden while the
// whole level is in view) shows the whole level and the visible part as a
// rectangle; a click or a drag there moves the view. Ctrl+PgUp / Ctrl+PgDn
// step to the previous / next action level; the level list selects any
// action level of the episode. The status line shows the cell under the
// pointer and its edges.
//
// It follows the document through Follow(), which its owner calls once a user
// action in which the document or the selection changed is over.
#pragma once

#include <functional>

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "map/FloatingRegion.h"
#include "map/ui/MapPointer.h"
#include "map/ui/MapToolSettings.h"
#include "model/Part.h"
#include "widgets/Page.h"
#include "widgets/paint/MapCellPainter.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;

class QHBoxLayout;

namespace corvane {

class GridView;
class MapOverview;

inline constexpr int kMinWindowGridSize = 1;
inline constexpr int kMaxWindowGridSize = 64;
inline constexpr long long kMaxGridImagePixels = 8ll << 20;

class StampPalette;

class MapWindow : public Page, private MapToolSite {
    Q_OBJECT
public:
    MapWindow(PageHost& host, MapToolSettings& settings, QWidget* parent = nullptr);

    // Shows what the document holds now: the selected level (a stroke, a
    // paste or a placement of another level ends), its size, the level list.
    void Follow();
    void Refresh() override { Follow(); }

    GridView& Grid() { return *grid_; }
    MapPointer& Pointer() { return pointer_; }
    // The stamp palette beside the map ("Stamps", P): the folder it lists
    // comes from `folder` (the Level map page's stamp folder); a stamp chosen
    // there floats over this map like a paste.
    void SetStampFolder(std::function<QString()> folder) { stampFolder_ = std::move(folder); }
    void ShowStamps();
    StampPalette* Palette() { return palette_; }
    MapOverview& Overview() { return *overview_; }
    // The level the window shows (-1: none, the window shows an empty grid).
    int ShownLevel() const { return shownLevel_; }

    // Zoom: to `cellSize` around a point of the view; one step in or out
    // around the middle; the size at which every cell is in view.
    void ZoomAround(int cellSize, QPoint viewportPoint);
    void ZoomStep(bool larger);
    void ZoomToFit();
    static int FitCellSize(int columns, int rows, QSize view);
    // The view scrolled by (dx, dy) pixels; centred on a grid point.
    void PanBy(int dx, int dy);
    void CenterOn(QPoint gridPoint);
    // The overview's state chosen by the user (it still hides while the whole
    // level is in view).
    bool OverviewWanted() const;
    void SetOverviewWanted(bool on);
    // Ctrl+PgUp / Ctrl+PgDn.
    void StepLevel(int direction);
    // A row of the level list: selects that action level.
    void ChooseLevel(int level);
    QString StatusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AddActions();
    void FillLevelList();
    void PlaceOverview();
    void ShowModes();
    void ShowStatus(QPoint cell);
    void DrawCell(QPainter& painter, int column, int row, const QRect& cell);
    // The view from the image of the whole grid (up to kMaxGridImagePixels):
    // what does not change between edits comes from the image; the
    // selection, a floating region and the preview's camera are painted over it.
    bool PaintBackdrop(QPainter& painter, const QRect& exposed, const QRect& changed);
    void RenderGridImage(const QRect& pixels);
    bool PointerEvent(const GridView::PointerEvent& event);
    CellBlock SelectedBlock() const;
    void StartPaste();
    // The document changed through this window: the views follow at once.
    void Changed();

    // MapToolSite
    EditorModel& ToolModel() override { return Model(); }
    DocumentHistory* ToolHistory() override { return Host().History(); }
    GridView& ToolGrid() override { return *grid_; }
    MapMode ToolMode() const override { return settings_.Mode(); }
    int ChosenWall() const override { return settings_.Wall(); }
    int ChosenDoorKind() const override { return settings_.DoorKindItem(); }
    CellBlock ChosenBlock() const override { return SelectedBlock(); }
    void RunStep(const QString& stepName, const std::function<void()>& command) override { Edit(stepName, command); }
    bool PreviewTakesPress(QPoint cell) override;
    void PlacedChanged() override;
    void EdgesDrawn() override { ShowStatus(pointerCell_); }
    void PointerOver(QPoint cell) override { pointerCell_ = cell; }
    void ShowPointerInfo(QPoint gridPoint) override;
    void ShowPointerText(const std::string& text) override;
    void PointerLeft(bool keepLabel) override;
    void FloatMoved() override;
    void FloatChanged() override;
    void RegionLanded(const PasteReport& report, const CellBlock* placed) override;
    void RegionRefused(const QString& caption, const std::string& reason) override;

    MapToolSettings& settings_;
    QImage gridImage_;              // the cells as the map shows them, without what lies over them
    bool gridImageValid_ = false;   // false: painted again at the next paint
    bool paintingImage_ = false;
    MapCellPainter cellPainter_;
    PartPtr part_;
    std::function<QString()> stampFolder_;
    StampPalette* palette_ = nullptr;   // made when first shown
    QHBoxLayout* mapRow_ = nullptr;     // the map and, right of it, the palette
    MapPointer pointer_;
    QPoint pointerCell_{-1, -1};
    int shownLevel_ = -1;
    int shownEpisode_ = -1;
    bool overviewWanted_ = true;
    // Panning: with the middle button, or the left one while Space is held.
    bool spaceHeld_ = false;
    Qt::MouseButton panButton_ = Qt::NoButton;
    QPoint panFrom_;      // where the pan's press was, in viewport pixels
    QPoint panScroll_;    // the scroll bars' values then

    QComboBox* levelList_ = nullptr;
    QAbstractButton* modeButtons_[4] = {};
    QCheckBox* overviewBox_ = nullptr;
    GridView* grid_ = nullptr;
    MapOverview* overview_ = nullptr;
    QLabel* status_ = nullptr;
};

// The overview: the whole level small, the part in view as a rectangle; a
// click or a drag centres the view there.
class MapOverview : public QWidget {
    Q_OBJECT
public:
    MapOverview(MapWindow& window, GridView& grid, QWidget* parent);
    // The level's picture, painted again.
    void SetLevel(const LevelRecord* level);
    // The rectangle of the part in view, in the overview's pixels.
    QRect ViewRect() const;
    // Where the level's picture stands in the overview.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MoveViewTo(QPoint point);

    MapWindow& window_;
    GridView& grid_;
    QImage picture_;
};

}  // namespace corvane

/*
 * Shows the selected action level in a zoomable, scrollable grid and lets the shared map tools
 * edit it. Pointer events from the grid are first tried as panning; what is left goes to pointer_,
 * which calls back through the MapToolSite overrides to run edits, repaint and write the status
 * line. Follow() takes everything from the document again, while Changed() does the smaller update
 * after an edit made here. Cells are normally copied from a stored image of the whole grid, with
 * the selection, floating region and camera painted over it. part_ is shared by copying, pasting
 * and stamps, so whatever fills it must not run while its cells are still needed.
 */
#include "map/ui/MapWindow.h"

#include "map/ui/StampPalette.h"

#include <QButtonGroup>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

#include "map/LevelSteps.h"
#include "map/PlacedObjects.h"
#include "map/ui/MapViewPainting.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/Latin1.h"
#include "widgets/PartClipboard.h"
#include "widgets/paint/LevelThumbnail.h"

namespace corvane {

namespace {

constexpr int kThumbnailSide = 32;
constexpr int kOverviewSide = 200;
// The index ties this table to modeButtons_ and to the names and captions in the constructor: the
// same i must mean the same mode in all of them.
constexpr MapMode kModes[4] = {MapMode::Draw, MapMode::Door, MapMode::Clear, MapMode::Select};

// Null both when no level is selected and when the selected one is not an action level, so callers
// need a single test for "nothing to show or edit".
const LevelRecord* ShownActionLevel(const EditorModel& model) {
    const LevelRecord* level = SelectedLevel(model);
    return level != nullptr && level->kind == LevelKind::Action ? level : nullptr;
}

}  // namespace

// The widgets come first, since AddActions() and ShowModes() use grid_ and modeButtons_. No level
// is shown yet: shownLevel_ stays -1 until the first Follow(). pointer_ is given *part_, so part_
// has to stay declared before pointer_ in the class.
MapWindow::MapWindow(PageHost& host, MapToolSettings& settings, QWidget* parent)
    : Page(host, QStringLiteral("MapWindow"), kMapPage, parent),
      settings_(settings),
      cellPainter_(host.Model()),
      part_(AllocatePart()),
      pointer_(*this, *part_) {
    // Makes this a window of its own even when it has a parent, which then still owns it.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Level map"));
    resize(1000, 720);

    levelList_ = new QComboBox(this);
    levelList_->setObjectName(QStringLiteral("MapWinLevels"));
    levelList_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    levelList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    levelList_->setMinimumWidth(180);
    auto* group = new QButtonGroup(this);
    const char* names[4] = {"MapWinDraw", "MapWinDoor", "MapWinClear", "MapWinSelect"};
    const char* captions[4] = {"Draw", "Door", "Clear", "Select:"};
    auto* top = new QHBoxLayout;
    top->addWidget(levelList_);
    top->addSpacing(12);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(captions[i]), this);
        radio->setObjectName(QString::fromLatin1(names[i]));
        group->addButton(radio);
        top->addWidget(radio);
        modeButtons_[i] = radio;
    }
    group->setExclusive(false);   // "no mode" shows no button checked
    auto* place = new QPushButton(QStringLiteral("Set position"), this);
    place->setObjectName(QStringLiteral("MapWinSetPosition"));
    top->addSpacing(12);
    top->addWidget(place);
    overviewBox_ = new QCheckBox(QStringLiteral("Overview"), this);
    overviewBox_->setObjectName(QStringLiteral("MapWinOverview"));
    overviewBox_->setChecked(true);
    top->addSpacing(12);
    top->addWidget(overviewBox_);
    top->addStretch(1);
    auto* stamps = new QPushButton(QStringLiteral("Stamps"), this);
    stamps->setObjectName(QStringLiteral("MapWinStampsButton"));
    top->addWidget(stamps);
    connect(stamps, &QPushButton::clicked, this, [this] { ShowStamps(); });
    // "Run script...": the editor's own action, which the window holds with
    // the other window-wide commands.
    auto* runScript = new QPushButton(QStringLiteral("Run script..."), this);
    runScript->setObjectName(QStringLiteral("MapWinRunScript"));
    top->addWidget(runScript);
    // The action is looked up by its object name among those added to this window at the time of
    // the click. If none has that name, the click does nothing.
    connect(runScript, &QPushButton::clicked, this, [this] {
        for (QAction* action : actions())
            if (action->objectName() == QLatin1String("RunScriptAction")) action->trigger();
    });

    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("MapWinGrid"));
    grid_->SetCellSize(16);
    grid_->SetOverdraw(1);
    grid_->SetRangeSelectEnabled(true);
    grid_->SetPaintBegin([this] { cellPainter_.Prepare(); });
    grid_->SetCellPainter([this](QPainter& painter, int column, int row, const QRect& cell) {
        DrawCell(painter, column, row, cell);
    });
    grid_->SetBackdrop([this](QPainter& painter, const QRect& exposed, const QRect& changed) {
        return PaintBackdrop(painter, exposed, changed);
    });
    // Without tracking, Qt sends moves only while a button is down, and the status line could not
    // follow a pointer that merely hovers.
    grid_->viewport()->setMouseTracking(true);
    grid_->setFocusPolicy(Qt::StrongFocus);
    grid_->SetPointerHandler([this](const GridView::PointerEvent& event) { return PointerEvent(event); });
    // The filter sees the grid's keys before the grid does, which is how Space and the arrow keys
    // become panning in eventFilter().
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);

    // The grid is the parent, not its viewport, so PlaceOverview() can use viewport()->geometry()
    // directly: both are in the grid's coordinates.
    overview_ = new MapOverview(*this, *grid_, grid_);
    overview_->setObjectName(QStringLiteral("MapWinOverviewMap"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("MapWinStatus"));
    status_->setContentsMargins(6, 0, 6, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(4);
    layout->addLayout(top);
    mapRow_ = new QHBoxLayout;
    mapRow_->addWidget(grid_, 1);
    layout->addLayout(mapRow_, 1);
    layout->addWidget(status_);

    connect(grid_, &GridView::zoomRequested, this, [this](int size) {
        grid_->SetCellSize(std::clamp(size, kMinWindowGridSize, kMaxWindowGridSize));
        ShowStatus(pointerCell_);
    });
    // The selection is highlighted only in Select mode, so other modes need no repaint here. Both
    // rectangles are repainted: the old one to lose its highlight, the new one to gain it.
    connect(grid_, &GridView::selectionChanged, this, [this](QRect previous, QRect current) {
        UpdateActions();
        if (settings_.Mode() != MapMode::Select) return;
        grid_->UpdateCells(previous);
        grid_->UpdateCells(current);
    });
    // A changed value moves the rectangle in the overview; a changed range can mean that the whole
    // level now fits, or no longer does, and so hides or shows the overview.
    for (QScrollBar* bar : {grid_->horizontalScrollBar(), grid_->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, &MapWindow::PlaceOverview);
        connect(bar, &QScrollBar::rangeChanged, this, &MapWindow::PlaceOverview);
    }
    connect(overviewBox_, &QCheckBox::toggled, this, &MapWindow::SetOverviewWanted);
    // Qt emits activated only for a choice by the user, so the rows that Follow() sets do not come
    // back here as choices.
    connect(levelList_, &QComboBox::activated, this,
            [this](int row) { ChooseLevel(levelList_->itemData(row).toInt()); });
    connect(&settings_, &MapToolSettings::changed, this, &MapWindow::ShowModes);
    AddActions();
    ShowModes();
}

void MapWindow::AddActions() {
    const auto key = [this](const char* name, const char* caption, std::function<void()> run,
                            std::function<bool()> canRun, QList<QKeySequence> keys, bool onGrid) {
        Action* action =
            AddAction(QString::fromLatin1(name), QString::fromLatin1(caption), std::move(run), std::move(canRun));
        action->setShortcuts(keys);
        // Keys such as X, P or Delete act only while the grid or a child of it has the focus, so
        // they stay free for the window's other widgets. For that the action must also be added to
        // the grid itself. The Ctrl keys for zoom and levels work anywhere in the window.
        action->setShortcutContext(onGrid ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        (onGrid ? static_cast<QWidget*>(grid_) : this)->addAction(action);
    };
    // One condition, asked for Draw, serves Draw, Door and Clear alike. Select is given an empty
    // one.
    const auto canDraw = [this] { return MapToolBlocker(Model(), MapMode::Draw, 0) == nullptr; };
    for (int i = 0; i < 4; ++i) {
        AddAction(modeButtons_[i]->objectName(), modeButtons_[i]->text(), [this, i] {
            settings_.SetMode(kModes[i]);
            ShowModes();   // a click on the chosen mode keeps it
        }, kModes[i] == MapMode::Select ? std::function<bool()>() : canDraw);
    }
    // "Set position": the next click on this map places the entry selected on the page.
    AddAction(QStringLiteral("MapWinSetPosition"), QStringLiteral("Set position"), [this] {
        if (pointer_.SetPosition().Arm()) UpdateActions();
        // A click can leave the focus on the button, and the grid's own keys, Esc among them, work
        // only with the focus on the grid.
        grid_->setFocus();
    }, [this] { return ShownActionLevel(Model()) != nullptr && CanArmPlacement(Model(), pointer_.SetPosition().Armed()); });
    // On many keyboards plus is Shift with the equals key, so Ctrl+= is accepted too and no Shift
    // is needed.
    key("MapWinZoomIn", "Zoom in", [this] { ZoomStep(true); }, {},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, false);
    key("MapWinZoomOut", "Zoom out", [this] { ZoomStep(false); }, {}, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, false);
    key("MapWinZoomFit", "Zoom to fit", [this] { ZoomToFit(); }, {}, {QKeySequence(Qt::CTRL | Qt::Key_0)}, false);
    key("MapWinPrevLevel", "Previous action level", [this] { StepLevel(-1); },
        [this] { return NeighbourActionLevel(Model(), Model().selectedLevel, -1) >= 0; },
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, false);
    key("MapWinNextLevel", "Next action level", [this] { StepLevel(1); },
        [this] { return NeighbourActionLevel(Model(), Model().selectedLevel, 1) >= 0; },
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, false);

    // The region keys, on the grid as on the Level map page.
    const auto floats = [this] { return pointer_.Floating().active && !pointer_.Floating().moving; };
    // Copy and cut write into part_, which also holds the cells of a floating region, so neither
    // may run while one floats.
    const auto canCopy = [this] {
        return !pointer_.Floating().active && ShownActionLevel(Model()) != nullptr &&
               CanCopyRegion(Model(), settings_.Mode(), SelectedBlock());
    };
    key("MapWinCopyRegion", "Copy region", [this] {
        if (CopyRegion(Model(), SelectedBlock(), *part_, false)) PutPartOnClipboard(*part_);
    }, canCopy, {QKeySequence(QKeySequence::Copy)}, true);
    // The clipboard is filled after the edit, from what the cut left in part_.
    key("MapWinCutRegion", "Cut region", [this] {
        Edit(QStringLiteral("Cut region"), [&] { CutRegion(Model(), SelectedBlock(), *part_); });
        if (part_->kind == PartKind::Region) PutPartOnClipboard(*part_);
        Changed();
    }, canCopy, {QKeySequence(QKeySequence::Cut)}, true);
    key("MapWinClearRegion", "Clear region", [this] {
        Edit(QStringLiteral("Clear region"), [&] { ClearRegion(Model(), SelectedBlock()); });
        Changed();
    }, canCopy, {QKeySequence(Qt::Key_Delete)}, true);
    key("MapWinStamps", "Stamps", [this] { ShowStamps(); }, [this] { return static_cast<bool>(stampFolder_); },
        {QKeySequence(Qt::Key_P)}, true);
    // A region that already floats from a paste does not forbid a new paste; one that is being
    // moved does.
    key("MapWinPasteRegion", "Paste region", [this] { StartPaste(); },
        [this] { return ShownActionLevel(Model()) != nullptr && !pointer_.Floating().moving && CanPasteRegion(Model()); },
        {QKeySequence(QKeySequence::Paste)}, true);
    key("MapWinPlaceRegion", "Place region", [this] { pointer_.Paste().Place(); }, floats,
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, true);
    // Esc ends any floating region, a moved one as well. Placing, mirroring and turning are for
    // one that floats without being moved.
    key("MapWinDropRegion", "Drop region", [this] { pointer_.Paste().Drop(); },
        [this] { return pointer_.Floating().active; }, {QKeySequence(Qt::Key_Escape)}, true);
    key("MapWinMirrorX", "Mirror left-right", [this] { pointer_.Paste().Transform(RegionTransform::MirrorX); }, floats,
        {QKeySequence(Qt::Key_X)}, true);
    key("MapWinMirrorY", "Mirror top-bottom", [this] { pointer_.Paste().Transform(RegionTransform::MirrorY); }, floats,
        {QKeySequence(Qt::Key_Y)}, true);
    key("MapWinTurnRight", "Turn clockwise", [this] { pointer_.Paste().Transform(RegionTransform::TurnClockwise); },
        floats, {QKeySequence(Qt::Key_Z)}, true);
    key("MapWinTurnLeft", "Turn counter-clockwise",
        [this] { pointer_.Paste().Transform(RegionTransform::TurnCounterClockwise); }, floats,
        {QKeySequence(Qt::SHIFT | Qt::Key_Z)}, true);
}

// Safe to repeat at any time, as nothing is carried over except the pointer work on an unchanged
// level. With no action level selected the grid becomes one disabled cell and shownLevel_ is -1,
// the value that the painting, pointer and status code test.
void MapWindow::Follow() {
    const EditorModel& data = Model();
    const LevelRecord* level = ShownActionLevel(data);
    const int now = level != nullptr ? data.selectedLevel : -1;
    // Both numbers are compared, because level 2 of another episode is another level. This must
    // run before the shown numbers are overwritten below, or the change would go unnoticed.
    if (now != shownLevel_ || data.selectedEpisode != shownEpisode_) pointer_.EndAll();
    const bool listStale = data.selectedEpisode != shownEpisode_ || levelList_->count() != std::max(0, data.levelCount);
    shownLevel_ = now;
    shownEpisode_ = data.selectedEpisode;
    // Whatever size the record holds, the grid gets at least one column and at most
    // kMaxMapDimension; the rows likewise.
    grid_->SetColumnCount(level != nullptr ? std::clamp(level->width, 1, kMaxMapDimension) : 1);
    grid_->SetRowCount(level != nullptr ? std::clamp(level->height, 1, kMaxMapDimension) : 1);
    if (listStale) FillLevelList();
    {
        // Only the shown level's thumbnail is painted again; the others keep the picture they
        // have. With shownLevel_ at -1 no row matches, findData() gives -1, and the list shows no
        // current entry.
        const QSignalBlocker blocker(levelList_);
        const int row = levelList_->findData(shownLevel_);
        if (row >= 0 && level != nullptr)
            levelList_->setItemIcon(row, QPixmap::fromImage(PaintLevelMapPicture(*level, kThumbnailSide)));
        levelList_->setCurrentIndex(row);
    }
    const QString name = level != nullptr ? FromLatin1Bytes(NameView(level->name)).trimmed() : QString();
    setWindowTitle(level != nullptr ? QStringLiteral("Level map - %1 %2").arg(shownLevel_).arg(name)
                                    : QStringLiteral("Level map - no action level selected"));
    // SetLevel() fixes the overview's size and PlaceOverview() computes the corner from that size,
    // so the order matters.
    overview_->SetLevel(level);
    PlaceOverview();
    UpdateActions();
    // Has to come after UpdateActions(): it keeps the state the buttons have by then and only
    // switches them off when there is no level. Select, which has no condition, would otherwise
    // stay available.
    for (QAbstractButton* button : modeButtons_) button->setEnabled(level != nullptr && button->isEnabled());
    grid_->setEnabled(level != nullptr);
    gridImageValid_ = false;
    grid_->UpdateAll();
    ShowStatus(pointerCell_);
}

// Every level gets a row, story text too, and carries its number as the item's data, which
// ChooseLevel() and findData() rely on. Signals are blocked because clearing and filling a combo
// box changes its current index.
void MapWindow::FillLevelList() {
    const EditorModel& data = Model();
    const QSignalBlocker blocker(levelList_);
    levelList_->clear();
    if (!EpisodeSelected(data)) return;
    const int count = std::clamp(data.levelCount, 0, kMaxLevels);
    auto* items = qobject_cast<QStandardItemModel*>(levelList_->model());
    for (int i = 0; i < count; ++i) {
        const LevelRecord& level = data.levels[i];
        const QString name = FromLatin1Bytes(NameView(level.name)).trimmed();
        if (level.kind == LevelKind::Action) {
            levelList_->addItem(QPixmap::fromImage(PaintLevelMapPicture(level, kThumbnailSide)),
                                QStringLiteral("%1  %2").arg(i).arg(name), i);
        } else {
            // Story text levels are marked and cannot be chosen here.
            levelList_->addItem(QStringLiteral("%1  %2  [story text]").arg(i).arg(name), i);
            // The cast above gives null if the list ever has another kind of model. The row then
            // stays enabled, but ChooseLevel() still turns the choice down.
            if (items != nullptr) items->item(levelList_->count() - 1)->setEnabled(false);
        }
    }
}

void MapWindow::ChooseLevel(int level) {
    EditorModel& data = Model();
    // A refused or unchanged choice still goes through Follow(), which puts the list's current row
    // back on the level that is shown.
    if (!ValidIndex(level, data.levelCount) || data.levels[level].kind != LevelKind::Action || level == data.selectedLevel) {
        Follow();
        return;
    }
    data.selectedLevel = level;
    // The selected level belongs to the document, not to this window, so the episodes page has to
    // show the new one too.
    Host().RefreshEpisodesPage();
    Follow();
}

void MapWindow::StepLevel(int direction) {
    if (!StepToActionLevel(Model(), direction)) return;
    Host().RefreshEpisodesPage();
    Follow();
}

// The buttons are not exclusive, so each is set here from the settings, with signals blocked. The
// whole grid is repainted because the selection's highlight comes and goes with Select mode.
void MapWindow::ShowModes() {
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker blocker(modeButtons_[i]);
        modeButtons_[i]->setChecked(kModes[i] == settings_.Mode());
    }
    grid_->UpdateAll();
    UpdateActions();
}

// ---- zoom and pan ----

int MapWindow::FitCellSize(int columns, int rows, QSize view) {
    // A cell and its grid line: every cell within the view.
    const int pitch = std::min(view.width() / std::max(1, columns), view.height() / std::max(1, rows));
    // For 60 by 40 cells in a view of 980 by 600: 980 / 60 is 16, 600 / 40 is 15, so the pitch is
    // 15 and the cell 14 pixels, and 60 * 15 = 900 by 40 * 15 = 600 fits. With a pitch below 2 the
    // lower limit wins and the level does not fit completely.
    return std::clamp(pitch - 1, kMinWindowGridSize, kMaxWindowGridSize);
}

void MapWindow::ZoomAround(int cellSize, QPoint viewportPoint) {
    grid_->SetCellSizeAround(std::clamp(cellSize, kMinWindowGridSize, kMaxWindowGridSize), viewportPoint);
    PlaceOverview();
    ShowStatus(pointerCell_);
}

void MapWindow::ZoomStep(bool larger) {
    ZoomAround(GridView::ZoomStep(grid_->CellSize(), larger), grid_->viewport()->rect().center());
}

void MapWindow::ZoomToFit() {
    // The size the view has without scroll bars.
    const QSize room = grid_->maximumViewportSize();
    // Measured with the scroll bars showing, the room would be smaller and the level would end up
    // smaller than it needs to be.
    grid_->SetCellSize(FitCellSize(grid_->ColumnCount(), grid_->RowCount(), room));
    grid_->horizontalScrollBar()->setValue(0);
    grid_->verticalScrollBar()->setValue(0);
    PlaceOverview();
    ShowStatus(pointerCell_);
}

// Scroll bars limit their own values, so panning past an edge simply stops there. A positive dx
// brings what lies to the right into view.
void MapWindow::PanBy(int dx, int dy) {
    grid_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value() + dx);
    grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value() + dy);
}

// Takes a point in pixels of the whole grid at the present zoom. In a view of 600 by 400 the
// centre is (299, 199), so the point (900, 500) scrolls to (601, 301). Near an edge the scroll
// bars limit the result and the point is off the middle.
void MapWindow::CenterOn(QPoint gridPoint) {
    const QPoint corner = gridPoint - grid_->viewport()->rect().center();
    grid_->horizontalScrollBar()->setValue(corner.x());
    grid_->verticalScrollBar()->setValue(corner.y());
}

bool MapWindow::OverviewWanted() const { return overviewWanted_; }

// Reached from the check box as well as from other code; the blocker stops setChecked() from
// calling this again.
void MapWindow::SetOverviewWanted(bool on) {
    overviewWanted_ = on;
    {
        const QSignalBlocker blocker(overviewBox_);
        overviewBox_->setChecked(on);
    }
    PlaceOverview();
}

// Both maxima at 0 mean that nothing can be scrolled, so the whole level is in view. The corner is
// reckoned from the last pixel inside the view: with a view 800 wide at 0 and an overview of 204,
// the left edge is 799 - 211 = 588, leaving 8 pixels free on the right.
void MapWindow::PlaceOverview() {
    const bool wholeInView =
        grid_->horizontalScrollBar()->maximum() == 0 && grid_->verticalScrollBar()->maximum() == 0;
    const bool shown = overviewWanted_ && !wholeInView && shownLevel_ >= 0;
    if (shown) {
        const QSize size = overview_->size();
        const QRect view = grid_->viewport()->geometry();
        overview_->setGeometry(QRect(view.bottomRight() - QPoint(size.width() + 7, size.height() + 7), size));
        overview_->raise();
        // Scrolling leaves the overview's geometry as it is, so Qt would not repaint it by itself
        // and the rectangle would stand still.
        overview_->update();
    }
    overview_->setVisible(shown);
}

void MapWindow::resizeEvent(QResizeEvent* event) {
    Page::resizeEvent(event);
    PlaceOverview();
}

// A hidden window may never get the release of Space or of the pan button, so both are forgotten
// here, along with any stroke, paste or placement under way.
void MapWindow::hideEvent(QHideEvent* event) {
    Page::hideEvent(event);
    pointer_.EndAll();
    spaceHeld_ = false;
    panButton_ = Qt::NoButton;
}

bool MapWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats its events; counting only the real press and release keeps spaceHeld_
        // steady until the key goes up.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            spaceHeld_ = event->type() == QEvent::KeyPress;
            grid_->viewport()->setCursor(spaceHeld_ ? Qt::OpenHandCursor : Qt::ArrowCursor);
            return true;
        }
        if (event->type() == QEvent::KeyPress && key->modifiers() == Qt::NoModifier) {
            // The arrow keys move the view an eighth of its size.
            const QSize view = grid_->viewport()->size();
            // At least one cell and its line, so a step is never too small to notice: a view 800
            // wide moves by 100 pixels, but one of 400 with 64-pixel cells moves by 65 instead of
            // 50.
            const int dx = std::max(grid_->CellSize() + 1, view.width() / 8);
            const int dy = std::max(grid_->CellSize() + 1, view.height() / 8);
            switch (key->key()) {
                case Qt::Key_Left: PanBy(-dx, 0); return true;
                case Qt::Key_Right: PanBy(dx, 0); return true;
                case Qt::Key_Up: PanBy(0, -dy); return true;
                case Qt::Key_Down: PanBy(0, dy); return true;
                default: break;
            }
        }
    }
    // Once the focus is gone the release of Space goes elsewhere, and the left button would go on
    // panning instead of drawing.
    if (watched == grid_ && event->type() == QEvent::FocusOut) spaceHeld_ = false;
    return Page::eventFilter(watched, event);
}

// A pan under way takes the events first, then a press that starts one; the tools get only what
// remains, and nothing while no level is shown.
bool MapWindow::PointerEvent(const GridView::PointerEvent& event) {
    using Kind = GridView::PointerEvent::Kind;
    // event.point is in pixels of the grid, which shift under the pointer as the view scrolls. A
    // pan has to be measured in the viewport, which stands still.
    const QPoint at = grid_->ToViewport(event.point);
    if (panButton_ != Qt::NoButton) {
        if (event.kind == Kind::Move) {
            // Measured from the press, not from the last move, so nothing adds up when a scroll
            // bar reaches its end. Pressed at x 300 with the bar at 500, a move to 260 gives 500 -
            // (-40) = 540.
            const QPoint moved = at - panFrom_;
            grid_->horizontalScrollBar()->setValue(panScroll_.x() - moved.x());
            grid_->verticalScrollBar()->setValue(panScroll_.y() - moved.y());
        }
        if (event.kind == Kind::Release && event.button == panButton_) panButton_ = Qt::NoButton;
        return event.kind != Kind::Leave;
    }
    // The second of two quick presses arrives as a double click, so that starts a pan too.
    const bool startsPan = (event.kind == Kind::Press || event.kind == Kind::DoubleClick) &&
                           (event.button == Qt::MiddleButton || (event.button == Qt::LeftButton && spaceHeld_));
    if (startsPan) {
        panButton_ = event.button;
        panFrom_ = at;
        panScroll_ = QPoint(grid_->horizontalScrollBar()->value(), grid_->verticalScrollBar()->value());
        return true;
    }
    if (event.button == Qt::MiddleButton) return true;   // the middle button only pans here
    if (shownLevel_ < 0) return true;
    return pointer_.Event(event);
}

// ---- painting ----

void MapWindow::DrawCell(QPainter& painter, int column, int row, const QRect& cell) {
    if (shownLevel_ < 0) return;
    // The stored image must hold only the plain cells. A highlight, floating region or camera
    // painted into it would stay there after it had moved on.
    if (paintingImage_) {
        cellPainter_.Paint(painter, column, row, cell, false);
        return;
    }
    const bool highlighted = settings_.Mode() == MapMode::Select && grid_->Selection().contains(column, row);
    PaintMapViewCell(painter, {Model(), cellPainter_, pointer_.Floating(), *part_, Host().PreviewCamera()}, column, row,
                     cell, highlighted);
}

// PaintCells() comes back through DrawCell() for the cells, and the flag tells it to leave out
// what lies over them. It must be off again before the overlays are painted.
void MapWindow::RenderGridImage(const QRect& pixels) {
    QPainter painter(&gridImage_);
    paintingImage_ = true;
    grid_->PaintCells(painter, pixels);
    paintingImage_ = false;
}

// Returns false when it has painted nothing, either because no level is shown or because the image
// would be too large.
bool MapWindow::PaintBackdrop(QPainter& painter, const QRect& exposed, const QRect& changed) {
    if (shownLevel_ < 0) return false;
    const GridLayout layout = grid_->CellLayout();
    const QRect whole(0, 0, layout.columns * layout.Pitch(), layout.rows * layout.Pitch());
    // The limit is 8388608 pixels. A level of 64 by 64 cells at a pitch of 17 needs 1088 * 1088 =
    // 1183744 and gets an image; at a pitch of 65 it needs 17305600 and does not. The product is
    // taken in long long so that it cannot overflow an int.
    if (static_cast<long long>(whole.width()) * whole.height() > kMaxGridImagePixels) {
        // Frees the memory. The empty image also differs in size from any grid, so zooming back in
        // range renders it afresh even if gridImageValid_ is still true.
        gridImage_ = QImage();
        return false;
    }
    if (!gridImageValid_ || gridImage_.size() != whole.size()) {
        if (gridImage_.size() != whole.size()) gridImage_ = QImage(whole.size(), QImage::Format_RGB32);
        RenderGridImage(whole);
        gridImageValid_ = true;
    } else if (!changed.isEmpty()) {
        // The cells an edit changed (a stroke's edges), with the marks reaching into them.
        const int p = layout.Pitch();
        RenderGridImage(changed.adjusted(-p, -p, p, p).intersected(whole));
    }
    painter.setClipRect(exposed);
    if (!whole.contains(exposed)) painter.fillRect(exposed, layout.background);
    const QRect inside = exposed.intersected(whole);
    painter.drawImage(inside.topLeft(), gridImage_, inside);
    // What lies over the cells, painted with its cells and their neighbours' marks.
    QRect over[3];
    if (settings_.Mode() == MapMode::Select) over[0] = grid_->Selection();
    // One cell before the region and two after it: at x 5 with a width of 4 the cells 4 to 10 are
    // painted, which takes in the outline just outside the region.
    if (const FloatingRegion& floating = pointer_.Floating(); floating.active)
        over[1] = QRect(floating.x - 1, floating.y - 1, part_->width + 3, part_->height + 3);
    if (const ViewCamera* camera = Host().PreviewCamera())
        over[2] = QRect(static_cast<int>(camera->x) - 1, static_cast<int>(camera->y) - 1, 3, 3);
    // paintingImage_ is false here, so DrawCell() paints these cells in full, with everything that
    // lies over them. Only the part within the exposed area is done.
    for (const QRect& cells : over) {
        if (cells.isEmpty()) continue;
        const QRect pixels = QRect(cells.left() * layout.Pitch(), cells.top() * layout.Pitch(),
                                   cells.width() * layout.Pitch(), cells.height() * layout.Pitch())
                                 .intersected(inside);
        if (pixels.isEmpty()) continue;
        // Keeps whatever PaintCells() sets on the painter from reaching the next rectangle.
        painter.save();
        grid_->PaintCells(painter, pixels);
        painter.restore();
    }
    return true;
}

// The block's edges are inclusive, as QRect's right() and bottom() are: a selection from column 3
// that is 4 wide gives left 3 and right 6. An empty selection gives a right edge below the left
// one.
CellBlock MapWindow::SelectedBlock() const {
    const QRect block = grid_->Selection();
    return CellBlock{block.left(), block.top(), block.right(), block.bottom()};
}

void MapWindow::StartPaste() {
    if (const std::string problem = pointer_.Paste().StartFromClipboard(); !problem.empty())
        Host().Dialogs().error(QStringLiteral("Paste region"), QString::fromStdString(problem));
}

// Leaves the level list, the title and the grid's size alone; those wait for Follow().
void MapWindow::Changed() {
    gridImageValid_ = false;
    grid_->UpdateAll();
    overview_->SetLevel(ShownActionLevel(Model()));
    UpdateActions();
    ShowStatus(pointerCell_);
}

// ---- the tools' site ----

bool MapWindow::PreviewTakesPress(QPoint cell) {
    // While the preview is open it takes every press, even one outside the cells, where the camera
    // stays put. No tool may act on the map underneath.
    if (Host().PreviewCamera() == nullptr) return false;
    if (cell.x() >= 0) Host().MovePreviewCamera(cell.x(), cell.y());
    return true;
}

void MapWindow::PlacedChanged() { Changed(); }

void MapWindow::ShowPointerInfo(QPoint gridPoint) {
    pointerCell_ = grid_->HitTest(gridPoint);
    ShowStatus(pointerCell_);
}

// An x of -1 means that the pointer is on no cell, and then only the grid size is shown. While a
// region floats, its text takes the place of the cell's.
void MapWindow::ShowStatus(QPoint cell) {
    QString text = QStringLiteral("Grid size %1").arg(grid_->CellSize());
    if (shownLevel_ >= 0 && cell.x() >= 0) {
        if (pointer_.Floating().active)
            text = QString::fromStdString(FloatText(Model(), pointer_.Floating(), *part_)) + QStringLiteral("    ") + text;
        else
            text = QString::fromStdString(CellInfoText(Model(), cell.x(), cell.y())) + QStringLiteral("    ") + text;
    }
    status_->setText(text);
}

QString MapWindow::StatusText() const { return status_->text(); }

void MapWindow::ShowPointerText(const std::string& text) { status_->setText(QString::fromStdString(text)); }

void MapWindow::PointerLeft(bool keepLabel) {
    pointerCell_ = QPoint(-1, -1);
    if (!keepLabel) ShowStatus(pointerCell_);
}

// The document has not changed, so the stored image stays valid and only the region over it is
// painted anew.
void MapWindow::FloatMoved() {
    grid_->UpdateAll();
    ShowStatus(pointerCell_);
}

void MapWindow::FloatChanged() {
    UpdateActions();
    FloatMoved();
}

// placed may be null, and the selection then stays as it was. The report's text is set after
// Changed(), which writes the status line itself and would overwrite it.
void MapWindow::RegionLanded(const PasteReport& report, const CellBlock* placed) {
    if (placed != nullptr)
        grid_->SetSelection(QRect(QPoint(placed->left, placed->top), QPoint(placed->right, placed->bottom)));
    Changed();
    const std::string said = PasteText(report);
    if (!said.empty()) status_->setText(QString::fromStdString(said));
    if (report.wallsAdded > 0 || report.objectsAdded > 0) Host().RefreshEpisodesPage();
}

void MapWindow::RegionRefused(const QString& caption, const std::string& reason) {
    grid_->UpdateAll();
    UpdateActions();
    Host().Dialogs().warning(caption, QString::fromStdString(reason));
}

// ---- the overview ----

MapOverview::MapOverview(MapWindow& window, GridView& grid, QWidget* parent)
    : QWidget(parent), window_(window), grid_(grid) {
    setCursor(Qt::PointingHandCursor);
    hide();
}

void MapOverview::SetLevel(const LevelRecord* level) {
    picture_ = level != nullptr ? PaintLevelMapPicture(*level, kOverviewSide) : QImage();
    // Two pixels of border on each side, matching the offset in PictureRect(). Without a picture
    // the overview keeps its full square.
    setFixedSize(picture_.isNull() ? QSize(kOverviewSide, kOverviewSide) : picture_.size() + QSize(4, 4));
    update();
}

QRect MapOverview::PictureRect() const { return QRect(QPoint(2, 2), picture_.size()); }

// Scales the visible part of the grid down to the picture. With 64 columns at a pitch of 17 the
// grid is 1088 wide; in a picture of 192, a view 544 wide scrolled to 340 starts at 2 + 60 = 62
// and is 96 wide. It is kept at least 2 pixels wide and high so that it can be seen at any zoom,
// then cut to just around the picture.
QRect MapOverview::ViewRect() const {
    const int pitch = grid_.CellSize() + grid_.GridLineWidth();
    const QRect picture = PictureRect();
    if (picture.isEmpty() || pitch <= 0) return {};
    const double sx = double(picture.width()) / (grid_.ColumnCount() * pitch);
    const double sy = double(picture.height()) / (grid_.RowCount() * pitch);
    const QPoint corner = grid_.ToGrid(QPoint(0, 0));
    const QSize view = grid_.viewport()->size();
    return QRect(picture.left() + qRound(corner.x() * sx), picture.top() + qRound(corner.y() * sy),
                 std::max(2, qRound(view.width() * sx)), std::max(2, qRound(view.height() * sy)))
        .intersected(picture.adjusted(-1, -1, 1, 1));
}

void MapOverview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x60, 0x60, 0x60));
    painter.drawImage(PictureRect().topLeft(), picture_);
    painter.setPen(QPen(QColor(0x00, 0x80, 0xFF), 2));
    painter.setBrush(QColor(0x00, 0x80, 0xFF, 0x30));
    painter.drawRect(ViewRect());
}

// The reverse of ViewRect(): 60 pixels into a picture of 192 is 60 * 1088 / 192 = 340 in the grid.
// A drag that leaves the picture gives a point beyond the grid, and the scroll bars hold the view
// at the edge.
void MapOverview::MoveViewTo(QPoint point) {
    const QRect picture = PictureRect();
    if (picture.isEmpty()) return;
    const int pitch = grid_.CellSize() + grid_.GridLineWidth();
    const QPoint inside = point - picture.topLeft();
    window_.CenterOn(QPoint(qRound(double(inside.x()) * grid_.ColumnCount() * pitch / picture.width()),
                            qRound(double(inside.y()) * grid_.RowCount() * pitch / picture.height())));
    update();
}

void MapOverview::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) MoveViewTo(event->position().toPoint());
}

void MapOverview::mouseMoveEvent(QMouseEvent* event) {
    // In a move event Qt reports no single button, so the held ones are tested instead.
    if (event->buttons() & Qt::LeftButton) MoveViewTo(event->position().toPoint());
}

// Does nothing until SetStampFolder() has supplied a function. The palette is made on the first
// call and kept; the folder is asked for each time, so a change of folder shows up at the next
// call.
void MapWindow::ShowStamps() {
    if (!stampFolder_) return;
    if (palette_ == nullptr) {
        palette_ = new StampPalette(Host().Dialogs(), this);
        palette_->setObjectName(QStringLiteral("MapWinStampPalette"));
        palette_->setFixedWidth(240);
        mapRow_->addWidget(palette_);
        connect(palette_, &StampPalette::chosen, this, [this](const QString& path) {
            // A stamp chosen in the palette does not pass through the Paste action, so the same
            // conditions are tested here. Reading it fills part_, which a region being moved still
            // needs.
            if (pointer_.Floating().moving || ShownActionLevel(Model()) == nullptr || !CanPasteRegion(Model())) return;
            if (const Outcome read = palette_->Read(path, *part_); !read) {
                Host().Dialogs().error(QStringLiteral("Stamp"), QString::fromStdString(read.Reason()));
                return;
            }
            // The map takes the keyboard, so that Enter, Esc, X, Y and Z act on the stamp.
            grid_->setFocus();
            pointer_.Paste().StartUnderPointer();
        });
    }
    palette_->SetFolder(stampFolder_());
    palette_->setVisible(!palette_->isVisible() || palette_->Folder() != stampFolder_());
}

}  // namespace corvane

/*
 * Builds the map editing page and keeps its widgets, the selected level and the tool settings
 * shared by the map views in step. Input comes from buttons, keys, lists and the grid's pointer;
 * the handlers change the model inside Edit and then refresh what depends on it. Mode, wall and
 * door kind live in toolSettings_, whose changed signal brings the widgets along. One buffer,
 * part_, serves copying, cutting, pasting and stamps and holds the floating region, so commands
 * that would overwrite it must wait while one is in use. The refresh methods set widgets behind
 * signal blockers, since showing a value would otherwise count as an edit.
 */
#include "map/ui/MapPage.h"

#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "widgets/Controls.h"
#include "widgets/DialogService.h"
#include "map/LevelSteps.h"
#include "map/ui/MapViewPainting.h"
#include "map/PlacedObjects.h"
#include "widgets/GridView.h"
#include "widgets/PlacedEntryPainter.h"
#include "widgets/OwnerDrawList.h"
#include "widgets/WallEntryPainter.h"
#include "map/Stamps.h"
#include "map/ui/StampPalette.h"
#include "widgets/Controls.h"
#include "widgets/Latin1.h"
#include "widgets/paint/MapImage.h"
#include "widgets/paint/PngFile.h"
#include "model/ObjectTypes.h"
#include "widgets/ObjectEntryPainter.h"
#include "widgets/ListClick.h"
#include "widgets/PartClipboard.h"
#include "widgets/Colors.h"

namespace corvane {

namespace {

constexpr int kListHeight = 21;

// The mark of a cell (an outline inside it) or of one of its sides (a bar
// along that side inside the cell), in a colour no wall uses.
void PaintMark(QPainter& painter, const QRect& cell, std::optional<EdgeSide> side) {
    const QColor colour(0xFF, 0x80, 0x00);
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond a QRect's right and bottom, hence the -1. In a cell
    // of 16 pixels the outlines cover 0 to 15 and 1 to 14, together a frame two pixels thick.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
    if (side) {
        // A quarter of the cell, but at least 2 pixels: 4 in a cell of 16, 2 in a cell of 4.
        const int bar = std::max(2, cell.width() / 4);
        QRect along = cell;
        switch (*side) {
            case EdgeSide::Top: along.setHeight(bar); break;
            case EdgeSide::Left: along.setWidth(bar); break;
            // QRect::right() is the last pixel inside, so the + 1 is needed for the full width:
            // with pixels 0 to 15 and a bar of 4 the bar starts at 12.
            case EdgeSide::Right: along.setLeft(cell.right() + 1 - bar); break;
            case EdgeSide::Bottom: along.setTop(cell.bottom() + 1 - bar); break;
        }
        painter.fillRect(along, colour);
    }
    painter.restore();
}

constexpr int kOwnerDrawBoxHeight = kOwnerDrawItemHeight + 6;

// An item's position is the colour number stored in the level (0 to 3), so the order must not
// change.
const QStringList& GreyItems() {
    static const QStringList items{QStringLiteral("Black"), QStringLiteral("Dark grey"), QStringLiteral("Light grey"),
                                   QStringLiteral("White")};
    return items;
}

}  // namespace

// pointer_ is given *part_, so part_ has to be declared before it in the class: members are
// initialised in the order of their declaration.
MapPage::MapPage(PageHost& host, QWidget* parent)
    : Page(host, QStringLiteral("TabSheet2"), kMapPage, parent), cellPainter_(host.Model()), part_(AllocatePart()),
      pointer_(*this, *part_) {
    const auto label = [this](const char* name, int x, int y, const QString& text) {
        return Place(new QLabel(text, this), name, x, y);
    };
    const auto spin = [this](const char* name, int x, int y, int low, int high, int step, int initial) {
        return SpinEdit(this, name, x, y, low, high, step, initial);
    };
    const auto combo = [this](const char* name, int x, int y, int width, const QStringList& items) {
        auto* widget = Place(new QComboBox(this), name, x, y, width, kListHeight);
        widget->addItems(items);
        return widget;
    };
    const auto radio = [this](const char* name, int x, int y, const QString& text) {
        return Place(new QRadioButton(text, this), name, x, y, 113, 17);
    };
    // The buttons get no handler here. AddActions uses the same object names, so a name changed in
    // one place must be changed in the other.
    const auto button = [this](const char* name, int x, int y, const QString& text) {
        return Place(new QPushButton(text, this), name, x, y, 75, 25);
    };

    label("Label7", 656, 8, QStringLiteral("Grid size:"));
    label("Label8", 496, 8, QStringLiteral("Map width:"));
    label("Label9", 496, 32, QStringLiteral("Map height:"));
    label("Label10", 496, 64, QStringLiteral("Wall:"));
    const QLabel* ceilingLabel = label("Label24", 496, 112, QStringLiteral("Ceiling color:"));
    label("Label25", 496, 136, QStringLiteral("Floor color:"));
    label("Label12", 496, 168, QStringLiteral("Object:"));
    label("Label11", 496, 216, QStringLiteral("Objects:"));
    label("Label13", 696, 408, QStringLiteral("Hero direction:"));
    // The cell under the pointer and its edges, or why a stroke draws nothing:
    // the free strip right of "Objects:".
    // Two lines, for what a paste leaves out; the tool tip holds a longer text.
    pointerLabel = new QLabel(this);
    pointerLabel->setObjectName(QStringLiteral("MapLbl1"));
    pointerLabel->setGeometry(552, 208, 238, 24);
    pointerLabel->setWordWrap(true);
    pointerLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    mapGrid = Place(new GridView(this), "MapGrid", 8, 8, 473, 521);
    mapGrid->SetCellSize(16);
    mapGrid->SetOverdraw(1);   // door marks reach into the left and upper neighbours
    mapGrid->SetRangeSelectEnabled(true);
    // Runs at the beginning of a paint, before the cells are drawn, so the cell painter can
    // prepare once for all of them.
    mapGrid->SetPaintBegin([this] { cellPainter_.Prepare(); });
    mapGrid->SetCellPainter(
        [this](QPainter& painter, int column, int row, const QRect& cell) { DrawGridCell(painter, column, row, cell); });
    mapGrid->viewport()->setMouseTracking(true);   // the pointer label follows the pointer
    pointer_.Attach(*mapGrid);

    // The initial 16 repeats the grid's cell size set above, because no signal is connected yet
    // that would carry it over.
    gridSizeEdit = spin("MapEd1", 704, 8, 4, 256, 1, 16);
    mapWidthEdit = spin("MapEd2", 560, 8, 0, kMaxMapDimension, 1, 0);
    mapHeightEdit = spin("MapEd3", 560, 32, 0, kMaxMapDimension, 1, 0);

    // The painters below hold on to the host's model, not to a copy, so they draw what it contains
    // at the time of painting.
    const EditorModel& data = host.Model();
    wallChoice = new OwnerDrawComboBox(
        [&data](QPainter& painter, int index, const QRect& rect, bool selected, bool listHasFocus) {
            PaintWallEntry(painter, data, index, rect, selected, listHasFocus);
        },
        this);
    Place(wallChoice, "MapList1", 536, 64, 121, kOwnerDrawBoxHeight);

    drawModeRadio = radio("MapRad1", 664, 48, QStringLiteral("Draw"));
    doorModeRadio = radio("MapRad2", 664, 72, QStringLiteral("Door"));
    clearModeRadio = radio("MapRad3", 664, 96, QStringLiteral("Clear"));
    selectModeRadio = radio("MapRad4", 664, 120, QStringLiteral("Select:"));

    doorKindList = combo("MapList6", 712, 72, 65,
                     {QStringLiteral("Middle"), QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Vanish")});
    // The grey lists stand at 560, or right of "Ceiling color:" where the
    // font makes that caption wider than its place.
    const int greyLeft = std::max(560, ceilingLabel->geometry().right() + 7);
    ceilingColorList = combo("MapList4", greyLeft, 112, 81, GreyItems());
    floorColorList = combo("MapList5", greyLeft, 136, 81, GreyItems());
    // Adding items selects the first one; this takes it back until a level is shown. The handlers
    // are connected further down, so nothing is stored.
    for (QComboBox* list : {ceilingColorList, floorColorList, doorKindList}) list->setCurrentIndex(-1);

    button("MapBtn1", 696, 152, QStringLiteral("Room"));
    button("MapBtn2", 696, 184, QStringLiteral("Clear"));

    // The lambda reads objectChoice when an entry is painted. It cannot take the pointer's value
    // now, as the member is assigned only after this expression.
    objectChoice = new OwnerDrawComboBox(
        ObjectEntryPainter(data, ObjectList::Objects, [this](int index) { return objectChoice->itemText(index); }), this);
    Place(objectChoice, "MapList2", 536, 168, 145, kOwnerDrawBoxHeight);
    placedList = Place(new QListWidget(this), "MapList3", 496, 232, 185, 297);
    placedList->setUniformItemSizes(true);
    placedList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries are as wide as the list; only the vertical scroll bar is needed.
    placedList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not own its delegate, so the list is passed as its parent and deletes it.
    placedList->setItemDelegate(new OwnerDrawDelegate(PlacedEntryPainter(data), placedList));
    button("MapBtn3", 696, 232, QStringLiteral("Add"));
    button("MapBtn4", 696, 264, QStringLiteral("Delete"));
    button("MapBtn5", 696, 296, QStringLiteral("Move up"));
    button("MapBtn6", 696, 328, QStringLiteral("Move down"));
    button("MapBtn7", 696, 376, QStringLiteral("Set position"));
    heroDirectionEdit = spin("MapEd4", 696, 424, 0, 360, 2, 0);
    button("MapBtn8", 696, 452, QStringLiteral("Preview"));
    // The Check window: what the level checks find in the selected episode.
    button("MapBtnCheck", 696, 480, QStringLiteral("Check"));
    // In free space below the hero direction.
    exportImageButton = button("MapExportBtn", 696, 508, QStringLiteral("Export map image..."));
    exportImageButton->setFixedWidth(89);
    FitCaption(exportImageButton);

    // The width is the pointer label's right edge (552 + 238); the height is the grid's bottom (8
    // + 521) with the same margin of 8 as above it.
    setMinimumSize(790, 537);

    // The connections come after the widgets have their first values, so that building the page
    // runs no handler.
    connect(gridSizeEdit, &QSpinBox::valueChanged, this, &MapPage::SetGridSize);
    connect(mapWidthEdit, &QSpinBox::valueChanged, this, &MapPage::ChangeMapWidth);
    connect(mapHeightEdit, &QSpinBox::valueChanged, this, &MapPage::ChangeMapHeight);
    // The door kind list shares the ceiling list's change handler; the kind is
    // read from the list when a door is drawn.
    connect(doorKindList, &QComboBox::currentIndexChanged, this, &MapPage::ChangeCeilingColor);
    connect(ceilingColorList, &QComboBox::currentIndexChanged, this, &MapPage::ChangeCeilingColor);
    connect(floorColorList, &QComboBox::currentIndexChanged, this, &MapPage::ChangeFloorColor);
    connect(mapGrid, &GridView::selectionChanged, this, &MapPage::GridSelectionChanged);
    connect(mapGrid, &GridView::zoomRequested, this, &MapPage::ZoomGrid);
    connect(wallChoice, &QComboBox::currentIndexChanged, this, &MapPage::UpdateControls);
    // The wall, the door kind and the mode are the map views' shared settings.
    connect(wallChoice, &QComboBox::currentIndexChanged, &toolSettings_, &MapToolSettings::SetWall);
    connect(doorKindList, &QComboBox::currentIndexChanged, &toolSettings_, &MapToolSettings::SetDoorKind);
    // This also brings in changes made in another map view that shares the settings.
    connect(&toolSettings_, &MapToolSettings::changed, this, &MapPage::ShowToolSettings);
    connect(objectChoice, &QComboBox::currentIndexChanged, this, &MapPage::ChooseObject);
    // The placed list's click handler runs for a new selection (mouse or
    // keyboard) and for a click on the entry already selected.
    ConnectListClick(placedList, [this] { if (placedList->currentRow() >= 0) SelectClickedEntry(); });
    connect(heroDirectionEdit, &QSpinBox::valueChanged, this, &MapPage::ChangeHeroDirection);
    // Ctrl+V follows what the clipboard holds.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
    // Comes after the widgets, because the actions refer to them by name and the region keys are
    // attached to mapGrid.
    AddActions();
    FitCaptions(this);
}

// Each button (and mode radio button) runs its action and is enabled exactly
// while the action's can-check holds.
void MapPage::AddActions() {
    // The drawing modes need a wall to draw with.
    const auto canDraw = [this] { return MapToolBlocker(Model(), MapMode::Draw, 0) == nullptr; };
    // A click on a radio button leaves the tools chosen by key.
    const auto radioClicked = [this] {
        toolMode_ = MapMode::None;
        ModeChanged();
    };
    AddAction(QStringLiteral("MapRad1"), QStringLiteral("Draw"), radioClicked, canDraw);
    AddAction(QStringLiteral("MapRad2"), QStringLiteral("Door"), radioClicked, canDraw);
    AddAction(QStringLiteral("MapRad3"), QStringLiteral("Clear"), radioClicked, canDraw);
    // Selecting has no can-check, as it draws nothing and needs no wall.
    AddAction(QStringLiteral("MapRad4"), QStringLiteral("Select:"), radioClicked);
    AddAction(QStringLiteral("MapBtn1"), QStringLiteral("Room"), [this] { FillRoom(); },
              [this] { return CanMapRoom(Model(), Mode(), wallChoice->currentIndex()); });
    AddAction(QStringLiteral("MapBtn2"), QStringLiteral("Clear"), [this] { ClearBlock(); },
              [this] { return CanMapClearBlock(Model(), Mode()); });
    AddAction(QStringLiteral("MapBtn3"), QStringLiteral("Add"), [this] { AddObject(); },
              [this] { return CanAddPlacedObject(Model()); });
    AddAction(QStringLiteral("MapBtn4"), QStringLiteral("Delete"), [this] { DeleteObject(); },
              [this] { return PlacedSelected(Model()); });
    AddAction(QStringLiteral("MapBtn5"), QStringLiteral("Move up"), [this] { MoveObjectUp(); },
              [this] { return CanMovePlacedUp(Model()); });
    AddAction(QStringLiteral("MapBtn6"), QStringLiteral("Move down"), [this] { MoveObjectDown(); },
              [this] { return CanMovePlacedDown(Model()); });
    // Takes the armed state too, so the action has to be updated whenever a placement is armed or
    // ends.
    AddAction(QStringLiteral("MapBtn7"), QStringLiteral("Set position"), [this] { StartSetPosition(); },
              [this] { return CanArmPlacement(Model(), pointer_.SetPosition().Armed()); });
    AddAction(QStringLiteral("MapBtn8"), QStringLiteral("Preview"), [this] { OpenPreview(); });
    AddAction(QStringLiteral("MapBtnCheck"), QStringLiteral("Check"), [this] { Host().ShowChecks(); });
    AddAction(QStringLiteral("MapExportBtn"), QStringLiteral("Export map image..."), [this] { ExportMapImage(); });

    // The region commands: keys of the map grid only, while it has the
    // keyboard focus (a click or a drag on it gives it): the lists of this and
    // the other pages and the text fields keep their own Ctrl+C, Ctrl+V and
    // Delete. The keys that act on a floating region do nothing else while
    // none floats.
    // The modes' keys, on the map grid as the region keys are.
    const struct {
        const char* name;
        const char* caption;
        MapMode mode;
        Qt::Key key;
    } modeKeys[] = {{"MapKeyDraw", "Draw", MapMode::Draw, Qt::Key_D},
                    {"MapKeyDoor", "Door", MapMode::Door, Qt::Key_O},
                    {"MapKeyClear", "Clear", MapMode::Clear, Qt::Key_C},
                    {"MapKeySelect", "Select:", MapMode::Select, Qt::Key_S},
                    {"MapKeyLine", "Line", MapMode::Line, Qt::Key_L},
                    {"MapKeyRectangle", "Rectangle", MapMode::Rectangle, Qt::Key_R}};
    // The mode is copied into the lambda, since the table is gone when this method returns. An
    // empty function means no can-check.
    for (const auto& k : modeKeys)
        AddRegionAction(k.name, QString::fromLatin1(k.caption), [this, m = k.mode] { ChooseMode(m); },
                        k.mode == MapMode::Select ? std::function<bool()>() : std::function<bool()>(canDraw),
                        {QKeySequence(k.key)});
    // Copying, cutting and saving a stamp write to part_, which holds the floating region, so they
    // are off while one floats.
    const auto canCopy = [this] { return !RegionFloats() && CanCopyRegion(Model(), Mode(), SelectedBlock()); };
    // Placing and transforming are also off while the region is being moved.
    const auto floats = [this] { return RegionFloats() && !pointer_.Floating().moving; };
    // The hero's direction: [ and ] a quarter turn, H toward the cell under the pointer.
    const auto turnHero = [this](std::function<bool()> turn) {
        return [this, turn] {
            bool changed = false;
            Edit(QStringLiteral("Hero direction"), [&] { changed = turn(); });
            if (changed) RefreshPlacedObjects();
        };
    };
    const std::function<bool()> hasHero = [this] { return CanTurnHero(Model()); };
    AddRegionAction("MapHeroTurnLeft", QStringLiteral("Turn the hero counter-clockwise"),
                    turnHero([this] { return TurnHero(Model(), -1); }), hasHero, {QKeySequence(Qt::Key_BracketLeft)});
    AddRegionAction("MapHeroTurnRight", QStringLiteral("Turn the hero clockwise"),
                    turnHero([this] { return TurnHero(Model(), 1); }), hasHero, {QKeySequence(Qt::Key_BracketRight)});
    // The cell is read when the key is pressed, not when the action is made; it is (-1, -1) once
    // the pointer has left the map.
    AddRegionAction("MapHeroToward", QStringLiteral("Turn the hero toward the pointer"),
                    turnHero([this] { return PointHeroAt(Model(), pointerCell_.x(), pointerCell_.y()); }), hasHero,
                    {QKeySequence(Qt::Key_H)});
    // Stamps: Ctrl+Alt+S keeps the block (Ctrl+Shift+S is the window's Save As), P shows the palette.
    AddRegionAction("MapSaveStamp", QStringLiteral("Save as stamp"), [this] { SaveAsStamp(); }, canCopy,
                    {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)});
    AddRegionAction("MapShowStamps", QStringLiteral("Stamps"), [this] { ShowStamps(); }, {},
                    {QKeySequence(Qt::Key_P)});
    AddRegionAction("MapCopyRegion", QStringLiteral("Copy region"), [this] { CopyRegionToClipboard(); }, canCopy,
                    {QKeySequence(QKeySequence::Copy)});
    AddRegionAction("MapCutRegion", QStringLiteral("Cut region"), [this] { CutRegionToClipboard(); }, canCopy,
                    {QKeySequence(QKeySequence::Cut)});
    AddRegionAction("MapClearRegion", QStringLiteral("Clear region"), [this] { ClearSelectedRegion(); }, canCopy,
                    {QKeySequence(Qt::Key_Delete)});
    // Pasting stays possible while a region floats, as long as it is not being moved. The check on
    // the clipboard is only a first one; StartPaste reports contents that turn out to be unusable.
    AddRegionAction("MapPasteRegion", QStringLiteral("Paste region"), [this] { StartPaste(); },
                    [this] { return !pointer_.Floating().moving && CanPasteRegion(Model()) && ClipboardMayHoldPart(); },
                    {QKeySequence(QKeySequence::Paste)});
    // Qt has separate codes for the main Enter key and the keypad's.
    AddRegionAction("MapPlaceRegion", QStringLiteral("Place region"), [this] { PlaceFloatingRegion(); }, floats,
                    {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Unlike the other keys for a floating region, this one also works during a move, so that Esc
    // can break it off.
    AddRegionAction("MapDropRegion", QStringLiteral("Drop region"), [this] { DropFloatingRegion(); },
                    [this] { return RegionFloats(); }, {QKeySequence(Qt::Key_Escape)});
    AddRegionAction("MapMirrorRegionX", QStringLiteral("Mirror left-right"),
                    [this] { TransformFloatingRegion(RegionTransform::MirrorX); }, floats, {QKeySequence(Qt::Key_X)});
    AddRegionAction("MapMirrorRegionY", QStringLiteral("Mirror top-bottom"),
                    [this] { TransformFloatingRegion(RegionTransform::MirrorY); }, floats, {QKeySequence(Qt::Key_Y)});
    AddRegionAction("MapTurnRegionRight", QStringLiteral("Turn clockwise"),
                    [this] { TransformFloatingRegion(RegionTransform::TurnClockwise); }, floats,
                    {QKeySequence(Qt::Key_Z)});
    AddRegionAction("MapTurnRegionLeft", QStringLiteral("Turn counter-clockwise"),
                    [this] { TransformFloatingRegion(RegionTransform::TurnCounterClockwise); }, floats,
                    {QKeySequence(Qt::SHIFT | Qt::Key_Z)});
    // The previous and the next action level of the episode.
    for (const auto& [name, caption, direction, key] :
         {std::tuple("MapPrevLevel", "Previous action level", -1, Qt::Key_PageUp),
          std::tuple("MapNextLevel", "Next action level", 1, Qt::Key_PageDown)}) {
        // These shortcuts belong to the page and not to the grid, so they also work while one of
        // the page's lists or fields has the focus.
        Action* action = AddAction(QString::fromLatin1(name), QString::fromLatin1(caption),
                                   [this, direction] { StepLevel(direction); },
                                   [this, direction] {
                                       // A negative answer means there is no action level in that
                                       // direction, which disables the key at either end.
                                       return NeighbourActionLevel(Model(), Model().selectedLevel, direction) >= 0;
                                   });
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

// The action is registered under its name like the buttons' actions, but its keys are attached to
// mapGrid. With this shortcut context they work only while the grid or a child of it has the
// focus.
void MapPage::AddRegionAction(const char* name, const QString& caption, std::function<void()> run,
                              std::function<bool()> canRun, const QList<QKeySequence>& keys) {
    Action* action = AddAction(QString::fromLatin1(name), caption, std::move(run), std::move(canRun));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    mapGrid->addAction(action);
}

void MapPage::showEvent(QShowEvent* event) {
    Page::showEvent(event);
    // A spontaneous show comes from the window system, for example after the window was minimised.
    // Refreshing then would end a pending placement and reset the chosen wall.
    if (event->spontaneous()) return;
    RefreshMapPage();
    mapGrid->setFocus();   // the region keys work at once
}

// A region cannot stay afloat on a hidden page, where the keys that place or drop it do not work.
void MapPage::hideEvent(QHideEvent* event) {
    Page::hideEvent(event);
    if (RegionFloats()) DropFloatingRegion();
}

MapMode MapPage::Mode() const { return toolSettings_.Mode(); }

// The radio buttons' mode, into the shared settings.
MapMode MapPage::CheckedMode() const {
    // With no button checked, as after a line or rectangle tool was chosen, the answer is None;
    // ModeChanged then relies on toolMode_.
    if (drawModeRadio->isChecked()) return MapMode::Draw;
    if (doorModeRadio->isChecked()) return MapMode::Door;
    if (clearModeRadio->isChecked()) return MapMode::Clear;
    if (selectModeRadio->isChecked()) return MapMode::Select;
    return MapMode::None;
}

// The shared settings changed (here or in another map view): the controls show them.
void MapPage::ShowToolSettings() {
    const MapMode shown = toolSettings_.Mode();
    const std::pair<QRadioButton*, MapMode> radios[] = {
        {drawModeRadio, MapMode::Draw}, {doorModeRadio, MapMode::Door},
        {clearModeRadio, MapMode::Clear}, {selectModeRadio, MapMode::Select}};
    // The line and rectangle tools are chosen by key and check no radio button.
    toolMode_ = shown == MapMode::Line || shown == MapMode::Rectangle ? shown : MapMode::None;
    for (const auto& [radio, mode] : radios)
        if (mode == shown) radio->setChecked(true);
    if (shown == MapMode::None || toolMode_ != MapMode::None)
        for (const auto& [radio, mode] : radios) {
            // Qt does not let the checked button of an exclusive group be unchecked, so
            // exclusiveness is lifted for the moment of the change.
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
    {
        // Without the blockers, showing the wall and the door kind would send them back to the
        // shared settings that are just being shown.
        const QSignalBlocker wallBlocker(wallChoice);
        // A wall number beyond this list's end leaves the present choice alone.
        if (toolSettings_.Wall() < wallChoice->count()) wallChoice->setCurrentIndex(toolSettings_.Wall());
        const QSignalBlocker doorBlocker(doorKindList);
        doorKindList->setCurrentIndex(toolSettings_.DoorKindItem());
    }
    UpdateControls();
    mapGrid->UpdateAll();
}

// The selected level belongs to the model and is shown on the episodes page too, so both pages are
// refreshed. At the end of the row nothing happens.
void MapPage::StepLevel(int direction) {
    if (!StepToActionLevel(Model(), direction)) return;
    Host().RefreshEpisodesPage();
    RefreshMapPage();
}

// QRect's right and bottom are inclusive, and so is the block: a selection of the single cell (3,
// 5) gives 3, 5, 3, 5.
CellBlock MapPage::SelectedBlock() const {
    const QRect block = mapGrid->Selection();
    return CellBlock{block.left(), block.top(), block.right(), block.bottom()};
}

// Rebuilds the page for the selected level and returns the wall and door kind to their first
// items. It has to run after the selected level changes; RefreshPlacedObjects alone does not
// adjust the grid's size.
void MapPage::RefreshMapPage() {
    EditorModel& data = Model();
    if (const LevelRecord* level = SelectedLevel(data)) {
        // The spin boxes show the stored size; the grid follows it directly, so
        // showing the page stores nothing.
        const QSignalBlocker widthBlocker(mapWidthEdit);
        const QSignalBlocker heightBlocker(mapHeightEdit);
        mapWidthEdit->setValue(level->width);
        mapHeightEdit->setValue(level->height);
        // The grid keeps at least one column and one row even where the level stores 0, while the
        // spin boxes show the stored number.
        mapGrid->SetColumnCount(std::clamp(level->width, 1, kMaxMapDimension));
        mapGrid->SetRowCount(std::clamp(level->height, 1, kMaxMapDimension));
    }
    FillWallChoice(0);
    // A stroke, a pending placement or a floating region ends before the
    // rebuild, so that the rebuild shows "Set position" available again.
    pointer_.EndAll();
    RefreshPlacedObjects();
    // As the list's signal is blocked, the shared door kind has to be set separately below.
    const QSignalBlocker blocker(doorKindList);
    doorKindList->setCurrentIndex(0);
    toolSettings_.SetDoorKind(0);
}

// Keeps the wanted wall as far as the library allows: asked for 5 with 3 walls, it chooses 2; with
// no walls it chooses none.
void MapPage::FillWallChoice(int keep) {
    const QSignalBlocker blocker(wallChoice);
    wallChoice->clear();
    const int walls = std::clamp(Model().wallCount, 0, kMaxWalls);
    for (int i = 0; i < walls; ++i) wallChoice->addItem(QString::number(i));
    wallChoice->setCurrentIndex(walls > 0 ? std::clamp(keep, 0, walls - 1) : -1);
    // The blocked list tells nobody about its new choice, so it is passed to the shared settings
    // here.
    toolSettings_.SetWall(wallChoice->currentIndex());
}

// Refreshes what depends on the placed entries, the hero and the colours, then the actions, the
// grid and the pointer label. Handlers call it after a change to the map's contents that leaves
// its size alone.
void MapPage::RefreshPlacedObjects() {
    const EditorModel& data = Model();
    const LevelRecord* level = SelectedLevel(data);
    // With the hero or nothing selected, the choice keeps what the next "Add" places.
    const int chosen = objectChoice->currentIndex();
    FillObjectChoice();
    {
        const QSignalBlocker blocker(objectChoice);
        objectChoice->setCurrentIndex(ObjectChoiceShown(data, chosen));
    }
    FillNumberList(*placedList, level != nullptr ? std::clamp(level->placedCount, 0, kMaxPlaced) : 0, 0,
                   data.selectedPlaced);
    {
        // A level without a hero shows 0, not the direction of another level's hero.
        const QSignalBlocker blocker(heroDirectionEdit);
        heroDirectionEdit->setValue(level != nullptr ? std::max(HeroDirection(*level), 0) : 0);
    }
    if (level != nullptr) {
        // Without the blockers, showing another level's colours would run the handlers that store
        // a colour.
        const QSignalBlocker ceilingBlocker(ceilingColorList);
        const QSignalBlocker floorBlocker(floorColorList);
        // A stored colour outside 0 to 3 shows as an empty choice, so a 4 is not passed off as one
        // of the greys.
        ceilingColorList->setCurrentIndex(level->ceilingColor >= 0 && level->ceilingColor <= 3 ? level->ceilingColor : -1);
        floorColorList->setCurrentIndex(level->floorColor >= 0 && level->floorColor <= 3 ? level->floorColor : -1);
    }
    UpdateControls();
    mapGrid->UpdateAll();
    RefreshPointerLabel();
}

// Brings the enabled states and tool tips up to date without touching the values. It has to follow
// each change that a can-check depends on, such as the mode or the number of walls.
void MapPage::UpdateControls() {
    const EditorModel& data = Model();
    UpdateActions();
    // Why the drawing modes are off, where they are.
    const char* noDrawing = MapToolBlocker(data, MapMode::Draw, 0);
    const std::pair<QRadioButton*, MapMode> radios[] = {
        {drawModeRadio, MapMode::Draw}, {doorModeRadio, MapMode::Door}, {clearModeRadio, MapMode::Clear}};
    for (const auto& [radio, radioMode] : radios)
        radio->setToolTip(noDrawing != nullptr ? QString::fromLatin1(noDrawing) : ModeHelp(radioMode));
    selectModeRadio->setToolTip(ModeHelp(MapMode::Select));
    // The value controls have no action: they follow their can-checks here.
    wallChoice->setEnabled(data.wallCount > 0);
    objectChoice->setEnabled(CanUseObjectChoice(data));
    heroDirectionEdit->setEnabled(CanSetHeroDirection(data));
}

int MapPage::ChosenWall() const { return toolSettings_.Wall(); }

int MapPage::ChosenDoorKind() const { return toolSettings_.DoorKindItem(); }

// While a preview camera exists the press belongs to it, even beside the map, where the camera
// stays put. The answer is false only without a camera.
bool MapPage::PreviewTakesPress(QPoint cell) {
    if (Host().PreviewCamera() == nullptr) return false;
    if (cell.x() >= 0) Host().MovePreviewCamera(cell.x(), cell.y());
    return true;
}

void MapPage::ShowPointerInfo(QPoint gridPoint) {
    const QPoint cell = mapGrid->HitTest(gridPoint);
    // What a paste or move did stays until the pointer leaves its cell.
    if (reportCell_.x() >= 0 && cell == reportCell_) return;
    // Once the pointer has left, the report is over: coming back to the cell shows the ordinary
    // text.
    reportCell_ = QPoint(-1, -1);
    pointerCell_ = cell;
    SetPointerText(PointerCellText());
}

// Off the map the text stays empty, without the tool's name, so the label does not show a bare
// "Line: ".
std::string MapPage::PointerCellText() {
    std::string text = CellInfoText(Model(), pointerCell_.x(), pointerCell_.y());
    // The tools without a radio button say which is chosen.
    if (text.empty()) return text;
    if (Mode() == MapMode::Line) return "Line: " + text;
    if (Mode() == MapMode::Rectangle) return "Rectangle: " + text;
    return text;
}

// Chooses between the floating region's text and that of the cell under the pointer; with neither,
// the label keeps what it shows. It also ends a waiting report, so a report must be set after
// calling this.
void MapPage::RefreshPointerLabel() {
    reportCell_ = QPoint(-1, -1);
    if (RegionFloats())
        SetPointerText(FloatText(Model(), pointer_.Floating(), *part_));
    else if (pointerCell_.x() >= 0)
        SetPointerText(PointerCellText());
}

void MapPage::SetPointerText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    pointerLabel->setText(shown);
    const QRect room(QPoint(0, 0), pointerLabel->size());
    // Measures the text wrapped to the label's width. If it needs more than the label's height,
    // the tool tip carries the whole of it.
    const bool fits = room.contains(pointerLabel->fontMetrics().boundingRect(room, Qt::TextWordWrap, shown));
    pointerLabel->setToolTip(fits ? QString() : shown);
}

// The cell is forgotten in either case; keepLabel only saves the text, for instance one that
// should still be read after the pointer has gone.
void MapPage::PointerLeft(bool keepLabel) {
    pointerCell_ = QPoint(-1, -1);
    if (!keepLabel) pointerLabel->clear();
}

// For a change of position only: the keys available stay the same, so the actions are left alone.
void MapPage::FloatMoved() {
    mapGrid->UpdateAll();
    RefreshPointerLabel();
}

// For a region that began or stopped floating or changed its state: the can-checks ask about that,
// so the actions are updated first.
void MapPage::FloatChanged() {
    UpdateActions();
    FloatMoved();
}

// The grid asks for the next size; the size edit keeps it within its range
// and sets it (the grid keeps the point under the pointer in place).
void MapPage::ZoomGrid(int cellSize) { gridSizeEdit->setValue(cellSize); }

// The object choice: "0" .. objectCount - 1, then the marker items. Items are
// reused, so a rebuild from the list's own change handler keeps its popup.
void MapPage::FillObjectChoice() {
    const EditorModel& data = Model();
    const QSignalBlocker blocker(objectChoice);
    // ObjectChoiceCount includes the marker items, so taking them off leaves the number of real
    // objects.
    const int objects = ObjectChoiceCount(data) - kPlacedMarkerCount;
    const int count = ObjectChoiceCount(data);
    while (objectChoice->count() > count) objectChoice->removeItem(objectChoice->count() - 1);
    QString scratch;
    for (int i = 0; i < count; ++i) {
        // With 10 objects, items 0 to 9 show their own number, item 10 shows kFirstPlacedMarker
        // and item 11 the number after it.
        const QString& text = NumberText(i < objects ? i : kFirstPlacedMarker + (i - objects), scratch);
        if (i < objectChoice->count()) {
            if (objectChoice->itemText(i) != text) objectChoice->setItemText(i, text);
        } else {
            objectChoice->addItem(text);
        }
    }
    // Nothing stays chosen here; RefreshPlacedObjects picks the item to show afterwards.
    objectChoice->setCurrentIndex(-1);
    // An item whose number stayed the same may stand for an object that looks different now, so
    // the list is repainted in any case.
    objectChoice->update();
}

void MapPage::SetGridSize(int value) { mapGrid->SetCellSize(value); }

// The grid gets its new column count only if the model took the value. RefreshMapPage blocks this
// handler when it shows a level's stored width.
void MapPage::ChangeMapWidth(int value) {
    bool changed = false;
    Edit(QStringLiteral("Map width"), [&] { changed = SetMapWidth(Model(), value); });
    if (changed) mapGrid->SetColumnCount(value);
    // The cell under the pointer may have come into being or vanished with the new size.
    RefreshPointerLabel();
}

void MapPage::ChangeMapHeight(int value) {
    bool changed = false;
    Edit(QStringLiteral("Map height"), [&] { changed = SetMapHeight(Model(), value); });
    if (changed) mapGrid->SetRowCount(value);
    RefreshPointerLabel();
}

void MapPage::ChooseMode(MapMode chosen) {
    // Pressing the key of the current mode must not break off a drag.
    if (chosen == Mode()) return;
    // A drag begun in the old mode ends before the mode changes, so it is not continued with
    // another tool.
    pointer_.EndDrags();
    QRadioButton* radio = chosen == MapMode::Draw     ? drawModeRadio
                          : chosen == MapMode::Door   ? doorModeRadio
                          : chosen == MapMode::Clear  ? clearModeRadio
                          : chosen == MapMode::Select ? selectModeRadio
                                                      : nullptr;
    // Only Line and Rectangle are kept here; for the other modes the radio button is the record.
    toolMode_ = radio == nullptr ? chosen : MapMode::None;
    if (radio != nullptr) {
        radio->setChecked(true);
    } else {
        // The tools chosen by key check no radio button.
        for (QRadioButton* r : {drawModeRadio, doorModeRadio, clearModeRadio, selectModeRadio}) {
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
    }
    // toolMode_ and the buttons must both be settled by now, as the mode is worked out from them.
    ModeChanged();
    // Comes last: with no button to hover over, the label is the place where the tool's help
    // shows.
    if (radio == nullptr) SetPointerText(ModeHelp(chosen).toStdString());
}

void MapPage::ModeChanged() {
    // A tool chosen by key takes precedence over the radio buttons.
    toolSettings_.SetMode(toolMode_ != MapMode::None ? toolMode_ : CheckedMode());
    UpdateControls();
    mapGrid->UpdateAll();
}

// Reads the ceiling list itself and takes no index, so it can also be connected to the door kind
// list without storing a door kind as a colour.
void MapPage::ChangeCeilingColor() {
    Edit(QStringLiteral("Ceiling color"), [&] { SetCeilingColor(Model(), ceilingColorList->currentIndex()); });
}

void MapPage::ChangeFloorColor() {
    Edit(QStringLiteral("Floor color"), [&] { SetFloorColor(Model(), floorColorList->currentIndex()); });
}

// Room works on the selected block with the wall shown in the list. The grid is repainted only if
// MapRoom changed something; the label is refreshed either way, as the pointer may be over a cell
// of the block.
void MapPage::FillRoom() {
    bool changed = false;
    Edit(QStringLiteral("Room"), [&] { changed = MapRoom(Model(), Mode(), SelectedBlock(), wallChoice->currentIndex()); });
    if (changed) mapGrid->UpdateAll();
    RefreshPointerLabel();
}

void MapPage::ClearBlock() {
    bool changed = false;
    Edit(QStringLiteral("Clear block"), [&] { changed = MapClearBlock(Model(), Mode(), SelectedBlock()); });
    if (changed) mapGrid->UpdateAll();
    RefreshPointerLabel();
}

void MapPage::CopyRegionToClipboard() {
    // If the block cannot be copied, the clipboard keeps what it had.
    if (CopyRegion(Model(), SelectedBlock(), *part_, false)) PutPartOnClipboard(*part_);
    UpdateActions();
}

void MapPage::CutRegionToClipboard() {
    Edit(QStringLiteral("Cut region"), [&] { CutRegion(Model(), SelectedBlock(), *part_); });
    // The part's kind tells whether there is a region to hand over. The clipboard is filled after
    // the edit, from the part that CutRegion was given.
    if (part_->kind == PartKind::Region) PutPartOnClipboard(*part_);
    RefreshPlacedObjects();
}

void MapPage::ClearSelectedRegion() {
    Edit(QStringLiteral("Clear region"), [&] { ClearRegion(Model(), SelectedBlock()); });
    RefreshPlacedObjects();
}

// An empty sentence means the region floats now; anything else is the reason why it does not.
void MapPage::StartPaste() {
    if (const std::string problem = pointer_.Paste().StartFromClipboard(); !problem.empty())
        Host().Dialogs().error(QStringLiteral("Paste region"), QString::fromStdString(problem));
}

// A folder set by SetStampFolder takes precedence over the one in the application's data location.
QString MapPage::StampFolder() const {
    if (!stampFolder_.isEmpty()) return stampFolder_;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/stamps");
}

void MapPage::SetStampFolder(const QString& folder) {
    stampFolder_ = folder;
    // Passes on the folder in effect and not the argument, so an empty one returns the palette to
    // the default.
    if (stampPalette_ != nullptr) stampPalette_->SetFolder(StampFolder());
}

void MapPage::ShowStamps() {
    // The window is made at the first use and then kept. The page is its parent and deletes it,
    // and Qt::Tool keeps it above the main window.
    if (stampWindow_ == nullptr) {
        stampWindow_ = new QWidget(this, Qt::Tool);
        stampWindow_->setObjectName(QStringLiteral("StampWindow"));
        stampWindow_->setWindowTitle(QStringLiteral("Stamps"));
        stampPalette_ = new StampPalette(Host().Dialogs(), stampWindow_);
        stampPalette_->setObjectName(QStringLiteral("StampPalette"));
        auto* layout = new QVBoxLayout(stampWindow_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stampPalette_);
        stampWindow_->resize(260, 420);
        connect(stampPalette_, &StampPalette::chosen, this, &MapPage::ChooseStamp);
    }
    // Done at each showing, since SetStampFolder can do no more than store a folder while no
    // palette exists.
    stampPalette_->SetFolder(StampFolder());
    stampWindow_->show();
    stampWindow_->raise();
}

void MapPage::SaveAsStamp() {
    const QString caption = QStringLiteral("Save as stamp");
    const QString name = Host().Dialogs().inputText(caption, QStringLiteral("Name of the stamp:"), QString());
    // A cancelled dialog and an empty name are treated alike, without a message.
    if (name.isEmpty()) return;
    // Each text is converted to what SaveStamp works with: the folder to the system's file name
    // encoding, the name to ISO-8859-1. part_ is free as scratch space because this action is off
    // while a region floats.
    const Outcome saved = SaveStamp(Model(), SelectedBlock(), QFile::encodeName(StampFolder()).toStdString(),
                                    ToLatin1Bytes(name), *part_);
    if (!saved) {
        Host().Dialogs().error(caption, QString::fromStdString(saved.Reason()));
        return;
    }
    // Opens the palette, or brings it to the front, so that the new stamp can be seen and chosen.
    ShowStamps();
}

void MapPage::ChooseStamp(const QString& path) {
    // Tested before the read, because reading overwrites part_, which a region being moved still
    // uses.
    if (pointer_.Floating().moving || !CanPasteRegion(Model())) return;
    // An open palette reads the stamp itself; without one the file is read directly. Either way
    // the result lands in part_.
    const Outcome read = stampPalette_ != nullptr ? stampPalette_->Read(path, *part_)
                                                  : ReadStamp(QFile::encodeName(path).toStdString(), *part_);
    if (!read) {
        Host().Dialogs().error(QStringLiteral("Stamp"), QString::fromStdString(read.Reason()));
        return;
    }
    // The map takes the keyboard, so that Enter, Esc, X, Y and Z act on the stamp.
    window()->activateWindow();
    mapGrid->setFocus();
    // Floats what part_ holds, so it may run only after a successful read.
    pointer_.Paste().StartUnderPointer();
}

void MapPage::PlaceFloatingRegion() { pointer_.Paste().Place(); }

void MapPage::DropFloatingRegion() { pointer_.Paste().Drop(); }

void MapPage::TransformFloatingRegion(RegionTransform transform) { pointer_.Paste().Transform(transform); }

void MapPage::RegionRefused(const QString& caption, const std::string& reason) {
    // The map and the actions are updated before the warning, which holds up everything else until
    // it is closed.
    mapGrid->UpdateAll();
    UpdateActions();
    Host().Dialogs().warning(caption, QString::fromStdString(reason));
}

// Called when a floating region has been put down. The order matters: the refresh below wipes any
// report, so the report's text is set after it.
void MapPage::RegionLanded(const PasteReport& report, const CellBlock* placed) {
    // A null block means there is nothing to select, and the old selection stays.
    if (placed != nullptr)
        mapGrid->SetSelection(QRect(QPoint(placed->left, placed->top), QPoint(placed->right, placed->bottom)));
    // Walls the paste added to the library can be chosen at once.
    if (wallChoice->count() != std::clamp(Model().wallCount, 0, kMaxWalls)) FillWallChoice(wallChoice->currentIndex());
    RefreshPlacedObjects();
    const std::string said = PasteText(report);
    if (!said.empty()) {
        SetPointerText(said);
        // Ties the report to the cell under the pointer, so that small movements within it do not
        // replace the text. With the pointer off the map this is -1 and nothing is held.
        reportCell_ = pointerCell_;
    }
    // The other page needs a refresh only if the paste added walls or objects to the library.
    if (report.wallsAdded > 0 || report.objectsAdded > 0) Host().RefreshEpisodesPage();
}

void MapPage::GridSelectionChanged(QRect previous, QRect current) {
    UpdateActions();
    // In the other modes the selection is not painted, so there is nothing to redraw. In Select
    // the old block has to lose its highlight and the new one to gain it.
    if (Mode() != MapMode::Select) return;
    mapGrid->UpdateCells(previous);
    mapGrid->UpdateCells(current);
}

// Paints one cell in layers, each over the one before: the map, the selection's outline, the edges
// a drag will write, the floating region, the preview's camera and the mark.
void MapPage::DrawGridCell(QPainter& painter, int column, int row, const QRect& cell) {
    const QRect selection = mapGrid->Selection();
    const bool highlighted = Mode() == MapMode::Select && selection.contains(column, row);
    cellPainter_.Paint(painter, column, row, cell, highlighted);
    if (highlighted) PaintSelectionBorder(painter, cell, column, row, selection);
    // What a line or rectangle drag will write.
    for (const bool top : {false, true}) {
        WallCode value = kNoWall;
        if (pointer_.PendingEdge(column, row, top, value)) PaintPendingEdge(painter, cell, top, value);
    }
    int rx = 0, ry = 0;
    // rx and ry receive the cell's place within the part, which is what gets painted here.
    if (FloatingCellAt(pointer_.Floating(), *part_, column, row, rx, ry)) PaintFloatingCell(painter, Model(), *part_, cell, rx, ry);
    if (const ViewCamera* camera = Host().PreviewCamera())
        if (static_cast<int>(std::floor(camera->x)) == column && static_cast<int>(std::floor(camera->y)) == row)
            PaintViewCamera(painter, *camera, cell);
    // The level is compared too, so a mark does not appear at the same place on another level.
    if (column == mark_.x() && row == mark_.y() && Model().selectedLevel == markLevel_) PaintMark(painter, cell, markSide_);
}

// Serves as the radio buttons' tool tip and, for Line and Rectangle, as the pointer label's text.
// The keys named here are those set in AddActions.
QString MapPage::ModeHelp(MapMode shown) {
    switch (shown) {
        case MapMode::Draw:
            return QStringLiteral("Draw (D): the left button draws the cell's left wall, the right button its top wall");
        case MapMode::Door:
            return QStringLiteral("Door (O): the left button draws a door on the cell's left edge, the right button on "
                                  "its top edge");
        case MapMode::Clear:
            return QStringLiteral("Clear (C): the left button clears the cell's left edge, the right button its top edge");
        case MapMode::Select:
            return QStringLiteral("Select: (S): a drag selects a block; Alt-drag moves it; Ctrl+C, Ctrl+X, Delete, "
                                  "Ctrl+V");
        case MapMode::Line:
            return QStringLiteral("Line (L): the left button draws walls along the grid lines (Ctrl: doors), the "
                                  "right button clears them; Shift keeps the line straight");
        case MapMode::Rectangle:
            return QStringLiteral("Rectangle (R): a drag draws a room's walls, keeping its doors; Ctrl at the "
                                  "release clears the walls inside");
        case MapMode::None: break;
    }
    return {};
}

// The selection's outline: two pixels inside the block's border cells.
void MapPage::PaintSelectionBorder(QPainter& painter, const QRect& cell, int column, int row, const QRect& selection) {
    const QColor outline(0x00, 0x00, 0xC0);
    // Each side is tested on its own, so a corner cell gets two strips and a selection of one cell
    // all four. In a cell of 16 pixels the left strip covers pixels 1 and 2, the right one 14 and
    // 15.
    if (column == selection.left()) painter.fillRect(QRect(cell.left() + 1, cell.top(), 2, cell.height()), outline);
    if (column == selection.right()) painter.fillRect(QRect(cell.right() - 1, cell.top(), 2, cell.height()), outline);
    if (row == selection.top()) painter.fillRect(QRect(cell.left(), cell.top() + 1, cell.width(), 2), outline);
    if (row == selection.bottom()) painter.fillRect(QRect(cell.left(), cell.bottom() - 1, cell.width(), 2), outline);
}

// An edge a line or rectangle drag will write: the wall or door as it will
// look, in a band of orange around it; an edge it will clear, a red band.
void MapPage::PaintPendingEdge(QPainter& painter, const QRect& cell, bool top, WallCode value) {
    const QColor band = IsEmptyWall(value) ? QColor(0xE0, 0x00, 0x00) : QColor(0xFF, 0x80, 0x00);
    // The band is 6 pixels thick and begins 2 before the cell, so it reaches into the neighbour
    // above or to the left. The extra pixel of length takes it to the next grid line.
    const QRect edge = top ? QRect(cell.left(), cell.top() - 2, cell.width() + 1, 6)
                           : QRect(cell.left() - 2, cell.top(), 6, cell.height() + 1);
    painter.fillRect(edge, band);
    // Only one of the two edges is passed on, the other as kNoWall, so the cell's second edge is
    // left out. For an edge to be cleared the red band is all there is to show.
    if (!IsEmptyWall(value)) PaintCellEdges(painter, cell, top ? kNoWall : value, top ? value : kNoWall);
}

// The old mark goes first, so a cell outside the grid, or no selected level, ends with no mark at
// all.
void MapPage::MarkCell(int column, int row, std::optional<EdgeSide> side) {
    ClearMark();
    if (!LevelSelected(Model()) || column < 0 || row < 0 || column >= mapGrid->ColumnCount() ||
        row >= mapGrid->RowCount())
        return;
    mark_ = QPoint(column, row);
    markSide_ = side;
    markLevel_ = Model().selectedLevel;
    // A few cells of context above and to the left of it.
    mapGrid->ScrollToCell(std::max(0, column - 4), std::max(0, row - 4));
    mapGrid->UpdateCell(column, row);
}

void MapPage::ClearMark() {
    // The cell has to be repainted before its position is forgotten.
    if (mark_.x() >= 0) mapGrid->UpdateCell(mark_.x(), mark_.y());
    mark_ = QPoint(-1, -1);
    markSide_.reset();
}

void MapPage::OpenPreview() { Host().OpenPreview(); }

// Only the new camera is known by now, so the whole grid is redrawn to remove it from its former
// cell as well.
void MapPage::PreviewCameraChanged() { mapGrid->UpdateAll(); }

void MapPage::EndStroke() { pointer_.Stroke().End(); }

void MapPage::AddObject() {
    PlacedOutcome outcome = PlacedOutcome::Unchanged;
    Edit(QStringLiteral("Add object"), [&] { outcome = AddPlacedObject(Model(), objectChoice->currentIndex()); });
    if (outcome == PlacedOutcome::ReservedValue) WarnReservedValue(QStringLiteral("Add object"));
    // Arming comes before the refresh, which then shows "Set position" in its armed state and the
    // new entry in the list.
    if (outcome == PlacedOutcome::Done) {
        pointer_.SetPosition().Arm();   // the next click on the map places it
        RefreshPlacedObjects();
    }
}

void MapPage::DeleteObject() {
    // Checked before the question, so that nobody is asked about deleting nothing.
    if (!PlacedSelected(Model())) return;
    if (!Host().Dialogs().confirm(QStringLiteral("Delete object"), QStringLiteral("Are you sure?"))) return;
    Edit(QStringLiteral("Delete placed object"), [&] { DeletePlacedObject(Model()); });
    RefreshPlacedObjects();
}

void MapPage::MoveObjectUp() {
    // Here the function's answer comes back through Edit and decides about the refresh; the
    // handlers with a separate flag do the same by hand.
    if (Edit(QStringLiteral("Move placed object up"), [&] { return MovePlacedUp(Model()); })) RefreshPlacedObjects();
}

void MapPage::MoveObjectDown() {
    if (Edit(QStringLiteral("Move placed object down"), [&] { return MovePlacedDown(Model()); }))
        RefreshPlacedObjects();
}

void MapPage::StartSetPosition() {
    // Refreshes only if the placement could be armed, so that the action's state follows it.
    if (pointer_.SetPosition().Arm()) RefreshPlacedObjects();
}

// Choosing an entry changes no map data, so it goes without Edit. The refresh brings the object
// choice and the actions in line with the entry.
void MapPage::SelectClickedEntry() {
    SelectPlaced(Model(), placedList->currentRow());
    RefreshPlacedObjects();
}

// Runs for a choice made by the user; RefreshPlacedObjects sets the list behind a blocker, so
// taking a choice back does not lead here again.
void MapPage::ChooseObject(int item) {
    PlacedOutcome outcome = PlacedOutcome::Unchanged;
    Edit(QStringLiteral("Choose object"), [&] { outcome = SetPlacedObjectChoice(Model(), item); });
    if (outcome == PlacedOutcome::ReservedValue) WarnReservedValue(QStringLiteral("Object"));
    // A refused choice is taken back: the list shows the entry's type again.
    if (outcome != PlacedOutcome::Unchanged) RefreshPlacedObjects();
}

void MapPage::ChangeHeroDirection(int degrees) {
    bool changed = false;
    Edit(QStringLiteral("Hero direction"), [&] { changed = SetHeroDirection(Model(), degrees); });
    // The refresh shows the stored direction behind a blocker, so the spin box does not call this
    // again.
    if (changed) RefreshPlacedObjects();
}

void MapPage::WarnReservedValue(const QString& caption) {
    Host().Dialogs().warning(caption, QStringLiteral("Objects 253 to 255 cannot be placed on a map: a placed entry "
                                                     "with such a number is read as a marker."));
}

void MapPage::ExportMapImage() {
    const QString caption = QStringLiteral("Export map image");
    const LevelRecord* level = SelectedLevel(Model());
    // Only action levels are exported; for the others the command does nothing and says nothing.
    if (level == nullptr || level->kind != LevelKind::Action) return;
    // Offers the size the grid has on screen as the starting value. A cancelled dialog gives no
    // number and ends the export.
    const std::optional<int> grid = Host().Dialogs().inputNumber(
        caption, QStringLiteral("Grid size in pixels (%1 to %2):").arg(kMinMapGridSize).arg(kMaxMapGridSize),
        gridSizeEdit->value(), kMinMapGridSize, kMaxMapGridSize);
    if (!grid) return;
    // Asked before the file dialog, so that nobody picks a name for an image that cannot be made.
    if (const Outcome paintable = CanPaintMapImage(Model(), *grid); !paintable) {
        Host().Dialogs().error(caption, QString::fromStdString(paintable.Reason()));
        return;
    }
    QString name = FromLatin1Bytes(NameView(level->name)).trimmed();
    // Replaces characters that file names cannot hold on some systems: "Hall: A/B" becomes "Hall_
    // A_B". A name of spaces only is empty after the trimming and is offered as "level.png".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString path =
        Host().Dialogs().saveImageFileName(caption, (name.isEmpty() ? QStringLiteral("level") : name) + ".png");
    if (path.isEmpty()) return;
    // The path goes to the writer in the system's file name encoding, while the message below
    // shows it with the platform's own separators.
    if (const Outcome written = WritePngFile(PaintMapImage(Model(), *grid), QFile::encodeName(path).toStdString());
        !written)
        Host().Dialogs().error(caption, QStringLiteral("%1 could not be written. %2")
                                            .arg(QDir::toNativeSeparators(path), QString::fromStdString(written.Reason())));
}

}  // namespace corvane

#include "map/ui/MapPage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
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

#include "widgets/Controls.h"
#include "widgets/DialogService.h"
#include "map/PlacedObjects.h"
#include "model/LineWalk.h"
#include "widgets/GridView.h"
#include "widgets/MapList3DrawItem.h"
#include "widgets/OwnerDrawList.h"
#include "widgets/WallListPainter.h"
#include "widgets/Controls.h"
#include "widgets/Latin1.h"
#include "widgets/paint/MapImage.h"
#include "widgets/paint/PngFile.h"
#include "model/ObjectTypes.h"
#include "widgets/ObjList1DrawItem.h"
#include "widgets/ListClick.h"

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
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
    if (side) {
        const int bar = std::max(2, cell.width() / 4);
        QRect along = cell;
        switch (*side) {
            case EdgeSide::Top: along.setHeight(bar); break;
            case EdgeSide::Left: along.setWidth(bar); break;
            case EdgeSide::Right: along.setLeft(cell.right() + 1 - bar); break;
            case EdgeSide::Bottom: along.setTop(cell.bottom() + 1 - bar); break;
        }
        painter.fillRect(along, colour);
    }
    painter.restore();
}
constexpr int kOwnerDrawBoxHeight = kOwnerDrawItemHeight + 6;

const QStringList& GreyItems() {
    static const QStringList items{QStringLiteral("Black"), QStringLiteral("Dark grey"), QStringLiteral("Light grey"),
                                   QStringLiteral("White")};
    return items;
}

}  // namespace

MapPage::MapPage(PageHost& host, QWidget* parent)
    : Page(host, QStringLiteral("TabSheet2"), parent), cellPainter_(host.model()) {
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
    MapLbl1 = new QLabel(this);
    MapLbl1->setObjectName(QStringLiteral("MapLbl1"));
    MapLbl1->setGeometry(552, 214, 225, 16);

    MapGrid = Place(new GridView(this), "MapGrid", 8, 8, 473, 521);
    MapGrid->setCellSize(16);
    MapGrid->setOverdraw(1);   // door marks reach into the left and upper neighbours
    MapGrid->setRangeSelectEnabled(true);
    MapGrid->setPaintBegin([this] { cellPainter_.prepare(); });
    MapGrid->setCellPainter(
        [this](QPainter& painter, int column, int row, const QRect& cell) { MapGridDrawCell(painter, column, row, cell); });
    MapGrid->viewport()->setMouseTracking(true);   // the pointer label follows the pointer
    MapGrid->viewport()->installEventFilter(this);

    MapEd1 = spin("MapEd1", 704, 8, 4, 256, 1, 16);
    MapEd2 = spin("MapEd2", 560, 8, 0, kMaxMapDimension, 1, 0);
    MapEd3 = spin("MapEd3", 560, 32, 0, kMaxMapDimension, 1, 0);

    const EditorModel& data = host.model();
    MapList1 = new OwnerDrawComboBox(
        [&data](QPainter& painter, int index, const QRect& rect, bool selected, bool listHasFocus) {
            MapList1DrawItem(painter, data, index, rect, selected, listHasFocus);
        },
        this);
    Place(MapList1, "MapList1", 536, 64, 121, kOwnerDrawBoxHeight);

    MapRad1 = radio("MapRad1", 664, 48, QStringLiteral("Draw"));
    MapRad2 = radio("MapRad2", 664, 72, QStringLiteral("Door"));
    MapRad3 = radio("MapRad3", 664, 96, QStringLiteral("Clear"));
    MapRad4 = radio("MapRad4", 664, 120, QStringLiteral("Select:"));

    MapList6 = combo("MapList6", 712, 72, 65,
                     {QStringLiteral("Middle"), QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Vanish")});
    // The grey lists stand at 560, or right of "Ceiling color:" where the
    // font makes that caption wider than its place.
    const int greyLeft = std::max(560, ceilingLabel->geometry().right() + 7);
    MapList4 = combo("MapList4", greyLeft, 112, 81, GreyItems());
    MapList5 = combo("MapList5", greyLeft, 136, 81, GreyItems());
    for (QComboBox* list : {MapList4, MapList5, MapList6}) list->setCurrentIndex(-1);

    MapBtn1 = button("MapBtn1", 696, 152, QStringLiteral("Room"));
    MapBtn2 = button("MapBtn2", 696, 184, QStringLiteral("Clear"));

    MapList2 = new OwnerDrawComboBox(
        ObjList1Painter(data, ObjectList::Objects, [this](int index) { return MapList2->itemText(index); }), this);
    Place(MapList2, "MapList2", 536, 168, 145, kOwnerDrawBoxHeight);
    MapList3 = Place(new QListWidget(this), "MapList3", 496, 232, 185, 297);
    MapList3->setUniformItemSizes(true);
    MapList3->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries are as wide as the list; only the vertical scroll bar is needed.
    MapList3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MapList3->setItemDelegate(new OwnerDrawDelegate(MapList3Painter(data), MapList3));
    MapBtn3 = button("MapBtn3", 696, 232, QStringLiteral("Add"));
    MapBtn4 = button("MapBtn4", 696, 264, QStringLiteral("Delete"));
    MapBtn5 = button("MapBtn5", 696, 296, QStringLiteral("Move up"));
    MapBtn6 = button("MapBtn6", 696, 328, QStringLiteral("Move down"));
    MapBtn7 = button("MapBtn7", 696, 376, QStringLiteral("Set position"));
    MapEd4 = spin("MapEd4", 696, 424, 0, 360, 2, 0);
    MapBtn8 = button("MapBtn8", 696, 452, QStringLiteral("Preview"));
    // The Check window: what the level checks find in the selected episode.
    auto* check = button("MapBtnCheck", 696, 480, QStringLiteral("Check"));
    connect(check, &QPushButton::clicked, this, [this] { this->host().ShowChecks(); });
    // In free space below the hero direction.
    MapExportBtn = button("MapExportBtn", 696, 508, QStringLiteral("Export map image..."));
    MapExportBtn->setFixedWidth(89);
    FitCaption(MapExportBtn);
    connect(MapExportBtn, &QPushButton::clicked, this, &MapPage::MapExportBtnClick);

    setMinimumSize(790, 537);

    connect(MapEd1, &QSpinBox::valueChanged, this, &MapPage::MapEd1Change);
    connect(MapEd2, &QSpinBox::valueChanged, this, &MapPage::MapEd2Change);
    connect(MapEd3, &QSpinBox::valueChanged, this, &MapPage::MapEd3Change);
    for (QRadioButton* mode : {MapRad1, MapRad2, MapRad3, MapRad4})
        connect(mode, &QRadioButton::clicked, this, &MapPage::MapRad1Click);
    // The door kind list shares the ceiling list's change handler; the kind is
    // read from the list when a door is drawn.
    connect(MapList6, &QComboBox::currentIndexChanged, this, &MapPage::MapList4Change);
    connect(MapList4, &QComboBox::currentIndexChanged, this, &MapPage::MapList4Change);
    connect(MapList5, &QComboBox::currentIndexChanged, this, &MapPage::MapList5Change);
    connect(MapBtn1, &QPushButton::clicked, this, &MapPage::MapBtn1Click);
    connect(MapBtn2, &QPushButton::clicked, this, &MapPage::MapBtn2Click);
    connect(MapGrid, &GridView::mouseDown, this, &MapPage::MapGridMouseDown);
    connect(MapGrid, &GridView::mouseMove, this, [this](Qt::MouseButtons, QPoint point) { MapGridMouseMove(point); });
    connect(MapGrid, &GridView::mouseUp, this, [this](Qt::MouseButton button, QPoint) { MapGridMouseUp(button); });
    connect(MapGrid, &GridView::selectionChanged, this, &MapPage::GridSelectionChanged);
    connect(MapGrid, &GridView::zoomRequested, this, &MapPage::MapGridZoom);
    connect(MapList1, &QComboBox::currentIndexChanged, this, &MapPage::UpdateControls);

    connect(MapBtn3, &QPushButton::clicked, this, &MapPage::MapBtn3Click);
    connect(MapBtn4, &QPushButton::clicked, this, &MapPage::MapBtn4Click);
    connect(MapBtn5, &QPushButton::clicked, this, &MapPage::MapBtn5Click);
    connect(MapBtn6, &QPushButton::clicked, this, &MapPage::MapBtn6Click);
    connect(MapBtn7, &QPushButton::clicked, this, &MapPage::MapBtn7Click);
    connect(MapBtn8, &QPushButton::clicked, this, &MapPage::MapBtn8Click);
    connect(MapList2, &QComboBox::currentIndexChanged, this, &MapPage::MapList2Change);
    // The placed list's click handler runs for a new selection (mouse or
    // keyboard) and for a click on the entry already selected.
    ConnectListClick(MapList3, [this] { if (MapList3->currentRow() >= 0) MapList3Click(); });
    connect(MapEd4, &QSpinBox::valueChanged, this, &MapPage::MapEd4Change);
    FitCaptions(this);
}

void MapPage::showEvent(QShowEvent* event) {
    Page::showEvent(event);
    if (!event->spontaneous()) TabSheet2Show();
}

MapMode MapPage::mode() const {
    if (MapRad1->isChecked()) return MapMode::Draw;
    if (MapRad2->isChecked()) return MapMode::Door;
    if (MapRad3->isChecked()) return MapMode::Clear;
    if (MapRad4->isChecked()) return MapMode::Select;
    return MapMode::None;
}

CellBlock MapPage::selectedBlock() const {
    const QRect block = MapGrid->selection();
    return CellBlock{block.left(), block.top(), block.right(), block.bottom()};
}

void MapPage::TabSheet2Show() {
    EditorModel& data = model();
    if (const LevelRecord* level = SelectedLevel(data)) {
        // The spin boxes show the stored size; the grid follows it directly, so
        // showing the page stores nothing.
        const QSignalBlocker widthBlocker(MapEd2);
        const QSignalBlocker heightBlocker(MapEd3);
        MapEd2->setValue(level->width);
        MapEd3->setValue(level->height);
        MapGrid->setColumnCount(std::clamp(level->width, 1, kMaxMapDimension));
        MapGrid->setRowCount(std::clamp(level->height, 1, kMaxMapDimension));
    }
    {
        const QSignalBlocker blocker(MapList1);
        MapList1->clear();
        const int walls = std::clamp(data.wallCount, 0, kMaxWalls);
        for (int i = 0; i < walls; ++i) MapList1->addItem(QString::number(i));
        MapList1->setCurrentIndex(walls > 0 ? 0 : -1);
    }
    // A stroke or a pending placement ends before the rebuild, so that the
    // rebuild shows "Set position" available again.
    data.mapMouseButton = kNoStroke;
    data.positionPending = 0;
    RefreshPlacedObjects();
    const QSignalBlocker blocker(MapList6);
    MapList6->setCurrentIndex(0);
}

void MapPage::RefreshPlacedObjects() {
    const EditorModel& data = model();
    const LevelRecord* level = SelectedLevel(data);
    FillObjectChoice();
    {
        const QSignalBlocker blocker(MapList2);
        MapList2->setCurrentIndex(ObjectChoiceItem(data));
    }
    FillNumberList(*MapList3, level != nullptr ? std::clamp(level->placedCount, 0, kMaxPlaced) : 0, 0,
                   data.selectedPlaced);
    {
        // A level without a hero shows 0, not the direction of another level's hero.
        const QSignalBlocker blocker(MapEd4);
        MapEd4->setValue(level != nullptr ? std::max(HeroDirection(*level), 0) : 0);
    }
    if (level != nullptr) {
        const QSignalBlocker ceilingBlocker(MapList4);
        const QSignalBlocker floorBlocker(MapList5);
        MapList4->setCurrentIndex(level->ceilingColor >= 0 && level->ceilingColor <= 3 ? level->ceilingColor : -1);
        MapList5->setCurrentIndex(level->floorColor >= 0 && level->floorColor <= 3 ? level->floorColor : -1);
    }
    UpdateControls();
    MapGrid->updateAll();
}

void MapPage::UpdateControls() {
    const EditorModel& data = model();
    const MapMode chosen = mode();
    const int wall = MapList1->currentIndex();
    // The drawing modes need a wall to draw with.
    const char* noDrawing = MapToolBlocker(data, MapMode::Draw, 0);
    for (QRadioButton* radio : {MapRad1, MapRad2, MapRad3}) {
        radio->setEnabled(noDrawing == nullptr);
        radio->setToolTip(noDrawing != nullptr ? QString::fromLatin1(noDrawing) : QString());
    }
    MapList1->setEnabled(data.wallCount > 0);
    MapBtn1->setEnabled(CanMapRoom(data, chosen, wall));
    MapBtn2->setEnabled(CanMapClearBlock(data, chosen));
    MapBtn3->setEnabled(CanAddPlacedObject(data));
    MapBtn4->setEnabled(PlacedSelected(data));
    MapBtn5->setEnabled(CanMovePlacedUp(data));
    MapBtn6->setEnabled(CanMovePlacedDown(data));
    MapBtn7->setEnabled(CanArmPlacement(data));
    MapList2->setEnabled(CanChoosePlacedObject(data));
    MapEd4->setEnabled(CanSetHeroDirection(data));
}

void MapPage::ShowPointerInfo(QPoint gridPoint) {
    const QPoint cell = MapGrid->hitTest(gridPoint);
    MapLbl1->setText(QString::fromStdString(CellInfoText(model(), cell.x(), cell.y())));
}

bool MapPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MapGrid->viewport() && event->type() == QEvent::Leave && model().mapMouseButton < 0)
        MapLbl1->clear();
    return Page::eventFilter(watched, event);
}

// The grid asks for the next size; the size edit keeps it within its range
// and sets it (the grid keeps the point under the pointer in place).
void MapPage::MapGridZoom(int cellSize) { MapEd1->setValue(cellSize); }

// The object choice: "0" .. objectCount - 1, then the marker items. Items are
// reused, so a rebuild from the list's own change handler keeps its popup.
void MapPage::FillObjectChoice() {
    const EditorModel& data = model();
    const QSignalBlocker blocker(MapList2);
    const int objects = ObjectChoiceCount(data) - kPlacedMarkerCount;
    const int count = ObjectChoiceCount(data);
    while (MapList2->count() > count) MapList2->removeItem(MapList2->count() - 1);
    QString scratch;
    for (int i = 0; i < count; ++i) {
        const QString& text = NumberText(i < objects ? i : kFirstPlacedMarker + (i - objects), scratch);
        if (i < MapList2->count()) {
            if (MapList2->itemText(i) != text) MapList2->setItemText(i, text);
        } else {
            MapList2->addItem(text);
        }
    }
    MapList2->setCurrentIndex(-1);
    MapList2->update();
}

void MapPage::MapEd1Change(int value) { MapGrid->setCellSize(value); }

void MapPage::MapEd2Change(int value) {
    DocumentEdit edit(host().history(), model(), kMapPage);
    if (SetMapWidth(model(), value)) MapGrid->setColumnCount(value);
}

void MapPage::MapEd3Change(int value) {
    DocumentEdit edit(host().history(), model(), kMapPage);
    if (SetMapHeight(model(), value)) MapGrid->setRowCount(value);
}

void MapPage::MapRad1Click() {
    UpdateControls();
    MapGrid->updateAll();
}

void MapPage::MapList4Change() {
    DocumentEdit edit(host().history(), model(), kMapPage);
    SetCeilingColor(model(), MapList4->currentIndex());
}

void MapPage::MapList5Change() {
    DocumentEdit edit(host().history(), model(), kMapPage);
    SetFloorColor(model(), MapList5->currentIndex());
}

void MapPage::MapBtn1Click() {
    DocumentEdit edit(host().history(), model(), kMapPage);
    if (MapRoom(model(), mode(), selectedBlock(), MapList1->currentIndex())) MapGrid->updateAll();
}

void MapPage::MapBtn2Click() {
    DocumentEdit edit(host().history(), model(), kMapPage);
    if (MapClearBlock(model(), mode(), selectedBlock())) MapGrid->updateAll();
}

void MapPage::GridSelectionChanged(QRect previous, QRect current) {
    if (mode() != MapMode::Select) return;
    MapGrid->updateCells(previous);
    MapGrid->updateCells(current);
}

void MapPage::MapGridDrawCell(QPainter& painter, int column, int row, const QRect& cell) {
    const bool highlighted = mode() == MapMode::Select && MapGrid->selection().contains(column, row);
    cellPainter_.paint(painter, column, row, cell, highlighted);
    if (const ViewCamera* camera = host().PreviewCamera())
        if (static_cast<int>(std::floor(camera->x)) == column && static_cast<int>(std::floor(camera->y)) == row)
            PaintViewCamera(painter, *camera, cell);
    if (column == mark_.x() && row == mark_.y() && model().selectedLevel == markLevel_) PaintMark(painter, cell, markSide_);
}

void MapPage::MarkCell(int column, int row, std::optional<EdgeSide> side) {
    ClearMark();
    if (!LevelSelected(model()) || column < 0 || row < 0 || column >= MapGrid->columnCount() ||
        row >= MapGrid->rowCount())
        return;
    mark_ = QPoint(column, row);
    markSide_ = side;
    markLevel_ = model().selectedLevel;
    // A few cells of context above and to the left of it.
    MapGrid->scrollToCell(std::max(0, column - 4), std::max(0, row - 4));
    MapGrid->updateCell(column, row);
}

void MapPage::ClearMark() {
    if (mark_.x() >= 0) MapGrid->updateCell(mark_.x(), mark_.y());
    mark_ = QPoint(-1, -1);
    markSide_.reset();
}

void MapPage::MapBtn8Click() { host().OpenPreview(); }

void MapPage::PreviewCameraChanged() { MapGrid->updateAll(); }

void MapPage::MapGridMouseDown(Qt::MouseButton button, QPoint point) {
    EditorModel& data = model();
    const QPoint cell = MapGrid->hitTest(point);
    // Ctrl+click while the preview is open moves its camera there.
    if ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) && host().PreviewCamera() != nullptr) {
        if (cell.x() >= 0) host().MovePreviewCamera(cell.x(), cell.y());
        return;
    }
    if (PickPlacedAt(data, cell.x(), cell.y())) RefreshPlacedObjects();
    if (data.positionPending == 0) {
        data.mapMouseButton = button == Qt::LeftButton ? kLeftButton : kOtherButton;
        strokePoint_ = point;
        // The whole stroke, up to the button's release, is one step.
        EndStroke();
        stroke_.emplace(host().history(), data, kMapPage);
        // A stroke that cannot draw says why, in the pointer label.
        if (const char* reason = MapToolBlocker(data, mode(), MapList1->currentIndex()))
            MapLbl1->setText(QString::fromLatin1(reason));
        ApplyMapTool(point);
        return;
    }
    // "Set position" is armed: the click places the selected entry instead of
    // drawing, and ends the placement even outside the map.
    {
        DocumentEdit edit(host().history(), model(), kMapPage);
        PlaceSelectedAt(data, cell.x(), cell.y());
    }
    RefreshPlacedObjects();
}

void MapPage::MapGridMouseMove(QPoint point) {
    if (model().mapMouseButton < 0 || MapToolBlocker(model(), mode(), MapList1->currentIndex()) == nullptr)
        ShowPointerInfo(point);
    if (model().mapMouseButton < 0) return;
    // Every cell on the way from the last point is drawn, however far the
    // pointer moved between two events.
    QPoint lastCell = MapGrid->hitTest(strokePoint_);
    WalkLine(strokePoint_.x(), strokePoint_.y(), point.x(), point.y(), [&](int x, int y) {
        const QPoint cell = MapGrid->hitTest(QPoint(x, y));
        if (cell == lastCell) return;
        lastCell = cell;
        ApplyMapTool(QPoint(x, y));
    });
    strokePoint_ = point;
}

void MapPage::MapGridMouseUp(Qt::MouseButton button) {
    EditorModel& data = model();
    const int code = button == Qt::LeftButton ? kLeftButton : kOtherButton;
    if (code == data.mapMouseButton) {
        data.mapMouseButton = kNoStroke;
        EndStroke();
    }
}

void MapPage::EndStroke() { stroke_.reset(); }

void MapPage::ApplyMapTool(QPoint point) {
    const int button = model().mapMouseButton;
    const QPoint cell = MapGrid->hitTest(point);
    if (!corvane::ApplyMapTool(model(), mode(), button, cell.x(), cell.y(), MapList1->currentIndex(),
                               MapList6->currentIndex()))
        return;
    // The edge's marks reach into the cell left of it (left edge) or above it (top edge).
    if (button == kLeftButton)
        MapGrid->updateCells(QRect(cell.x() - 1, cell.y(), 2, 1));
    else
        MapGrid->updateCells(QRect(cell.x(), cell.y() - 1, 1, 2));
}

void MapPage::MapBtn3Click() {
    DocumentEdit edit(host().history(), model(), kMapPage);
    const PlacedOutcome outcome = AddPlacedObject(model(), MapList2->currentIndex());
    if (outcome == PlacedOutcome::ReservedValue) WarnReservedValue(QStringLiteral("Add object"));
    if (outcome == PlacedOutcome::Done) RefreshPlacedObjects();
}

void MapPage::MapBtn4Click() {
    if (!PlacedSelected(model())) return;
    if (!host().dialogs().confirm(QStringLiteral("Delete object"), QStringLiteral("Are you sure?"))) return;
    {
        DocumentEdit edit(host().history(), model(), kMapPage);
        DeletePlacedObject(model());
    }
    RefreshPlacedObjects();
}

void MapPage::MapBtn5Click() {
    DocumentEdit edit(host().history(), model(), kMapPage);
    if (MovePlacedUp(model())) RefreshPlacedObjects();
}

void MapPage::MapBtn6Click() {
    DocumentEdit edit(host().history(), model(), kMapPage);
    if (MovePlacedDown(model())) RefreshPlacedObjects();
}

void MapPage::MapBtn7Click() {
    if (ArmPlacement(model())) RefreshPlacedObjects();
}

void MapPage::MapList3Click() {
    SelectPlaced(model(), MapList3->currentRow());
    RefreshPlacedObjects();
}

void MapPage::MapList2Change(int item) {
    DocumentEdit edit(host().history(), model(), kMapPage);
    const PlacedOutcome outcome = SetPlacedObjectChoice(model(), item);
    if (outcome == PlacedOutcome::ReservedValue) WarnReservedValue(QStringLiteral("Object"));
    // A refused choice is taken back: the list shows the entry's type again.
    if (outcome != PlacedOutcome::Unchanged) RefreshPlacedObjects();
}

void MapPage::MapEd4Change(int degrees) {
    DocumentEdit edit(host().history(), model(), kMapPage);
    if (SetHeroDirection(model(), degrees)) RefreshPlacedObjects();
}

void MapPage::WarnReservedValue(const QString& caption) {
    host().dialogs().warning(caption, QStringLiteral("Objects 253 to 255 cannot be placed on a map: a placed entry "
                                                     "with such a number is read as a marker."));
}

void MapPage::MapExportBtnClick() {
    const QString caption = QStringLiteral("Export map image");
    const LevelRecord* level = SelectedLevel(model());
    if (level == nullptr || level->kind != 0) return;
    const std::optional<int> grid = host().dialogs().inputNumber(
        caption, QStringLiteral("Grid size in pixels (%1 to %2):").arg(kMinMapGridSize).arg(kMaxMapGridSize),
        MapEd1->value(), kMinMapGridSize, kMaxMapGridSize);
    if (!grid) return;
    if (const std::string refused = MapImageRefusal(model(), *grid); !refused.empty()) {
        host().dialogs().error(caption, QString::fromStdString(refused));
        return;
    }
    QString name = FromLatin1Bytes(NameView(level->name)).trimmed();
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString path =
        host().dialogs().saveImageFileName(caption, (name.isEmpty() ? QStringLiteral("level") : name) + ".png");
    if (path.isEmpty()) return;
    if (const std::string reason = WritePngFile(PaintMapImage(model(), *grid), QFile::encodeName(path).toStdString());
        !reason.empty())
        host().dialogs().error(caption, QStringLiteral("%1 could not be written. %2")
                                            .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
}

}  // namespace corvane

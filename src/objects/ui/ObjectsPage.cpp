/*
 * Builds the controls for editing a library of objects and turns user input into changes of the
 * shared model. Clicks, spin boxes and cell editors lead to small handlers, which change the model
 * inside a named Edit step and then rebuild what the change affects, mostly through
 * RefreshObjectsPage. That rebuild reads the selection and the records back from the model, so
 * controls hold no state of their own that must be kept in step. Because it also writes into
 * controls that report changes, it blocks their signals first. Frame cells are painted straight
 * from the model and need a repaint, not new text.
 */
#include "objects/ui/ObjectsPage.h"

#include <QComboBox>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include "widgets/DialogService.h"
#include "widgets/Latin1.h"
#include "objects/CellValues.h"
#include "objects/Frames.h"
#include "model/ObjectTypes.h"
#include "model/PartLibrary.h"
#include "model/StoredPictures.h"
#include "model/Thumbnails.h"
#include "objects/ui/AnimationPreview.h"
#include "widgets/OwnerDrawList.h"
#include "widgets/GridCellDelegate.h"
#include "widgets/ObjectEntryPainter.h"
#include "widgets/DrawPicture.h"
#include "widgets/ImageControl.h"
#include "widgets/ListClick.h"
#include "widgets/ListCopyPaste.h"
#include "widgets/PartClipboard.h"
#include "widgets/Controls.h"

namespace corvane {

namespace {

// Grid sections include their 1-pixel grid line, so the cells themselves have
// the page layout's sizes: parameter cells 92 x 20, frame cells 75 x 34 under a
// title row 20 pixels high.
constexpr int kGridLine = 1;
// Two parameter columns take 2 * (92 + 1) = 186 of the grid's 217 pixels, which leaves 31 for the
// frame and a scroll bar.
constexpr int kParameterColumnWidth = 92;
constexpr int kParameterRowHeight = 20;
constexpr int kFrameColumnWidth = 75;
constexpr int kFrameTitleHeight = 20;
constexpr int kFrameRowHeight = 34;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
    return Place(new QLabel(QString::fromLatin1(text), parent), name, x, y);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    return Place(new QPushButton(QString::fromLatin1(caption), parent), name, geometry);
}

QListWidget* MakeObjectList(QWidget* parent, const EditorModel& model, ObjectList kind, const char* name,
                            QRect geometry) {
    auto* list = Place(new QListWidget(parent), name, geometry);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The text callback holds the list's pointer and dereferences item(index) directly, so it may
    // be asked only about rows that exist.
    list->setItemDelegate(new OwnerDrawDelegate(
        ObjectEntryPainter(model, kind, [list](int index) { return list->item(index)->text(); }), list));
    return list;
}

QTableWidget* MakeGrid(QWidget* parent, const char* name, QRect geometry) {
    auto* grid = Place(new QTableWidget(parent), name, geometry);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Without a minimum of 1, the style's own minimum section size could make rows or columns
    // larger than the layout asks for.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    return grid;
}

// A cell of a grid's fixed title row or column: not editable, not selectable,
// in the button face colour.
QTableWidgetItem* FixedCell(QTableWidget& grid, int row, int column) {
    QTableWidgetItem* item = grid.item(row, column);
    // An item that already exists is returned untouched, so flags and colours are set once, by
    // whichever helper creates the cell. A given cell must therefore go through FixedCell or
    // ValueCell, not both. The table owns the item after setItem.
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(grid.palette().button());
        item->setForeground(grid.palette().buttonText());
        grid.setItem(row, column, item);
    }
    return item;
}

QTableWidgetItem* ValueCell(QTableWidget& grid, int row, int column) {
    QTableWidgetItem* item = grid.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        grid.setItem(row, column, item);
    }
    return item;
}

// An empty optional passes through unchanged and tells the grid delegate that the cell has no text
// to edit, which is different from an empty text.
std::optional<QString> EditText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return FromLatin1Bytes(*text);
}

// Rows of the parameter grid: the layout's 20 pixels, less when that is what
// lets the header and every row of the longest type show without scrolling,
// but never lower than the text.
int ParameterRowPitch(const QTableWidget& grid) {
    // Measures the longest layout over all types, not the current one, so the row height stays the
    // same when another type or object is chosen.
    std::size_t longest = 0;
    for (int code = 0; code < kObjectTypeCount; ++code) longest = std::max(longest, ParameterLayout(code).size());
    const int room = grid.height() - 2 * grid.frameWidth();
    // The 1 added is the title row. With 215 pixels of room, 9 parameters give 215 / 10 = 21, the
    // full pitch of 20 plus the grid line; 11 parameters give 215 / 12 = 17, used if the text
    // height plus 2 is no more than that.
    const int fitting = room / (1 + static_cast<int>(longest));
    return std::clamp(fitting, grid.fontMetrics().height() + 2, kParameterRowHeight + kGridLine);
}

const QString& StarTip() {
    static const QString tip = QStringLiteral(
        "The * belongs to the parameter's name in the game. The editor stores this value like every other: a whole "
        "number from -2147483648 to 2147483647.");
    return tip;
}

const QString& NotStoredTip() {
    static const QString tip = QStringLiteral("not used by any frame: not stored");
    return tip;
}

}  // namespace

// part_ is allocated once here and reused by each copy and paste.
ObjectsPage::ObjectsPage(PageHost& host, QWidget* parent)
    : Page(host, QStringLiteral("TabSheet5"), kObjectsPage, parent), part_(AllocatePart()) {
    BuildListsAndButtons();
    BuildPictureControls();
    BuildPropertyControls();
    BuildFrameGrid();
    // Comes after the four build steps because it is given the whole page, whose captions exist
    // only then.
    FitCaptions(this);
}

void ObjectsPage::BuildListsAndButtons() {
    MakeLabel(this, "Label16", "Objects:", 8, 8);
    MakeLabel(this, "Label18", "Pictures:", 264, 8);
    objectList = MakeObjectList(this, Model(), ObjectList::Objects, "ObjList1", QRect(8, 24, 153, 241));
    pictureList = MakeObjectList(this, Model(), ObjectList::Pictures, "ObjList3", QRect(264, 24, 153, 241));
    // A list emptied by a rebuild selects nothing new.
    ConnectListClick(objectList, [this] { if (objectList->currentRow() >= 0) SelectClickedObject(); });
    ConnectListClick(pictureList, [this] { if (pictureList->currentRow() >= 0) SelectClickedPicture(); });

    // Each button runs its action and is enabled exactly while the action's
    // can-check holds (an empty one: always).
    struct Button {
        const char* name;
        const char* caption;
        QRect geometry;
        void (ObjectsPage::*run)();
        bool (*canRun)(const EditorModel&);
    };
    // The list clicks above and these buttons work on the model's selection, so a handler takes no
    // arguments and reads what is selected when it runs.
    const Button buttons[] = {
        {"ObjBtn1", "Add", {168, 24, 75, 25}, &ObjectsPage::AddObject, &CanAddObject},
        {"ObjBtn2", "Delete", {168, 56, 75, 25}, &ObjectsPage::DeleteObject, &CanDeleteObject},
        {"ObjBtn3", "Move up", {168, 88, 75, 25}, &ObjectsPage::MoveObjectUp, &CanMoveObjectUp},
        {"ObjBtn4", "Move down", {168, 120, 75, 25}, &ObjectsPage::MoveObjectDown, &CanMoveObjectDown},
        {"ObjBtn9", "Edit", {424, 24, 75, 25}, &ObjectsPage::EditPicture, &CanEditObjectPicture},
        {"ObjBtn5", "Add", {424, 72, 75, 25}, &ObjectsPage::AddPicture, &CanAddObjectPicture},
        {"ObjBtn6", "Delete", {424, 104, 75, 25}, &ObjectsPage::DeletePicture, &CanEditObjectPicture},
        {"ObjBtn7", "Move up", {424, 136, 75, 25}, &ObjectsPage::MovePictureUp, &CanMoveObjectPictureUp},
        {"ObjBtn8", "Move down", {424, 168, 75, 25}, &ObjectsPage::MovePictureDown, &CanMoveObjectPictureDown},
        {"ObjBtn12", "Animation...", {424, 240, 75, 25}, &ObjectsPage::ShowAnimation, nullptr},
        {"ObjBtn10", "Ceiling", {720, 208, 60, 25}, &ObjectsPage::ShiftToCeiling, &CanEditObjectPicture},
        {"ObjBtn11", "Floor", {720, 232, 60, 25}, &ObjectsPage::ShiftToFloor, &CanEditObjectPicture},
    };
    for (const Button& b : buttons) {
        // The returned button is not kept: the page owns it as its parent, and the action below is
        // registered under the same name.
        MakeButton(this, b.name, b.caption, b.geometry);
        std::function<bool()> canRun;
        // The function pointers are copied into the lambdas, here and for run. Capturing b by
        // reference would leave them dangling, since the table is gone when this method returns.
        if (b.canRun != nullptr) canRun = [this, can = b.canRun] { return can(Model()); };
        AddAction(QString::fromLatin1(b.name), QString::fromLatin1(b.caption), [this, run = b.run] { (this->*run)(); },
                  std::move(canRun));
    }
    // Ctrl+C and Ctrl+V while the object list has the focus.
    BindListCopyPaste(*objectList,
                      *AddAction(QStringLiteral("ObjCopy"), QStringLiteral("Copy object"), [this] { CopyObject(); },
                                 [this] { return CanDeleteObject(Model()); }),
                      *AddAction(QStringLiteral("ObjPaste"), QStringLiteral("Paste object"), [this] { PasteObject(); },
                                 [this] { return CanPasteIntoLibrary(Model()) && ClipboardMayHoldPart(); }));
    // Where the selected object is used (all of it in the tool tip); after a
    // paste, first what it added.
    usesLabel = Place(new QLabel(this), "ObjLbl1", 168, 152, 90, 112);
    // The label is 90 pixels wide, from x = 168 to just short of the picture list at 264, so
    // longer descriptions have to wrap.
    usesLabel->setWordWrap(true);
    usesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ObjectsPage::BuildPictureControls() {
    pictureImage = Place(new ImageControl(this), "ObjImage1", 512, 24, 201, 209);

    struct Spinner { const char* label; const char* labelText; int top; int minimum; int maximum; };
    // The order of these rows is fixed by PlacementField: the index is cast to it below, and the
    // same index picks the edit in placementEdits_. ShiftToCeiling and ShiftToFloor also rely on 1
    // being the vertical size and 3 the vertical shift.
    static constexpr Spinner kSpinners[4] = {{"Label20", "Horiz. size:", 24, 0, 128},
                                             {"Label21", "Vert. size:", 72, 0, 128},
                                             {"Label22", "Horiz. shift:", 120, -128, 127},
                                             {"Label23", "Vert. shift:", 168, -128, 127}};
    for (int i = 0; i < 4; ++i) {
        const Spinner& s = kSpinners[i];
        MakeLabel(this, s.label, s.labelText, 720, s.top);
        static constexpr const char* kNames[4] = {"ObjEd1", "ObjEd2", "ObjEd3", "ObjEd4"};
        auto* spin = Place(new QSpinBox(this), kNames[i], 720, s.top + 16, 57, 21);
        spin->setRange(s.minimum, s.maximum);
        spin->setSingleStep(1);
        spin->setWrapping(false);
        spin->setValue(0);
        const auto field = static_cast<PlacementField>(i);
        // Connected after the range and the first value are set, so building the page does not run
        // ChangePlacement. The field is captured by value because the loop variable is gone when
        // the signal comes.
        connect(spin, &QSpinBox::valueChanged, this, [this, field](int value) { ChangePlacement(field, value); });
        placementEdits_[i] = spin;
    }
}

void ObjectsPage::BuildPropertyControls() {
    MakeLabel(this, "Label17", "Properties:", 560, 256);
    typeList = Place(new QComboBox(this), "ObjList2", 560, 280, 217, 21);
    typeList->setEditable(false);
    // The box is still empty here. Its entries are added by RefreshTypeAndParameters with signals
    // blocked, so ChangeType answers to the user's choice and not to a rebuild.
    connect(typeList, &QComboBox::currentIndexChanged, this, &ObjectsPage::ChangeType);

    parameterGrid = MakeGrid(this, "ObjGrid1", QRect(560, 312, 217, 217));
    parameterGrid->setColumnCount(2);
    // Just the title row; RefreshTypeAndParameters adds one row for each parameter of the selected
    // object's type.
    parameterGrid->setRowCount(1);
    for (int column = 0; column < 2; ++column)
        parameterGrid->setColumnWidth(column, kParameterColumnWidth + kGridLine);
    parameterGrid->verticalHeader()->setDefaultSectionSize(ParameterRowPitch(*parameterGrid));
    FixedCell(*parameterGrid, 0, 0)->setText(QStringLiteral("Parameter"));
    FixedCell(*parameterGrid, 0, 1)->setText(QStringLiteral("Value"));
    // The delegate's callbacks take the column first and then the row, the reverse of Qt's own
    // table calls. The handlers of both grids keep the delegate's order.
    auto* delegate = new GridCellDelegate(
        parameterGrid, [this](int column, int row) { return ParameterEditText(column, row); },
        [this](int column, int row, const QString& text) { SetParameter(column, row, text); });
    delegate->SetKeepsText(true);   // a cell left with text that cannot be stored shows the stored value
    parameterGrid->setItemDelegate(delegate);
}

void ObjectsPage::BuildFrameGrid() {
    MakeLabel(this, "Label19", "Frames:", 8, 272);
    frameGrid = MakeGrid(this, "ObjGrid2", QRect(8, 288, 537, 241));
    frameGrid->setColumnCount(kAnimationCount);
    // Row 0 holds the animation names, so frames are in rows 1 to kFramesPerAnimation.
    frameGrid->setRowCount(1 + kFramesPerAnimation);
    for (int column = 0; column < kAnimationCount; ++column) {
        frameGrid->setColumnWidth(column, kFrameColumnWidth + kGridLine);
        // The item carries no text, since DrawFrameCell paints the name. It exists for its flags,
        // which keep the title from being selected or edited. The cells below get no item, and Qt
        // treats such cells as selectable and editable.
        FixedCell(*frameGrid, 0, column);
    }
    frameGrid->verticalHeader()->setDefaultSectionSize(kFrameRowHeight + kGridLine);
    // Has to follow the default size, because setting the default resizes the rows that already
    // exist, this one included.
    frameGrid->setRowHeight(0, kFrameTitleHeight + kGridLine);
    auto* delegate = new GridCellDelegate(
        frameGrid, [this](int column, int row) { return FrameEditText(column, row); },
        [this](int column, int row, const QString& text) { SetFrame(column, row, text); },
        [this](QPainter& painter, int column, int row, const QRect& rect, bool focused) {
            DrawFrameCell(painter, column, row, rect, focused);
        });
    frameGrid->setItemDelegate(delegate);
    // Covers moves by keyboard as well as by mouse. Qt passes row before column, so the lambda
    // swaps them.
    connect(frameGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { FrameCellChosen(column, row); });
    // A click on the cell that is already current does not change the current cell, so it needs
    // this second signal. A click on another cell can send both, and the second call rebuilds
    // again only if SelectFrameCell returns true.
    connect(frameGrid, &QTableWidget::cellClicked, this, [this](int row, int column) { FrameCellChosen(column, row); });
}

AnimationPreview& ObjectsPage::AnimationPreviewWidget() {
    // The page is the parent, so the window lives until the page is destroyed, and later calls
    // return the same one.
    if (preview_ == nullptr) preview_ = new AnimationPreview(Model(), this);
    return *preview_;
}

void ObjectsPage::showEvent(QShowEvent* event) {
    Page::showEvent(event);
    // The model may have changed while the page was hidden, so it is rebuilt each time it is
    // shown.
    RefreshObjectsPage();
}

void ObjectsPage::RefreshObjectsPage() {
    EditorModel& m = Model();
    // Objects are numbered from 0 and pictures, further down, from 1. A negative count gives an
    // empty list.
    FillNumberList(*objectList, std::max(m.objectCount, 0), 0, m.selectedObject);
    RefreshTypeAndParameters();

    // Image and uses are emptied first, so they stay blank when nothing is selected instead of
    // showing the previous object.
    pictureImage->ClearBitmap();
    usesLabel->clear();
    usesLabel->setToolTip(QString());
    if (SelectedObject(m) != nullptr) {
        // One search fills uses_ for both texts: the label gets the description limited to 2, the
        // tool tip the one limited to kMaxLevels.
        FindObjectUses(m, m.selectedObject, uses_);
        usesLabel->setText(QString::fromStdString(DescribeObjectUses(uses_, 2)));
        usesLabel->setToolTip(QString::fromStdString(DescribeObjectUses(uses_, kMaxLevels)));
    }
    const ObjectRecord* object = SelectedObject(m);
    // The count comes from the record and is held within 0 to kMaxPictures, so the list never
    // offers a row beyond that range.
    FillNumberList(*pictureList, object != nullptr ? std::clamp(object->pictureCount, 0, kMaxPictures) : 0, 1,
                   m.selectedPicture);
    // Walks the list's items, so the list must be filled before this.
    MarkUnstoredPictures();
    // Without a picture the placement fields show 0, not another picture's values.
    const ObjectPicture* picture = SelectedObjectPicture(m);
    if (picture != nullptr) DrawPicture(*pictureImage, picture->picture, 0);
    for (int i = 0; i < 4; ++i) {
        // Without the blocker, showing another picture's values would run ChangePlacement and be
        // handled as an edit by the user.
        const QSignalBlocker blocker(placementEdits_[i]);
        placementEdits_[i]->setValue(picture != nullptr ? PlacementValue(*picture, static_cast<PlacementField>(i)) : 0);
    }
    UpdateControls();
    frameGrid->viewport()->update();
    // A hidden preview is left alone, which spares the work of redrawing a window nobody sees.
    if (preview_ != nullptr && preview_->isVisible()) preview_->Refresh();
}

void ObjectsPage::MarkUnstoredPictures() {
    const ObjectRecord* object = SelectedObject(Model());
    for (int i = 0; i < pictureList->count(); ++i)
        pictureList->item(i)->setToolTip(object != nullptr && !PictureStored(*object, i) ? NotStoredTip() : QString());
    // The tool tips change no visible text, so the repaint is asked for explicitly to let the
    // entries be drawn in their new state.
    pictureList->viewport()->update();
}

void ObjectsPage::UpdateControls() {
    const EditorModel& m = Model();
    UpdateActions();
    // The value controls have no action: they follow their can-checks here.
    for (QSpinBox* spin : placementEdits_) spin->setEnabled(CanEditObjectPicture(m));
    typeList->setEnabled(SelectedObject(m) != nullptr);
}

void ObjectsPage::RefreshTypeAndParameters() {
    // setCurrentIndex and clear would otherwise run ChangeType in the middle of the rebuild.
    // Blocking the grid widget does not stop its repainting, because the view listens to its
    // internal model and not to these signals.
    const QSignalBlocker boxBlocker(typeList);
    const QSignalBlocker gridBlocker(parameterGrid);
    const ObjectRecord* object = SelectedObject(Model());
    if (object == nullptr) {
        typeList->clear();
        parameterGrid->setRowCount(1);  // the title row only
        return;
    }
    // The six names stay while an object is selected, so choosing a type does
    // not empty the box under its own change signal.
    if (typeList->count() != kObjectTypeCount) {
        typeList->clear();
        for (int code = 0; code < kObjectTypeCount; ++code) typeList->addItem(QString::fromLatin1(ObjectTypeName(code)));
    }
    const std::int32_t code = object->params[0];
    // A type code without a name selects no entry, so the box looks empty while the record keeps
    // its code.
    typeList->setCurrentIndex(ObjectTypeName(code) != nullptr ? code : -1);

    const auto layout = ParameterLayout(code);
    // A parameter's slot is both its grid row and its index in params: slot 3 is shown in row 3
    // and read from params[3]. Slots must therefore lie between 1 and the layout's size; slot 0 is
    // the type, shown in the box, and row 0 is the title.
    parameterGrid->setRowCount(1 + static_cast<int>(layout.size()));
    QString scratch;
    for (const ParameterRow& row : layout) {
        QTableWidgetItem* name = FixedCell(*parameterGrid, row.slot, 0);
        name->setText(QString::fromLatin1(row.text));
        // Items are reused when the type changes, so the tip has to be cleared for names without
        // the star, not just set for those with it.
        name->setToolTip(name->text().endsWith(QLatin1String(" *")) ? StarTip() : QString());
        scratch.setNum(object->params[row.slot]);
        ValueCell(*parameterGrid, row.slot, 1)->setText(scratch);
    }
}

void ObjectsPage::SelectClickedObject() {
    SelectObject(Model(), objectList->currentRow());
    RefreshObjectsPage();
}

void ObjectsPage::AddObject() {
    // The corvane:: prefix is needed here and in the other object handlers, because the member
    // function of the same name hides the free one.
    if (Edit(QStringLiteral("Add object"), [&] { return corvane::AddObject(Model()); })) RefreshObjectsPage();
}

void ObjectsPage::DeleteObject() {
    if (SelectedObject(Model()) == nullptr) return;
    // Say first what happens to the references to it and to the objects after it.
    FindObjectUses(Model(), Model().selectedObject, uses_);
    const std::string consequences = ObjectDeleteConsequences(uses_, Model().selectedObject, Model().objectCount);
    QString question = QStringLiteral("Are you sure?");
    if (!consequences.empty()) question.prepend(QString::fromStdString(consequences) + QStringLiteral("\n\n"));
    if (!Host().Dialogs().confirm(QStringLiteral("Delete object"), question)) return;
    // The step name is built before Edit runs the lambda, so it carries the number of the object
    // being deleted.
    Edit(QStringLiteral("Delete object %1").arg(Model().selectedObject), [&] { corvane::DeleteObject(Model()); });
    RefreshObjectsPage();
}

void ObjectsPage::MoveObjectUp() {
    // The lambda returns nothing to Edit and reports through this variable. NotMoved stands if it
    // is not run, and then neither a message nor a rebuild follows.
    MoveOutcome outcome = MoveOutcome::NotMoved;
    Edit(QStringLiteral("Move object %1 up").arg(Model().selectedObject),
         [&] { outcome = corvane::MoveObjectUp(Model()); });
    // Called after Edit has returned, so the warning box is not open inside the edit step.
    ShowMoveOutcome(outcome);
}

void ObjectsPage::MoveObjectDown() {
    MoveOutcome outcome = MoveOutcome::NotMoved;
    Edit(QStringLiteral("Move object %1 down").arg(Model().selectedObject),
         [&] { outcome = corvane::MoveObjectDown(Model()); });
    ShowMoveOutcome(outcome);
}

void ObjectsPage::ShowMoveOutcome(MoveOutcome outcome) {
    if (outcome == MoveOutcome::ReservedValue) {
        Host().Dialogs().warning(QStringLiteral("Move object"),
                                 QStringLiteral("Object 252 is placed on a level map, and placed objects can only "
                                                "be 0 to 252, so it cannot become object 253."));
    }
    // Only a real move rebuilds the page; a refused one has left the object where it was, and
    // NotMoved passes silently.
    if (outcome == MoveOutcome::Moved) RefreshObjectsPage();
}

void ObjectsPage::CopyObject() {
    const int object = Model().selectedObject;
    // The range excludes its end, so object 5 is copied as 5 to 6. The clipboard is replaced only
    // if the copy succeeds.
    if (CopyObjectsToPart(Model(), object, object + 1, *part_)) PutPartOnClipboard(*part_);
}

void ObjectsPage::PasteObject() {
    const std::optional<QString> said = PasteIntoList(QStringLiteral("Paste object"), *part_, LibraryList::Objects);
    if (!said) return;
    // Must come before the two lines below, because the rebuild resets the label and its tip. The
    // paste's message is then put in front of the fresh text and lasts until the next rebuild.
    RefreshObjectsPage();
    usesLabel->setText(*said + QLatin1Char('\n') + usesLabel->text());
    usesLabel->setToolTip(*said + QLatin1Char('\n') + usesLabel->toolTip());
}

void ObjectsPage::SelectClickedPicture() {
    // The row counts from 0 although the list shows numbers from 1, so row 2 is the picture shown
    // as 3.
    SelectObjectPicture(Model(), pictureList->currentRow());
    RefreshObjectsPage();
}

void ObjectsPage::EditPicture() {
    // The picture accepted with "OK" is one step.
    bool edited = false;
    // The editor runs inside the lambda, so everything done in it until it closes belongs to this
    // one step.
    Edit(PictureStepName("Edit picture %1"), [&] {
        ObjectPicture* picture = ObjectPictureToEdit(Model());
        if (picture == nullptr) return;
        // Records that a picture was handed to the editor, not that it was accepted, so the page
        // is rebuilt after a cancelled edit too.
        edited = true;
        if (Host().EditPicture(picture->picture, false)) MarkSelectedPictureChanged(Model());
    });
    if (edited) RefreshObjectsPage();
}

void ObjectsPage::AddPicture() {
    if (Edit(QStringLiteral("Add picture"), [&] { return AddObjectPicture(Model()); })) RefreshObjectsPage();
}

void ObjectsPage::DeletePicture() {
    // Checked before asking, so no question appears when there is no picture to delete.
    if (SelectedObjectPicture(Model()) == nullptr) return;
    if (!Host().Dialogs().confirm(QStringLiteral("Delete picture"), QStringLiteral("Are you sure?"))) return;
    Edit(PictureStepName("Delete picture %1"), [&] { DeleteObjectPicture(Model()); });
    RefreshObjectsPage();
}

void ObjectsPage::MovePictureUp() {
    if (Edit(PictureStepName("Move picture %1 up"), [&] { return MoveObjectPictureUp(Model()); })) RefreshObjectsPage();
}

void ObjectsPage::MovePictureDown() {
    if (Edit(PictureStepName("Move picture %1 down"), [&] { return MoveObjectPictureDown(Model()); })) RefreshObjectsPage();
}

void ObjectsPage::ChangePlacement(PlacementField field, int value) {
    // Indexed by PlacementField, so the names must keep the order of the edits in
    // BuildPictureControls.
    static constexpr const char* kNames[4] = {"Horiz. size", "Vert. size", "Horiz. shift", "Vert. shift"};
    bool changed = false;
    Edit(QString::fromLatin1(kNames[static_cast<int>(field)]),
         [&] { changed = SetPlacementValue(Model(), field, value); });
    // The rebuild writes the stored value back into the same spin box. Its blocker keeps that from
    // calling this method again.
    if (changed) RefreshObjectsPage();
}

// "Delete picture 3": the selected picture's number as its list shows it.
QString ObjectsPage::PictureStepName(const char* pattern) {
    return QString::fromLatin1(pattern).arg(Model().selectedPicture + 1);
}

// Sets the spin box and not the model: valueChanged then leads to ChangePlacement, which makes the
// step and the rebuild. If the shift already has this value, no signal is sent and nothing
// happens. The box also holds the result within -128 to 127.
void ObjectsPage::ShiftToCeiling() { placementEdits_[3]->setValue(CeilingShift(placementEdits_[1]->value())); }

void ObjectsPage::ShiftToFloor() { placementEdits_[3]->setValue(FloorShift(placementEdits_[1]->value())); }

void ObjectsPage::ShowAnimation() {
    AnimationPreview& preview = AnimationPreviewWidget();
    preview.show();
    // Brings the window to the front when it was already open behind others.
    preview.raise();
}

void ObjectsPage::ChangeType() {
    // The number of entries goes along with the index, which is -1 when nothing is chosen.
    Edit(QStringLiteral("Object type"), [&] { SetObjectType(Model(), typeList->currentIndex(), typeList->count()); });
    // The parameter rows depend on the type, so the whole page is rebuilt, and the box again shows
    // the type the model holds.
    RefreshObjectsPage();
}

std::optional<QString> ObjectsPage::ParameterEditText(int column, int row) {
    return EditText(GetParameterText(Model(), column, row));
}

void ObjectsPage::SetParameter(int column, int row, const QString& text) {
    const std::optional<std::string> bytes =
        AcceptedCellText(text, GetParameterText(Model(), column, row), QStringLiteral("Set parameter"), ParameterCellValue);
    if (!bytes) return;
    // No rebuild follows here, unlike in most other handlers; the delegate keeps the text in the
    // cell.
    Edit(QStringLiteral("Set parameter %1").arg(row), [&] { SetParameterText(Model(), column, row, *bytes); });
}

std::optional<std::string> ObjectsPage::AcceptedCellText(const QString& text, const std::optional<std::string>& stored,
                                                         const QString& caption,
                                                         const std::function<CellValue(std::string_view)>& check) {
    std::string bytes = ToLatin1Bytes(text);
    // Texts are compared as Latin-1 bytes, the form in which they are stored. Leaving a cell
    // unchanged returns nothing, so it makes no step, and a stored text is not checked again: "12"
    // over "12" stops here, while "13" goes on to the check.
    if (!stored || bytes == *stored) return std::nullopt;
    const CellValue value = check(bytes);
    if (value) return bytes;
    // Said once the cell editor has closed: a message box while it commits
    // would take its focus and close it under the commit.
    QTimer::singleShot(0, this, [this, caption, sentence = QString::fromStdString(value.Reason())] {
        Host().Dialogs().warning(caption, sentence);
    });
    return std::nullopt;
}

void ObjectsPage::DrawFrameCell(QPainter& painter, int column, int row, const QRect& rect, bool focused) {
    const QPalette& colors = frameGrid->palette();
    const QColor background = colors.color(row == 0 ? QPalette::Button : QPalette::Base);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, background);
    const QFontMetrics metrics = painter.fontMetrics();
    // drawText places text by its baseline. For a cell 34 high and a font 14 high with an ascent
    // of 11, it lies 10 + 11 = 21 pixels below the top.
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    if (row == 0) {
        if (const char* name = AnimationName(column)) {
            painter.setPen(colors.color(QPalette::ButtonText));
            painter.drawText(QPoint(rect.left() + 6, baseline), QString::fromLatin1(name));
        }
        return;
    }
    const ObjectRecord* object = SelectedObject(Model());
    // Negative for a cell that has no frame entry; such a cell is left with its background alone.
    const int index = FrameEntryIndex(column, row);
    if (object != nullptr && index >= 0) {
        const std::int32_t entry = object->frames[index];
        QString scratch;
        painter.setPen(colors.color(QPalette::Text));
        painter.drawText(QPoint(rect.left() + rect.width() - 16, baseline), NumberText(entry, scratch));
        // Entries count pictures from 1, so entry 3 shows pictures[2]. An entry of 0 or beyond the
        // object's pictures is still drawn as a number, without a thumbnail.
        if (entry >= 1 && entry <= object->pictureCount) {
            const PictureSlot& picture = object->pictures[entry - 1].picture;
            // frameThumbnail_ is shared by all cells and filled anew for each, so its pixels are
            // good only for the cell being drawn.
            DrawThumbnail(painter, frameThumbnail_, picture, FrameThumbnail(picture, rect.width(), rect.height()),
                          rect.topLeft() + QPoint(1, 1));
        }
    }
    // Drawn last so that the thumbnail cannot cover it.
    if (focused) DrawDottedFocusRect(painter, rect);
}

std::optional<QString> ObjectsPage::FrameEditText(int column, int row) {
    return EditText(GetFrameEntryText(Model(), column, row));
}

void ObjectsPage::SetFrame(int column, int row, const QString& text) {
    // The check dereferences the selected object without testing it. It runs only after
    // GetFrameEntryText has returned a text, so that function must return none when no object is
    // selected.
    const std::optional<std::string> bytes =
        AcceptedCellText(text, GetFrameEntryText(Model(), column, row), QStringLiteral("Set frame"),
                         [this](std::string_view b) { return FrameCellValue(*SelectedObject(Model()), b); });
    if (!bytes) {
        // A refused text is not in the model, and painting the cell again brings the stored entry
        // back.
        frameGrid->viewport()->update();
        return;
    }
    Edit(QStringLiteral("Set frame %1 of %2").arg(row).arg(QString::fromLatin1(AnimationName(column))),
         [&] { SetFrameEntry(Model(), column, row, *bytes); });
    // A frame entry affects the cells, the marks on the picture list and the preview, so these are
    // updated one by one instead of rebuilding the page.
    frameGrid->viewport()->update();
    MarkUnstoredPictures();   // the largest entry decides which pictures are stored
    if (preview_ != nullptr && preview_->isVisible()) preview_->Refresh();
}

void ObjectsPage::FrameCellChosen(int column, int row) {
    // The rebuild repaints the grid but does not move its current cell, so it cannot lead back
    // here.
    if (SelectFrameCell(Model(), column, row)) RefreshObjectsPage();
}

}  // namespace corvane

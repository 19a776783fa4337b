/*
 * Runs the modal picture editor around one ImageEditorState. Edit notes the target slot, showing
 * the window loads it into the state, and "OK" stores the state back; until then the slot is
 * untouched. Commands change the state through the editor functions and then call PictureChanged,
 * which records an undo step and redraws everything from the state. Mouse strokes take another
 * path: they paint and refresh just the affected cells as the pointer moves, and history and
 * preview catch up when the button is released.
 */
#include "imageeditor/ui/ImageEditorWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QCheckBox>
#include <QClipboard>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imageeditor/ImageExchange.h"
#include "imageeditor/ui/ImportImageDialog.h"
#include "widgets/DialogService.h"
#include "widgets/paint/PngFile.h"
#include "widgets/Latin1.h"
#include "widgets/GridView.h"
#include "widgets/Controls.h"
#include "widgets/ImageControl.h"
#include "widgets/Colors.h"
#include "widgets/Action.h"

namespace corvane {

namespace {


// Buttons other than the left one all count as the same second button.
int ButtonCode(Qt::MouseButton button) { return button == Qt::LeftButton ? kLeftButton : kOtherButton; }

}  // namespace

ImageEditorWindow::ImageEditorWindow(DialogService& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs), state_(std::make_unique<ImageEditorState>()) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Image Editor"));
    setFixedSize(792, 566);
    setModal(true);
    move(313, 226);
    // The painters and can-checks set up below read the state, so it needs defined contents first.
    // The target picture itself is loaded later, when the window is shown.
    ResetEditorState(*state_);

    pixelGrid = Place(new GridView(this), "Grid", 8, 8, 545, 545);
    pixelGrid->SetGridLineWidth(0);  // each cell draws its own left and top border
    // Must match the starting value of "Grid size:". That edit is connected after it has its
    // value, so its first value does not reach the grid by signal.
    pixelGrid->SetCellSize(14);
    pixelGrid->SetCellPainter(
        [this](QPainter& painter, int column, int row, const QRect& rect) { DrawPixelCell(painter, column, row, rect); });
    connect(pixelGrid, &GridView::mouseDown, this, &ImageEditorWindow::GridMouseDown);
    connect(pixelGrid, &GridView::mouseMove, this, [this](Qt::MouseButtons, QPoint point) { GridMouseMove(point); });
    connect(pixelGrid, &GridView::mouseUp, this, [this](Qt::MouseButton button, QPoint) { GridMouseUp(button); });

    FitCaption(Place(new QLabel(QStringLiteral("Width:"), this), "Label8", 568, 16), 38);
    widthEdit = SpinEdit(this, "Ed2", 608, 16, 0, kMaxPictureSide, 1, 0);
    connect(widthEdit, &QSpinBox::valueChanged, this, &ImageEditorWindow::ChangeWidth);
    FitCaption(Place(new QLabel(QStringLiteral("Height:"), this), "Label9", 568, 48), 38);
    heightEdit = SpinEdit(this, "Ed3", 608, 48, 0, kMaxPictureSide, 1, 0);
    connect(heightEdit, &QSpinBox::valueChanged, this, &ImageEditorWindow::ChangeHeight);
    Place(new QLabel(QStringLiteral("Grid size:"), this), "Label7", 704, 16);
    gridSizeEdit = SpinEdit(this, "Ed1", 704, 32, 4, 256, 1, 14);
    connect(gridSizeEdit, &QSpinBox::valueChanged, this, &ImageEditorWindow::SetGridSize);
    // Ctrl+wheel over the grid steps "Grid size:", around the pointer.
    connect(pixelGrid, &GridView::zoomRequested, gridSizeEdit, &QSpinBox::setValue);
    // The picture's size in bytes beside the size edits; red when it does not fit a slot.
    sizeLabel = Place(new QLabel(this), "SizeLabel", 672, 56, 115, 17);

    paletteImage = Place(new ImageControl(this), "Image1", 568, 88, 209, 25);
    connect(paletteImage, &ImageControl::mousePressed, this, &ImageEditorWindow::PaletteMouseDown);
    fillCheckBox = Place(new QCheckBox(QStringLiteral("&Fill"), this), "CheckBox1", 568, 120, 97, 17);

    // Each button runs its action, enabled exactly while the action's
    // can-check holds (an empty one: always).
    const auto canTransform = [this] { return CanTransformEditorPicture(*state_); };
    struct ButtonLayout {
        const char* name;
        const char* caption;
        int x, y, w;
        // A pointer to the method to run, so that one loop can wire up every row of the table.
        void (ImageEditorWindow::*run)();
        bool transform;   // shifts, flips and "Rotate" need pixels to act on
    };
    const ButtonLayout buttons[] = {
        {"Button1", "Up", 592, 152, 41, &ImageEditorWindow::ShiftUp, true},
        {"Button2", "Left", 568, 184, 41, &ImageEditorWindow::ShiftLeft, true},
        {"Button3", "Right", 616, 184, 41, &ImageEditorWindow::ShiftRight, true},
        {"Button4", "Down", 592, 216, 41, &ImageEditorWindow::ShiftDown, true},
        {"Button5", "Flip horiz.", 672, 152, 49, &ImageEditorWindow::FlipHorizontal, true},
        {"Button6", "Flip vert.", 728, 152, 49, &ImageEditorWindow::FlipVertical, true},
        {"Button7", "Flip diag.", 672, 184, 49, &ImageEditorWindow::FlipDiagonal, true},
        {"Button10", "Rotate", 728, 184, 49, &ImageEditorWindow::Rotate, true},
        {"Button11", "Export (Copy)", 704, 224, 75, &ImageEditorWindow::CopyToClipboard, false},
        {"Button12", "Import (Paste)", 704, 256, 75, &ImageEditorWindow::PasteFromClipboard, false},
        // Image files, in free space: beside "Import (Paste)" and beside "&Fill".
        {"Button13", "Import image...", 568, 256, 128, &ImageEditorWindow::ImportImage, false},
        {"Button14", "Export image...", 680, 116, 105, &ImageEditorWindow::ExportImage, false},
        {"Button8", "OK", 632, 528, 75, &ImageEditorWindow::AcceptPicture, false},
        {"Button9", "Cancel", 712, 528, 75, &ImageEditorWindow::reject, false},
    };
    // Indexed by the number in the object name, not by the row in the table; entry 0 stays empty.
    QPushButton* byName[15] = {};
    for (const ButtonLayout& layout : buttons) {
        auto* button = Place(new QPushButton(QString::fromLatin1(layout.caption), this), layout.name, layout.x,
                             layout.y, layout.w, 25);
        // The method pointer is copied into the lambda because the action runs long after this
        // loop and its table are gone.
        AddAction(QString::fromLatin1(layout.name), button->text(), [this, run = layout.run] { (this->*run)(); },
                  layout.transform ? std::function<bool()>(canTransform) : std::function<bool()>())
            ->Bind(button);
        // Cuts off the six letters of "Button", so "Button12" fills entry 12. A button with a
        // higher number than 14 needs a larger array.
        byName[QString::fromLatin1(layout.name).mid(6).toInt()] = button;
    }
    byName[8]->setDefault(true);  // Enter presses "OK"

    previewImage = Place(new ImageControl(this), "Image2", 568, 296, 217, 217);

    FitCaptions(this);

    QWidget* order[] = {pixelGrid,      widthEdit,       heightEdit,       gridSizeEdit,       fillCheckBox, byName[1],  byName[2],
                        byName[3],  byName[4],  byName[5],  byName[6],  byName[7],  byName[8],  byName[9],
                        byName[10], byName[11], byName[12], byName[13], byName[14]};
    // Links each widget to the one after it, which makes the whole array one Tab chain. The
    // buttons follow their numbers here, although the table creates them in another order.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // Shortcuts only: a stroke still held can be taken back as well.
    addAction(AddAction(QStringLiteral("UndoPicture"), QStringLiteral("Undo"), [this] { Undo(); },
                        [this] { return history_.CanUndo() || state_->paintButton != kNoButton; },
                        QKeySequence(Qt::CTRL | Qt::Key_Z)));
    Action* redo = AddAction(QStringLiteral("RedoPicture"), QStringLiteral("Redo"), [this] { Redo(); },
                             [this] { return history_.CanRedo(); });
    // AddAction takes a single shortcut, so the two for redo are set afterwards.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // No button carries this action, and Qt answers a shortcut only for an action that belongs to
    // a widget.
    addAction(redo);
    // Both the spin box and the line edit inside it are watched, as either can be asked about a
    // shortcut while the user types.
    for (QSpinBox* edit : {gridSizeEdit, widthEdit, heightEdit}) {
        edit->installEventFilter(this);
        for (QLineEdit* line : edit->findChildren<QLineEdit*>()) line->installEventFilter(this);
    }

    // Comes last because it touches the edits, images and actions created above.
    ShowState();
}

ImageEditorWindow::~ImageEditorWindow() = default;

// Creates an action and lists it in actions_, where UpdateActions finds it. Attaching it to the
// window is a separate step, QWidget's own addAction; actions bound to a button do without it.
Action* ImageEditorWindow::AddAction(const QString& objectName, const QString& caption, std::function<void()> run,
                                     std::function<bool()> canRun, const QKeySequence& shortcut) {
    actions_.push_back(new Action(objectName, caption, std::move(run), std::move(canRun), shortcut, this));
    return actions_.back();
}

void ImageEditorWindow::UpdateActions() {
    for (Action* action : actions_) action->UpdateEnabled();
}

bool ImageEditorWindow::ShowModal() { return exec() == QDialog::Accepted; }

// Returns true when the user accepted. The slot is kept by address and written on "OK", so it must
// stay alive until this returns.
bool ImageEditorWindow::Edit(PictureSlot& picture, bool transposedPicture) {
    targetPicture = &picture;
    transposed = transposedPicture ? 1 : 0;
    return ShowModal();
}

void ImageEditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Loading again then would throw away the user's edits.
    if (!event->spontaneous()) LoadTargetPicture();
}

bool ImageEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event to the focused widget before it triggers a shortcut, and a line edit
    // would claim these keys for its own text undo.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination combination = key->keyCombination();
        if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z) ||
            combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
            combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
            event->ignore();  // not taken by the edit: the window's shortcut runs
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ImageEditorWindow::LoadTargetPicture() {
    LoadEditorPicture(*state_, targetPicture, transposed);
    // The loaded picture becomes the start of the history, so undo cannot reach a picture edited
    // earlier in this window.
    history_.Reset(*state_);
    ShowState();
}

// Brings every control in line with the state. It only reads the state, so it can be called after
// any change, including undo and redo.
void ImageEditorWindow::ShowState() {
    pixelGrid->SetColumnCount(state_->width);
    pixelGrid->SetRowCount(state_->height);
    {
        // Without the blockers, setValue would call ChangeWidth or ChangeHeight in the middle of
        // the redraw, and those can record an undo step.
        const QSignalBlocker b2(widthEdit), b3(heightEdit);
        widthEdit->setValue(state_->width);
        heightEdit->setValue(state_->height);
    }
    pixelGrid->UpdateAll();
    DrawEditorPalette();
    DrawEditorPreview();
    ShowSize();
    UpdateActions();
}

void ImageEditorWindow::ShowSize() {
    const int length = EditorPictureLength(*state_);
    sizeLabel->setText(QStringLiteral("%1 of %2 bytes").arg(length).arg(kPictureCapacity));
    // An empty style sheet brings back the normal text colour.
    sizeLabel->setStyleSheet(length > kPictureCapacity ? QStringLiteral("color: red") : QString());
}

// The step is recorded first because ShowState ends by enabling the actions, and "Undo" asks the
// history.
void ImageEditorWindow::PictureChanged() {
    history_.Record(*state_);
    ShowState();
}

bool ImageEditorWindow::Undo() {
    history_.Record(*state_);  // a stroke still in progress becomes a step of its own
    // With nothing to take back, the display is already right and is left alone.
    if (!history_.Undo(*state_)) return false;
    ShowState();
    return true;
}

bool ImageEditorWindow::Redo() {
    if (!history_.Redo(*state_)) return false;
    ShowState();
    return true;
}

void ImageEditorWindow::ShiftUp() { Transform([](ImageEditorState& s) { ShiftEditorPicture(s, ShiftDirection::Up); }); }
void ImageEditorWindow::ShiftLeft() { Transform([](ImageEditorState& s) { ShiftEditorPicture(s, ShiftDirection::Left); }); }
void ImageEditorWindow::ShiftRight() { Transform([](ImageEditorState& s) { ShiftEditorPicture(s, ShiftDirection::Right); }); }
void ImageEditorWindow::ShiftDown() { Transform([](ImageEditorState& s) { ShiftEditorPicture(s, ShiftDirection::Down); }); }
void ImageEditorWindow::FlipHorizontal() { Transform([](ImageEditorState& s) { FlipEditorHorizontal(s); }); }
void ImageEditorWindow::FlipVertical() { Transform([](ImageEditorState& s) { FlipEditorVertical(s); }); }
void ImageEditorWindow::FlipDiagonal() { Transform([](ImageEditorState& s) { FlipEditorDiagonal(s); }); }
void ImageEditorWindow::Rotate() { Transform([](ImageEditorState& s) { RotateEditorPicture(s); }); }

// Takes a plain function pointer, which the callers' lambdas convert to because they capture
// nothing. Whether there are pixels to act on is decided by the buttons' can-check, not here.
void ImageEditorWindow::Transform(void (*operation)(ImageEditorState&)) {
    operation(*state_);
    PictureChanged();
}

void ImageEditorWindow::DrawPixelCell(QPainter& painter, int column, int row, const QRect& rect) {
    // The state is resized before ShowState resizes the grid, so the grid may still ask for cells
    // that no longer exist.
    if (column >= state_->width || row >= state_->height) return;
    const std::uint32_t color = EditorPixelColor(*state_, column, row);
    painter.fillRect(rect, Rgb(color));
    // A border on the cell's left and top edge, a shade of the cell's own colour.
    const QColor border = Rgb(EditorCellBorderColor(color));
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), border);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), border);
}

void ImageEditorWindow::GridMouseDown(Qt::MouseButton button, QPoint gridPoint) {
    // Has to come before the painting: PaintCell is not told the button and can learn it only from
    // the state.
    BeginPaint(*state_, ButtonCode(button));
    // Remembered even outside the grid, as the start of the line that the next move draws.
    strokeCell_ = CellAt(gridPoint);
    PaintAtPoint(gridPoint);
    UpdateActions();   // the stroke held can be taken back
}

void ImageEditorWindow::GridMouseMove(QPoint gridPoint) {
    if (state_->paintButton == kNoButton) return;
    // Every cell on the straight line from the last event's cell is painted,
    // however far the pointer moved in between.
    const QPoint cell = CellAt(gridPoint);
    // Small moves within one cell have nothing new to paint.
    if (cell == strokeCell_) return;
    // The new cell is stored even if the line paints nothing, so the next line starts where this
    // one ended.
    const QPoint from = std::exchange(strokeCell_, cell);
    const bool fill = fillCheckBox->isChecked();
    // A fill can reach cells far from the line, so it redraws the whole grid. Otherwise the
    // rectangle around both ends is enough: from (5,2) to (3,7), that is columns 3 to 5 and rows 2
    // to 7.
    if (!PaintLine(*state_, from.x(), from.y(), cell.x(), cell.y(), fill)) return;
    if (fill)
        pixelGrid->UpdateAll();
    else
        pixelGrid->UpdateCells(QRect(QPoint(std::min(from.x(), cell.x()), std::min(from.y(), cell.y())),
                                QPoint(std::max(from.x(), cell.x()), std::max(from.y(), cell.y()))));
}

QPoint ImageEditorWindow::CellAt(QPoint gridPoint) const {
    // Also outside the grid, so that a line leaving or entering it is whole.
    const int size = pixelGrid->CellSize();
    // Rounds down for negative values too, where plain division rounds towards 0. With a size of
    // 14, -1 and -14 give -1 and -15 gives -2; plain division would put -1 into cell 0, inside the
    // grid.
    const auto floorDiv = [size](int v) { return v >= 0 ? v / size : -((-v + size - 1) / size); };
    return QPoint(floorDiv(gridPoint.x()), floorDiv(gridPoint.y()));
}

void ImageEditorWindow::GridMouseUp(Qt::MouseButton button) {
    // The whole stroke becomes a single undo step, recorded only when EndPaint reports that this
    // release ended it.
    if (EndPaint(*state_, ButtonCode(button))) history_.Record(*state_);
    // The preview is not redrawn while the pointer moves, so it catches up here.
    DrawEditorPreview();
    UpdateActions();
}

void ImageEditorWindow::PaintAtPoint(QPoint gridPoint) {
    // Unlike CellAt, HitTest reports a point outside the grid with a negative column, and a click
    // there paints nothing.
    const QPoint cell = pixelGrid->HitTest(gridPoint);
    if (cell.x() < 0) return;
    const bool fill = fillCheckBox->isChecked();
    if (!PaintCell(*state_, cell.x(), cell.y(), fill)) return;
    if (fill)
        pixelGrid->UpdateAll();
    else
        pixelGrid->UpdateCell(cell.x(), cell.y());
}

void ImageEditorWindow::PaletteMouseDown(Qt::MouseButton button, QPoint point) {
    // The boxes lie side by side, so x alone selects one. Choosing a colour does not alter the
    // picture and leaves the history alone.
    if (PickPaletteColor(*state_, ButtonCode(button), point.x())) DrawEditorPalette();
}

void ImageEditorWindow::SetGridSize(int value) { pixelGrid->SetCellSize(value); }

void ImageEditorWindow::ChangeWidth(int value) {
    // A value that changes nothing adds no undo step.
    if (SetEditorWidth(*state_, value)) PictureChanged();
}

void ImageEditorWindow::ChangeHeight(int value) {
    if (SetEditorHeight(*state_, value)) PictureChanged();
}

void ImageEditorWindow::DrawEditorPalette() {
    const ImageEditorState& s = *state_;
    // Neighbouring boxes share a border column, and the extra 1 is the right border of the last
    // box.
    QImage& bitmap = paletteImage->ResizeBitmap(s.paletteCount * kPaletteBoxWidth + 1, 20);
    if (bitmap.isNull()) return;
    QPainter painter(&bitmap);
    painter.fillRect(bitmap.rect(), Qt::white);
    for (int i = 0; i < s.paletteCount; ++i) {
        const int left = i * kPaletteBoxWidth;
        // Black goes over the whole box first; the colour painted one pixel further in leaves it
        // visible as a frame.
        painter.fillRect(QRect(left, 0, kPaletteBoxWidth + 1, 20), Qt::black);
        painter.fillRect(QRect(left + 1, 1, kPaletteBoxWidth - 1, 18), Rgb(s.palette[i]));
        // The left button's mark is at the top and the right button's at the bottom, so both show
        // when they hold the same colour.
        if (i == s.leftColorIndex) painter.fillRect(QRect(left + 1, 1, 19, 2), Rgb(0x00FFFF));
        if (i == s.rightColorIndex) painter.fillRect(QRect(left + 1, 17, 19, 2), Rgb(0x00FF00));
    }
}

void ImageEditorWindow::DrawEditorPreview() {
    const ImageEditorState& s = *state_;
    QImage& bitmap = previewImage->ResizeBitmap(2 * s.width, 2 * s.height);
    // There is nothing to draw on when the bitmap is null.
    if (bitmap.isNull()) return;
    for (int y = 0; y < s.height; ++y) {
        // Two scan lines are filled together, so each picture pixel becomes a 2 x 2 block. Writing
        // them as QRgb relies on the bitmap having 32 bits per pixel.
        auto* top = reinterpret_cast<QRgb*>(bitmap.scanLine(2 * y));
        auto* bottom = reinterpret_cast<QRgb*>(bitmap.scanLine(2 * y + 1));
        for (int x = 0; x < s.width; ++x) {
            const QRgb color = OpaqueRgb(EditorPixelColor(s, x, y));
            top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = color;
        }
    }
}

void ImageEditorWindow::Warn(const QString& caption, const QString& text) {
    dialogs_.warning(caption, text);
}

void ImageEditorWindow::SayTooLarge(const QString& caption, int length) {
    Warn(caption, QString::fromStdString(PictureTooLargeSentence(length)));
}

void ImageEditorWindow::AcceptPicture() {
    // A negative result means the picture was not stored. The window then stays open with the
    // edits intact, so the user can make the picture smaller. Without a target, "OK" simply closes
    // it.
    if (targetPicture != nullptr && StoreEditorPicture(*state_, *targetPicture, transposed) < 0) {
        SayTooLarge(QStringLiteral("Picture too large"), EditorPictureLength(*state_));
        return;
    }
    accept();
}

void ImageEditorWindow::CopyToClipboard() {
    std::string text;
    if (const Outcome exported = ExportEditorPicture(*state_, text); !exported) {
        Warn(QStringLiteral("Export (Copy)"), QString::fromStdString(exported.Reason()));
        return;
    }
    QApplication::clipboard()->setText(FromLatin1Bytes(text));
}

void ImageEditorWindow::PasteFromClipboard() {
    // Only a successful paste is recorded and redrawn; a refusal shows its reason after the
    // general sentence.
    const Outcome imported = ImportEditorPicture(*state_, ToLatin1Bytes(QApplication::clipboard()->text()));
    if (imported)
        PictureChanged();
    else
        dialogs_.warning(QStringLiteral("Import (Paste)"),
                         QStringLiteral("The clipboard holds no picture. ") + FromLatin1Bytes(imported.Reason()));
}

void ImageEditorWindow::ImportImage() {
    const QString caption = QStringLiteral("Import image");
    const QString path = dialogs_.openImageFileName(caption);
    // An empty path means the user cancelled.
    if (path.isEmpty()) return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        Warn(caption, QStringLiteral("%1 could not be read as an image (PNG, BMP, GIF or JPEG): %2.")
                          .arg(QDir::toNativeSeparators(path), reader.errorString()));
        return;
    }
    ImportImageDialog dialog(image, *state_, this);
    // Capturing the caption by reference works because the dialog runs and ends inside this
    // method.
    dialog.tooLarge = [this, &caption](int needed) { SayTooLarge(caption, needed); };
    // A runImportDialog function, when set, takes the place of the modal dialog and decides by its
    // result whether the import goes on.
    if (!(runImportDialog ? runImportDialog(dialog) : dialog.exec() == QDialog::Accepted)) return;
    int needed = 0;
    // The size is checked again when the picture is taken over. The reason already names the size,
    // so needed is not used further.
    if (const Outcome taken = TakeImportedPicture(*state_, dialog.Result(), needed); !taken) {
        Warn(caption, QString::fromStdString(taken.Reason()));
        return;
    }
    // The whole import is one undo step.
    PictureChanged();
}

void ImageEditorWindow::ExportImage() {
    const QString caption = QStringLiteral("Export image");
    // An empty picture has no pixels to write, and its longest side of 0 would be the divisor
    // below.
    if (state_->width == 0 || state_->height == 0) return;
    // Keeps the longer side of the file within 4096 pixels and the scale within what
    // EditorImagePixels accepts. A side of 127 allows 4096 / 127 = 32, while a side of 40 would
    // allow 102 and is held to 64.
    const int most = std::min(64, 4096 / std::max(state_->width, state_->height));
    const std::optional<int> scale =
        dialogs_.inputNumber(caption, QStringLiteral("Screen pixels per picture pixel (1 to %1):").arg(most), 1, 1, most);
    if (!scale) return;
    const QString path = dialogs_.saveImageFileName(caption, QStringLiteral("picture.png"));
    if (path.isEmpty()) return;
    const int w = state_->width * *scale, h = state_->height * *scale;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    // The result needs no check: the buffer has exactly the required size and the scale was
    // limited to 1 to 64 above.
    EditorImagePixels(*state_, *scale, pixels);
    // The path is converted to the file system's encoding, so names with non-ASCII characters
    // reach the file functions correctly.
    if (const Outcome written = WritePngFile(ArgbImage(w, h, pixels), QFile::encodeName(path).toStdString()); !written)
        dialogs_.error(caption, QStringLiteral("%1 could not be written. %2")
                                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(written.Reason())));
}

}  // namespace corvane

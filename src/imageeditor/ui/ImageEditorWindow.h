// The Image Editor window (objectName "Form2"): edits one picture slot at a time, modally.
// The pixel grid paints and flood-fills with two mouse buttons; the palette
// strip picks the two colours (aqua bar: left button, lime bar: right button);
// the preview shows the picture at twice its size. "OK" writes the slot,
// "Cancel" and the frame's close button leave it untouched. Ctrl+Z and Ctrl+Y
// undo and redo every change since the window was opened.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "model/EditorModel.h"
#include "imageeditor/EditorHistory.h"
#include "imageeditor/ImageEditor.h"

class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QSpinBox;

namespace corvane {

class Action;
class DialogService;
class GridView;
class ImageControl;
class ImportImageDialog;

class ImageEditorWindow : public QDialog {
    Q_OBJECT
public:
    // Its messages (a picture too large for its slot) go through `dialogs`.
    explicit ImageEditorWindow(DialogService& dialogs, QWidget* parent = nullptr);
    ~ImageEditorWindow() override;

    // "Import image..." shows its preview through this; the default runs the
    // dialog modally. Tests set their own to make the choices and answer.
    std::function<bool(ImportImageDialog&)> runImportDialog;

    // Set by the page that opens the editor: the slot to edit and whether it
    // holds a wall picture (stored transposed, 1) or an object picture (0).
    PictureSlot* targetPicture = nullptr;
    int transposed = 0;

    // Shows the window modally; true when closed with "OK" (slot rewritten).
    bool ShowModal();
    // Sets the slot to edit and shows the window modally (ShowModal).
    bool Edit(PictureSlot& picture, bool transposedPicture);


    // Loads targetPicture and draws the palette and the preview: what showing
    // the window does. Tests call it to use the window without showing it.
    void LoadTargetPicture();

    const ImageEditorState& State() const { return *state_; }
    const std::vector<Action*>& Actions() const { return actions_; }
    // Sets the enabled state of every action (and so of its button) from its can-check.
    void UpdateActions();
    bool Undo();
    bool Redo();

protected:
    void showEvent(QShowEvent* event) override;
    // Lets Ctrl+Z and Ctrl+Y reach the picture's undo and redo while a size
    // edit has the focus, instead of undoing the edit's text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Action* AddAction(const QString& objectName, const QString& caption, std::function<void()> run,
                      std::function<bool()> canRun = {}, const QKeySequence& shortcut = {});
    void DrawPixelCell(QPainter& painter, int column, int row, const QRect& rect);
    void GridMouseDown(Qt::MouseButton button, QPoint gridPoint);
    void GridMouseMove(QPoint gridPoint);
    void GridMouseUp(Qt::MouseButton button);
    void PaletteMouseDown(Qt::MouseButton button, QPoint point);
    void SetGridSize(int value);
    void ChangeWidth(int value);
    void ChangeHeight(int value);
    void ShiftUp();   // shift up
    void ShiftLeft();   // shift left
    void ShiftRight();   // shift right
    void ShiftDown();   // shift down
    void FlipHorizontal();   // flip horizontal
    void FlipVertical();   // flip vertical
    void FlipDiagonal();   // flip diagonal
    void Rotate();  // rotate
    void AcceptPicture();   // OK
    void CopyToClipboard();  // Export (Copy)
    void PasteFromClipboard();  // Import (Paste)
    void ImportImage();  // Import image...
    void ExportImage();  // Export image...

    void Transform(void (*operation)(ImageEditorState&));
    void PaintAtPoint(QPoint gridPoint);
    void DrawEditorPalette();
    void DrawEditorPreview();
    // After a change of the picture: records it for undo and shows it.
    void PictureChanged();
    // Brings grid, spinners, size figure, palette and preview in line with the state.
    void ShowState();
    void ShowSize();
    // Says that a picture of `length` bytes does not fit a slot.
    void SayTooLarge(const QString& caption, int length);
    void Warn(const QString& caption, const QString& text);
    // The cell a grid point falls in, also outside the grid.
    QPoint CellAt(QPoint gridPoint) const;

    DialogService& dialogs_;  // every message goes where the main window's go
    std::unique_ptr<ImageEditorState> state_;
    EditorHistory history_;

    GridView* pixelGrid;
    QSpinBox* gridSizeEdit;  // "Grid size:"
    QSpinBox* widthEdit;  // "Width:"
    QSpinBox* heightEdit;  // "Height:"
    QLabel* sizeLabel;
    ImageControl* paletteImage;  // palette strip
    ImageControl* previewImage;  // preview
    QCheckBox* fillCheckBox;  // "&Fill"
    std::vector<Action*> actions_;   // every button's and shortcut's command
    QPoint strokeCell_;  // the cell of the last mouse event of a stroke
};

}  // namespace corvane

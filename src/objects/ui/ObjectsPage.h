// The "Objects" page: the object library of the selected episode, each
// object's pictures with their placement values, its type and parameters, and
// its animation frames. Everything shown is rebuilt from the model by
// RefreshObjectsPage; handlers change the model through the core and rebuild.
// Its controls and their layout names: docs/layout-names.md.
#pragma once

#include <QImage>
#include <functional>
#include <optional>

#include "widgets/Page.h"
#include "model/Part.h"
#include "model/Usages.h"
#include "objects/CellValues.h"
#include "objects/ObjectCommands.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace corvane {

class AnimationPreview;
class ImageControl;

class ObjectsPage : public Page {
    Q_OBJECT
public:
    explicit ObjectsPage(PageHost& host, QWidget* parent = nullptr);

    // Rebuilds every control from the model. Stores nothing.
    void RefreshObjectsPage();
    void Refresh() override { RefreshObjectsPage(); }

    // The animation window, created on first use.
    AnimationPreview& AnimationPreviewWidget();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildListsAndButtons();
    void BuildPictureControls();
    void BuildPropertyControls();
    void BuildFrameGrid();
    void RefreshTypeAndParameters();
    // Pictures that storing would drop are shown faded with a tooltip.
    void MarkUnstoredPictures();
    // Enables each control exactly while its command can act.
    void UpdateControls();

    void SelectClickedObject();
    void AddObject();
    void DeleteObject();
    void MoveObjectUp();
    void MoveObjectDown();
    void ShowMoveOutcome(MoveOutcome outcome);
    // Ctrl+C and Ctrl+V on the object list: the selected object to the
    // clipboard; the clipboard's objects found in the library or appended
    // ("Paste object").
    void CopyObject();
    void PasteObject();
    QString PictureStepName(const char* pattern);
    void SelectClickedPicture();
    void EditPicture();
    void AddPicture();
    void DeletePicture();
    void MovePictureUp();
    void MovePictureDown();
    void ChangePlacement(PlacementField field, int value);  // the four placement edits
    void ShiftToCeiling();
    void ShiftToFloor();
    void ShowAnimation();
    void ChangeType();
    std::optional<QString> ParameterEditText(int column, int row);
    void SetParameter(int column, int row, const QString& text);
    // The bytes of a cell's new `text` when they differ from the `stored` text
    // (none: no such cell) and `check` lets them be stored; a text it refuses
    // is refused under `caption` once the cell editor has closed.
    std::optional<std::string> AcceptedCellText(const QString& text, const std::optional<std::string>& stored,
                                                const QString& caption,
                                                const std::function<CellValue(std::string_view)>& check);
    void DrawFrameCell(QPainter& painter, int column, int row, const QRect& rect, bool focused);
    std::optional<QString> FrameEditText(int column, int row);
    void SetFrame(int column, int row, const QString& text);
    void FrameCellChosen(int column, int row);

    QListWidget* objectList = nullptr;
    QListWidget* pictureList = nullptr;
    ImageControl* pictureImage = nullptr;
    QLabel* usesLabel = nullptr;  // where the selected object is used
    Uses uses_;
    QSpinBox* placementEdits_[4] = {};
    QComboBox* typeList = nullptr;
    QTableWidget* parameterGrid = nullptr;
    QTableWidget* frameGrid = nullptr;
    AnimationPreview* preview_ = nullptr;
    QImage frameThumbnail_;   // scratch pixels of the frame cells
    PartPtr part_;            // the object copied or pasted
};

}  // namespace corvane

// The "Objects" page: the object library of the selected episode, each
// object's pictures with their placement values, its type and parameters, and
// its animation frames. Everything shown is rebuilt from the model by
// RefreshObjectsPage; handlers change the model through the core and rebuild.
//
// Numbered controls: ObjList1 objects, ObjList3 pictures, ObjList2 type box;
// ObjBtn1-4 add/delete/move objects, ObjBtn5-8 add/delete/move pictures,
// ObjBtn9 edit the picture, ObjBtn10/11 "Ceiling"/"Floor", ObjBtn12 the
// animation window; ObjImage1 the picture preview; ObjGrid1 parameters,
// ObjGrid2 frames. ObjEd1-4 are the placement edit fields with their spinners
// ObjUp1-4 in one: 1 horizontal size, 2 vertical size, 3 horizontal shift,
// 4 vertical shift.
#pragma once

#include <QImage>
#include <map>
#include <optional>
#include <string_view>

#include "widgets/Page.h"
#include "model/Usages.h"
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

    // The animation window, created on first use.
    AnimationPreview& animationPreview();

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

    void TabSheet5Show();
    void ObjList1Click();
    void ObjBtn1Click();
    void ObjBtn2Click();
    void ObjBtn3Click();
    void ObjBtn4Click();
    void MoveObject(MoveOutcome outcome);
    void ObjList3Click();
    void ObjBtn9Click();
    void ObjBtn5Click();
    void ObjBtn6Click();
    void ObjBtn7Click();
    void ObjBtn8Click();
    void PlacementChange(PlacementField field, int value);  // ObjEd1Change .. ObjEd4Change
    void ObjBtn10Click();
    void ObjBtn11Click();
    void ObjBtn12Click();
    void ObjList2Change();
    std::optional<QString> ObjGrid1GetEditText(int column, int row);
    void ObjGrid1SetEditText(int column, int row, const QString& text);
    void ObjGrid2DrawCell(QPainter& painter, int column, int row, const QRect& rect, bool focused);
    std::optional<QString> ObjGrid2GetEditText(int column, int row);
    void ObjGrid2SetEditText(int column, int row, const QString& text);
    void ObjGrid2SelectCell(int column, int row);

    QListWidget* ObjList1 = nullptr;
    QListWidget* ObjList3 = nullptr;
    ImageControl* ObjImage1 = nullptr;
    QLabel* ObjLbl1 = nullptr;  // where the selected object is used
    Uses uses_;
    QSpinBox* placement_[4] = {};
    QComboBox* ObjList2 = nullptr;
    QTableWidget* ObjGrid1 = nullptr;
    QTableWidget* ObjGrid2 = nullptr;
    AnimationPreview* preview_ = nullptr;
    QImage frameThumbnail_;   // scratch pixels of the frame cells
    std::map<std::string_view, QPushButton*> buttons_;   // by control name
};

}  // namespace corvane

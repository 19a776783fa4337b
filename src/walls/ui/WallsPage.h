// The "Walls" page: the wall library of the selected episode. The list shows
// every wall (colour, number, thumbnail); the two image controls show the
// selected wall's face and corner pictures; the "Edit" buttons open the Image
// Editor on them. A label says where the selected wall is used.
#pragma once

#include "model/Part.h"
#include "model/Usages.h"
#include "widgets/Page.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace corvane {

class ImageControl;
enum class WallMove;
enum class WallPicture;

class WallsPage : public Page {
    Q_OBJECT
public:
    explicit WallsPage(PageHost& host, QWidget* parent = nullptr);

    // Runs whenever the page becomes visible: rebuilds it.
    void ShowPage();
    void Refresh() override { ShowPage(); }
    // Rebuilds the list, the pictures, the switches, where the selected wall
    // is used and the enabled state of the actions from the model.
    void RefreshWallsPage();

    // The page's commands; each button and switch runs one through its action.
    void SelectClickedWall();
    void AddWall();
    void DeleteWall();
    void MoveWallUp();
    void MoveWallDown();
    void SwitchCornerImage();                 // "Corner Image"
    void SwitchTransparency(WallPicture which);   // "Transparency" of the face or corner picture
    void EditWallPicture(WallPicture which);      // "Edit" of the face or corner picture
    // Ctrl+C and Ctrl+V on the wall list: the selected wall to the clipboard;
    // the clipboard's walls found in the library or appended ("Paste wall").
    void CopyWall();
    void PasteWall();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The pictures, switches and uses of the selected wall.
    void ShowSelectedWall();
    // After a move: a refusal is explained, a move is shown.
    void MoveFinished(WallMove result, const QString& command);
    // The number of the selected wall in step names ("Delete wall 2").
    QString WallStep(const char* format);

    QListWidget* wallList;
    QCheckBox* cornerImageBox;           // "Corner Image"
    QCheckBox* faceTransparencyBox;      // the face picture's "Transparency"
    QCheckBox* cornerTransparencyBox;    // the corner picture's "Transparency"
    ImageControl* faceImage;
    ImageControl* cornerImage;
    QLabel* usesLabel = nullptr;         // where the selected wall is used
    Uses uses_;
    PartPtr part_;                       // the wall copied or pasted
};

}  // namespace corvane

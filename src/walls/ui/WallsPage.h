// The "Walls" page: the wall library of the selected episode. The list shows
// every wall (colour, number, thumbnail); the two image controls show the
// selected wall's face and corner pictures; the "Edit" buttons open the Image
// Editor on them. WallLbl1 says where the selected wall is used.
#pragma once

#include <utility>
#include <vector>

#include "model/Usages.h"
#include "widgets/Page.h"

class QAbstractButton;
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

    void TabSheet4Show();
    void RefreshWallsPage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WallList1Click();
    void WallBtn1Click();  // Add
    void WallBtn2Click();  // Delete
    void WallBtn3Click();  // Move up
    void WallBtn4Click();  // Move down
    // After a move: a refusal is explained, a move is shown.
    void MoveFinished(WallMove result, const QString& command);
    void WallCheck1Click();                     // "Corner Image"
    void WallCheck2Click();  // face "Transparency"
    void WallCheck3Click();  // corner "Transparency"
    void WallBtn5Click();    // edit the face picture
    void WallBtn6Click();    // edit the corner picture
    void TransparencyClick(WallPicture which);
    void EditClick(WallPicture which);

    QListWidget* WallList1;
    QCheckBox* WallCheck1;  // "Corner Image"
    QCheckBox* WallCheck2;  // face "Transparency"
    QCheckBox* WallCheck3;  // corner "Transparency"
    ImageControl* WallImage1;  // face picture
    ImageControl* WallImage2;  // corner picture
    std::vector<std::pair<QAbstractButton*, bool (*)(const EditorModel&)>> enabledBy_;
    QLabel* WallLbl1 = nullptr;  // where the selected wall is used
    Uses uses_;
};

}  // namespace corvane

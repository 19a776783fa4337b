#include "walls/ui/WallsPage.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include "widgets/DialogService.h"
#include "widgets/OwnerDrawList.h"
#include "widgets/WallListPainter.h"
#include "model/Picture.h"
#include "model/Usages.h"
#include "walls/WallLibrary.h"
#include "widgets/Controls.h"
#include "widgets/DrawPicture.h"
#include "widgets/ImageControl.h"
#include "widgets/ListClick.h"

namespace corvane {

WallsPage::WallsPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet4"), parent) {
    Place(new QLabel(QStringLiteral("Walls:"), this), "Label14", 8, 8);
    WallList1 = Place(new QListWidget(this), "WallList1", 8, 32, 185, 497);
    WallList1->setUniformItemSizes(true);
    WallList1->setItemDelegate(new OwnerDrawDelegate(
        [this](QPainter& painter, int index, const QRect& rect, bool selected, bool listHasFocus) {
            MapList1DrawItem(painter, model(), index, rect, selected, listHasFocus);
        },
        WallList1));
    // Clicking the selected item again and moving by keyboard run the handler too.
    ConnectListClick(WallList1, [this] { WallList1Click(); });

    auto button = [this](const char* name, const char* caption, int x, int y, void (WallsPage::*handler)()) {
        auto* b = Place(new QPushButton(QString::fromLatin1(caption), this), name, x, y, 75, 25);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto* add = button("WallBtn1", "Add", 208, 32, &WallsPage::WallBtn1Click);
    auto* del = button("WallBtn2", "Delete", 208, 64, &WallsPage::WallBtn2Click);
    auto* up = button("WallBtn3", "Move up", 208, 96, &WallsPage::WallBtn3Click);
    auto* down = button("WallBtn4", "Move down", 208, 128, &WallsPage::WallBtn4Click);

    WallImage1 = Place(new ImageControl(this), "WallImage1", 336, 96, 209, 209);
    WallImage2 = Place(new ImageControl(this), "WallImage2", 560, 96, 209, 209);
    // A frame just outside each picture box, so that an empty or white picture
    // still shows where it is.
    for (ImageControl* image : {WallImage1, WallImage2}) {
        auto* frame = new QFrame(this);
        frame->setObjectName(image->objectName() + QStringLiteral("Frame"));
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        frame->setGeometry(image->geometry().adjusted(-1, -1, 1, 1));
        frame->lower();
    }

    auto* edit1 = Place(new QPushButton(QStringLiteral("Edit"), this), "WallBtn5", 336, 40, 75, 25);
    connect(edit1, &QPushButton::clicked, this, &WallsPage::WallBtn5Click);
    WallCheck2 = Place(new QCheckBox(QStringLiteral("Transparency"), this), "WallCheck2", 416, 40, 97, 17);
    connect(WallCheck2, &QCheckBox::clicked, this, &WallsPage::WallCheck2Click);
    Place(new QLabel(QStringLiteral("Image:"), this), "Label15", 336, 72);

    auto* edit2 = Place(new QPushButton(QStringLiteral("Edit"), this), "WallBtn6", 560, 40, 75, 25);
    connect(edit2, &QPushButton::clicked, this, &WallsPage::WallBtn6Click);
    WallCheck3 = Place(new QCheckBox(QStringLiteral("Transparency"), this), "WallCheck3", 640, 40, 97, 17);
    connect(WallCheck3, &QCheckBox::clicked, this, &WallsPage::WallCheck3Click);
    WallCheck1 = Place(new QCheckBox(QStringLiteral("Corner Image"), this), "WallCheck1", 560, 72, 97, 17);
    connect(WallCheck1, &QCheckBox::clicked, this, &WallsPage::WallCheck1Click);

    // Controls enabled exactly while their command can act.
    enabledBy_ = {{add, CanAddWall},
                  {del, WallSelected},
                  {up, CanMoveWallUp},
                  {down, CanMoveWallDown},
                  {edit1, [](const EditorModel& m) { return CanEditWallPicture(m, WallPicture::Face); }},
                  {edit2, [](const EditorModel& m) { return CanEditWallPicture(m, WallPicture::Corner); }},
                  {WallCheck1, WallSelected},
                  {WallCheck2, WallSelected},
                  {WallCheck3, WallSelected}};
    // Where the selected wall is used.
    WallLbl1 = Place(new QLabel(this), "WallLbl1", 336, 320, 433, 64);
    WallLbl1->setWordWrap(true);
    WallLbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FitCaptions(this);

    QWidget* order[] = {WallList1, add, del, up, down, edit1, edit2, WallCheck1, WallCheck2, WallCheck3};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void WallsPage::showEvent(QShowEvent* event) {
    Page::showEvent(event);
    if (!event->spontaneous()) TabSheet4Show();
}

void WallsPage::TabSheet4Show() { RefreshWallsPage(); }

void WallsPage::RefreshWallsPage() {
    EditorModel& m = model();
    {
        // One item per wall, text its number; the delegate paints each from the model.
        const QSignalBlocker block(WallList1);
        while (WallList1->count() > m.wallCount) delete WallList1->takeItem(WallList1->count() - 1);
        while (WallList1->count() < m.wallCount) WallList1->addItem(QString::number(WallList1->count()));
        if (WallSelected(m)) {
            WallList1->setCurrentRow(m.selectedWall);
        } else {
            WallList1->setCurrentRow(-1);
            WallList1->clearSelection();
        }
        WallList1->viewport()->update();
    }
    for (const auto& [control, can] : enabledBy_) control->setEnabled(can(m));
    // Without a wall the switches show nothing of an earlier wall.
    if (!WallSelected(m)) {
        WallImage1->clearBitmap();
        WallImage2->clearBitmap();
        for (QCheckBox* box : {WallCheck1, WallCheck2, WallCheck3}) box->setChecked(false);
        WallLbl1->clear();
        return;
    }
    FindWallUses(m, m.selectedWall, uses_);
    WallLbl1->setText(QString::fromStdString(DescribeWallUses(uses_)));
    const WallRecord& wall = m.walls[m.selectedWall];
    DrawPicture(*WallImage1, wall.image, 1);
    WallCheck2->setChecked(ReadPictureHeader(wall.image).masked == 1);
    // The corner picture's switch works while the corner image is off too, so
    // it always shows that picture's own state.
    WallCheck3->setChecked(ReadPictureHeader(wall.cornerImage).masked == 1);
    if (wall.useCornerImage == 1) {
        DrawPicture(*WallImage2, wall.cornerImage, 1);
        WallCheck1->setChecked(true);
    } else {
        WallImage2->clearBitmap();
        WallCheck1->setChecked(false);
    }
}

void WallsPage::WallList1Click() {
    model().selectedWall = WallList1->currentRow();
    RefreshWallsPage();
}

void WallsPage::WallBtn1Click() {
    DocumentEdit edit(host().history(), model(), kWallsPage);
    if (AddWall(model())) RefreshWallsPage();
}

void WallsPage::WallBtn2Click() {
    if (!WallSelected(model())) return;
    // Say first what happens to the edges that use it or the walls after it.
    FindWallUses(model(), model().selectedWall, uses_);
    const std::string consequences = WallDeleteConsequences(uses_, model().selectedWall, model().wallCount);
    QString question = QStringLiteral("Are you sure?");
    if (!consequences.empty()) question.prepend(QString::fromStdString(consequences) + QStringLiteral("\n\n"));
    if (!host().dialogs().confirm(QStringLiteral("Delete wall"), question)) return;
    {
        DocumentEdit edit(host().history(), model(), kWallsPage);
        DeleteWall(model());
    }
    RefreshWallsPage();
}

void WallsPage::WallBtn3Click() {
    WallMove result;
    {
        DocumentEdit edit(host().history(), model(), kWallsPage);
        result = MoveWallUp(model());
    }
    MoveFinished(result, QStringLiteral("Move up"));
}

void WallsPage::WallBtn4Click() {
    WallMove result;
    {
        DocumentEdit edit(host().history(), model(), kWallsPage);
        result = MoveWallDown(model());
    }
    MoveFinished(result, QStringLiteral("Move down"));
}

void WallsPage::MoveFinished(WallMove result, const QString& command) {
    if (result == WallMove::DoorLimit)
        host().dialogs().warning(command, QStringLiteral("Doors on the maps use wall 15, and a door can use only "
                                                         "walls 0 to 15. Wall 15 cannot become wall 16."));
    if (result == WallMove::Moved) RefreshWallsPage();
}

void WallsPage::WallCheck1Click() {
    DocumentEdit edit(host().history(), model(), kWallsPage);
    if (SetWallCornerImage(model(), WallCheck1->isChecked())) RefreshWallsPage();
}

void WallsPage::WallCheck2Click() { TransparencyClick(WallPicture::Face); }
void WallsPage::WallCheck3Click() { TransparencyClick(WallPicture::Corner); }
void WallsPage::WallBtn5Click() { EditClick(WallPicture::Face); }
void WallsPage::WallBtn6Click() { EditClick(WallPicture::Corner); }

void WallsPage::TransparencyClick(WallPicture which) {
    QCheckBox* box = which == WallPicture::Face ? WallCheck2 : WallCheck3;
    TransparencyResult result;
    {
        DocumentEdit edit(host().history(), model(), kWallsPage);
        result = SetWallTransparency(model(), which, box->isChecked());
    }
    if (result.refused) {
        box->setChecked(!box->isChecked());
        host().dialogs().warning(
            QStringLiteral("Transparency"),
            QStringLiteral("With transparency the picture would need %1 bytes, %2 more than the %3 bytes a picture "
                           "may take. Make it smaller first.")
                .arg(result.neededBytes)
                .arg(result.neededBytes - kPictureCapacity)
                .arg(kPictureCapacity));
    }
    if (result.changed) RefreshWallsPage();
}

void WallsPage::EditClick(WallPicture which) {
    {
        // The picture accepted with "OK" is one step.
        DocumentEdit edit(host().history(), model(), kWallsPage);
        PictureSlot* picture = WallPictureToEdit(model(), which);
        if (picture == nullptr) return;
        host().EditPicture(*picture, true);
    }
    RefreshWallsPage();
}

}  // namespace corvane

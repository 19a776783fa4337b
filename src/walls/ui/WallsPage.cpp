#include "walls/ui/WallsPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include "widgets/DialogService.h"
#include "widgets/OwnerDrawList.h"
#include "widgets/WallListPainter.h"
#include "model/Picture.h"
#include "walls/WallLibrary.h"
#include "widgets/Controls.h"
#include "widgets/DrawPicture.h"
#include "widgets/ImageControl.h"

namespace corvane {

WallsPage::WallsPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet4"), parent) {
    Place(new QLabel(QStringLiteral("Walls:"), this), "Label14", 8, 8);
    wallList1_ = Place(new QListWidget(this), "WallList1", 8, 32, 185, 497);
    wallList1_->setUniformItemSizes(true);
    wallList1_->setItemDelegate(new OwnerDrawDelegate(
        [this](QPainter& painter, int index, const QRect& rect, bool selected, bool listHasFocus) {
            MapList1DrawItem(painter, model(), index, rect, selected, listHasFocus);
        },
        wallList1_));
    // Clicking the selected item again and moving by keyboard run the handler too.
    connect(wallList1_, &QListWidget::currentRowChanged, this, &WallsPage::WallList1Click);
    connect(wallList1_, &QListWidget::clicked, this, &WallsPage::WallList1Click);

    auto button = [this](const char* name, const char* caption, int x, int y, void (WallsPage::*handler)()) {
        auto* b = Place(new QPushButton(QString::fromLatin1(caption), this), name, x, y, 75, 25);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto* add = button("WallBtn1", "Add", 208, 32, &WallsPage::WallBtn1Click);
    auto* del = button("WallBtn2", "Delete", 208, 64, &WallsPage::WallBtn2Click);
    auto* up = button("WallBtn3", "Move up", 208, 96, &WallsPage::WallBtn3Click);
    auto* down = button("WallBtn4", "Move down", 208, 128, &WallsPage::WallBtn4Click);

    auto* edit1 = Place(new QPushButton(QStringLiteral("Edit"), this), "WallBtn5", 336, 40, 75, 25);
    connect(edit1, &QPushButton::clicked, this, &WallsPage::WallBtn5Click);
    wallCheck2_ = Place(new QCheckBox(QStringLiteral("Transparency"), this), "WallCheck2", 416, 40, 97, 17);
    connect(wallCheck2_, &QCheckBox::clicked, this, &WallsPage::WallCheck2Click);
    Place(new QLabel(QStringLiteral("Image:"), this), "Label15", 336, 72);
    wallImage1_ = Place(new ImageControl(this), "WallImage1", 336, 96, 209, 209);

    auto* edit2 = Place(new QPushButton(QStringLiteral("Edit"), this), "WallBtn6", 560, 40, 75, 25);
    connect(edit2, &QPushButton::clicked, this, &WallsPage::WallBtn6Click);
    wallCheck3_ = Place(new QCheckBox(QStringLiteral("Transparency"), this), "WallCheck3", 640, 40, 97, 17);
    connect(wallCheck3_, &QCheckBox::clicked, this, &WallsPage::WallCheck3Click);
    wallCheck1_ = Place(new QCheckBox(QStringLiteral("Corner Image"), this), "WallCheck1", 560, 72, 97, 17);
    connect(wallCheck1_, &QCheckBox::clicked, this, &WallsPage::WallCheck1Click);
    wallImage2_ = Place(new ImageControl(this), "WallImage2", 560, 96, 209, 209);

    for (QAbstractButton* b : findChildren<QAbstractButton*>()) FitCaption(b);

    QWidget* order[] = {wallList1_, add, del, up, down, edit1, edit2, wallCheck1_, wallCheck2_, wallCheck3_};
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
        const QSignalBlocker block(wallList1_);
        while (wallList1_->count() > m.wallCount) delete wallList1_->takeItem(wallList1_->count() - 1);
        while (wallList1_->count() < m.wallCount) wallList1_->addItem(QString::number(wallList1_->count()));
        if (WallSelected(m)) {
            wallList1_->setCurrentRow(m.selectedWall);
        } else {
            wallList1_->setCurrentRow(-1);
            wallList1_->clearSelection();
        }
        wallList1_->viewport()->update();
    }
    if (!WallSelected(m)) {
        wallImage1_->clearBitmap();
        wallImage2_->clearBitmap();
        return;
    }
    const WallRecord& wall = m.walls[m.selectedWall];
    DrawPicture(*wallImage1_, wall.image, 1);
    wallCheck2_->setChecked(ReadPictureHeader(wall.image).masked == 1);
    if (wall.useCornerImage == 1) {
        DrawPicture(*wallImage2_, wall.cornerImage, 1);
        wallCheck1_->setChecked(true);
        wallCheck3_->setChecked(ReadPictureHeader(wall.cornerImage).masked == 1);
    } else {
        wallImage2_->clearBitmap();
        wallCheck1_->setChecked(false);
    }
}

void WallsPage::WallList1Click() {
    model().selectedWall = wallList1_->currentRow();
    RefreshWallsPage();
}

void WallsPage::WallBtn1Click() {
    if (AddWall(model())) RefreshWallsPage();
}

void WallsPage::WallBtn2Click() {
    if (!WallSelected(model())) return;
    if (!host().dialogs().confirm(QStringLiteral("Delete wall"), QStringLiteral("Are you sure?"))) return;
    DeleteWall(model());
    RefreshWallsPage();
}

void WallsPage::WallBtn3Click() { MoveFinished(MoveWallUp(model()), QStringLiteral("Move up")); }

void WallsPage::WallBtn4Click() { MoveFinished(MoveWallDown(model()), QStringLiteral("Move down")); }

void WallsPage::MoveFinished(WallMove result, const QString& command) {
    if (result == WallMove::DoorLimit)
        host().dialogs().warning(command, QStringLiteral("Doors on the maps use wall 15, and a door can use only "
                                                         "walls 0 to 15. Wall 15 cannot become wall 16."));
    if (result == WallMove::Moved) RefreshWallsPage();
}

void WallsPage::WallCheck1Click() {
    if (SetWallCornerImage(model(), wallCheck1_->isChecked())) RefreshWallsPage();
}

void WallsPage::WallCheck2Click() { TransparencyClick(WallPicture::Face); }
void WallsPage::WallCheck3Click() { TransparencyClick(WallPicture::Corner); }
void WallsPage::WallBtn5Click() { EditClick(WallPicture::Face); }
void WallsPage::WallBtn6Click() { EditClick(WallPicture::Corner); }

void WallsPage::TransparencyClick(WallPicture which) {
    QCheckBox* box = which == WallPicture::Face ? wallCheck2_ : wallCheck3_;
    const TransparencyResult result = SetWallTransparency(model(), which, box->isChecked());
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
    PictureSlot* picture = WallPictureToEdit(model(), which);
    if (picture == nullptr) return;
    host().EditPicture(*picture, true);
    RefreshWallsPage();
}

}  // namespace corvane

/*
 * Lists the stamps of one folder with thumbnails and lets the user choose, rename or delete one.
 * Reload builds the rows and stores on each stamp's item its name, its path and whether its file
 * could be read; the handlers for clicks and buttons work from those stored values, so no separate
 * table has to be kept in step with the list. Rename and Delete change the folder first and then
 * call Reload, which discards the items. Reload and Read share one cache.
 */
#include "map/ui/StampPalette.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "map/Regions.h"
#include "map/Stamps.h"
#include "model/MapCells.h"
#include "widgets/Colors.h"
#include "widgets/DialogService.h"
#include "widgets/Latin1.h"

namespace corvane {

namespace {

constexpr int kThumbnailSide = 64;
constexpr int kNameRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kReadableRole = Qt::UserRole + 2;

// Stamp names travel as Latin-1 bytes, the reverse of FromLatin1Bytes in Reload, while folders and
// paths go through QFile::encodeName. Swapping the two would alter names with non-ASCII letters.
std::string Bytes(const QString& text) { return ToLatin1Bytes(text); }

}  // namespace

QImage StampThumbnail(const Part& part, int side) {
    // A size of 0 counts as 1, which keeps the division for the cell size valid.
    const int w = std::clamp(part.width, 1, kMaxRegionSide), h = std::clamp(part.height, 1, kMaxRegionSide);
    // One pixel of the side is set aside for the closing edge line. With side 64, a 20 x 10 part
    // gets cells of 63 / 20 = 3 pixels and an image of 61 x 31.
    const int cell = std::max(1, (side - 1) / std::max(w, h));
    QImage image(w * cell + 1, h * cell + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y)
            for (const bool top : {false, true}) {
                // The loops run one past the last column and row because the right and bottom
                // borders are the left and top edges of the cells just beyond. Those extra cells
                // have only that one edge inside the image: at x == w the top edge is skipped, at
                // y == h the left one.
                if ((top && x >= w) || (!top && y >= h)) continue;
                const WallCode code = RegionEdge(part, x, y, top);
                if (IsEmptyWall(code)) continue;
                const QColor color = IsDoor(code) ? QColor(0xFF, 0x80, 0x00) : Rgb(WallDisplayColor(WallCodeIndex(code)));
                // The extra pixel of length makes edges that meet at a corner join without a gap.
                painter.fillRect(top ? QRect(x * cell, y * cell, cell + 1, 1) : QRect(x * cell, y * cell, 1, cell + 1),
                                 color);
            }
    return image;
}

StampPalette::StampPalette(DialogService& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), scratch_(AllocatePart()) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("StampList"));
    list_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    renameButton_ = new QPushButton(QStringLiteral("Rename..."), this);
    renameButton_->setObjectName(QStringLiteral("StampRename"));
    deleteButton_ = new QPushButton(QStringLiteral("Delete"), this);
    deleteButton_->setObjectName(QStringLiteral("StampDelete"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(renameButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    // Activation also covers the keyboard. A double click can raise both signals, so a receiver of
    // chosen must cope with the same path more than once.
    connect(list_, &QListWidget::itemClicked, this, &StampPalette::Clicked);
    connect(list_, &QListWidget::itemActivated, this, &StampPalette::Clicked);
    connect(list_, &QListWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(renameButton_, &QPushButton::clicked, this, &StampPalette::Rename);
    connect(deleteButton_, &QPushButton::clicked, this, &StampPalette::Delete);
    UpdateButtons();
}

void StampPalette::SetFolder(const QString& folder) {
    folder_ = folder;
    Reload();
}

void StampPalette::Reload() {
    list_->clear();
    std::string problem;
    const std::vector<StampEntry> stamps = ListStamps(QFile::encodeName(folder_).toStdString(), problem);
    for (const StampEntry& stamp : stamps) {
        // The constructor already adds the item to the list, which owns it from then on.
        auto* item = new QListWidgetItem(list_);
        const QString name = FromLatin1Bytes(stamp.name);
        item->setData(kNameRole, name);
        item->setData(kPathRole, QFile::decodeName(QByteArray::fromStdString(stamp.path)));
        const Outcome read = cache_.Read(stamp.path, *scratch_);
        // A stamp that cannot be read keeps its name and path, so it can still be renamed or
        // deleted, but Clicked ignores it.
        item->setData(kReadableRole, static_cast<bool>(read));
        if (read) {
            item->setText(name + QStringLiteral(" (%1 x %2)").arg(scratch_->width).arg(scratch_->height));
            item->setIcon(QIcon(QPixmap::fromImage(StampThumbnail(*scratch_, kThumbnailSide))));
        } else {
            item->setText(name + QStringLiteral(": ") + QString::fromStdString(read.Reason()));
            item->setToolTip(QString::fromStdString(read.Reason()));
        }
    }
    ClearPart(*scratch_);
    // This row carries none of the roles: its name reads as empty and its readable flag as false,
    // so it can neither be chosen nor enable the buttons.
    if (!problem.empty()) new QListWidgetItem(QString::fromStdString(problem), list_);
    UpdateButtons();
}

Outcome StampPalette::Read(const QString& path, Part& part) {
    return cache_.Read(QFile::encodeName(path).toStdString(), part);
}

void StampPalette::Clicked(QListWidgetItem* item) {
    if (item == nullptr || !item->data(kReadableRole).toBool()) return;
    emit chosen(item->data(kPathRole).toString());
}

void StampPalette::UpdateButtons() {
    const QListWidgetItem* item = list_->currentItem();
    const bool stamp = item != nullptr && !item->data(kNameRole).toString().isEmpty();
    renameButton_->setEnabled(stamp);
    deleteButton_->setEnabled(stamp);
}

void StampPalette::Rename() {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || item->data(kNameRole).toString().isEmpty()) return;
    // Copied out of the item, since the item does not survive the Reload below.
    const QString from = item->data(kNameRole).toString();
    const QString to = dialogs_.inputText(QStringLiteral("Rename stamp"), QStringLiteral("New name:"), from);
    if (to == from) return;
    if (const Outcome renamed = RenameStamp(QFile::encodeName(folder_).toStdString(), Bytes(from), Bytes(to)); !renamed)
        dialogs_.error(QStringLiteral("Rename stamp"), QString::fromStdString(renamed.Reason()));
    // Runs after a refusal too, so the list shows what the folder holds now.
    Reload();
}

void StampPalette::Delete() {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || item->data(kNameRole).toString().isEmpty()) return;
    const QString name = item->data(kNameRole).toString();
    if (!dialogs_.confirm(QStringLiteral("Delete stamp"), QStringLiteral("Delete the stamp \"%1\"?").arg(name))) return;
    // The name is the copy taken before the question was asked; as in Rename, a refusal is shown
    // and the folder is listed again.
    if (const Outcome deleted = DeleteStamp(QFile::encodeName(folder_).toStdString(), Bytes(name)); !deleted)
        dialogs_.error(QStringLiteral("Delete stamp"), QString::fromStdString(deleted.Reason()));
    Reload();
}

}  // namespace corvane

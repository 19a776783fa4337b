// The stamp palette: the stamps of a folder (map/Stamps.h), each with a
// thumbnail of its walls and doors, or with why its file cannot be read;
// "Rename..." and "Delete". A click on a stamp chooses it. A widget, so that
// any window showing a map can hold one.
#pragma once

#include <QString>
#include <QWidget>

#include "map/Stamps.h"
#include "model/Part.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace corvane {

class DialogService;

class StampPalette : public QWidget {
    Q_OBJECT
public:
    StampPalette(DialogService& dialogs, QWidget* parent = nullptr);

    void SetFolder(const QString& folder);
    const QString& Folder() const { return folder_; }
    // Lists the folder again: each file is read once for its thumbnail.
    void Reload();
    // Reads a stamp of the folder into `part`, from what the listing read
    // when its file is unchanged.
    Outcome Read(const QString& path, Part& part);
    // The stamps listed (readable or not), in order.
    QListWidget& List() { return *list_; }

signals:
    // A readable stamp was chosen; `path` is its file.
    void chosen(const QString& path);

private:
    void Clicked(QListWidgetItem* item);
    void Rename();
    void Delete();
    void UpdateButtons();

    DialogService& dialogs_;
    QString folder_;
    PartPtr scratch_;
    StampCache cache_;
    QListWidget* list_ = nullptr;
    QPushButton* renameButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
};

// A stamp's thumbnail: its walls and doors on white, at most `side` pixels a side.
QImage StampThumbnail(const Part& part, int side);

}  // namespace corvane

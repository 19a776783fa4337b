// The main window's recovery copy (episodes/RecoveryStore.h): this editor's
// own copy of the modified document, written at most a few seconds after an
// edit (also while edits go on without a pause) by a worker thread, removed
// when the document is saved or given up; the offer of the copies that other
// editors left behind when they ended; and what the window says and asks when
// the copy cannot be written.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "episodes/RecoveryStore.h"
#include "model/Document.h"
#include "model/DocumentHistory.h"
#include "model/EditorModel.h"
#include "model/Outcome.h"

class QTableView;
class QTimer;
class QLabel;
class QPushButton;

namespace corvane {

class DialogService;

class RecoveryOfferModel;

// The copies left by editors that ended, in a list that scrolls ("RecoveryList"),
// with Open, Keep and Delete for the selected copies and "Delete all that
// cannot be read". Accepted: `Opened()` names the copy to open; rejected
// (Escape, the close button, "Close"): every copy not deleted is kept. Once
// every copy is kept or deleted it closes by itself.
class RecoveryOfferDialog : public QDialog {
    Q_OBJECT
public:
    RecoveryOfferDialog(std::vector<RecoveryEntry> entries, const std::string& folder, DialogService& dialogs,
                        QWidget* parent);
    ~RecoveryOfferDialog() override;
    // The copy chosen with Open; null when none.
    const RecoveryEntry* Opened() const;
    // The copy chosen with Open could not be opened: it is listed as one that
    // cannot be read, for Delete, and no copy is chosen.
    void OpenFailed(const std::string& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> SelectedRows() const;
    void SelectionChanged();
    void Open();
    void Keep();
    void Delete(const std::vector<int>& rows);
    void DeleteUnreadable();
    // Removes the copies of `rows`; the rows removed (a box says which were not).
    std::vector<int> Remove(const std::vector<int>& rows);
    void Settled(const std::vector<int>& rows, const QString& what);
    std::string folder_;
    DialogService& dialogs_;
    RecoveryOfferModel* model_;
    QTableView* list_;
    QPushButton* open_;
    QPushButton* keep_;
    QPushButton* delete_;
    QPushButton* deleteUnreadable_;
    int opened_ = -1;
};

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // The folder is the user's data folder's "recovery" folder.
    RecoveryKeeper(QWidget& window, Document& document, DialogService& dialogs);
    ~RecoveryKeeper() override;

    // Another folder (empty: no copies at all); this editor's copy moves
    // there with its next write. The folder above it is the data folder,
    // where editors of an older version kept their copy.
    void SetFolder(const QString& folder);
    QString Folder() const;
    // This editor's copy file.
    std::string CopyPath() const;

    // The document changed (an edit, an undo): a copy is written within a
    // few seconds while it is modified, and removed when it no longer is.
    void DocumentChanged();
    // Saved, or replaced by New or Open: the copy goes.
    void DocumentGivenUp();
    // Writes the copy (or removes it when the document is not modified) on
    // this thread, after what the worker still had to do. True when the
    // document is safe: not modified, or its copy written.
    bool WriteNow();

    // At start: the copies of editors that ended, each offered with Open,
    // Keep and Delete. True when one was opened as the document.
    bool Offer();

    // Closing: true when the window may close. A modified document is
    // written into the copy; when that fails the user is asked whether to
    // save first (`save` runs the window's Save).
    bool MayClose(const std::function<void()>& save);

    // What the title adds while the modified document's copy cannot be
    // written, or this editor's copy cannot be removed; empty while all is
    // well.
    QString TitleNote() const;
    // The same for the status line below the pages, and its reason (for the
    // tooltip); empty while all is well.
    QString StatusNote() const;
    QString StatusReason() const;
    // Called when the notes may have changed.
    void SetNoteListener(std::function<void()> listener) { noteListener_ = std::move(listener); }

private:
    struct Worker;
    struct Job;
    struct Outcome;
    // The job that brings the copy up to date: a write (with a snapshot)
    // while the document is modified, else the removal of this editor's copy.
    // False when there is nothing to do, or the write cannot be made
    // (`reason` says why).
    bool NextJob(Job& job, std::string& reason);
    // Hands that job to the worker.
    void Submit();
    void Finished(const Outcome& outcome);
    bool EnsureLock();
    // Opens a copy chosen in the offer as the document; refused: why not.
    ::Outcome OpenChosen(const RecoveryEntry& chosen);
    QString DocumentName() const;

    QWidget& window_;
    Document& document_;
    EditorModel& model_;
    DocumentHistory& history_;
    DialogService& dialogs_;
    std::string folder_;
    std::string legacyFolder_;   // the data folder, above folder_
    std::string id_;
    // A copy of the older form opened as the document: removed once this
    // editor's own copy holds the document, or the document is saved or
    // given up.
    std::optional<RecoveryEntry> legacyOpened_;
    RecoveryLock lock_;
    std::string lockFailure_;
    QTimer* timer_;
    std::unique_ptr<Worker> worker_;
    std::string writeFailure_;    // why the last write failed; empty: it did not
    std::string removeFailure_;   // why the last removal failed
    std::function<void()> noteListener_;
    bool closing_ = false;
};

}  // namespace corvane

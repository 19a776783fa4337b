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
#include <string>
#include <vector>

#include "episodes/RecoveryStore.h"
#include "model/DocumentHistory.h"
#include "model/EditorModel.h"

class QTimer;
class QLabel;
class QPushButton;

namespace corvane {

class DialogService;

// The copies left by editors that ended, each with Open, Keep and Delete.
// Accepted: `opened()` names the copy to open; rejected (Escape, the close
// button, "Close"): every copy not deleted is kept.
class RecoveryOfferDialog : public QDialog {
    Q_OBJECT
public:
    RecoveryOfferDialog(std::vector<RecoveryEntry> entries, const std::string& folder, DialogService& dialogs,
                        QWidget* parent);
    // The copy chosen with Open; null when none.
    const RecoveryEntry* opened() const { return opened_ < 0 ? nullptr : &entries_[static_cast<std::size_t>(opened_)]; }

private:
    void Keep(int row);
    void Delete(int row);
    void Settled(int row, const QString& what);
    std::vector<RecoveryEntry> entries_;
    std::string folder_;
    DialogService& dialogs_;
    struct Row {
        QLabel* state;
        std::vector<QPushButton*> buttons;
        bool settled = false;
    };
    std::vector<Row> rows_;
    int opened_ = -1;
};

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // The folder is the user's data folder's "recovery" folder.
    RecoveryKeeper(QWidget& window, EditorModel& model, DocumentHistory& history, DialogService& dialogs);
    ~RecoveryKeeper() override;

    // Another folder (empty: no copies at all); this editor's copy moves
    // there with its next write.
    void SetFolder(const QString& folder);
    QString folder() const;
    // This editor's copy file.
    std::string copyPath() const;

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

    // What the title says while a copy cannot be written or removed; empty
    // while all is well.
    QString TitleNote() const;
    // Called when TitleNote changes.
    void SetNoteListener(std::function<void()> listener) { noteListener_ = std::move(listener); }

private:
    struct Worker;
    struct Job;
    // The job that brings the copy up to date: a write (with a snapshot)
    // while the document is modified, else the removal of this editor's copy.
    // False when there is nothing to do, or the write cannot be made
    // (`reason` says why).
    bool NextJob(Job& job, std::string& reason);
    // Hands that job to the worker.
    void Submit();
    void Finished(bool wrote, const std::string& reason);
    bool EnsureLock();
    QString DocumentName() const;

    QWidget& window_;
    EditorModel& model_;
    DocumentHistory& history_;
    DialogService& dialogs_;
    std::string folder_;
    std::string id_;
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

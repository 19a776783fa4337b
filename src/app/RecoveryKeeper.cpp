/*
 * Keeps the changes of a modified document in a recovery copy on disk and, at start, lets the user
 * open, keep or delete the copies that ended editors left behind. An edit starts a timer; when it
 * fires, a job is filled on the window's thread, a worker thread writes or removes the file, and
 * the outcome is queued back to the window's thread, where the notes and warnings are brought up
 * to date. Closing the window takes the same steps without the worker and waits for the result.
 * Folder, id and lock belong together: a write needs the lock, and the worker must be idle before
 * the folder or the id changes.
 */
#include "app/RecoveryKeeper.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "widgets/DialogService.h"

namespace corvane {

namespace {

// A modified document's copy is written this long after the first edit that
// it does not hold yet, however many edits follow: with the write itself it
// stays well within 5 seconds of the last edit.
constexpr int kWriteDelayMs = 2000;

const QString kOfferCaption = QStringLiteral("Recover unsaved changes");

// Paths are held as bytes in the file system's encoding, so they go through decodeName here, while
// failure reasons are read as UTF-8 by fromStdString.
QString PathText(const std::string& path) { return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))); }

QString DocumentText(const std::string& path) {
    return path.empty() ? QStringLiteral("an untitled document") : QStringLiteral("\"%1\"").arg(PathText(path));
}

// Wall-clock time, because a later run of the editor shows it as a date; a steady clock's value
// would mean nothing there.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// ---- the offer ----

// The offered copies as the rows of the offer's list, with what became of
// each ("Kept", "Deleted"; empty: still to be settled). Rows are made as the
// list shows them, so ten thousand copies cost no more than ten to show.
class RecoveryOfferModel : public QAbstractTableModel {
public:
    // kColumns stands last and so is the number of columns; a new column goes before it and needs
    // its title in headerData. kState has no case of its own in data(): the default branch serves
    // it.
    enum Column { kDocument, kFile, kWritten, kSize, kState, kColumns };

    // states_ takes its size from the member entries_, which is declared before it and so is
    // already filled; the parameter has been moved from by then.
    RecoveryOfferModel(std::vector<RecoveryEntry> entries, QObject* parent)
        : QAbstractTableModel(parent), entries_(std::move(entries)), states_(entries_.size()) {}

    // A table's cells have no children, so a valid parent has no rows and no columns.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(entries_.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const kTitles[kColumns] = {"Document", "File", "Written", "Size", ""};
        return QString::fromLatin1(kTitles[section]);
    }

    // A settled row loses its flags: the list shows it greyed and it can no longer be selected, so
    // it cannot be opened or deleted a second time.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid() || Settled(index.row())) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // For a copy that cannot be read, the Document column names the copy's own file and the File
    // column gives the reason, while time and size stay blank. The tooltip is the same in every
    // column.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const RecoveryEntry& e = Entry(index.row());
        if (role == Qt::ToolTipRole) return Description(e);
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case kDocument:
            return e.readable ? Name(e)
                              : QStringLiteral("Cannot be read: %1").arg(QFileInfo(PathText(e.file)).fileName());
        case kFile:
            return e.readable ? (e.originalPath.empty() ? QStringLiteral("(never saved)") : PathText(e.originalPath))
                              : QString::fromStdString(e.reason);
        case kWritten: return e.readable ? WrittenText(e) : QString();
        case kSize: return e.readable ? QLocale().formattedDataSize(e.size, 1, QLocale::DataSizeTraditionalFormat) : QString();
        default: return states_[static_cast<std::size_t>(index.row())];
        }
    }

    const RecoveryEntry& Entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
    // The state text doubles as the flag: empty means still open. A text given to Settle must
    // therefore not be empty, or the row would be counted and yet stay open.
    bool Settled(int row) const { return !states_[static_cast<std::size_t>(row)].isEmpty(); }
    bool AllSettled() const { return settledCount_ == entries_.size(); }

    // A row is counted when its state leaves empty, so settling it again changes the text but not
    // settledCount_, and AllSettled stays right.
    void Settle(const std::vector<int>& rows, const QString& what) {
        // Without this return minmax_element would give end iterators for an empty list, and they
        // are dereferenced below.
        if (rows.empty()) return;
        for (const int row : rows) {
            QString& state = states_[static_cast<std::size_t>(row)];
            if (state.isEmpty()) ++settledCount_;
            state = what;
        }
        // One signal covers the span from the lowest to the highest row: for rows 2, 5 and 9 it
        // names 2 to 9. The untouched rows between are merely drawn again.
        const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
        emit dataChanged(index(*first, 0), index(*last, kColumns - 1));
    }

    // The row's state stays empty, so it can still be selected for Delete and counts among those
    // that cannot be read. The signal makes the dialog work out its buttons again.
    void MarkUnreadable(int row, const std::string& reason) {
        RecoveryEntry& e = entries_[static_cast<std::size_t>(row)];
        e.readable = false;
        e.reason = reason;
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
    }

    // The whole of a row in words, as its tooltip shows it.
    static QString Description(const RecoveryEntry& e) {
        if (!e.readable)
            return QStringLiteral("A recovery copy that cannot be read\n%1\n%2")
                .arg(PathText(e.file), QString::fromStdString(e.reason));
        // All values go in with one arg call, which fills the markers in a single pass; with
        // chained calls a "%2" inside a file name would be taken for a marker.
        return QStringLiteral("%1\n%2\nwritten %3, %4")
            .arg(Name(e), e.originalPath.empty() ? QStringLiteral("(never saved)") : PathText(e.originalPath),
                 RecoveryTimeKnown(e.writtenAtMs) ? WrittenText(e) : QStringLiteral("at an unknown time"),
                 QLocale().formattedDataSize(e.size, 1, QLocale::DataSizeTraditionalFormat));
    }

private:
    static QString Name(const RecoveryEntry& e) {
        return e.originalPath.empty() ? QStringLiteral("Untitled") : QFileInfo(PathText(e.originalPath)).fileName();
    }
    static QString WrittenText(const RecoveryEntry& e) {
        if (!RecoveryTimeKnown(e.writtenAtMs)) return QStringLiteral("unknown");
        return QLocale().toString(QDateTime::fromMSecsSinceEpoch(e.writtenAtMs), QLocale::ShortFormat);
    }

    std::vector<RecoveryEntry> entries_;
    std::vector<QString> states_;
    std::size_t settledCount_ = 0;
};

namespace {

// "the recovery copy of "story.ep"", or of the file that cannot be read.
QString CopyText(const RecoveryEntry& entry) {
    return entry.readable ? QStringLiteral("the recovery copy of %1").arg(DocumentText(entry.originalPath))
                          : QStringLiteral("the recovery copy \"%1\"").arg(PathText(entry.file));
}

}  // namespace

RecoveryOfferDialog::RecoveryOfferDialog(std::vector<RecoveryEntry> entries, const std::string& folder,
                                         DialogService& dialogs, QWidget* parent)
    : QDialog(parent), folder_(folder), dialogs_(dialogs) {
    setObjectName(QStringLiteral("RecoveryOffer"));
    setWindowTitle(kOfferCaption);
    // Taken before the entries are moved into the model; afterwards the vector no longer holds
    // them.
    const std::size_t count = entries.size();
    model_ = new RecoveryOfferModel(std::move(entries), this);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        count == 1 ? QStringLiteral("An editor ended before these changes were saved. A recovery copy of them was kept:")
                   : QStringLiteral("Editors ended before these changes were saved. %1 recovery copies of them were "
                                    "kept:")
                         .arg(count),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("RecoveryList"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setWordWrap(false);
    list_->setShowGrid(false);
    list_->verticalHeader()->hide();
    // Rows share one fixed height, so the view does not have to measure the contents of thousands
    // of them.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView* header = list_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The path column takes whatever width the others leave; those start at the width of a sample
    // text plus 16 pixels and can be dragged.
    header->setSectionResizeMode(RecoveryOfferModel::kFile, QHeaderView::Stretch);
    const auto width = [this](const char* sample) { return fontMetrics().horizontalAdvance(QLatin1String(sample)) + 16; };
    header->resizeSection(RecoveryOfferModel::kDocument, width("A document name.ep_____"));
    header->resizeSection(RecoveryOfferModel::kWritten, width("00/00/0000 00:00 PM"));
    header->resizeSection(RecoveryOfferModel::kSize, width("000.0 KB"));
    header->resizeSection(RecoveryOfferModel::kState, width("Deleted"));
    layout->addWidget(list_, 1);

    auto* actions = new QHBoxLayout;
    const auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        // In a dialog a push button is auto-default, so Enter would press the one that has the
        // focus, Delete included. With that off, Enter goes to Close, the default button set
        // below.
        b->setAutoDefault(false);
        actions->addWidget(b);
        return b;
    };
    open_ = button("Open", "RecoveryOpen");
    keep_ = button("Keep", "RecoveryKeep");
    delete_ = button("Delete", "RecoveryDelete");
    actions->addStretch(1);
    deleteUnreadable_ = button("Delete all that cannot be read", "RecoveryDeleteUnreadable");
    layout->addLayout(actions);
    connect(open_, &QPushButton::clicked, this, &RecoveryOfferDialog::Open);
    connect(keep_, &QPushButton::clicked, this, &RecoveryOfferDialog::Keep);
    connect(delete_, &QPushButton::clicked, this, [this] { Delete(SelectedRows()); });
    connect(deleteUnreadable_, &QPushButton::clicked, this, &RecoveryOfferDialog::DeleteUnreadable);
    // Open works on the selection, not on the row clicked: a double click that leaves several rows
    // selected opens nothing.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (model_->Entry(index.row()).readable) Open();
    });
    list_->installEventFilter(this);   // the Delete key
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RecoveryOfferDialog::SelectionChanged);
    // Needed beside the selection signal: settling or marking rows can change what the buttons may
    // do while the selection stays as it was, as when "Delete all that cannot be read" runs with
    // nothing selected.
    connect(model_, &QAbstractItemModel::dataChanged, this, &RecoveryOfferDialog::SelectionChanged);

    auto* note = new QLabel(QStringLiteral("Select copies (Ctrl+A: all). Open: edit the changes; the copy stays until "
                                           "you save them. Keep: offer the copy again at the next start. Close keeps "
                                           "every copy not deleted."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("RecoveryClose"));
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // However many copies there are, the window fits on the screen and the
    // list scrolls.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen a size of 1024 by 768 is assumed. The window then takes 860 by 520 or less:
    // with 800 by 560 available it becomes 760 by 480.
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setMinimumSize(std::min(480, room.width()), std::min(300, room.height()));
    resize(std::min(860, room.width() - 40), std::min(520, room.height() - 80));
    if (count > 0) list_->selectRow(0);
    // With no entries there is no selection and no signal, so the buttons get their first state
    // from this call.
    SelectionChanged();
}

RecoveryOfferDialog::~RecoveryOfferDialog() = default;

// Returning true uses the key press up, so the list does not handle it as well.
bool RecoveryOfferDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        Delete(SelectedRows());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Null when the dialog ended through Close or because every row was settled. The pointer leads
// into the model's vector, which keeps its size, so it holds as long as the dialog lives.
const RecoveryEntry* RecoveryOfferDialog::Opened() const { return opened_ < 0 ? nullptr : &model_->Entry(opened_); }

// Clearing opened_ matters for the next exec: if the user then closes the dialog, Opened must give
// null and not the copy that failed.
void RecoveryOfferDialog::OpenFailed(const std::string& reason) {
    if (opened_ < 0) return;
    model_->MarkUnreadable(opened_, reason);
    opened_ = -1;
}

// The selection model lists rows in the order of selection; sorting puts them in list order. Rows
// already settled are left out, so callers can act on all they get.
std::vector<int> RecoveryOfferDialog::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        if (!model_->Settled(index.row())) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Open needs exactly one readable row, while Keep and Delete take any number. The last button
// looks at the whole list and not at the selection, stopping at the first open row that cannot be
// read.
void RecoveryOfferDialog::SelectionChanged() {
    const std::vector<int> rows = SelectedRows();
    open_->setEnabled(rows.size() == 1 && model_->Entry(rows[0]).readable);
    keep_->setEnabled(!rows.empty());
    delete_->setEnabled(!rows.empty());
    bool unreadable = false;
    for (int row = 0; row < model_->rowCount({}) && !unreadable; ++row)
        unreadable = !model_->Settled(row) && !model_->Entry(row).readable;
    deleteUnreadable_->setEnabled(unreadable);
}

void RecoveryOfferDialog::Open() {
    const std::vector<int> rows = SelectedRows();
    // Checked again although the button is disabled in these cases, because a double click comes
    // here without the button.
    if (rows.size() != 1 || !model_->Entry(rows[0]).readable) return;
    opened_ = rows[0];
    accept();
}

// Marks the rows and touches no file, so the copies are there for the next start.
void RecoveryOfferDialog::Keep() { Settled(SelectedRows(), QStringLiteral("Kept")); }

void RecoveryOfferDialog::DeleteUnreadable() {
    std::vector<int> rows;
    for (int row = 0; row < model_->rowCount({}); ++row)
        if (!model_->Settled(row) && !model_->Entry(row).readable) rows.push_back(row);
    // Delete does nothing for no row, and for a single one it asks with the file's name, so the
    // question with a number is for two or more.
    if (rows.size() <= 1) return Delete(rows);
    if (!dialogs_.confirm(QStringLiteral("Delete recovery copies"),
                          QStringLiteral("Delete the %1 recovery copies that cannot be read?").arg(rows.size())))
        return;
    Settled(Remove(rows), QStringLiteral("Deleted"));
}

void RecoveryOfferDialog::Delete(const std::vector<int>& rows) {
    if (rows.empty()) return;
    const bool one = rows.size() == 1;
    const QString question =
        one ? QStringLiteral("Delete %1? Its changes are lost.").arg(CopyText(model_->Entry(rows[0])))
            : QStringLiteral("Delete these %1 recovery copies? Their changes are lost.").arg(rows.size());
    if (!dialogs_.confirm(one ? QStringLiteral("Delete recovery copy") : QStringLiteral("Delete recovery copies"),
                          question))
        return;
    // Remove returns the rows whose files are gone. A row that failed stays open and can be tried
    // again.
    Settled(Remove(rows), QStringLiteral("Deleted"));
}

// A failure does not stop the loop: the remaining copies are still removed, and the failures are
// told together in one box at the end.
std::vector<int> RecoveryOfferDialog::Remove(const std::vector<int>& rows) {
    std::vector<int> removed;
    QStringList failures;
    for (const int row : rows) {
        const RecoveryEntry& entry = model_->Entry(row);
        const std::string reason = RemoveRecoveryEntry(folder_, entry).Reason();
        if (reason.empty()) removed.push_back(row);
        else failures << QStringLiteral("%1: %2").arg(CopyText(entry), QString::fromStdString(reason));
    }
    if (!failures.isEmpty()) {
        constexpr int kNamed = 10;
        const qsizetype failed = failures.size(), more = failed - kNamed;
        // Ten failures are named and the rest counted: 13 give ten lines and "and 3 more"; exactly
        // 10 give more = 0 and no extra line.
        if (more > 0) failures = failures.mid(0, kNamed) << QStringLiteral("and %1 more").arg(more);
        dialogs_.error(rows.size() == 1 ? QStringLiteral("Delete recovery copy") : QStringLiteral("Delete recovery copies"),
                       QStringLiteral("%1 could not be deleted:\n%2")
                           .arg(rows.size() == 1 ? CopyText(model_->Entry(rows[0]))
                                                 : QStringLiteral("%1 of the recovery copies").arg(failed),
                                failures.join(QLatin1Char('\n'))));
    }
    return removed;
}

// The selection goes first, since the rows are about to become unselectable. Once nothing is open
// the dialog ends by itself; opened_ is not set on this way, so Offer reads it as nothing chosen.
void RecoveryOfferDialog::Settled(const std::vector<int>& rows, const QString& what) {
    list_->clearSelection();
    model_->Settle(rows, what);
    if (model_->AllSettled()) accept();
}

// ---- the worker that writes and removes the copy ----

struct RecoveryKeeper::Job {
    // True writes the snapshot, false removes the copy. The job carries its own folder and id, so
    // the worker thread reads no field of the keeper.
    bool write = false;
    std::string folder, id;
    RecoverySnapshot snapshot;
    std::int64_t writtenAtMs = 0;
    // The older form's copy that the document came from: removed once the
    // job succeeded.
    std::optional<RecoveryEntry> legacy;
};

// Inside the keeper this name hides the global Outcome, which the file functions return; that one
// is therefore written ::Outcome below.
struct RecoveryKeeper::Outcome {
    bool wrote = false;      // a write (else a removal)
    std::string reason;      // why it failed; empty: it did not
    bool legacyRemoved = false;
};

// One thread with room for one waiting job. The mutex guards pending_, busy_ and stop_; wake_
// tells the thread of work or the end, idle_ tells WaitIdle that a job is over.
struct RecoveryKeeper::Worker {
    explicit Worker(std::function<void(Outcome)> finished)
        : finished_(std::move(finished)), thread_([this] { Run(); }) {}

    // Runs what is still to do, then ends.
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // The newest job replaces one that has not started.
    void Post(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Replacing a waiting job loses nothing: the newer one describes the document as it is
            // now, and it names the older form's copy again until that copy is reported removed.
            pending_ = std::move(job);
        }
        wake_.notify_all();
    }

    bool Idle() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !busy_ && !pending_;
    }

    // Blocks the caller until no job runs or waits. The keeper's Finished may still be to come, as
    // the outcome is queued to the event loop and not delivered here.
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !busy_ && !pending_; });
    }

    // Uses nothing but the job, so the worker thread and WriteNow on the window's thread can both
    // call it.
    static Outcome Do(const Job& job) {
        Outcome outcome;
        outcome.wrote = job.write;
        const ::Outcome done = job.write ? WriteRecoveryFile(RecoveryCopyPath(job.folder, job.id), job.snapshot, job.writtenAtMs)
                                         : RemoveRecoveryFiles(job.folder, job.id, false);
        outcome.reason = done.Reason();
        // The older copy goes after the new write or removal has succeeded, so a failed write
        // leaves it in place. If its own removal fails, legacyRemoved stays false and the next job
        // tries again.
        if (done && job.legacy) outcome.legacyRemoved = RemoveRecoveryEntry(job.folder, *job.legacy).IsDone();
        return outcome;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pending_; });
            // Awake without a job means stop_ is set. A job still waiting at the stop is run
            // first, and the thread ends on the next turn.
            if (!pending_) return;
            Job job = std::move(*pending_);
            // A moved-from optional still counts as filled; without the reset the loop would run
            // an emptied job again.
            pending_.reset();
            busy_ = true;
            // The file work runs without the mutex, so Post and Idle do not wait for the disk;
            // busy_ shows meanwhile that a job is running.
            lock.unlock();
            finished_(Do(job));
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::function<void(Outcome)> finished_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stop_ = false;
    // Declared last because members are initialised in this order, and Run uses the mutex, the
    // conditions and the flags as soon as the thread starts.
    std::thread thread_;
};

// ---- the keeper ----

RecoveryKeeper::RecoveryKeeper(QWidget& window, Document& document, DialogService& dialogs)
    : QObject(&window), window_(window), document_(document), model_(document.Model()), history_(document.History()),
      dialogs_(dialogs), id_(NewRecoveryId()) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kWriteDelayMs);
    connect(timer_, &QTimer::timeout, this, &RecoveryKeeper::Submit);
    // No data folder known (no home folder): no copies, and closing a modified
    // window asks.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // worker_ does not exist yet at this point, which is why SetFolder tests it before waiting.
    if (!data.isEmpty()) SetFolder(data + QStringLiteral("/recovery"));
    // The callback runs on the worker thread. The queued call moves the outcome to the keeper's
    // thread, where Finished may touch the lock and show boxes.
    worker_ = std::make_unique<Worker>([this](Outcome outcome) {
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { Finished(outcome); }, Qt::QueuedConnection);
    });
}

// Ends the thread while the keeper is still whole: the last job is run to its end here, and its
// callback uses this object.
RecoveryKeeper::~RecoveryKeeper() { worker_.reset(); }

void RecoveryKeeper::SetFolder(const QString& folder) {
    const std::string next = QFile::encodeName(folder).toStdString();
    if (next == folder_) return;
    // A job still running could otherwise write into the old folder after its copy was removed
    // below.
    if (worker_) worker_->WaitIdle();
    if (lock_.Held()) {
        RemoveRecoveryFiles(folder_, id_, false);
        lock_.Release(true);
    }
    folder_ = next;
    // The older form's copies lie in the parent folder. cleanPath drops a trailing slash first:
    // "/data/recovery/" gives "/data", where path() alone would give "/data/recovery".
    legacyFolder_ = next.empty() ? std::string()
                                 : QFile::encodeName(QFileInfo(QDir::cleanPath(folder)).path()).toStdString();
}

QString RecoveryKeeper::Folder() const { return QFile::decodeName(folder_.c_str()); }

std::string RecoveryKeeper::CopyPath() const { return RecoveryCopyPath(folder_, id_); }

// The lock is taken at the first write and then held, so an editor without changes takes none. The
// reason of a failure stays in lockFailure_ for NextJob to report.
bool RecoveryKeeper::EnsureLock() {
    if (lock_.Held()) return true;
    lockFailure_ = lock_.Acquire(folder_, id_).Reason();
    return lockFailure_.empty();
}

void RecoveryKeeper::DocumentChanged() {
    // A running timer is left alone, so steady typing cannot put the write off: edits at 0, 0.5
    // and 1.9 seconds are written at 2.0, and one at 2.1 starts a new wait until 4.1.
    if (!folder_.empty() && !timer_->isActive()) timer_->start();
}

void RecoveryKeeper::DocumentGivenUp() {
    timer_->stop();
    Submit();
}

// Three results: true with the job filled; false with a reason when the lock cannot be had; false
// without a reason when there is nothing to remove. job.write is set in each case, and WriteNow
// relies on that.
bool RecoveryKeeper::NextJob(Job& job, std::string& reason) {
    job.write = history_.Modified();
    job.folder = folder_;
    job.id = id_;
    job.legacy = legacyOpened_;
    // Without the lock nothing of ours was written.
    if (!job.write) return lock_.Held() || job.legacy.has_value();
    if (!EnsureLock()) {
        reason = "The recovery folder cannot be used. " + lockFailure_;
        return false;
    }
    document_.TakeSnapshot(job.snapshot);
    job.writtenAtMs = NowMs();
    return true;
}

void RecoveryKeeper::Submit() {
    if (folder_.empty()) return;
    Job job;
    std::string reason;
    if (NextJob(job, reason)) worker_->Post(std::move(job));
    else if (!reason.empty()) Finished(Outcome{true, reason, false});
}

bool RecoveryKeeper::WriteNow() {
    timer_->stop();
    if (folder_.empty()) return !history_.Modified();
    // An older job still running could finish after this write and put older contents, or a
    // removal, in its place.
    worker_->WaitIdle();
    Job job;
    Outcome outcome;
    if (NextJob(job, outcome.reason)) outcome = Worker::Do(job);
    else outcome.wrote = job.write;
    Finished(outcome);
    // True means that no changes are at risk: they were written or there were none. A copy that
    // could not be removed does not count as a failure here.
    return !outcome.wrote || outcome.reason.empty();
}

void RecoveryKeeper::Finished(const Outcome& outcome) {
    const bool wrote = outcome.wrote;
    const std::string& reason = outcome.reason;
    if (outcome.legacyRemoved) legacyOpened_.reset();
    const QString before = StatusNote() + TitleNote();
    // Compares with the last failure of the same kind, so a first failed removal is told even
    // while writes were failing. If writes fail at 2 and 4 seconds, one box appears; after a
    // success the next failure is told again.
    const bool failedBefore = !(wrote ? writeFailure_ : removeFailure_).empty();
    if (wrote) {
        writeFailure_ = reason;
        if (reason.empty()) removeFailure_.clear();   // the copy holds the document again
    } else {
        removeFailure_ = reason;
        if (reason.empty()) writeFailure_.clear();    // nothing left to keep
    }
    // The lock goes with its copy: once the copy is removed and nothing newer
    // is on its way, the next write takes the lock again.
    if (!wrote && reason.empty() && lock_.Held() && !history_.Modified() && !timer_->isActive() && worker_->Idle())
        lock_.Release(true);
    // Both notes are worked out before and after the change, so the listener runs when the texts
    // shown really differ.
    if (StatusNote() + TitleNote() != before && noteListener_) noteListener_();
    if (reason.empty() || failedBefore || closing_) return;
    // Said once when it starts failing; the status line keeps saying it.
    if (wrote) {
        dialogs_.warning(QStringLiteral("Recovery copy"),
                         QStringLiteral("Your changes cannot be kept in a recovery copy:\n%1\n\nThe line at the bottom "
                                        "of the window says so while it lasts; closing the window then asks whether "
                                        "to save them.")
                             .arg(QString::fromStdString(reason)));
    } else {
        dialogs_.warning(QStringLiteral("Recovery copy"),
                         QStringLiteral("The recovery copy \"%1\" cannot be removed:\n%2\n\nThe next start offers it "
                                        "although the document was saved; delete it there.")
                             .arg(PathText(CopyPath()), QString::fromStdString(reason)));
    }
}

// A copy that cannot be written matters while there are changes to keep; a
// copy that cannot be removed matters until it is.
QString RecoveryKeeper::TitleNote() const {
    // A failed write comes before a failed removal, here and in StatusNote, because it puts
    // changes at risk. Once the document is saved the write failure is no longer shown.
    if (!writeFailure_.empty() && history_.Modified()) return QStringLiteral(" (no recovery copy)");
    if (!removeFailure_.empty()) return QStringLiteral(" (recovery copy not removed)");
    return {};
}

QString RecoveryKeeper::StatusNote() const {
    if (!writeFailure_.empty() && history_.Modified())
        return QStringLiteral("No recovery copy: it cannot be written. Save to keep your changes.");
    if (!removeFailure_.empty()) return QStringLiteral("The recovery copy cannot be removed; the next start offers it.");
    return {};
}

QString RecoveryKeeper::StatusReason() const {
    if (StatusNote().isEmpty()) return {};
    // The same test as in StatusNote, so that the tooltip's reason belongs to the text shown; the
    // two must change together.
    return QString::fromStdString(!writeFailure_.empty() && history_.Modified() ? writeFailure_ : removeFailure_);
}

QString RecoveryKeeper::DocumentName() const {
    const std::string_view path = FileNameView(model_);
    return path.empty() ? QStringLiteral("the untitled document") : DocumentText(std::string(path));
}

bool RecoveryKeeper::MayClose(const std::function<void()>& save) {
    const bool modified = history_.Modified();
    if (!modified && folder_.empty()) return true;
    if (!folder_.empty()) {
        closing_ = true;   // the question below says why
        const bool kept = WriteNow();
        closing_ = false;
        // The editor ends: its copy, if any, is one of an editor that ended.
        if (kept) lock_.Release(!modified && removeFailure_.empty());
        if (kept) return true;
    }
    // With a folder this point is reached after a failed write, and Finished has just put its
    // reason in writeFailure_.
    const QString why = folder_.empty() ? QStringLiteral("No recovery folder is known.")
                                        : QString::fromStdString(writeFailure_);
    const int answer = dialogs_.choose(
        QStringLiteral("Close"),
        QStringLiteral("The changes to %1 cannot be kept in a recovery copy:\n%2\n\nSave them before the window "
                       "closes? Without a save they are lost.")
            .arg(DocumentName(), why),
        {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Close without saving")});
    // The answers are indexes into the list above: 2 closes without saving and 0 saves. Cancel is
    // 1, and a box closed without an answer gives -1; both keep the window open.
    if (answer == 2) return true;
    if (answer != 0) return false;
    save();
    // The save may fail or be cancelled in its file dialog; the document is then still modified
    // and the window stays.
    return !history_.Modified();
}

bool RecoveryKeeper::Offer() {
    if (folder_.empty()) return false;
    std::vector<RecoveryEntry> entries = ListRecoveryCopies(folder_, id_, legacyFolder_);
    if (entries.empty()) return false;
    // Made once, outside the loop, so rows kept or deleted stay so when the dialog is shown again
    // after a failed opening.
    RecoveryOfferDialog offer(std::move(entries), folder_, dialogs_, &window_);
    // A copy that turns out damaged when it is opened comes back to the list,
    // for Delete.
    for (;;) {
        offer.exec();
        const RecoveryEntry* chosen = offer.Opened();
        if (chosen == nullptr) return false;
        const ::Outcome opened = OpenChosen(*chosen);
        if (opened) return true;
        dialogs_.error(kOfferCaption,
                       QStringLiteral("The recovery copy of %1 could not be opened:\n%2")
                           .arg(DocumentText(chosen->originalPath), QString::fromStdString(opened.Reason())));
        offer.OpenFailed(opened.Reason());
    }
}

::Outcome RecoveryKeeper::OpenChosen(const RecoveryEntry& chosen) {
    // The lock and the id may change below, and a job under way still works with the old ones.
    worker_->WaitIdle();
    // A copy of the older form is read; this editor's own copy takes its
    // place.
    if (chosen.legacy) {
        const ::Outcome opened = OpenRecoveryEntry(model_, chosen);
        if (!opened) return opened;
        // Remembered, not deleted: the next jobs carry it, and the first one that succeeds removes
        // it. Until then the changes exist in the older file.
        legacyOpened_ = chosen;
        return ::Outcome::Done();
    }
    // The chosen copy becomes this editor's copy: locked, written over with
    // the edits to come, removed when they are saved.
    if (lock_.Held()) {
        RemoveRecoveryFiles(folder_, id_, false);
        lock_.Release(true);
    }
    // The lock comes before the reading, so a copy whose lock cannot be had is not opened and the
    // document stays as it was.
    if (::Outcome locked = lock_.Acquire(folder_, chosen.id); !locked) return locked;
    const ::Outcome opened = OpenRecoveryFile(model_, chosen.file);
    if (!opened) {
        // False here because the file is still there, unlike the releases that follow a removal.
        // The copy goes back to the list for Delete.
        lock_.Release(false);
        return opened;
    }
    // Set after everything has succeeded, so the next write goes over the chosen file. From here
    // on the lock held and id_ name the same copy again.
    id_ = chosen.id;
    return ::Outcome::Done();
}

}  // namespace corvane

#include "app/RecoveryKeeper.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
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

QString PathText(const std::string& path) { return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))); }

QString DocumentText(const std::string& path) {
    return path.empty() ? QStringLiteral("an untitled document") : QStringLiteral("\"%1\"").arg(PathText(path));
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// ---- the offer ----

RecoveryOfferDialog::RecoveryOfferDialog(std::vector<RecoveryEntry> entries, const std::string& folder,
                                         DialogService& dialogs, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)), folder_(folder), dialogs_(dialogs) {
    setObjectName(QStringLiteral("RecoveryOffer"));
    setWindowTitle(kOfferCaption);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        entries_.size() == 1
            ? QStringLiteral("An editor ended before these changes were saved. A recovery copy of them was kept:")
            : QStringLiteral("Editors ended before these changes were saved. Recovery copies of them were kept:"),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    layout->addLayout(grid);
    const QLocale locale;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const RecoveryEntry& entry = entries_[i];
        const int row = static_cast<int>(i);
        QString text;
        if (entry.readable) {
            const QString name = entry.originalPath.empty() ? QStringLiteral("Untitled")
                                                            : QFileInfo(PathText(entry.originalPath)).fileName();
            text = QStringLiteral("<b>%1</b><br>%2<br>written %3, %4")
                       .arg(name.toHtmlEscaped(),
                            entry.originalPath.empty() ? QStringLiteral("(never saved)")
                                                       : PathText(entry.originalPath).toHtmlEscaped(),
                            locale.toString(QDateTime::fromMSecsSinceEpoch(entry.writtenAtMs), QLocale::ShortFormat),
                            locale.formattedDataSize(entry.size, 1, QLocale::DataSizeTraditionalFormat));
        } else {
            text = QStringLiteral("<b>A recovery copy that cannot be read</b><br>%1<br>%2")
                       .arg(PathText(entry.file).toHtmlEscaped(), QString::fromStdString(entry.reason).toHtmlEscaped());
        }
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("RecoveryEntry%1").arg(row));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 0);
        Row controls;
        controls.state = new QLabel(this);
        controls.state->setObjectName(QStringLiteral("RecoveryState%1").arg(row));
        grid->addWidget(controls.state, row, 1);
        const char* names[] = {"Open", "Keep", "Delete"};
        for (int b = 0; b < 3; ++b) {
            auto* button = new QPushButton(QString::fromLatin1(names[b]), this);
            button->setObjectName(QStringLiteral("Recovery%1%2").arg(QLatin1String(names[b])).arg(row));
            button->setAutoDefault(false);
            grid->addWidget(button, row, 2 + b);
            controls.buttons.push_back(button);
        }
        // A copy that cannot be read is never opened as the document.
        controls.buttons[0]->setEnabled(entry.readable);
        connect(controls.buttons[0], &QPushButton::clicked, this, [this, row] {
            opened_ = row;
            accept();
        });
        connect(controls.buttons[1], &QPushButton::clicked, this, [this, row] { Keep(row); });
        connect(controls.buttons[2], &QPushButton::clicked, this, [this, row] { Delete(row); });
        rows_.push_back(controls);
    }
    grid->setColumnStretch(0, 1);
    auto* note = new QLabel(QStringLiteral("Open: edit the changes; the copy stays until you save them. Keep: offer "
                                           "the copy again at the next start. Close keeps every copy not deleted."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("RecoveryClose"));
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(560);
}

void RecoveryOfferDialog::Keep(int row) { Settled(row, QStringLiteral("Kept")); }

void RecoveryOfferDialog::Delete(int row) {
    const RecoveryEntry& entry = entries_[static_cast<std::size_t>(row)];
    const QString what = entry.readable ? QStringLiteral("the recovery copy of %1").arg(DocumentText(entry.originalPath))
                                        : QStringLiteral("the recovery copy \"%1\"").arg(PathText(entry.file));
    if (!dialogs_.confirm(QStringLiteral("Delete recovery copy"),
                          QStringLiteral("Delete %1? Its changes are lost.").arg(what)))
        return;
    const std::string reason = RemoveRecoveryEntry(folder_, entry);
    if (!reason.empty()) {
        dialogs_.error(QStringLiteral("Delete recovery copy"),
                       QStringLiteral("%1 could not be deleted:\n%2").arg(what, QString::fromStdString(reason)));
        return;
    }
    Settled(row, QStringLiteral("Deleted"));
}

void RecoveryOfferDialog::Settled(int row, const QString& what) {
    Row& controls = rows_[static_cast<std::size_t>(row)];
    controls.settled = true;
    controls.state->setText(what);
    for (QPushButton* button : controls.buttons) button->setEnabled(false);
    for (const Row& other : rows_)
        if (!other.settled) return;
    accept();
}

// ---- the worker that writes and removes the copy ----

struct RecoveryKeeper::Job {
    bool write = false;
    std::string folder, id;
    RecoverySnapshot snapshot;
    std::int64_t writtenAtMs = 0;
    // The older form's copy that the document came from: removed once the
    // job succeeded.
    std::optional<RecoveryEntry> legacy;
};

struct RecoveryKeeper::Outcome {
    bool wrote = false;      // a write (else a removal)
    std::string reason;      // why it failed; empty: it did not
    bool legacyRemoved = false;
};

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
            pending_ = std::move(job);
        }
        wake_.notify_all();
    }

    void WaitIdle() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !busy_ && !pending_; });
    }

    static Outcome Do(const Job& job) {
        Outcome outcome;
        outcome.wrote = job.write;
        outcome.reason = job.write ? WriteRecoveryFile(RecoveryCopyPath(job.folder, job.id), job.snapshot, job.writtenAtMs)
                                   : RemoveRecoveryFiles(job.folder, job.id, false);
        if (outcome.reason.empty() && job.legacy)
            outcome.legacyRemoved = RemoveRecoveryEntry(job.folder, *job.legacy).empty();
        return outcome;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (!pending_) return;
            Job job = std::move(*pending_);
            pending_.reset();
            busy_ = true;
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
    std::thread thread_;
};

// ---- the keeper ----

RecoveryKeeper::RecoveryKeeper(QWidget& window, Document& document, DialogService& dialogs)
    : QObject(&window), window_(window), document_(document), model_(document.model()), history_(document.history()),
      dialogs_(dialogs), id_(NewRecoveryId()) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kWriteDelayMs);
    connect(timer_, &QTimer::timeout, this, &RecoveryKeeper::Submit);
    // No data folder known (no home folder): no copies, and closing a modified
    // window asks.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!data.isEmpty()) SetFolder(data + QStringLiteral("/recovery"));
    worker_ = std::make_unique<Worker>([this](Outcome outcome) {
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { Finished(outcome); }, Qt::QueuedConnection);
    });
}

RecoveryKeeper::~RecoveryKeeper() { worker_.reset(); }

void RecoveryKeeper::SetFolder(const QString& folder) {
    const std::string next = QFile::encodeName(folder).toStdString();
    if (next == folder_) return;
    if (worker_) worker_->WaitIdle();
    if (lock_.held()) {
        RemoveRecoveryFiles(folder_, id_, false);
        lock_.Release(true);
    }
    folder_ = next;
    legacyFolder_ = next.empty() ? std::string()
                                 : QFile::encodeName(QFileInfo(QDir::cleanPath(folder)).path()).toStdString();
}

QString RecoveryKeeper::folder() const { return QFile::decodeName(folder_.c_str()); }

std::string RecoveryKeeper::copyPath() const { return RecoveryCopyPath(folder_, id_); }

bool RecoveryKeeper::EnsureLock() {
    if (lock_.held()) return true;
    lockFailure_ = lock_.Acquire(folder_, id_);
    return lockFailure_.empty();
}

void RecoveryKeeper::DocumentChanged() {
    if (!folder_.empty() && !timer_->isActive()) timer_->start();
}

void RecoveryKeeper::DocumentGivenUp() {
    timer_->stop();
    Submit();
}

bool RecoveryKeeper::NextJob(Job& job, std::string& reason) {
    job.write = history_.Modified();
    job.folder = folder_;
    job.id = id_;
    job.legacy = legacyOpened_;
    // Without the lock nothing of ours was written.
    if (!job.write) return lock_.held() || job.legacy.has_value();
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
    worker_->WaitIdle();
    Job job;
    Outcome outcome;
    if (NextJob(job, outcome.reason)) outcome = Worker::Do(job);
    else outcome.wrote = job.write;
    Finished(outcome);
    return !outcome.wrote || outcome.reason.empty();
}

void RecoveryKeeper::Finished(const Outcome& outcome) {
    const bool wrote = outcome.wrote;
    const std::string& reason = outcome.reason;
    if (outcome.legacyRemoved) legacyOpened_.reset();
    const QString before = StatusNote() + TitleNote();
    const bool failedBefore = !(wrote ? writeFailure_ : removeFailure_).empty();
    if (wrote) {
        writeFailure_ = reason;
        if (reason.empty()) removeFailure_.clear();   // the copy holds the document again
    } else {
        removeFailure_ = reason;
        if (reason.empty()) writeFailure_.clear();    // nothing left to keep
    }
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
                             .arg(PathText(copyPath()), QString::fromStdString(reason)));
    }
}

// A copy that cannot be written matters while there are changes to keep; a
// copy that cannot be removed matters until it is.
QString RecoveryKeeper::TitleNote() const {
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
    const QString why = folder_.empty() ? QStringLiteral("No recovery folder is known.")
                                        : QString::fromStdString(writeFailure_);
    const int answer = dialogs_.choose(
        QStringLiteral("Close"),
        QStringLiteral("The changes to %1 cannot be kept in a recovery copy:\n%2\n\nSave them before the window "
                       "closes? Without a save they are lost.")
            .arg(DocumentName(), why),
        {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Close without saving")});
    if (answer == 2) return true;
    if (answer != 0) return false;
    save();
    return !history_.Modified();
}

bool RecoveryKeeper::Offer() {
    if (folder_.empty()) return false;
    std::vector<RecoveryEntry> entries = ListRecoveryCopies(folder_, id_, legacyFolder_);
    if (entries.empty()) return false;
    RecoveryOfferDialog offer(std::move(entries), folder_, dialogs_, &window_);
    offer.exec();
    const RecoveryEntry* chosen = offer.opened();
    if (chosen == nullptr) return false;

    worker_->WaitIdle();
    // A copy of the older form is read; this editor's own copy takes its
    // place.
    if (chosen->legacy) {
        const FileResult opened = OpenRecoveryEntry(model_, *chosen);
        if (!opened.ok) {
            OpenFailed(*chosen, opened.reason);
            return false;
        }
        legacyOpened_ = *chosen;
        return true;
    }
    // The chosen copy becomes this editor's copy: locked, written over with
    // the edits to come, removed when they are saved.
    if (lock_.held()) {
        RemoveRecoveryFiles(folder_, id_, false);
        lock_.Release(true);
    }
    std::string reason = lock_.Acquire(folder_, chosen->id);
    if (reason.empty()) {
        const FileResult opened = OpenRecoveryFile(model_, chosen->file);
        if (!opened.ok) {
            reason = opened.reason;
            lock_.Release(false);
        }
    }
    if (!reason.empty()) {
        OpenFailed(*chosen, reason);
        return false;
    }
    id_ = chosen->id;
    return true;
}

void RecoveryKeeper::OpenFailed(const RecoveryEntry& entry, const std::string& reason) {
    dialogs_.error(kOfferCaption, QStringLiteral("The recovery copy of %1 could not be opened:\n%2\nIt stays for "
                                                 "the next start.")
                                      .arg(DocumentText(entry.originalPath), QString::fromStdString(reason)));
}

}  // namespace corvane

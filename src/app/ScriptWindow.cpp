/*
 * Runs a script file against the document and shows its printed lines, its state and a Stop button
 * in a tool window. The script works on a thread of its own while the main thread stays inside Run
 * in a nested event loop, so this window still paints and answers Stop. During that time an
 * application-wide event filter keeps input and timers away from the rest of the program. Printed
 * lines cross from the worker to the window through a queue under a mutex, which a timer empties.
 * The run goes through the document's EditEpisodes as a single step.
 */
#include "app/ScriptWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

#include "model/Document.h"
#include "scripting/ScriptRun.h"
#include "widgets/BesideWindow.h"
#include "widgets/DialogService.h"
#include "widgets/Latin1.h"

namespace corvane {

namespace {

constexpr std::size_t kMaxPending = 10000;   // lines printed between two looks
// The output box drops its oldest lines beyond this number, so a script that prints on and on
// cannot fill the memory through it.
constexpr int kMaxShownLines = 20000;
constexpr int kSmallestWidth = 420;

// Asked only for widgets outside this window while a script runs. Types not listed, such as
// resizes, go through. Close is held so that the main window, this window's parent, is not closed
// while Run is still on the stack.
bool HeldBack(QEvent::Type type) {
    switch (type) {
        // Not the update requests: the window would not ask for its repaint
        // again. Its paints wait; the whole window is repainted afterwards.
        case QEvent::Paint:
        case QEvent::Timer:
        case QEvent::Close:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Qt::Tool makes this a window of its own although it has a parent, so `window()` of its children
// gives this window and not the main one. The event filter tells the two apart by that.
ScriptWindow::ScriptWindow(Document& document, DialogService& dialogs, QWidget* main)
    : QWidget(main, Qt::Tool), document_(document), dialogs_(dialogs) {
    NameSideWindow(*this, QStringLiteral("ScriptWindow"), QStringLiteral("Script"), QSize(520, 360));
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("ScriptStatus"));
    statusLabel->setWordWrap(true);
    outputText = new QPlainTextEdit(this);
    outputText->setObjectName(QStringLiteral("ScriptOutput"));
    outputText->setReadOnly(true);
    outputText->setMaximumBlockCount(kMaxShownLines);
    outputText->setLineWrapMode(QPlainTextEdit::NoWrap);
    outputText->setFont(QFont(QStringLiteral("monospace")));
    stopButton = new QPushButton(QStringLiteral("Stop"), this);
    stopButton->setObjectName(QStringLiteral("ScriptStop"));
    stopButton->setEnabled(false);
    connect(stopButton, &QPushButton::clicked, this, &ScriptWindow::Stop);
    auto* row = new QHBoxLayout;
    row->addWidget(statusLabel, 1);
    row->addWidget(stopButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(row);
    layout->addWidget(outputText);
}

ScriptWindow::~ScriptWindow() = default;

void ScriptWindow::Stop() { stop_ = true; }

// Walks up the parents, starting with the object itself. It serves objects that are not widgets
// and so have no `window()`; null gives false.
bool ScriptWindow::Inside(const QObject* object) const {
    for (; object != nullptr; object = object->parent())
        if (object == this) return true;
    return false;
}

// Installed on the application, so it sees the events of every object in the main thread. True
// swallows the event: it is not queued for later, and a key pressed in the main window during a
// run is lost.
bool ScriptWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!running_) return false;
    if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
        return widget->window() != this && HeldBack(event->type());
    }
    // Timers and shortcuts of everything else (the recovery copy, the
    // preview's doors, the main window's actions) wait too.
    const QEvent::Type type = event->type();
    return (type == QEvent::Timer || type == QEvent::Shortcut) && !Inside(watched);
}

void ScriptWindow::closeEvent(QCloseEvent* event) {
    // Run still uses this window and waits in its loop, so closing only asks the script to stop;
    // the window stays open until it is closed again after the run.
    if (running_) {
        Stop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ScriptWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (running_) Stop();
        else close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Moves the waiting lines into the output box, on the main thread. The queue is swapped out under
// the lock and the slow text work done after it, so a printing script waits only for the swap.
void ScriptWindow::Flush() {
    std::deque<std::string> lines;
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(printedMutex_);
        lines.swap(printed_);
        dropped = std::exchange(droppedLines_, 0);
    }
    if (dropped > 0) outputText->appendPlainText(QStringLiteral("... %1 lines left out").arg(dropped));
    if (lines.empty()) return;
    QString text;
    for (const std::string& line : lines) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QString::fromStdString(line);
    }
    outputText->appendPlainText(text);
}

// True only when the script ran to its end and the edit was accepted. The nested loop could lead
// back here during a run, hence the refusal at the start.
bool ScriptWindow::Run(const QString& path, std::int32_t page) {
    if (running_) return false;
    const QString name = QFileInfo(path).fileName();
    PlaceBesideParentOnce(*this, placed_, QSize(kSmallestWidth, height()));
    show();
    raise();
    outputText->clear();

    ScriptOptions options;
    options.name = name.toStdString();
    if (const Outcome read = ReadScriptFile(QFile::encodeName(path).toStdString(), options.source); !read) {
        outputText->appendPlainText(name + QStringLiteral(": ") + QString::fromStdString(read.Reason()));
        statusLabel->setText(QStringLiteral("%1 could not be read: nothing was run.").arg(name));
        return false;
    }
    options.timeoutMs = timeoutMs_;
    options.stop = &stop_;
    // Called on the worker thread, so it touches the queue and the counter but no widget.
    options.print = [this](const std::string& line) {
        std::lock_guard<std::mutex> lock(printedMutex_);
        // The oldest line makes room for the newest: 10003 lines printed between two looks leave
        // the last 10000, and Flush puts "... 3 lines left out" above them.
        if (printed_.size() >= kMaxPending) {
            printed_.pop_front();
            ++droppedLines_;
        }
        printed_.push_back(line);
    };

    // Declared outside `work` because its status is needed after EditEpisodes returns, to tell a
    // stopped script from a failed one.
    ScriptResult result;
    auto work = [&]() -> Outcome {
        // Cleared at the start of each run, or a Stop from an earlier one would end this one at
        // once.
        stop_ = false;
        running_ = true;
        stopButton->setEnabled(true);
        statusLabel->setText(QStringLiteral("Running %1 ...").arg(name));
        qApp->installEventFilter(this);
        std::atomic<bool> done{false};
        // The lambda uses locals of this call by reference, so `work` must not return before the
        // join. `done` is set after `result` is complete.
        std::thread worker([&] {
            EditOnThisThread lend(document_.History());
            result = RunScript(document_.Model(), options);
            done = true;
        });
        QEventLoop loop;
        // The parent matters: through it Inside finds this window and the filter lets the timer's
        // events pass. Without it the looks would be held back and the loop would not see `done`.
        QTimer look(this);
        connect(&look, &QTimer::timeout, &loop, [&] {
            Flush();
            if (done) loop.quit();
        });
        look.start(25);
        loop.exec();
        // The application may end the loop first: the run is stopped then.
        if (!done) stop_ = true;
        // The join also waits for `lend` to be destroyed, which happens after `done` is set, and
        // makes `result` readable here without a lock.
        worker.join();
        // Lines printed after the last look but before the script ended are still in the queue.
        Flush();
        qApp->removeEventFilter(this);
        running_ = false;
        stopButton->setEnabled(false);
        if (result.status == ScriptStatus::Done) return Outcome::Done();
        return Outcome::Refused(result.message);
    };
    const std::string step = "Script " + ToLatin1Bytes(name);
    DocumentOutcome outcome = document_.EditEpisodes(step, page, work);
    // The answer comes before any second attempt: No leaves with false, Yes hands over the same
    // step and work again, now with the consent.
    if (outcome.Asks()) {
        const bool drop = dialogs_.confirm(
            QStringLiteral("Run script"),
            QStringLiteral("Pictures that no frame uses are not stored, and the script stores the episode. These "
                           "pictures were added or changed and would be lost:\n\n%1\n\nRun the script and store the "
                           "episode without them?\n(No: nothing is run.)")
                .arg(FromLatin1Bytes(outcome.LostPictures())));
        if (!drop) {
            statusLabel->setText(QStringLiteral("%1 was not run.").arg(name));
            return false;
        }
        outcome = document_.EditEpisodes(step, page, work, Consent::DropPictures);
    }
    if (!outcome) {
        outputText->appendPlainText(QString::fromStdString(outcome.Reason()));
        statusLabel->setText(result.status == ScriptStatus::Stopped
                                 ? QStringLiteral("%1 was stopped: nothing was changed.").arg(name)
                                 : QStringLiteral("%1 failed: nothing was changed.").arg(name));
        return false;
    }
    statusLabel->setText(QStringLiteral("%1 ran to its end. Undo (Ctrl+Z) takes the whole run back.").arg(name));
    return true;
}

}  // namespace corvane

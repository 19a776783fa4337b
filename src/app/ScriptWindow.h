// The "Script" window: runs a script file on the open document (Ctrl+R,
// "Run script..." of the main window) as one step of its history, named
// "Script NAME.js", and shows what the script prints and how it ended (its
// error with file and line, or that it was stopped). A script that fails or
// is stopped changes nothing. Non-modal, beside the main window.
//
// The script runs on a worker thread, so that this window stays responsive
// and its "Stop" ends a script that runs too long (the engine is interrupted
// from the watchdog's thread). The worker writes the document through the
// step the window's thread opened (EditOnThisThread); meanwhile the window's
// thread touches nothing of the document: while a run lasts, every other
// window gets no input, no paint and no timer (they wait until the run ends),
// and only this window is served.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <deque>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

class Document;
class DialogService;

class ScriptWindow : public QWidget {
    Q_OBJECT
public:
    ScriptWindow(Document& document, DialogService& dialogs, QWidget* main);
    ~ScriptWindow() override;

    // Runs the script at `path` on the document as one step made on page
    // `page`; returns when the run ended. True when it ran to its end.
    bool Run(const QString& path, std::int32_t page);
    bool Running() const { return running_; }
    // Ends the run (its changes are given up).
    void Stop();
    // A run is stopped after this long (the user can stop it before).
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

    QPlainTextEdit* outputText;   // ScriptOutput: the lines printed, then the error
    QLabel* statusLabel;          // ScriptStatus: running, done, failed, stopped
    QPushButton* stopButton;      // ScriptStop

protected:
    // While a run lasts: only this window is served.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Moves the lines the script printed into the output.
    void Flush();
    bool Inside(const QObject* object) const;

    Document& document_;
    DialogService& dialogs_;
    bool placed_ = false;
    bool running_ = false;
    int timeoutMs_ = 5 * 60 * 1000;
    std::atomic<bool> stop_{false};
    std::mutex printedMutex_;
    std::deque<std::string> printed_;     // printed and not yet shown (the newest kMaxPending)
    std::size_t droppedLines_ = 0;
};

}  // namespace corvane

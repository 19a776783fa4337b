// Every message box, input box and file dialog of the editor goes through this
// interface, so that tests can answer them and see what was asked.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {

class DialogService {
public:
    virtual ~DialogService() = default;
    // Yes/No box with "Are you sure?"-style text; true only for Yes.
    virtual bool confirm(const QString& caption, const QString& text) = 0;
    // One-line input box; Cancel returns `preset`.
    virtual QString inputText(const QString& caption, const QString& prompt, const QString& preset) = 0;
    // File dialogs; an empty result means cancelled.
    virtual QString openFileName() = 0;
    virtual QString saveFileName() = 0;
    // A script file to run (JavaScript); empty = cancelled. Unless a service
    // has a dialog of its own for it, the open dialog answers.
    virtual QString openScriptFileName() { return openFileName(); }
    // A merge's report of conflicts (corvane-ep merge --report).
    virtual QString openReportFileName() { return openFileName(); }
    // Image files, titled `caption`: an image to read (PNG, BMP, GIF, JPEG) and
    // a PNG file to write (`suggested` is the name offered); empty = cancelled.
    virtual QString openImageFileName(const QString& caption) = 0;
    virtual QString saveImageFileName(const QString& caption, const QString& suggested) = 0;
    // A whole number from `minimum` to `maximum`, starting at `value`;
    // nullopt when cancelled.
    virtual std::optional<int> inputNumber(const QString& caption, const QString& prompt, int value, int minimum,
                                           int maximum) = 0;
    // A question with its own answers (`buttons`, the first one the default);
    // returns the index of the answer chosen, -1 when the box was closed.
    virtual int choose(const QString& caption, const QString& text, const QStringList& buttons) = 0;
    virtual void error(const QString& caption, const QString& text) = 0;
    virtual void warning(const QString& caption, const QString& text) = 0;
};

}  // namespace corvane

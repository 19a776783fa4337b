// The dialog service of the running editor: Qt message boxes, the input box
// and the file dialogs. Boxes are parented to the window they are asked from
// (centred on it): the open modal window (the Image Editor) if there is one,
// else the main window; and they are at least as wide as their title needs, so
// that the window frame shows the title in full.
#pragma once

#include <QString>

#include "widgets/DialogService.h"

class QWidget;

namespace corvane {

class QtDialogService : public DialogService {
public:
    explicit QtDialogService(QWidget* parent) : parent_(parent) {}

    bool confirm(const QString& caption, const QString& text) override;
    QString inputText(const QString& caption, const QString& prompt, const QString& preset) override;
    QString openFileName() override;   // "Open episode"
    QString openScriptFileName() override;   // "Run script"
    QString openReportFileName() override;   // "Merge conflicts"
    QString saveFileName() override;   // "Save episode", asks before replacing a file
    QString openImageFileName(const QString& caption) override;
    QString saveImageFileName(const QString& caption, const QString& suggested) override;  // asks before replacing
    std::optional<int> inputNumber(const QString& caption, const QString& prompt, int value, int minimum,
                                   int maximum) override;
    int choose(const QString& caption, const QString& text, const QStringList& buttons) override;
    void error(const QString& caption, const QString& text) override;
    void warning(const QString& caption, const QString& text) override;

    // Width a box needs to show `title` whole in its frame's title bar.
    static int TitleWidth(const QString& title);

private:
    // The window a box belongs to now.
    QWidget* Owner() const;

    QWidget* parent_;
    QString lastScript_;
    QString lastOpened_;   // each file dialog starts at the name last chosen in it
    QString lastSaved_;
    QString imageFolder_;  // the image dialogs start in the folder last used in them
};

}  // namespace corvane

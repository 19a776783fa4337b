#include "app/QtDialogService.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace corvane {

namespace {
const QString kEpisodeFilter = QStringLiteral("Episodes (*.ep);;All files (*)");
}

bool QtDialogService::confirm(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogService::inputText(const QString& caption, const QString& prompt, const QString& preset) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, preset, &ok);
    return ok ? text : preset;
}

QString QtDialogService::openFileName() {
    // The chosen file must exist; no default extension is added.
    const QString path = QFileDialog::getOpenFileName(parent_, QStringLiteral("Open episode"), lastOpened_, kEpisodeFilter);
    if (!path.isEmpty()) lastOpened_ = path;
    return path;
}

QString QtDialogService::saveFileName() {
    // Asks before replacing an existing file; a name without ".ep" is used as typed.
    const QString path = QFileDialog::getSaveFileName(parent_, QStringLiteral("Save episode"), lastSaved_, kEpisodeFilter);
    if (!path.isEmpty()) lastSaved_ = path;
    return path;
}

void QtDialogService::error(const QString& caption, const QString& text) {
    QMessageBox::critical(parent_, caption, text);
}

void QtDialogService::warning(const QString& caption, const QString& text) {
    QMessageBox::warning(parent_, caption, text);
}

}  // namespace corvane

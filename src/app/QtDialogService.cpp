#include "app/QtDialogService.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace corvane {

namespace {

const QString kEpisodeFilter = QStringLiteral("Episodes (*.ep);;All files (*)");
const QString kImageFilter =
    QStringLiteral("Images (*.png *.bmp *.gif *.jpg *.jpeg);;PNG (*.png);;BMP (*.bmp);;GIF (*.gif);;JPEG (*.jpg *.jpeg);;All files (*)");
const QString kPngFilter = QStringLiteral("PNG images (*.png);;All files (*)");

// Room the window frame's title bar takes beside the title: the window menu
// icon on the left, the frame buttons on the right, and the bar's margins.
constexpr int kTitleBarRoom = 120;

// A message box sized for its title as well as its text.
int ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(defaultButton);
    // The box sizes itself from its layout's minimum width; a spacer across
    // the bottom row makes that at least the title's width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int wanted = QtDialogService::TitleWidth(caption) - grid->contentsMargins().left() -
                           grid->contentsMargins().right();
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box.exec();
}

// An input box as wide as its title needs. The dialog's layout fixes its
// minimum size, so its field (a line or a number field) is widened.
void FitTitle(QInputDialog& box) {
    const int margins = box.style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                        box.style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    const int wanted = QtDialogService::TitleWidth(box.windowTitle()) - margins;
    for (QWidget* field : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLineEdit*>(field) != nullptr || qobject_cast<QAbstractSpinBox*>(field) != nullptr)
            field->setMinimumWidth(wanted);
    }
}

}  // namespace

QWidget* QtDialogService::Owner() const {
    // A modal window (the Image Editor, or a box that raised another) is the
    // one the user works in: the box stands on it, not behind it on the main window.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return parent_;
}

int QtDialogService::TitleWidth(const QString& title) {
    // The window manager draws the title, usually in a bold face of the UI
    // font; the wider of the application's and the system's title font counts.
    QFont appFont = QApplication::font();
    appFont.setBold(true);
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int text = std::max(QFontMetrics(appFont).horizontalAdvance(title),
                              QFontMetrics(titleFont).horizontalAdvance(title));
    return text + kTitleBarRoom;
}

bool QtDialogService::confirm(const QString& caption, const QString& text) {
    // Every confirmation asks before giving something up: Enter and Escape answer No.
    return ShowBox(Owner(), QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

QString QtDialogService::inputText(const QString& caption, const QString& prompt, const QString& preset) {
    QInputDialog box(Owner());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(preset);
    FitTitle(box);
    return box.exec() == QDialog::Accepted ? box.textValue() : preset;
}

QString QtDialogService::openFileName() {
    // The chosen file must exist; no default extension is added.
    const QString path = QFileDialog::getOpenFileName(Owner(), QStringLiteral("Open episode"), lastOpened_, kEpisodeFilter);
    if (!path.isEmpty()) lastOpened_ = path;
    return path;
}

QString QtDialogService::openScriptFileName() {
    const QString path = QFileDialog::getOpenFileName(Owner(), QStringLiteral("Run script"), lastScript_,
                                                      QStringLiteral("Scripts (*.js);;All files (*)"));
    if (!path.isEmpty()) lastScript_ = path;
    return path;
}

QString QtDialogService::openReportFileName() {
    return QFileDialog::getOpenFileName(Owner(), QStringLiteral("Merge conflicts"), QString(),
                                        QStringLiteral("Merge reports (*.conflicts);;All files (*)"));
}

QString QtDialogService::saveFileName() {
    // Asks before replacing an existing file of the name typed; Save As adds ".ep" to a
    // name without an extension and asks itself about that name.
    const QString path = QFileDialog::getSaveFileName(Owner(), QStringLiteral("Save episode"), lastSaved_, kEpisodeFilter);
    if (!path.isEmpty()) lastSaved_ = path;
    return path;
}

QString QtDialogService::openImageFileName(const QString& caption) {
    const QString path = QFileDialog::getOpenFileName(Owner(), caption, imageFolder_, kImageFilter);
    if (!path.isEmpty()) imageFolder_ = QFileInfo(path).absolutePath();
    return path;
}

QString QtDialogService::saveImageFileName(const QString& caption, const QString& suggested) {
    const QString start = imageFolder_.isEmpty() ? suggested : QDir(imageFolder_).filePath(suggested);
    QString path = QFileDialog::getSaveFileName(Owner(), caption, start, kPngFilter);
    if (path.isEmpty()) return path;
    imageFolder_ = QFileInfo(path).absolutePath();
    // A name without an extension gets ".png"; the file is always written as PNG.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    return path;
}

std::optional<int> QtDialogService::inputNumber(const QString& caption, const QString& prompt, int value, int minimum,
                                                int maximum) {
    QInputDialog box(Owner());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::IntInput);
    box.setIntRange(minimum, maximum);
    box.setIntValue(value);
    FitTitle(box);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.intValue();
}

int QtDialogService::choose(const QString& caption, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, Owner());
    std::vector<QPushButton*> answers;
    for (const QString& label : buttons) answers.push_back(box.addButton(label, QMessageBox::AcceptRole));
    if (!answers.empty()) box.setDefaultButton(answers.front());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int wanted = TitleWidth(caption) - grid->contentsMargins().left() - grid->contentsMargins().right();
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    const auto it = std::find(answers.begin(), answers.end(), box.clickedButton());
    return it == answers.end() ? -1 : static_cast<int>(it - answers.begin());
}

void QtDialogService::error(const QString& caption, const QString& text) {
    ShowBox(Owner(), QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogService::warning(const QString& caption, const QString& text) {
    ShowBox(Owner(), QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace corvane

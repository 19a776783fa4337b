#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "app/QtDialogService.h"

using namespace corvane;

namespace {

// Runs `inspect` on the modal window that the next call opens; `inspect`
// closes it.
template <class Window>
void WhenShown(std::function<void(Window*)> inspect) {
    QTimer::singleShot(0, [inspect] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        inspect(window);
    });
}

}  // namespace

TEST(QtDialogService, FileDialogsHaveTheirTitlesAndFiltersAndAddNoExtension) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    QString title, suffix;
    QStringList filters;
    bool confirmsOverwrite = false;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->reject();
    });
    EXPECT_EQ(dialogs.openFileName(), QString());
    EXPECT_EQ(title, "Open episode");
    EXPECT_EQ(filters, QStringList({"Episodes (*.ep)", "All files (*)"}));
    EXPECT_EQ(suffix, "");

    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->reject();
    });
    EXPECT_EQ(dialogs.saveFileName(), QString());
    EXPECT_EQ(title, "Save episode");
    EXPECT_EQ(filters, QStringList({"Episodes (*.ep)", "All files (*)"}));
    EXPECT_EQ(suffix, "");
    EXPECT_TRUE(confirmsOverwrite);
}

TEST(QtDialogService, ConfirmIsAYesNoBoxWithoutIconAndOnlyYesCounts) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        WhenShown<QMessageBox>([button](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), "Delete level");
            EXPECT_EQ(box->text(), "Are you sure?");
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            box->button(button)->click();
        });
        EXPECT_EQ(dialogs.confirm("Delete level", "Are you sure?"), button == QMessageBox::Yes);
    }
}

TEST(QtDialogService, InputBoxCancelReturnsThePreset) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    WhenShown<QInputDialog>([](QInputDialog* box) {
        EXPECT_EQ(box->windowTitle(), "Rename episode");
        EXPECT_EQ(box->textValue(), "Old name");
        box->setTextValue("New name");
        box->reject();
    });
    EXPECT_EQ(dialogs.inputText("Rename episode", "", "Old name"), "Old name");
    WhenShown<QInputDialog>([](QInputDialog* box) {
        box->setTextValue("New name");
        box->accept();
    });
    EXPECT_EQ(dialogs.inputText("Rename episode", "", "Old name"), "New name");
}

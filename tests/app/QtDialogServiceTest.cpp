#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "app/QtDialogService.h"
#include "support/ModalWindow.h"

using namespace corvane;
using test::WhenModalShown;

TEST(QtDialogService, FileDialogsHaveTheirTitlesAndFiltersAndAddNoExtension) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    QString title, suffix;
    QStringList filters;
    bool confirmsOverwrite = false;
    WhenModalShown<QFileDialog>([&](QFileDialog* dialog) {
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

    WhenModalShown<QFileDialog>([&](QFileDialog* dialog) {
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
        WhenModalShown<QMessageBox>([button](QMessageBox* box) {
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
    WhenModalShown<QInputDialog>([](QInputDialog* box) {
        EXPECT_EQ(box->windowTitle(), "Rename episode");
        EXPECT_EQ(box->textValue(), "Old name");
        box->setTextValue("New name");
        box->reject();
    });
    EXPECT_EQ(dialogs.inputText("Rename episode", "", "Old name"), "Old name");
    WhenModalShown<QInputDialog>([](QInputDialog* box) {
        box->setTextValue("New name");
        box->accept();
    });
    EXPECT_EQ(dialogs.inputText("Rename episode", "", "Old name"), "New name");
}

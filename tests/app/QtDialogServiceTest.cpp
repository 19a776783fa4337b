/*
 * Drives the real Qt boxes behind QtDialogService and checks what the user sees and what the
 * caller gets back. The tests first give WhenModalShown a handler and then make the call that
 * asks; the handler looks at the open box and closes it, and its answer decides what the call
 * returns. The order cannot be swapped, since the call comes back only after its box is answered.
 * Handlers copy what they read into locals of the test, for comparison once the box is gone. The
 * last two tests also show real windows, because parent and position depend on what is on screen.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/QtDialogService.h"
#include "support/ModalWindow.h"

using namespace corvane;
using test::WhenModalShown;

// Cancels both file dialogs and expects an empty name from each. QString() equals any empty
// string, so a null and an empty answer both pass.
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
        // ExistingFile lets the user accept only a file that is there, so a mistyped name stays in
        // the dialog.
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->reject();
    });
    EXPECT_EQ(dialogs.openFileName(), QString());
    EXPECT_EQ(title, "Open episode");
    EXPECT_EQ(filters, QStringList({"Episodes (*.ep)", "All files (*)"}));
    // Qt appends a default suffix to a name typed without one. With none set, "doc" stays "doc"
    // and is not turned into "doc.ep".
    EXPECT_EQ(suffix, "");

    WhenModalShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        // The Qt option is a negative one, hence the inversion. The flag starts as false, so a
        // handler that never ran would fail the check below.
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

// Answers the same question once with each button: Yes must give true and No false.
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

// Cancel and an unchanged OK both return the preset, so a caller cannot tell them apart from the
// text alone.
TEST(QtDialogService, InputBoxCancelReturnsThePreset) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    WhenModalShown<QInputDialog>([](QInputDialog* box) {
        EXPECT_EQ(box->windowTitle(), "Rename episode");
        EXPECT_EQ(box->textValue(), "Old name");
        // The field is changed before the cancel; a result read from the field would be "New name"
        // and fail.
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

// The last three arguments are the preset, the minimum and the maximum. Unlike the text box, a
// cancel here is distinct from accepting the preset: it gives nullopt, not 8.
TEST(QtDialogService, NumberBoxGivesTheNumberInItsRangeOrNothingWhenCancelled) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    WhenModalShown<QInputDialog>([](QInputDialog* box) {
        EXPECT_EQ(box->intValue(), 8);
        box->setIntValue(100);   // above the range: the field keeps to it
        box->accept();
    });
    EXPECT_EQ(dialogs.inputNumber("Export map image", "Grid size:", 8, 4, 64), std::optional<int>(64));
    WhenModalShown<QInputDialog>([](QInputDialog* box) {
        // 12 is within 4 to 64 and differs from the preset 8, so neither the typed number nor the
        // preset may come back after a cancel.
        box->setIntValue(12);
        box->reject();
    });
    EXPECT_EQ(dialogs.inputNumber("Export map image", "Grid size:", 8, 4, 64), std::nullopt);
}

// Every box shows the caption it is given as its whole title and is wide
// enough for the window frame to show that title: its bold text and room for
// the frame's icon and buttons.
TEST(QtDialogService, BoxesCarryTheirTitleWholeAndAreWideEnoughForIt) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Tests the width against two bounds: one measured here, the bold title plus 100 pixels, and
    // the service's own TitleWidth. The first keeps the test from relying on TitleWidth alone.
    const auto check = [&](QWidget* box, const QString& title) {
        EXPECT_EQ(box->windowTitle(), title);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << title.toStdString();
        EXPECT_GE(box->width(), QtDialogService::TitleWidth(title)) << title.toStdString();
    };
    struct Case {
        const char* kind;
        const char* title;
    };
    // Some titles are much longer than the text in their box, so a width taken from the contents
    // alone would be too small.
    const Case cases[] = {
        {"confirm", "Delete object"}, {"confirm", "New file"},  {"confirm", "Delete picture"},
        {"input", "Rename episode"},  {"input", "Rename level"}, {"error", "Open episode"},
        {"warning", "Import (Paste)"}, {"warning", "Picture too large to store in the slot of its wall"},
        {"number", "Export map image"}, {"number", "Export image"},
        {"number", "A long title of a number box, longer than its prompt and field"},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromLatin1(c.title);
        const QString kind = QString::fromLatin1(c.kind);
        if (kind == "input") {
            WhenModalShown<QInputDialog>([&](QInputDialog* box) {
                check(box, title);
                box->reject();
            });
            dialogs.inputText(title, "", "name");
        } else if (kind == "number") {
            WhenModalShown<QInputDialog>([&](QInputDialog* box) {
                check(box, title);
                // Text and number boxes are both QInputDialog; the input mode tells them apart.
                EXPECT_EQ(box->inputMode(), QInputDialog::IntInput);
                box->reject();
            });
            dialogs.inputNumber(title, "Grid size in pixels (4 to 64):", 8, 4, 64);
        } else {
            // One handler serves three kinds, as all are a QMessageBox. Exactly one of the
            // conditions below holds, so one box opens per handler.
            WhenModalShown<QMessageBox>([&](QMessageBox* box) {
                check(box, title);
                box->reject();
            });
            if (kind == "confirm") dialogs.confirm(title, "Are you sure?");
            if (kind == "error") dialogs.error(title, "Short.");
            if (kind == "warning") dialogs.warning(title, "Short.");
        }
    }
}

// Every question the window asks gives something up on Yes: No is the default
// button, and Enter and Escape both answer No.
TEST(QtDialogService, NoIsTheDefaultAndTheEnterAndEscapeAnswerOfEveryConfirmation) {
    QWidget parent;
    QtDialogService dialogs(&parent);
    const std::pair<const char*, const char*> questions[] = {
        {"New file", "Are you sure?"},
        {"Open episode", "The changes to \"a.ep\" are not saved. Open another file and give them up?"},
        {"Select episode", "Pictures that no frame uses are not stored. These pictures were added or changed and "
                           "would be lost:\n\nwall 2\n\nStore the episode without them?\n(No: go back; nothing is "
                           "stored and the episode stays selected.)"},
        {"Delete episode", "Are you sure?"},
        {"Delete level", "Are you sure?"},
        {"Delete wall", "Are you sure?"},
        {"Delete object", "Are you sure?"},
        {"Delete picture", "Are you sure?"},
        {"Recover unsaved changes", "Delete the recovery copy? Its changes are lost."},
    };
    for (const auto& [caption, text] : questions) {
        // Qt has separate codes for the main Return key and the keypad's Enter, so both are tried.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            // Reset for every box, so that a true from an earlier one cannot hide a wrong default.
            bool noIsDefault = false;
            WhenModalShown<QMessageBox>([&, key](QMessageBox* box) {
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                // The key goes to the box itself, not to a button, so the box's own default and
                // escape handling picks the answer.
                QTest::keyClick(box, key);
            });
            EXPECT_FALSE(dialogs.confirm(caption, text)) << caption << ", key " << key;
            EXPECT_TRUE(noIsDefault) << caption;
        }
    }
}

// A box stands centred on the window it belongs to.
TEST(QtDialogService, ErrorBoxIsCentredOnItsWindow) {
    QWidget window;
    window.setGeometry(300, 150, 792, 566);
    window.show();
    // The frame's geometry can be relied on only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtDialogService dialogs(&window);
    QPoint boxCentre, windowCentre;
    QWidget* parent = nullptr;
    WhenModalShown<QMessageBox>([&](QMessageBox* box) {
        parent = box->parentWidget();
        // Read while the box is open, when it has been placed.
        boxCentre = box->frameGeometry().center();
        windowCentre = window.frameGeometry().center();
        box->accept();
    });
    dialogs.error("Open episode", "\"x.ep\" could not be opened.");
    EXPECT_EQ(parent, &window);
    // Frames may differ by a title bar's height; a box off to a corner is hundreds of pixels away.
    EXPECT_LE((boxCentre - windowCentre).manhattanLength(), 24)
        << boxCentre.x() << "," << boxCentre.y() << " vs " << windowCentre.x() << "," << windowCentre.y();
}

// A box asked for while a modal window is open (the Image Editor) belongs to
// that window and stands centred on it, not on the main window behind it;
// once it is closed, boxes belong to the main window again.
TEST(QtDialogService, BoxesAskedWhileAModalWindowIsOpenStandOnThatWindow) {
    QWidget window;
    window.setGeometry(20, 20, 760, 560);   // the test screen is 800 x 600
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtDialogService dialogs(&window);
    QDialog editor(&window);   // stands in for the Image Editor
    // Set before show(), which returns at once, unlike exec(), and so lets the test go on with the
    // editor open.
    editor.setModal(true);
    // Placed off the main window's centre on purpose: the centres are (529, 399) and (399, 299),
    // without frames, 130 + 100 = 230 pixels apart by manhattanLength. A box centred on the wrong
    // window therefore fails the limit of 24.
    editor.setGeometry(330, 250, 400, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Without this precondition the checks below would prove nothing about modal windows.
    ASSERT_EQ(QApplication::activeModalWidget(), &editor);

    // Runs one question, cancels its box and returns the box's parent and centre. QDialog is the
    // common base of message and input boxes, so one handler fits all four questions.
    const auto boxOf = [&](const std::function<void()>& ask) {
        QWidget* parent = nullptr;
        QPoint centre;
        WhenModalShown<QDialog>([&](QDialog* box) {
            parent = box->parentWidget();
            centre = box->frameGeometry().center();
            box->reject();
        });
        ask();
        return std::make_pair(parent, centre);
    };
    const std::function<void()> asks[] = {
        [&] { dialogs.warning("Import (Paste)", "Too large."); },
        [&] { dialogs.error("Import (Paste)", "Not an image."); },
        [&] { dialogs.inputNumber("Export image", "Scale:", 1, 1, 8); },
        [&] { dialogs.confirm("Delete picture", "Are you sure?"); },
    };
    for (const auto& ask : asks) {
        const auto [parent, centre] = boxOf(ask);
        EXPECT_EQ(parent, &editor);
        EXPECT_LE((centre - editor.frameGeometry().center()).manhattanLength(), 24)
            << centre.x() << "," << centre.y();
    }
    // Hiding ends the modal state while the editor object lives on, so the parent must follow what
    // is open, not what exists.
    editor.hide();
    EXPECT_EQ(boxOf(asks[0]).first, &window);
}

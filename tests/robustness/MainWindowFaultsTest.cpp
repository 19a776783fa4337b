// Faults of the main window found while building and running the soak, each shown through its widgets.
#include <sys/mman.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>

#include "MainWindowDriver.h"
#include "imageeditor/ui/ImageEditorWindow.h"
#include "support/ModalWindow.h"

using namespace corvane;
using namespace corvane::test;

TEST(ImageEditorMessages, APictureTooLargeForItsSlotIsReportedThroughTheWindowsDialogs) {
    MainWindowDriver w;
    w.click("EpBtn1");
    w.clickRow("EpList1", 0);
    ASSERT_TRUE(w.showTab("Walls"));
    w.click("WallBtn1");
    w.clickRow("WallList1", 0);

    ImageEditorWindow& editor = w.form.ImageEditor();
    bool sawMessageBox = false;
    bool stayedOpen = false;
    WhenModalShown<ImageEditorWindow>([&](ImageEditorWindow*) {
        // 127 x 127 at two bits per pixel: 4035 bytes, more than a slot.
        editor.findChild<QSpinBox*>("Ed2")->setValue(127);
        editor.findChild<QSpinBox*>("Ed3")->setValue(127);
        // A message box of its own would wait for an answer: close it if it comes.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                sawMessageBox = true;
                box->close();
            }
        });
        QTest::mouseClick(editor.findChild<QPushButton*>("Button8"), Qt::LeftButton);
        stayedOpen = editor.isVisible();
        QTest::mouseClick(editor.findChild<QPushButton*>("Button9"), Qt::LeftButton);
    });
    w.click("WallBtn5");

    EXPECT_FALSE(sawMessageBox);
    EXPECT_TRUE(stayedOpen) << "OK must not close on a picture that does not fit";
    ASSERT_EQ(w.dialogs.count("warning"), 1);
    EXPECT_EQ(w.dialogs.last("warning")->caption, "Picture too large");
    EXPECT_EQ(w.Model().walls[0].image[0], 3) << "the wall keeps its picture";
}

// Closing the shown window while a map size edit holds typed text: the edit
// commits that text to the model when it is hidden, so the pages must be taken
// down while the model still exists. The test sees whether the model is still
// mapped when the size edit goes away (had the model gone first, the commit
// would also write unmapped memory and end the test with a crash).
TEST(MainWindowTeardown, ASizeEditCommittingWhileTheWindowIsDestroyedFindsTheModel) {
    auto w = std::make_unique<MainWindowDriver>();
    w->click("EpBtn1");
    w->clickRow("EpList1", 0);
    w->click("EpBtn8");
    w->clickRow("EpList2", 0);
    ASSERT_TRUE(w->showTab("Level map"));
    QSpinBox* height = w->find<QSpinBox>("MapEd3");
    ASSERT_NE(height, nullptr);
    void* model = &w->Model();  // the start of the model's own mapping
    bool editGone = false, modelMapped = false;
    QObject::connect(height, &QObject::destroyed, [model, &editGone, &modelMapped] {
        editGone = true;
        modelMapped = ::msync(model, 1, MS_ASYNC) == 0;  // ENOMEM once unmapped
    });
    height->setFocus();
    QTest::keyClick(height, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(height, "7");
    w.reset();
    EXPECT_TRUE(editGone);
    EXPECT_TRUE(modelMapped) << "the map size edit outlived the model";
}

// The Image Editor's "Import image..." and "Export image...".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cstring>
#include <vector>

#include "imageeditor/ImageExchange.h"
#include "imageeditor/ui/ImportImageDialog.h"
#include "imageeditor/ui/ImageEditorWindow.h"
#include "model/Picture.h"
#include "support/FindWidget.h"
#include "support/ModalWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFiles.h"
#include "widgets/ImageControl.h"

using namespace corvane;

namespace {

class ImageFiles : public ::testing::Test {
protected:
    ImageFiles() { std::memset(slot, 0, sizeof slot); }
    void Open(int transposed) {
        form.targetPicture = &slot;
        form.transposed = transposed;
        form.LoadTargetPicture();
    }
    QString Path(const char* name) const { return QString::fromStdString((temp / name).string()); }
    void Click(const char* name) { test::FindWidget<QPushButton>(form, name)->click(); }
    // Runs "Import image..." on `file`, making the choices with `choose`.
    void Import(const QString& file, std::function<void(ImportImageDialog&)> choose, bool accept = true) {
        dialogs.openImageAnswers.push_back(file);
        form.runImportDialog = [=, this](ImportImageDialog& dialog) {
            if (choose) choose(dialog);
            shownOptions = dialog.Options();
            return accept;
        };
        Click("Button13");
    }
    // A 1 x 1 picture open, and big.bmp: 127 x 127 grey, too large at 2 bits with a mask.
    void OpenWithBigImage() {
        SetDefaultWallPicture(slot);
        Open(0);
        QImage big(127, 127, QImage::Format_RGB32);
        big.fill(qRgb(128, 128, 128));
        ASSERT_TRUE(big.save(Path("big.bmp")));
    }
    static void Choose(ImportImageDialog& dialog, bool ownSize, int depthItem, int ditheringItem, bool mask) {
        test::FindWidget<QRadioButton>(dialog, ownSize ? "SizeOwn" : "SizeFit")->setChecked(true);
        test::FindWidget<QComboBox>(dialog, "Depth")->setCurrentIndex(depthItem);
        test::FindWidget<QComboBox>(dialog, "Dithering")->setCurrentIndex(ditheringItem);
        test::FindWidget<QCheckBox>(dialog, "MaskFromAlpha")->setChecked(mask);
    }

    test::ScriptedDialogs dialogs;
    ImageEditorWindow form{dialogs};
    PictureSlot slot;
    ImportOptions shownOptions;
    test::TempDir temp{"corvane-image-files"};
};

// Stored 30 x 10 with a mask: value (x + 2y) % 4, every fifth pixel masked out
// (storing value 0, as the editor stores it).
void MakeMaskedWallPicture(PictureSlot& slot) {
    std::uint8_t values[300], mask[300];
    for (int k = 0; k < 300; ++k) {
        mask[k] = k % 5 != 0;
        values[k] = mask[k] ? static_cast<std::uint8_t>((k % 30 + 2 * (k / 30)) % 4) : 0;
    }
    ASSERT_EQ(WritePicture(slot, 30, 10, 2, 1, values, mask), 115);
}

}  // namespace

TEST_F(ImageFiles, ButtonsInFreeSpaceWithoutMovingAnything) {
    test::ExpectControlsAt(form, {{"Button13", {568, 256, 128, 25}, "Import image..."},
                                  {"Button14", {680, 116, 105, 25}, "Export image..."}});
    // Neither overlaps another control of the window.
    for (const char* name : {"Button13", "Button14"}) {
        const QWidget* button = test::FindWidget<QWidget>(form, name);
        for (const QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != button && other->isVisibleTo(&form)) {
                EXPECT_FALSE(button->geometry().intersects(other->geometry()))
                    << name << " overlaps " << other->objectName().toStdString();
            }
    }
}

// A wall picture (stored transposed, masked) exported at 1x and imported back
// with its own depth and mask gives the same bytes after "OK"; the file shows
// it as the Walls page does, masked-out pixels transparent.
TEST_F(ImageFiles, ExportThenImportOfAWallPictureStoresTheSameBytes) {
    MakeMaskedWallPicture(slot);
    PictureSlot original;
    std::memcpy(original, slot, sizeof slot);
    Open(1);
    dialogs.numberAnswers.push_back(1);
    dialogs.saveImageAnswers.push_back(Path("wall.png"));
    Click("Button14");
    ASSERT_EQ(dialogs.count("error"), 0);
    const QImage written(Path("wall.png"));
    ASSERT_EQ(written.size(), QSize(10, 30));  // shown 10 wide, 30 high
    EXPECT_EQ(written.pixel(0, 0), 0u);          // stored pixel 0 is masked out
    EXPECT_EQ(written.pixel(1, 0), 0u);          // stored (0, 1): pixel 30, masked out
    EXPECT_EQ(written.pixel(0, 1), 0xFF808080u); // stored (1, 0): value 1
    EXPECT_EQ(written.pixel(1, 1), 0xFFFFFFFFu); // stored (1, 1): value 3
    EXPECT_EQ(written.pixel(1, 2), 0xFF000000u); // stored (2, 1): value 0

    SetDefaultWallPicture(slot);  // another picture in the slot
    Open(1);
    Import(Path("wall.png"), [](ImportImageDialog& d) { Choose(d, true, 1, 1, true); });
    EXPECT_EQ(form.State().width, 10);
    EXPECT_EQ(form.State().height, 30);
    EXPECT_EQ(form.State().masked, 1);
    Click("Button8");  // OK
    EXPECT_EQ(0, std::memcmp(slot, original, 115));
}

TEST_F(ImageFiles, ExportAtAWholeNumberScale) {
    std::uint8_t values[6] = {0, 1, 1, 0, 1, 1}, mask[6] = {};
    ASSERT_EQ(WritePicture(slot, 3, 2, 1, 0, values, mask), 3);
    Open(0);
    dialogs.numberAnswers.push_back(4);
    dialogs.saveImageAnswers.push_back(Path("big.png"));
    Click("Button14");
    const QImage written(Path("big.png"));
    ASSERT_EQ(written.size(), QSize(12, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(written.pixel(x, y), values[(y / 4) * 3 + x / 4] ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    EXPECT_EQ(dialogs.last("number")->caption, "Export image");
    EXPECT_EQ(dialogs.last("saveImage")->caption, "Export image");

    // Cancelling the scale or the file name writes nothing; a failed write says why.
    dialogs.numberAnswers.push_back(std::nullopt);
    Click("Button14");
    dialogs.numberAnswers.push_back(2);
    Click("Button14");  // no file name: cancelled
    dialogs.numberAnswers.push_back(2);
    dialogs.saveImageAnswers.push_back(Path("no/such/folder/x.png"));
    Click("Button14");
    ASSERT_EQ(dialogs.count("error"), 1);
    EXPECT_NE(dialogs.last("error")->text.indexOf("could not be written"), -1);
}

// Import is one undo step; the dialog starts from the picture's depth and mask
// and shows the result before it is taken.
TEST_F(ImageFiles, ImportReplacesThePictureAsOneUndoStep) {
    QImage gradient(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) gradient.setPixel(x, y, x < 20 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 0));
    ASSERT_TRUE(gradient.save(Path("half.png")));
    SetDefaultObjectPicture(slot);  // 1 x 1, 2 bits, masked
    Open(0);

    Import(Path("half.png"), nullptr);
    EXPECT_EQ(shownOptions.size, ImportSize::FitCurrent);  // the picture has a size to fit into
    EXPECT_EQ(shownOptions.depth, 2);
    EXPECT_TRUE(shownOptions.maskFromAlpha);
    EXPECT_EQ(shownOptions.dithering, Dithering::None);  // small enough to be pixel art
    EXPECT_EQ(form.State().width, 1);  // fitted into 1 x 1

    Import(Path("half.png"), [](ImportImageDialog& d) { Choose(d, true, 1, 0, true); });
    const ImageEditorState& s = form.State();
    ASSERT_EQ(s.width, 40);
    ASSERT_EQ(s.height, 20);
    EXPECT_EQ(s.pixels[0][0], 0);                        // black
    EXPECT_EQ(s.pixels[39][19], TransparentIndex(s));    // alpha 0: masked out
    EXPECT_EQ(s.rightColorIndex, 4);

    ASSERT_TRUE(form.Undo());  // back to the 1 x 1 fit
    EXPECT_EQ(form.State().width, 1);
    ASSERT_TRUE(form.Redo());
    EXPECT_EQ(form.State().width, 40);

    // Cancelled in the preview: nothing changes, no step recorded.
    Import(Path("half.png"), [](ImportImageDialog& d) { Choose(d, true, 0, 2, false); }, false);
    EXPECT_EQ(form.State().width, 40);
    EXPECT_EQ(form.State().depth, 2);
    EXPECT_FALSE(form.Redo());
}

TEST_F(ImageFiles, ImportRefusesWhatDoesNotFitAndWhatIsNoImage) {
    OpenWithBigImage();
    // 127 x 127 with 2 bits and a mask needs 6051 bytes: refused as "OK" refuses it.
    Import(Path("big.bmp"), [](ImportImageDialog& d) { Choose(d, true, 1, 1, true); });
    ASSERT_EQ(dialogs.count("warning"), 1);
    EXPECT_EQ(dialogs.last("warning")->caption, "Import image");
    EXPECT_NE(dialogs.last("warning")->text.indexOf("6051 bytes"), -1) << dialogs.last("warning")->text.toStdString();
    EXPECT_EQ(form.State().width, 1);
    EXPECT_FALSE(form.Undo());
    // The same without a mask needs 4035 bytes: too large too; 1 bit fits.
    Import(Path("big.bmp"), [](ImportImageDialog& d) { Choose(d, true, 0, 1, false); });
    EXPECT_EQ(dialogs.count("warning"), 1);
    EXPECT_EQ(form.State().width, 127);
    EXPECT_EQ(form.State().depth, 1);

    test::WriteFile(temp / "not.png", std::string("not an image"));
    Import(Path("not.png"), nullptr);
    ASSERT_EQ(dialogs.count("warning"), 2);
    EXPECT_NE(dialogs.last("warning")->text.indexOf("could not be read as an image"), -1);
    EXPECT_EQ(form.State().width, 127);
}

// "OK" on a result too large for a picture says so and leaves the dialog open
// with every choice, so that one choice can be changed and "OK" pressed again.
TEST_F(ImageFiles, TheImportDialogStaysOpenAfterItsTooLargeWarning) {
    OpenWithBigImage();
    dialogs.openImageAnswers.push_back(Path("big.bmp"));
    form.runImportDialog = nullptr;   // the dialog runs as the user sees it
    bool checked = false;
    test::WhenModalShown<ImportImageDialog>([&](ImportImageDialog* dialog) {
        Choose(*dialog, true, 1, 1, true);   // 6051 bytes
        auto* buttons = test::FindWidget<QDialogButtonBox>(*dialog, "Buttons");
        buttons->button(QDialogButtonBox::Ok)->click();
        ASSERT_EQ(dialogs.count("warning"), 1);
        EXPECT_EQ(dialogs.last("warning")->caption, "Import image");
        EXPECT_NE(dialogs.last("warning")->text.indexOf("6051 bytes"), -1);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_TRUE(test::FindWidget<QRadioButton>(*dialog, "SizeOwn")->isChecked());
        EXPECT_EQ(test::FindWidget<QComboBox>(*dialog, "Depth")->currentIndex(), 1);
        EXPECT_EQ(test::FindWidget<QComboBox>(*dialog, "Dithering")->currentIndex(), 1);
        EXPECT_TRUE(test::FindWidget<QCheckBox>(*dialog, "MaskFromAlpha")->isChecked());
        test::FindWidget<QComboBox>(*dialog, "Depth")->setCurrentIndex(0);
        test::FindWidget<QCheckBox>(*dialog, "MaskFromAlpha")->setChecked(false);
        checked = true;
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    Click("Button13");
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialogs.count("warning"), 1);
    EXPECT_EQ(form.State().width, 127);
    EXPECT_EQ(form.State().depth, 1);
}

// The preview dialog shows what the choices make and its size in bytes.
TEST(ImportImageDialogTest, PreviewFollowsTheChoices) {
    auto current = std::make_unique<ImageEditorState>();
    ResetEditorState(*current);
    BuildEditorPalette(*current, 1, 0);
    current->width = 20;
    current->height = 10;
    QImage photo(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) photo.setPixel(x, y, qRgb(x, x, x));
    ImportImageDialog dialog(photo, *current);
    EXPECT_TRUE(test::FindWidget<QRadioButton>(dialog, "SizeFit")->isChecked());
    EXPECT_EQ(dialog.Options().depth, 1);
    EXPECT_EQ(dialog.Options().dithering, Dithering::ErrorDiffusion);  // larger than a picture: a photo
    EXPECT_FALSE(dialog.Options().maskFromAlpha);  // no alpha, no mask so far
    EXPECT_EQ(dialog.Result().width, 20);
    // 20 x 10 fills the preview at 8 times its size; 127 x 64 shows at twice.
    EXPECT_EQ(test::FindWidget<ImageControl>(dialog, "PreviewImage")->Bitmap().size(), QSize(160, 80));

    test::FindWidget<QRadioButton>(dialog, "SizeOwn")->setChecked(true);
    EXPECT_EQ(dialog.Result().width, 127);
    EXPECT_EQ(dialog.Result().height, 64);
    EXPECT_EQ(test::FindWidget<ImageControl>(dialog, "PreviewImage")->Bitmap().size(), QSize(254, 128));
    EXPECT_EQ(test::FindWidget<QLabel>(dialog, "SizeInfo")->text(), "127 x 64, 1018 of 3314 bytes");
    test::FindWidget<QComboBox>(dialog, "Depth")->setCurrentIndex(1);
    test::FindWidget<QCheckBox>(dialog, "MaskFromAlpha")->setChecked(true);
    EXPECT_EQ(test::FindWidget<QLabel>(dialog, "SizeInfo")->text(), "127 x 64, 3050 of 3314 bytes");
    EXPECT_EQ(dialog.Result().depth, 2);
}

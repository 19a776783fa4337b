/*
 * Drives the picture editor's window through its widgets and compares the outcome with the editor
 * state, the drawn pixels and the slot. A test fills a slot, has the window load it, by Open() or
 * by showing it, sends clicks, keys or wheel turns, and then reads State(), the bitmaps or, after
 * OK, the slot. Warnings go to ScriptedDialogs, where the tests count them and read their text.
 * The slot changes on OK only, and with `transposed` set the stored x and y swap for display.
 * Tests that need focus, shortcuts or paint events show the window and wait for it first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPaintEvent>
#include <QRegion>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "widgets/GridView.h"
#include "model/Picture.h"
#include "widgets/ImageControl.h"
#include "imageeditor/ui/ImageEditorWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/FindWidget.h"
#include "support/PageActions.h"
#include "support/ModalWindow.h"

using namespace corvane;

namespace {

std::uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Delivers the event at once with sendEvent, not through the event queue, so the state can be
// checked on the next line. `at` counts from the widget's own top-left corner; for the grid, that
// widget is its viewport.
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
// By Qt's convention `held` contains the button being pressed, while at its release it no longer
// does; Click() below passes b and then NoButton.
void Press(QWidget* w, Qt::MouseButton b, Qt::MouseButtons held, QPoint at) {
    SendMouse(w, QEvent::MouseButtonPress, b, held, at);
}
void Move(QWidget* w, Qt::MouseButtons held, QPoint at) { SendMouse(w, QEvent::MouseMove, Qt::NoButton, held, at); }
void Release(QWidget* w, Qt::MouseButton b, Qt::MouseButtons held, QPoint at) {
    SendMouse(w, QEvent::MouseButtonRelease, b, held, at);
}
void Click(QWidget* w, Qt::MouseButton b, QPoint at) {
    Press(w, b, b, at);
    Release(w, b, Qt::NoButton, at);
}

// An Image Editor opened on `slot` the way showing it opens it.
struct EditorWindow {
    // Declared before `form`, which is constructed from it: members are built in this order and
    // destroyed in reverse, so the dialogs outlive the window.
    test::ScriptedDialogs dialogs;
    ImageEditorWindow form{dialogs};
    PictureSlot slot;

    EditorWindow() { std::memset(slot, 0xA5, sizeof slot); }
    // Loads the slot without showing the window, and may be called again to throw away the edits
    // made since. Both fields must be set before LoadTargetPicture(), which loads the picture they
    // describe.
    void Open(int transposed) {
        form.targetPicture = &slot;
        form.transposed = transposed;
        form.LoadTargetPicture();
    }
    template <typename W>
    W* Find(const char* name) { return corvane::test::FindWidget<W>(form, name); }
    // Takes a button by its object name. Inside this struct it hides the free Click() above, which
    // sends mouse events to a point of a widget.
    void Click(const char* name) { Find<QPushButton>(name)->click(); }
    GridView* pixelGrid() { return Find<GridView>("Grid"); }
    QPoint CellCentre(int column, int row) {
        const QRect r = pixelGrid()->CellRect(column, row);
        return pixelGrid()->ToViewport(r.center());
    }
};

// Stored 30 x 10, 2 bits per pixel: value (x + 2y) % 4.
void MakeWallPicture(PictureSlot& slot) {
    std::uint8_t values[300], mask[300] = {};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) values[y * 30 + x] = static_cast<std::uint8_t>((x + 2 * y) % 4);
    // 300 pixels of 2 bits are 75 bytes, and the 2 header bytes make 77. A failed ASSERT in a
    // helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(WritePicture(slot, 30, 10, 2, 0, values, mask), 77);
}

}  // namespace

TEST(ImageEditorWindow, ControlsAtTheirPlaces) {
    test::ScriptedDialogs dialogs;
    ImageEditorWindow form(dialogs);
    EXPECT_EQ(form.windowTitle(), "Image Editor");
    EXPECT_EQ(form.size(), QSize(792, 566));
    // Each entry gives the object name, then x, y, width and height in the window, and for some
    // the caption, where & marks the access key.
    corvane::test::ExpectControlsAt(form, {{"Grid", {8, 8, 545, 545}},
                                           {"Ed2", {608, 16, 57, 21}},
                                           {"Ed3", {608, 48, 57, 21}},
                                           {"Ed1", {704, 32, 57, 21}},
                                           {"Image1", {568, 88, 209, 25}},
                                           {"CheckBox1", {568, 120, 97, 17}, "&Fill"},
                                           {"Button1", {592, 152, 41, 25}, "Up"},
                                           {"Button2", {568, 184, 41, 25}, "Left"},
                                           {"Button3", {616, 184, 41, 25}, "Right"},
                                           {"Button4", {592, 216, 41, 25}, "Down"},
                                           {"Button5", {672, 152, 49, 25}, "Flip horiz."},
                                           {"Button6", {728, 152, 49, 25}, "Flip vert."},
                                           {"Button7", {672, 184, 49, 25}, "Flip diag."},
                                           {"Button10", {728, 184, 49, 25}, "Rotate"},
                                           {"Button11", {704, 224, 75, 25}, "Export (Copy)"},
                                           {"Button12", {704, 256, 75, 25}, "Import (Paste)"},
                                           {"Image2", {568, 296, 217, 217}},
                                           {"Button8", {632, 528, 75, 25}, "OK"},
                                           {"Button9", {712, 528, 75, 25}, "Cancel"}});
    for (auto [name, text] : {std::pair{"Label7", "Grid size:"}, {"Label8", "Width:"}, {"Label9", "Height:"}})
        EXPECT_EQ(form.findChild<QLabel*>(name)->text(), text);
    auto* ed1 = form.findChild<QSpinBox*>("Ed1");
    EXPECT_EQ(ed1->value(), 14);
    EXPECT_EQ(ed1->minimum(), 4);
    EXPECT_EQ(ed1->maximum(), 256);
    EXPECT_EQ(form.findChild<QSpinBox*>("Ed2")->maximum(), 127);
    // An Enter that reaches the dialog presses the default button, which is why the test of typed
    // sizes also checks that Enter in a size field leaves the window open.
    EXPECT_TRUE(form.findChild<QPushButton*>("Button8")->isDefault());
}

TEST(ImageEditorWindow, OpensAWallPictureTransposedAndStoresOnlyOnOk) {
    EditorWindow w;
    MakeWallPicture(w.slot);
    w.Open(1);
    EXPECT_EQ(w.Find<QSpinBox>("Ed2")->value(), 10);
    EXPECT_EQ(w.Find<QSpinBox>("Ed3")->value(), 30);
    EXPECT_EQ(w.pixelGrid()->ColumnCount(), 10);
    EXPECT_EQ(w.pixelGrid()->RowCount(), 30);
    EXPECT_EQ(w.Find<QLabel>("SizeLabel")->text(), "77 of 3314 bytes");

    const QImage& preview = w.Find<ImageControl>("Image2")->Bitmap();
    // The preview draws each pixel as a 2 x 2 block, so 10 x 30 becomes 20 x 60. The pixel shown
    // at (3, 5) covers x 6 and 7, y 10 and 11, and has the value (5 + 6) % 4 = 3.
    ASSERT_EQ(preview.size(), QSize(20, 60));
    EXPECT_EQ(Rgb(preview, 2 * 3 + 1, 2 * 5), GreyColor((5 + 2 * 3) % 4)) << "stored (5, 3) shows at (3, 5)";

    const QImage& palette = w.Find<ImageControl>("Image1")->Bitmap();
    // Each palette box is 20 wide and one closing outline column follows: four boxes make 81, and
    // with a mask the fifth makes 101.
    ASSERT_EQ(palette.size(), QSize(81, 20));
    EXPECT_EQ(Rgb(palette, 0, 10), 0x000000u) << "outline";
    EXPECT_EQ(Rgb(palette, 80, 10), 0x000000u) << "outline of the last box";
    EXPECT_EQ(Rgb(palette, 10, 1), 0x00FFFFu) << "aqua bar: left colour black";
    EXPECT_EQ(Rgb(palette, 10, 10), 0x000000u);
    // x 70 lies in the fourth box, which spans 60 to 79. The right colour's bar runs along the
    // bottom of its box, the left colour's along the top.
    EXPECT_EQ(Rgb(palette, 70, 18), 0x00FF00u) << "lime bar: right colour white";
    EXPECT_EQ(Rgb(palette, 70, 10), 0xFFFFFFu);
    EXPECT_EQ(Rgb(palette, 30, 10), 0x808080u);

    PictureSlot original;
    std::memcpy(original, w.slot, sizeof original);
    w.Click("Button10");  // rotate: the slot stays as it was until OK
    w.Click("Button9");
    EXPECT_EQ(std::memcmp(original, w.slot, sizeof original), 0) << "Cancel writes nothing";
    EXPECT_EQ(w.form.result(), QDialog::Rejected);

    w.Open(1);
    EXPECT_EQ(w.form.State().width, 10) << "each opening loads the slot again";
    // Storing transposes back what loading transposed. The comparison covers the whole slot, so
    // the bytes behind the picture's 77 must stay as they were too.
    w.Click("Button8");
    EXPECT_EQ(w.form.result(), QDialog::Accepted);
    EXPECT_EQ(std::memcmp(original, w.slot, sizeof original), 0) << "OK without changes writes the same bytes";
}

TEST(ImageEditorWindow, MousePaintsAndFillsWithTheButtonsColours) {
    EditorWindow w;
    SetDefaultWallPicture(w.slot);
    w.Open(1);
    w.Find<QSpinBox>("Ed2")->setValue(4);  // new cells take the right colour, white
    w.Find<QSpinBox>("Ed3")->setValue(3);
    // The default picture is one black pixel, so cell (0, 0) stays black and the other 11 of the 4
    // x 3 cells are white.
    ASSERT_EQ(w.form.State().pixels[3][2], 3);
    QWidget* viewport = w.pixelGrid()->viewport();

    // Right button on the palette's dark grey box, then right-drag over two cells.
    Click(w.Find<ImageControl>("Image1"), Qt::RightButton, QPoint(25, 10));
    EXPECT_EQ(w.form.State().rightColorIndex, 1);
    Press(viewport, Qt::RightButton, Qt::RightButton, w.CellCentre(1, 0));
    Move(viewport, Qt::RightButton, w.CellCentre(1, 1));
    EXPECT_EQ(w.form.State().pixels[1][1], 1);
    // Preview pixel (2, 2) lies in the block of cell (1, 1), whose state has already changed.
    // pixel() returns the alpha as well, hence the 0xFF in front.
    EXPECT_TRUE(w.Find<ImageControl>("Image2")->Bitmap().pixel(2, 2) != 0xFF808080u)
        << "the preview waits for the release";
    Release(viewport, Qt::RightButton, Qt::NoButton, w.CellCentre(1, 1));
    EXPECT_EQ(Rgb(w.Find<ImageControl>("Image2")->Bitmap(), 2, 2), 0x808080u);
    EXPECT_EQ(w.form.State().paintButton, kNoButton);

    // Fill the white area with the left colour, black: the grey column splits nothing
    // off, so everything but the two grey cells turns black.
    w.Find<QCheckBox>("CheckBox1")->setChecked(true);
    // The fill starts at (3, 2) and reaches (0, 1) and (0, 2) through (1, 2), the one cell of the
    // column that is still white. Cell (0, 0) was black before.
    Click(viewport, Qt::LeftButton, w.CellCentre(3, 2));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(w.form.State().pixels[x][y], (x == 1 && y < 2) ? 1 : 0) << x << "," << y;

    // The grid shows each cell in its colour with a left and top border in a shade of it.
    const QImage shot = viewport->grab().toImage();
    const QRect cell = w.pixelGrid()->CellRect(1, 0);
    EXPECT_EQ(Rgb(shot, cell.left() + 5, cell.top() + 5), 0x808080u);
    EXPECT_EQ(Rgb(shot, cell.left(), cell.top() + 5), EditorCellBorderColor(0x808080));
    EXPECT_EQ(Rgb(shot, cell.left() + 5, cell.top()), EditorCellBorderColor(0x808080));
    EXPECT_EQ(Rgb(shot, cell.right(), cell.bottom()), 0x808080u) << "no other lines";
    EXPECT_EQ(w.pixelGrid()->CellRect(1, 0).left(), 14) << "cells lie one grid size apart";

    w.Click("Button8");
    EXPECT_EQ(w.slot[0], 3 * 2 + 1) << "stored transposed: W = displayed height";
    EXPECT_EQ(w.slot[1], 4);
    EXPECT_EQ(PicturePixelValue(w.slot, 1, 1), 1);
}

TEST(ImageEditorWindow, TooLargePictureIsRefusedWithTheExcess) {
    EditorWindow w;
    SetDefaultObjectPicture(w.slot);  // 2 bits and a mask: 8832 pixels at most
    w.Open(0);
    w.Find<QSpinBox>("Ed2")->setValue(96);
    w.Find<QSpinBox>("Ed3")->setValue(93);  // 96 x 93 needs 3350 bytes
    auto* sizeLabel = w.Find<QLabel>("SizeLabel");
    // 8928 pixels of 3 bits are 3348 bytes, plus 2 for the header. The editor accepts a size
    // beyond the slot; the refusal comes with export and OK.
    EXPECT_EQ(sizeLabel->text(), "3350 of 3314 bytes");

    QApplication::clipboard()->setText("unchanged");
    w.Click("Button11");
    EXPECT_EQ(QApplication::clipboard()->text(), "unchanged");
    w.Click("Button8");
    EXPECT_NE(w.form.result(), QDialog::Accepted);
    EXPECT_EQ(w.slot[0], 3) << "nothing written";
    ASSERT_EQ(w.dialogs.count("warning"), 2);
    EXPECT_TRUE(w.dialogs.last("warning")->text.contains("3350 bytes, 36 more than the 3314"))
        << w.dialogs.last("warning")->text.toStdString();

    // One row less saves 96 * 3 / 8 = 36 bytes and gives exactly 3314, which still fits. The
    // earlier refusals leave the window usable.
    w.Find<QSpinBox>("Ed3")->setValue(92);
    EXPECT_EQ(sizeLabel->text(), "3314 of 3314 bytes");
    w.Click("Button8");
    EXPECT_EQ(w.form.result(), QDialog::Accepted);
    EXPECT_EQ(PictureLength(w.slot), 3314);
}

TEST(ImageEditorWindow, ClipboardCarriesThePictureAsDisplayed) {
    EditorWindow objectEditor;
    SetDefaultObjectPicture(objectEditor.slot);
    objectEditor.Open(0);
    objectEditor.Find<QSpinBox>("Ed2")->setValue(3);  // 3 x 1, the new pixels transparent
    Click(objectEditor.Find<ImageControl>("Image1"), Qt::RightButton, QPoint(45, 5));
    // The column that comes in takes the right colour, just set with x 45 in the third palette
    // box. The row is now transparent, transparent, value 2.
    objectEditor.Click("Button2");  // shift left: light grey comes in at the right
    objectEditor.Click("Button11");
    // 7 is 2 * 3 + 1, and 129 is height 1 plus 128 for the mask. The values 0, 0, 2 set a single
    // bit, worth 32, and the third mask bit starts the second byte as 1.
    EXPECT_EQ(QApplication::clipboard()->text(), "7, 129, 32, 1");

    // Pasted into a wall picture: shown exactly as in the object's editor, stored transposed.
    EditorWindow wall;
    SetDefaultWallPicture(wall.slot);
    wall.Open(1);
    wall.Click("Button12");
    EXPECT_EQ(wall.form.State().width, 3);
    EXPECT_EQ(wall.form.State().height, 1);
    // The default wall picture has no mask; the paste brings one along, so the palette gains the
    // box for transparent.
    EXPECT_EQ(wall.Find<ImageControl>("Image1")->Bitmap().width(), 101) << "five palette boxes";
    wall.Click("Button8");
    EXPECT_EQ(wall.slot[0], 1 * 2 + 1);
    EXPECT_EQ(wall.slot[1], 3 | 0x80);
    // Displayed (2, 0) is stored at (0, 2), and the transparent pixel at (0, 0) has mask bit 0.
    EXPECT_EQ(PictureMaskBit(wall.slot, 0, 0), 0);
    EXPECT_EQ(PicturePixelValue(wall.slot, 0, 2), 2);

    QApplication::clipboard()->setText("3, 1");
    // Opening again loads what OK has just stored, 3 x 1 on display, so the refused text has
    // something to leave unchanged.
    wall.Open(1);
    wall.Click("Button12");
    EXPECT_EQ(wall.form.State().width, 3) << "a short text changes nothing";
    EXPECT_EQ(wall.form.State().masked, 1);
    // 16 is 8 * 2 without the added 1, which means 1 bit per pixel, and 64 pixels then need 8
    // bytes. A set bit is white in that depth.
    QApplication::clipboard()->setText("16, 8, 255, 255, 255, 255, 255, 255, 255, 255");
    wall.Click("Button12");
    EXPECT_EQ(wall.Find<QSpinBox>("Ed2")->value(), 8);
    EXPECT_EQ(wall.Find<ImageControl>("Image1")->Bitmap().width(), 41) << "two palette boxes";
    EXPECT_EQ(Rgb(wall.Find<ImageControl>("Image2")->Bitmap(), 15, 15), 0xFFFFFFu);
}

TEST(ImageEditorWindow, CtrlZAndCtrlYUndoAndRedoSinceOpening) {
    EditorWindow w;
    MakeWallPicture(w.slot);
    w.form.targetPicture = &w.slot;
    w.form.transposed = 1;
    w.form.show();  // showing opens the slot
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    // A reference to the live state, so each check below sees what the key before it did.
    const ImageEditorState& s = w.form.State();
    const int before = s.pixels[0][0];

    // The right colour starts as white, index 3, while (0, 0) holds (0 + 2 * 0) % 4 = 0, so the
    // click changes it. The cell lies on the diagonal, so the flip below keeps it in place.
    Click(w.pixelGrid()->viewport(), Qt::RightButton, w.CellCentre(0, 0));
    ASSERT_NE(s.pixels[0][0], before);
    w.Click("Button7");  // flip diag.: 30 x 10
    w.Find<QSpinBox>("Ed3")->setValue(4);
    ASSERT_EQ(s.height, 4);
    w.pixelGrid()->setFocus();

    // Steps come back newest first: the height, the flip, the painted cell. The size field and the
    // grid's columns must follow the state.
    QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.height, 10);
    EXPECT_EQ(w.Find<QSpinBox>("Ed3")->value(), 10);
    QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(w.pixelGrid()->ColumnCount(), 10);
    QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.pixels[0][0], before);
    // A fourth undo does nothing and loses no redo: the next two redos bring back the paint and
    // the flip, and the third, sent from the size field, the height.
    QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.pixels[0][0], before) << "nothing before the opening";
    QTest::keyClick(&w.form, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&w.form, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(s.width, 30);
    EXPECT_NE(s.pixels[0][0], before);

    // In a size edit the keys undo the picture too, not the edit's text.
    QSpinBox* height = w.Find<QSpinBox>("Ed3");
    height->setFocus();
    // The key goes to the widget that really has the focus, so the edit gets its chance to take
    // the shortcut for its own text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(s.height, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.height, 10);
    EXPECT_EQ(height->value(), 10);
    w.form.hide();
}

TEST(ImageEditorWindow, MouseWheelScrollsTheGrid) {
    EditorWindow w;
    SetDefaultWallPicture(w.slot);
    w.Open(1);
    w.Find<QSpinBox>("Ed3")->setValue(100);  // 100 rows of 14 pixels
    QScrollBar* bar = w.pixelGrid()->verticalScrollBar();
    // 100 rows of 14 make 1400 pixels in a grid 545 high, so there is something to scroll; without
    // that the check at the end could not succeed.
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    QWidget* viewport = w.pixelGrid()->viewport();
    const QPoint at(20, 20);
    // An angle of -120 is one notch towards the user. Without Ctrl it scrolls; with Ctrl it would
    // change the grid size.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_GT(bar->value(), 0);
}

TEST(ImageEditorWindow, ShowModalReturnsWhetherOkWasPressed) {
    EditorWindow w;
    SetDefaultWallPicture(w.slot);
    w.form.targetPicture = &w.slot;
    w.form.transposed = 1;
    for (bool ok : {false, true}) {
        // Must be set up before ShowModal(), which returns only after the window closes; the
        // lambda runs while it is open and presses one of the buttons.
        test::WhenModalShown<ImageEditorWindow>([&w, ok](ImageEditorWindow* modal) {
            ASSERT_EQ(modal, &w.form);
            // In the second round this also shows that the width of 2, cancelled in the first,
            // left no trace.
            EXPECT_EQ(modal->State().width, 1) << "showing loaded the slot";
            modal->findChild<QSpinBox*>("Ed2")->setValue(2);
            modal->findChild<QPushButton*>(ok ? "Button8" : "Button9")->click();
        });
        EXPECT_EQ(w.form.ShowModal(), ok);
        EXPECT_EQ(w.slot[1], ok ? 2 : 1) << "transposed: the displayed width is the stored height";
    }
}

TEST(ImageEditorWindow, ScreenshotOfAWallPicture) {
    // A brick wall as it is shown: 40 wide, 30 high, courses of 6 rows with
    // light grey mortar, and a transparent notch at the top-left. Wall pictures
    // are stored transposed: stored (x, y) is shown at (y, x).
    auto shown = [](int x, int y) {
        // The rules are tried in order, so a pixel in a mortar course never becomes a joint. The
        // results are palette indexes.
        if (x < 6 && y < 4) return 4;                      // transparent
        if (y % 6 == 5) return 2;                          // mortar course
        // Odd courses shift by 5: in the first course the joints are at x 9, 19, 29 and 39, in the
        // second at 4, 14, 24 and 34.
        if ((x + (y / 6 % 2) * 5) % 10 == 9) return 2;     // joint
        return y % 6 == 4 ? 0 : 1;                         // brick, shadowed bottom row
    };
    const int W = 30, H = 40;  // stored
    std::uint8_t values[W * H], mask[W * H];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Stored (x, y) is the displayed (y, x), hence the swapped arguments. A transparent
            // pixel is stored as value 0 with mask bit 0.
            const int v = shown(y, x);
            values[y * W + x] = static_cast<std::uint8_t>(v == 4 ? 0 : v);
            mask[y * W + x] = v != 4;
        }
    EditorWindow w;
    ASSERT_GT(WritePicture(w.slot, W, H, 2, 1, values, mask), 0);
    w.Open(1);
    w.Find<QSpinBox>("Ed1")->setValue(12);
    const QImage shot = w.form.grab().toImage();
    ASSERT_EQ(w.form.State().width, 40);
    // The preview at 568,296 shows every pixel at twice its size.
    for (auto [x, y] : {std::pair{0, 0}, {9, 1}, {12, 4}, {3, 5}, {39, 29}, {14, 8}})
        EXPECT_EQ(Rgb(shot, 568 + 2 * x + 1, 296 + 2 * y + 1), w.form.State().palette[shown(x, y)]) << x << "," << y;
    // The grid's cells: a border on the left and top in a shade of the pixel's colour.
    QWidget* viewport = w.pixelGrid()->viewport();
    // Mapped from the viewport to the window, because the grab covers the whole window. The
    // offsets then count in cells of 12 pixels: 12 * 9 + 5 is 5 pixels into column 9, past the
    // border.
    const QPoint cell0 = viewport->mapTo(&w.form, w.pixelGrid()->CellRect(0, 0).topLeft());
    EXPECT_EQ(Rgb(shot, cell0.x(), cell0.y() + 5), EditorCellBorderColor(kTransparentColor));
    EXPECT_EQ(Rgb(shot, cell0.x() + 5, cell0.y() + 5), 0xFFFF00u);
    EXPECT_EQ(Rgb(shot, cell0.x() + 12 * 9 + 5, cell0.y() + 12 * 6 + 5), 0x808080u);
    EXPECT_EQ(Rgb(shot, cell0.x() + 12 * 14 + 5, cell0.y() + 12 * 7 + 5), 0xC0C0C0u) << "a joint";
    QDir().mkpath(CORVANE_BINARY_DIR "/screenshots");
    EXPECT_TRUE(shot.save(CORVANE_BINARY_DIR "/screenshots/image-editor.png"));
}

namespace {

// A 2-bit object picture whose pixels show (3x + y) % 4, so that a refilled
// column or row (white, the right colour) stands out.
void MakePatternPicture(PictureSlot& slot, int width, int height) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width * height)), mask(values.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) values[static_cast<std::size_t>(y * width + x)] = (3 * x + y) % 4;
    ASSERT_GT(WritePicture(slot, width, height, 2, 0, values, mask), 0);
}

}  // namespace

// A size typed into "Width" or "Height" takes effect when it is finished (Tab,
// Enter) or at once with the spinner's arrows, never at each keystroke: the
// picture's pixels survive and only the columns or rows it gains are filled.
// Enter in a size field does not press "OK".
TEST(ImageEditorWindow, TypedSizesApplyWhenFinishedAndKeepThePixels) {
    struct Case {
        const char* field;   // "Ed2" width or "Ed3" height
        int width, height;   // the picture opened
        const char* typed;   // after selecting the field's text; empty: the key alone
        Qt::Key finish;
        int expected;
    };
    // The cases with a text end with Tab or one of the two Enter keys; those without use the
    // arrows, which step 30 to 31 or to 29.
    const Case cases[] = {
        {"Ed2", 40, 64, "48", Qt::Key_Tab, 48},     {"Ed3", 40, 64, "127", Qt::Key_Return, 127},
        {"Ed2", 8, 8, "16", Qt::Key_Return, 16},    {"Ed3", 8, 8, "16", Qt::Key_Tab, 16},
        {"Ed2", 40, 10, "12", Qt::Key_Enter, 12},   {"Ed3", 10, 30, "", Qt::Key_Up, 31},
        {"Ed2", 30, 10, "", Qt::Key_Down, 29},
    };
    for (const Case& c : cases) {
        EditorWindow w;
        MakePatternPicture(w.slot, c.width, c.height);
        w.form.targetPicture = &w.slot;
        w.form.transposed = 0;
        w.form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
        const bool width = std::string(c.field) == "Ed2";
        const int before = width ? c.width : c.height;
        const auto where = testing::Message() << c.field << " " << before << " -> \"" << c.typed << "\"";
        const ImageEditorState& s = w.form.State();

        QSpinBox* edit = w.Find<QSpinBox>(c.field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = c.typed; *key != '\0'; ++key) {
            QTest::keyClicks(edit, QString(QChar::fromLatin1(*key)));
            // Were each key applied at once, the 4 of 48 would cut a picture 40 wide to 4 columns
            // and lose the rest before the 8 arrives.
            EXPECT_EQ(width ? s.width : s.height, before) << where << " after typing '" << *key << "'";
        }
        QTest::keyClick(QApplication::focusWidget(), c.finish);
        EXPECT_EQ(width ? s.width : s.height, c.expected) << where;
        EXPECT_EQ(edit->value(), c.expected) << where;
        EXPECT_TRUE(w.form.isVisible()) << where << ": the key did not close the window";
        EXPECT_NE(w.form.result(), QDialog::Accepted) << where;

        const int columns = width ? c.expected : c.width, rows = width ? c.height : c.expected;
        ASSERT_EQ(w.pixelGrid()->ColumnCount(), columns) << where;
        ASSERT_EQ(w.pixelGrid()->RowCount(), rows) << where;
        int wrong = 0;
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) {
                const bool kept = x < c.width && y < c.height;
                // A kept pixel must still show the pattern and a gained one the right colour. When
                // the picture shrinks, as from 40 to 12 columns, only kept pixels remain to be
                // looked at.
                wrong += s.pixels[x][y] != (kept ? (3 * x + y) % 4 : s.rightColorIndex);
            }
        EXPECT_EQ(wrong, 0) << where << ": pixels neither kept nor newly filled";
        w.form.reject();
    }
}

namespace {

// Collects the areas a widget repaints.
struct PaintedRegion : QObject {
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which would otherwise not paint at all.
        return false;
    }
    QRegion region;
};

}  // namespace

// A drag paints every cell on its way, however far the pointer moves between
// two mouse events, in a straight line of one cell per column or row.
TEST(ImageEditorWindow, FastDragsPaintEveryCellOnTheirWay) {
    struct Case {
        QPoint from, via, to;  // cells: press, one move, the move that releases
    };
    // Each drag covers 20 cells along its longer side, so 20 painted cells is the right count for
    // all of them. From (5, 19) over (6, 10) to (7, 0), for example, that is one cell in each of
    // the 20 rows.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {19, 0}},  {{3, 0}, {3, 9}, {3, 19}},   {{0, 0}, {9, 9}, {19, 19}},
        {{19, 2}, {10, 6}, {0, 10}}, {{5, 19}, {6, 10}, {7, 0}},
    };
    for (const Case& c : cases) {
        EditorWindow w;
        SetDefaultWallPicture(w.slot);  // grows white: the right colour
        w.form.targetPicture = &w.slot;
        w.form.transposed = 1;
        w.form.show();  // showing opens the slot
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
        w.Find<QSpinBox>("Ed2")->setValue(20);
        w.Find<QSpinBox>("Ed3")->setValue(20);
        Click(w.Find<ImageControl>("Image1"), Qt::LeftButton, QPoint(25, 10));  // left colour dark grey
        // Handles the repaints still waiting from the resizing, so that the filter installed below
        // records the drag alone.
        QCoreApplication::processEvents();
        QWidget* viewport = w.pixelGrid()->viewport();
        PaintedRegion repainted(viewport);
        Press(viewport, Qt::LeftButton, Qt::LeftButton, w.CellCentre(c.from.x(), c.from.y()));
        Move(viewport, Qt::LeftButton, w.CellCentre(c.via.x(), c.via.y()));
        Move(viewport, Qt::LeftButton, w.CellCentre(c.to.x(), c.to.y()));
        Release(viewport, Qt::LeftButton, Qt::NoButton, w.CellCentre(c.to.x(), c.to.y()));
        // Repaints are queued; without this the recorded region could still be empty.
        QCoreApplication::processEvents();
        const ImageEditorState& s = w.form.State();
        std::set<int> columns, rows;
        // Before the drag the cells hold 0 or 3, so index 1 marks exactly what it painted.
        int painted = 0;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                if (s.pixels[x][y] == 1) {
                    ++painted;
                    columns.insert(x);
                    rows.insert(y);
                }
        const auto where = testing::Message() << "(" << c.from.x() << "," << c.from.y() << ") via (" << c.via.x()
                                              << "," << c.via.y() << ") to (" << c.to.x() << "," << c.to.y() << ")";
        EXPECT_EQ(painted, 20) << where;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                if (s.pixels[x][y] == 1) {
                    EXPECT_TRUE(repainted.region.contains(w.CellCentre(x, y)))
                        << where << ": cell " << x << "," << y << " painted but not shown";
                }
        w.form.hide();
        // The longer side decides, and an exact diagonal counts by columns. 20 different columns
        // among 20 painted cells mean one cell in each, with no gap and no double.
        const bool shallow = std::abs(c.to.x() - c.from.x()) >= std::abs(c.to.y() - c.from.y());
        EXPECT_EQ(static_cast<int>(shallow ? columns.size() : rows.size()), 20) << where << ": one cell per step";
    }
}

// "Import (Paste)" of a text that is no picture says what is wrong with it and
// changes nothing; the shifts, flips and "Rotate" are disabled while the
// picture has no pixels.
TEST(ImageEditorWindow, ImportSaysWhatIsWrongAndTransformsNeedPixels) {
    EditorWindow w;
    MakePatternPicture(w.slot, 6, 4);
    w.Open(0);
    struct Case {
        const char* clipboard;
        const char* reason;
    };
    const Case cases[] = {
        {"", "There is no text to read a picture from."},
        {"Hello", "The text holds no numbers."},
        {"12, 4, 0, 0", "announce a 6 x 4 picture (1 bit per pixel) of 5 bytes, but the text holds only 4 numbers."},
    };
    for (const Case& c : cases) {
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        const int warnings = w.dialogs.count("warning");
        w.Click("Button12");
        ASSERT_EQ(w.dialogs.count("warning"), warnings + 1) << '"' << c.clipboard << '"';
        EXPECT_EQ(w.dialogs.last("warning")->caption, "Import (Paste)");
        EXPECT_TRUE(w.dialogs.last("warning")->text.contains(QString::fromLatin1(c.reason)))
            << w.dialogs.last("warning")->text.toStdString();
        EXPECT_EQ(w.form.State().width, 6) << "the picture stays";
        EXPECT_EQ(w.form.State().pixels[1][2], (3 + 2) % 4);
    }

    const char* transforms[] = {"Button1", "Button2", "Button3", "Button4",
                                "Button5", "Button6", "Button7", "Button10"};
    for (const char* name : transforms) EXPECT_TRUE(w.Find<QPushButton>(name)->isEnabled()) << name;
    w.Find<QSpinBox>("Ed3")->setValue(0);
    for (const char* name : transforms) EXPECT_FALSE(w.Find<QPushButton>(name)->isEnabled()) << name;
    w.Find<QSpinBox>("Ed3")->setValue(1);
    for (const char* name : transforms) EXPECT_TRUE(w.Find<QPushButton>(name)->isEnabled()) << name;
}

// The cells' borders keep light and dark grey apart: even at the smallest
// grid size a light grey cell, border included, looks much lighter than a
// dark grey one (navy borders made them look alike).
TEST(ImageEditorWindow, CellBordersKeepLightAndDarkGreyApart) {
    EditorWindow w;
    MakePatternPicture(w.slot, 8, 8);  // (3x + y) % 4: (0, 1) dark grey, (0, 2) light grey
    w.Open(0);
    w.Find<QSpinBox>("Ed1")->setValue(4);
    w.pixelGrid()->resize(200, 200);
    const QImage shot = w.pixelGrid()->viewport()->grab().toImage();
    const auto lightness = [&](int column, int row) {
        const QRect cell = w.pixelGrid()->CellRect(column, row);
        double sum = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) sum += qGray(shot.pixel(x, y));
        return sum / (cell.width() * cell.height());
    };
    ASSERT_EQ(w.form.State().pixels[0][1], 1);
    ASSERT_EQ(w.form.State().pixels[0][2], 2);
    const double dark = lightness(0, 1), light = lightness(0, 2);
    // The limit is 48 of the 64 greys between the two colours. With a border one pixel wide, only
    // 9 of a cell's 16 pixels are inside it, and they alone give 64 * 9 / 16 = 36, so the borders
    // must differ in lightness as well.
    EXPECT_GE(light - dark, 0.75 * (0xC0 - 0x80)) << "light grey " << light << ", dark grey " << dark;
    const QRect cell = w.pixelGrid()->CellRect(0, 2);
    EXPECT_EQ(Rgb(shot, cell.left(), cell.top() + 2), EditorCellBorderColor(0xC0C0C0));
    EXPECT_EQ(Rgb(shot, cell.left() + 2, cell.top() + 2), 0xC0C0C0u);
}

// Ctrl+wheel over the grid changes "Grid size:" and keeps the cell under the
// pointer where it was; the wheel alone still scrolls.
TEST(ImageEditorWindow, CtrlWheelZoomsAroundThePointer) {
    EditorWindow w;
    MakePatternPicture(w.slot, 100, 100);
    w.Open(0);
    w.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    QSpinBox* gridSize = w.Find<QSpinBox>("Ed1");
    // Scrolls away from the origin, so that the view has room to move in both directions when the
    // cells grow or shrink.
    w.pixelGrid()->ScrollToCell(30, 40);
    QWidget* viewport = w.pixelGrid()->viewport();
    const QPoint pointer(200, 150);
    const auto wheel = [&](int delta) {
        QWheelEvent event(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // The wheel may change the cell size and the scroll position but not the cell under this
    // point, so the same HitTest is repeated after each turn.
    const QPoint cell = w.pixelGrid()->HitTest(w.pixelGrid()->ToGrid(pointer));
    int size = gridSize->value();
    // The direction is checked, not the size of the step; 240 and -360 stand for several notches
    // in one event.
    for (int delta : {120, 120, 240, -120, -360, -120}) {
        wheel(delta);
        EXPECT_TRUE(delta > 0 ? gridSize->value() > size : gridSize->value() < size) << delta;
        size = gridSize->value();
        EXPECT_EQ(w.pixelGrid()->CellSize(), size);
        EXPECT_EQ(w.pixelGrid()->HitTest(w.pixelGrid()->ToGrid(pointer)), cell) << "after " << delta << ", grid size " << size;
    }
    gridSize->setValue(4);
    wheel(-120);
    EXPECT_EQ(gridSize->value(), 4) << "the smallest grid size stays";
    w.form.hide();
}

// Every button runs the window's action of its name, enabled exactly while
// the action's can-check holds; Ctrl+Z is an action that can act while there
// is a change to take back, a stroke still held included.
TEST(ImageEditorWindow, ButtonsAndShortcutsFollowTheirActions) {
    EditorWindow w;
    MakePatternPicture(w.slot, 6, 4);
    w.Open(0);
    const auto action = [&](const char* name) {
        for (Action* a : w.form.Actions())
            if (a->objectName() == QLatin1String(name)) return a;
        // ADD_FAILURE does not end the test, so an existing action is returned to spare the caller
        // a null pointer.
        ADD_FAILURE() << "no action " << name;
        return w.form.Actions().front();
    };
    // Gathers the answers of both calls below, so that ExpectBothAnswers can require each
    // transform to have been seen enabled and disabled.
    test::CanAnswers answers;
    const std::set<QString> fillBox{QStringLiteral("CheckBox1")};   // "&Fill" is read while painting
    test::ExpectButtonsFollowActions(w.form, w.form.Actions(), "a picture of 6 x 4", answers, fillBox);
    EXPECT_FALSE(action("UndoPicture")->isEnabled()) << "nothing to take back since opening";
    // Height 0 disables the transforms and is itself a change, which gives UndoPicture something
    // to take back.
    w.Find<QSpinBox>("Ed3")->setValue(0);
    test::ExpectButtonsFollowActions(w.form, w.form.Actions(), "no pixels", answers, fillBox);
    test::ExpectBothAnswers(answers, {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7",
                                      "Button10"});
    EXPECT_TRUE(action("UndoPicture")->isEnabled());
    EXPECT_FALSE(action("RedoPicture")->isEnabled());
    action("UndoPicture")->trigger();
    EXPECT_EQ(w.form.State().height, 4);
    EXPECT_FALSE(action("UndoPicture")->isEnabled());
    EXPECT_TRUE(action("RedoPicture")->isEnabled());

    // A stroke still held can be taken back.
    Press(w.pixelGrid()->viewport(), Qt::LeftButton, Qt::LeftButton, w.CellCentre(0, 0));
    // No release follows: the stroke counts as a change from the press on. The undo above left
    // nothing to take back, so the action is enabled by this stroke alone.
    EXPECT_TRUE(action("UndoPicture")->isEnabled());
}

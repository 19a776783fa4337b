/*
 * Drives the Walls page as a user would, with clicks on its named controls, and then checks the
 * model, the list, the drawn pictures and the messages. A test host supplies the model and records
 * dialogs; confirmations are answered from a queue the test fills beforehand. Tests also write to
 * the model directly, and such changes appear on the page when a later selection, command or
 * refresh redraws it. Pictures are shown transposed at twice their size, so expected image sizes
 * and pixel positions are computed from the stored bytes with the axes swapped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "model/Picture.h"
#include "widgets/ImageControl.h"
#include "imageeditor/ui/ImageEditorWindow.h"
#include "walls/ui/WallsPage.h"
#include "support/TestHost.h"
#include "support/FindWidget.h"
#include "support/ModalWindow.h"

using namespace corvane;

namespace {

// Drops the alpha byte that QImage::pixel returns, so colours compare as plain 0xRRGGBB.
std::uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The Walls page of an episode with one 4 x 4 action level.
struct Walls {
    test::TestHost host;
    // Needs the host declared above it: members are built in order and destroyed in reverse, so
    // the page never outlives its host.
    WallsPage page{host};
    EditorModel& m = host.Model();

    Walls() {
        m.episodeCount = 1;
        m.selectedEpisode = 0;
        m.levelCount = 1;
        m.selectedLevel = 0;
        InitNewLevel(m.levels[0]);
        m.levels[0].width = 4;
        m.levels[0].height = 4;
        // Emptied so that edge counts and renumbering see nothing but what a test places.
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) m.levels[0].cells[x][y] = MapCell{-1, -1};
        page.resize(792, 540);
        page.ShowPage();
    }
    template <typename W>
    W* Find(const char* name) { return corvane::test::FindWidget<W>(page, name); }
    // Looks for the common button base, which covers push buttons and check boxes. Qt ignores
    // click() on a disabled button, so such a call does nothing.
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
    QListWidget* List() { return Find<QListWidget>("WallList1"); }
    void Select(int row) {
        List()->setCurrentRow(row);
        QCoreApplication::processEvents();  // the list's click handler runs from the event loop
        // An ASSERT leaves this helper, not the calling test, which runs on with the wrong wall
        // selected.
        ASSERT_EQ(m.selectedWall, row);
    }
    // Null while there is no picture to show; a default 1 x 1 picture comes as 2 x 2.
    const QImage& Face() { return Find<ImageControl>("WallImage1")->Bitmap(); }
    const QImage& Corner() { return Find<ImageControl>("WallImage2")->Bitmap(); }
};

}  // namespace

TEST(WallsPage, ControlsAtTheirPlaces) {
    Walls w;
    EXPECT_EQ(w.page.objectName(), "TabSheet4");
    corvane::test::ExpectControlsAt(w.page, {{"WallList1", {8, 32, 185, 497}},
                                             {"WallBtn1", {208, 32, 75, 25}, "Add"},
                                             {"WallBtn2", {208, 64, 75, 25}, "Delete"},
                                             {"WallBtn3", {208, 96, 75, 25}, "Move up"},
                                             {"WallBtn4", {208, 128, 75, 25}, "Move down"},
                                             {"WallBtn5", {336, 40, 75, 25}, "Edit"},
                                             {"WallCheck2", {416, 40, 97, 17}, "Transparency"},
                                             {"WallImage1", {336, 96, 209, 209}},
                                             {"WallBtn6", {560, 40, 75, 25}, "Edit"},
                                             {"WallCheck3", {640, 40, 97, 17}, "Transparency"},
                                             {"WallCheck1", {560, 72, 97, 17}, "Corner Image"},
                                             {"WallImage2", {560, 96, 209, 209}}});
    EXPECT_EQ(w.Find<QLabel>("Label14")->text(), "Walls:");
    EXPECT_EQ(w.Find<QLabel>("Label15")->text(), "Image:");
}

TEST(WallsPage, AddSelectDeleteAndTheListFollowTheLibrary) {
    Walls w;
    w.Click("WallBtn1");
    EXPECT_EQ(w.m.wallCount, 1);
    EXPECT_EQ(w.List()->count(), 1);
    EXPECT_EQ(w.List()->item(0)->text(), "0");
    EXPECT_EQ(w.m.selectedWall, -1);
    EXPECT_TRUE(w.Face().isNull()) << "no pictures until a wall is selected";
    EXPECT_EQ(w.List()->currentRow(), -1);

    w.Click("WallBtn1");
    w.Click("WallBtn1");
    w.Select(1);
    EXPECT_EQ(w.Face().size(), QSize(2, 2));
    EXPECT_EQ(Rgb(w.Face(), 1, 1), 0x000000u);
    EXPECT_TRUE(w.Corner().isNull());
    EXPECT_FALSE(w.Find<QCheckBox>("WallCheck1")->isChecked());

    // Clicking the selected item again runs the click handler too.
    w.m.selectedWall = 7;
    // The row is already 1, so no row change occurs, and the false 7 can be corrected just by the
    // click itself. visualItemRect uses viewport coordinates, hence the click on the viewport.
    const QRect item = w.List()->visualItemRect(w.List()->item(1));
    QTest::mouseClick(w.List()->viewport(), Qt::LeftButton, {}, item.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.m.selectedWall, 1);

    // Delete asks first; only Yes deletes. Edges naming later walls follow them.
    w.m.levels[0].cells[1][1].leftWall = 2;
    w.m.levels[0].cells[2][2].topWall = 0x40 | 0x20 | 2;  // door of wall 2
    // No answer is queued, which the host takes as No.
    w.Click("WallBtn2");
    EXPECT_EQ(w.m.wallCount, 3) << "No keeps the wall";
    ASSERT_NE(w.host.scripted().last("confirm"), nullptr);
    EXPECT_EQ(w.host.scripted().last("confirm")->caption, "Delete wall");
    // It says first what happens to the edges of the walls after it.
    EXPECT_EQ(w.host.scripted().last("confirm")->text, "2 edges naming the walls after it are renumbered.\n\nAre you sure?");
    // Wall 1 is the one selected; both edges above name wall 2, so they count as renumbered, not
    // as uses.
    EXPECT_EQ(w.Find<QLabel>("WallLbl1")->text(), "Used in no level.");
    w.host.scripted().confirmAnswers.push_back(true);
    w.Click("WallBtn2");
    EXPECT_EQ(w.m.wallCount, 2);
    EXPECT_EQ(w.List()->count(), 2);
    EXPECT_EQ(w.m.levels[0].cells[1][1].leftWall, 1);
    EXPECT_EQ(w.m.levels[0].cells[2][2].topWall, 0x40 | 0x20 | 1);
    EXPECT_EQ(w.m.levels[0].cells[3][3].leftWall, -1) << "an empty edge stays as it is";
    EXPECT_EQ(w.List()->currentRow(), 1) << "the wall that followed is shown";

    w.host.scripted().confirmAnswers.push_back(true);
    w.Click("WallBtn2");
    EXPECT_EQ(w.m.selectedWall, 1) << "deleting the last wall leaves the selection past the end";
    EXPECT_EQ(w.List()->currentRow(), -1);
    EXPECT_TRUE(w.Face().isNull());
    const int asked = w.host.scripted().count("confirm");
    w.Click("WallBtn2");
    EXPECT_EQ(w.host.scripted().count("confirm"), asked) << "no selection: nothing is asked";
}

TEST(WallsPage, MovesRenumberAndRefuseToPushADoorPastFifteen) {
    Walls w;
    // Walls 0 to 16 give one number more than a door's four bits can name.
    for (int i = 0; i < 17; ++i) w.Click("WallBtn1");
    // Written straight to the model; the Select below draws it. The low two bits, 3, are the
    // pixel's white.
    w.m.walls[4].image[2] = 0xFF;  // wall 4 is white, the others black
    w.m.levels[0].cells[0][0].leftWall = 3;
    w.m.levels[0].cells[0][1].leftWall = 4;
    w.Select(4);
    w.Click("WallBtn3");
    EXPECT_EQ(w.m.selectedWall, 3);
    EXPECT_EQ(w.List()->currentRow(), 3);
    EXPECT_EQ(Rgb(w.Face(), 0, 0), 0xFFFFFFu) << "the moved wall stays shown";
    EXPECT_EQ(w.m.levels[0].cells[0][0].leftWall, 4);
    EXPECT_EQ(w.m.levels[0].cells[0][1].leftWall, 3);
    w.Click("WallBtn4");
    EXPECT_EQ(w.m.selectedWall, 4);
    EXPECT_EQ(w.m.levels[0].cells[0][0].leftWall, 3);

    w.m.levels[0].cells[2][0].topWall = 0x40 | 15;  // a door of wall 15
    w.Select(16);
    // Wall 16 would trade numbers with 15 and the door would need 16, so the page must leave the
    // model alone and warn.
    w.Click("WallBtn3");
    EXPECT_EQ(w.m.selectedWall, 16) << "refused";
    EXPECT_EQ(w.m.levels[0].cells[2][0].topWall, 0x40 | 15);
    // Exactly one: the two moves before it succeeded without a message.
    ASSERT_EQ(w.host.scripted().count("warning"), 1);
    EXPECT_EQ(w.host.scripted().last("warning")->caption, "Move up");
    EXPECT_TRUE(w.host.scripted().last("warning")->text.contains("walls 0 to 15"));
    w.Select(15);
    w.Click("WallBtn4");
    EXPECT_EQ(w.m.selectedWall, 15);
    EXPECT_EQ(w.host.scripted().count("warning"), 2);
}

TEST(WallsPage, CornerImageSwitchKeepsThePicture) {
    Walls w;
    w.Click("WallBtn1");
    w.Select(0);
    w.m.walls[0].cornerImage[0] = 2 * 2 + 1;  // 2 x 1: drawn 2 wide, 4 high
    // Both two-bit pixels are 3, white. Transposed, the 2 x 1 picture is 1 wide and 2 high, then
    // doubled; row 3 lies in the second pixel.
    w.m.walls[0].cornerImage[2] = 0x0F;
    QCheckBox* corner = w.Find<QCheckBox>("WallCheck1");

    test::ExpectNoModal([&w] { w.Click("WallBtn6"); });  // no corner picture to edit

    corner->click();
    EXPECT_EQ(w.m.walls[0].useCornerImage, 1);
    EXPECT_EQ(w.Corner().size(), QSize(2, 4));
    EXPECT_EQ(Rgb(w.Corner(), 0, 3), 0xFFFFFFu);
    corner->click();
    EXPECT_EQ(w.m.walls[0].useCornerImage, 0);
    EXPECT_TRUE(w.Corner().isNull());
    corner->click();
    EXPECT_EQ(w.m.walls[0].cornerImage[2], 0x0F);
    EXPECT_EQ(w.Corner().size(), QSize(2, 4));
}

TEST(WallsPage, TransparencyMasksAndIsRefusedPastTheSlot) {
    Walls w;
    w.Click("WallBtn1");
    w.Select(0);
    QCheckBox* face = w.Find<QCheckBox>("WallCheck2");
    face->click();
    EXPECT_EQ(w.m.walls[0].image[1], 129);
    EXPECT_EQ(Rgb(w.Face(), 0, 0), 0xFFFF00u) << "the new wall's pixel is masked out";

    // The corner picture's switch waits for the wall's corner picture.
    QCheckBox* corner = w.Find<QCheckBox>("WallCheck3");
    EXPECT_FALSE(corner->isEnabled());
    w.Find<QCheckBox>("WallCheck1")->click();
    ASSERT_TRUE(corner->isEnabled());

    // 115 x 115 with 2 bits fits unmasked only.
    w.m.walls[0].cornerImage[0] = 115 * 2 + 1;
    w.m.walls[0].cornerImage[1] = 115;
    ASSERT_FALSE(corner->isChecked());
    // Qt checks the box before the page hears of the click, so after a refusal the page has to
    // uncheck it again.
    corner->click();
    EXPECT_FALSE(corner->isChecked()) << "the check box goes back";
    EXPECT_EQ(w.m.walls[0].cornerImage[1], 115);
    ASSERT_NE(w.host.scripted().last("warning"), nullptr);
    EXPECT_EQ(w.host.scripted().last("warning")->caption, "Transparency");
    EXPECT_TRUE(w.host.scripted().last("warning")->text.contains("4962 bytes, 1648 more than the 3314"))
        << w.host.scripted().last("warning")->text.toStdString();
}

TEST(WallsPage, EditOpensTheImageEditorTransposedAndShowsTheResult) {
    Walls w;
    w.Click("WallBtn1");
    w.Select(0);
    bool answered = false;
    // Registered before the click because the editor is modal and the click does not return until
    // it closes. The flag proves the callback ran; otherwise its checks could be skipped
    // unnoticed.
    test::WhenModalShown<ImageEditorWindow>([&answered](ImageEditorWindow* editor) {
        EXPECT_EQ(editor->transposed, 1);
        editor->findChild<QSpinBox*>("Ed2")->setValue(3);  // three columns: black, white, white
        editor->findChild<QPushButton*>("Button8")->click();
        answered = true;
    });
    w.Click("WallBtn5");
    EXPECT_TRUE(answered);
    EXPECT_EQ(w.m.walls[0].image[0], 3) << "stored transposed: W = shown height 1";
    // No mask flag, so byte 1 is simply the stored height, the shown width of 3.
    EXPECT_EQ(w.m.walls[0].image[1], 3);
    ASSERT_EQ(w.Face().size(), QSize(6, 2)) << "the page was rebuilt";
    // x = 5 is in the third column, the last of the two added white ones.
    EXPECT_EQ(Rgb(w.Face(), 5, 1), 0xFFFFFFu);
}

TEST(WallsPage, Screenshot) {
    Walls w;
    for (int i = 0; i < 6; ++i) w.Click("WallBtn1");
    // Wall 2: a 24 x 40 stored picture of grey stripes, masked along one edge.
    PictureSlot& p = w.m.walls[2].image;
    std::uint8_t values[24 * 40], mask[24 * 40];
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 24; ++x) {
            // Shades 0 to 3 in steps of 4 columns and 8 rows; rows 0 and 1 are masked out, which
            // appear as the two leftmost columns.
            values[y * 24 + x] = static_cast<std::uint8_t>((x / 4 + y / 8) % 4);
            mask[y * 24 + x] = y > 1;
        }
    // 3 bits for 960 pixels are 360 bytes, well inside the slot, so the write must succeed with a
    // positive result.
    ASSERT_GT(WritePicture(p, 24, 40, 2, 1, values, mask), 0);
    w.m.walls[2].useCornerImage = 1;
    w.Select(2);
    EXPECT_TRUE(w.Find<QCheckBox>("WallCheck2")->isChecked());
    EXPECT_TRUE(w.Find<QCheckBox>("WallCheck1")->isChecked());
    const QImage shot = w.page.grab().toImage();
    // The face picture at 336,96, transposed: stored row y is shown as column y.
    EXPECT_EQ(Rgb(shot, 336 + 2 * 0, 96 + 2 * 5), 0xFFFF00u) << "masked stored row 0";
    // Stored x = 10, y = 20 has shade (2 + 2) % 4 = 0 and is shown at column 20, row 10 of the
    // picture.
    EXPECT_EQ(Rgb(shot, 336 + 2 * 20, 96 + 2 * 10), GreyColor((10 / 4 + 20 / 8) % 4));
    EXPECT_EQ(Rgb(shot, 560, 96), 0x000000u) << "the corner picture: one black pixel";
    QDir().mkpath(CORVANE_BINARY_DIR "/screenshots");
    EXPECT_TRUE(shot.save(CORVANE_BINARY_DIR "/screenshots/walls-page.png"));
}

// The switches show only the selected wall's state and are enabled while they
// can act, as are the buttons; the picture boxes are framed.
TEST(WallsPage, ControlsFollowTheSelectedWall) {
    Walls w;
    const char* names[] = {"WallBtn1", "WallBtn2", "WallBtn3", "WallBtn4", "WallBtn5",
                           "WallBtn6", "WallCheck1", "WallCheck2", "WallCheck3"};
    // One digit per name in the order of names, so a failure shows which control differs:
    // 110110110 has Move up, the corner Edit and the corner Transparency off.
    const auto enabled = [&] {
        std::string out;
        for (const char* name : names) out += w.Find<QAbstractButton>(name)->isEnabled() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(enabled(), "100000000") << "empty library";
    for (int i = 0; i < 3; ++i) w.Click("WallBtn1");
    WallRecord& wall = w.m.walls[1];
    wall.image[1] |= 0x80;         // face masked
    wall.cornerImage[1] |= 0x80;   // corner masked, while off
    w.Select(1);
    EXPECT_EQ(enabled(), "111110110") << "middle wall, no corner image: its corner switch waits";
    EXPECT_TRUE(w.Find<QCheckBox>("WallCheck3")->isChecked()) << "the corner picture's own mask";
    w.Click("WallCheck1");
    EXPECT_EQ(enabled(), "111111111");
    w.Select(0);
    EXPECT_EQ(enabled(), "110110110") << "first wall";
    for (const char* box : {"WallCheck1", "WallCheck2", "WallCheck3"}) EXPECT_FALSE(w.Find<QCheckBox>(box)->isChecked()) << box;
    w.Select(1);
    // Deleting the last wall leaves nothing selected: nothing of it stays checked.
    w.Select(2);
    // Gives the doomed wall a checked box, so the boxes below are unchecked by the deletion. The
    // page has to be refreshed to notice a direct write.
    w.m.walls[2].image[1] |= 0x80;
    w.page.RefreshWallsPage();
    ASSERT_TRUE(w.Find<QCheckBox>("WallCheck2")->isChecked());
    w.host.scripted().confirmAnswers = {true};
    w.Click("WallBtn2");
    // Selection 2 now equals the wall count, so just Add remains enabled.
    EXPECT_EQ(enabled(), "100000000");
    for (const char* box : {"WallCheck1", "WallCheck2", "WallCheck3"}) EXPECT_FALSE(w.Find<QCheckBox>(box)->isChecked()) << box;

    // A frame just outside each picture box shows where an empty picture is.
    w.page.show();
    const QImage shot = w.page.grab().toImage();
    // Read from the palette because the background depends on the style.
    const QColor page = w.page.palette().color(QPalette::Window);
    for (auto [name, box] : {std::pair{"WallImage1Frame", QRect(336, 96, 209, 209)}, {"WallImage2Frame", QRect(560, 96, 209, 209)}}) {
        EXPECT_NE(w.Find<QWidget>(name), nullptr);
        EXPECT_NE(QColor(shot.pixel(box.left() - 1, box.center().y())), page) << name;
        // QRect::right() is the last column inside, 336 + 208 = 544 for the face, so one more is
        // the first outside.
        EXPECT_NE(QColor(shot.pixel(box.right() + 1, box.center().y())), page) << name;
        EXPECT_NE(QColor(shot.pixel(box.center().x(), box.bottom() + 1)), page) << name;
    }
}

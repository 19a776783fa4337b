// Selections that another episode's library leaves beyond its counts: the
// Walls and Objects pages show and act as with nothing selected.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <cstring>
#include <vector>

#include "app/MainWindowFixture.h"
#include "support/ModalWindow.h"
#include "support/PaintRecorder.h"
#include "widgets/ImageControl.h"

using namespace corvane;

namespace {

class EpisodeSwitch : public corvane::test::MainWindow {
protected:
    // Episode 0: six walls with wall 5 selected, four objects with object 3
    // and its picture selected. Episode 1: two walls and one object with one
    // picture. Episode 1 is selected last, so both selections lie beyond its
    // counts.
    void SetUp() override {
        addEpisode(0);
        showPage("TabSheet4");
        for (int i = 0; i < 6; ++i) click("WallBtn1");
        clickRow("WallList1", 5);
        showPage("TabSheet5");
        for (int i = 0; i < 4; ++i) click("ObjBtn1");
        clickRow("ObjList1", 3);
        click("ObjBtn5");
        clickRow("ObjList3", 0);
        Model().objects[3].frames[0] = 1;   // a frame shows it, so it is stored

        showPage("TabSheet1");
        addEpisode(0);
        ASSERT_EQ(Model().wallCount, 0);
        showPage("TabSheet4");
        for (int i = 0; i < 2; ++i) click("WallBtn1");
        showPage("TabSheet5");
        click("ObjBtn1");
        clickRow("ObjList1", 0);   // a picture for object 0, then the selections of episode 0 again
        click("ObjBtn5");
        Model().objects[0].frames[0] = 1;
        Model().selectedObject = 3;
        Model().selectedPicture = 0;
        showPage("TabSheet1");
        clickRow("EpList1", 0);
        ASSERT_EQ(Model().wallCount, 6);
        ASSERT_EQ(Model().objects[3].pictureCount, 1);
        clickRow("EpList1", 1);
        ASSERT_EQ(Model().wallCount, 2);
        ASSERT_EQ(Model().objectCount, 1);
        ASSERT_EQ(Model().objects[0].pictureCount, 1);
        ASSERT_EQ(Model().selectedWall, 5);
        ASSERT_EQ(Model().selectedObject, 3);
        ASSERT_EQ(Model().selectedPicture, 0);
        asked = dialogs.asked.size();
    }

    // The library's bytes, to see that nothing changed.
    std::vector<unsigned char> library() {
        const EditorModel& m = Model();
        std::vector<unsigned char> bytes(sizeof m.walls + sizeof m.objects);
        std::memcpy(bytes.data(), m.walls, sizeof m.walls);
        std::memcpy(bytes.data() + sizeof m.walls, m.objects, sizeof m.objects);
        return bytes;
    }

    std::size_t asked = 0;
};

}  // namespace

TEST_F(EpisodeSwitch, TheWallsPageShowsAndActsAsWithNoWallSelected) {
    showPage("TabSheet4");
    auto* list = get<QListWidget>("WallList1");
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_TRUE(get<ImageControl>("WallImage1")->Bitmap().isNull());
    EXPECT_TRUE(get<ImageControl>("WallImage2")->Bitmap().isNull());

    const std::vector<unsigned char> before = library();
    for (const char* control : {"WallBtn2", "WallBtn3", "WallBtn4", "WallBtn5", "WallBtn6", "WallCheck1", "WallCheck2",
                                "WallCheck3"}) {
        SCOPED_TRACE(control);
        test::ExpectNoModal([&] { click(control); });
        EXPECT_EQ(Model().wallCount, 2);
        EXPECT_TRUE(library() == before);
        EXPECT_EQ(dialogs.asked.size(), asked);
        EXPECT_EQ(list->currentRow(), -1);
    }
    EXPECT_EQ(Model().selectedWall, 5);
}

TEST_F(EpisodeSwitch, TheObjectsPageShowsAndActsAsWithNoObjectSelected) {
    showPage("TabSheet5");
    auto* objects = get<QListWidget>("ObjList1");
    EXPECT_EQ(objects->count(), 1);
    EXPECT_EQ(objects->currentRow(), -1);
    EXPECT_TRUE(objects->selectedItems().isEmpty());
    EXPECT_EQ(get<QListWidget>("ObjList3")->count(), 0);
    EXPECT_EQ(get<QComboBox>("ObjList2")->count(), 0);
    EXPECT_EQ(get<QTableWidget>("ObjGrid1")->rowCount(), 1);
    EXPECT_TRUE(get<ImageControl>("ObjImage1")->Bitmap().isNull());

    // The frame grid shows no entries: nothing painted in a frame cell.
    auto* frames = get<QTableWidget>("ObjGrid2");
    test::PaintRecorder recorder(frames->viewport()->size());
    test::PaintGridCell(*frames, 1, 0, recorder);
    EXPECT_TRUE(recorder.texts.empty());
    EXPECT_TRUE(recorder.images.empty());

    const std::vector<unsigned char> before = library();
    for (const char* button : {"ObjBtn2", "ObjBtn3", "ObjBtn4", "ObjBtn9", "ObjBtn5", "ObjBtn6", "ObjBtn7", "ObjBtn8"}) {
        SCOPED_TRACE(button);
        test::ExpectNoModal([&] { click(button); });
        EXPECT_EQ(Model().objectCount, 1);
        EXPECT_TRUE(library() == before);
        EXPECT_EQ(dialogs.asked.size(), asked);
        EXPECT_EQ(objects->currentRow(), -1);
        EXPECT_EQ(get<QListWidget>("ObjList3")->count(), 0);
    }
    EXPECT_EQ(Model().selectedObject, 3);
}

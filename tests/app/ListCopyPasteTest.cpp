// Ctrl+C and Ctrl+V on the level, wall and object lists, between two editors
// in one process: each has its own model and window, and the part travels
// through the system clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <tuple>

#include "app/MainWindow.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "model/PartBytes.h"
#include "support/FindWidget.h"
#include "support/HostilePartTexts.h"
#include "support/ScriptedDialogs.h"
#include "widgets/Action.h"

using namespace corvane;

namespace {

// A picture `width` x 1, one bit a pixel, whose pixel byte is `bits`.
void Tag(PictureSlot& picture, int width, int bits) {
    // The first byte holds the width shifted left by one, its low bit left 0: width 3 gives 6,
    // width 5 gives 10. With a single pixel byte written, a width must not pass 8, and a tag above
    // 255 keeps just its low eight bits here.
    picture[0] = static_cast<std::uint8_t>(width << 1);
    picture[1] = 1;
    picture[2] = static_cast<std::uint8_t>(bits);
}

// A `corner` of 0 means no corner picture, and the corner fields stay as `WallRecord{}` leaves
// them. Image and corner get different widths, 3 and 5, so a mix-up of the two shows in the first
// byte already: 6 against 10.
WallRecord TaggedWall(int tag, int corner = 0) {
    WallRecord wall{};
    Tag(wall.image, 3, tag);
    if (corner > 0) {
        Tag(wall.cornerImage, 5, corner);
        wall.useCornerImage = 1;
    }
    return wall;
}

// Starts from a fresh record, so nothing of an object that stood in the slot before survives. The
// tag goes into `params[1]` in full as well as into the pixel byte: tags 1001 and 1257 would share
// the pixel byte 233, yet the objects still differ.
void SetObject(ObjectRecord& object, std::int32_t type, int tag) {
    object = ObjectRecord{};
    object.params[0] = type;
    object.params[1] = tag;
    object.pictureCount = 1;
    // Frames count pictures from 1, so this one names `pictures[0]`. Storing an episode drops a
    // picture that no frame names, which the test about unnamed pictures relies on.
    object.frames[0] = 1;
    object.pictures[0].vertSize = 40;
    Tag(object.pictures[0].picture, 4, tag);
}

// The lengths are compared first, so `memcmp` reads no further than both pictures reach. Bytes
// behind the used length of a slot may differ without making the pictures unequal.
bool SamePictureBytes(const PictureSlot& a, const PictureSlot& b) {
    return PictureLength(a) == PictureLength(b) && std::memcmp(a, b, static_cast<std::size_t>(PictureLength(a))) == 0;
}

// The counts must agree before the loop, since `a.pictureCount` bounds the reads from both
// records. Of each entry the first four bytes are compared raw and the picture by its own length;
// entries from `pictureCount` on are not looked at.
bool SameObjectBytes(const ObjectRecord& a, const ObjectRecord& b) {
    if (std::memcmp(a.params, b.params, sizeof a.params) != 0 || std::memcmp(a.frames, b.frames, sizeof a.frames) != 0 ||
        a.pictureCount != b.pictureCount)
        return false;
    for (int m = 0; m < a.pictureCount; ++m)
        if (std::memcmp(&a.pictures[m], &b.pictures[m], 4) != 0 ||
            !SamePictureBytes(a.pictures[m].picture, b.pictures[m].picture))
            return false;
    return true;
}

// Looks for the editor's own format and not for text, so a part put on the clipboard as plain JSON
// gives false here although the lists accept it. An empty clipboard may have no data object at
// all, hence the null check.
bool ClipboardHoldsPart() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(QStringLiteral("application/x-corvane-part"));
}

// One running editor: its window, model and scripted dialogs.
struct Editor {
    // Must stand before `form`, which is given its address: members are built in this order and
    // destroyed in reverse, so the dialogs exist for the window's whole life.
    test::ScriptedDialogs dialogs;
    corvane::MainWindow form{&dialogs};

    Editor() { form.show(); }
    // The live model, not a copy. A test that writes through it goes past the window, so the
    // widgets show the change only after a refresh such as the one that ends `Episode`.
    EditorModel& m() { return form.model(); }
    template <class W = QWidget>
    W* get(const char* name) { return test::FindWidget<W>(form, name); }

    // A new episode of `levels` levels, selected, with the working tables
    // `fill` writes.
    template <class Fill>
    void Episode(int levels, Fill fill) {
        // The order matters: adding an episode does not select it, and levels are added to the
        // selected episode. `fill` runs last because it writes into levels that the clicks have
        // created, and the refresh then brings the lists in line with the tables.
        get<QAbstractButton>("EpBtn1")->click();
        Select("EpList1", get<QListWidget>("EpList1")->count() - 1);
        for (int i = 0; i < levels; ++i) get<QAbstractButton>("EpBtn8")->click();
        fill(m());
        form.RefreshEpisodesPage();
    }
    void Select(const char* list, int row) {
        get<QListWidget>(list)->setCurrentRow(row);
        QCoreApplication::processEvents();   // the list's click handler runs from the event loop
    }
    void Show(const char* sheet) {
        form.PageControl1->setCurrentWidget(get(sheet));
        QCoreApplication::processEvents();
    }
    // Ctrl + `key` on a list that has the focus in the active window.
    void Press(const char* list, Qt::Key key) {
        // Both editors' windows are shown in one process, and a widget has the keyboard focus only
        // while its window is the active one. Without this step the assertion below would fail for
        // whichever editor was not used last. That assertion leaves `Press` alone, not the calling
        // test.
        QApplication::setActiveWindow(&form);
        QListWidget* widget = get<QListWidget>(list);
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(widget->hasFocus()) << list;
        QCoreApplication::processEvents();   // a list without a current row takes its first on the focus
        QTest::keyClick(widget, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // Entry `row` of `list` on page `sheet` copied here and pasted there.
    void CopyTo(Editor& other, const char* sheet, const char* list, int row) {
        // Both pages are shown before any key is pressed, because a list on a hidden page cannot
        // take the focus. The receiver's row is not set, so a test that cares about it selects one
        // itself.
        Show(sheet);
        other.Show(sheet);
        Select(list, row);
        Press(list, Qt::Key_C);
        other.Press(list, Qt::Key_V);
    }
    void Undo() {
        // The key goes to the window and not to a list, so undo is exercised as a command of the
        // whole editor, whichever page is shown.
        QApplication::setActiveWindow(&form);
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    QString Label(const char* name) { return get<QLabel>(name)->text(); }
    QString Status() { return get<QLabel>("StatusLine")->text(); }
    int Warnings() { return dialogs.count(QStringLiteral("warning")); }
    QString LastWarning() {
        // Without any warning so far the result is an empty string, which lets the tests append it
        // to a failure message unconditionally. Otherwise caption and text are joined, as in
        // "Paste wall: ...".
        const auto* asked = dialogs.last(QStringLiteral("warning"));
        return asked == nullptr ? QString() : asked->caption + QStringLiteral(": ") + asked->text;
    }
};

// One code carries the door flag, the door kind and the wall index 2 together. A paste that
// renumbers walls may replace the index alone: in the target this door must become the same flag
// and kind with index 1.
constexpr WallCode kDoor2 = kDoorFlag | static_cast<int>(DoorKind::Left) | 2;

// The copying editor: walls 0..2 (wall 2 with a corner picture), objects
// 0..2, object 2 an "Enemy" whose "Power-up" names object 0; level 0 "Keep"
// uses walls 0 and 2 (a door) and places objects 2 and 0; level 1 is empty.
void FillSource(EditorModel& m) {
    m.wallCount = 3;
    m.walls[0] = TaggedWall(1);
    m.walls[1] = TaggedWall(2);
    m.walls[2] = TaggedWall(3, 7);
    m.objectCount = 3;
    SetObject(m.objects[0], kFurniture, 11);
    SetObject(m.objects[1], kFurniture, 12);
    SetObject(m.objects[2], kEnemy, 13);
    m.objects[2].params[kEnemyPowerUpSlot] = 0;
    LevelRecord& level = m.levels[0];
    SetName(level.name, "Keep");
    level.width = 5;
    level.height = 4;
    // Wall 0 runs along the top edges of row 0 and the left edges of column 4, so cell (4, 0) has
    // both. The other edges, apart from the door set next, keep the empty code of a new level and
    // must arrive empty.
    for (int x = 0; x < 5; ++x) level.cells[x][0].topWall = 0;
    for (int y = 0; y < 4; ++y) level.cells[4][y].leftWall = 0;
    level.cells[2][1].leftWall = kDoor2;
    // The entries are x, y and type. Type 45 is no index into this library of three objects and
    // must arrive unchanged, while types 2 and 0 name library objects and are renumbered by the
    // paste.
    level.placed[0] = {1, 1, 45};
    level.placed[1] = {3, 2, 2};
    level.placed[2] = {1, 3, 0};
    level.placedCount = 3;
    level.ceilingColor = 2;
    level.floorColor = 1;
}

// The receiving editor: wall 1 is the source's wall 2; object 0 is its own.
void FillTarget(EditorModel& m) {
    m.wallCount = 2;
    m.walls[0] = TaggedWall(9);
    // The same two tags as the source's wall 2 make an equal record, so the paste has something to
    // find. Tag 9 above and object tag 50 below occur nowhere in `FillSource`, so those entries
    // match nothing that is pasted.
    m.walls[1] = TaggedWall(3, 7);
    m.objectCount = 1;
    SetObject(m.objects[0], kFurniture, 50);
    SetName(m.levels[0].name, "Home");
}

class ListCopyPaste : public ::testing::Test {
protected:
    void SetUp() override {
        // The clipboard belongs to the process and outlives a test's editors, so a part left by
        // the test before would otherwise still be there. Afterwards each editor has its episode
        // selected but no level.
        QGuiApplication::clipboard()->clear();
        source.Episode(2, FillSource);
        target.Episode(1, FillTarget);
    }
    Editor source;
    Editor target;
};

TEST_F(ListCopyPaste, ALevelCopiedInOneEditorArrivesInAnotherWithItsWallsAndObjects) {
    source.Select("EpList2", 0);
    source.Press("EpList2", Qt::Key_C);
    ASSERT_TRUE(ClipboardHoldsPart());
    // The copy offers readable text beside the editor's own format; `ClipboardHoldsPart` has
    // looked at the latter alone.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("\"part\": \"level\"")));

    target.Press("EpList2", Qt::Key_V);
    EXPECT_EQ(target.Warnings(), 0) << target.LastWarning().toStdString();
    // Both names refer to the live models, so the checks after the undo and after the second paste
    // read the new state without fetching it again.
    const EditorModel& from = source.m();
    const EditorModel& to = target.m();
    ASSERT_EQ(to.levelCount, 2);
    EXPECT_EQ(to.selectedLevel, 1);
    EXPECT_EQ(target.get<QListWidget>("EpList2")->currentRow(), 1);
    EXPECT_EQ(target.get<QListWidget>("EpList2")->item(1)->text(), "Keep");
    EXPECT_EQ(target.Label("EpLbl3"), "Pasted as level 1; 1 wall and 2 objects added to the library.");
    EXPECT_TRUE(target.Status().contains(QStringLiteral("Undo: Paste level"))) << target.Status().toStdString();

    // Wall 2 is found as wall 1; wall 0 is added as wall 2. Objects 0 and 2
    // are added as 1 and 2, and object 2's "Power-up" names object 0 there.
    ASSERT_EQ(to.wallCount, 3);
    EXPECT_TRUE(SamePictureBytes(to.walls[2].image, from.walls[0].image));
    EXPECT_TRUE(SamePictureBytes(to.walls[1].cornerImage, from.walls[2].cornerImage));
    // Indexed by the source's wall number: wall 0 became 2 and wall 2 became 1. The level does not
    // use wall 1, which must not travel; its -1 would make a stray use of it stand out.
    const int wallTo[] = {2, -1, 1};
    const LevelRecord& sent = from.levels[0];
    const LevelRecord& came = to.levels[1];
    ASSERT_EQ(came.width, 5);
    ASSERT_EQ(came.height, 4);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y)
            for (const auto edge : {&MapCell::topWall, &MapCell::leftWall}) {
                const WallCode code = sent.cells[x][y].*edge;
                // An empty edge has no wall number to look up and must stay as it is. For the
                // others just the index is exchanged: the plain code 0 becomes 2, and the door
                // keeps its flag and kind.
                const WallCode expected = IsEmptyWall(code) ? code : WithWallIndex(code, wallTo[WallCodeIndex(code)]);
                EXPECT_EQ(came.cells[x][y].*edge, expected) << x << "," << y;
            }
    // Spelled out once without `WithWallIndex`, so a fault in that helper cannot hide in both the
    // expected and the pasted value.
    EXPECT_EQ(came.cells[2][1].leftWall, kDoorFlag | static_cast<int>(DoorKind::Left) | 1);
    ASSERT_EQ(to.objectCount, 3);
    ASSERT_EQ(came.placedCount, 3);
    EXPECT_EQ(came.placed[0].type, 45);
    EXPECT_EQ(came.placed[1].x, 3);
    EXPECT_EQ(came.placed[1].type, 2);
    EXPECT_EQ(came.placed[2].type, 1);
    EXPECT_EQ(came.ceilingColor, 2);
    EXPECT_TRUE(SameObjectBytes(to.objects[1], from.objects[0]));
    // Everything but the reference must be equal. The source's object 0 arrived as object 1, so
    // the "Power-up" that held 0 has to hold 1 in the target.
    ObjectRecord expected = from.objects[2];
    expected.params[kEnemyPowerUpSlot] = 1;
    EXPECT_TRUE(SameObjectBytes(to.objects[2], expected));

    // One step takes all of it back.
    target.Undo();
    EXPECT_EQ(to.levelCount, 1);
    EXPECT_EQ(to.wallCount, 2);
    EXPECT_EQ(to.objectCount, 1);
    EXPECT_EQ(target.get<QListWidget>("EpList2")->count(), 1);

    // Pasted into the editor it came from, it finds all it uses.
    source.Press("EpList2", Qt::Key_V);
    EXPECT_EQ(from.levelCount, 3);
    EXPECT_EQ(from.wallCount, 3);
    EXPECT_EQ(from.objectCount, 3);
    EXPECT_EQ(source.Label("EpLbl3"), "Pasted as level 2.");
}

// Single walls and objects are pasted first into a library with room, then again, then into full
// ones. A paste of an entry already present adds nothing but still selects it, and a refusal
// leaves counts and undo text as they were.
TEST_F(ListCopyPaste, WallsAndObjectsTravelAndAFullLibraryRefusesWithAMessage) {
    source.CopyTo(target, "TabSheet4", "WallList1", 0);
    ASSERT_EQ(target.m().wallCount, 3);
    EXPECT_TRUE(SamePictureBytes(target.m().walls[2].image, source.m().walls[0].image));
    EXPECT_EQ(target.m().selectedWall, 2);
    EXPECT_EQ(target.get<QListWidget>("WallList1")->currentRow(), 2);
    EXPECT_TRUE(target.Label("WallLbl1").startsWith(QStringLiteral("1 wall added to the library.\n")))
        << target.Label("WallLbl1").toStdString();
    EXPECT_TRUE(target.Status().contains(QStringLiteral("Undo: Paste wall")));
    // Once more: the same wall is there now.
    target.Select("WallList1", 0);
    target.Press("WallList1", Qt::Key_V);
    EXPECT_EQ(target.m().wallCount, 3);
    EXPECT_EQ(target.m().selectedWall, 2);
    EXPECT_TRUE(target.Label("WallLbl1").startsWith(QStringLiteral("Nothing added: the library holds the same already.")));

    source.CopyTo(target, "TabSheet5", "ObjList1", 2);
    ASSERT_EQ(target.m().objectCount, 2);
    // A lone object keeps its reference as it was, 0 here, unlike in a level paste, where the
    // object it names travels too and the number is adapted.
    EXPECT_TRUE(SameObjectBytes(target.m().objects[1], source.m().objects[2]))
        << "its \"Power-up\" names object 0, which did not come with it";
    EXPECT_EQ(target.get<QListWidget>("ObjList1")->currentRow(), 1);
    EXPECT_TRUE(target.Label("ObjLbl1").startsWith(QStringLiteral("1 object added to the library.\n")));
    target.Undo();
    EXPECT_EQ(target.m().objectCount, 1);

    // Full libraries take nothing and say why.
    EditorModel& m = target.m();
    // The model's own counts serve as loop variables, so they end at the limits. Walls start at 3
    // and objects at 1, the counts at this point. The fill tags, 23 to 83 and 1001 to 1255, match
    // neither part pasted next, which therefore needs a place of its own.
    for (m.wallCount = 3; m.wallCount < kMaxWalls; ++m.wallCount) m.walls[m.wallCount] = TaggedWall(20 + m.wallCount);
    for (m.objectCount = 1; m.objectCount < kMaxObjects; ++m.objectCount)
        SetObject(m.objects[m.objectCount], kFurniture, 1000 + m.objectCount);
    const QString status = target.Status();
    // The clipboard still holds the source's object 2. The undo has taken it out of the target
    // again, so it counts as new and needs room.
    target.Press("ObjList1", Qt::Key_V);
    EXPECT_EQ(target.LastWarning(), "Paste object: The object library has no room: 1 object would be added to its "
                                    "256, and it holds at most 256.");
    source.CopyTo(target, "TabSheet4", "WallList1", 1);
    EXPECT_EQ(target.LastWarning(),
              "Paste wall: The wall library has no room: 1 wall would be added to its 64, and it holds at most 64.");
    EXPECT_EQ(m.wallCount, kMaxWalls);
    EXPECT_EQ(m.objectCount, kMaxObjects);
    EXPECT_EQ(target.Status(), status) << "no step";
}

// One editor both copies and pastes here. Four refusals come first, each with its own sentence,
// and must leave the tables and the undo text alone; a valid text written by hand is then accepted
// by the same path.
TEST_F(ListCopyPaste, APartOfAnotherKindOrATextThatIsNoPartIsRefusedAndAHandMadeOneIsTaken) {
    Editor& e = source;
    const QString before = e.Status();
    // A wall on the level list, a level on the wall list.
    e.Show("TabSheet4");
    e.Select("WallList1", 1);
    e.Press("WallList1", Qt::Key_C);
    e.Show("TabSheet1");
    e.Press("EpList2", Qt::Key_V);
    EXPECT_EQ(e.LastWarning(), "Paste level: The clipboard holds 1 wall, not a level.");
    e.Select("EpList2", 1);
    e.Press("EpList2", Qt::Key_C);
    e.Show("TabSheet5");
    e.Press("ObjList1", Qt::Key_V);
    EXPECT_EQ(e.LastWarning(), "Paste object: The clipboard holds a level, not an object.");
    e.Show("TabSheet4");
    // The text is well-formed JSON and names a known kind of part, but its wall has no image. The
    // message gives the path to the spot, so the entry is named by its place in the array, 0, and
    // not by its number 3.
    QGuiApplication::clipboard()->setText(QStringLiteral("{\"part\": \"library\", \"walls\": [{\"number\": 3}]}"));
    e.Press("WallList1", Qt::Key_V);
    EXPECT_EQ(e.LastWarning(), "Paste wall: The clipboard's text is not a part: walls[0].image: missing.");
    // A level into an episode of 256 levels.
    e.Show("TabSheet1");
    e.Press("EpList2", Qt::Key_C);
    // Only the count is raised, and the levels behind it are not filled in, as the refusal depends
    // on the count. It goes back to 2 before the page is refreshed, so the list does not show
    // them.
    e.m().levelCount = kMaxLevels;
    e.Press("EpList2", Qt::Key_V);
    EXPECT_EQ(e.LastWarning(), "Paste level: The episode holds 256 levels, as many as it can.");
    e.m().levelCount = 2;
    e.form.RefreshEpisodesPage();
    EXPECT_EQ(e.m().wallCount, 3);
    EXPECT_EQ(e.m().objectCount, 3);
    EXPECT_EQ(e.Status(), before);
    e.Show("TabSheet4");

    // Written by hand and put on the clipboard as plain text.
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "{\"part\": \"library\", \"walls\": [{\"number\": 7, \"image\": [6, 1, 5], \"corner\": null}], \"objects\": []}"));
    const int warnings = e.Warnings();
    e.Press("WallList1", Qt::Key_V);
    EXPECT_EQ(e.Warnings(), warnings);
    // The image 6, 1, 5 is what `Tag` writes for width 3 and bits 5, which no wall of the source
    // has, so it is added. The number 7 in the text does not decide its place: it becomes wall 3,
    // the next free one.
    ASSERT_EQ(e.m().wallCount, 4);
    EXPECT_EQ(e.m().walls[3].image[0], 6);
    EXPECT_EQ(e.m().walls[3].image[2], 5);
    EXPECT_EQ(e.m().selectedWall, 3);
}

// Selecting another episode stores the current one and coming back reads it again into the working
// tables. A paste that changed these tables without marking the episode as changed would be lost
// on the way, so levels, walls and objects each make the trip.
TEST_F(ListCopyPaste, WhatWasPastedIsStillThereAfterSwitchingEpisodesAndBack) {
    const int home = target.get<QListWidget>("EpList1")->currentRow();
    target.get<QAbstractButton>("EpBtn1")->click();
    const int other = target.get<QListWidget>("EpList1")->count() - 1;
    target.Select("EpList1", home);
    ASSERT_NE(home, other);
    const EditorModel& m = target.m();
    // Each paste alone before the switch, so that no other edit stores it.
    const auto awayAndBack = [&](const char* sheet) {
        // The episode list stands on the first page, so that page is shown first and the caller's
        // page again at the end. The assertions on `selectedEpisode` make sure that both switches
        // really took place.
        target.Show("TabSheet1");
        target.Select("EpList1", other);
        ASSERT_EQ(m.selectedEpisode, other);
        target.Select("EpList1", home);
        ASSERT_EQ(m.selectedEpisode, home);
        target.Show(sheet);
    };

    source.Select("EpList2", 0);
    source.Press("EpList2", Qt::Key_C);
    target.Press("EpList2", Qt::Key_V);  // level 1, with wall 2 and objects 1 and 2
    awayAndBack("TabSheet1");
    ASSERT_EQ(m.levelCount, 2);
    EXPECT_EQ(NameView(m.levels[1].name), "Keep");
    EXPECT_EQ(m.levels[1].placedCount, 3);
    EXPECT_EQ(target.get<QListWidget>("EpList2")->count(), 2);
    EXPECT_EQ(m.wallCount, 3);
    EXPECT_EQ(m.objectCount, 3);

    source.CopyTo(target, "TabSheet4", "WallList1", 1);  // wall 3
    awayAndBack("TabSheet4");
    ASSERT_EQ(m.wallCount, 4);
    EXPECT_TRUE(SamePictureBytes(m.walls[3].image, source.m().walls[1].image));
    EXPECT_EQ(target.get<QListWidget>("WallList1")->count(), 4);

    source.CopyTo(target, "TabSheet5", "ObjList1", 1);   // object 3
    awayAndBack("TabSheet5");
    ASSERT_EQ(m.objectCount, 4);
    EXPECT_TRUE(SameObjectBytes(m.objects[3], source.m().objects[1]));
    EXPECT_EQ(target.get<QListWidget>("ObjList1")->count(), 4);

    // A level whose walls and objects are all here already: the level alone.
    target.Show("TabSheet1");
    // Rereading the episode has cleared the level selection, so the level to copy is chosen again.
    // As all it uses is present, the pasted level is the one change that can cause the episode to
    // be stored.
    target.Select("EpList2", 1);
    target.Press("EpList2", Qt::Key_C);
    target.Press("EpList2", Qt::Key_V);
    ASSERT_EQ(target.Label("EpLbl3"), "Pasted as level 2.");
    awayAndBack("TabSheet1");
    ASSERT_EQ(m.levelCount, 3);
    EXPECT_EQ(NameView(m.levels[2].name), "Keep");
    EXPECT_EQ(target.get<QListWidget>("EpList2")->count(), 3);
    EXPECT_EQ(target.Warnings(), 0) << target.LastWarning().toStdString();
}

TEST_F(ListCopyPaste, PastedPicturesThatNoFrameNamesAreAskedAboutBeforeStoringDropsThem) {
    // Object 1 of the source has a second picture that no frame names.
    ObjectRecord& two = source.m().objects[1];
    two.pictureCount = 2;
    // The whole entry is copied first, then given another picture of width 6. `frames` still names
    // picture 1 alone, so the second is carried by copy and paste but has no use in the object.
    two.pictures[1] = two.pictures[0];
    Tag(two.pictures[1].picture, 6, 21);
    const int home = target.get<QListWidget>("EpList1")->currentRow();
    target.get<QAbstractButton>("EpBtn1")->click();
    const int other = target.get<QListWidget>("EpList1")->count() - 1;
    target.Select("EpList1", home);
    source.CopyTo(target, "TabSheet5", "ObjList1", 1);
    const EditorModel& m = target.m();
    ASSERT_EQ(m.objectCount, 2) << target.LastWarning().toStdString();
    ASSERT_EQ(m.objects[1].pictureCount, 2);

    // No (the default): nothing is stored, the episode stays.
    target.Show("TabSheet1");
    target.Select("EpList1", other);
    ASSERT_EQ(target.dialogs.count(QStringLiteral("confirm")), 1);
    const auto* asked = target.dialogs.last(QStringLiteral("confirm"));
    EXPECT_EQ(asked->caption, "Select episode");
    // Objects are counted from 0 and pictures from 1 in this text: `objects[1].pictures[1]` is
    // "object 1: picture 2".
    EXPECT_TRUE(asked->text.contains(QStringLiteral("\n\nobject 1: picture 2\n\n"))) << asked->text.toStdString();
    EXPECT_EQ(m.selectedEpisode, home);
    EXPECT_EQ(m.objects[1].pictureCount, 2);
    // Yes: stored without it.
    target.dialogs.confirmAnswers.push_back(true);
    target.Select("EpList1", other);
    EXPECT_EQ(m.selectedEpisode, other);
    target.Select("EpList1", home);
    // Still two questions after the way back: the episode left last had nothing to drop, so it was
    // stored, if at all, without asking.
    EXPECT_EQ(target.dialogs.count(QStringLiteral("confirm")), 2);
    EXPECT_EQ(m.objectCount, 2);
    EXPECT_EQ(m.objects[1].pictureCount, 1);
}

TEST_F(ListCopyPaste, The256thLevelIsPastedAndARefusalIsSaidInTheBoxAlone) {
    Editor& e = source;
    e.Select("EpList2", 0);
    e.Press("EpList2", Qt::Key_C);
    EditorModel& m = e.m();
    // Levels 2 to 254 get proper contents before the count is raised to 255, since the refresh
    // lists them all. One place is then left, index 255, for the paste.
    for (int i = 2; i < kMaxLevels - 1; ++i) InitNewLevel(m.levels[i]);
    m.levelCount = kMaxLevels - 1;
    e.form.RefreshEpisodesPage();
    e.Press("EpList2", Qt::Key_V);
    EXPECT_EQ(e.Warnings(), 0) << e.LastWarning().toStdString();
    ASSERT_EQ(m.levelCount, kMaxLevels);
    EXPECT_EQ(NameView(m.levels[kMaxLevels - 1].name), "Keep");
    EXPECT_EQ(e.Label("EpLbl3"), "Pasted as level 255.");

    // The 257th is refused in a box; the page's label holds neither the
    // refusal nor what the paste before it said.
    e.Press("EpList2", Qt::Key_V);
    EXPECT_EQ(e.LastWarning(), "Paste level: The episode holds 256 levels, as many as it can.");
    EXPECT_EQ(m.levelCount, kMaxLevels);
    EXPECT_EQ(e.Label("EpLbl3"), "");

    // The same on the wall and object lists: a done paste is said on the page
    // until the next action; a refused one only in its box.
    struct ListCase {
        const char* sheet;
        const char* list;
        const char* label;
        const char* said;
        // A pointer to the count's member lets the same loop body read and raise the wall count in
        // one round and the object count in the next.
        int EditorModel::*count;
        int full;
        const char* refusal;
    };
    const ListCase lists[] = {
        {"TabSheet4", "WallList1", "WallLbl1", "Nothing added: the library holds the same already.",
         &EditorModel::wallCount, kMaxWalls, "The wall library has no room"},
        {"TabSheet5", "ObjList1", "ObjLbl1", "Nothing added: the library holds the same already.",
         &EditorModel::objectCount, kMaxObjects, "The object library has no room"},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.list);
        e.Show(c.sheet);
        e.Select(c.list, 0);
        e.Press(c.list, Qt::Key_C);
        e.Press(c.list, Qt::Key_V);
        EXPECT_TRUE(e.Label(c.label).startsWith(QLatin1String(c.said))) << e.Label(c.label).toStdString();
        e.Select(c.list, 1);
        EXPECT_FALSE(e.Label(c.label).contains(QLatin1String(c.said))) << "after the next action";
        // A part of another editor into a full library.
        target.Show(c.sheet);
        target.Select(c.list, 0);
        target.Press(c.list, Qt::Key_C);
        const int before = m.*(c.count);
        for (int i = before; i < c.full; ++i) {
            if (c.count == &EditorModel::wallCount) m.walls[i] = TaggedWall(100 + i);
            else SetObject(m.objects[i], kFurniture, 2000 + i);
        }
        m.*(c.count) = c.full;
        e.form.RefreshEpisodesPage();
        e.Show(c.sheet);
        e.Press(c.list, Qt::Key_V);
        EXPECT_TRUE(e.LastWarning().contains(QLatin1String(c.refusal))) << e.LastWarning().toStdString();
        EXPECT_FALSE(e.Label(c.label).contains(QLatin1String(c.refusal))) << e.Label(c.label).toStdString();
        EXPECT_FALSE(e.Label(c.label).contains(QLatin1String(c.said)));
    }
}

// Texts beyond every limit, and a copy of our own type that was damaged on
// the way: each paste gives its box on every list, and nothing changes.
TEST_F(ListCopyPaste, HostileClipboardTextsGiveABoxOnEveryListAndChangeNothing) {
    Editor& e = target;
    const QString status = e.Status();
    e.Show("TabSheet4");
    e.Select("WallList1", 0);
    e.Press("WallList1", Qt::Key_C);
    // A genuine copy is the base for the damaged one. The check that follows shows that the intact
    // bytes are recognised, so the later refusal comes from the missing byte.
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/x-corvane-part"));
    ASSERT_TRUE(LooksLikePartBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    std::vector<std::tuple<QMimeData*, std::string, std::string>> clipboards;   // with the sentence and its detail
    for (const test::HostilePartText& hostile : test::HostilePartTexts()) {
        auto* data = new QMimeData;
        data->setText(QString::fromStdString(hostile.text));
        clipboards.emplace_back(data, "The clipboard's text is not a part: ", hostile.says);
    }
    auto* damaged = new QMimeData;
    // One byte short and still under the editor's own type: the paste has to notice that the data
    // ends too early instead of taking what it could read.
    damaged->setData(QStringLiteral("application/x-corvane-part"), bytes.left(bytes.size() - 1));
    clipboards.emplace_back(damaged, "The clipboard's part is damaged: ", "it ends inside ");
    const struct {
        const char* sheet;
        const char* list;
        const char* caption;
    } lists[] = {{"TabSheet1", "EpList2", "Paste level"}, {"TabSheet4", "WallList1", "Paste wall"},
                 {"TabSheet5", "ObjList1", "Paste object"}};
    for (auto& [data, sentence, says] : clipboards) {
        QGuiApplication::clipboard()->setMimeData(data);   // the clipboard owns it
        for (const auto& list : lists) {
            SCOPED_TRACE(std::string(list.list) + ": " + says);
            e.Show(list.sheet);
            // The count is taken anew for each paste, so exactly one more box is required each
            // time; two boxes for one paste would fail as well as none.
            const int warnings = e.Warnings();
            e.Press(list.list, Qt::Key_V);
            ASSERT_EQ(e.Warnings(), warnings + 1);
            const QString warning = e.LastWarning();
            EXPECT_TRUE(warning.startsWith(QString::fromLatin1(list.caption) + QStringLiteral(": ") +
                                           QString::fromStdString(sentence)));
            EXPECT_NE(warning.toStdString().find(says), std::string::npos) << warning.left(300).toStdString();
        }
    }
    EXPECT_EQ(e.m().levelCount, 1);
    EXPECT_EQ(e.m().wallCount, 2);
    EXPECT_EQ(e.m().objectCount, 1);
    EXPECT_EQ(e.Status(), status) << "no step";
}

TEST_F(ListCopyPaste, TheKeysActOnlyOnTheirListAndFollowTheCanChecks) {
    Editor& e = source;
    auto action = [&e](const char* name) { return e.form.findChild<Action*>(QLatin1String(name)); };
    for (const char* name : {"EpLevelCopy", "EpLevelPaste", "WallCopy", "WallPaste", "ObjCopy", "ObjPaste"}) {
        ASSERT_NE(action(name), nullptr) << name;
        // An action of the window itself would answer its shortcut wherever the focus is. These
        // must not be in the window's list, so that Ctrl+C and Ctrl+V elsewhere keep their own
        // meaning.
        EXPECT_FALSE(e.form.actions().contains(action(name))) << name << " is not the window's";
    }
    EXPECT_FALSE(action("EpLevelPaste")->isEnabled()) << "the clipboard is empty";
    EXPECT_FALSE(action("EpLevelCopy")->isEnabled()) << "no level is selected";
    e.Select("EpList2", 0);
    EXPECT_TRUE(action("EpLevelCopy")->isEnabled());
    // Ctrl+C on the episode list copies no part; on the level list the level.
    e.Press("EpList1", Qt::Key_C);
    EXPECT_FALSE(ClipboardHoldsPart());
    e.Press("EpList2", Qt::Key_C);
    ASSERT_TRUE(ClipboardHoldsPart());
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(action("EpLevelPaste")->isEnabled()) << "follows the clipboard";
    e.Press("EpList2", Qt::Key_C);
    EXPECT_TRUE(action("EpLevelPaste")->isEnabled()) << "follows the clipboard";
    // The clipboard holds a level at this point and the paste action is enabled, so only the focus
    // on the episode list can keep the level count at 2.
    e.Press("EpList1", Qt::Key_V);
    EXPECT_EQ(e.m().levelCount, 2);
    e.Press("EpList2", Qt::Key_V);
    EXPECT_EQ(e.m().levelCount, 3);
}

}  // namespace

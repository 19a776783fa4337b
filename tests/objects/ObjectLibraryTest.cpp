/*
 * Drives the commands on the object library and its pictures, and checks that every change of
 * order or count carries the references along. Objects are named by number from the placed entries
 * of levels, from an enemy's power-up and, negated, from a weapon's damage; pictures are named by
 * frame entries that count from 1. A test builds the model directly, sets the selection that the
 * commands act on, runs one command and compares numbers and tags. The type in an object's
 * parameter 0 decides whether its other parameters hold references at all.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "objects/ObjectCommands.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"

using namespace corvane;

namespace {

class ObjectLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = AllocateModel();
        ResetModelSelections(*model_);
    }
    EditorModel& m() { return *model_; }

    void AddObjects(int n) {
        // A failing ASSERT leaves just this helper, and the test that called it goes on.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(AddObject(m()));
    }
    // A level whose list is `types`: entry 0 is the hero (its byte a direction).
    void AddLevel(std::vector<int> types, LevelKind kind = LevelKind::Action) {
        LevelRecord& level = m().levels[m().levelCount++];
        level.kind = kind;
        level.placedCount = static_cast<int>(types.size());
        // The type is one byte, which is why the values near 255 can serve as markers beside real
        // object numbers.
        for (std::size_t i = 0; i < types.size(); ++i) level.placed[i] = {1, 2, static_cast<std::uint8_t>(types[i])};
    }
    std::vector<int> Placed(int level) {
        std::vector<int> out;
        for (int i = 0; i < m().levels[level].placedCount; ++i) out.push_back(m().levels[level].placed[i].type);
        return out;
    }
    // Writes the type code straight into parameter 0, without the selection and the range check
    // that SetObjectType applies.
    void SetType(int object, int type) { m().objects[object].params[0] = type; }
    // Marks object i by its "Length *" slot so moves can be followed.
    void Tag(int n) {
        for (int i = 0; i < n; ++i) m().objects[i].params[1] = 1000 + i;
    }
    int TagOf(int i) { return m().objects[i].params[1]; }

    ModelPtr model_;
};

}  // namespace

TEST(ObjectTypes, LayoutsShowTheirSlotsUnderTheirTexts) {
    struct Case { int code; const char* name; std::size_t rows; const char* first; const char* last; };
    for (Case c : {Case{0, "Enemy", 10, "Length *", "Probability *"}, Case{1, "Friend", 11, "Length *", "Waypoint 8"},
                   Case{2, "Furniture", 1, "Length *", "Length *"}, Case{3, "Powerup", 4, "Length *", "Number per tick"},
                   Case{4, "Weapon", 6, "Range *", "Delay"}, Case{5, "Projectile", 5, "Length *", "Timer"}}) {
        EXPECT_STREQ(ObjectTypeName(c.code), c.name);
        const auto layout = ParameterLayout(c.code);
        ASSERT_EQ(layout.size(), c.rows) << c.name;
        EXPECT_STREQ(layout.front().text, c.first);
        EXPECT_STREQ(layout.back().text, c.last);
        // Slot 0 holds the type code, so the row with index r shows slot r + 1; "Power-up" at
        // index 8 is therefore slot 9 and "Damage" at index 4 is slot 5.
        for (std::size_t r = 0; r < layout.size(); ++r) EXPECT_EQ(layout[r].slot, int(r) + 1) << c.name;
    }
    EXPECT_STREQ(ParameterLayout(kEnemy)[8].text, "Power-up");
    EXPECT_STREQ(ParameterLayout(kWeapon)[4].text, "Damage");
    EXPECT_STREQ(ParameterLayout(kPowerup)[1].text, "Type");
    EXPECT_TRUE(ParameterLayout(6).empty());
    EXPECT_TRUE(ParameterLayout(-1).empty());
    EXPECT_EQ(ObjectTypeName(6), nullptr);
}

TEST_F(ObjectLibrary, ParameterTextMustBeAWhole32BitInteger) {
    AddObjects(1);
    m().selectedObject = 0;
    struct Case { const char* text; bool stored; int value; };
    for (Case c : {Case{"-12", true, -12}, Case{"12a", false, 0}, Case{"2147483647", true, INT_MAX},
                   Case{"-2147483648", true, INT_MIN}, Case{"2147483648", false, 0}, Case{"-2147483649", false, 0},
                   Case{"", false, 0}, Case{"-", false, 0}, Case{"1.5", false, 0}, Case{" 5", false, 0},
                   Case{"+7", true, 7}, Case{"+-7", false, 0}, Case{"0x10", false, 0}}) {
        // Cleared before each text, so a refused one is recognised by the 0 that remains.
        m().objects[0].params[8] = 0;
        EXPECT_EQ(SetParameterText(m(), 1, 8, c.text), c.stored) << c.text;
        EXPECT_EQ(m().objects[0].params[8], c.value) << c.text;
    }

    // Typing "12" then a letter: the second text stores nothing, 12 stays.
    EXPECT_TRUE(SetParameterText(m(), 1, 5, "12"));
    EXPECT_FALSE(SetParameterText(m(), 1, 5, "12a"));
    EXPECT_EQ(m().objects[0].params[5], 12);
    EXPECT_EQ(GetParameterText(m(), 1, 5), "12");
    EXPECT_EQ(GetParameterText(m(), 1, 11), "0") << "every slot exists, shown or not";

    // Only column 1 of rows 1..11 reaches the parameters; the type code is not one of them.
    for (auto [column, row] : {std::pair{0, 1}, {1, 0}, {1, 12}, {2, 1}, {-1, 3}}) {
        EXPECT_FALSE(SetParameterText(m(), column, row, "77")) << column << "," << row;
        EXPECT_FALSE(GetParameterText(m(), column, row).has_value());
    }
    // The attempt at column 1, row 0 above would have put 77 here, had it been let through.
    EXPECT_EQ(m().objects[0].params[0], kEnemy);

    m().selectedObject = 1;  // beyond the count: nothing selected
    EXPECT_FALSE(SetParameterText(m(), 1, 5, "3"));
    EXPECT_FALSE(GetParameterText(m(), 1, 5).has_value());
    EXPECT_EQ(m().objects[0].params[5], 12);
}

TEST_F(ObjectLibrary, ChangingTheTypeKeepsEverySlot) {
    AddObjects(2);
    m().selectedObject = 1;
    ASSERT_TRUE(SetObjectType(m(), kFriend, 6));
    for (int slot = 1; slot <= 11; ++slot) m().objects[1].params[slot] = slot * 10;
    // Furniture shows a single slot, so this switch hides the other ten; they must still hold
    // their values when the type goes back to Friend.
    ASSERT_TRUE(SetObjectType(m(), kFurniture, 6));
    ASSERT_TRUE(SetObjectType(m(), kFriend, 6));
    for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(m().objects[1].params[slot], slot * 10);

    // Out of the box's range, or without a selection: nothing changes.
    EXPECT_FALSE(SetObjectType(m(), 6, 6));
    EXPECT_FALSE(SetObjectType(m(), -1, 6));
    m().selectedObject = -1;
    EXPECT_FALSE(SetObjectType(m(), kWeapon, 6));
    EXPECT_EQ(m().objects[1].params[0], kFriend);
    EXPECT_EQ(m().objects[0].params[0], kEnemy);
}

TEST_F(ObjectLibrary, AddingStopsAt256ObjectsAndStartsAllZero) {
    AddObjects(1);
    // Slots past the count may hold old data, so AddObject has to clear the slot it takes into
    // use.
    m().objects[1].params[4] = 9;  // leftovers in the next slot
    m().objects[1].frames[7] = 3;
    m().objects[1].pictureCount = 5;
    AddObjects(255);
    EXPECT_EQ(m().objectCount, 256);
    EXPECT_FALSE(AddObject(m()));
    EXPECT_EQ(m().objectCount, 256);
    EXPECT_EQ(m().objects[1].params[4], 0);
    EXPECT_EQ(m().objects[1].frames[7], 0);
    EXPECT_EQ(m().objects[1].pictureCount, 0);
    EXPECT_EQ(m().selectedObject, -1) << "adding keeps the selection";
}

TEST_F(ObjectLibrary, DeletingRenumbersPlacedEntriesOnEveryLevelAndPowerUps) {
    AddObjects(6);
    Tag(6);
    m().objects[0].params[kEnemyPowerUpSlot] = 5;
    m().objects[1].params[kEnemyPowerUpSlot] = 3;   // the deleted number stays
    m().objects[2].params[kEnemyPowerUpSlot] = -4;  // negatives are no references
    SetType(4, kFriend);
    m().objects[4].params[kEnemyPowerUpSlot] = 5;   // a waypoint, not a reference
    AddLevel({5, 4, 3, 5, 2, 253, 254, 255});       // hero direction 5
    AddLevel({4, 4}, LevelKind::StoryText);         // a story text level's list too
    m().selectedObject = 3;

    ASSERT_TRUE(DeleteObject(m()));
    EXPECT_EQ(m().objectCount, 5);
    // References above 3 drop by one, so 4 becomes 3 and 5 becomes 4. A reference to the deleted 3
    // keeps its number and now means the former object 4. The hero's leading 5 is a direction, and
    // the markers from 253 up are no object numbers, so they stay.
    EXPECT_EQ(Placed(0), (std::vector<int>{5, 3, 3, 4, 2, 253, 254, 255}));
    EXPECT_EQ(Placed(1), (std::vector<int>{4, 3}));
    EXPECT_EQ(m().objects[0].params[kEnemyPowerUpSlot], 4);
    EXPECT_EQ(m().objects[1].params[kEnemyPowerUpSlot], 3);
    EXPECT_EQ(m().objects[2].params[kEnemyPowerUpSlot], -4);
    EXPECT_EQ(m().objects[3].params[kEnemyPowerUpSlot], 5) << "the former object 4 is a Friend";
    EXPECT_EQ((std::vector<int>{TagOf(0), TagOf(1), TagOf(2), TagOf(3), TagOf(4)}),
              (std::vector<int>{1000, 1001, 1002, 1004, 1005}));
    EXPECT_EQ(m().selectedObject, 3) << "the following object is now selected";

    m().selectedObject = 4;  // the last one
    ASSERT_TRUE(DeleteObject(m()));
    EXPECT_EQ(m().objectCount, 4);
    // The selection still says 4, but with four objects left that index is past the end. It
    // therefore counts as no selection, and the next delete is refused.
    EXPECT_EQ(SelectedObject(m()), nullptr);
    EXPECT_FALSE(DeleteObject(m()));
}

TEST_F(ObjectLibrary, DeletingRenumbersWeaponDamageReferences) {
    // Deleting object 0 from four: a Damage of -k names object k.
    struct Case { int damage; int after; };
    // Deleting object 0 moves each later object down by one, so -2 becomes -1, and -1 becomes 0.
    // Positive values are plain damage and stay. INT_MIN has no positive counterpart in 32 bits,
    // so code that negates it to find the object would overflow.
    for (Case c : {Case{0, 0} /* names the deleted object: stays */, Case{-2, -1}, Case{-1, 0}, Case{7, 7},
                   Case{INT_MIN, INT_MIN + 1}}) {
        // Each round deletes an object, so the count is put back and slot 3 is set up again; the
        // weapon then ends up in slot 2.
        m().objectCount = 4;
        SetType(3, kWeapon);
        m().objects[3].params[kWeaponDamageSlot] = c.damage;
        m().selectedObject = 0;
        ASSERT_TRUE(DeleteObject(m()));
        EXPECT_EQ(m().objects[2].params[kWeaponDamageSlot], c.after) << c.damage;
    }
}

TEST_F(ObjectLibrary, MovesExchangeObjectsAndEveryReferenceToThem) {
    AddObjects(4);
    Tag(4);
    SetType(3, kWeapon);
    m().objects[0].params[kEnemyPowerUpSlot] = 2;
    m().objects[1].params[kEnemyPowerUpSlot] = 1;
    m().objects[3].params[kWeaponDamageSlot] = -1;
    AddLevel({1, 1, 2, 3, 253, 0});  // hero direction 1
    m().selectedObject = 2;

    // Objects 1 and 2 change places, so both numbers must be swapped wherever they are used.
    // Replacing 1 by 2 and then 2 by 1 in two passes would merge them. The hero's direction 1
    // stays, while the placed 1, 2 become 2, 1.
    ASSERT_EQ(MoveObjectUp(m()), MoveOutcome::Moved);
    EXPECT_EQ(m().selectedObject, 1);
    EXPECT_EQ((std::vector<int>{TagOf(0), TagOf(1), TagOf(2), TagOf(3)}), (std::vector<int>{1000, 1002, 1001, 1003}));
    EXPECT_EQ(Placed(0), (std::vector<int>{1, 2, 1, 3, 253, 0}));
    EXPECT_EQ(m().objects[0].params[kEnemyPowerUpSlot], 1);
    EXPECT_EQ(m().objects[2].params[kEnemyPowerUpSlot], 2) << "the former object 1, naming itself";
    EXPECT_EQ(m().objects[3].params[kWeaponDamageSlot], -2);

    ASSERT_EQ(MoveObjectDown(m()), MoveOutcome::Moved);  // and back
    EXPECT_EQ(m().selectedObject, 2);
    EXPECT_EQ((std::vector<int>{TagOf(0), TagOf(1), TagOf(2), TagOf(3)}), (std::vector<int>{1000, 1001, 1002, 1003}));
    EXPECT_EQ(Placed(0), (std::vector<int>{1, 1, 2, 3, 253, 0}));
    EXPECT_EQ(m().objects[3].params[kWeaponDamageSlot], -1);

    // At the ends, or without a selection, nothing moves.
    for (auto [selected, up] : {std::pair{0, true}, {3, false}, {-1, true}, {-1, false}, {4, true}}) {
        m().selectedObject = selected;
        EXPECT_EQ(up ? MoveObjectUp(m()) : MoveObjectDown(m()), MoveOutcome::NotMoved) << selected;
        EXPECT_EQ(m().selectedObject, selected);
    }
    EXPECT_EQ(Placed(0), (std::vector<int>{1, 1, 2, 3, 253, 0}));
}

// A placed entry can name objects up to 252, because 253 and above are markers. Swapping 252 with
// 253 would turn a placed 252 into a marker, so the command refuses before it changes anything. A
// power-up is a 32-bit number and could hold 253, but it must stay unchanged along with the rest.
TEST_F(ObjectLibrary, Exchanging252And253IsRefusedWhileObject252IsPlaced) {
    AddObjects(256);
    m().objects[252].params[1] = 252;
    m().objects[253].params[1] = 253;
    m().objects[0].params[kEnemyPowerUpSlot] = 252;
    AddLevel({252, 253, 254, 255, 251});
    // This entry causes the refusal. The 252 at the head of the first level does not, as the
    // exchange below succeeds with it still there.
    AddLevel({0, 252});

    for (int selected : {252, 253}) {
        m().selectedObject = selected;
        EXPECT_EQ(selected == 252 ? MoveObjectDown(m()) : MoveObjectUp(m()), MoveOutcome::ReservedValue);
        EXPECT_EQ(m().selectedObject, selected);
        EXPECT_EQ(m().objects[252].params[1], 252);
        EXPECT_EQ(m().objects[0].params[kEnemyPowerUpSlot], 252);
        EXPECT_EQ(Placed(1), (std::vector<int>{0, 252}));
    }

    // Once no placed entry names 252 the exchange goes through; markers stay.
    m().levels[1].placed[1].type = 7;
    m().selectedObject = 253;
    ASSERT_EQ(MoveObjectUp(m()), MoveOutcome::Moved);
    EXPECT_EQ(m().objects[252].params[1], 253);
    EXPECT_EQ(m().objects[0].params[kEnemyPowerUpSlot], 253);
    // The second value, 253, is a placed marker. It is not rewritten to 252 although object 253
    // has moved there.
    EXPECT_EQ(Placed(0), (std::vector<int>{252, 253, 254, 255, 251})) << "hero 252 is a direction";
    EXPECT_EQ(m().selectedObject, 252);

    // Other exchanges near the end are not affected by placed 252s.
    m().levels[1].placed[1].type = 252;
    // Exchanging 251 with 252 keeps both numbers below the markers, so placed entries can follow
    // in both directions.
    m().selectedObject = 251;
    ASSERT_EQ(MoveObjectDown(m()), MoveOutcome::Moved);
    EXPECT_EQ(Placed(1), (std::vector<int>{0, 251}));
    EXPECT_EQ(Placed(0), (std::vector<int>{252, 253, 254, 255, 252}));
}

TEST_F(ObjectLibrary, PictureCommandsKeepFramesOnTheirPictures) {
    AddObjects(1);
    m().selectedObject = 0;
    ObjectRecord& object = m().objects[0];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(AddObjectPicture(m()));
        object.pictures[i].horizSize = static_cast<std::uint8_t>(10 + i);  // marks picture i + 1
    }
    auto frames = [&] { return std::vector<int>(object.frames, object.frames + 4); };
    auto marks = [&] {
        std::vector<int> out;
        for (int i = 0; i < object.pictureCount; ++i) out.push_back(object.pictures[i].horizSize);
        return out;
    };
    // Restores the four pictures, their marks and the frames 1 to 4, since each case alters them
    // in place.
    auto reset = [&] {
        object.pictureCount = 4;
        for (int i = 0; i < 4; ++i) object.frames[i] = i + 1, object.pictures[i].horizSize = static_cast<std::uint8_t>(10 + i);
    };

    struct Case { const char* command; int selected; std::vector<int> frames; std::vector<int> marks; int selectedAfter; };
    const std::vector<Case> cases = {
        {"delete", 1, {1, 1, 2, 3}, {10, 12, 13}, 1},
        {"delete", 0, {0, 1, 2, 3}, {11, 12, 13}, 0},
        {"delete", 3, {1, 2, 3, 3}, {10, 11, 12}, 3},
        {"up", 1, {2, 1, 3, 4}, {11, 10, 12, 13}, 0},
        {"down", 1, {1, 3, 2, 4}, {10, 12, 11, 13}, 2},
        {"up", 0, {1, 2, 3, 4}, {10, 11, 12, 13}, 0},
        {"down", 3, {1, 2, 3, 4}, {10, 11, 12, 13}, 3},
        {"delete", 4, {1, 2, 3, 4}, {10, 11, 12, 13}, 4},
    };
    for (const Case& c : cases) {
        reset();
        m().selectedPicture = c.selected;
        const std::string command = c.command;
        // The results are not checked, because the list also holds commands that must do nothing,
        // such as moving the first picture up.
        if (command == "delete") DeleteObjectPicture(m());
        else if (command == "up") MoveObjectPictureUp(m());
        else MoveObjectPictureDown(m());
        EXPECT_EQ(frames(), c.frames) << c.command << " " << c.selected;
        EXPECT_EQ(marks(), c.marks) << c.command << " " << c.selected;
        EXPECT_EQ(m().selectedPicture, c.selectedAfter) << c.command << " " << c.selected;
    }
}

TEST_F(ObjectLibrary, NewPicturesAreOneMaskedOutPixelUpTo42) {
    AddObjects(2);
    EXPECT_FALSE(AddObjectPicture(m())) << "no object selected";
    SelectObject(m(), 1);
    ObjectRecord& object = m().objects[1];
    std::memset(&object.pictures[0], 0x5A, sizeof(ObjectPicture));  // leftovers
    for (int i = 0; i < kMaxPictures; ++i) ASSERT_TRUE(AddObjectPicture(m()));
    EXPECT_FALSE(AddObjectPicture(m()));
    EXPECT_EQ(object.pictureCount, 42);
    const ObjectPicture& p = object.pictures[0];
    EXPECT_EQ((std::vector<int>{p.horizSize, p.vertSize, p.horizShift, p.vertShift}), (std::vector<int>{0, 0, 0, 0}));
    // The first byte holds the width above its lowest bit, so 3 means a width of 1.
    EXPECT_EQ((std::vector<int>{p.picture[0], p.picture[1], p.picture[2]}), (std::vector<int>{3, 129, 0}));
    EXPECT_EQ(PicturePixelColor(p.picture, 0, 0), kPictureMaskedColor);
    EXPECT_EQ(m().selectedPicture, -1) << "adding keeps the selection";
}

TEST_F(ObjectLibrary, PlacementValuesStoreTheirLow8BitsIntoTheSelectedPicture) {
    AddObjects(1);
    SelectObject(m(), 0);
    ASSERT_TRUE(AddObjectPicture(m()));
    EXPECT_FALSE(SetPlacementValue(m(), PlacementField::VertShift, 14)) << "no picture selected";
    m().selectedPicture = 0;
    struct Case { PlacementField field; int value; int read; };
    // Just the low 8 bits are kept: 300 becomes 300 - 256 = 44. Sizes read back as unsigned, so
    // 128 stays 128, while shifts are signed, so 200 reads as 200 - 256 = -56.
    for (Case c : {Case{PlacementField::HorizSize, 128, 128}, Case{PlacementField::VertSize, 300, 44},
                   Case{PlacementField::HorizShift, -128, -128}, Case{PlacementField::VertShift, 200, -56},
                   Case{PlacementField::VertShift, 14, 14}}) {
        ASSERT_TRUE(SetPlacementValue(m(), c.field, c.value));
        EXPECT_EQ(PlacementValue(m().objects[0].pictures[0], c.field), c.read) << c.value;
    }
    const ObjectPicture& p = m().objects[0].pictures[0];
    // All four fields are read again at the end, to show that storing one did not disturb its
    // neighbours.
    EXPECT_EQ((std::vector<int>{p.horizSize, p.vertSize, p.horizShift, p.vertShift}),
              (std::vector<int>{128, 44, -128, 14}));
}

TEST(ObjectPlacement, CeilingAndFloorCentreTheVerticalShift) {
    struct Case { int size, ceiling, floor; };
    // The floor shift is (128 - size) / 2 rounded toward zero, and the ceiling shift is its
    // negative. Size 100 gives 28 / 2 = 14; size 63 gives 65 / 2 = 32; size 127 leaves 1 / 2 = 0,
    // the same as the full 128.
    for (Case c : {Case{100, -14, 14}, Case{63, -32, 32}, Case{0, -64, 64}, Case{128, 0, 0}, Case{127, 0, 0},
                   Case{1, -63, 63}}) {
        EXPECT_EQ(CeilingShift(c.size), c.ceiling) << c.size;
        EXPECT_EQ(FloorShift(c.size), c.floor) << c.size;
    }
}

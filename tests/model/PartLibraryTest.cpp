/*
 * Checks how the walls and objects of a part find their place in the library of another episode. A
 * part is copied from `source`; `PlanLibrary` maps each number it uses to an equal entry of
 * `target` or to a new one at the end, and the paste and insert functions apply such a mapping to
 * cells, doors and placed entries. The second fixture adds objects that name other objects, where
 * equality also depends on where the named object lands. Records are told apart by tags, so a test
 * can follow an entry from its old number to its new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "episodes/LevelParts.h"
#include "map/Regions.h"
#include "model/DocumentHistory.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/PartLibrary.h"
#include "support/DrawnLevels.h"

namespace corvane {
namespace {

// A wall whose face picture tells it apart: `tag` x 1 pixels, one bit each,
// all set; `corner` adds a corner picture of `corner` x 1.
WallRecord TaggedWall(int tag, int corner = 0) {
    // Starts from all zeros, so that two walls made with the same arguments agree in every field
    // not set below.
    WallRecord wall{};
    // The first header byte holds the width shifted left by one: tag 3 gives 6. Tags up to 127 fit
    // into the byte; the highest one used here is 83.
    wall.image[0] = static_cast<std::uint8_t>(tag << 1);
    wall.image[1] = 1;
    // 16 bytes are 128 pixels, enough for any tag that fits the header.
    std::memset(wall.image + 2, 0xFF, 16);
    if (corner > 0) {
        wall.cornerImage[0] = static_cast<std::uint8_t>(corner << 1);
        wall.cornerImage[1] = 1;
        wall.useCornerImage = 1;
    }
    return wall;
}

// The tag sits in a parameter and the picture is the same for all, so objects with different tags
// differ in that one number. `params[0]` is the type, as in `NamingObject`.
ObjectRecord TaggedObject(int tag) {
    ObjectRecord object{};
    object.params[0] = 2;
    object.params[3] = tag;
    object.pictureCount = 1;
    object.frames[0] = 1;
    object.pictures[0].horizSize = 64;
    object.pictures[0].picture[0] = 2;   // 1 x 1
    object.pictures[0].picture[1] = 1;
    return object;
}

class PartLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = AllocateModel();
        target = AllocateModel();
        part = AllocatePart();
        // Source: walls tagged 1..4, objects tagged 11..13; a level using
        // walls 0, 2 (a door) and 3, objects 0 and 1.
        test::OneLevelEpisode(*source,
                              {"+-+3+-+ ",
                               "|H 1 0| ",
                               "+ + + + ",
                               "|     | ",
                               "+-+-+-+ ",
                               "        "},
                              4, 3, "Source");
        source->selectedLevel = 0;
        // Tags start at 1 because the tag is the picture's width: wall w has tag w + 1.
        for (int w = 0; w < 4; ++w) source->walls[w] = TaggedWall(w + 1);
        for (int o = 0; o < 3; ++o) source->objects[o] = TaggedObject(o + 11);
        // Replaces the drawn top edge of column 1, row 1 by a door. One number holds the door
        // flag, the kind and the wall, here 2, so renumbering has to change the wall and keep the
        // rest.
        source->levels[0].cells[1][1].topWall = kDoorFlag | static_cast<int>(DoorKind::Left) | 2;
        // Target: wall 2 of the source at 0, another wall, wall 0 at 2;
        // object 1 of the source at 0.
        test::OneLevelEpisode(*target, test::kClosedRoom, 3, 1, "Target");
        target->selectedLevel = 0;
        target->walls[0] = TaggedWall(3);
        target->walls[1] = TaggedWall(9);
        target->walls[2] = TaggedWall(1);
        target->objects[0] = TaggedObject(12);
    }
    ModelPtr source;
    ModelPtr target;
    PartPtr part;
};

TEST_F(PartLibraryTest, WallsAndObjectsAreMatchedByTheirBytesAndTheRestAppended) {
    // Columns 0 to 2 and rows 0 to 1, both ends included. Wall 1 and object 2 aren't used there
    // and stay out of the part.
    ASSERT_TRUE(CopyRegion(*source, {0, 0, 2, 1}, *part, false));
    ASSERT_EQ(part->wallCount, 3);   // walls 0, 2, 3
    ASSERT_EQ(part->objectCount, 2); // objects 0, 1
    LibraryPlan plan;
    const Outcome planned = PlanLibrary(*target, *part, plan);
    ASSERT_TRUE(planned) << planned.Reason();
    // The targets are indexed by the number in the source, not by the position in the part: wall 3
    // is the part's third wall, but its entry is `wallTarget[3]`.
    EXPECT_EQ(plan.wallTarget[0], 2);
    EXPECT_EQ(plan.wallTarget[2], 0);
    EXPECT_EQ(plan.wallTarget[3], 3);   // appended
    EXPECT_EQ(plan.objectTarget[1], 0);
    EXPECT_EQ(plan.objectTarget[0], 1); // appended
    EXPECT_EQ(LibraryAdditionText(plan), "1 wall and 1 object added to the library");

    const PasteOutcome pasted = PasteRegion(*target, *part, 0, 0);
    ASSERT_TRUE(pasted) << pasted.Reason();
    EXPECT_EQ(PasteText(pasted), "1 wall and 1 object added to the library");
    EXPECT_EQ(target->wallCount, 4);
    EXPECT_TRUE(SameWall(target->walls[3], source->walls[3]));
    EXPECT_TRUE(SameObject(target->objects[1], source->objects[0]));
    const LevelRecord& level = target->levels[0];
    EXPECT_EQ(level.cells[0][0].topWall, 2);   // wall 0 of the source
    EXPECT_EQ(level.cells[1][0].topWall, 3);
    // The door's wall went from 2 to 0, while its flag and kind are the same as before.
    EXPECT_EQ(level.cells[1][1].topWall, kDoorFlag | static_cast<int>(DoorKind::Left) | 0);
    ASSERT_EQ(level.placedCount, 3);
    // The two types have changed places: 1 became 0 by a match and 0 became 1 by being appended.
    // Renumbering one after the other in place, without telling old numbers from new ones, would
    // mix them up.
    EXPECT_EQ(level.placed[1].type, 0);   // object 1 of the source
    EXPECT_EQ(level.placed[2].type, 1);   // object 0, appended
}

TEST_F(PartLibraryTest, AMatchAtTheSourcesOwnNumberIsPreferredAndCornersMustAgree) {
    // Pasted back where it came from, every number stays although walls 1 and
    // 2 look alike there.
    source->walls[2] = TaggedWall(2);
    // Takes wall 2 alone, as the end isn't included. Wall 1 has the same bytes and comes first, so
    // a plain search from the start would answer 1.
    ASSERT_TRUE(CopyWallsToPart(*source, 2, 3, *part));
    LibraryPlan plan;
    ASSERT_TRUE(PlanLibrary(*source, *part, plan));
    EXPECT_EQ(plan.wallTarget[2], 2);
    EXPECT_EQ(plan.wallsAdded, 0);
    // The same face with a corner picture is another wall.
    source->walls[2] = TaggedWall(2, 5);
    ASSERT_TRUE(CopyWallsToPart(*source, 2, 3, *part));
    ASSERT_TRUE(PlanLibrary(*target, *part, plan));
    EXPECT_EQ(plan.wallsAdded, 1);
    // The faces are equal and the corners differ by one pixel in width, so the corner pictures
    // take part in the comparison.
    EXPECT_FALSE(SameWall(TaggedWall(2, 5), TaggedWall(2, 6)));
    EXPECT_TRUE(SameWall(TaggedWall(2, 5), TaggedWall(2, 5)));
}

TEST_F(PartLibraryTest, AFullLibraryOrANumberADoorOrPlacedEntryCannotNameRefusesAndChangesNothing) {
    ASSERT_TRUE(CopyRegion(*source, {0, 0, 2, 1}, *part, false));
    struct Case {
        int walls;
        int objects;
        const char* refusal;
    };
    // The libraries are filled with tags that match nothing, so walls 0, 2, 3 and objects 0, 1
    // would all be appended. With 16 walls they would get 16, 17 and 18, and the door's wall 2
    // would be 17, above the 15 a door can name. With 253 objects, object 0 would get 253, one
    // above the highest number a placed entry can name, although the library itself still has
    // room.
    const Case cases[] = {
        {64, 1, "The wall library has no room: 3 walls would be added to its 64, and it holds at most 64."},
        {3, 256, "The object library has no room: 2 objects would be added to its 256, and it holds at most 256."},
        {16, 1, "A door uses wall 2, which would be added as wall 17: doors can use only walls 0 to 15."},
        {3, 253, "A placed entry names object 0, which would be added as object 253: placed entries can name only "
                 "objects 0 to 252."},
    };
    for (const Case& c : cases) {
        target->wallCount = c.walls;
        target->objectCount = c.objects;
        // Tags from 20 and from 100 keep clear of the source's 1 to 4 and 11 to 13.
        for (int w = 0; w < c.walls; ++w) target->walls[w] = TaggedWall(20 + w);
        for (int o = 0; o < c.objects; ++o) target->objects[o] = TaggedObject(100 + o);
        // Keeps the raw bytes of the whole level, so that the comparison after the refusal notices
        // a change in any of its fields.
        const std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t*>(&target->levels[0]),
                                               reinterpret_cast<std::uint8_t*>(&target->levels[0] + 1));
        const PasteOutcome pasted = PasteRegion(*target, *part, 0, 0);
        EXPECT_TRUE(pasted.IsRefused());
        EXPECT_EQ(pasted.Reason(), c.refusal);
        EXPECT_EQ(target->wallCount, c.walls);
        EXPECT_EQ(target->objectCount, c.objects);
        EXPECT_TRUE(std::memcmp(before.data(), &target->levels[0], before.size()) == 0) << c.refusal;
    }
}

TEST_F(PartLibraryTest, ALevelComesWithItsWallsAndObjectsAndIsOneUndoStep) {
    ASSERT_TRUE(CopyLevelToPart(*source, 0, *part));
    DocumentHistory history(std::size_t{16} << 20);
    {
        // The block ends the life of the edit before the history is asked to undo it.
        DocumentEdit edit(&history, *target, 0);
        const OutcomeOf<LevelInserted> result = InsertLevelPart(*target, *part);
        ASSERT_TRUE(result) << result.Reason();
        EXPECT_EQ(result.Value().added, "1 wall and 1 object added to the library");
        // The target had level 0 alone, so the new one comes after it.
        EXPECT_EQ(result.Value().level, 1);
    }
    ASSERT_EQ(target->levelCount, 2);
    const LevelRecord& inserted = target->levels[1];
    EXPECT_EQ(NameView(inserted.name), "Level");
    // The whole level came over, 4 cells wide, and not just the 3 columns that the region tests
    // copy.
    EXPECT_EQ(inserted.width, 4);
    EXPECT_EQ(inserted.cells[1][0].topWall, 3);
    EXPECT_EQ(inserted.placedCount, 3);
    EXPECT_EQ(inserted.placed[0].x, 0);   // the hero
    // One undo has to take back the level, the wall and the object together; if the library had
    // its own step, the counts below would still include the additions.
    ASSERT_TRUE(history.Undo(*target));
    EXPECT_EQ(target->levelCount, 1);
    EXPECT_EQ(target->wallCount, 3);
    EXPECT_EQ(target->objectCount, 1);

    // Raises just the count: the refusal has to follow from it. `CanInsertLevelPart` and the
    // insertion itself must give the same answer.
    target->levelCount = kMaxLevels;
    EXPECT_FALSE(CanInsertLevelPart(*target, *part));
    EXPECT_EQ(InsertLevelPart(*target, *part).Reason(), "The episode holds 256 levels, as many as it can.");
}

TEST_F(PartLibraryTest, PastedWallsAndObjectsAreFoundWhenTheLibraryHoldsThemAlready) {
    // Objects 0 to 2, tagged 11 to 13. The target holds 12 already, so 11 goes to 1 and 13 to 2.
    ASSERT_TRUE(CopyObjectsToPart(*source, 0, 3, *part));
    OutcomeOf<LibraryPasted> result = PasteLibraryPart(*target, *part);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.Value().added, "2 objects added to the library");
    EXPECT_EQ(result.Value().firstObject, 1);
    EXPECT_EQ(target->objectCount, 3);
    // The same part again: what the first paste appended is now matched, so pasting twice doesn't
    // make the library grow.
    result = PasteLibraryPart(*target, *part);
    EXPECT_EQ(result.Value().added, "Nothing added: the library holds the same already");
    EXPECT_EQ(target->objectCount, 3);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// An object of type `type` told apart by `tag`, whose reference slot (an
// "Enemy"'s "Power-up", a "Weapon"'s "Damage") holds `reference`.
ObjectRecord NamingObject(std::int32_t type, int tag, std::int32_t reference) {
    // The tag is in `params[1]` here and not in `params[3]` as in `TaggedObject`. A weapon gets
    // its reference in the damage slot, where object n is written as -n; for other types it goes
    // into the power-up slot as it is.
    ObjectRecord object{};
    object.params[0] = type;
    object.params[1] = tag;
    object.params[type == kWeapon ? kWeaponDamageSlot : kEnemyPowerUpSlot] = reference;
    return object;
}

// Meant for objects made with `kEnemy`; weapons keep their reference in another slot, which the
// tests read directly.
std::int32_t PowerUp(const EditorModel& m, int object) { return m.objects[object].params[kEnemyPowerUpSlot]; }

class PartReferencesTest : public PartLibraryTest {
protected:
    void SetUp() override {
        // Has to come first: it allocates the models and the part used below.
        PartLibraryTest::SetUp();
        // 1 and 2 name 3; 4 names 0, which stays behind; 5 names itself.
        const ObjectRecord objects[] = {TaggedObject(11),
                                        NamingObject(kEnemy, 21, 3),
                                        NamingObject(kWeapon, 22, -3),
                                        TaggedObject(13),
                                        NamingObject(kEnemy, 24, 0),
                                        NamingObject(kEnemy, 25, 5)};
        SetLibrary(*source, objects);
        // Leaves out object 0, so the reference of object 4 leads out of the part.
        ASSERT_TRUE(CopyObjectsToPart(*source, 1, 6, *part));
    }
    // Taking the array by reference lets the compiler find N, so the count always agrees with the
    // list. Records beyond it keep their old content, and the count alone shuts them out.
    template <std::size_t N>
    static void SetLibrary(EditorModel& m, const ObjectRecord (&objects)[N]) {
        m.objectCount = static_cast<std::int32_t>(N);
        std::copy(objects, objects + N, m.objects);
    }
    // Uses EXPECT because the ASSERT macros return without a value and so can't stand in a
    // function that gives back a result.
    LibraryPasted Paste() {
        const OutcomeOf<LibraryPasted> result = PasteLibraryPart(*target, *part);
        EXPECT_TRUE(result) << result.Reason();
        return result.Value();
    }
};

TEST_F(PartReferencesTest, AppendedObjectsNameTheObjectsOfThePartWhereTheyLanded) {
    const ObjectRecord library[] = {TaggedObject(90), TaggedObject(91)};
    SetLibrary(*target, library);
    EXPECT_EQ(Paste().added, "5 objects added to the library");
    // Each source number moves up by one, and so do the references: 3 becomes 4, and the weapon's
    // -3 becomes -4.
    ASSERT_EQ(target->objectCount, 7);   // source 1..5 at 2..6
    EXPECT_TRUE(SameObject(target->objects[4], source->objects[3]));
    EXPECT_EQ(PowerUp(*target, 2), 4);
    EXPECT_EQ(target->objects[3].params[kWeaponDamageSlot], -4);
    EXPECT_EQ(PowerUp(*target, 5), 0) << "object 0 of the source is not in the part";
    EXPECT_EQ(PowerUp(*target, 6), 6) << "names itself";
}

TEST_F(PartReferencesTest, AnObjectNamedByTheAppendedOnesIsMatched) {
    const ObjectRecord library[] = {TaggedObject(90), TaggedObject(13)};
    SetLibrary(*target, library);
    EXPECT_EQ(Paste().added, "4 objects added to the library");
    // The match takes no new place, so the numbers don't shift evenly: 1 and 2 move up by one,
    // while 4 and 5 happen to keep theirs. The references to 3 now have to lead to 1.
    ASSERT_EQ(target->objectCount, 6);   // source 3 matched at 1; 1, 2, 4, 5 at 2..5
    EXPECT_EQ(PowerUp(*target, 2), 1);
    EXPECT_EQ(target->objects[3].params[kWeaponDamageSlot], -1);
    EXPECT_EQ(PowerUp(*target, 4), 0);
    EXPECT_EQ(PowerUp(*target, 5), 5);
}

TEST_F(PartReferencesTest, AnObjectMatchesOnlyALibraryObjectNamingTheSameObject) {
    // Object 3 names object 3 as the source's object 1 does, but the source's
    // object 3 lands at 2: object 4 is the match. Object 5 names itself, as
    // the source's object 5 does.
    const ObjectRecord library[] = {TaggedObject(90), TaggedObject(91), TaggedObject(13), NamingObject(kEnemy, 21, 3),
                                    NamingObject(kEnemy, 21, 2), NamingObject(kEnemy, 25, 5)};
    SetLibrary(*target, library);
    LibraryPlan plan;
    ASSERT_TRUE(PlanLibrary(*target, *part, plan));
    // Objects 1 and 3 depend on each other's result: once 3 is known to land at 2, the copy of 1
    // that names 2 is the right one, though the bytes of library object 3 equal those of the
    // source's object 1.
    EXPECT_EQ(plan.objectTarget[3], 2);
    EXPECT_EQ(plan.objectTarget[1], 4);
    EXPECT_EQ(plan.objectTarget[5], 5);
    EXPECT_EQ(plan.objectsAdded, 2);   // 2 and 4

    // Pasted back where they came from, all keep their numbers.
    ASSERT_TRUE(PlanLibrary(*source, *part, plan));
    // Object 4 is matched too, although the object 0 it names isn't in the part.
    EXPECT_EQ(plan.objectsAdded, 0);
    for (int o = 1; o < 6; ++o) EXPECT_EQ(plan.objectTarget[o], o);
}

TEST_F(PartReferencesTest, ObjectsThatNameEachOtherMatchOnlyTogether) {
    // Neither of the two can be settled before the other: 1 is equal if 2 is, and 2 is equal if 1
    // is. In their own library both hold, so nothing is added.
    const ObjectRecord loop[] = {TaggedObject(11), NamingObject(kEnemy, 31, 2), NamingObject(kEnemy, 32, 1)};
    SetLibrary(*source, loop);
    ASSERT_TRUE(CopyObjectsToPart(*source, 1, 3, *part));
    LibraryPlan plan;
    ASSERT_TRUE(PlanLibrary(*source, *part, plan));
    EXPECT_EQ(plan.objectsAdded, 0);

    // The library's copy of object 2 names its object 1, which is not object 1
    // of the source: both are added and name each other.
    const ObjectRecord library[] = {NamingObject(kEnemy, 32, 1), TaggedObject(90)};
    SetLibrary(*target, library);
    EXPECT_EQ(Paste().added, "2 objects added to the library");
    // Source 1 lands at 2 and source 2 at 3, so their references turn from 2 and 1 into 3 and 2.
    // Library object 0 has the same bytes as source object 2 and still isn't used, because the
    // object 1 it names has tag 90 and not 31.
    ASSERT_EQ(target->objectCount, 4);
    EXPECT_EQ(target->objects[2].params[1], 31);
    EXPECT_EQ(PowerUp(*target, 2), 3);
    EXPECT_EQ(PowerUp(*target, 3), 2);
}

}  // namespace
}  // namespace corvane

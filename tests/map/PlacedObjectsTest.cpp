/*
 * Checks the commands that add, delete, reorder, retype and position the entries of a level's
 * placed list. Entry 0 is the hero and its type byte holds half its direction in degrees; in later
 * entries the byte is an object number or a marker from 253 to 255. Commands work on the entry
 * named by the model's selectedPlaced, which may also be -1 or lie beyond the list. Most tests
 * rebuild the level for each case, set that selection, run one command and compare the whole list.
 */
#include "map/PlacedObjects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "map/PlacedEntries.h"

namespace corvane {
namespace {

using test::Entry;

// One episode with one selected 10 x 8 action level holding `entries`, and
// `objects` objects in the library.
class PlacedObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModelSelections(m); }

    // Rebuilds level 0 and selects it, but leaves selectedPlaced alone; a test that depends on the
    // selected entry sets it after this call. The order of the entries matters, because the first
    // becomes the hero.
    LevelRecord& Level(std::initializer_list<Entry> entries, int objects = 5) {
        m.episodeCount = 1;
        m.selectedEpisode = 0;
        m.levelCount = 1;
        m.selectedLevel = 0;
        m.objectCount = objects;
        LevelRecord& level = m.levels[0];
        InitNewLevel(level);
        level.width = 10;
        level.height = 8;
        // The list starts empty whatever InitNewLevel puts in it, so the level holds exactly the
        // given entries.
        level.placedCount = 0;
        for (const Entry& e : entries)
            level.placed[level.placedCount++] = {static_cast<std::uint8_t>(e.x), static_cast<std::uint8_t>(e.y),
                                                 static_cast<std::uint8_t>(e.type)};
        return level;
    }

    // The member hides the free function of the same name inside this class, so the call has to
    // name its namespace.
    std::vector<Entry> Entries() const { return test::Entries(m.levels[0]); }

    ModelPtr model = AllocateModel();
    // Must stay below the model: members are initialised in the order of their declaration, and
    // this reference binds to the allocated object.
    EditorModel& m = *model;
};

TEST_F(PlacedObjectsTest, AddTakesTheTypeFromTheChoiceAndSelectsTheEntry) {
    // With 5 objects the choice list holds "0".."4", then "253", "254", "255".
    struct Case {
        const char* what;
        int entries;   // entries before (0 = empty list)
        int objects;
        int choice;
        PlacedOutcome outcome;
        int type;
    };
    constexpr auto kDone = PlacedOutcome::Done;
    // A choice below the object count is the type itself; the three after it are markers, counted
    // from 253. With 5 objects, choice 6 gives 253 + (6 - 5) = 254; with 256 objects, choice 257
    // gives 254 too. Object 253 of a full library is refused, because its number could not be told
    // from the marker.
    const Case cases[] = {
        {"first entry is the hero, direction 0", 0, 5, 3, kDone, 0},
        {"object item", 1, 5, 3, kDone, 3},
        {"last object item", 1, 5, 4, kDone, 4},
        {"marker 253", 1, 5, 5, kDone, 253},
        {"marker 254", 1, 5, 6, kDone, 254},
        {"marker 255", 1, 5, 7, kDone, 255},
        {"nothing chosen", 1, 5, -1, kDone, 0},
        {"no item at that position", 1, 5, 8, kDone, 0},
        {"empty library, marker 254", 1, 0, 1, kDone, 254},
        {"object 252 of a full library", 1, 256, 252, kDone, 252},
        {"object 253 would read as a marker", 1, 256, 253, PlacedOutcome::ReservedValue, 0},
        {"the hero takes no type, not even a refused one", 0, 256, 253, kDone, 0},
        {"marker after a full library", 1, 256, 257, kDone, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecord& level = Level({}, c.objects);
        // Type 9 is not a result expected in any case, so an old entry cannot pass for the new
        // one.
        for (int i = 0; i < c.entries; ++i) level.placed[level.placedCount++] = {5, 5, 9};
        m.selectedPlaced = -1;
        EXPECT_EQ(AddPlacedObject(m, c.choice), c.outcome);
        if (c.outcome != kDone) {
            // A refused type must leave both the list and the selection as they were.
            EXPECT_EQ(level.placedCount, c.entries);
            EXPECT_EQ(m.selectedPlaced, -1);
            continue;
        }
        // Stops here on a wrong count, since the last entry is read next. A new entry starts at
        // cell (0, 0), and its index is the old count.
        ASSERT_EQ(level.placedCount, c.entries + 1);
        EXPECT_EQ(Entries().back(), (Entry{0, 0, c.type}));
        EXPECT_EQ(m.selectedPlaced, c.entries);
    }
}

TEST_F(PlacedObjectsTest, AddStopsAt1024EntriesAndWithoutALevel) {
    LevelRecord& level = Level({});
    // Only the count is set, which is enough to bring the list one short of full; the entries
    // themselves are not looked at here.
    level.placedCount = kMaxPlaced - 1;
    EXPECT_EQ(AddPlacedObject(m, 0), PlacedOutcome::Done);
    EXPECT_EQ(level.placedCount, kMaxPlaced);
    m.selectedPlaced = 3;
    // A full list is left alone, and so is the selection: it does not jump to an entry that was
    // never added.
    EXPECT_EQ(AddPlacedObject(m, 0), PlacedOutcome::Unchanged);
    EXPECT_EQ(level.placedCount, kMaxPlaced);
    EXPECT_EQ(m.selectedPlaced, 3);

    m.selectedLevel = -1;
    EXPECT_EQ(AddPlacedObject(m, 0), PlacedOutcome::Unchanged);
}

TEST_F(PlacedObjectsTest, DeleteKeepsTheSelectionPosition) {
    struct Case {
        const char* what;
        int selected;
        bool deleted;
        std::vector<Entry> after;
        bool stillSelected;   // the selection names an entry afterwards
    };
    const Case cases[] = {
        {"the hero: the next entry becomes the hero", 0, true, {{2, 2, 3}, {3, 3, 254}}, true},
        {"a middle entry", 1, true, {{1, 1, 10}, {3, 3, 254}}, true},
        {"the last entry", 2, true, {{1, 1, 10}, {2, 2, 3}}, false},
        {"nothing selected", -1, false, {{1, 1, 10}, {2, 2, 3}, {3, 3, 254}}, false},
        {"selection beyond the list", 3, false, {{1, 1, 10}, {2, 2, 3}, {3, 3, 254}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level({{1, 1, 10}, {2, 2, 3}, {3, 3, 254}});
        m.selectedPlaced = c.selected;
        EXPECT_EQ(DeletePlacedObject(m), c.deleted);
        EXPECT_EQ(Entries(), c.after);
        // The index stays while the entries behind it move up. Deleting entry 1 of 3 therefore
        // selects the old entry 2; deleting the last one leaves the index just past the end, where
        // it names nothing.
        EXPECT_EQ(m.selectedPlaced, c.selected);
        EXPECT_EQ(PlacedSelected(m), c.stillSelected);
    }
    // After deleting entry 0, object 3's type byte is read as the hero's direction.
    Level({{1, 1, 10}, {2, 2, 3}});
    m.selectedPlaced = 0;
    ASSERT_TRUE(DeletePlacedObject(m));
    // Entry (2, 2) moved to the front with its type byte of 3, which now reads as 3 * 2 = 6
    // degrees.
    EXPECT_EQ(HeroDirection(m.levels[0]), 6);
    // Deleting the only entry empties the list; nothing is selected and the
    // next "Delete" does nothing.
    EXPECT_TRUE(DeletePlacedObject(m));
    EXPECT_EQ(m.levels[0].placedCount, 0);
    EXPECT_FALSE(DeletePlacedObject(m));
    // An empty list has no hero, and -1 says so; it cannot be mistaken for a direction, which
    // starts at 0.
    EXPECT_EQ(HeroDirection(m.levels[0]), -1);
}

TEST_F(PlacedObjectsTest, MovesNeverPassTheHero) {
    // Each entry has its own x and type, so a swap of the wrong pair cannot go unnoticed.
    const Entry h{0, 0, 45}, a{1, 0, 1}, b{2, 0, 2}, c{3, 0, 3};
    struct Case {
        const char* what;
        bool up;
        int selected;
        bool moved;
        std::vector<Entry> after;
        int selectedAfter;
    };
    const Case cases[] = {
        {"up on the hero", true, 0, false, {h, a, b, c}, 0},
        {"up on entry 1", true, 1, false, {h, a, b, c}, 1},
        {"up on entry 2", true, 2, true, {h, b, a, c}, 1},
        {"up on the last entry", true, 3, true, {h, a, c, b}, 2},
        {"down on the hero", false, 0, false, {h, a, b, c}, 0},
        {"down on entry 1", false, 1, true, {h, b, a, c}, 2},
        {"down on the last entry", false, 3, false, {h, a, b, c}, 3},
        {"up without a selection", true, -1, false, {h, a, b, c}, -1},
        {"down beyond the list", false, 4, false, {h, a, b, c}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Level({h, a, b, c});
        m.selectedPlaced = k.selected;
        // A move swaps the entry with its neighbour, and the selection goes along: entry 2 moved
        // up is found at 1 afterwards. Up on entry 1 is refused because it would push the hero out
        // of place 0. A refused move changes neither the list nor the selection.
        EXPECT_EQ(k.up ? MovePlacedUp(m) : MovePlacedDown(m), k.moved);
        EXPECT_EQ(Entries(), k.after);
        EXPECT_EQ(m.selectedPlaced, k.selectedAfter);
    }
}

TEST_F(PlacedObjectsTest, ObjectChoiceShowsAndStoresTheSelectedObjectEntry) {
    // Choice list with 5 objects: items 0..4, then 253 (5), 254 (6), 255 (7).
    struct Case {
        const char* what;
        int selected;
        int type;        // type byte of the selected entry
        int shownItem;   // ObjectChoiceItem
    };
    // Types and item positions are different numbers. With 5 objects, type 5 names no object, yet
    // item 5 exists and is marker 253; showing it would display the wrong type, so the answer is
    // -1.
    const Case shown[] = {
        {"an object", 1, 2, 2},
        {"the last object", 1, 4, 4},
        {"marker 253", 1, 253, 5},
        {"marker 255", 1, 255, 7},
        {"a number beyond the library shows no choice", 1, 7, -1},
        {"a number where a marker item sits shows no choice", 1, 5, -1},
        {"the hero", 0, 2, -1},
        {"nothing selected", -1, 2, -1},
        {"selection beyond the list", 2, 2, -1},
    };
    for (const Case& c : shown) {
        SCOPED_TRACE(c.what);
        // The hero gets the same byte as the other entry. It shows no choice because of its place
        // in the list, even when the byte would be a valid object number.
        Level({{0, 0, c.type}, {1, 1, c.type}});
        m.selectedPlaced = c.selected;
        EXPECT_EQ(ObjectChoiceItem(m), c.shownItem);
    }
    Level({}, 256);
    // The 256 objects plus the three markers.
    EXPECT_EQ(ObjectChoiceCount(m), 259);
    EXPECT_EQ(ObjectChoiceItem(m), -1);

    struct Choose {
        const char* what;
        int selected;
        int objects;
        int item;
        PlacedOutcome outcome;
        int typeAfter;   // of entry 1, the selected entry unless the hero is
        int shownAfter;  // ObjectChoiceItem afterwards
    };
    const Choose chosen[] = {
        {"object item", 1, 5, 3, PlacedOutcome::Done, 3, 3},
        {"marker item 254", 1, 5, 6, PlacedOutcome::Done, 254, 6},
        {"no item", 1, 5, -1, PlacedOutcome::Unchanged, 9, -1},
        {"beyond the items", 1, 5, 8, PlacedOutcome::Unchanged, 9, -1},
        {"the hero keeps its direction", 0, 5, 3, PlacedOutcome::Unchanged, 9, -1},
        {"object 253 would read as a marker", 1, 256, 253, PlacedOutcome::ReservedValue, 9, 9},
    };
    for (const Choose& c : chosen) {
        SCOPED_TRACE(c.what);
        // Type 9 lies beyond a library of 5 objects and shows as -1, but it is an object of the
        // library of 256. That is why the refused choice of 253 still shows item 9.
        Level({{0, 0, 20}, {1, 1, 9}}, c.objects);
        m.selectedPlaced = c.selected;
        EXPECT_EQ(SetPlacedObjectChoice(m, c.item), c.outcome);
        // The hero's 20 must survive in each case, also when the hero is the selected entry.
        EXPECT_EQ(Entries(), (std::vector<Entry>{{0, 0, 20}, {1, 1, c.typeAfter}}));
        EXPECT_EQ(ObjectChoiceItem(m), c.shownAfter);
    }
}

TEST_F(PlacedObjectsTest, PlacingClickMovesTheSelectedEntryInsideTheMapOnly) {
    struct Case {
        const char* what;
        int column, row;
        bool moved;
    };
    const Case cases[] = {
        {"inside", 3, 4, true},
        {"last cell", 9, 7, true},
        {"right of the map", 10, 0, false},
        {"below the map", 0, 8, false},
        {"no cell under the click", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level({});
        // The new entry lands on cell (0, 0) and is selected. None of the clicks hits that cell,
        // so the pick below finds nothing and leaves the selection for the placement.
        ASSERT_EQ(AddPlacedObject(m, -1), PlacedOutcome::Done);
        EXPECT_FALSE(PickPlacedAt(m, c.column, c.row));
        // The map is 10 x 8, so (9, 7) is the last cell, and column 10 or row 8 is already
        // outside. A refused click leaves the entry at (0, 0).
        EXPECT_EQ(PlaceSelectedAt(m, c.column, c.row), c.moved);
        EXPECT_EQ(Entries()[0], c.moved ? (Entry{c.column, c.row, 0}) : (Entry{0, 0, 0}));
    }
    // Without a selected entry nothing can be armed, and a click (armed
    // before the entry went away) moves nothing.
    Level({{1, 1, 0}});
    m.selectedPlaced = -1;
    EXPECT_FALSE(CanArmPlacement(m, false));
    EXPECT_FALSE(PlaceSelectedAt(m, 2, 2));
    EXPECT_EQ(Entries()[0], (Entry{1, 1, 0}));
    m.selectedPlaced = 0;
    EXPECT_TRUE(CanArmPlacement(m, false));
    // The second argument tells whether a placement is already armed; a second one cannot be armed
    // on top of it.
    EXPECT_FALSE(CanArmPlacement(m, true)) << "armed already";
}

TEST_F(PlacedObjectsTest, ClickPicksTheFirstEntryOnTheCell) {
    Level({{0, 0, 0}, {2, 2, 1}, {5, 5, 2}, {2, 2, 3}});
    m.selectedPlaced = 2;
    EXPECT_TRUE(PickPlacedAt(m, 2, 2));
    // Entries 1 and 3 share the cell (2, 2), and the lower index wins.
    EXPECT_EQ(m.selectedPlaced, 1);
    EXPECT_FALSE(PickPlacedAt(m, 2, 2));   // already selected
    EXPECT_FALSE(PickPlacedAt(m, 4, 4));   // empty cell: selection stays
    EXPECT_EQ(m.selectedPlaced, 1);

    // "Set position" on an occupied cell selects the entry there and leaves
    // it in place; the entry that was selected stays where it was.
    m.selectedPlaced = 2;
    EXPECT_TRUE(PickPlacedAt(m, 2, 2));
    // The pick has to come first. It selects entry 1, so the placement writes the position that
    // entry already has and still returns true; without the pick, entry 2 would be moved from (5,
    // 5) onto the occupied cell.
    EXPECT_TRUE(PlaceSelectedAt(m, 2, 2));
    EXPECT_EQ(m.selectedPlaced, 1);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{0, 0, 0}, {2, 2, 1}, {5, 5, 2}, {2, 2, 3}}));
}

TEST_F(PlacedObjectsTest, HeroDirectionIsStoredHalved) {
    struct Case {
        const char* what;
        int selected;
        int degrees;
        bool stored;
        int byte;    // entry 0's type byte afterwards (starts at 7)
    };
    const Case cases[] = {
        {"90 degrees", 0, 90, true, 45},
        {"full turn", 0, 360, true, 180},
        {"zero", 0, 0, true, 0},
        {"an object entry selected", 2, 90, true, 45},
        {"nothing selected", -1, 90, false, 7},
        {"selection beyond the list", 3, 90, false, 7},
        {"above the range", 0, 362, false, 7},
        {"below the range", 0, -2, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level({{0, 0, 7}, {1, 1, 1}, {2, 2, 2}});
        m.selectedPlaced = c.selected;
        // The accepted range is 0 to 360, and the byte stores half of it: 90 becomes 45 and 360
        // becomes 180. Any selected entry permits the change, but it is entry 0 that is written.
        EXPECT_EQ(SetHeroDirection(m, c.degrees), c.stored);
        EXPECT_EQ(Entries()[0].type, c.byte);
        // Entry 2 is the selected one in one of the cases; its type must not receive the
        // direction.
        EXPECT_EQ(Entries()[2].type, 2);
    }
    // Reading doubles the byte but stops at 360: a stored 200 would be 400 degrees and is shown as
    // 360.
    for (auto [byte, shown] : {std::pair{180, 360}, {45, 90}, {0, 0}, {200, 360}}) {
        Level({{0, 0, byte}});
        EXPECT_EQ(HeroDirection(m.levels[0]), shown) << byte;
    }
}

}  // namespace
TEST_F(PlacedObjectsTest, TheHeroTurnsAQuarterPerKeyAndPointsTowardACell) {
    LevelRecord& level = Level({{4, 4, 0}, {1, 1, 2}});
    struct Turn {
        int from;       // degrees
        int quarters;
        int to;
    };
    // A turn ends on a multiple of 90, the next one in its direction. From 100 degrees, one
    // quarter forward gives 180, not 190, and one back gives 90. It wraps at the full circle: 270
    // goes on to 0, and 0 goes back to 270.
    for (const Turn t : {Turn{0, 1, 90}, Turn{270, 1, 0}, Turn{0, -1, 270}, Turn{100, 1, 180}, Turn{100, -1, 90},
                         Turn{90, -1, 0}}) {
        level.placed[0].type = static_cast<std::uint8_t>(t.from / 2);
        EXPECT_TRUE(TurnHero(m, t.quarters)) << t.from << " by " << t.quarters;
        EXPECT_EQ(level.placed[0].type * 2, t.to) << t.from << " by " << t.quarters;
    }
    struct Toward {
        int column, row, degrees;
    };
    // Kept in steps of 2 degrees: a diagonal is stored as 44, 134, 224 or 314.
    for (const Toward t : {Toward{4, 0, 0}, Toward{9, 0, 44}, Toward{9, 4, 90}, Toward{6, 7, 134}, Toward{4, 7, 180},
                           Toward{0, 7, 224}, Toward{0, 5, 270}, Toward{1, 1, 314}, Toward{5, 1, 0}}) {
        PointHeroAt(m, t.column, t.row);
        EXPECT_EQ(level.placed[0].type * 2, t.degrees) << t.column << ", " << t.row;
    }
    EXPECT_FALSE(PointHeroAt(m, 4, 4)) << "the hero's own cell";
    // The last case of the loop left the hero at 0 degrees, and (4, 0) is straight up, so nothing
    // changes.
    EXPECT_FALSE(PointHeroAt(m, 4, 0)) << "already looking there";
    level.placedCount = 0;
    EXPECT_FALSE(TurnHero(m, 1)) << "no hero";
}

}  // namespace corvane

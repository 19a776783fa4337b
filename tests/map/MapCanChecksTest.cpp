/*
 * Runs editor commands over many model states and compares each result with the check that
 * predicts it. The first test builds states of the placed list from a running number; the second
 * goes through combinations of level, wall count, mode and wall with nested loops. A state is set
 * up afresh before a command is tried, because a command that acts changes the model. The last
 * lines pin the exact texts that a blocked tool gives.
 */
#include <gtest/gtest.h>

#include <string>

#include "map/MapTools.h"
#include "map/PlacedObjects.h"
#include "map/MapTestLevel.h"
#include "support/CanCheck.h"

using namespace corvane;

// The Level map page enables its placed-object buttons, the object choice and
// the direction edit by these can-checks; each must be true exactly when its
// command acts.
TEST(MapCanChecks, PlacedObjectChecksAgreeWithTheirCommands) {
    const int placedCounts[] = {0, 1, 2, 3, 1024};
    const int selections[] = {-1, 0, 1, 2, -2 /* count - 1 */, -3 /* count */};
    ModelPtr owned = AllocateModel();
    // The state number is split like digits: its remainder by 2 picks the level selection, then 5
    // counts, then 6 selections, 60 states in all. State 37 gives 1, so no level; 18 % 5 = 3, so 3
    // entries; and 3, so entry 2 is selected.
    const auto layout = [&](EditorModel& m, int s) {
        LevelRecord& level = test::SelectEmptyLevel(m, 8, 8, 1);
        // Two objects make choice 1 a real object. The entries below have type 0, so storing
        // object 1 or the byte for 90 degrees really changes them.
        m.objectCount = 2;
        // The list of level 0 is still filled through the reference, so a command that ignored the
        // missing selection would find entries to work on.
        if (s % 2 == 1) m.selectedLevel = -1;
        level.placedCount = placedCounts[s / 2 % 5];
        const int choice = selections[s / 10 % 6];
        m.selectedPlaced = choice == -2 ? level.placedCount - 1 : choice == -3 ? level.placedCount : choice;
        for (int i = 0; i < level.placedCount; ++i) level.placed[i] = {1, 1, 0};
        return "level " + std::to_string(m.selectedLevel) + ", entries " + std::to_string(level.placedCount) +
               " selected " + std::to_string(m.selectedPlaced);
    };
    test::ExpectCanChecksAgree(
        *owned, 2 * 5 * 6, layout,
        {{"Add", CanAddPlacedObject, [](EditorModel& m) { return AddPlacedObject(m, 1) == PlacedOutcome::Done; }},
         {"Delete", PlacedSelected, DeletePlacedObject},
         {"Move up", CanMovePlacedUp, MovePlacedUp},
         {"Move down", CanMovePlacedDown, MovePlacedDown},
         {"Object choice", CanChoosePlacedObject,
          [](EditorModel& m) { return SetPlacedObjectChoice(m, 1) == PlacedOutcome::Done; }},
         {"Hero direction", CanSetHeroDirection, [](EditorModel& m) { return SetHeroDirection(m, 90); }}});
}

// Drawing: MapToolBlocker names a reason exactly when a stroke cannot change
// an edge; "Room" and "Clear" agree with their checks.
TEST(MapCanChecks, ToolBlockerAgreesWithTheTools) {
    const MapMode modes[] = {MapMode::None, MapMode::Draw, MapMode::Door, MapMode::Clear, MapMode::Select};
    const int wallCounts[] = {0, 1, 20};
    // With 20 walls, 15 and 16 lie on both sides of the limit for doors and 19 is the last wall.
    // With 0 or 1 walls most of these numbers name no wall.
    const int walls[] = {-1, 0, 15, 16, 19};
    ModelPtr owned = AllocateModel();
    EditorModel& m = *owned;
    int blocked = 0, drawn = 0;
    for (bool levelSelected : {true, false})
        for (int wallCount : wallCounts)
            for (MapMode mode : modes)
                for (int wall : walls) {
                    const std::string state = "walls " + std::to_string(wallCount) + " mode " +
                                              std::to_string(static_cast<int>(mode)) + " wall " + std::to_string(wall) +
                                              (levelSelected ? "" : " no level");
                    LevelRecord& level = test::SelectEmptyLevel(m, 8, 8, wallCount);
                    if (!levelSelected) m.selectedLevel = -1;
                    level.cells[2][3].leftWall = 0x7F;   // differs from whatever a tool writes
                    const char* reason = MapToolBlocker(m, mode, wall);
                    const bool draws = mode == MapMode::Draw || mode == MapMode::Door || mode == MapMode::Clear;
                    const bool applied = ApplyMapTool(m, mode, kLeftButton, 2, 3, wall, 0);
                    // In a mode that does not draw, the tool must do nothing whatever the blocker
                    // says; in a drawing mode the two must agree exactly.
                    EXPECT_EQ(applied, draws && reason == nullptr) << state;
                    blocked += reason != nullptr;
                    drawn += applied;
                    if (reason != nullptr) {
                        EXPECT_GT(std::string(reason).size(), 10u) << state;
                    }

                    // The stroke above may have changed an edge, so the room and clear commands
                    // get a new empty map. They share it: the clear runs on what the room command
                    // left.
                    test::SelectEmptyLevel(m, 8, 8, wallCount);
                    if (!levelSelected) m.selectedLevel = -1;
                    EXPECT_EQ(CanMapRoom(m, mode, wall), MapRoom(m, mode, CellBlock{1, 1, 3, 3}, wall)) << state;
                    EXPECT_EQ(CanMapClearBlock(m, mode), MapClearBlock(m, mode, CellBlock{1, 1, 3, 3})) << state;
                }
    // Without these two counts the loops could pass even if every state were blocked, or none.
    EXPECT_GT(blocked, 0);
    EXPECT_GT(drawn, 0);

    // The reasons a user reads.
    test::SelectEmptyLevel(m, 8, 8, 0);
    EXPECT_STREQ(MapToolBlocker(m, MapMode::Draw, 0), "The wall library is empty: add a wall on the \"Walls\" page first.");
    test::SelectEmptyLevel(m, 8, 8, 20);
    EXPECT_STREQ(MapToolBlocker(m, MapMode::Door, 16), "A door can use only walls 0 to 15: choose one of them.");
    // Wall 16 is refused for a door only; drawing a plain wall with it is allowed.
    EXPECT_EQ(MapToolBlocker(m, MapMode::Draw, 16), nullptr);
}

/*
 * Builds fifty library states in one model and, for each, compares what a can-check answers with
 * whether its command then acts. A single number encodes the state: a layout lambda unpacks it
 * into wall count, selection and corner switch and returns a description for failure messages.
 * Table rows pair a check with a command, wrapped where needed so that both give a bool.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/Picture.h"
#include "walls/WallLibrary.h"
#include "support/CanCheck.h"

using namespace corvane;

// The Walls page enables its buttons by these can-checks; each must be true
// exactly when its command acts.
TEST(WallCanChecks, AgreeWithTheirCommands) {
    const int wallCounts[] = {0, 1, 2, 63, 64};
    const int selections[] = {-1, 0, 1, -2 /* count - 1 */, -3 /* count */};
    ModelPtr owned = AllocateModel();
    // The state number is read as digits: s = 38 gives wallCounts[3] = 63, selections[2] = 1 and
    // the corner image on, since 38 / 25 = 1.
    const auto layout = [&](EditorModel& m, int s) {
        ResetModelSelections(m);
        m.episodeCount = 1;
        m.selectedEpisode = 0;
        m.wallCount = wallCounts[s % 5];
        const int choice = selections[s / 5 % 5];
        m.selectedWall = choice == -2 ? m.wallCount - 1 : choice == -3 ? m.wallCount : choice;
        for (int i = 0; i < kMaxWalls; ++i) {
            m.walls[i].useCornerImage = s / 25 % 2;
            // An unmasked default picture can take a mask and still fit its slot, so the
            // transparency commands below give a value rather than a refusal.
            SetDefaultWallPicture(m.walls[i].image);         // no mask yet
            SetDefaultWallPicture(m.walls[i].cornerImage);
        }
        return "walls " + std::to_string(m.wallCount) + " selected " + std::to_string(m.selectedWall) + " corner " +
               std::to_string(s / 25 % 2);
    };
    test::ExpectCanChecksAgree(
        *owned, 5 * 5 * 2, layout,
        {{"AddWall", CanAddWall, AddWall},
         {"DeleteWall", WallSelected, DeleteWall},
         {"MoveWallUp", CanMoveWallUp, [](EditorModel& m) { return MoveWallUp(m) == WallMove::Moved; }},
         {"MoveWallDown", CanMoveWallDown, [](EditorModel& m) { return MoveWallDown(m) == WallMove::Moved; }},
         {"Edit face", [](const EditorModel& m) { return CanEditWallPicture(m, WallPicture::Face); },
          [](EditorModel& m) { return WallPictureToEdit(m, WallPicture::Face) != nullptr; }},
         {"Edit corner", [](const EditorModel& m) { return CanEditWallPicture(m, WallPicture::Corner); },
          [](EditorModel& m) { return WallPictureToEdit(m, WallPicture::Corner) != nullptr; }},
         {"Face transparency", [](const EditorModel& m) { return CanSetWallTransparency(m, WallPicture::Face); },
          [](EditorModel& m) { return SetWallTransparency(m, WallPicture::Face, true).Value(); }},
         {"Corner transparency", [](const EditorModel& m) { return CanSetWallTransparency(m, WallPicture::Corner); },
          [](EditorModel& m) { return SetWallTransparency(m, WallPicture::Corner, true).Value(); }}});
}

/*
 * Runs the object and picture commands over 625 model states and compares each can-check with
 * whether its command reports that it acted. A state number is unpacked into counts and
 * selections, and the returned text describes the state.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/StoredPictures.h"
#include "objects/ObjectCommands.h"
#include "support/CanCheck.h"

using namespace corvane;

// Every button of the Objects page is enabled by a can-check; each must be
// true exactly when its command acts, at the edges of every count and
// selection.
TEST(ObjectCanChecks, AgreeWithTheirCommands) {
    const int objectCounts[] = {0, 1, 2, 255, 256};
    const int pictureCounts[] = {0, 1, 2, 41, 42};
    // The last two values are placeholders that pick() resolves against the current count. With a
    // count of 2, -2 becomes 1 and -3 becomes 2, one past the end; with a count of 0, -2 becomes
    // -1.
    const int selections[] = {-1, 0, 1, -2 /* count - 1 */, -3 /* count */};
    const auto pick = [](int choice, int count) { return choice == -2 ? count - 1 : choice == -3 ? count : choice; };
    const int states = 5 * 5 * 5 * 5;
    ModelPtr owned = AllocateModel();
    // Reads s as four base-5 digits, lowest first: objects, pictures, object selection, picture
    // selection. For s = 137 the digits are 2, 2, 0, 1, giving 2 objects, 2 pictures, no selected
    // object and picture 0.
    const auto layout = [&](EditorModel& m, int s) {
        ResetModelSelections(m);
        m.episodeCount = 1;
        m.selectedEpisode = 0;
        const int objects = objectCounts[s % 5];
        const int pictures = pictureCounts[s / 5 % 5];
        m.objectCount = objects;
        m.selectedObject = pick(selections[s / 25 % 5], objects);
        for (int i = 0; i < objects; ++i) m.objects[i].pictureCount = pictures;
        m.selectedPicture = pick(selections[s / 125 % 5], pictures);
        return "objects " + std::to_string(objects) + " selected " + std::to_string(m.selectedObject) + ", pictures " +
               std::to_string(pictures) + " selected " + std::to_string(m.selectedPicture);
    };
    // The object moves return an outcome and not a bool, so their lambdas count Moved alone as
    // having acted.
    test::ExpectCanChecksAgree(
        *owned, states, layout,
        {{"AddObject", CanAddObject, AddObject},
         {"DeleteObject", CanDeleteObject, DeleteObject},
         {"MoveObjectUp", CanMoveObjectUp, [](EditorModel& m) { return MoveObjectUp(m) == MoveOutcome::Moved; }},
         {"MoveObjectDown", CanMoveObjectDown, [](EditorModel& m) { return MoveObjectDown(m) == MoveOutcome::Moved; }},
         {"AddObjectPicture", CanAddObjectPicture, AddObjectPicture},
         {"DeleteObjectPicture", CanEditObjectPicture, DeleteObjectPicture},
         {"MoveObjectPictureUp", CanMoveObjectPictureUp, MoveObjectPictureUp},
         {"MoveObjectPictureDown", CanMoveObjectPictureDown, MoveObjectPictureDown},
         {"SetPlacementValue", CanEditObjectPicture,
          [](EditorModel& m) { return SetPlacementValue(m, PlacementField::VertShift, 5); }}});
}

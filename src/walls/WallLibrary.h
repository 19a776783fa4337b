// The wall library of the selected episode: adding, deleting and reordering
// walls with every wall reference of every level's map kept in step, the
// corner picture switch and the transparency switches.
#pragma once

#include "model/EditorModel.h"
#include "model/Outcome.h"

namespace corvane {

// True when selectedWall names a wall.
bool WallSelected(const EditorModel& model);

enum class WallPicture { Face, Corner };

// Can-checks: true exactly when the command would act (Delete after the
// user's Yes; a move may still be refused with WallMove::DoorLimit). Delete,
// the switches and the face picture's "Edit" need WallSelected.
bool CanAddWall(const EditorModel& model);
bool CanMoveWallUp(const EditorModel& model);
bool CanMoveWallDown(const EditorModel& model);
// The corner picture's "Edit" also needs the wall's corner image switched on.
bool CanEditWallPicture(const EditorModel& model, WallPicture which);
// The "Transparency" switches, likewise: a wall without its corner image keeps
// no corner picture in its file, so that picture's switch could store nothing.
bool CanSetWallTransparency(const EditorModel& model, WallPicture which);

// Appends a wall with two 1 x 1 black pictures and no corner picture. The
// selection stays. False at 64 walls.
bool AddWall(EditorModel& model);

// Deletes the selected wall (the caller has asked for confirmation): later
// walls move down one place and every map edge that named one of them is
// renumbered; edges naming the deleted wall keep its index and so name the wall
// that took its place. The selection stays. False without a selection.
bool DeleteWall(EditorModel& model);

enum class WallMove {
    Moved,
    NotPossible,  // no selection, or the first wall up / the last wall down
    DoorLimit,    // a door names wall 15, which would become 16: doors name only walls 0..15
};
// Swap the selected wall with its neighbour above or below, in the library and
// in every map of the episode; the moved wall stays selected.
WallMove MoveWallUp(EditorModel& model);
WallMove MoveWallDown(EditorModel& model);

// The "Corner Image" switch; the corner picture's bytes are kept while it is
// off. False when nothing changed.
bool SetWallCornerImage(EditorModel& model, bool on);

// Sets or clears the mask flag of the selected wall's picture; the bits after
// the pixels become the mask. Done with whether anything changed (nothing does
// unless CanSetWallTransparency); refused, with nothing changed, when the
// masked picture would need more than the slot holds (the reason says how much).
OutcomeOf<bool> SetWallTransparency(EditorModel& model, WallPicture which, bool on);

// The slot that the Image Editor edits for the selected wall: nullptr without a
// selection, and for the corner picture while the wall has none.
PictureSlot* WallPictureToEdit(EditorModel& model, WallPicture which);

}  // namespace corvane

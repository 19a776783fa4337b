// Commands on the object library of the selected episode: objects and their
// pictures, with every reference kept in step (placed entries on every level,
// the "Power-up" of enemies and the "Damage" of weapons, frame entries), the
// selection, and the four placement values of a picture.
#pragma once

#include <cstdint>

#include "model/EditorModel.h"
#include "model/ObjectTypes.h"

namespace corvane {

// The selected picture of the selected object, or nullptr.
ObjectPicture* SelectedObjectPicture(EditorModel& model);
const ObjectPicture* SelectedObjectPicture(const EditorModel& model);

// Selecting from the lists: an object clears the picture selection.
void SelectObject(EditorModel& model, int index);
void SelectObjectPicture(EditorModel& model, int index);

// Can-checks: true exactly when the command of the same name would act (the
// delete commands after the user's Yes). The page enables its buttons by them.
bool CanAddObject(const EditorModel& model);
bool CanDeleteObject(const EditorModel& model);
bool CanMoveObjectUp(const EditorModel& model);      // may still be refused: MoveOutcome::ReservedValue
bool CanMoveObjectDown(const EditorModel& model);
bool CanAddObjectPicture(const EditorModel& model);
bool CanEditObjectPicture(const EditorModel& model); // also delete, placement values, "Ceiling", "Floor"
bool CanMoveObjectPictureUp(const EditorModel& model);
bool CanMoveObjectPictureDown(const EditorModel& model);

// Appends an all-zero object ("Enemy", no pictures). False at 256 objects.
bool AddObject(EditorModel& model);

// Removes the selected object (the caller has asked). Objects after it move
// down; references to objects above it are lowered by one; references to the
// deleted number itself stay. The selection stays. False without a selection.
bool DeleteObject(EditorModel& model);

enum class MoveOutcome {
    Moved,
    NotMoved,        // no selection, or nothing before/after it
    ReservedValue,   // 252 <-> 253 while a placed entry names 252
};
// Exchanges the selected object with its neighbour and every reference to the
// two numbers; the moved object stays selected.
MoveOutcome MoveObjectUp(EditorModel& model);
MoveOutcome MoveObjectDown(EditorModel& model);

// Appends a 1 x 1 masked-out picture with placement 0 to the selected object,
// marked as added (StoredPictures.h). False without a selected object or at
// 42 pictures.
bool AddObjectPicture(EditorModel& model);

// Removes the selected picture (the caller has asked); frame entries above it
// are lowered by one, so frames of the deleted picture show the one before
// it. The selection stays. False without a selected picture.
bool DeleteObjectPicture(EditorModel& model);

// Exchanges the selected picture (placement included) with its neighbour;
// frame entries follow their pictures and the moved picture stays selected.
bool MoveObjectPictureUp(EditorModel& model);
bool MoveObjectPictureDown(EditorModel& model);

// The placement values of a picture, in the order of the page's spinners.
enum class PlacementField { HorizSize = 0, VertSize = 1, HorizShift = 2, VertShift = 3 };
// Sizes read unsigned (0..255), shifts signed (-128..127).
int PlacementValue(const ObjectPicture& picture, PlacementField field);
// Writes the low 8 bits of `value` into the selected picture, marking it
// changed when the value differs. False (nothing stored) without a selected
// picture.
bool SetPlacementValue(EditorModel& model, PlacementField field, int value);

// The selected picture, for the Image Editor to write into; nullptr without one.
ObjectPicture* ObjectPictureToEdit(EditorModel& model);

// The Image Editor accepted a new picture for the selected picture ("OK").
void MarkSelectedPictureChanged(EditorModel& model);

}  // namespace corvane

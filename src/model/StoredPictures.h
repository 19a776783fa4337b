// Which pictures of an object an episode keeps when it is stored: the
// pictures numbered 1 up to the object's largest frame entry. Pictures above
// it stay in the working tables until the episode is read again, but are not
// stored. So that none of the user's work goes without a word, each picture
// carries a mark while it was added or changed since the episode was read.
#pragma once

#include <string>

#include "model/EditorModel.h"

namespace corvane {

// Pictures of `object` that storing keeps: its largest frame entry that names
// one of its pictures (entries outside 0..pictureCount count as 0).
int StoredPictureCount(const ObjectRecord& object);

// True when picture slot `index` (0-based) of `object` is in use and would be
// stored.
bool PictureStored(const ObjectRecord& object, int index);

// Marks picture slot `index` as added or changed by the user.
void MarkPictureChanged(ObjectRecord& object, int index);
bool PictureChanged(const ObjectRecord& object, int index);

// Forgets every mark of `object` (a new object, or one just read).
void ClearPictureMarks(ObjectRecord& object);

// The pictures of the working tables that the user added or changed and that
// storing the episode now would drop, as lines for the user ("object 3:
// pictures 4 and 5"); empty when there are none or no episode is selected.
std::string LostPicturesText(const EditorModel& model);

// The user chose to store without those pictures: their marks are dropped,
// so the same pictures are not asked about again until they change.
void ForgetLostPictures(EditorModel& model);

}  // namespace corvane

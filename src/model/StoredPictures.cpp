/*
 * Works out which pictures an episode would keep and reports the changed ones it would drop. Frame
 * entries number pictures from 1 while slots and marks count from 0, so the stored count is also
 * the index of the first slot that is lost. The warning text and the forgetting of marks walk the
 * same set of lost pictures, so what is cleared matches what was reported as long as the model is
 * unchanged between them.
 */
#include "model/StoredPictures.h"

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

// Clamped, so that a count out of range cannot lead the loops past the fixed arrays.
int PictureCount(const ObjectRecord& object) { return std::clamp(object.pictureCount, 0, kMaxPictures); }

int ObjectCount(const EditorModel& model) { return std::clamp(model.objectCount, 0, kMaxObjects); }

// Calls f(index) for every marked picture of `object` that would not be stored.
template <class F>
void ForEachLostPicture(const ObjectRecord& object, F f) {
    // With 5 pictures and a largest frame entry of 3, this visits slots 3 and 4, which the user
    // sees as pictures 4 and 5.
    for (int m = StoredPictureCount(object); m < PictureCount(object); ++m)
        if (object.pictureChanged[m] != 0) f(m);
}

}  // namespace

int StoredPictureCount(const ObjectRecord& object) {
    const int count = PictureCount(object);
    int stored = 0;
    for (std::int32_t entry : object.frames)
        if (entry >= 0 && entry <= count) stored = std::max<int>(stored, entry);
    return stored;
}

bool PictureStored(const ObjectRecord& object, int index) {
    return index >= 0 && index < PictureCount(object) && index < StoredPictureCount(object);
}

void MarkPictureChanged(ObjectRecord& object, int index) {
    if (ValidIndex(index, kMaxPictures)) object.pictureChanged[index] = 1;
}

bool PictureChanged(const ObjectRecord& object, int index) {
    return ValidIndex(index, kMaxPictures) && object.pictureChanged[index] != 0;
}

void ClearPictureMarks(ObjectRecord& object) { std::memset(object.pictureChanged, 0, sizeof object.pictureChanged); }

std::string LostPicturesText(const EditorModel& model) {
    if (!EpisodeSelected(model)) return {};
    std::string text;
    for (int i = 0; i < ObjectCount(model); ++i) {
        int numbers[kMaxPictures];
        int count = 0;
        ForEachLostPicture(model.objects[i], [&](int m) { numbers[count++] = m + 1; });
        if (count == 0) continue;
        if (!text.empty()) text += '\n';
        text += "object " + std::to_string(i) + (count == 1 ? ": picture " : ": pictures ");
        for (int k = 0; k < count; ++k) {
            // The last number is joined by "and", the earlier ones by commas: "4, 5 and 6".
            if (k > 0) text += k == count - 1 ? " and " : ", ";
            text += std::to_string(numbers[k]);
        }
    }
    return text;
}

// Only the marks are cleared; the pictures themselves stay in the working tables.
void ForgetLostPictures(EditorModel& model) {
    for (int i = 0; i < ObjectCount(model); ++i) {
        ObjectRecord& object = model.objects[i];
        ForEachLostPicture(object, [&object](int m) { object.pictureChanged[m] = 0; });
    }
}

}  // namespace corvane

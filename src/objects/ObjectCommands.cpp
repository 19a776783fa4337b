/*
 * Edits the object list and each object's picture list, and rewrites the numbers by which other
 * records refer to them. An editing command first touches the records it is about to change, then
 * tests whether it may act, and writes after that. Objects are referred to by position, so moving
 * or removing one takes a pass over the placed entries of the levels and the parameters of the
 * objects. Pictures are referred to by the frames of their own object, so those commands stay
 * within one record. The selection in the model decides what most commands work on.
 */
#include "objects/ObjectCommands.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "model/Records.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "model/StoredPictures.h"
#include "model/DocumentHistory.h"

namespace corvane {

namespace {

// Calls f(type byte) for every placed object entry of every level, hero
// entries left out.
template <class F>
void ForEachPlacedObject(EditorModel& model, F f) {
    // The counts are clamped so that a stored count out of range cannot lead the loops past the
    // fixed arrays.
    const int levels = std::clamp(model.levelCount, 0, kMaxLevels);
    for (int l = 0; l < levels; ++l) {
        LevelRecord& level = model.levels[l];
        const int count = std::clamp(level.placedCount, 0, kMaxPlaced);
        for (int i = 1; i < count; ++i) f(level.placed[i].type);
    }
}

// Lets ExchangeObjects find out, before it changes anything, whether a level still uses the
// number.
bool PlacesObject(EditorModel& model, int number) {
    bool found = false;
    ForEachPlacedObject(model, [&](std::uint8_t& type) { found = found || type == number; });
    return found;
}

// Object number a Weapon's "Damage" names, or -1 for an amount.
std::int64_t DamageReference(std::int32_t damage) { return damage <= 0 ? -static_cast<std::int64_t>(damage) : -1; }

// Rewrites every reference to an object through `renumber(number) -> new
// number`: the placed entries of every level (hero entries and markers left
// out) and the "Power-up" of enemies and the "Damage" of weapons, in one pass
// that the open edit records as it goes.
template <class Renumber>
void RenumberObjectReferences(EditorModel& model, Renumber renumber) {
    // One pass translates each reference once, from its old number. Two passes for an exchange
    // would merge the numbers: after a becomes b, turning b into a would catch both.
    RewritePass pass(model);
    const int levels = std::clamp(model.levelCount, 0, kMaxLevels);
    for (int l = 0; l < levels; ++l) {
        const int count = std::clamp(model.levels[l].placedCount, 0, kMaxPlaced);
        // Entry 0 is the hero, so fewer than two entries leave nothing to rewrite. The test also
        // protects the size below: with a count of 0, count - 1 would become a huge unsigned
        // length.
        if (count < 2) continue;
        pass.Level(l, offsetof(LevelRecord, placed) + sizeof(PlacedObject), sizeof(PlacedObject) * (count - 1),
                   [&](std::uint8_t* bytes, std::size_t length) {
                       // Starts at the type byte of the first entry and advances by whole entries,
                       // so the other fields stay as they are. Bytes from kFirstPlacedMarker up
                       // are markers, not object numbers.
                       for (std::size_t at = offsetof(PlacedObject, type); at < length; at += sizeof(PlacedObject))
                           if (bytes[at] < kFirstPlacedMarker) bytes[at] = static_cast<std::uint8_t>(renumber(bytes[at]));
                   });
    }
    const int objects = std::clamp(model.objectCount, 0, kMaxObjects);
    for (int i = 0; i < objects; ++i) {
        // The pass hands out raw bytes, so the parameters are copied into a properly typed array,
        // changed there and copied back.
        pass.Object(i, offsetof(ObjectRecord, params), sizeof(ObjectRecord::params), [&](std::uint8_t* bytes, std::size_t) {
            std::int32_t params[kParamCount];
            std::memcpy(params, bytes, sizeof params);
            // Parameter 0 holds the object's type and decides which slot is a reference. A
            // negative "Power-up" names no object and is left alone.
            if (params[0] == kEnemy && params[kEnemyPowerUpSlot] >= 0) {
                params[kEnemyPowerUpSlot] = static_cast<std::int32_t>(renumber(params[kEnemyPowerUpSlot]));
            } else if (params[0] == kWeapon && DamageReference(params[kWeaponDamageSlot]) >= 0) {
                // Damage stores object n as -n: if object 3 is deleted, -7 is read as 7,
                // renumbered to 6 and stored as -6. A damage of 0 names object 0, while positive
                // amounts yield -1 and are skipped.
                params[kWeaponDamageSlot] =
                    static_cast<std::int32_t>(-renumber(DamageReference(params[kWeaponDamageSlot])));
            }
            std::memcpy(bytes, params, sizeof params);
        });
    }
}

// Exchanges the numbers a and b in every reference to an object.
void ExchangeObjectReferences(EditorModel& model, int a, int b) {
    RenumberObjectReferences(model, [a, b](std::int64_t number) { return number == a ? b : number == b ? a : number; });
}

MoveOutcome ExchangeObjects(EditorModel& model, int a, int b, int newSelection) {
    // Placed entries of object 252 would have to become the marker value 253.
    if (std::max(a, b) == kFirstPlacedMarker && std::min(a, b) == kFirstPlacedMarker - 1 &&
        PlacesObject(model, kFirstPlacedMarker - 1)) {
        // Returned before the records are swapped, so a refused move leaves objects, references
        // and selection as they were.
        return MoveOutcome::ReservedValue;
    }
    SwapRecords(model.objects[a], model.objects[b]);
    ExchangeObjectReferences(model, a, b);
    model.selectedObject = newSelection;
    return MoveOutcome::Moved;
}

// Exchanges pictures p and q (slot indices); frames keep showing the same pictures.
void ExchangePictures(ObjectRecord& object, int p, int q) {
    // The changed flags travel with their pictures. With p = 1 and q = 2, frame entries 2 become 3
    // and entries 3 become 2; the else keeps an entry just changed from being changed back.
    SwapRecords(object.pictures[p], object.pictures[q]);
    std::swap(object.pictureChanged[p], object.pictureChanged[q]);
    for (std::int32_t& entry : object.frames) {
        if (entry == p + 1) entry = q + 1;
        else if (entry == q + 1) entry = p + 1;
    }
}

// Exchanges the selected picture with its neighbour `delta` places away when
// `allowed`; the selection follows it.
bool MoveObjectPicture(EditorModel& model, int delta, bool (*allowed)(const EditorModel&)) {
    TouchObject(model, model.selectedObject);
    if (!allowed(model)) return false;
    // Read after the check, which guarantees that both p and p + delta are existing pictures.
    const int p = model.selectedPicture;
    ExchangePictures(*SelectedObject(model), p, p + delta);
    model.selectedPicture = p + delta;
    return true;
}

}  // namespace

// The index is tested against the current picture count because the selection can outlive its
// picture: deleting the last picture leaves the selection one past the end, and this then returns
// nullptr.
ObjectPicture* SelectedObjectPicture(EditorModel& model) {
    ObjectRecord* object = SelectedObject(model);
    if (object == nullptr || !ValidIndex(model.selectedPicture, object->pictureCount)) return nullptr;
    return &object->pictures[model.selectedPicture];
}

// The cast serves to share the lookup above, which itself writes nothing to the model.
const ObjectPicture* SelectedObjectPicture(const EditorModel& model) {
    return SelectedObjectPicture(const_cast<EditorModel&>(model));
}

void SelectObject(EditorModel& model, int index) {
    model.selectedObject = index;
    // Without the reset, index 2 chosen in the old object would select the third picture of the
    // new one.
    model.selectedPicture = -1;
}

void SelectObjectPicture(EditorModel& model, int index) { model.selectedPicture = index; }

bool CanAddObject(const EditorModel& model) { return model.objectCount >= 0 && model.objectCount < kMaxObjects; }

bool CanDeleteObject(const EditorModel& model) { return SelectedObject(model) != nullptr; }

bool CanMoveObjectUp(const EditorModel& model) {
    return model.selectedObject >= 1 && model.selectedObject < model.objectCount;
}

bool CanMoveObjectDown(const EditorModel& model) {
    // The lower bound matters here: a selection of -1 would pass the upper test as soon as there
    // is one object.
    return model.selectedObject >= 0 && model.selectedObject < model.objectCount - 1;
}

bool CanAddObjectPicture(const EditorModel& model) {
    const ObjectRecord* object = SelectedObject(model);
    return object != nullptr && object->pictureCount >= 0 && object->pictureCount < kMaxPictures;
}

bool CanEditObjectPicture(const EditorModel& model) { return SelectedObjectPicture(model) != nullptr; }

bool CanMoveObjectPictureUp(const EditorModel& model) {
    const ObjectRecord* object = SelectedObject(model);
    return object != nullptr && model.selectedPicture >= 1 && model.selectedPicture < object->pictureCount;
}

bool CanMoveObjectPictureDown(const EditorModel& model) {
    const ObjectRecord* object = SelectedObject(model);
    return object != nullptr && model.selectedPicture >= 0 && model.selectedPicture < object->pictureCount - 1;
}

bool AddObject(EditorModel& model) {
    TouchObject(model, model.objectCount);
    if (!CanAddObject(model)) return false;
    ObjectRecord& object = model.objects[model.objectCount];
    // The slot is reset before the count includes it. Its picture slots are not cleared here;
    // AddObjectPicture clears each one as it comes into use.
    std::memset(object.params, 0, sizeof object.params);
    std::memset(object.frames, 0, sizeof object.frames);
    object.pictureCount = 0;
    ClearPictureMarks(object);
    ++model.objectCount;
    return true;
}

bool DeleteObject(EditorModel& model) {
    // Later objects move down; references in every object and level follow
    // (recorded by the renumbering pass).
    TouchObjects(model, model.selectedObject, model.objectCount);
    if (!CanDeleteObject(model)) return false;
    const int d = model.selectedObject;
    // Records move and the count drops before the renumbering, so the pass visits the remaining
    // objects at their new places. With d = 3, a reference to 5 becomes 4, and one to 3 stays 3
    // and names the object that moved into that place, if there was one.
    RemoveRecord(model.objects, model.objectCount, d);
    --model.objectCount;
    RenumberObjectReferences(model, [d](std::int64_t number) { return number > d ? number - 1 : number; });
    return true;
}

MoveOutcome MoveObjectUp(EditorModel& model) {
    // The range spans the two records that are exchanged, s - 1 and s.
    TouchObjects(model, model.selectedObject - 1, model.selectedObject + 1);
    const int s = model.selectedObject;
    if (!CanMoveObjectUp(model)) return MoveOutcome::NotMoved;
    return ExchangeObjects(model, s - 1, s, s - 1);
}

MoveOutcome MoveObjectDown(EditorModel& model) {
    TouchObjects(model, model.selectedObject, model.selectedObject + 2);
    const int s = model.selectedObject;
    if (!CanMoveObjectDown(model)) return MoveOutcome::NotMoved;
    return ExchangeObjects(model, s, s + 1, s + 1);
}

bool AddObjectPicture(EditorModel& model) {
    TouchObject(model, model.selectedObject);
    if (!CanAddObjectPicture(model)) return false;
    ObjectRecord* object = SelectedObject(model);
    ObjectPicture& picture = object->pictures[object->pictureCount];
    // The zero fill sets the placement values to 0, then the default picture is written over it.
    // The old count is the new picture's index, so the mark is set before the count grows.
    std::memset(&picture, 0, sizeof picture);
    SetDefaultObjectPicture(picture.picture);
    MarkPictureChanged(*object, object->pictureCount);
    ++object->pictureCount;
    return true;
}

bool DeleteObjectPicture(EditorModel& model) {
    TouchObject(model, model.selectedObject);
    if (!CanEditObjectPicture(model)) return false;
    ObjectRecord& object = model.objects[model.selectedObject];
    const int p = model.selectedPicture;
    // Both arrays are closed up with the same old count, so each changed flag stays beside its
    // picture.
    RemoveRecord(object.pictures, object.pictureCount, p);
    RemoveRecord(object.pictureChanged, object.pictureCount, p);
    --object.pictureCount;
    for (std::int32_t& entry : object.frames) {
        // Entries count from 1, so the deleted picture is entry p + 1 and is lowered too. With p =
        // 1, entry 3 becomes 2 and entry 2 becomes 1; with p = 0, entry 1 becomes 0, no picture.
        if (entry > p) --entry;
    }
    return true;
}

bool MoveObjectPictureUp(EditorModel& model) { return MoveObjectPicture(model, -1, CanMoveObjectPictureUp); }

bool MoveObjectPictureDown(EditorModel& model) { return MoveObjectPicture(model, +1, CanMoveObjectPictureDown); }

int PlacementValue(const ObjectPicture& picture, PlacementField field) {
    switch (field) {
        case PlacementField::HorizSize: return picture.horizSize;
        case PlacementField::VertSize: return picture.vertSize;
        case PlacementField::HorizShift: return picture.horizShift;
        case PlacementField::VertShift: return picture.vertShift;
    }
    return 0;
}

ObjectPicture* ObjectPictureToEdit(EditorModel& model) {
    // The touch comes before the pointer is handed out, since the caller writes through it after
    // this returns.
    TouchObject(model, model.selectedObject);
    return SelectedObjectPicture(model);
}

void MarkSelectedPictureChanged(EditorModel& model) {
    TouchObject(model, model.selectedObject);
    if (CanEditObjectPicture(model)) MarkPictureChanged(model.objects[model.selectedObject], model.selectedPicture);
}

bool SetPlacementValue(EditorModel& model, PlacementField field, int value) {
    TouchObject(model, model.selectedObject);
    ObjectPicture* picture = SelectedObjectPicture(model);
    if (picture == nullptr) return false;
    // Keeps the low byte: 300 is stored as 44, and -1 as 255, which a size reads as 255 and a
    // shift as -1.
    const auto low = static_cast<std::uint8_t>(value);
    // Compared as bytes, so a shift of -1 equals a new low byte of 255 and is not marked. This
    // must run before the switch overwrites the old value.
    if (low != static_cast<std::uint8_t>(PlacementValue(*picture, field))) MarkSelectedPictureChanged(model);
    switch (field) {
        case PlacementField::HorizSize: picture->horizSize = low; break;
        case PlacementField::VertSize: picture->vertSize = low; break;
        case PlacementField::HorizShift: picture->horizShift = static_cast<std::int8_t>(low); break;
        case PlacementField::VertShift: picture->vertShift = static_cast<std::int8_t>(low); break;
    }
    return true;
}

}  // namespace corvane

/*
 * Edits the selected level's list of placed entries and the selection within it. Entry 0 is the
 * hero, whose type byte holds a direction in steps of two degrees; in later entries it names a
 * library object or a marker. Editing functions call TouchLevel, then test, then write, and most
 * rely on that test for a level that is not null. selectedPlaced can lie outside the list, so it
 * is tested again before each use as an index. Functions that only change the selection do not
 * call TouchLevel.
 */
#include "map/PlacedObjects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "map/MapTools.h"
#include "model/ObjectTypes.h"
#include "model/DocumentHistory.h"

namespace corvane {

namespace {

int LibrarySize(const EditorModel& model) { return std::clamp(model.objectCount, 0, kMaxObjects); }

int PlacedCount(const LevelRecord& level) { return std::clamp(level.placedCount, 0, kMaxPlaced); }

// Exchanges the selected entry with its neighbour `delta` places away when
// `allowed`; the selection follows it.
bool MovePlaced(EditorModel& model, int delta, bool (*allowed)(const EditorModel&)) {
    TouchLevel(model, model.selectedLevel);
    // The check must vouch for both indices of the swap, since neither is tested here.
    if (!allowed(model)) return false;
    LevelRecord& level = *SelectedLevel(model);
    std::swap(level.placed[model.selectedPlaced], level.placed[model.selectedPlaced + delta]);
    model.selectedPlaced += delta;
    return true;
}

// The selected level when selectedPlaced names an object entry there (not the hero).
template <typename Model>
auto LevelWithSelectedObject(Model& model) {
    // A template, so that a const model gives a const level and a changeable model a changeable
    // one.
    auto* level = SelectedLevel(model);
    if (level != nullptr && (model.selectedPlaced < 1 || model.selectedPlaced >= PlacedCount(*level))) level = nullptr;
    return level;
}

enum class Choice { None, Valid, Unplaceable };

// What choice item `item` gives a placed entry: its type, or why it gives none.
Choice ReadChoice(const EditorModel& model, int item, int& type) {
    const int objects = LibrarySize(model);
    // On None, type keeps the caller's value, which AddPlacedObject uses as its default.
    if (item < 0 || item >= objects + kPlacedMarkerCount) return Choice::None;
    // The list shows the library's objects first, then the markers: with 10 objects, item 9 is
    // object 9 and item 10 is kFirstPlacedMarker.
    type = item < objects ? item : kFirstPlacedMarker + (item - objects);
    // An object numbered kFirstPlacedMarker or higher would read back as a marker once stored, so
    // it cannot be placed.
    return item < objects && item >= kFirstPlacedMarker ? Choice::Unplaceable : Choice::Valid;
}

}  // namespace

int ObjectChoiceCount(const EditorModel& model) { return LibrarySize(model) + kPlacedMarkerCount; }

int ObjectChoiceItem(const EditorModel& model) {
    const LevelRecord* level = LevelWithSelectedObject(model);
    if (level == nullptr) return -1;
    const int type = level->placed[model.selectedPlaced].type;
    // The reverse of ReadChoice: with 10 objects, type kFirstPlacedMarker + 1 is item 11. An
    // object number beyond the library shows as no choice.
    if (type >= kFirstPlacedMarker) return LibrarySize(model) + (type - kFirstPlacedMarker);
    return type < LibrarySize(model) ? type : -1;
}

bool PlacedSelected(const EditorModel& model) {
    const LevelRecord* level = SelectedLevel(model);
    return level != nullptr && ValidIndex(model.selectedPlaced, PlacedCount(*level));
}

bool CanAddPlacedObject(const EditorModel& model) {
    const LevelRecord* level = SelectedLevel(model);
    return level != nullptr && PlacedCount(*level) < kMaxPlaced;
}

bool CanMovePlacedUp(const EditorModel& model) {
    // From index 1 the swap would push the hero out of entry 0, so moving up starts at 2.
    return LevelWithSelectedObject(model) != nullptr && model.selectedPlaced >= 2;
}

bool CanMovePlacedDown(const EditorModel& model) {
    const LevelRecord* level = LevelWithSelectedObject(model);
    return level != nullptr && model.selectedPlaced < PlacedCount(*level) - 1;
}

bool CanChoosePlacedObject(const EditorModel& model) { return LevelWithSelectedObject(model) != nullptr; }

bool CanUseObjectChoice(const EditorModel& model) {
    return CanAddPlacedObject(model) || CanChoosePlacedObject(model);
}

int ObjectChoiceShown(const EditorModel& model, int current) {
    // A selected object's own type wins; otherwise the user's pick stays, as long as the list
    // still has that item.
    if (CanChoosePlacedObject(model)) return ObjectChoiceItem(model);
    return current >= 0 && current < ObjectChoiceCount(model) ? current : -1;
}

bool CanArmPlacement(const EditorModel& model, bool armed) { return PlacedSelected(model) && !armed; }

bool CanSetHeroDirection(const EditorModel& model) { return PlacedSelected(model); }

PlacedOutcome AddPlacedObject(EditorModel& model, int choiceItem) {
    TouchLevel(model, model.selectedLevel);
    if (!CanAddPlacedObject(model)) return PlacedOutcome::Unchanged;
    LevelRecord* level = SelectedLevel(model);
    const int n = PlacedCount(*level);
    int type = 0;  // the hero's direction, or the type when nothing is chosen
    // The first entry becomes the hero, so the choice is not even read for it. For later entries,
    // a choice of nothing leaves type 0.
    if (n > 0 && ReadChoice(model, choiceItem, type) == Choice::Unplaceable) return PlacedOutcome::ReservedValue;
    // New entries start on cell (0, 0) and are selected, so PlaceSelectedAt can move them next.
    level->placed[n] = {0, 0, static_cast<std::uint8_t>(n > 0 ? type : 0)};
    level->placedCount = n + 1;
    model.selectedPlaced = n;
    return PlacedOutcome::Done;
}

bool DeletePlacedObject(EditorModel& model) {
    TouchLevel(model, model.selectedLevel);
    if (!PlacedSelected(model)) return false;
    LevelRecord& level = *SelectedLevel(model);
    const int count = PlacedCount(level);
    // Closes the gap, keeping the order. The selected index stays: deleting entry 2 of 4 selects
    // the former entry 3, while deleting the last one leaves an index past the end, which counts
    // as no selection.
    std::copy(level.placed + model.selectedPlaced + 1, level.placed + count, level.placed + model.selectedPlaced);
    level.placedCount = count - 1;
    return true;
}

bool MovePlacedUp(EditorModel& model) { return MovePlaced(model, -1, CanMovePlacedUp); }

bool MovePlacedDown(EditorModel& model) { return MovePlaced(model, +1, CanMovePlacedDown); }

// Takes any index; PlacedSelected treats one outside the list as nothing selected.
void SelectPlaced(EditorModel& model, int index) { model.selectedPlaced = index; }

PlacedOutcome SetPlacedObjectChoice(EditorModel& model, int choiceItem) {
    TouchLevel(model, model.selectedLevel);
    if (!CanChoosePlacedObject(model)) return PlacedOutcome::Unchanged;
    LevelRecord* level = SelectedLevel(model);
    int type = 0;
    const Choice choice = ReadChoice(model, choiceItem, type);
    if (choice != Choice::Valid) return choice == Choice::Unplaceable ? PlacedOutcome::ReservedValue : PlacedOutcome::Unchanged;
    level->placed[model.selectedPlaced].type = static_cast<std::uint8_t>(type);
    return PlacedOutcome::Done;
}

bool PickPlacedAt(EditorModel& model, int column, int row) {
    const LevelRecord* level = SelectedLevel(model);
    if (level == nullptr) return false;
    const int picked = FirstPlacedAt(*level, column, row);
    // A cell without an entry keeps the current selection, and picking the selected entry again
    // reports no change.
    if (picked < 0 || picked == model.selectedPlaced) return false;
    model.selectedPlaced = picked;
    return true;
}

bool PlaceSelectedAt(EditorModel& model, int column, int row) {
    TouchLevel(model, model.selectedLevel);
    if (!PlacedSelected(model)) return false;
    LevelRecord& level = *SelectedLevel(model);
    if (column < 0 || column >= level.width || column >= kMapSize || row < 0 || row >= level.height || row >= kMapSize)
        return false;
    PlacedObject& entry = level.placed[model.selectedPlaced];
    entry.x = static_cast<std::uint8_t>(column);
    entry.y = static_cast<std::uint8_t>(row);
    return true;
}

bool SetHeroDirection(EditorModel& model, int degrees) {
    TouchLevel(model, model.selectedLevel);
    if (!CanSetHeroDirection(model) || degrees < 0 || degrees > kMaxHeroDirection) return false;
    // Writes entry 0 whichever entry is selected. Halving drops an odd degree: 91 is stored as 45,
    // which reads back as 90.
    SelectedLevel(model)->placed[0].type = static_cast<std::uint8_t>(degrees / 2);
    return true;
}

namespace {

PlacedObject* HeroOfSelectedLevel(EditorModel& model) {
    return CanTurnHero(model) ? &SelectedLevel(model)->placed[0] : nullptr;
}

bool StoreHeroDirection(PlacedObject& hero, int degrees) {
    // Brings any angle into 0..359 before halving, since % keeps the sign: -90 becomes 270 and is
    // stored as 135, and 360 becomes 0.
    const auto half = static_cast<std::uint8_t>(((degrees % 360 + 360) % 360) / 2);
    if (hero.type == half) return false;
    hero.type = half;
    return true;
}

}  // namespace

bool CanTurnHero(const EditorModel& model) {
    const LevelRecord* level = SelectedLevel(model);
    return level != nullptr && level->kind == LevelKind::Action && level->placedCount >= 1;
}

bool TurnHero(EditorModel& model, int quarters) {
    TouchLevel(model, model.selectedLevel);
    PlacedObject* hero = HeroOfSelectedLevel(model);
    if (hero == nullptr) return false;
    // A stored byte can reach 255, so it is first brought into 0..179, giving 0..358 degrees.
    const int degrees = (hero->type % 180) * 2;
    // From between two quarters, the first press lands on the next one that way.
    const int quarter = quarters > 0 ? degrees / 90 + 1 : (degrees + 89) / 90 - 1;
    // Only the sign of quarters counts. From 100 degrees, forward gives 180 and back gives 90;
    // from 0, back gives -90, which is stored as 270.
    return StoreHeroDirection(*hero, quarter * 90);
}

bool PointHeroAt(EditorModel& model, int column, int row) {
    TouchLevel(model, model.selectedLevel);
    PlacedObject* hero = HeroOfSelectedLevel(model);
    if (hero == nullptr || column < 0 || row < 0) return false;
    const int dx = column - hero->x, dy = row - hero->y;
    // The hero's own cell gives no direction.
    if (dx == 0 && dy == 0) return false;
    // Rows grow downwards, so dy is negated, and with dx as the first argument 0 points up and
    // angles grow clockwise: right is 90, down 180, and left -90, which wraps to 270.
    const double degrees = std::atan2(static_cast<double>(dx), static_cast<double>(-dy)) * 180.0 / 3.14159265358979323846;
    // Rounds to the nearest of eight directions: 3 right and 1 up is about 72 degrees and becomes
    // 90; 2 right and 1 up is about 63 and becomes 45, which is stored as 22 and reads back as 44.
    const int eighth = static_cast<int>(std::lround(degrees / 45.0));
    return StoreHeroDirection(*hero, eighth * 45);
}

}  // namespace corvane

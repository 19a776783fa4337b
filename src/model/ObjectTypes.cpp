/*
 * Names the object types and animations, lays out the parameter grid of each type, and edits the
 * type code and parameters of the selected object. The edits share one path: TouchObject is called
 * first, SelectedObject then resolves model.selectedObject to a record, and the arguments are
 * checked before params is written. Lookups with an index outside their table return nullptr or an
 * empty span.
 */
#include "model/ObjectTypes.h"

#include <array>
#include <charconv>

#include "model/DocumentHistory.h"

namespace corvane {

namespace {

constexpr std::array<const char*, kObjectTypeCount> kTypeNames = {
    "Enemy", "Friend", "Furniture", "Powerup", "Weapon", "Projectile"};

constexpr std::array<const char*, kAnimationCount> kAnimationNames = {
    "Wait", "Walk", "Walk left", "Walk right", "Walk back", "Attack", "Die"};

constexpr ParameterRow kEnemyRows[] = {
    {"Length *", 1}, {"Speed *", 2}, {"Angle-speed *", 3}, {"Width *", 4},     {"Range *", 5},
    {"Health", 6},   {"Accuracy *", 7}, {"Damage", 8},      {"Power-up", 9}, {"Probability *", 10}};
constexpr ParameterRow kFriendRows[] = {
    {"Length *", 1},   {"Speed *", 2},    {"Angle-speed *", 3}, {"Waypoint 1", 4},
    {"Waypoint 2", 5}, {"Waypoint 3", 6}, {"Waypoint 4", 7},    {"Waypoint 5", 8},
    {"Waypoint 6", 9}, {"Waypoint 7", 10}, {"Waypoint 8", 11}};
constexpr ParameterRow kFurnitureRows[] = {{"Length *", 1}};
constexpr ParameterRow kPowerupRows[] = {
    {"Length *", 1}, {"Type", 2}, {"Total number", 3}, {"Number per tick", 4}};
constexpr ParameterRow kWeaponRows[] = {
    {"Range *", 1}, {"Spread *", 2}, {"Ammo", 3}, {"Max. ammo", 4}, {"Damage", 5}, {"Delay", 6}};
constexpr ParameterRow kProjectileRows[] = {
    {"Length *", 1}, {"Speed *", 2}, {"Range *", 3}, {"Damage", 4}, {"Timer", 5}};

// Indexed by type code, so the order here, as in kTypeNames, must follow ObjectTypeCode; swapping
// two entries would show one type's labels over another's slots.
constexpr std::array<std::span<const ParameterRow>, kObjectTypeCount> kLayouts = {
    kEnemyRows, kFriendRows, kFurnitureRows, kPowerupRows, kWeaponRows, kProjectileRows};

// Row 0 is kept out because params[0] holds the type code, which SetObjectType changes under its
// own range check.
bool ParameterCell(int column, int row) { return column == 1 && row >= 1 && row <= kParamCount - 1; }

}  // namespace

const char* ObjectTypeName(std::int32_t code) {
    return code >= 0 && code < kObjectTypeCount ? kTypeNames[static_cast<std::size_t>(code)] : nullptr;
}

const char* AnimationName(int animation) {
    return animation >= 0 && animation < kAnimationCount ? kAnimationNames[static_cast<std::size_t>(animation)]
                                                         : nullptr;
}

std::int64_t ParameterObjectReference(const ObjectRecord& object) {
    if (object.params[0] == kEnemy && object.params[kEnemyPowerUpSlot] >= 0) return object.params[kEnemyPowerUpSlot];
    // Damage -7 names object 7 and 0 names object 0, while 12 is plain damage and names none.
    // Widening before the minus keeps -2147483648 from overflowing.
    if (object.params[0] == kWeapon && object.params[kWeaponDamageSlot] <= 0)
        return -static_cast<std::int64_t>(object.params[kWeaponDamageSlot]);
    return -1;
}

std::span<const ParameterRow> ParameterLayout(std::int32_t code) {
    if (code < 0 || code >= kObjectTypeCount) return {};
    return kLayouts[static_cast<std::size_t>(code)];
}

ObjectRecord* SelectedObject(EditorModel& model) {
    return ValidIndex(model.selectedObject, model.objectCount) ? &model.objects[model.selectedObject] : nullptr;
}

const ObjectRecord* SelectedObject(const EditorModel& model) {
    return ValidIndex(model.selectedObject, model.objectCount) ? &model.objects[model.selectedObject] : nullptr;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    // from_chars takes a leading '-' but no '+'; allow one sign of either kind.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Success needs the whole text used: "12a" stops at the a, an empty text has no digits, and
    // 2147483648 is out of range, so each gives nothing.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool SetObjectType(EditorModel& model, int itemIndex, int itemCount) {
    // Called ahead of the write, while the record still holds its old type code.
    TouchObject(model, model.selectedObject);
    ObjectRecord* object = SelectedObject(model);
    if (object == nullptr || itemIndex < 0 || itemIndex >= itemCount) return false;
    object->params[0] = itemIndex;
    return true;
}

std::optional<std::string> GetParameterText(const EditorModel& model, int column, int row) {
    const ObjectRecord* object = SelectedObject(model);
    if (object == nullptr || !ParameterCell(column, row)) return std::nullopt;
    // The grid row is the slot number itself: row 6 of an enemy reads params[6], its "Health".
    return std::to_string(object->params[row]);
}

bool SetParameterText(EditorModel& model, int column, int row, std::string_view text) {
    TouchObject(model, model.selectedObject);
    ObjectRecord* object = SelectedObject(model);
    if (object == nullptr || !ParameterCell(column, row)) return false;
    const std::optional<std::int32_t> value = ParseInt32(text);
    if (!value) return false;
    object->params[row] = *value;
    return true;
}

}  // namespace corvane

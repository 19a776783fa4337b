// Object types, the parameter rows each type shows, and the editing of the type
// and of the eleven parameter slots of the selected object.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/EditorModel.h"

namespace corvane {

// Type codes: params[0] of an ObjectRecord, the item index in the type box.
enum ObjectTypeCode : std::int32_t {
    kEnemy = 0,
    kFriend = 1,
    kFurniture = 2,
    kPowerup = 3,
    kWeapon = 4,
    kProjectile = 5,
};
inline constexpr int kObjectTypeCount = 6;

// Placed entries name objects with one byte; 253..255 are markers, so only
// objects 0..252 can be placed.
inline constexpr int kFirstPlacedMarker = 253;

// Vertical shifts that put a picture of vertical size v on the ceiling or on
// the floor: (v - 128) / 2 and (128 - v) / 2, rounded toward zero.
constexpr int CeilingShift(int vertSize) { return (vertSize - 128) / 2; }
constexpr int FloorShift(int vertSize) { return (128 - vertSize) / 2; }

inline constexpr int kMaxHeroDirection = 360;  // degrees; stored halved, 0..180

// The hero's direction in degrees as the direction edit shows it: twice the
// stored byte of entry 0, at most 360 (a byte above 180 can only come from a
// file). -1 when the level has no placed entry.
inline int HeroDirection(const LevelRecord& level) {
    if (level.placedCount < 1) return -1;
    const int doubled = 2 * level.placed[0].type;
    return doubled < kMaxHeroDirection ? doubled : kMaxHeroDirection;
}

// Parameter slots that name other objects.
inline constexpr int kEnemyPowerUpSlot = 9;   // >= 0: object number
inline constexpr int kWeaponDamageSlot = 5;   // <= 0: object number -value

// "Enemy", "Friend", ...; nullptr for a code outside 0..5.
const char* ObjectTypeName(std::int32_t code);

// "Wait", "Walk", "Walk left", "Walk right", "Walk back", "Attack", "Die";
// nullptr outside 0..6. Frame entry e belongs to animation e / 6.
const char* AnimationName(int animation);

// The object that `object`'s parameters name: an "Enemy"'s "Power-up" when it
// is 0 or more, a "Weapon"'s "Damage" -value when it is 0 or less; -1 when its
// parameters name none. The number may lie beyond the library.
std::int64_t ParameterObjectReference(const ObjectRecord& object);

// One row of the parameter grid: its text and the slot it edits (row r always
// edits slot r).
struct ParameterRow {
    const char* text;
    int slot;
};
// The rows a type shows, in row order; empty for a code outside 0..5.
std::span<const ParameterRow> ParameterLayout(std::int32_t code);

// The selected object, or nullptr when selectedObject is out of range.
ObjectRecord* SelectedObject(EditorModel& model);
const ObjectRecord* SelectedObject(const EditorModel& model);

// A whole signed 32-bit decimal integer: optional sign, digits, nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// Sets the selected object's type code to `itemIndex` when 0 <= itemIndex <
// itemCount. Returns true when a code was written.
bool SetObjectType(EditorModel& model, int itemIndex, int itemCount);

// Text of params[row] for the cell editor (column 1, rows 1..11); nothing for
// any other cell or without a selected object.
std::optional<std::string> GetParameterText(const EditorModel& model, int column, int row);

// Stores the text's integer into params[row] (column 1, rows 1..11). Text that
// is not a 32-bit integer changes nothing. Returns true when a value was stored.
bool SetParameterText(EditorModel& model, int column, int row, std::string_view text);

}  // namespace corvane

// Where the walls and the objects of the selected episode are used: the edges
// of the action levels' maps that name a wall (doors included), the placed
// entries that name an object (the hero entry and the markers 253..255 name
// none), and the objects whose parameters name another object. The maps and
// placed lists of story text levels are not stored, so they are not counted.
#pragma once

#include <cstdint>
#include <string>

#include "model/EditorModel.h"
#include "model/MapCells.h"

namespace corvane {

// Adds the edges of `level`'s map that name each wall: edges[i] counts every
// edge (plain wall or door) that names wall i, doors[i] the doors among them.
// Edges naming walls 0..63 are counted whatever the library holds.
void AddLevelWallUses(const LevelRecord& level, std::int32_t (&edges)[kMaxWalls], std::int32_t (&doors)[kMaxWalls]);

// The same for one edge value that holds a wall or a door (not negative).
inline void AddWallUse(WallCode code, std::int32_t (&edges)[kMaxWalls], std::int32_t (&doors)[kMaxWalls]) {
    const int index = WallCodeIndex(code);
    ++edges[index];
    doors[index] += IsDoor(code) ? 1 : 0;
}

// Adds the placed entries of `level` (entry 1 and up) that name each object
// 0..252: placed[i] counts the entries of type i.
void AddLevelObjectUses(const LevelRecord& level, std::int32_t (&placed)[kMaxObjects]);

struct LevelUses {
    std::int16_t level;
    std::int32_t count;   // edges or placed entries
    std::int32_t doors;   // walls: doors among the edges
};

// The uses of one wall or object. A fixed record: nothing is allocated.
struct Uses {
    std::int32_t levelCount = 0;              // levels that use it, listed first in `levels`
    LevelUses levels[kMaxLevels];
    std::int32_t total = 0;                   // edges or placed entries over all levels
    std::int32_t doors = 0;                   // walls: doors among them
    std::int32_t referrerCount = 0;           // objects: objects whose parameters name it
    std::int16_t referrers[kMaxObjects];
    // Uses of the walls or objects numbered above it (what a delete renumbers).
    std::int32_t laterTotal = 0;
};

// The uses of wall `wall` and of the walls after it, over the action levels.
void FindWallUses(const EditorModel& model, int wall, Uses& out);
// The uses of object `object` and of the objects after it: placed entries over
// the action levels, and parameters of the other objects of the library.
void FindObjectUses(const EditorModel& model, int object, Uses& out);

// "Used in level 0 (24 edges, 2 of them doors), level 3 (1 edge)." or "Used in
// no level.". At most `maxLevels` levels are listed, then "and N more levels".
std::string DescribeWallUses(const Uses& uses, int maxLevels = 8);
// "Placed in level 1 (3 times), level 2 (once). Named by object 4." or "Placed
// in no level."
std::string DescribeObjectUses(const Uses& uses, int maxLevels = 8);

// What deleting wall `wall` (of `wallCount`) does to the maps, for the
// confirmation; empty when it changes nothing.
std::string WallDeleteConsequences(const Uses& uses, int wall, int wallCount);
// The same for deleting object `object` (of `objectCount`).
std::string ObjectDeleteConsequences(const Uses& uses, int object, int objectCount);

}  // namespace corvane

// A piece of an episode that travels between levels, episodes and files: a
// region of a level's map (a block of cells with its edges and the placed
// objects standing in it), a whole level, or walls and objects of the library;
// always with the walls and objects it uses, so that another episode can find
// them in its own library or add them (model/PartLibrary.h).
//
// One fixed record, allocated once and reused: copying, turning and pasting
// allocate nothing. Like the model, it is mapped zeroed and pages it never
// writes are never resident.
#pragma once

#include <cstdint>
#include <memory>

#include "model/EditorModel.h"

namespace corvane {

enum class PartKind : std::int32_t {
    Empty = 0,
    Region = 1,    // a block of a map
    Level = 2,     // a whole level (action or story)
    Library = 3,   // walls and objects only
};

// A region is at most as large as a map.
inline constexpr int kMaxRegionSide = kMaxMapDimension;
inline constexpr int kPartGridSide = kMaxRegionSide + 1;

struct Part {
    PartKind kind;

    // Region and action level: the map. A region of width x height cells keeps
    // the edges of (width + 1) x (height + 1) cells, indexed [x][y] as the map:
    // cell (x, y) for x < width and y < height holds its left and top edge;
    // column `width` holds only left edges (the right edges of the last
    // column), row `height` only top edges (the bottom edges of the last row);
    // the other fields there stay empty. Edge values name walls by their
    // numbers in the library the part was copied from. A level's border
    // column and row are empty (a map stores no edges beyond its cells).
    std::int32_t width;
    std::int32_t height;
    std::int32_t grid;   // which of the two grids holds the map; the other is scratch
    MapCell grids[2][kPartGridSide][kPartGridSide];

    // The placed objects standing in the region, in list order, at cells
    // relative to its top-left cell; their type bytes name objects by their
    // numbers in the source library (or are the markers 253..255).
    PlacedObject placed[kMaxPlaced - 1];
    std::int32_t placedCount;
    // The hero, when it stands in the region: its cell and direction byte.
    // `heroCarried`: a cut, a move or a whole level carries it, and a paste
    // moves the level's hero there; a copy only shows where it stood.
    std::int32_t hasHero;
    std::int32_t heroCarried;
    PlacedObject hero;

    // Level: what a level carries besides its map.
    std::uint8_t name[kNameBytes];
    std::int32_t levelKind;   // 0 action, 1 story text
    std::int32_t ceilingColor;
    std::int32_t floorColor;
    std::uint8_t text[kTextBytes];

    // The walls and objects the part uses (for Library: the ones it holds),
    // each with its number in the source library, numbers rising.
    std::int32_t wallCount;
    std::int16_t wallNumber[kMaxWalls];
    WallRecord walls[kMaxWalls];
    std::int32_t objectCount;
    std::int16_t objectNumber[kMaxObjects];
    ObjectRecord objects[kMaxObjects];
};

struct PartDeleter {
    void operator()(Part* part) const noexcept;
};
using PartPtr = std::unique_ptr<Part, PartDeleter>;

// One empty part (kind Empty). Throws std::bad_alloc.
PartPtr AllocatePart();

// Empties the part (kind Empty, no map, no library) without touching more
// than its counts.
void ClearPart(Part& part);

// The current grid of the part's map, and one cell of it; (x, y) must lie in
// 0..255.
inline MapCell (&PartGrid(Part& part))[kPartGridSide][kPartGridSide] { return part.grids[part.grid & 1]; }
inline const MapCell (&PartGrid(const Part& part))[kPartGridSide][kPartGridSide] { return part.grids[part.grid & 1]; }

// Empties every edge of the map's (width + 1) x (height + 1) cells.
void ClearPartMap(Part& part);

// Adds wall `wall` (object `object`) of `model`'s library to the part, with
// its number, unless it is there already or names nothing of the library.
void AddPartWall(Part& part, const EditorModel& model, int wall);
void AddPartObject(Part& part, const EditorModel& model, int object);

// The walls the part's map names, the objects its placed entries name and
// the objects those name through their parameters (transitively),
// taken from `model`'s library (numbers beyond the library are left as they
// are). Replaces the part's library.
void GatherPartLibrary(Part& part, const EditorModel& model);

// The part's entry of source wall (object) number `number`, or -1.
int PartWallEntry(const Part& part, int number);
int PartObjectEntry(const Part& part, int number);

}  // namespace corvane

/*
 * Allocates, clears and fills a part: a piece of map with the wall and object records it uses.
 * GatherPartLibrary reads the part's grid and placed entries, so these must be filled in first.
 * Records keep their library numbers, in rising lists without duplicates, which the two entry
 * lookups search by halving.
 */
#include "model/Part.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "model/MapCells.h"
#include "model/ObjectTypes.h"

namespace corvane {

void PartDeleter::operator()(Part* part) const noexcept {
    if (part != nullptr) munmap(part, sizeof(Part));
}

// Anonymous mappings start zero-filled, and no constructor of Part runs. PartDeleter must unmap
// the same sizeof(Part).
PartPtr AllocatePart() {
    void* memory = mmap(nullptr, sizeof(Part), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return PartPtr(static_cast<Part*>(memory));
}

// Resets counts and first characters only; old array contents stay behind, so readers must go by
// the counts. The map cells are left to ClearPartMap.
void ClearPart(Part& part) {
    part.kind = PartKind::Empty;
    part.width = 0;
    part.height = 0;
    part.grid = 0;
    part.placedCount = 0;
    part.hasHero = 0;
    part.heroCarried = 0;
    part.hero = {};
    part.name[0] = 0;
    part.levelKind = 0;
    part.ceilingColor = 0;
    part.floorColor = 0;
    part.text[0] = 0;
    part.wallCount = 0;
    part.objectCount = 0;
}

void ClearPartMap(Part& part) {
    auto& grid = PartGrid(part);
    // A cell holds only its left and top edge, so one more column and row close the far sides: 3
    // by 2 cells take 4 columns of 3 rows. Width and height must be set before.
    const int columns = std::clamp(part.width, 0, kMaxRegionSide) + 1;
    const int rows = std::clamp(part.height, 0, kMaxRegionSide) + 1;
    for (int x = 0; x < columns; ++x) std::fill(grid[x], grid[x] + rows, MapCell{kNoWall, kNoWall});
}

namespace {

// Inserts record `number` of a library of `libraryCount` into the part's
// rising list of `count` numbers and their records, unless it is there.
template <class Record>
void InsertEntry(std::int16_t* numbers, Record* records, std::int32_t& count, int most, const Record* library,
                 int libraryCount, int number) {
    // A number outside the library or a full list is passed over silently; the room left here is
    // what the shift below moves into.
    if (number < 0 || number >= libraryCount || count >= most) return;
    int at = 0;
    while (at < count && numbers[at] < number) ++at;
    if (at < count && numbers[at] == number) return;
    // Both lists shift in step, so numbers[i] keeps naming records[i]: 7 put into 2, 5, 9 lands at
    // index 2 and moves 9 to index 3.
    std::copy_backward(numbers + at, numbers + count, numbers + count + 1);
    std::move_backward(records + at, records + count, records + count + 1);
    numbers[at] = static_cast<std::int16_t>(number);
    records[at] = library[number];
    ++count;
}

}  // namespace

void AddPartWall(Part& part, const EditorModel& model, int wall) {
    InsertEntry(part.wallNumber, part.walls, part.wallCount, kMaxWalls, model.walls,
                std::clamp(model.wallCount, 0, kMaxWalls), wall);
}

void AddPartObject(Part& part, const EditorModel& model, int object) {
    InsertEntry(part.objectNumber, part.objects, part.objectCount, kMaxObjects, model.objects,
                std::clamp(model.objectCount, 0, kMaxObjects), object);
}

void GatherPartLibrary(Part& part, const EditorModel& model) {
    part.wallCount = 0;
    part.objectCount = 0;
    bool wall[kMaxWalls] = {};
    bool object[kMaxObjects] = {};
    const auto& grid = PartGrid(part);
    const int columns = std::clamp(part.width, 0, kMaxRegionSide) + 1;
    const int rows = std::clamp(part.height, 0, kMaxRegionSide) + 1;
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
            for (const WallCode code : {grid[x][y].leftWall, grid[x][y].topWall})
                if (!IsEmptyWall(code)) wall[WallCodeIndex(code)] = true;
    for (int k = 0; k < std::clamp(part.placedCount, 0, kMaxPlaced - 1); ++k)
        if (part.placed[k].type < kFirstPlacedMarker) object[part.placed[k].type] = true;
    // And every object those name through their parameters, and so on: no
    // number in the part is left pointing at an object that did not come.
    const int objects = std::clamp(model.objectCount, 0, kMaxObjects);
    // A stack of objects whose parameters are still to be followed. Objects are marked before they
    // are pushed, so each enters once: the array can't overflow and circular references end.
    int chain[kMaxObjects];
    int pending = 0;
    for (int o = 0; o < objects; ++o)
        if (object[o]) chain[pending++] = o;
    while (pending > 0) {
        const std::int64_t named = ParameterObjectReference(model.objects[chain[--pending]]);
        // The range is tested before object[] is indexed, as a parameter may name a number beyond
        // the library.
        if (named < 0 || named >= objects || object[named]) continue;
        object[named] = true;
        chain[pending++] = static_cast<int>(named);
    }
    // Rising numbers: each append lands at the end, nothing moves.
    for (int w = 0; w < kMaxWalls; ++w)
        if (wall[w]) AddPartWall(part, model, w);
    // A placed type beyond the model's library is still marked here; InsertEntry drops it.
    for (int o = 0; o < kMaxObjects; ++o)
        if (object[o]) AddPartObject(part, model, o);
}

// Turns a library number into its position in the part's list, or -1 when that wall isn't in the
// part.
int PartWallEntry(const Part& part, int number) {
    const auto* end = part.wallNumber + std::clamp(part.wallCount, 0, kMaxWalls);
    const auto* at = std::lower_bound(part.wallNumber, end, number);
    return at != end && *at == number ? static_cast<int>(at - part.wallNumber) : -1;
}

int PartObjectEntry(const Part& part, int number) {
    const auto* end = part.objectNumber + std::clamp(part.objectCount, 0, kMaxObjects);
    const auto* at = std::lower_bound(part.objectNumber, end, number);
    return at != end && *at == number ? static_cast<int>(at - part.objectNumber) : -1;
}

}  // namespace corvane

/*
 * Counts how often the walls and objects of a library are named in the action levels, and turns
 * those counts into sentences for the user. One tally per kind adds up a single level; a shared
 * template runs it level by level and folds the results into a `Uses` record. The describing and
 * delete-consequence functions read only that record, so it has to be filled by the matching Find
 * function first. Nothing here changes the model.
 */
#include "model/Usages.h"

#include <algorithm>

#include "model/MapCells.h"
#include "model/ObjectTypes.h"

namespace corvane {

namespace {

// Clamped because the result bounds loops over tables of kMaxLevels entries, whatever count the
// model holds.
int Levels(const EditorModel& model) { return std::clamp(model.levelCount, 0, kMaxLevels); }
bool IsActionLevel(const LevelRecord& level) { return level.kind == LevelKind::Action; }

// Only exactly 1 takes the singular; 0 reads as plural.
std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "level 0 (24 edges, 2 of them doors), level 3 (1 edge)" for the first
// `maxLevels` levels, then "and N more levels".
template <class Counts>
std::string LevelList(const Uses& uses, int maxLevels, Counts counts) {
    std::string text;
    // At least one level is named even when `maxLevels` is 0 or negative. With 10 levels and a
    // limit of 8, eight are listed and " and 2 more levels" follows.
    const int listed = std::min(uses.levelCount, std::max(maxLevels, 1));
    for (int i = 0; i < listed; ++i) {
        if (i > 0) text += ", ";
        text += "level " + std::to_string(uses.levels[i].level) + " (" + counts(uses.levels[i]) + ")";
    }
    if (uses.levelCount > listed) text += " and " + Plural(uses.levelCount - listed, "more level", "more levels");
    return text;
}

// A few kilobytes: cleared whole.
void Reset(Uses& out) { out = Uses{}; }

}  // namespace

// Adds to the arrays without clearing them, so the caller zeroes them first. Cells beyond the
// level's width and height are not counted.
void AddLevelWallUses(const LevelRecord& level, std::int32_t (&edges)[kMaxWalls], std::int32_t (&doors)[kMaxWalls]) {
    const int width = std::clamp(level.width, 0, kMapSize);
    const int height = std::clamp(level.height, 0, kMapSize);
    for (int x = 0; x < width; ++x) {
        const MapCell* column = level.cells[x];
        for (int y = 0; y < height; ++y) {
            // A cell holds just its left and top edge; its right and bottom ones belong to the
            // neighbours, so an edge shared by two cells is counted once. Empty edges must be
            // skipped because AddWallUse uses the code's index directly.
            for (const WallCode code : {column[y].leftWall, column[y].topWall})
                if (!IsEmptyWall(code)) AddWallUse(code, edges, doors);
        }
    }
}

void AddLevelObjectUses(const LevelRecord& level, std::int32_t (&placed)[kMaxObjects]) {
    const int count = std::clamp(level.placedCount, 0, kMaxPlaced);
    // Starts at 1 because entry 0 is the hero entry, which names no object.
    for (int i = 1; i < count; ++i) {
        const int type = level.placed[i].type;
        // Types from the first marker on name no object; the test also keeps the index inside
        // `placed`.
        if (type < kFirstPlacedMarker) ++placed[type];
    }
}

namespace {

// Resets `out` to the uses of entry `which` of a library of `Size` entries over
// the action levels; `count` adds up one level's uses of each entry and the
// doors among them.
template <int Size, class Count>
void FindLevelUses(const EditorModel& model, int which, Uses& out, Count count) {
    Reset(out);
    // An entry number out of range leaves the empty record, not the result of an earlier search.
    if (which < 0 || which >= Size) return;
    for (int l = 0; l < Levels(model); ++l) {
        const LevelRecord& level = model.levels[l];
        if (!IsActionLevel(level)) continue;
        // Fresh zeros for each level, since `count` only adds.
        std::int32_t uses[Size] = {};
        std::int32_t doors[Size] = {};
        count(level, uses, doors);
        // Must come before the skip below: a level that uses entry 5 twice but not entry 3 still
        // adds 2 to the later uses of entry 3, though it is not listed.
        for (int k = which + 1; k < Size; ++k) out.laterTotal += uses[k];
        if (uses[which] == 0) continue;
        // Levels are appended in ascending order and without gaps, at most one record per level,
        // so the table cannot overflow.
        out.levels[out.levelCount++] = {static_cast<std::int16_t>(l), uses[which], doors[which]};
        out.total += uses[which];
        out.doors += doors[which];
    }
}

}  // namespace

void FindWallUses(const EditorModel& model, int wall, Uses& out) {
    FindLevelUses<kMaxWalls>(model, wall, out, AddLevelWallUses);
}

void FindObjectUses(const EditorModel& model, int object, Uses& out) {
    FindLevelUses<kMaxObjects>(model, object, out, [](const LevelRecord& level, auto& placed, auto& /*doors*/) {
        AddLevelObjectUses(level, placed);
    });
    // The template's own range check ends only the template. Without this one, object -1 would
    // count every reference to object 0 or above as a later use.
    if (object < 0 || object >= kMaxObjects) return;
    const int objects = std::clamp(model.objectCount, 0, kMaxObjects);
    for (int i = 0; i < objects; ++i) {
        if (i == object) continue;  // its own parameters go with it
        const std::int64_t named = ParameterObjectReference(model.objects[i]);
        if (named == object) out.referrers[out.referrerCount++] = static_cast<std::int16_t>(i);
        else if (named > object) ++out.laterTotal;
    }
}

std::string DescribeWallUses(const Uses& uses, int maxLevels) {
    if (uses.levelCount == 0) return "Used in no level.";
    return "Used in " + LevelList(uses, maxLevels, [](const LevelUses& use) {
               std::string counts = Plural(use.count, "edge", "edges");
               // A listed level has a count of at least 1, so equality means real doors: 1 of 1
               // gives "1 edge, a door", 3 of 3 "3 edges, all doors", 2 of 24 "24 edges, 2 of them
               // doors".
               if (use.doors == use.count) counts += use.doors == 1 ? ", a door" : ", all doors";
               else if (use.doors > 0) counts += ", " + std::to_string(use.doors) + " of them " + (use.doors == 1 ? "a door" : "doors");
               return counts;
           }) + ".";
}

std::string DescribeObjectUses(const Uses& uses, int maxLevels) {
    std::string text = uses.levelCount == 0 ? "Placed in no level."
                                            : "Placed in " + LevelList(uses, maxLevels, [](const LevelUses& use) {
                                                  return use.count == 1 ? std::string("once")
                                                                        : std::to_string(use.count) + " times";
                                              }) + ".";
    // Independent of the levels: an object placed nowhere can still be named by another object's
    // parameters.
    if (uses.referrerCount > 0) {
        text += uses.referrerCount == 1 ? " Named by the parameters of object " : " Named by the parameters of objects ";
        const int listed = std::min(uses.referrerCount, std::max(maxLevels, 1));
        for (int i = 0; i < listed; ++i) text += (i > 0 ? ", " : "") + std::to_string(uses.referrers[i]);
        if (uses.referrerCount > listed) text += " and " + std::to_string(uses.referrerCount - listed) + " more";
        text += ".";
    }
    return text;
}

std::string WallDeleteConsequences(const Uses& uses, int wall, int wallCount) {
    std::string text;
    if (uses.total > 0) {
        text = Plural(uses.total, "edge", "edges") + " in " + Plural(uses.levelCount, "level", "levels") +
               (uses.total == 1 ? " uses" : " use") + " wall " + std::to_string(wall) + "; ";
        // Deleting wall 3 of 5 moves wall 4 into its number, so the edges show that one; deleting
        // wall 4 of 5 leaves nothing to move in. The wall numbers in the text are those before the
        // delete.
        text += wall + 1 < wallCount
                    ? std::string(uses.total == 1 ? "it keeps" : "they keep") + " the number " + std::to_string(wall) +
                          " and will show wall " + std::to_string(wall + 1) + ", which takes its place."
                    : std::string(uses.total == 1 ? "it" : "they") + " will then name no wall of the library.";
    }
    if (uses.laterTotal > 0) {
        // The line break only separates two sentences; edges naming later walls can exist when
        // none names this one.
        if (!text.empty()) text += "\n";
        text += Plural(uses.laterTotal, "edge", "edges") + " naming the walls after it " +
                (uses.laterTotal == 1 ? "is" : "are") + " renumbered.";
    }
    return text;
}

std::string ObjectDeleteConsequences(const Uses& uses, int object, int objectCount) {
    std::string text;
    // Either source alone is enough for the warning. Two entries in one level plus one referrer
    // give "2 placed entries in 1 level and the parameters of 1 object".
    const int named = uses.total + uses.referrerCount;
    if (named > 0) {
        std::string who;
        if (uses.total > 0) who = Plural(uses.total, "placed entry", "placed entries") + " in " + Plural(uses.levelCount, "level", "levels");
        if (uses.referrerCount > 0)
            who += (who.empty() ? "" : " and ") + std::string("the parameters of ") + Plural(uses.referrerCount, "object", "objects");
        text = who + " name object " + std::to_string(object) + "; ";
        text += object + 1 < objectCount
                    ? "they keep the number " + std::to_string(object) + " and will name object " +
                          std::to_string(object + 1) + ", which takes its place."
                    : std::string("they will then name no object of the library.");
    }
    if (uses.laterTotal > 0) {
        if (!text.empty()) text += "\n";
        // Worded as references because this total mixes placed entries with object parameters.
        text += Plural(uses.laterTotal, "reference", "references") + " to the objects after it " +
                (uses.laterTotal == 1 ? "is" : "are") + " renumbered.";
    }
    return text;
}

}  // namespace corvane

/*
 * Checks the levels and the libraries of the selected episode and turns each problem into a
 * finding: a rule, a place and up to three numbers. CheckEpisode runs CheckLevel on the levels,
 * then judges walls and objects by the uses gathered on the way. For an action level, CheckMap
 * joins the cells into areas first, and CheckReach and ReportGaps then compare those areas with
 * the hero's. The level checks share one Scratch, so its tables must be reset in the right order.
 * FindingText later builds the sentence from the rule and numbers alone, without the model.
 */
#include "checks/Checks.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Usages.h"

namespace corvane {

namespace {

// RuleOf indexes this table with the value of Rule, so a new rule needs its row at the same
// position as in the enum.
constexpr std::array<RuleInfo, kRuleCount> kRules = {{
    {Rule::HeroMissing, "hero-missing", Severity::Error, "an action level without a hero start"},
    {Rule::HeroOutside, "hero-outside", Severity::Error, "the hero starts outside the map"},
    {Rule::PlacedOutside, "placed-outside", Severity::Error, "a placed object outside the map"},
    {Rule::PlacedUnknownObject, "placed-unknown-object", Severity::Error,
     "a placed entry names no object of the library and no marker"},
    {Rule::WallBeyondLibrary, "wall-beyond-library", Severity::Error, "an edge names a wall the library does not have"},
    {Rule::DoorOnBorder, "door-on-border", Severity::Warning, "a door on the map's border opens out of the level"},
    {Rule::DoorWithoutFrame, "door-without-frame", Severity::Warning, "a door touches no plain wall at either end"},
    {Rule::OuterWallGap, "outer-wall-gap", Severity::Error, "the hero can reach an open edge of the map's border"},
    {Rule::UnreachableObjects, "unreachable-objects", Severity::Warning,
     "placed objects stand in an area the hero cannot reach"},
    {Rule::UnreachableArea, "unreachable-area", Severity::Note, "an enclosed area the hero cannot reach"},
    {Rule::PicturesNotStored, "pictures-not-stored", Severity::Warning,
     "pictures after an object's largest frame entry are not stored"},
    {Rule::FrameBeyondPictures, "frame-beyond-pictures", Severity::Warning,
     "frame entries name pictures the object does not have"},
    {Rule::ParameterUnknownObject, "parameter-unknown-object", Severity::Error,
     "an object's \"Power-up\" or \"Damage\" names an object the library does not have"},
    {Rule::WallUnused, "wall-unused", Severity::Note, "a wall no level uses"},
    {Rule::ObjectUnused, "object-unused", Severity::Note, "an object no level places and no object names"},
    {Rule::StoryTextEmpty, "story-text-empty", Severity::Warning, "a story text level without text"},
    {Rule::LevelNameEmpty, "level-name-empty", Severity::Note, "a level without a name"},
    {Rule::LevelNameDuplicate, "level-name-duplicate", Severity::Note, "two levels of the episode share a name"},
    {Rule::EpisodeNameEmpty, "episode-name-empty", Severity::Note, "an episode without a name"},
    {Rule::EpisodeNameDuplicate, "episode-name-duplicate", Severity::Note, "two episodes share a name"},
    {Rule::EpisodeDamaged, "episode-damaged", Severity::Error, "an episode's stored data cannot be read in full"},
}};

// A row left out is caught too: the array fills up with zeroed rows, whose rule reads as 0 and not
// as the row's own index.
constexpr bool RulesInOrder() {
    for (int i = 0; i < kRuleCount; ++i)
        if (static_cast<int>(kRules[static_cast<std::size_t>(i)].rule) != i) return false;
    return true;
}
static_assert(RulesInOrder(), "the rule table follows the order of Rule");

// An int, because the count of 65536 no longer fits CellIndex, while the largest index, 65535,
// just does.
constexpr int kCells = kMapSize * kMapSize;
using CellIndex = std::uint16_t;  // x * 256 + y
// Cell (2, 3) becomes 2 * 256 + 3 = 515; dividing by kMapSize gives x back and the remainder gives
// y. The indices grow in the order JoinCells scans, down a column and then on to the next, which
// is why the smallest index of an area is its first cell.
constexpr CellIndex Cell(int x, int y) { return static_cast<CellIndex>(x * kMapSize + y); }

std::string Count(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The text must begin with "the " in front of the side: FindingText cuts off these four characters
// when the edge starts a sentence.
std::string EdgeOf(const Place& place) {
    return std::string("the ") + EdgeSideName(place.side) + " edge of " + At(place.x, place.y);
}

// An edge a wall closes: a plain wall. Empty edges and doors let the hero pass.
bool Closes(WallCode code) { return code >= 0 && !IsDoor(code); }
bool Passes(WallCode code) { return !Closes(code); }

// The value of an edge field inside the map, kNoWall for any other cell.
WallCode EdgeAt(const LevelRecord& level, int width, int height, int x, int y, bool top) {
    // DoorHasFrame asks for neighbours without checking them first, so this test keeps x - 1 or y
    // - 1 from reading before the array. It also makes leftover cells beyond the map's width and
    // height count as no wall.
    if (x < 0 || y < 0 || x >= width || y >= height) return kNoWall;
    return top ? level.cells[x][y].topWall : level.cells[x][y].leftWall;
}

// True when a plain wall meets either end of the door on the top (`top`) or
// left edge of cell (x, y).
bool DoorHasFrame(const LevelRecord& level, int width, int height, int x, int y, bool top) {
    // For a door on the top edge of (3, 5) the ends are the corners (3, 5) and (4, 5). The first
    // corner is met by the top edge of (2, 5) and the left edges of (3, 4) and (3, 5), the second
    // by the top edge of (4, 5) and the left edges of (4, 4) and (4, 5). One plain wall among the
    // six is enough; another door does not count.
    auto wall = [&](int cx, int cy, bool t) { return Closes(EdgeAt(level, width, height, cx, cy, t)); };
    if (top)  // ends at the corners (x, y) and (x + 1, y)
        return wall(x - 1, y, true) || wall(x, y - 1, false) || wall(x, y, false) ||
               wall(x + 1, y, true) || wall(x + 1, y - 1, false) || wall(x + 1, y, false);
    // ends at the corners (x, y) and (x, y + 1)
    return wall(x, y - 1, false) || wall(x - 1, y, true) || wall(x, y, true) ||
           wall(x, y + 1, false) || wall(x - 1, y + 1, true) || wall(x, y + 1, true);
}

bool BlankText(const LevelRecord& level) {
    // An empty text never enters the loop and so counts as blank.
    for (char c : TextView(level))
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return false;
    return true;
}

// The base of the places inside a level: CellPlace, EdgePlace and PlacedPlace start from it and
// then replace the kind, so each of them must set its kind after the call.
Place LevelPlace(const EditorModel& model, int level) {
    Place place;
    place.kind = PlaceKind::Level;
    place.episode = static_cast<std::int16_t>(model.selectedEpisode);
    place.level = static_cast<std::int16_t>(level);
    return place;
}

Place CellPlace(const EditorModel& model, int level, int x, int y) {
    Place place = LevelPlace(model, level);
    place.kind = PlaceKind::Cell;
    place.x = static_cast<std::int16_t>(x);
    place.y = static_cast<std::int16_t>(y);
    return place;
}

Place EdgePlace(const EditorModel& model, int level, int x, int y, EdgeSide side) {
    Place place = CellPlace(model, level, x, y);
    place.kind = PlaceKind::Edge;
    place.side = side;
    return place;
}

// The position is copied from the entry as it stands, so for HeroOutside and PlacedOutside it lies
// outside the map. `entry` indexes the level's array directly and must be valid.
Place PlacedPlace(const EditorModel& model, int level, int entry) {
    const PlacedObject& placed = model.levels[level].placed[entry];
    Place place = CellPlace(model, level, placed.x, placed.y);
    place.kind = PlaceKind::Placed;
    place.index = static_cast<std::int16_t>(entry);
    return place;
}

// Names something of the episode's libraries, so the level is left at its default; a picture of -1
// means the wall or object as a whole.
Place LibraryPlace(const EditorModel& model, PlaceKind kind, int index, int picture = -1) {
    Place place;
    place.kind = kind;
    place.episode = static_cast<std::int16_t>(model.selectedEpisode);
    place.index = static_cast<std::int16_t>(index);
    place.picture = static_cast<std::int16_t>(picture);
    return place;
}

// What a, b and c mean depends on the rule, and FindingText reads them back by position. A change
// to the values passed here needs the same change in that rule's case there.
Finding Make(Rule rule, const Place& place, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0) {
    Finding finding;
    finding.rule = rule;
    finding.place = place;
    finding.value[0] = a;
    finding.value[1] = b;
    finding.value[2] = c;
    return finding;
}

bool SameName(const std::uint8_t (&a)[kNameBytes], const std::uint8_t (&b)[kNameBytes]) {
    return NameView(a) == NameView(b);
}

}  // namespace

const char* SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Note: return "note";
    }
    // Reached only by a value that is none of the three enumerators.
    return "";
}

// The span points at the constant table and stays valid as long as the program runs.
std::span<const RuleInfo> Rules() { return kRules; }

// The direct index is right only because the static_assert above ties the order of the table to
// the enum.
const RuleInfo& RuleOf(Rule rule) { return kRules[static_cast<std::size_t>(rule)]; }

Severity SeverityOf(const Finding& finding) { return RuleOf(finding.rule).severity; }

std::string FindingText(const Finding& f) {
    const Place& p = f.place;
    const auto* v = f.value;
    // Must come before the switch: a finding that stands for unlisted ones carries a rule but no
    // numbers, so the rule's own sentence would be built from zeros.
    if (f.more > 0) return Count(f.more, "more finding", "more findings") + " of this kind in this level are not listed.";
    switch (f.rule) {
        case Rule::HeroMissing:
            return "The level has no hero start: its list of placed objects is empty.";
        case Rule::HeroOutside:
            return "The hero starts at " + At(p.x, p.y) + ", outside the " + std::to_string(v[0]) + " x " +
                   std::to_string(v[1]) + " map.";
        case Rule::PlacedOutside:
            return "Placed entry " + std::to_string(p.index) + " stands at " + At(p.x, p.y) + ", outside the " +
                   std::to_string(v[0]) + " x " + std::to_string(v[1]) + " map.";
        case Rule::PlacedUnknownObject:
            // The values are the number of entries, the object number and the size of the library.
            // With 3, 40, 12 and index 7 it reads "3 placed entries name object 40, which the
            // object library does not have (it holds 12 objects); the first is entry 7."
            return (v[0] == 1 ? "Placed entry " + std::to_string(p.index) + " names"
                              : Count(v[0], "placed entry", "placed entries") + " name") +
                   " object " + std::to_string(v[1]) + ", which the object library does not have (it holds " +
                   Count(v[2], "object", "objects") + ")" +
                   (v[0] == 1 ? "." : "; the first is entry " + std::to_string(p.index) + ".");
        case Rule::WallBeyondLibrary: {
            std::string edge = EdgeOf(p);
            // For a single edge the leading "the " is dropped and "The " put in its place; for
            // several, the untouched text names the first one at the end.
            return (v[0] == 1 ? "The " + edge.substr(4) + " names" : Count(v[0], "edge", "edges") + " name") + " wall " +
                   std::to_string(v[1]) + ", which the wall library does not have (it holds " +
                   Count(v[2], "wall", "walls") + ")" + (v[0] == 1 ? "." : "; the first is " + edge + ".");
        }
        case Rule::DoorOnBorder:
            return "The door on " + EdgeOf(p) + " stands on the map's border and opens out of the level.";
        case Rule::DoorWithoutFrame:
            return "The door on " + EdgeOf(p) + " touches no plain wall at either end.";
        case Rule::OuterWallGap: {
            // A run goes along x on the top and bottom sides and along y on the others. Its length
            // includes the first edge, hence the - 1: 4 edges from (2, 0) along the top end at (5,
            // 0).
            const bool across = p.side == EdgeSide::Top || p.side == EdgeSide::Bottom;
            const int lastX = across ? p.x + v[0] - 1 : p.x;
            const int lastY = across ? p.y : p.y + v[0] - 1;
            std::string where = v[0] == 1 ? std::string("on ") + EdgeOf(p)
                                          : std::string("on the ") + EdgeSideName(p.side) + " edges of " +
                                                At(p.x, p.y) + " to " + At(lastX, lastY) + " (" +
                                                std::to_string(v[0]) + " edges)";
            return "The map's border is open " + where + ", and the hero can walk out there.";
        }
        case Rule::UnreachableObjects:
            // The values are the area's cells, the placed entries in it and the first of those
            // entries; the place is the area's first cell, not the object's.
            return "An area of " + Count(v[0], "cell", "cells") + (v[0] == 1 ? " at " : " from ") + At(p.x, p.y) +
                   " cannot be reached from the hero's start; " +
                   (v[1] == 1 ? "placed entry " + std::to_string(v[2]) + " stands in it."
                              : Count(v[1], "placed object stands", "placed objects stand") +
                                    " in it, the first is entry " + std::to_string(v[2]) + ".");
        case Rule::UnreachableArea:
            return "An enclosed area of " + Count(v[0], "cell", "cells") + (v[0] == 1 ? " at " : " from ") +
                   At(p.x, p.y) + " cannot be reached from the hero's start.";
        case Rule::PicturesNotStored: {
            const std::string object = "Object " + std::to_string(p.index) + ": ";
            // The values are the first picture not stored, the last one and the largest valid
            // frame entry. Zero for the latter means that no valid entry names a picture, so there
            // is no "after" to speak of and all pictures are lost.
            if (v[2] == 0)
                return object + "no frame names a picture, so " +
                       (v[1] == 1 ? std::string("its picture is") : "none of its " + std::to_string(v[1]) + " pictures is") +
                       " stored.";
            // An object with 5 pictures and a largest entry of 3 arrives as 4, 5, 3 and reads
            // "pictures 4 to 5 come after its largest frame entry (3)".
            return object + (v[0] == v[1] ? "picture " + std::to_string(v[0]) + " comes"
                                           : "pictures " + std::to_string(v[0]) + " to " + std::to_string(v[1]) + " come") +
                   " after its largest frame entry (" + std::to_string(v[2]) + ") and will not be stored.";
        }
        case Rule::FrameBeyondPictures: {
            // v[1] is an index into the flat frame array: the quotient selects the animation, the
            // remainder plus one is the frame counted from 1. The name may be null, which is shown
            // as "?".
            const char* animation = AnimationName(v[1] / kFramesPerAnimation);
            return "Object " + std::to_string(p.index) + ": " +
                   (v[0] == 1 ? std::string("a frame entry names a picture")
                              : Count(v[0], "frame entry", "frame entries") + " name pictures") +
                   " it does not have (it has " + Count(v[2], "picture", "pictures") + "); stored as no picture. " +
                   (v[0] == 1 ? "It is " : "The first is ") + (animation != nullptr ? animation : "?") + ", frame " +
                   std::to_string(v[1] % kFramesPerAnimation + 1) + ".";
        }
        case Rule::ParameterUnknownObject:
            // Object numbers start at 0, so a number equal to the library's size is the one the
            // next added object gets. That case gets its own ending, because adding an object
            // would silently give the reference a target.
            return "Object " + std::to_string(p.index) + ": its \"" + (v[2] == kEnemyPowerUpSlot ? "Power-up" : "Damage") +
                   "\" names object " + std::to_string(v[0]) + ", which the object library does not have (it holds " +
                   Count(v[1], "object", "objects") + ")" +
                   (v[0] == v[1] ? "; the next object added would become it." : ".");
        case Rule::WallUnused:
            return "Wall " + std::to_string(p.index) + " is used by no level of the episode.";
        case Rule::ObjectUnused:
            return "Object " + std::to_string(p.index) + " is placed on no level and named by no other object.";
        case Rule::StoryTextEmpty:
            return "The story text level has no text.";
        case Rule::LevelNameEmpty:
            return "The level has no name.";
        case Rule::LevelNameDuplicate:
            return "The level has the same name as level " + std::to_string(v[0]) + ".";
        case Rule::EpisodeNameEmpty:
            return "The episode has no name.";
        case Rule::EpisodeNameDuplicate:
            return "The episode has the same name as episode " + std::to_string(v[0]) + ".";
        case Rule::EpisodeDamaged:
            return std::string("The episode's stored data is damaged in its ") +
                   SectionName(static_cast<DecodeSection>(v[0])) +
                   "; that part and the ones after it could not be read.";
    }
    return {};
}

// CheckLevel and CheckEpisode do not raise this rule; it is for a caller that knows in which
// section the decoding stopped. The section travels as a number in value 0 and is cast back by
// FindingText.
Finding EpisodeDamagedFinding(int episode, DecodeSection section) {
    Place place;
    place.episode = static_cast<std::int16_t>(episode);
    return Make(Rule::EpisodeDamaged, place, static_cast<std::int32_t>(section));
}

SeverityCounts CountSeverities(std::span<const Finding> findings) {
    SeverityCounts counts;
    for (const Finding& finding : findings) {
        // A finding that stands for unlisted ones counts once here, not by the number it stands
        // for.
        switch (SeverityOf(finding)) {
            case Severity::Error: ++counts.errors; break;
            case Severity::Warning: ++counts.warnings; break;
            case Severity::Note: ++counts.notes; break;
        }
    }
    return counts;
}

// The map is checked in one pass over its cells, column by column, that reads
// both edge fields of every cell once: it checks their values and joins each
// cell to its neighbours above and to the left when the edge between them
// lets the hero pass (union-find; each area's root is its first cell and
// counts the area's cells). Only the cells on the border and those with
// placed entries are looked up again. Everything lives in this scratch,
// allocated once.
struct LevelChecker::Scratch {
    // Filled in two stages: JoinCells sets the cell counts and clears the rest, then CheckReach
    // adds the objects and the border mark once the areas are final. firstEntry means something
    // only while objects is above 0.
    struct Area {
        std::int32_t cells;
        std::int16_t objects;
        std::int16_t firstEntry;
        bool border;  // the hero could leave the map from one of its cells
    };

    CellIndex parent[kCells];  // always a smaller index than the cell, or the cell for a root
    CellIndex roots[kCells];   // every cell that started an area, in scan order
    // An area that was joined to another keeps its old numbers here, so look an entry up through
    // Find and not through a cell's own index.
    Area area[kCells];         // valid at roots
    // Edges naming a wall beyond the library, by wall index: how many, and the first.
    std::int32_t badWallCount[kMaxWalls];
    // Holds a place of this level only where badWallCount is above 0; other entries may be left
    // from an earlier level. badObjectFirst follows the same rule.
    Place badWallFirst[kMaxWalls];
    // Placed entries naming an object beyond the library, by object number.
    std::int32_t badObjectCount[kFirstPlacedMarker];
    std::int16_t badObjectFirst[kFirstPlacedMarker];
    // Findings of the level so far, by rule, for the listing limit.
    std::int32_t ruleCount[kRuleCount];
    // Edges of the maps checked since the last reset that name each wall.
    std::int32_t wallEdges[kMaxWalls];
    std::int32_t wallDoors[kMaxWalls];

    // Set by CheckLevel before any other method runs, and borrowed for that call only.
    const EditorModel* model = nullptr;
    std::vector<Finding>* out = nullptr;
    int level = 0;

    // Halves the path on the way: with 5 -> 3 -> 1, Find(5) points 5 straight at 1 and returns 1.
    // The loop ends because a parent's index is never larger than the cell's. It may be called
    // only for cells scanned in the current level, as the others hold parents from earlier maps.
    CellIndex Find(CellIndex i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }

    void Emit(const Finding& finding) {
        // Counts past the limit as well; CheckLevel takes the number of findings held back from
        // this counter.
        if (ruleCount[static_cast<int>(finding.rule)]++ < kListedPerRule) out->push_back(finding);
    }

    void CheckMap(const LevelRecord& level);
    int JoinCells(const LevelRecord& level, int width, int height);
    void CheckEdge(const LevelRecord& level, int width, int height, int x, int y, bool top, WallCode code);
    void CheckReach(const LevelRecord& level, int width, int height, int placedCount, int rootCount);
    void ReportGaps(const LevelRecord& level, int width, int height, CellIndex heroRoot);
};

// Runs for edges that JoinCells picked out: doors, and walls beyond the library. A door whose wall
// is missing from the library is both, and goes through all the checks.
void LevelChecker::Scratch::CheckEdge(const LevelRecord& lr, int width, int height, int x, int y, bool top,
                                      WallCode code) {
    const EdgeSide side = top ? EdgeSide::Top : EdgeSide::Left;
    const int index = WallCodeIndex(code);
    // Only counted here and reported by CheckMap after the pass, so that a missing wall used on
    // 200 edges gives one finding and not 200. The index test must come first, since the count on
    // its right would otherwise rise for walls that exist.
    if (index >= model->wallCount && badWallCount[index]++ == 0)
        badWallFirst[index] = EdgePlace(*model, level, x, y, side);
    if (!IsDoor(code)) return;
    // Only the top edges of row 0 and the left edges of column 0 are border edges that a cell
    // stores, so these two tests cover every door that can stand on the border.
    if ((top ? y : x) == 0) Emit(Make(Rule::DoorOnBorder, EdgePlace(*model, level, x, y, side)));
    if (!DoorHasFrame(lr, width, height, x, y, top))
        Emit(Make(Rule::DoorWithoutFrame, EdgePlace(*model, level, x, y, side)));
}

// The pass over the cells; returns the number of areas started (roots).
int LevelChecker::Scratch::JoinCells(const LevelRecord& lr, int width, int height) {
    const int wallCount = model->wallCount;
    int rootCount = 0;
    // Cells of the current run in one area, not yet added to its count.
    CellIndex runRoot = 0;
    // Neighbours in a column mostly share an area, so their cells are added up here and written to
    // the area in one go.
    std::int32_t run = 0;
    auto flush = [&] {
        area[runRoot].cells += run;
        run = 0;
    };
    auto edge = [&](int x, int y, bool top, WallCode code) {
        // Empty edges are neither counted as a wall's use nor checked.
        if (code < 0) return;
        // This count is what CheckEpisode later judges unused walls by. Only cells inside the map
        // get here, so a wall left over beyond its width or height is not a use.
        AddWallUse(code, wallEdges, wallDoors);
        if (IsDoor(code) || WallCodeIndex(code) >= wallCount) [[unlikely]]
            CheckEdge(lr, width, height, x, y, top, code);
    };
    for (int x = 0; x < width; ++x) {
        const MapCell* column = lr.cells[x];
        // For column 0 this points at the column itself to stay inside the array; it is not read
        // there, since joinLeft is false.
        const MapCell* previous = lr.cells[x > 0 ? x - 1 : 0];
        CellIndex above = 0;           // root of the cell above
        bool aboveJoinedLeft = false;  // the cell above joined its left neighbour
        for (int y = 0; y < height; ++y) {
            const WallCode top = column[y].topWall;
            const WallCode left = column[y].leftWall;
            const CellIndex i = Cell(x, y);
            const bool joinUp = y > 0 && Passes(top);
            const bool joinLeft = x > 0 && Passes(left);
            CellIndex root = joinUp ? above : i;  // no union since the cell above: still a root
            // The left neighbour is already in the area when the cell above
            // joined its left neighbour, which reaches the left one downwards.
            if (joinLeft && !(joinUp && aboveJoinedLeft && Passes(previous[y].topWall))) {
                // The cell with the same y one column to the left is kMapSize indices back. Its
                // parent was set in the previous column, while the current cell has none yet.
                const CellIndex other = Find(static_cast<CellIndex>(i - kMapSize));
                // The pending cells must be in their area's count before two areas are added
                // together, or they would go to a root that no longer counts. After this, run is
                // 0, so a runRoot that stops being a root below does no harm.
                flush();
                if (root == i) {
                    root = other;
                } else if (other < root) {
                    // The smaller index stays the root on either side of a union. This keeps
                    // parents below their children, as Find needs, and makes the root the first
                    // cell of the area, which the findings give as its place.
                    parent[root] = other;
                    area[other].cells += area[root].cells;
                    root = other;
                } else if (other > root) {
                    // Example on a 2 x 2 map with one wall, between (0, 0) and (0, 1): column 0
                    // starts areas 0 and 1, and (1, 0) joins area 0 from the left. At (1, 1) the
                    // root from above is 0 and the left one is 1, so 1 is put under 0 and the
                    // count becomes 2 + 1, then 4 with the cell itself.
                    parent[other] = root;
                    area[root].cells += area[other].cells;
                }
            }
            parent[i] = root;
            if (root == i) {  // a new area
                flush();
                roots[rootCount++] = i;
                // The scratch is reused from level to level, so the entry is cleared when its area
                // starts. The flush before it must stay ahead, and on the very first cell it adds
                // 0.
                area[i] = {0, 0, -1, false};
                runRoot = i;
                run = 1;
            } else if (root == runRoot) {
                ++run;
            } else {
                flush();
                runRoot = root;
                run = 1;
            }
            above = root;
            aboveJoinedLeft = joinLeft;
            edge(x, y, true, top);
            edge(x, y, false, left);
        }
    }
    // The last run has no following cell that would write it out.
    flush();
    // Includes areas that were joined to another later: the 2 x 2 example returns 2 though one
    // area is left. CheckReach skips the joined ones.
    return rootCount;
}

void LevelChecker::Scratch::CheckMap(const LevelRecord& lr) {
    // The numbers come from the level's record and are limited to the arrays' sizes before
    // anything is indexed with them. With a width or height of 0 nothing is inside, so the hero is
    // reported as outside and the reach is not checked.
    const int width = std::clamp(lr.width, 0, kMapSize);
    const int height = std::clamp(lr.height, 0, kMapSize);
    const int placedCount = std::clamp(lr.placedCount, 0, kMaxPlaced);
    auto inside = [&](const PlacedObject& p) { return p.x < width && p.y < height; };

    bool heroInside = false;
    // Entry 0 is the hero's start, which is why the loops over placed objects begin at 1.
    if (placedCount == 0) {
        Emit(Make(Rule::HeroMissing, LevelPlace(*model, level)));
    } else if (!inside(lr.placed[0])) {
        Emit(Make(Rule::HeroOutside, PlacedPlace(*model, level, 0), width, height));
    } else {
        heroInside = true;
    }
    // Cleared for each level, because the findings are per level; wallEdges is left alone, as it
    // adds up over the episode.
    std::fill(std::begin(badObjectCount), std::end(badObjectCount), 0);
    for (int i = 1; i < placedCount; ++i) {
        const PlacedObject& placed = lr.placed[i];
        if (!inside(placed)) Emit(Make(Rule::PlacedOutside, PlacedPlace(*model, level, i), width, height));
        // Numbers from kFirstPlacedMarker on are markers and need no object in the library. The
        // test also keeps the index inside badObjectCount. An entry can be outside the map and
        // unknown at once and then counts for both rules.
        if (placed.type < kFirstPlacedMarker && placed.type >= model->objectCount &&
            badObjectCount[placed.type]++ == 0)
            badObjectFirst[placed.type] = static_cast<std::int16_t>(i);
    }
    for (int type = 0; type < kFirstPlacedMarker; ++type)
        if (badObjectCount[type] > 0)
            Emit(Make(Rule::PlacedUnknownObject, PlacedPlace(*model, level, badObjectFirst[type]),
                      badObjectCount[type], type, model->objectCount));

    // Must come before JoinCells, which fills the counts through CheckEdge.
    std::fill(std::begin(badWallCount), std::end(badWallCount), 0);
    const int rootCount = JoinCells(lr, width, height);
    for (int index = 0; index < kMaxWalls; ++index)
        if (badWallCount[index] > 0)
            Emit(Make(Rule::WallBeyondLibrary, badWallFirst[index], badWallCount[index], index, model->wallCount));

    // A hero outside the map stands on a cell the pass did not visit, whose parent may come from
    // another level, so there is no area to compare with.
    if (heroInside) CheckReach(lr, width, height, placedCount, rootCount);
}

void LevelChecker::Scratch::CheckReach(const LevelRecord& lr, int width, int height, int placedCount,
                                       int rootCount) {
    // Taken after the pass, when no more areas are joined, so the root stays the same for the rest
    // of the check.
    const CellIndex heroRoot = Find(Cell(lr.placed[0].x, lr.placed[0].y));
    // The border: the top and left edges of the first row and column when they
    // let the hero pass, every cell of the last column and row.
    auto markBorder = [&](int x, int y) { area[Find(Cell(x, y))].border = true; };
    for (int x = 0; x < width; ++x) {
        if (Passes(lr.cells[x][0].topWall)) markBorder(x, 0);
        // No cell stores a right or bottom border edge, so there is nothing that could close the
        // last row and column.
        markBorder(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        if (Passes(lr.cells[0][y].leftWall)) markBorder(0, y);
        markBorder(width - 1, y);
    }
    for (int e = 1; e < placedCount; ++e) {
        const PlacedObject& placed = lr.placed[e];
        // Reported by CheckMap already, and their cells do not belong to this map's areas.
        if (placed.x >= width || placed.y >= height) continue;
        Area& a = area[Find(Cell(placed.x, placed.y))];
        if (a.objects++ == 0) a.firstEntry = static_cast<std::int16_t>(e);
    }
    ReportGaps(lr, width, height, heroRoot);
    for (int r = 0; r < rootCount; ++r) {
        const CellIndex root = roots[r];
        if (root == heroRoot || parent[root] != root) continue;  // the hero's area, or joined to an earlier one
        const Area& a = area[root];
        // The root's index is split back into its cell: 515 gives (2, 3).
        const Place place = CellPlace(*model, level, root / kMapSize, root % kMapSize);
        // An area with objects is reported even when it touches an open border; an empty one only
        // when it is enclosed.
        if (a.objects > 0) Emit(Make(Rule::UnreachableObjects, place, a.cells, a.objects, a.firstEntry));
        else if (!a.border) Emit(Make(Rule::UnreachableArea, place, a.cells));  // else: the level's outside
    }
}

// Runs of open border edges next to cells the hero reaches, one finding a run:
// the top side, the left side, then the right and bottom sides, which no cell
// stores and which are therefore always open.
void LevelChecker::Scratch::ReportGaps(const LevelRecord& lr, int width, int height, CellIndex heroRoot) {
    // Cell k of a side is (x0 + dx * k, y0 + dy * k), so one loop can walk all four.
    struct Side {
        EdgeSide side;
        int x0, y0, dx, dy, length;
    };
    const Side sides[] = {{EdgeSide::Top, 0, 0, 1, 0, width},
                          {EdgeSide::Left, 0, 0, 0, 1, height},
                          {EdgeSide::Right, width - 1, 0, 0, 1, height},
                          {EdgeSide::Bottom, 0, height - 1, 1, 0, width}};
    for (const Side& s : sides) {
        int runStart = -1;
        // Goes one step past the end, where `open` stays false, to close a run that reaches the
        // corner: on a side of 5 with a run from 2, k = 5 reports 5 - 2 = 3 edges.
        for (int k = 0; k <= s.length; ++k) {
            bool open = false;
            if (k < s.length) {
                const int x = s.x0 + s.dx * k;
                const int y = s.y0 + s.dy * k;
                // Asks for an empty edge and not for Passes: a door on the border is left to
                // DoorOnBorder and also ends the run. The root test ends a run where the hero's
                // area stops, even if the edges go on being open.
                open = (s.side == EdgeSide::Top    ? IsEmptyWall(lr.cells[x][y].topWall)
                        : s.side == EdgeSide::Left ? IsEmptyWall(lr.cells[x][y].leftWall)
                                                   : true) &&
                       Find(Cell(x, y)) == heroRoot;
            }
            if (open && runStart < 0) runStart = k;
            if (!open && runStart >= 0) {
                const int x = s.x0 + s.dx * runStart;
                const int y = s.y0 + s.dy * runStart;
                Emit(Make(Rule::OuterWallGap, EdgePlace(*model, level, x, y, s.side), k - runStart));
                runStart = -1;
            }
        }
    }
}

// Allocated once per checker and overwritten by each check, so two checks must not run on the same
// checker at a time.
LevelChecker::LevelChecker() : scratch_(std::make_unique<Scratch>()) {}
// Defined here because the unique_ptr can delete Scratch only where the struct is complete.
LevelChecker::~LevelChecker() = default;

// Appends to `out` and leaves what it already holds untouched; an index that is no level adds
// nothing. A call by itself also adds to wallEdges, which only CheckEpisode clears.
void LevelChecker::CheckLevel(const EditorModel& model, int levelIndex, std::vector<Finding>& out) {
    if (!ValidIndex(levelIndex, model.levelCount) || levelIndex >= kMaxLevels) return;
    Scratch& s = *scratch_;
    s.model = &model;
    s.out = &out;
    s.level = levelIndex;
    std::fill(std::begin(s.ruleCount), std::end(s.ruleCount), 0);
    // An offset and not an iterator, because push_back may move the vector's storage.
    const std::size_t first = out.size();
    const LevelRecord& level = model.levels[levelIndex];

    if (NameView(level.name).empty()) {
        s.Emit(Make(Rule::LevelNameEmpty, LevelPlace(model, levelIndex)));
    } else {
        // Only earlier levels are compared, and the first match ends the search: when levels 0, 2
        // and 5 share a name, 2 and 5 are reported, both against 0. Empty names never get here, so
        // they are not duplicates of each other.
        for (int other = 0; other < levelIndex; ++other)
            if (SameName(model.levels[other].name, level.name)) {
                s.Emit(Make(Rule::LevelNameDuplicate, LevelPlace(model, levelIndex), other));
                break;
            }
    }
    // A level of another kind than 0 is judged by its text alone; its map and placed objects are
    // not looked at.
    if (level.kind != 0) {
        if (BlankText(level)) s.Emit(Make(Rule::StoryTextEmpty, LevelPlace(model, levelIndex)));
    } else {
        s.CheckMap(level);
    }

    // One finding for the rest of each rule that passed the listing limit.
    for (int rule = 0; rule < kRuleCount; ++rule) {
        if (s.ruleCount[rule] <= kListedPerRule) continue;
        Finding more = Make(static_cast<Rule>(rule), LevelPlace(model, levelIndex));
        more.more = s.ruleCount[rule] - kListedPerRule;
        // Added directly, since Emit would count it for a rule already past its limit and drop it.
        out.push_back(more);
    }
    // Sorts only this level's findings. It has to be stable: within a rule the findings stay in
    // the order found, and the one for the rest stays behind those listed.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const Finding& a, const Finding& b) { return a.rule < b.rule; });
}

void LevelChecker::CheckEpisode(const EditorModel& model, std::vector<Finding>& out) {
    if (!EpisodeSelected(model)) return;
    const int episode = model.selectedEpisode;
    const EpisodeSlot& slot = model.episodes[episode];
    Place episodePlace;
    episodePlace.episode = static_cast<std::int16_t>(episode);
    if (NameView(slot.name).empty()) {
        out.push_back(Make(Rule::EpisodeNameEmpty, episodePlace));
    } else {
        // Unlike the levels, an episode is compared with all others, as only the selected one is
        // checked: it is reported even when the other one comes later.
        for (int other = 0; other < model.episodeCount; ++other)
            if (other != episode && SameName(model.episodes[other].name, slot.name)) {
                out.push_back(Make(Rule::EpisodeNameDuplicate, episodePlace, other));
                break;
            }
    }

    // Checking the maps counts the walls' uses on the way.
    const int levels = std::clamp(model.levelCount, 0, kMaxLevels);
    Scratch& s = *scratch_;
    // Has to come before the loop over the levels, whose map checks add to it, and must not be
    // repeated inside it.
    std::fill(std::begin(s.wallEdges), std::end(s.wallEdges), 0);
    std::int32_t objectUses[kMaxObjects] = {};
    for (int l = 0; l < levels; ++l) {
        CheckLevel(model, l, out);
        // Objects left in the list of a story text level are not uses.
        if (model.levels[l].kind == 0) AddLevelObjectUses(model.levels[l], objectUses);
    }

    const int walls = std::clamp(model.wallCount, 0, kMaxWalls);
    for (int w = 0; w < walls; ++w)
        if (s.wallEdges[w] == 0) out.push_back(Make(Rule::WallUnused, LibraryPlace(model, PlaceKind::Wall, w)));

    const int objects = std::clamp(model.objectCount, 0, kMaxObjects);
    for (int o = 0; o < objects; ++o) {
        // An object that names itself is not used by that, and a number outside the library is
        // left for ParameterUnknownObject below. This loop has to finish before the next one,
        // because an object may be named by one that comes after it.
        const std::int64_t named = ParameterObjectReference(model.objects[o]);
        if (named != o && named >= 0 && named < objects) ++objectUses[named];
    }
    for (int o = 0; o < objects; ++o) {
        const ObjectRecord& object = model.objects[o];
        const int pictures = std::clamp(object.pictureCount, 0, kMaxPictures);
        int largest = 0;
        int bad = 0;
        int firstBad = -1;
        for (int e = 0; e < kFrameCount; ++e) {
            const std::int32_t entry = object.frames[e];
            // Pictures are numbered from 1 and an entry of 0 names none, so 0 up to the picture
            // count is valid. With 5 pictures and the entries 1, 3, 9 and then zeros, 9 is the one
            // bad entry, at index 2, and the largest stays 3.
            if (entry < 0 || entry > pictures) {
                if (bad++ == 0) firstBad = e;
            } else {
                largest = std::max(largest, entry);
            }
        }
        if (bad > 0)
            out.push_back(Make(Rule::FrameBeyondPictures, LibraryPlace(model, PlaceKind::Object, o), bad, firstBad,
                               pictures));
        // Only valid entries raised `largest`, so a bad entry does not hide pictures that are
        // lost. In the example above, this reports pictures 4 to 5 beside the finding for the
        // entry 9.
        if (pictures > largest)
            out.push_back(Make(Rule::PicturesNotStored, LibraryPlace(model, PlaceKind::Object, o, largest),
                               largest + 1, pictures, largest));
        // The reference is wider than a finding's value, so it is cut to INT32_MAX rather than
        // wrapped to a wrong number. The slot passed last tells FindingText which of the two
        // parameters to name.
        if (const std::int64_t named = ParameterObjectReference(object); named >= objects)
            out.push_back(Make(Rule::ParameterUnknownObject, LibraryPlace(model, PlaceKind::Object, o),
                               static_cast<std::int32_t>(std::min<std::int64_t>(named, INT32_MAX)), objects,
                               object.params[0] == kEnemy ? kEnemyPowerUpSlot : kWeaponDamageSlot));
        // By now the count holds both the placements on the levels and the references from other
        // objects.
        if (objectUses[o] == 0) out.push_back(Make(Rule::ObjectUnused, LibraryPlace(model, PlaceKind::Object, o)));
    }
}

}  // namespace corvane

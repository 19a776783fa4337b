// The level checks: what in the selected episode the game cannot play well, or
// what saving will drop, found in its working tables. Each finding names its
// rule, its severity, the place it concerns and a sentence for the user.
//
// Rules on the maps of action levels:
//   the hero: none, or its start outside the map;
//   placed entries outside the map, or naming no object of the library;
//   edges naming a wall beyond the library; doors on the map's border; doors
//   that touch no plain wall at either end ("free-standing");
//   the outer wall: open border edges that the hero can reach;
//   reachability: areas the hero cannot reach from the start through open edges
//   and doors (every door kind opens). An unreachable area that touches the
//   map's border (one of its cells has an open edge or a door on the border)
//   and holds no placed object is the level's outside and is not reported.
// The map's border is the top edges of row 0, the left edges of column 0, the
// right sides of the last column and the bottom sides of the last row. The
// last two are edges that no cell of the map stores, so they are always open:
// an outer wall stands on the left edges of the last column and the top edges
// of the last row at the farthest (as "Room" around the whole map puts it).
//
// A door's frame is its two ends. At each end three other edges meet: the one
// that continues the door's line and the two across it. A door is
// free-standing when no plain wall stands on any of those six edges; doors
// beside doors do not hold each other.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/EditorModel.h"
#include "model/EpisodeCodec.h"
#include "model/Place.h"

namespace corvane {

enum class Severity : std::uint8_t { Error, Warning, Note };
const char* SeverityName(Severity severity);  // "error", "warning", "note"

enum class Rule : std::uint8_t {
    HeroMissing,
    HeroOutside,
    PlacedOutside,
    PlacedUnknownObject,
    WallBeyondLibrary,
    DoorOnBorder,
    DoorWithoutFrame,
    OuterWallGap,
    UnreachableObjects,   // an unreachable area with placed objects in it
    UnreachableArea,      // an enclosed unreachable area with none
    PicturesNotStored,
    FrameBeyondPictures,
    ParameterUnknownObject,  // an object's parameter names an object the library lacks
    WallUnused,
    ObjectUnused,
    StoryTextEmpty,
    LevelNameEmpty,
    LevelNameDuplicate,
    EpisodeNameEmpty,
    EpisodeNameDuplicate,
    EpisodeDamaged,
};
inline constexpr int kRuleCount = 21;

struct RuleInfo {
    Rule rule;
    const char* id;         // "hero-missing", ...
    Severity severity;
    const char* summary;    // one line about the rule
};
std::span<const RuleInfo> Rules();
const RuleInfo& RuleOf(Rule rule);

struct Finding {
    Rule rule = Rule::HeroMissing;
    Place place;
    // The figures of the sentence; what each means depends on the rule (see
    // FindingText).
    std::int32_t value[3] = {};
    // Above 0: this finding stands for that many further findings of its rule
    // in its level, which are not listed one by one.
    std::int32_t more = 0;

    friend bool operator==(const Finding&, const Finding&) = default;
};
Severity SeverityOf(const Finding& finding);

// The sentence for the user, e.g. "The door on the top edge of (8, 0) stands
// on the map's border and opens out of the level."
std::string FindingText(const Finding& finding);

// A level lists at most this many findings of one rule; the rest are counted
// in one further finding of that rule (Finding::more).
inline constexpr int kListedPerRule = 20;

// Work memory for the checks of one map (about 1.2 MB), allocated once and
// reused: checking allocates nothing per cell. Not shared between threads.
class LevelChecker {
public:
    LevelChecker();
    ~LevelChecker();
    LevelChecker(const LevelChecker&) = delete;
    LevelChecker& operator=(const LevelChecker&) = delete;

    // Appends the findings of level `level` of the selected episode: its map,
    // placed entries, story text and name.
    void CheckLevel(const EditorModel& model, int level, std::vector<Finding>& out);

    // Appends the findings of the whole selected episode: its name, every
    // level in order, then the wall library and the object library.
    void CheckEpisode(const EditorModel& model, std::vector<Finding>& out);

private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

// The finding for an episode whose stored data could not be read in full.
Finding EpisodeDamagedFinding(int episode, DecodeSection section);

// Counts of errors, warnings and notes.
struct SeverityCounts {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};
SeverityCounts CountSeverities(std::span<const Finding> findings);

}  // namespace corvane

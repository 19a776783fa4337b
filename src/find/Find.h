// Questions asked of the whole document: where a wall, a door kind, an object
// or a type is used, where the markers and the heroes stand, which story texts
// hold a word, which objects name an object through their parameters; and
// replacing a wall, a door kind or a placed object by another.
//
// The selected episode is read from the working tables (what the user sees,
// stored or not), every other episode from its stored data, without touching
// the working tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/CellBlock.h"
#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/Place.h"

namespace corvane {

enum class FindKind : std::uint8_t {
    Edges,    // walls and doors: by wall number, plain or doors, door kind
    Object,   // placed entries of an object, and the objects whose parameters name it
    Type,     // placed entries whose object is of a type
    Marker,   // placed markers (253..255)
    Hero,     // the hero of each action level
    Text,     // story text lines holding a word
};

enum class EdgeFilter : std::uint8_t { Both, Plain, Doors };

struct FindQuery {
    FindKind kind = FindKind::Edges;
    int number = -1;      // Edges: the wall (-1 any); Object: the object; Type: the type code;
                          // Marker: 253..255 (-1 any)
    EdgeFilter edges = EdgeFilter::Both;
    int doorKind = -1;    // Edges: the kind bits >> 4 (0 middle .. 3 vanish), -1 any
    std::string word;     // Text: the word, bytes; matched without regard to case
    int episode = -1;     // only this episode (-1 every one)
    int level = -1;       // only this level (-1 every one)
};

// Reads the terms of a query: "--wall 2 --doors", "wall 2 doors", "door vanish",
// "object 4", "type enemy", "marker", "hero", "text key", "episode 1",
// "level 3"; a term's leading "--" may be left out. One kind of thing a query
// (wall and door terms go together); refused with a sentence naming the term.
OutcomeOf<FindQuery> ParseFindQuery(std::span<const std::string> terms);
// The same from one line of text: terms between spaces, "a quoted word" as one.
OutcomeOf<FindQuery> ParseFindQuery(std::string_view line);
// The query as terms that ParseFindQuery reads back: "--wall 2 --doors".
std::string FindQueryText(const FindQuery& query);

// One place found. Edges: kind Edge (side Top or Left), cell x, y. Placed
// entries: kind Placed, index the entry, cell x, y. Text: kind Level, y the
// line (from 0). Parameters: kind Object, index the object that names.
struct Found {
    Place place;
    std::string what;     // "wall 2", "door 2 vanish", "object 3 (Enemy)", "hero facing 90",
                          // "marker 254", the line of text, "parameter \"Power-up\" names object 3"
};

struct FindResults {
    std::vector<Found> places;    // at most the limit given, in document order
    std::int64_t total = 0;       // every place found, listed or not
    std::vector<std::string> unreadable;  // "episode 2 \"Name\" is damaged in objects: ..."
};

// Every place that `query` finds, in order of episode, level, then edges
// (column by column), placed entries, then the objects' parameters. A wall or
// object number beyond an episode's library finds nothing there. Lists at most
// `limit` places (counting all of them).
void FindPlaces(const EditorModel& model, const FindQuery& query, FindResults& out,
                std::size_t limit = static_cast<std::size_t>(-1));

// "episode 0 level 3 cell 4,7 left: wall 2",
// "episode 0 level 3 cell 5,5 entry 2: object 3 (Enemy)",
// "episode 0 level 1 line 4: Find the key.", "episode 0 object 6: parameter ...".
std::string FoundLine(const Found& found);

// The names of episode `episode`'s levels, in order: the working tables' for
// the selected episode, else read from its stored data (what could be read of
// a damaged one).
void LevelNames(const EditorModel& model, int episode, std::vector<std::string>& out);

// What a replace puts in place of what the query found: a wall (walls and
// doors keep their kind), a door kind, or an object for placed entries.
struct Replacement {
    int wall = -1;
    int doorKind = -1;
    int object = -1;
};

// Reads --with's value for `query`: a wall number or a door kind for a wall
// or door query, an object number for an object query.
OutcomeOf<Replacement> ParseReplacement(const FindQuery& query, std::string_view value);

struct ReplaceCount {
    std::int64_t places = 0;   // edges or placed entries changed
    int levels = 0;            // levels with a change
};

// Replaces in the working tables of the selected episode: within `block` of
// the selected level when given (its cells, inclusive), else within the query's level (or every
// level). All or nothing: refused (nothing changed) when the replacement
// names a wall or object the library lacks, or a door would need a wall above
// 15. Done with a count of 0 when nothing matched.
OutcomeOf<ReplaceCount> ReplaceInWorkingTables(EditorModel& model, const FindQuery& query,
                                               const Replacement& with, const CellBlock* block = nullptr);

// Replaces in every episode (or the query's episode): the selected one in
// its working tables, the others in their stored data, rewritten in place
// (a stored edge or placed entry keeps its size, so their encoded sizes stay)
// and touched as episodes, so that one step of the open edit takes it all
// back. Each episode's own library decides: a wall or object it lacks finds
// nothing there, and a replacement it lacks is refused. All or nothing over
// every episode: refused, nothing changed, when any of them refuses or
// cannot be read.
OutcomeOf<ReplaceCount> ReplaceInEveryEpisode(EditorModel& model, const FindQuery& query, const Replacement& with);

// The undo step's name: "Replace wall 3 by wall 5: 118 edges in 6 levels".
std::string ReplaceStepName(const FindQuery& query, const Replacement& with, const ReplaceCount& count);

}  // namespace corvane

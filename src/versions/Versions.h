// Documents under version control: what differs between two documents, in
// the editor's words (episodes, levels, edges, placed entries, the hero, story
// text lines, walls and objects matched by content); a three-way merge of a
// common ancestor and two descendants with the conflicts listed; and a
// readable form of one document with one line per edge or placed entry, for
// line-based tools. Every function decodes the episodes it compares into the
// working tables of the documents' models, one episode at a time.
#pragma once

#include <string>
#include <vector>

#include "model/EditorModel.h"
#include "model/Outcome.h"

namespace corvane::versions {

// One difference. Things both documents hold are numbered as in the first,
// things only the second holds as in the second. Edge values and placed types
// before a change are in the first document's wall and object numbers, after
// it in the second's.
struct Difference {
    int episode = -1;
    std::string episodeName;   // bytes
    int level = -1;            // -1: the episode (or its libraries) itself
    std::string levelName;
    std::string group;         // "episode", "level", "edge", "placed", "hero", "text", "wall", "object"
    std::string place;         // "edge 4,5 left", "placed 3", "wall 2"; empty for the episode or level itself
    std::string what;          // "wall 2 -> door 3 middle", "added", "renamed \"Hall\""
    std::string Line() const;  // "episode 0 \"Main\", level 2 \"Hall\": edge 4,5 left: wall 2 -> empty"
};

// The differences between two loaded documents, in file order. Refused, with
// the episode named, when an episode that must be compared does not decode in
// full. Uses (and leaves unselected) the working tables of both models.
OutcomeOf<std::vector<Difference>> DiffDocuments(EditorModel& a, EditorModel& b);

// One line a difference. Unless `all`, a level lists at most kFirstPlaces
// edges and kFirstPlaces placed entries, then one line that counts the rest.
inline constexpr int kFirstPlaces = 10;
std::string DiffText(const std::vector<Difference>& differences, bool all);
// The same as JSON: {"same": bool, "differences": [{"episode", "episodeName",
// "level", "levelName", "group", "place", "what", "line"}, ...]}.
std::string DiffJsonText(const std::vector<Difference>& differences);

// One conflict of a merge: where, and the three sides in the editor's words.
// The merged document holds our side there.
struct Conflict {
    std::string place;   // "episode 0 \"Main\", level 2 \"Hall\", edge 4,5 left"
    std::string base;
    std::string ours;
    std::string theirs;
    std::string Line() const;  // "PLACE: base X, ours Y, theirs Z; ours kept"
};

// Merges `theirs` into `ours` against their common ancestor `base` and
// writes the result into `out`'s document (episodes, episodeCount; a model
// with nothing selected). Changes of one side are taken; the same change on
// both sides once; where both sides changed one thing differently (an edge, a
// placed entry, a wall or object, a level's name, size, kind, greys or text,
// an episode's name) ours is kept and a conflict listed. Walls, objects,
// levels and episodes added on both sides are all kept, and what names them
// renumbered. What would pass a capacity (walls, objects, levels, placed
// entries, episodes, an episode's stored bytes) is left out and listed as a
// conflict, so the result is always a valid document. Refused when an episode
// of a side that must be read does not decode in full; `out` then holds
// nothing to use.
OutcomeOf<std::vector<Conflict>> MergeDocuments(EditorModel& base, EditorModel& ours, EditorModel& theirs,
                                                EditorModel& out);

// The document as lines that a line diff can compare: one line for each
// episode, level, edge, placed entry, hero, text line, wall and object, each
// naming its place in full. An episode that does not decode in full shows
// what decodes and a line that says where it is damaged.
std::string DocumentText(EditorModel& model);

}  // namespace corvane::versions

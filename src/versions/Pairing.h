// What diff and merge share: which entries of two sides are the same entry
// (episodes, levels, walls, objects, placed entries, text lines), the edge
// values and placed types of one side in the numbers of another, and how the
// values read in the editor's words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/EditorModel.h"

namespace corvane::versions {

// first[i] is the entry of the second side paired with entry i of the first
// side, or -1; second is the same the other way.
struct Pairing {
    std::vector<int> first;
    std::vector<int> second;
};

// Episodes of two documents (their slots): the same index and name, then the
// same name, then the same stored bytes, then the same index.
Pairing PairEpisodes(const EditorModel& a, const EditorModel& b);
// Levels of the decoded episodes: the same index and name, then the same
// name, then the same index.
Pairing PairLevels(const EditorModel& a, const EditorModel& b);
// Walls and objects by content: identical at the same index, then identical
// elsewhere (a move), then what is left at the same index (a change).
Pairing PairWalls(const EditorModel& a, const EditorModel& b);
Pairing PairObjects(const EditorModel& a, const EditorModel& b);

// For the paired entries of the first side: true for those whose place among
// the others changed (they are not on the longest run kept in order), so an
// insertion or removal does not make every later entry a move.
std::vector<bool> MovedEntries(const Pairing& pairing);

// A monotone alignment of two sequences: runs of equal entries (common ends,
// then the longest common subsequence of the middle while it is small) are
// paired; between them the unequal entries are paired in order and what is
// left over is added or removed.
Pairing Align(int firstCount, int secondCount, const std::function<bool(int, int)>& equal);

// Edge values and placed types of one side in the numbers of another. A value
// that names an entry without a counterpart (or a door that would name a wall
// above 15) becomes kMissing + its number, which equals no stored value.
inline constexpr int kMissing = 100000;
struct NumberMap {
    std::vector<int> walls;    // wall i -> wall of the other side, -1 none
    std::vector<int> objects;  // object i -> object, -1 none
    bool identity = true;      // every number stays as it is
    int Edge(WallCode code) const;
    int PlacedType(std::uint8_t type) const;
    // A parameter value of `object`'s slot `slot` in the other numbers.
    std::int32_t Parameter(const ObjectRecord& object, int slot) const;
};
// An edge value in its own numbers: every empty value is -1.
inline int PlainEdge(WallCode code) { return code < 0 ? -1 : code; }

NumberMap MakeNumberMap(const std::vector<int>& walls, const std::vector<int>& objects);

// The same wall or object, byte for byte as far as the pictures' headers say.
bool SameWallContent(const WallRecord& a, const WallRecord& b);
bool SameObjectContent(const ObjectRecord& a, const ObjectRecord& b);
bool SamePictureBytes(const PictureSlot& a, const PictureSlot& b);
// The same level (name, kind and what the kind stores) with the first side's
// numbers mapped through `map`.
bool SameLevel(const LevelRecord& a, const LevelRecord& b, const NumberMap& map);

// "empty", "wall 2", "door 3 middle"; a missing number as "wall 5 (gone)".
std::string EdgeText(int code);
// "object 2", "marker 253".
std::string PlacedTypeText(int type);
// "\"Hall\"" (ISO-8859-1 bytes shown as UTF-8).
std::string QuotedName(std::string_view bytes);
// "episode 0 \"Main\"", "episode 0 \"Main\", level 2 \"Hall\"".
std::string EpisodeScope(int episode, std::string_view name);
std::string LevelScope(int episode, std::string_view episodeName, int level, std::string_view levelName);

// The lines of a story text (split at line feeds; no line after a final one).
std::vector<std::string_view> TextLines(std::string_view text);

}  // namespace corvane::versions

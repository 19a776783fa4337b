/*
 * Merges two changed versions of a document, ours and theirs, against the base they share, and
 * lists what could not be reconciled. Merger::Run pairs the episodes and copies those that only
 * one side changed; an episode whose data changed differently on both sides is decoded on all
 * three sides, merged in the working tables of the output model and encoded again. Inside it,
 * walls and objects are merged first, because levels refer to both by number and those numbers may
 * shift. To compare references across sides they are translated into common ids, then into the
 * numbers of the result. Conflicts are collected while the merge goes on, generally keeping ours.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "versions/Pairing.h"
#include "versions/Versions.h"

namespace corvane::versions {

namespace {

// Brings a stored count or size into the range of its table, so that loops and memcpy lengths
// built from it stay inside the array.
int Clamp(int count, int capacity) { return std::clamp(count, 0, capacity); }

enum class Pick { Ours, Theirs, Conflict };

// The three-way rule: one side's change is taken, the same change once, two
// different changes are a conflict (ours is kept).
template <class T>
Pick Choose(const T& base, const T& ours, const T& theirs) {
    // Equality of the two sides is tested first, so the same change made twice is not a conflict.
    // With base 5, ours 5 and theirs 7 the result is Theirs; with base 5, ours 6 and theirs 7 it
    // is Conflict. Callers treat Conflict like Ours for the value and only add a report.
    if (ours == theirs || theirs == base) return Pick::Ours;
    if (ours == base) return Pick::Theirs;
    return Pick::Conflict;
}

// The values are used as indexes into Merger::m_, Ids::of and the arrays in MergePlaced, so their
// order must match the order in which those are filled.
enum Side { kBase = 0, kOurs = 1, kTheirs = 2 };

// Entries of the three sides (walls, objects, levels, episodes) under one
// set of numbers: a base entry keeps its base number, a new entry of ours or
// theirs gets one after them (a new entry of theirs identical to one of ours
// gets ours'). Numbers an entry of no library would carry (an edge naming a
// wall beyond the library) are kBeyond + the number.
inline constexpr int kBeyond = 1 << 20;

// Common ids exist only during a merge. Ids below the base's entry count are base entries, and
// callers rely on that to tell old entries from new ones.
struct Ids {
    std::vector<int> of[3];   // side index -> common id
    int count = 0;            // ids in use
};

// The pairing vectors are read as follows: `first` is indexed by base entry and `second` by the
// side's entry, each giving the partner's index or a negative number when there is none.
struct Matched {
    Pairing ours;     // base <-> ours
    Pairing theirs;   // base <-> theirs
    std::vector<int> theirsSameAsOurs;  // theirs' new entry -> ours' identical new entry, -1
};

// With three base entries, ours.second {0, -1, 2} and theirs.second {0, 1, 2, -1}, ours gets the
// ids {0, 3, 2}, theirs {0, 1, 2, 4}, and count is 5. Had theirs' last entry been identical to
// ours' new one, it would also get 3 and count would be 4.
Ids MakeIds(const Matched& m) {
    Ids ids;
    const int baseCount = static_cast<int>(m.ours.first.size());
    ids.of[kBase].resize(static_cast<std::size_t>(baseCount));
    for (int i = 0; i < baseCount; ++i) ids.of[kBase][static_cast<std::size_t>(i)] = i;
    ids.count = baseCount;
    // Ours is numbered before theirs, because the loop for theirs looks up the ids given to ours'
    // new entries.
    ids.of[kOurs].resize(m.ours.second.size());
    for (std::size_t j = 0; j < m.ours.second.size(); ++j)
        ids.of[kOurs][j] = m.ours.second[j] >= 0 ? m.ours.second[j] : ids.count++;
    ids.of[kTheirs].resize(m.theirs.second.size());
    for (std::size_t k = 0; k < m.theirs.second.size(); ++k) {
        const int same = m.theirsSameAsOurs[k];
        ids.of[kTheirs][k] = m.theirs.second[k] >= 0 ? m.theirs.second[k]
                             : same >= 0          ? ids.of[kOurs][static_cast<std::size_t>(same)]
                                                  : ids.count++;
    }
    return ids;
}

// What comes out of merging one list: for each common id the side and index
// whose entry the result holds (or none), and the result's order.
struct ListMerge {
    std::vector<int> order;                  // common ids, in the result's order
    std::vector<int> outNumber;              // common id -> number in the result, -1 none
};

// Only entries paired with the base are looked at, and their base numbers must rise. {0, -1, 2} is
// not a reordering, as it holds just an insertion and a removal, while {1, 0} is.
bool Reordered(const std::vector<int>& sideToBase) {
    int last = -1;
    for (const int i : sideToBase) {
        if (i < 0) continue;
        if (i < last) return true;
        last = i;
    }
    return false;
}

// The order of the result: the order of the side that reordered the base's
// entries (ours when both did), with the other side's entries that it lacks
// placed before the entry they come before there (at the end when none). `keep[id]` says which ids stay.
std::vector<int> MergeOrder(const Matched& m, const Ids& ids, const std::vector<bool>& keep, bool& bothReordered) {
    const bool oursMoved = Reordered(m.ours.second);
    const bool theirsMoved = Reordered(m.theirs.second);
    bothReordered = oursMoved && theirsMoved;
    // Theirs leads only when it alone moved entries. When neither side did, ours leads, so ours'
    // new entries come before theirs' at the same spot.
    const Side primary = oursMoved || !theirsMoved ? kOurs : kTheirs;
    const Side secondary = primary == kOurs ? kTheirs : kOurs;
    std::vector<int> order;
    std::vector<bool> placed(static_cast<std::size_t>(ids.count), false);
    for (const int id : ids.of[primary])
        if (keep[static_cast<std::size_t>(id)] && !placed[static_cast<std::size_t>(id)]) {
            // The `placed` check matters for an id that both sides hold: it enters the order once,
            // at the place the primary side gives it.
            order.push_back(id);
            placed[static_cast<std::size_t>(id)] = true;
        }
    // From the end, so that what the other side appended stays at the end.
    int next = -1;
    // With order {0, 1, 2} so far and the other side holding {0, 3, 1, 2, 4}, the walk first puts
    // 4 at the end, then passes 2 and 1, and inserts 3 before 1, which gives {0, 3, 1, 2, 4}.
    for (auto it = ids.of[secondary].rbegin(); it != ids.of[secondary].rend(); ++it) {
        const int id = *it;
        if (keep[static_cast<std::size_t>(id)] && !placed[static_cast<std::size_t>(id)]) {
            order.insert(next < 0 ? order.end() : std::find(order.begin(), order.end(), next), id);
            placed[static_cast<std::size_t>(id)] = true;
        }
        // Only an id that is in the order may become the anchor. An entry that was dropped is
        // skipped, so std::find always finds `next`.
        if (placed[static_cast<std::size_t>(id)]) next = id;
    }
    return order;
}

// The side whose entry a kept id holds, and that entry's index there.
struct Holder {
    // The default index of -1 marks an id without a holder. MergeList sets a holder wherever it
    // sets `keep`, so ids in the resulting order have a real index.
    Side side = kOurs;
    int index = -1;
};

// An edge value in common wall ids: -1 empty, else (id + 1) << 8 with the
// door flag and door kind bits below.
int CommonEdge(WallCode code, const std::vector<int>& wallIds) {
    // Two edges from different sides are equal in this form when they name the same wall with the
    // same door bits, whatever number each side gives the wall. A wall with common id 5 and no
    // door bits becomes 6 << 8 = 1536; OutEdge undoes the shift and the 1. Even ids from kBeyond
    // up fit in an int after the shift.
    if (code < 0) return -1;
    const int index = WallCodeIndex(code);
    const int id = index < static_cast<int>(wallIds.size()) ? wallIds[static_cast<std::size_t>(index)] : kBeyond + index;
    return ((id + 1) << 8) | (code & (kDoorFlag | kDoorKindMask));
}

int CommonType(std::uint8_t type, const std::vector<int>& objectIds) {
    // Markers and types past the side's object list are no references to an object. They keep
    // their raw number above kBeyond, so they compare equal across sides and OutType returns them
    // unchanged.
    if (type >= kFirstPlacedMarker || type >= objectIds.size()) return kBeyond + type;
    return objectIds[type];
}

using PlacedKey = std::tuple<int, int, int>;  // x, y, common type

// Holds the state of one merge. walls_, objects_, wallOut_ and objectOut_ belong to the episode
// being merged and are replaced by MergeWalls and MergeObjects for the next one; the level methods
// only read them. The three inputs are not const because their episodes are decoded in place, and
// models and conflict list are borrowed, so they must outlive the Merger.
class Merger {
public:
    Merger(EditorModel& base, EditorModel& ours, EditorModel& theirs, EditorModel& out, std::vector<Conflict>& conflicts)
        : m_{&base, &ours, &theirs}, out_(out), conflicts_(conflicts) {}

    Outcome Run();

private:
    void Conflicted(std::string place, std::string base, std::string ours, std::string theirs) {
        conflicts_.push_back(Conflict{std::move(place), std::move(base), std::move(ours), std::move(theirs)});
    }

    // ---- one episode merged from three decoded episodes into out's working tables ----
    void MergeEpisode(const std::string& scope);
    // Merges the three sides' library `table` into out's: fills `ids` and `outNumber`,
    // sets out's `count` and returns where each entry of the result comes from.
    template <class Record, std::size_t Size>
    std::vector<Holder> MergeLibrary(Record (EditorModel::*table)[Size], std::int32_t EditorModel::*count,
                                     Pairing (*pair)(const EditorModel&, const EditorModel&),
                                     bool (*same)(const Record&, const Record&), const char* what, Ids& ids,
                                     std::vector<int>& outNumber, const std::string& scope);
    void MergeWalls(const std::string& scope);
    void MergeObjects(const std::string& scope);
    void MergeLevels(const std::string& scope);
    void MergeLevel(const std::string& scope, const LevelRecord* o, const LevelRecord& a, const LevelRecord* b,
                    LevelRecord& r);
    // With `renumber` false the cells and placed entries are copied with the numbers of `side`,
    // which are not valid in the result until MergeEdges and MergePlaced have rewritten them.
    void CopyLevel(const std::string& scope, Side side, const LevelRecord& from, LevelRecord& to, bool renumber = true);
    void MergeEdges(const std::string& scope, const LevelRecord& o, const LevelRecord& a, const LevelRecord& b,
                    LevelRecord& r);
    void MergePlaced(const std::string& scope, const LevelRecord& o, const LevelRecord& a, const LevelRecord& b,
                     LevelRecord& r);
    bool SameLevelCommon(const LevelRecord& x, Side sx, const LevelRecord& y, Side sy) const;

    // The edge value of common form `common` in the result's numbers; nullopt
    // when its wall is not in the result or a door cannot name it.
    std::optional<WallCode> OutEdge(int common) const;
    std::optional<std::uint8_t> OutType(int common) const;
    bool OutIdentity(Side side) const;

    EditorModel* m_[3];
    EditorModel& out_;
    std::vector<Conflict>& conflicts_;
    Ids walls_, objects_;
    std::vector<int> wallOut_, objectOut_;  // common id -> number in the result
};

// Turns a common edge value back into a stored code. A number from beyond the library passes
// through unchanged if it fits the limits below; a wall that was dropped from the result has the
// number -1 and yields nullopt.
std::optional<WallCode> Merger::OutEdge(int common) const {
    if (common < 0) return kNoWall;
    const int id = (common >> 8) - 1;
    const int flags = common & 0xFF;
    int number;
    if (id >= kBeyond) {
        number = id - kBeyond;
    } else {
        number = wallOut_[static_cast<std::size_t>(id)];
        if (number < 0) return std::nullopt;
    }
    // A door has its own, inclusive limit for the wall it names. A wall that moved past
    // kMaxDoorWall in the merged library can still stand as a plain edge but no longer carry a
    // door.
    if ((flags & kDoorFlag) != 0 ? number > kMaxDoorWall : number >= kMaxWalls) return std::nullopt;
    return static_cast<WallCode>(flags | number);
}

std::optional<std::uint8_t> Merger::OutType(int common) const {
    if (common >= kBeyond) return static_cast<std::uint8_t>(common - kBeyond);
    const int number = objectOut_[static_cast<std::size_t>(common)];
    // A number at or above kFirstPlacedMarker would be read as a marker and not as an object, so
    // such an object cannot be placed.
    if (number < 0 || number >= kFirstPlacedMarker) return std::nullopt;
    return static_cast<std::uint8_t>(number);
}

// True when each wall and object of `side` keeps its own number in the result. Level bytes of that
// side can then be copied without translating them; a single shifted or dropped entry makes it
// false.
bool Merger::OutIdentity(Side side) const {
    for (std::size_t i = 0; i < walls_.of[side].size(); ++i)
        if (wallOut_[static_cast<std::size_t>(walls_.of[side][i])] != static_cast<int>(i)) return false;
    for (std::size_t i = 0; i < objects_.of[side].size(); ++i)
        if (objectOut_[static_cast<std::size_t>(objects_.of[side][i])] != static_cast<int>(i)) return false;
    return true;
}

// Merges a library (walls or objects): which entries stay, their order and
// numbers, and from which side each comes. `same(sx, ix, sy, iy)` compares
// two entries. A `whole` entry (a wall, an object) changed on both sides
// differently is a conflict; levels and episodes are merged inside instead.
template <class Same>
ListMerge MergeList(const Matched& m, const Ids& ids, int capacity, const std::string& what, bool whole, Same same,
                    std::vector<Holder>& holders, std::vector<Conflict>& conflicts, const std::string& scope,
                    std::vector<bool>* fromTheirsOut = nullptr) {
    // For base entries the outcome follows from who still has them: on both sides they stay,
    // removed by one side and untouched by the other they go, and removed by both they go
    // silently. The remaining case, removed here and changed there, is a conflict in which ours
    // decides.
    std::vector<bool> keep(static_cast<std::size_t>(ids.count), false);
    holders.assign(static_cast<std::size_t>(ids.count), Holder{});
    std::vector<bool> fromTheirs(static_cast<std::size_t>(ids.count), false);
    const int baseCount = static_cast<int>(m.ours.first.size());
    for (int i = 0; i < baseCount; ++i) {
        const int j = m.ours.first[static_cast<std::size_t>(i)];
        const int k = m.theirs.first[static_cast<std::size_t>(i)];
        const std::string place = scope + ", " + what + " " + std::to_string(i);
        if (j >= 0 && k >= 0) {
            keep[static_cast<std::size_t>(i)] = true;
            const bool oursSame = same(kBase, i, kOurs, j), theirsSame = same(kBase, i, kTheirs, k);
            // The holder is theirs only when theirs alone changed the entry. When both changed it
            // the holder is ours, and for lists with `whole` false the caller must compare the
            // sides again and merge the contents.
            if (oursSame && !theirsSame) {
                holders[static_cast<std::size_t>(i)] = Holder{kTheirs, k};
            } else {
                holders[static_cast<std::size_t>(i)] = Holder{kOurs, j};
                if (whole && !oursSame && !theirsSame && !same(kOurs, j, kTheirs, k))
                    conflicts.push_back(Conflict{place, "as it was", "changed", "changed otherwise"});
            }
        } else if (j >= 0) {
            // Theirs removed it: it goes unless ours changed it.
            if (!same(kBase, i, kOurs, j)) {
                keep[static_cast<std::size_t>(i)] = true;
                holders[static_cast<std::size_t>(i)] = Holder{kOurs, j};
                conflicts.push_back(Conflict{place, "as it was", "changed", "removed"});
            }
        } else if (k >= 0 && !same(kBase, i, kTheirs, k)) {
            // Ours removed what theirs changed. `keep` stays false, so ours' removal stands and
            // theirs' change appears only in the report.
            conflicts.push_back(Conflict{place, "as it was", "removed", "changed"});
        }
    }
    for (std::size_t j = 0; j < m.ours.second.size(); ++j)
        if (m.ours.second[j] < 0) {
            const int id = ids.of[kOurs][j];
            keep[static_cast<std::size_t>(id)] = true;
            holders[static_cast<std::size_t>(id)] = Holder{kOurs, static_cast<int>(j)};
        }
    // New entries of theirs that equal one of ours are passed over here, since the loop above has
    // already kept them under the id they share.
    for (std::size_t k = 0; k < m.theirs.second.size(); ++k)
        if (m.theirs.second[k] < 0 && m.theirsSameAsOurs[k] < 0) {
            const int id = ids.of[kTheirs][k];
            keep[static_cast<std::size_t>(id)] = true;
            holders[static_cast<std::size_t>(id)] = Holder{kTheirs, static_cast<int>(k)};
            fromTheirs[static_cast<std::size_t>(id)] = true;
        }
    bool bothReordered = false;
    ListMerge result;
    result.order = MergeOrder(m, ids, keep, bothReordered);
    if (bothReordered) conflicts.push_back(Conflict{scope + ", order of the " + what + "s", "as it was", "reordered", "reordered otherwise"});
    // What passes the capacity: theirs' additions from the end.
    for (std::size_t n = result.order.size(); n-- > 0 && static_cast<int>(result.order.size()) > capacity;) {
        const int id = result.order[n];
        if (!fromTheirs[static_cast<std::size_t>(id)]) continue;
        conflicts.push_back(Conflict{scope + ", " + what + " " + std::to_string(holders[static_cast<std::size_t>(id)].index) +
                                         " of theirs",
                                     "none", "none", "added, but there is no room (" + std::to_string(capacity) + " " + what + "s at most)"});
        result.order.erase(result.order.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Dropped ids keep -1 here, which is how OutEdge, OutType and OutIdentity learn that an entry
    // is not in the result.
    result.outNumber.assign(static_cast<std::size_t>(ids.count), -1);
    for (std::size_t n = 0; n < result.order.size(); ++n) result.outNumber[static_cast<std::size_t>(result.order[n])] = static_cast<int>(n);
    if (fromTheirsOut != nullptr) *fromTheirsOut = fromTheirs;
    return result;
}

// Pairs the new entries of theirs with identical new entries of ours, so that an addition made on
// both sides is taken once. Entries that have a partner in the base are left out of this search.
template <class Same>
Matched MatchSides(Pairing ours, Pairing theirs, Same newSame) {
    // The size is read before `theirs` is moved from on the next line.
    const int theirsCount = static_cast<int>(theirs.second.size());
    Matched m{std::move(ours), std::move(theirs), std::vector<int>(static_cast<std::size_t>(theirsCount), -1)};
    // Each entry of ours can be matched once. If theirs added two equal entries and ours one, the
    // second of theirs stays an addition of its own.
    std::vector<bool> taken(m.ours.second.size(), false);
    for (int k = 0; k < theirsCount; ++k) {
        if (m.theirs.second[static_cast<std::size_t>(k)] >= 0) continue;
        for (std::size_t j = 0; j < m.ours.second.size(); ++j)
            if (m.ours.second[j] < 0 && !taken[j] && newSame(static_cast<int>(j), k)) {
                m.theirsSameAsOurs[static_cast<std::size_t>(k)] = static_cast<int>(j);
                taken[j] = true;
                break;
            }
    }
    return m;
}

// Works for any table of the model through member pointers. It fills the id tables and sets the
// count but copies no records; entry n of the returned list tells the caller where record n of the
// result comes from.
template <class Record, std::size_t Size>
std::vector<Holder> Merger::MergeLibrary(Record (EditorModel::*table)[Size], std::int32_t EditorModel::*count,
                                         Pairing (*pair)(const EditorModel&, const EditorModel&),
                                         bool (*same)(const Record&, const Record&), const char* what, Ids& ids,
                                         std::vector<int>& outNumber, const std::string& scope) {
    const EditorModel& o = *m_[kBase];
    const EditorModel& a = *m_[kOurs];
    const EditorModel& b = *m_[kTheirs];
    const Matched m = MatchSides(pair(o, a), pair(o, b), [&](int j, int k) { return same((a.*table)[j], (b.*table)[k]); });
    ids = MakeIds(m);
    std::vector<Holder> holders;
    const ListMerge merged = MergeList(
        m, ids, static_cast<int>(Size), what, true,
        [&](Side sx, int ix, Side sy, int iy) { return same((m_[sx]->*table)[ix], (m_[sy]->*table)[iy]); }, holders,
        conflicts_, scope);
    outNumber = merged.outNumber;
    out_.*count = static_cast<std::int32_t>(merged.order.size());
    std::vector<Holder> from;
    for (const int id : merged.order) from.push_back(holders[static_cast<std::size_t>(id)]);
    return from;
}

// Wall records are copied byte for byte, as no number inside them is adjusted. The indexes in
// `from` refer to the table of the side named there.
void Merger::MergeWalls(const std::string& scope) {
    const std::vector<Holder> from = MergeLibrary(&EditorModel::walls, &EditorModel::wallCount, PairWalls,
                                                  SameWallContent, "wall", walls_, wallOut_, scope);
    for (std::size_t n = 0; n < from.size(); ++n)
        std::memcpy(&out_.walls[n], &m_[from[n].side]->walls[from[n].index], sizeof(WallRecord));
}

void Merger::MergeObjects(const std::string& scope) {
    const std::vector<Holder> holders = MergeLibrary(&EditorModel::objects, &EditorModel::objectCount, PairObjects,
                                                     SameObjectContent, "object", objects_, objectOut_, scope);
    for (std::size_t n = 0; n < holders.size(); ++n) {
        const Holder& h = holders[n];
        const ObjectRecord& from = m_[h.side]->objects[h.index];
        ObjectRecord& to = out_.objects[n];
        std::memcpy(&to, &from, sizeof(ObjectRecord));
        // A parameter that names an object follows it to its number in the result.
        std::vector<int> numbers(objects_.of[h.side].size());
        // Maps each object number of the holder's side to its number in the result, -1 when it was
        // dropped. It is built per object because neighbours in the result may come from different
        // sides.
        for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = objectOut_[static_cast<std::size_t>(objects_.of[h.side][i])];
        const NumberMap map = MakeNumberMap({}, numbers);
        // The old value is read from the source record and written to the copy, so changing one
        // slot cannot influence the lookup of the other.
        for (const int slot : {kEnemyPowerUpSlot, kWeaponDamageSlot}) to.params[slot] = map.Parameter(from, slot);
    }
}

// Compares by meaning and not by bytes: edges and placed objects go through common ids, so a level
// counts as unchanged when only the numbering of the libraries changed. walls_ and objects_ must
// already be filled for this episode.
bool Merger::SameLevelCommon(const LevelRecord& x, Side sx, const LevelRecord& y, Side sy) const {
    if (NameView(x.name) != NameView(y.name) || x.kind != y.kind) return false;
    if (x.kind != LevelKind::Action) return TextView(x) == TextView(y);
    // Equal sizes and counts are settled first, which lets the loops below use the bounds of `x`
    // for both levels.
    if (x.width != y.width || x.height != y.height || x.placedCount != y.placedCount ||
        x.ceilingColor != y.ceilingColor || x.floorColor != y.floorColor)
        return false;
    const std::vector<int>& wx = walls_.of[sx];
    const std::vector<int>& wy = walls_.of[sy];
    const bool sameNumbers = wx == wy;
    const int width = Clamp(x.width, kMapSize), height = Clamp(x.height, kMapSize);
    for (int c = 0; c < width; ++c) {
        // Equal bytes prove equal edges only if both sides number their walls alike. Otherwise
        // code 3 may mean different walls, and the cells have to be translated one by one.
        if (std::memcmp(x.cells[c], y.cells[c], sizeof(MapCell) * static_cast<std::size_t>(height)) == 0 && sameNumbers)
            continue;
        for (int r = 0; r < height; ++r)
            if (CommonEdge(x.cells[c][r].leftWall, wx) != CommonEdge(y.cells[c][r].leftWall, wy) ||
                CommonEdge(x.cells[c][r].topWall, wx) != CommonEdge(y.cells[c][r].topWall, wy))
                return false;
    }
    for (int k = 0; k < Clamp(x.placedCount, kMaxPlaced); ++k) {
        const PlacedObject& p = x.placed[k];
        const PlacedObject& q = y.placed[k];
        if (p.x != q.x || p.y != q.y) return false;
        // The type of entry 0 is the hero's direction, not an object number, so it is compared
        // raw.
        if (k == 0 ? p.type != q.type : CommonType(p.type, objects_.of[sx]) != CommonType(q.type, objects_.of[sy]))
            return false;
    }
    return true;
}

// Copies what a level stores (name, kind, text or map, placed entries and
// greys) with its walls and objects renumbered for the result (unless the
// caller rewrites the map and the placed entries itself).
void Merger::CopyLevel(const std::string& scope, Side side, const LevelRecord& from, LevelRecord& to, bool renumber) {
    std::memcpy(to.name, from.name, sizeof to.name);
    to.kind = from.kind;
    std::memcpy(to.text, from.text, sizeof to.text);
    to.width = from.width;
    to.height = from.height;
    to.ceilingColor = from.ceilingColor;
    to.floorColor = from.floorColor;
    to.placedCount = from.placedCount;
    // Only entries and cells in use are copied. What lies beyond the count or the map size in the
    // target keeps its former content.
    std::memcpy(to.placed, from.placed, sizeof(PlacedObject) * static_cast<std::size_t>(Clamp(from.placedCount, kMaxPlaced)));
    const int width = Clamp(from.width, kMapSize), height = Clamp(from.height, kMapSize);
    for (int c = 0; c < width; ++c)
        std::memcpy(to.cells[c], from.cells[c], sizeof(MapCell) * static_cast<std::size_t>(height));
    // Story levels hold no references in use, and with identical numbering the copied bytes are
    // already right, so the translation is skipped.
    if (!renumber || from.kind != LevelKind::Action || OutIdentity(side)) return;
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            for (WallCode* field : {&to.cells[c][r].leftWall, &to.cells[c][r].topWall}) {
                const std::optional<WallCode> code = OutEdge(CommonEdge(*field, walls_.of[side]));
                // A wall can be missing because the other side removed it or because a door cannot
                // name its new number. The edge is emptied and the loss is reported under the side
                // the level came from.
                if (!code) {
                    const std::string lost = EdgeText(PlainEdge(*field)) + " (its wall is not in the result: left empty)";
                    Conflicted(scope + ", edge " + std::to_string(c) + "," + std::to_string(r) +
                                   (field == &to.cells[c][r].leftWall ? " left" : " top"),
                               "-", side == kOurs ? lost : "-", side == kTheirs ? lost : "-");
                }
                *field = code.value_or(kNoWall);
            }
    // Entry 0 stays as copied because its type is a direction. The others are packed behind it: if
    // entry 2 of 4 loses its object, entry 3 moves to place 2 and the count becomes 3. An empty
    // list stays empty.
    int kept = std::min(1, Clamp(to.placedCount, kMaxPlaced));
    for (int k = 1; k < Clamp(from.placedCount, kMaxPlaced); ++k) {
        const std::optional<std::uint8_t> type = OutType(CommonType(from.placed[k].type, objects_.of[side]));
        if (!type) {
            const std::string lost = PlacedTypeText(from.placed[k].type) + " (its object is not in the result: left out)";
            Conflicted(scope + ", placed " + std::to_string(k), "-", side == kOurs ? lost : "-", side == kTheirs ? lost : "-");
            continue;
        }
        to.placed[kept] = PlacedObject{from.placed[k].x, from.placed[k].y, *type};
        ++kept;
    }
    to.placedCount = kept;
}

// Decides each edge by itself, so changes to different edges of one map combine without conflict.
// The size of `r` must already be the merged one, since it bounds the loops, and each cell within
// it is written here.
void Merger::MergeEdges(const std::string& scope, const LevelRecord& o, const LevelRecord& a, const LevelRecord& b,
                        LevelRecord& r) {
    const int width = Clamp(r.width, kMapSize), height = Clamp(r.height, kMapSize);
    const std::vector<int>& wo = walls_.of[kBase];
    const std::vector<int>& wa = walls_.of[kOurs];
    const std::vector<int>& wb = walls_.of[kTheirs];
    // Numbers that read the same on two sides let a column that holds the same
    // bytes count as unchanged without reading its cells.
    const bool oursNumbers = wa == wo, theirsNumbers = wb == wo;
    const bool outOurs = OutIdentity(kOurs), outTheirs = OutIdentity(kTheirs);
    const MapCell none{kNoWall, kNoWall};
    // Cells outside a level read as empty edges. A side that enlarged the map therefore counts as
    // having changed only those new cells that hold a wall.
    auto cell = [&](const LevelRecord& level, int c, int y) -> const MapCell& {
        return c < level.width && y < level.height ? level.cells[c][y] : none;
    };
    auto whole = [&](const LevelRecord& x, const LevelRecord& y, int c) {
        return c < x.width && c < y.width && x.height >= height && y.height >= height &&
               std::memcmp(x.cells[c], y.cells[c], sizeof(MapCell) * static_cast<std::size_t>(height)) == 0;
    };
    for (int c = 0; c < width; ++c) {
        // Ours left this column alone, so theirs' bytes can be taken as they are, provided theirs'
        // numbers already are the result's. The size checks keep memcpy within the part of theirs'
        // map that is in use.
        if (oursNumbers && outTheirs && c < b.width && b.height >= height && whole(o, a, c)) {
            std::memcpy(r.cells[c], b.cells[c], sizeof(MapCell) * static_cast<std::size_t>(height));
            continue;
        }
        // The same shortcut with the sides exchanged: theirs left the column alone and ours'
        // numbers hold in the result.
        if (theirsNumbers && outOurs && c < a.width && a.height >= height && whole(o, b, c)) {
            std::memcpy(r.cells[c], a.cells[c], sizeof(MapCell) * static_cast<std::size_t>(height));
            continue;
        }
        for (int y = 0; y < height; ++y) {
            const MapCell& co = cell(o, c, y);
            const MapCell& ca = cell(a, c, y);
            const MapCell& cb = cell(b, c, y);
            for (const bool top : {false, true}) {
                const WallCode vo = top ? co.topWall : co.leftWall;
                const WallCode va = top ? ca.topWall : ca.leftWall;
                const WallCode vb = top ? cb.topWall : cb.leftWall;
                const int eo = CommonEdge(vo, wo), ea = CommonEdge(va, wa), eb = CommonEdge(vb, wb);
                const Pick pick = Choose(eo, ea, eb);
                // For a conflict this takes ours' value. Comparing was done in common ids, and
                // only the chosen value is turned into a number of the result.
                std::optional<WallCode> result = OutEdge(pick == Pick::Theirs ? eb : ea);
                const std::string place = scope + ", edge " + std::to_string(c) + "," + std::to_string(y) + (top ? " top" : " left");
                if (pick == Pick::Conflict)
                    Conflicted(place, EdgeText(PlainEdge(vo)), EdgeText(PlainEdge(va)), EdgeText(PlainEdge(vb)));
                if (!result) {
                    // The wall the chosen side names is not in the result.
                    Conflicted(place, EdgeText(PlainEdge(vo)), EdgeText(PlainEdge(va)), EdgeText(PlainEdge(vb)));
                    // The other side's edge is tried as a substitute. If its wall is missing from
                    // the result as well, the edge is left empty.
                    result = OutEdge(pick == Pick::Theirs ? ea : eb);
                }
                (top ? r.cells[c][y].topWall : r.cells[c][y].leftWall) = result.value_or(kNoWall);
            }
        }
    }
    // Edges a side changed beyond the result's size are lost: conflicts.
    for (const Side side : {kOurs, kTheirs}) {
        const LevelRecord& s = side == kOurs ? a : b;
        const std::vector<int>& ws = side == kOurs ? wa : wb;
        for (int c = 0; c < Clamp(s.width, kMapSize); ++c)
            for (int y = 0; y < Clamp(s.height, kMapSize); ++y) {
                // Only cells outside the merged map are of interest. If it is 10 wide and ours was
                // 12 wide, columns 10 and 11 of ours are checked over their full height.
                if (c < width && y < height) continue;
                const MapCell& cs = s.cells[c][y];
                const MapCell& co = cell(o, c, y);
                for (const bool top : {false, true}) {
                    const WallCode vs = top ? cs.topWall : cs.leftWall;
                    const WallCode vo = top ? co.topWall : co.leftWall;
                    // An edge equal to the base's is no change of this side, so cutting it off is
                    // not reported. This includes cells empty on both.
                    if (CommonEdge(vs, ws) == CommonEdge(vo, wo)) continue;
                    Conflicted(scope + ", edge " + std::to_string(c) + "," + std::to_string(y) + (top ? " top" : " left"),
                               EdgeText(PlainEdge(vo)), side == kOurs ? EdgeText(PlainEdge(vs)) : "-",
                               side == kTheirs ? EdgeText(PlainEdge(vs)) + "; outside the merged map, left out" : "-");
                }
            }
    }
}

void Merger::MergePlaced(const std::string& scope, const LevelRecord& o, const LevelRecord& a, const LevelRecord& b,
                         LevelRecord& r) {
    using Hero = std::optional<std::tuple<int, int, int>>;
    // The hero is merged apart from the other entries because the third number is a direction
    // here. A list without entries has no hero, which counts as a value of its own in Choose.
    auto hero = [](const LevelRecord& l) -> Hero {
        if (l.placedCount < 1) return std::nullopt;
        return std::make_tuple(int{l.placed[0].x}, int{l.placed[0].y}, int{l.placed[0].type});
    };
    auto heroText = [](const Hero& h) {
        if (!h) return std::string("none");
        return "at " + std::to_string(std::get<0>(*h)) + "," + std::to_string(std::get<1>(*h)) + " facing " +
               std::to_string(std::min(2 * std::get<2>(*h), kMaxHeroDirection));
    };
    const Hero ho = hero(o), ha = hero(a), hb = hero(b);
    const Pick heroPick = Choose(ho, ha, hb);
    if (heroPick == Pick::Conflict) Conflicted(scope + ", hero", heroText(ho), heroText(ha), heroText(hb));
    Hero hr = heroPick == Pick::Theirs ? hb : ha;

    // Entries 1 and up in common object ids.
    const LevelRecord* levels[3] = {&o, &a, &b};
    std::vector<PlacedKey> keys[3];
    for (int s = 0; s < 3; ++s)
        for (int k = 1; k < Clamp(levels[s]->placedCount, kMaxPlaced); ++k) {
            const PlacedObject& p = levels[s]->placed[k];
            keys[s].emplace_back(p.x, p.y, CommonType(p.type, objects_.of[s]));
        }
    // Entries match on position and type together, so an object that was moved or replaced does
    // not equal its base entry and is treated as one removed and one added.
    auto align = [&](int s) {
        return Align(static_cast<int>(keys[kBase].size()), static_cast<int>(keys[s].size()),
                     [&](int i, int j) { return keys[kBase][static_cast<std::size_t>(i)] == keys[s][static_cast<std::size_t>(j)]; });
    };
    const Pairing oa = align(kOurs), ob = align(kTheirs);
    // An entry in the object numbers of `side`.
    auto keyText = [&](const std::optional<PlacedKey>& key, Side side) {
        if (!key) return std::string("none");
        const int type = std::get<2>(*key);
        const std::vector<int>& ids = objects_.of[side];
        const auto at = std::find(ids.begin(), ids.end(), type);
        const std::string object = type >= kBeyond ? PlacedTypeText(type - kBeyond)
                                   : at != ids.end() ? "object " + std::to_string(at - ids.begin())
                                                     : "an object it lacks";
        return object + " at " + std::to_string(std::get<0>(*key)) + "," + std::to_string(std::get<1>(*key));
    };
    // `theirsNew` marks the only entries that may be dropped when the list gets too long.
    struct Entry {
        PlacedKey key;
        bool theirsNew;
    };
    std::vector<Entry> result;
    // New entries anchored before base entry `anchor` (the next base entry their side kept).
    auto newEntries = [&](const Pairing& p, int s, int anchor, std::size_t& cursor, std::vector<PlacedKey>& into) {
        while (cursor < keys[s].size()) {
            const int base = p.second[cursor];
            if (base >= 0) {
                if (base >= anchor) break;
                ++cursor;
                continue;
            }
            into.push_back(keys[s][cursor]);
            ++cursor;
        }
    };
    std::size_t cursorA = 0, cursorB = 0;
    const int baseCount = static_cast<int>(keys[kBase].size());
    // The loop runs one step past the last base entry, to collect the new entries that stand after
    // it; that step then leaves at the break.
    for (int i = 0; i <= baseCount; ++i) {
        std::vector<PlacedKey> newA, newB;
        newEntries(oa, kOurs, i, cursorA, newA);
        newEntries(ob, kTheirs, i, cursorB, newB);
        for (const PlacedKey& key : newA) result.push_back(Entry{key, false});
        // The same object added at the same spot by both sides is taken once. Equal entries within
        // theirs alone are not merged with each other.
        for (const PlacedKey& key : newB)
            if (std::find(newA.begin(), newA.end(), key) == newA.end()) result.push_back(Entry{key, true});
        if (i == baseCount) break;
        const int j = oa.first[static_cast<std::size_t>(i)], k = ob.first[static_cast<std::size_t>(i)];
        const std::optional<PlacedKey> vo = keys[kBase][static_cast<std::size_t>(i)];
        const std::optional<PlacedKey> va = j >= 0 ? std::optional<PlacedKey>(keys[kOurs][static_cast<std::size_t>(j)]) : std::nullopt;
        const std::optional<PlacedKey> vb = k >= 0 ? std::optional<PlacedKey>(keys[kTheirs][static_cast<std::size_t>(k)]) : std::nullopt;
        const Pick pick = Choose(vo, va, vb);
        if (pick == Pick::Conflict) Conflicted(scope + ", placed " + std::to_string(i + 1), keyText(vo, kBase), keyText(va, kOurs),
                                                keyText(vb, kTheirs));
        // An empty choice means that the chosen side removed the entry, and nothing is added for
        // it.
        const std::optional<PlacedKey>& chosen = pick == Pick::Theirs ? vb : va;
        if (chosen) result.push_back(Entry{*chosen, false});
    }
    // Entries need the hero's entry before them.
    if (!hr && !result.empty()) hr = ha ? ha : hb ? hb : ho;
    // Theirs' additions that pass the capacity are left out, from the end.
    int count = 1 + static_cast<int>(result.size());
    for (std::size_t n = result.size(); n-- > 0 && count > kMaxPlaced;) {
        if (!result[n].theirsNew) continue;
        Conflicted(scope + ", placed entries", "-", "-",
                   keyText(result[n].key, kTheirs) + " added, but there is no room (" + std::to_string(kMaxPlaced) + " placed entries at most)");
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(n));
        --count;
    }
    r.placedCount = 0;
    if (!hr) return;
    r.placed[0] = PlacedObject{static_cast<std::uint8_t>(std::get<0>(*hr)), static_cast<std::uint8_t>(std::get<1>(*hr)),
                               static_cast<std::uint8_t>(std::get<2>(*hr))};
    int n = 1;
    for (const Entry& e : result) {
        if (n >= kMaxPlaced) break;
        const std::optional<std::uint8_t> type = OutType(std::get<2>(e.key));
        // The object's library entry was dropped or its number is too high to be placed. The entry
        // is left out and reported in the numbers of the side it is attributed to.
        if (!type) {
            Conflicted(scope + ", placed entries", "-", "-", keyText(e.key, e.theirsNew ? kTheirs : kOurs) + ": its object is not in the result; left out");
            continue;
        }
        r.placed[n++] = PlacedObject{static_cast<std::uint8_t>(std::get<0>(e.key)), static_cast<std::uint8_t>(std::get<1>(e.key)), *type};
    }
    r.placedCount = n;
}

// Starts from a copy of ours and replaces field by field what theirs alone changed, so a field
// without a decision below is ours'. Name, kind, size and greys are decided separately, and a
// conflict in one does not stop the others.
void Merger::MergeLevel(const std::string& scope, const LevelRecord* o, const LevelRecord& a, const LevelRecord* b,
                        LevelRecord& r) {
    if (o == nullptr || b == nullptr) {
        CopyLevel(scope, kOurs, a, r);
        return;
    }
    CopyLevel(scope, kOurs, a, r, false);  // the map and the placed entries are merged below
    const Pick namePick = Choose(NameView(o->name), NameView(a.name), NameView(b->name));
    if (namePick == Pick::Conflict)
        Conflicted(scope + ", name", QuotedName(NameView(o->name)), QuotedName(NameView(a.name)), QuotedName(NameView(b->name)));
    if (namePick == Pick::Theirs) std::memcpy(r.name, b->name, sizeof r.name);
    // The kind is reduced to action or not, so all kinds other than Action are treated alike.
    const Pick kindPick = Choose(o->kind != LevelKind::Action, a.kind != LevelKind::Action, b->kind != LevelKind::Action);
    if (kindPick == Pick::Theirs) {
        // Theirs changed the kind, so its text or map is taken whole, replacing the copy of ours
        // made above. That copy also brings theirs' name, and the next line puts ours' back unless
        // theirs' name was chosen.
        CopyLevel(scope, kTheirs, *b, r);
        if (namePick != Pick::Theirs) std::memcpy(r.name, a.name, sizeof r.name);
        return;
    }
    // Reached with differing kinds when ours changed its kind. A map and a text cannot be
    // combined, so ours' level is copied once more, this time with its numbers translated, as no
    // edge or entry merge follows.
    if (kindPick == Pick::Conflict || (a.kind != LevelKind::Action) != (b->kind != LevelKind::Action) ||
        (o->kind != LevelKind::Action) != (a.kind != LevelKind::Action)) {
        // Ours' level as it is, with the merged name.
        CopyLevel(scope, kOurs, a, r);
        if (namePick == Pick::Theirs) std::memcpy(r.name, b->name, sizeof r.name);
        if (kindPick == Pick::Conflict)
            Conflicted(scope + ", kind", o->kind != LevelKind::Action ? "story text" : "action",
                       a.kind != LevelKind::Action ? "story text" : "action",
                       b->kind != LevelKind::Action ? "story text" : "action");
        return;
    }
    if (a.kind != LevelKind::Action) {
        // The story text is treated as one value: changes to different lines of it still conflict.
        const Pick textPick = Choose(TextView(*o), TextView(a), TextView(*b));
        if (textPick == Pick::Conflict) Conflicted(scope + ", story text", "as it was", "changed", "changed otherwise");
        if (textPick == Pick::Theirs) std::memcpy(r.text, b->text, sizeof r.text);
        return;
    }
    const auto size = [](const LevelRecord& l) { return std::make_pair(l.width, l.height); };
    const auto sizeText = [](const LevelRecord& l) { return std::to_string(l.width) + " x " + std::to_string(l.height); };
    // Width and height are chosen as a pair. With base 10 x 10, ours 12 x 10 and theirs 10 x 12,
    // the result is a conflict and 12 x 10, never a mixture of both.
    const Pick sizePick = Choose(size(*o), size(a), size(*b));
    if (sizePick == Pick::Conflict) Conflicted(scope + ", size", sizeText(*o), sizeText(a), sizeText(*b));
    if (sizePick == Pick::Theirs) {
        r.width = b->width;
        r.height = b->height;
    }
    for (const bool ceiling : {true, false}) {
        const auto grey = [&](const LevelRecord& l) { return ceiling ? l.ceilingColor : l.floorColor; };
        const Pick pick = Choose(grey(*o), grey(a), grey(*b));
        if (pick == Pick::Conflict)
            Conflicted(scope + (ceiling ? ", ceiling grey" : ", floor grey"), std::to_string(grey(*o)), std::to_string(grey(a)),
                       std::to_string(grey(*b)));
        if (pick == Pick::Theirs) (ceiling ? r.ceilingColor : r.floorColor) = grey(*b);
    }
    // Comes after the size was decided, because the merged size in `r` determines which edges are
    // kept.
    MergeEdges(scope, *o, a, *b, r);
    MergePlaced(scope, *o, a, *b, r);
}

// Pairs and orders the levels like a library, but merges contents level by level. It needs the
// results of MergeWalls and MergeObjects even for the comparison of two levels.
void Merger::MergeLevels(const std::string& scope) {
    const EditorModel& o = *m_[kBase];
    const EditorModel& a = *m_[kOurs];
    const EditorModel& b = *m_[kTheirs];
    const Matched m = MatchSides(PairLevels(o, a), PairLevels(o, b),
                                 [&](int j, int k) { return SameLevelCommon(a.levels[j], kOurs, b.levels[k], kTheirs); });
    const Ids ids = MakeIds(m);
    std::vector<Holder> holders;
    const ListMerge merged = MergeList(
        m, ids, kMaxLevels, "level", false,
        [&](Side sx, int ix, Side sy, int iy) { return SameLevelCommon(m_[sx]->levels[ix], sx, m_[sy]->levels[iy], sy); },
        holders, conflicts_, scope);
    out_.levelCount = static_cast<std::int32_t>(merged.order.size());
    for (std::size_t n = 0; n < merged.order.size(); ++n) {
        const int id = merged.order[n];
        const Holder& h = holders[static_cast<std::size_t>(id)];
        LevelRecord& r = out_.levels[n];
        const LevelRecord& from = m_[h.side]->levels[h.index];
        const std::string place = scope + ", level " + std::to_string(n) + " " + QuotedName(NameView(from.name));
        // Ids from the base's count up belong to added levels, for which there is nothing to
        // compare; they are copied from their holder with numbers translated.
        if (id >= static_cast<int>(m.ours.first.size())) {  // new on one side
            CopyLevel(place, h.side, from, r);
            continue;
        }
        const int j = m.ours.first[static_cast<std::size_t>(id)];
        const int k = m.theirs.first[static_cast<std::size_t>(id)];
        if (j < 0 || k < 0) {  // one side removed it, the other changed it: that side's level
            CopyLevel(place, h.side, from, r);
            continue;
        }
        const LevelRecord& lo = o.levels[id];
        const LevelRecord& la = a.levels[j];
        const LevelRecord& lb = b.levels[k];
        // A side that left the level alone gives way to the other entirely, so the field-by-field
        // merge is needed only when both changed it. If neither did, theirs' copy has the same
        // meaning.
        if (SameLevelCommon(lo, kBase, la, kOurs))
            CopyLevel(place, kTheirs, lb, r);
        else if (SameLevelCommon(lo, kBase, lb, kTheirs))
            CopyLevel(place, kOurs, la, r);
        else
            MergeLevel(place, &lo, la, &lb, r);
    }
}

// The order is fixed: level merging reads the id and number tables that the first two calls fill.
void Merger::MergeEpisode(const std::string& scope) {
    MergeWalls(scope);
    MergeObjects(scope);
    MergeLevels(scope);
}

// Used to decide whether an episode changed at all, so a new name alone already makes two slots
// different.
bool SameSlot(const EpisodeSlot& x, const EpisodeSlot& y) {
    return NameView(x.name) == NameView(y.name) && x.length == y.length &&
           std::memcmp(x.data, y.data, static_cast<std::size_t>(Clamp(x.length, kEpisodeDataCapacity))) == 0;
}

// Leaves the name out, so that a renamed episode whose data is unchanged is not decoded and
// merged. Equal lengths are required first, so one clamped length serves both buffers.
bool SameData(const EpisodeSlot& x, const EpisodeSlot& y) {
    return x.length == y.length && std::memcmp(x.data, y.data, static_cast<std::size_t>(Clamp(x.length, kEpisodeDataCapacity))) == 0;
}

// Decodes one episode into the model's own working tables, replacing whatever was there, and turns
// damage into a refusal naming the episode and the side.
Outcome DecodeSide(EditorModel& model, int episode, const char* which) {
    model.selectedEpisode = episode;
    const DecodeSection damaged = DecodeEpisode(model);
    if (damaged == DecodeSection::None) return Outcome::Done();
    return Outcome::Refused("Episode " + std::to_string(episode) + " " + QuotedName(NameView(model.episodes[episode].name)) +
                            " of " + which + " is damaged in its " + SectionName(damaged) + ", so it cannot be merged.");
}

// Returns a refusal, ending the whole merge, when an episode that needs merging is damaged on any
// of the three sides. `out` may then be filled in part and must not be used.
Outcome Merger::Run() {
    EditorModel& o = *m_[kBase];
    EditorModel& a = *m_[kOurs];
    EditorModel& b = *m_[kTheirs];
    const Matched m = MatchSides(PairEpisodes(o, a), PairEpisodes(o, b),
                                 [&](int j, int k) { return SameSlot(a.episodes[j], b.episodes[k]); });
    const Ids ids = MakeIds(m);
    std::vector<Holder> holders;
    const ListMerge merged = MergeList(
        m, ids, kMaxEpisodes, "episode", false,
        [&](Side sx, int ix, Side sy, int iy) { return SameSlot(m_[sx]->episodes[ix], m_[sy]->episodes[iy]); }, holders,
        conflicts_, "document");
    out_.episodeCount = static_cast<std::int32_t>(merged.order.size());
    out_.selectedEpisode = -1;
    for (std::size_t n = 0; n < merged.order.size(); ++n) {
        const int id = merged.order[n];
        const Holder& h = holders[static_cast<std::size_t>(id)];
        EpisodeSlot& slot = out_.episodes[n];
        // The holder's slot is copied first. For an added episode, or one removed on one side,
        // this is already the final content.
        std::memcpy(&slot, &m_[h.side]->episodes[h.index], sizeof(EpisodeSlot));
        if (id >= static_cast<int>(m.ours.first.size())) continue;
        const int j = m.ours.first[static_cast<std::size_t>(id)];
        const int k = m.theirs.first[static_cast<std::size_t>(id)];
        if (j < 0 || k < 0) continue;
        const EpisodeSlot& so = o.episodes[id];
        const EpisodeSlot& sa = a.episodes[j];
        const EpisodeSlot& sb = b.episodes[k];
        const std::string scope = EpisodeScope(static_cast<int>(n), NameView(sa.name));
        const Pick namePick = Choose(NameView(so.name), NameView(sa.name), NameView(sb.name));
        if (namePick == Pick::Conflict)
            Conflicted(scope + ", name", QuotedName(NameView(so.name)), QuotedName(NameView(sa.name)), QuotedName(NameView(sb.name)));
        // The data: one side's change is taken whole; two changes are merged.
        const bool oursSame = SameData(so, sa), theirsSame = SameData(so, sb);
        // Comparing stored bytes avoids decoding wherever a whole slot can be taken. If both sides
        // made the same data, ours is copied like any unchanged one.
        if (theirsSame || SameData(sa, sb))
            std::memcpy(&slot, &sa, sizeof(EpisodeSlot));
        else if (oursSame)
            std::memcpy(&slot, &sb, sizeof(EpisodeSlot));
        else {
            if (Outcome d = DecodeSide(o, id, "the base"); !d) return d;
            if (Outcome d = DecodeSide(a, j, "ours"); !d) return d;
            if (Outcome d = DecodeSide(b, k, "theirs"); !d) return d;
            // Encoding works on the selected episode, so slot n of the output is selected for the
            // merge and deselected again right after it.
            out_.selectedEpisode = static_cast<std::int32_t>(n);
            MergeEpisode(scope);
            const EncodeOutcome encoded = EncodeEpisode(out_);
            out_.selectedEpisode = -1;
            if (!encoded) {
                Conflicted(scope, "-", "-", "the merged episode cannot be stored (" + encoded.Reason() + "); ours kept whole");
                // The merged tables could not be encoded, so the slot is overwritten with ours,
                // which discards all that was merged for this episode. Conflicts noted while
                // merging it remain in the list.
                std::memcpy(&slot, &sa, sizeof(EpisodeSlot));
            }
        }
        // The name is written last because each branch above may have left a slot that carries the
        // name of the side it was copied from.
        std::memcpy(slot.name, namePick == Pick::Theirs ? sb.name : sa.name, sizeof slot.name);
    }
    o.selectedEpisode = a.selectedEpisode = b.selectedEpisode = -1;
    return Outcome::Done();
}

}  // namespace

std::string Conflict::Line() const {
    return place + ": base " + base + ", ours " + ours + ", theirs " + theirs + "; ours kept";
}

// Conflicts are a successful result and are returned in the order they were found; only a damaged
// episode is a failure. Base, ours and theirs must be three separate models, since their episodes
// are decoded side by side, and their working tables and selection are overwritten. `out` must be
// separate as well, because it is filled while the inputs are still read.
OutcomeOf<std::vector<Conflict>> MergeDocuments(EditorModel& base, EditorModel& ours, EditorModel& theirs, EditorModel& out) {
    std::vector<Conflict> conflicts;
    if (Outcome done = Merger(base, ours, theirs, out, conflicts).Run(); !done) return done;
    return OutcomeOf<std::vector<Conflict>>::Done(std::move(conflicts));
}

}  // namespace corvane::versions

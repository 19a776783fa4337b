/*
 * Decides which entries of two documents belong together, restates one side's wall and object
 * numbers in the other's, tests content for equality and puts values into words. A pairing starts
 * with all entries at -1 and is filled by passes from the strictest match to the loosest; later
 * passes work only on what is still unpaired, so their order decides the result. The index vectors
 * of a pairing have the form MakeNumberMap takes, and the map it builds lets SameLevel compare
 * levels whose libraries are numbered differently. No state is kept between calls.
 */
#include "versions/Pairing.h"

#include <algorithm>
#include <cstring>

#include "model/JsonForm.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"

namespace corvane::versions {

namespace {

// Brings a stored count into the range of its fixed array: a negative count becomes 0 and one
// above the capacity becomes the capacity, so loops over the result stay inside the array.
int Clamp(int count, int capacity) { return std::clamp(count, 0, capacity); }

// Both counts must be non-negative, since the cast to size_t would turn -1 into a huge size.
Pairing Unpaired(int firstCount, int secondCount) {
    return Pairing{std::vector<int>(static_cast<std::size_t>(firstCount), -1),
                   std::vector<int>(static_cast<std::size_t>(secondCount), -1)};
}

// Writes both directions at once, so that second[first[i]] == i holds for paired entries. Callers
// pass two unpaired entries; overwriting a link would leave its old partner pointing here.
void Pair(Pairing& p, int i, int j) {
    p.first[static_cast<std::size_t>(i)] = j;
    p.second[static_cast<std::size_t>(j)] = i;
}

// Pairs unpaired entries i, j for which `fits(i, j)` holds, the first side in
// order, each with the first unpaired fitting entry of the second side.
template <class Fits>
void PairWhere(Pairing& p, Fits fits) {
    for (int i = 0; i < static_cast<int>(p.first.size()); ++i) {
        // Skipping paired entries keeps the results of earlier passes. With duplicates, the first
        // unpaired one on the second side is taken, and an entry of the second side is used at
        // most once.
        if (p.first[static_cast<std::size_t>(i)] >= 0) continue;
        for (int j = 0; j < static_cast<int>(p.second.size()); ++j)
            if (p.second[static_cast<std::size_t>(j)] < 0 && fits(i, j)) {
                Pair(p, i, j);
                break;
            }
    }
}

// The last resort: position alone makes a pair. Both sides must be free at the index, or an
// existing pair would be broken.
void PairSameIndex(Pairing& p) {
    const int n = static_cast<int>(std::min(p.first.size(), p.second.size()));
    for (int i = 0; i < n; ++i)
        if (p.first[static_cast<std::size_t>(i)] < 0 && p.second[static_cast<std::size_t>(i)] < 0) Pair(p, i, i);
}

// Pairs the entries that are alike, first those that keep their index, then any others.
template <class Same>
void PairAlike(Pairing& p, Same same) {
    // This loop does not look for earlier pairs, so the pairing must still be empty here. Equal
    // entries that kept their index are settled first, so that a duplicate elsewhere cannot claim
    // them.
    const int n = static_cast<int>(std::min(p.first.size(), p.second.size()));
    for (int i = 0; i < n; ++i)
        if (same(i, i)) Pair(p, i, i);
    PairWhere(p, same);
}

// For example, X, Y against Y, Z pairs Y (1 with 0) by content. X and Z stay at -1, because index
// 0 of the second side and index 1 of the first are already taken. X, Y against X, Z pairs 1 with
// 1 as a change.
template <class Same>
Pairing PairByContent(int firstCount, int secondCount, Same same) {
    Pairing p = Unpaired(firstCount, secondCount);
    PairAlike(p, same);
    PairSameIndex(p);
    return p;
}

}  // namespace

Pairing PairEpisodes(const EditorModel& a, const EditorModel& b) {
    const int na = Clamp(a.episodeCount, kMaxEpisodes);
    const int nb = Clamp(b.episodeCount, kMaxEpisodes);
    Pairing p = Unpaired(na, nb);
    PairAlike(p, [&](int i, int j) { return NameView(a.episodes[i].name) == NameView(b.episodes[j].name); });
    // Catches a renamed episode that also changed its index. Episodes of length 0 are left out,
    // since they would all match each other; the clamp keeps the comparison inside the data
    // buffer.
    PairWhere(p, [&](int i, int j) {
        const EpisodeSlot& x = a.episodes[i];
        const EpisodeSlot& y = b.episodes[j];
        return x.length > 0 && x.length == y.length &&
               std::memcmp(x.data, y.data, static_cast<std::size_t>(std::clamp(x.length, 0, kEpisodeDataCapacity))) == 0;
    });
    PairSameIndex(p);
    return p;
}

Pairing PairLevels(const EditorModel& a, const EditorModel& b) {
    const int na = Clamp(a.levelCount, kMaxLevels);
    const int nb = Clamp(b.levelCount, kMaxLevels);
    Pairing p = Unpaired(na, nb);
    // Only names are compared, so a renamed level is paired only if its index is free on both
    // sides.
    PairAlike(p, [&](int i, int j) { return NameView(a.levels[i].name) == NameView(b.levels[j].name); });
    PairSameIndex(p);
    return p;
}

Pairing PairWalls(const EditorModel& a, const EditorModel& b) {
    return PairByContent(Clamp(a.wallCount, kMaxWalls), Clamp(b.wallCount, kMaxWalls),
                         [&](int i, int j) { return SameWallContent(a.walls[i], b.walls[j]); });
}

Pairing PairObjects(const EditorModel& a, const EditorModel& b) {
    return PairByContent(Clamp(a.objectCount, kMaxObjects), Clamp(b.objectCount, kMaxObjects),
                         [&](int i, int j) { return SameObjectContent(a.objects[i], b.objects[j]); });
}

// Entries without a partner are reported as false. For first = {2, 0, 1} the longest increasing
// run is 0, 1, so only entry 0 counts as moved.
std::vector<bool> MovedEntries(const Pairing& pairing) {
    // Longest increasing run of the second side's indices, in the first side's order.
    std::vector<int> order;  // first-side indices of the paired entries
    for (int i = 0; i < static_cast<int>(pairing.first.size()); ++i)
        if (pairing.first[static_cast<std::size_t>(i)] >= 0) order.push_back(i);
    std::vector<int> tails;  // positions in `order` ending the best run of each length
    std::vector<int> previous(order.size(), -1);
    auto value = [&](int position) { return pairing.first[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])]; };
    for (int k = 0; k < static_cast<int>(order.size()); ++k) {
        // Finds the shortest run whose last value is not below this one. The values at the
        // positions in tails increase, which the binary search needs. Replacing that end with a
        // smaller value leaves more room for later entries, and previous remembers the run of one
        // less length that this entry extends.
        const auto at = std::lower_bound(tails.begin(), tails.end(), value(k),
                                         [&](int position, int v) { return value(position) < v; });
        if (at != tails.begin()) previous[static_cast<std::size_t>(k)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(k);
        else
            *at = k;
    }
    std::vector<bool> moved(pairing.first.size(), false);
    for (const int i : order) moved[static_cast<std::size_t>(i)] = true;
    // Walks the longest run backwards from its last entry and clears the marks; a link of -1 ends
    // it.
    for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[static_cast<std::size_t>(k)])
        moved[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = false;
    return moved;
}

Pairing Align(int firstCount, int secondCount, const std::function<bool(int, int)>& equal) {
    Pairing p = Unpaired(firstCount, secondCount);
    int head = 0;
    while (head < firstCount && head < secondCount && equal(head, head)) {
        Pair(p, head, head);
        ++head;
    }
    int tailA = firstCount, tailB = secondCount;
    // Stopping at head keeps the common end from taking entries the common start has already
    // paired.
    while (tailA > head && tailB > head && equal(tailA - 1, tailB - 1)) {
        --tailA;
        --tailB;
        Pair(p, tailA, tailB);
    }
    const int n = tailA - head, m = tailB - head;
    // The longest common subsequence of the middle, while its table stays small.
    constexpr long long kLargestTable = 1 << 20;
    // Without the table, the middle is left wholly to the in-order pairing below. The limit also
    // keeps the lengths within 16 bits: the shorter side has at most 1023 entries.
    if (n > 0 && m > 0 && static_cast<long long>(n + 1) * (m + 1) <= kLargestTable) {
        std::vector<std::uint16_t> table(static_cast<std::size_t>((n + 1) * (m + 1)), 0);
        auto at = [&](int i, int j) -> std::uint16_t& { return table[static_cast<std::size_t>(i * (m + 1) + j)]; };
        // Cell (i, j) holds the length of the longest common subsequence from i and j to the end.
        // It needs the cells after it, so filling runs backwards; the extra row and column stay 0.
        for (int i = n - 1; i >= 0; --i)
            for (int j = m - 1; j >= 0; --j)
                at(i, j) = equal(head + i, head + j) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                     : std::max(at(i + 1, j), at(i, j + 1));
        for (int i = 0, j = 0; i < n && j < m;) {
            if (equal(head + i, head + j)) {
                Pair(p, head + i, head + j);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // Between the equal runs the entries left are paired in order.
    int j = 0;
    // Here j is the next candidate after the last pair. With a, x, b against a, y, z, b, x is
    // paired with y and z stays unpaired. If j is already paired, the gap is used up and entry i
    // stays at -1; pairing past it would break the order.
    for (int i = 0; i < firstCount; ++i) {
        const int partner = p.first[static_cast<std::size_t>(i)];
        if (partner >= 0) {
            j = partner + 1;
            continue;
        }
        if (j < secondCount && p.second[static_cast<std::size_t>(j)] < 0) {
            Pair(p, i, j);
            ++j;
        }
    }
    return p;
}

int NumberMap::Edge(WallCode code) const {
    // Tested before identity, so an empty edge gives -1 with any map and can be compared with
    // PlainEdge.
    if (IsEmptyWall(code)) return -1;
    if (identity) return code;
    const int index = WallCodeIndex(code);
    if (index >= static_cast<int>(walls.size())) return code;  // names no wall of the library: kept as it is
    const int target = walls[static_cast<std::size_t>(index)];
    if (target < 0 || !WallIndexFits(code, target)) return kMissing + index;
    return WithWallIndex(code, target);
}

int NumberMap::PlacedType(std::uint8_t type) const {
    // Markers share the number range with objects but name none, so they pass unchanged.
    if (identity || type >= kFirstPlacedMarker || type >= objects.size()) return type;
    const int target = objects[type];
    // A target in the marker range would be read as a marker, so it counts as missing.
    if (target < 0 || target >= kFirstPlacedMarker) return kMissing + type;
    return target;
}

std::int32_t NumberMap::Parameter(const ObjectRecord& object, int slot) const {
    const std::int32_t value = object.params[slot];
    if (identity) return value;
    const std::int64_t named = ParameterObjectReference(object);
    // The reference is derived from the whole object, so the slot is checked too: only these two
    // slots are renumbered. A weapon's reference is returned negated, so object 3 mapped to 5
    // gives -5. Unlike Edge, a reference without a counterpart keeps its old value.
    const bool names = (object.params[0] == kEnemy && slot == kEnemyPowerUpSlot) ||
                       (object.params[0] == kWeapon && slot == kWeaponDamageSlot);
    if (!names || named < 0 || named >= static_cast<std::int64_t>(objects.size())) return value;
    const int target = objects[static_cast<std::size_t>(named)];
    if (target < 0) return value;
    return object.params[0] == kWeapon ? -target : target;
}

NumberMap MakeNumberMap(const std::vector<int>& walls, const std::vector<int>& objects) {
    // A single entry that does not map to itself clears the flag; empty vectors leave it set.
    NumberMap map{walls, objects, true};
    for (std::size_t i = 0; i < walls.size(); ++i) map.identity &= walls[i] == static_cast<int>(i);
    for (std::size_t i = 0; i < objects.size(); ++i) map.identity &= objects[i] == static_cast<int>(i);
    return map;
}

bool SamePictureBytes(const PictureSlot& a, const PictureSlot& b) {
    // Bytes beyond the picture's length are ignored, so leftovers in the slot make no difference.
    const int length = std::min(PictureLength(a), kPictureCapacity);
    return length == std::min(PictureLength(b), kPictureCapacity) &&
           std::memcmp(a, b, static_cast<std::size_t>(length)) == 0;
}

bool SameWallContent(const WallRecord& a, const WallRecord& b) {
    // A corner image counts only while it is in use; one left behind a cleared flag is ignored.
    const bool corner = a.useCornerImage != 0;
    return corner == (b.useCornerImage != 0) && SamePictureBytes(a.image, b.image) &&
           (!corner || SamePictureBytes(a.cornerImage, b.cornerImage));
}

bool SameObjectContent(const ObjectRecord& a, const ObjectRecord& b) {
    if (std::memcmp(a.params, b.params, sizeof a.params) != 0 || std::memcmp(a.frames, b.frames, sizeof a.frames) != 0)
        return false;
    const int pictures = Clamp(a.pictureCount, kMaxPictures);
    if (pictures != Clamp(b.pictureCount, kMaxPictures)) return false;
    for (int m = 0; m < pictures; ++m)
        if (std::memcmp(&a.pictures[m], &b.pictures[m], 4) != 0 ||
            !SamePictureBytes(a.pictures[m].picture, b.pictures[m].picture))
            return false;
    return true;
}

bool SameLevel(const LevelRecord& a, const LevelRecord& b, const NumberMap& map) {
    if (NameView(a.name) != NameView(b.name) || a.kind != b.kind) return false;
    // Levels of other kinds are compared by their text alone, without the map.
    if (a.kind != LevelKind::Action) return TextView(a) == TextView(b);
    if (a.width != b.width || a.height != b.height || a.placedCount != b.placedCount ||
        a.ceilingColor != b.ceilingColor || a.floorColor != b.floorColor)
        return false;
    const int width = Clamp(a.width, kMapSize), height = Clamp(a.height, kMapSize);
    for (int x = 0; x < width; ++x) {
        // With no number changed, a column can be compared as raw bytes. Otherwise each edge of
        // the first side is translated before the comparison.
        if (map.identity) {
            if (std::memcmp(a.cells[x], b.cells[x], sizeof(MapCell) * static_cast<std::size_t>(height)) != 0)
                return false;
            continue;
        }
        for (int y = 0; y < height; ++y)
            if (map.Edge(a.cells[x][y].leftWall) != PlainEdge(b.cells[x][y].leftWall) ||
                map.Edge(a.cells[x][y].topWall) != PlainEdge(b.cells[x][y].topWall))
                return false;
    }
    const int placed = Clamp(a.placedCount, kMaxPlaced);
    for (int k = 0; k < placed; ++k) {
        const PlacedObject& p = a.placed[k];
        const PlacedObject& q = b.placed[k];
        if (p.x != q.x || p.y != q.y) return false;
        // Entry 0 has its type compared as stored; the types of later entries go through the map.
        if (k == 0 ? p.type != q.type : map.PlacedType(p.type) != q.type) return false;
    }
    return true;
}

std::string EdgeText(int code) {
    if (code < 0) return "empty";
    // Missing numbers are handled before the cast, as they are not stored codes.
    if (code >= kMissing) return "wall " + std::to_string(code - kMissing) + " (gone)";
    const WallCode wall = static_cast<WallCode>(code);
    if (!IsDoor(wall)) return "wall " + std::to_string(WallCodeIndex(wall));
    static const char* const kKinds[] = {"middle", "left", "right", "vanish"};
    // The kind bits, shifted down by four, select the word: 0x20 gives 2, "right".
    return "door " + std::to_string(WallCodeIndex(wall)) + " " + kKinds[(code & kDoorKindMask) >> 4];
}

std::string PlacedTypeText(int type) {
    // Must come first, because a missing number also lies above the marker limit: 100002 would
    // read as a marker instead of "object 2 (gone)".
    if (type >= kMissing) return "object " + std::to_string(type - kMissing) + " (gone)";
    if (type >= kFirstPlacedMarker) return "marker " + std::to_string(type);
    return "object " + std::to_string(type);
}

std::string QuotedName(std::string_view bytes) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely (stringop-overflow)
    // about "\"" + a std::string temporary.
    std::string text = "\"";
    text += json::Latin1ToUtf8(bytes);
    text += '"';
    return text;
}

std::string EpisodeScope(int episode, std::string_view name) {
    return "episode " + std::to_string(episode) + " " + QuotedName(name);
}

std::string LevelScope(int episode, std::string_view episodeName, int level, std::string_view levelName) {
    return EpisodeScope(episode, episodeName) + ", level " + std::to_string(level) + " " + QuotedName(levelName);
}

// The lines are views into the text, which must outlive them. "a\n\nb\n" gives "a", "" and "b"; an
// empty text gives no lines.
std::vector<std::string_view> TextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace corvane::versions

/*
 * Compares two documents and gives their differences as a list, which can then be written as lines
 * or as JSON. DiffDocuments pairs the episodes, decodes each pair whose data differ into the two
 * models, and lets an EpisodeDiff walk its walls, objects and levels. The walk reads wall and
 * object numbers of the first document through a NumberMap, so an entry that only got a new number
 * is not reported again wherever it is used. Added entries are numbered as in the second document,
 * the others as in the first.
 */
#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "model/EpisodeCodec.h"
#include "model/JsonForm.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "versions/Pairing.h"
#include "versions/Versions.h"

namespace corvane::versions {

namespace {

// Keeps a count read from a record within its array: a negative count becomes 0, one that is too
// large becomes the capacity.
int Clamp(int count, int capacity) { return std::clamp(count, 0, capacity); }

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Wall pictures are passed with `transposed` set, which swaps the two header values: a header of
// width 32 and height 64 then reads "64 x 32".
std::string PictureSize(const PictureSlot& picture, bool transposed) {
    const PictureHeader h = ReadPictureHeader(picture);
    const int shownWidth = transposed ? h.height : h.width;
    const int shownHeight = transposed ? h.width : h.height;
    return std::to_string(shownWidth) + " x " + std::to_string(shownHeight);
}

std::string Placement(const ObjectPicture& p) {
    return std::to_string(p.horizSize) + " x " + std::to_string(p.vertSize) + " shift " +
           std::to_string(p.horizShift) + "," + std::to_string(p.vertShift);
}

std::string Arrow(const std::string& before, const std::string& after) { return before + " -> " + after; }

// Collects the differences of one episode pair.
class EpisodeDiff {
public:
    // Keeps references to both models and to the output list, so all three must outlive the
    // object. Both models must already hold the decoded episode pair.
    EpisodeDiff(const EditorModel& a, const EditorModel& b, int episode, std::string name,
                std::vector<Difference>& out)
        : a_(a), b_(b), episode_(episode), name_(std::move(name)), out_(out) {}

    void Run() {
        const Pairing walls = PairWalls(a_, b_);
        const Pairing objects = PairObjects(a_, b_);
        // The map must be ready before Objects and Levels run, as both translate the first
        // document's numbers through it.
        map_ = MakeNumberMap(walls.first, objects.first);
        Walls(walls);
        Objects(objects);
        Levels();
    }

private:
    // A level of -1 marks a difference that belongs to the episode as a whole, such as one in a
    // wall or an object.
    void Add(int level, std::string levelName, const char* group, std::string place, std::string what) {
        out_.push_back(Difference{episode_, name_, level, std::move(levelName), group, std::move(place), std::move(what)});
    }
    // Takes the level from level_ and levelName_, so it may be called only while Levels is working
    // on a level.
    void AddLevel(const char* group, std::string place, std::string what) {
        Add(level_, levelName_, group, std::move(place), std::move(what));
    }

    // pairing.first gives for each wall of the first document its partner in the second, or a
    // negative number when it was removed. pairing.second is the reverse and is needed only to
    // find the added walls. A paired wall can give several lines, for instance one for its move
    // and one for its picture.
    void Walls(const Pairing& pairing) {
        const std::vector<bool> moved = MovedEntries(pairing);
        for (int i = 0; i < static_cast<int>(pairing.first.size()); ++i) {
            const int j = pairing.first[static_cast<std::size_t>(i)];
            const std::string place = "wall " + std::to_string(i);
            if (j < 0) {
                Add(-1, {}, "wall", place, "removed");
                continue;
            }
            if (moved[static_cast<std::size_t>(i)]) Add(-1, {}, "wall", place, "moved to " + std::to_string(j));
            const WallRecord& x = a_.walls[i];
            const WallRecord& y = b_.walls[j];
            if (!SamePictureBytes(x.image, y.image))
                Add(-1, {}, "wall", place, "picture changed (" + Arrow(PictureSize(x.image, true), PictureSize(y.image, true)) + ")");
            const bool cx = x.useCornerImage != 0, cy = y.useCornerImage != 0;
            if (cx && !cy) Add(-1, {}, "wall", place, "corner picture removed");
            if (!cx && cy) Add(-1, {}, "wall", place, "corner picture added");
            // The corner pictures are compared only when both walls use one; otherwise the added
            // or removed line above has already told the change.
            if (cx && cy && !SamePictureBytes(x.cornerImage, y.cornerImage))
                Add(-1, {}, "wall", place, "corner picture changed");
        }
        for (int j = 0; j < static_cast<int>(pairing.second.size()); ++j)
            if (pairing.second[static_cast<std::size_t>(j)] < 0) Add(-1, {}, "wall", "wall " + std::to_string(j), "added");
    }

    // Falls back to the number when the type code has no name, since a null pointer cannot become
    // a std::string.
    static std::string TypeName(std::int32_t code) {
        const char* name = ObjectTypeName(code);
        return name != nullptr ? name : "type " + std::to_string(code);
    }

    void Objects(const Pairing& pairing) {
        const std::vector<bool> moved = MovedEntries(pairing);
        for (int i = 0; i < static_cast<int>(pairing.first.size()); ++i) {
            const int j = pairing.first[static_cast<std::size_t>(i)];
            const std::string place = "object " + std::to_string(i);
            const ObjectRecord& x = a_.objects[i];
            if (j < 0) {
                Add(-1, {}, "object", place, "removed");
                continue;
            }
            if (moved[static_cast<std::size_t>(i)]) Add(-1, {}, "object", place, "moved to " + std::to_string(j));
            const ObjectRecord& y = b_.objects[j];
            if (x.params[0] != y.params[0]) Add(-1, {}, "object", place, "type " + Arrow(TypeName(x.params[0]), TypeName(y.params[0])));
            // Starts at 1 because params[0] is the object's type, reported above by name.
            for (int s = 1; s < kParamCount; ++s) {
                // Translates the first document's value before comparing. If 3 maps to 5 and the
                // second document holds 5, nothing is reported; if it holds 7, the line reads "3
                // (as 5) -> 7".
                const std::int32_t before = map_.Parameter(x, s);
                if (before == y.params[s]) continue;
                // A parameter naming a renumbered object says what it is called now.
                std::string was = std::to_string(x.params[s]);
                if (before != x.params[s]) was += " (as " + std::to_string(before) + ")";
                Add(-1, {}, "object", place, "parameter " + std::to_string(s) + " " + Arrow(was, std::to_string(y.params[s])));
            }
            for (int f = 0; f < kFrameCount; ++f)
                if (x.frames[f] != y.frames[f])
                    Add(-1, {}, "object", place,
                        "frame " + std::to_string(f) + " " + Arrow(std::to_string(x.frames[f]), std::to_string(y.frames[f])));
            const int px = Clamp(x.pictureCount, kMaxPictures), py = Clamp(y.pictureCount, kMaxPictures);
            // Runs to the larger of the two counts, so pictures at the end that only one side has
            // come out as removed or added. Pictures are matched by position: with 3 before and 2
            // after, the third is called removed, and a change in the first two is told as a
            // change. The text counts them from 1.
            for (int m = 0; m < std::max(px, py); ++m) {
                const std::string picture = "picture " + std::to_string(m + 1);
                if (m >= py) {
                    Add(-1, {}, "object", place, picture + " removed");
                } else if (m >= px) {
                    Add(-1, {}, "object", place, picture + " added");
                } else {
                    const ObjectPicture& p = x.pictures[m];
                    const ObjectPicture& q = y.pictures[m];
                    if (!SamePictureBytes(p.picture, q.picture))
                        Add(-1, {}, "object", place,
                            picture + " changed (" + Arrow(PictureSize(p.picture, false), PictureSize(q.picture, false)) + ")");
                    // Only the first four bytes of the two records are compared here; the picture
                    // itself has its own check above.
                    if (std::memcmp(&p, &q, 4) != 0)
                        Add(-1, {}, "object", place, picture + " placement " + Arrow(Placement(p), Placement(q)));
                }
            }
        }
        for (int j = 0; j < static_cast<int>(pairing.second.size()); ++j)
            if (pairing.second[static_cast<std::size_t>(j)] < 0)
                Add(-1, {}, "object", "object " + std::to_string(j), "added (" + TypeName(b_.objects[j].params[0]) + ")");
    }

    void Levels() {
        const Pairing pairing = PairLevels(a_, b_);
        const std::vector<bool> moved = MovedEntries(pairing);
        for (int i = 0; i < static_cast<int>(pairing.first.size()); ++i) {
            const LevelRecord& x = a_.levels[i];
            // Set before the first AddLevel of this round, since each line that follows takes its
            // level from these two fields.
            level_ = i;
            levelName_ = std::string(NameView(x.name));
            const int j = pairing.first[static_cast<std::size_t>(i)];
            if (j < 0) {
                AddLevel("level", {}, "removed");
                continue;
            }
            const LevelRecord& y = b_.levels[j];
            if (NameView(x.name) != NameView(y.name)) AddLevel("level", {}, "renamed " + QuotedName(NameView(y.name)));
            if (moved[static_cast<std::size_t>(i)]) AddLevel("level", {}, "moved to " + std::to_string(j));
            Level(x, y);
        }
        // These levels exist only in the second document, so they go through Add with their own
        // number and name; level_ still holds the last level of the first document. Their contents
        // are not listed.
        for (int j = 0; j < static_cast<int>(pairing.second.size()); ++j)
            if (pairing.second[static_cast<std::size_t>(j)] < 0)
                Add(j, std::string(NameView(b_.levels[j].name)), "level", {}, "added");
    }

    // Compares two paired levels. The kind decides what is looked at: a change of kind is reported
    // alone, two story levels are compared by their text only, and two action levels by size,
    // greys, edges, hero and placed objects. Any kind other than 0 counts as story text.
    void Level(const LevelRecord& x, const LevelRecord& y) {
        const auto kindName = [](int kind) { return kind == 0 ? "action" : "story text"; };
        if ((x.kind != 0) != (y.kind != 0)) {
            AddLevel("level", {}, std::string("kind ") + kindName(x.kind) + " -> " + kindName(y.kind));
            return;
        }
        if (x.kind != 0) {
            Text(TextView(x), TextView(y));
            return;
        }
        if (x.width != y.width || x.height != y.height)
            AddLevel("level", {},
                     "size " + Arrow(std::to_string(x.width) + " x " + std::to_string(x.height),
                                     std::to_string(y.width) + " x " + std::to_string(y.height)));
        if (x.ceilingColor != y.ceilingColor)
            AddLevel("level", {}, "ceiling grey " + Arrow(std::to_string(x.ceilingColor), std::to_string(y.ceilingColor)));
        if (x.floorColor != y.floorColor)
            AddLevel("level", {}, "floor grey " + Arrow(std::to_string(x.floorColor), std::to_string(y.floorColor)));
        Edges(x, y);
        Hero(x, y);
        Placed(x, y);
    }

    void Edges(const LevelRecord& x, const LevelRecord& y) {
        const int wx = Clamp(x.width, kMaxMapDimension), hx = Clamp(x.height, kMaxMapDimension);
        const int wy = Clamp(y.width, kMaxMapDimension), hy = Clamp(y.height, kMaxMapDimension);
        const int width = std::max(wx, wy), height = std::max(hx, hy);
        // Whole columns that agree are found first, so an unchanged map costs
        // one comparison a column; then row by row, left before top, as the
        // map code runs.
        std::vector<bool> same(static_cast<std::size_t>(width), false);
        // Comparing raw bytes is right only when no number has changed its meaning and both
        // columns have the same height. Otherwise each column stays marked as different and is
        // compared edge by edge. Columns beyond the narrower map stay marked too.
        if (map_.identity && hx == hy)
            for (int c = 0; c < std::min(wx, wy); ++c)
                same[static_cast<std::size_t>(c)] =
                    std::memcmp(x.cells[c], y.cells[c], sizeof(MapCell) * static_cast<std::size_t>(hx)) == 0;
        // Also returns when both maps have a width of 0, as the list is then empty.
        if (std::find(same.begin(), same.end(), false) == same.end()) return;
        const MapCell none{kNoWall, kNoWall};
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                if (same[static_cast<std::size_t>(c)]) continue;
                // A cell outside one of the maps is read as `none`, so the loops can cover the
                // larger size without leaving either map. With widths of 10 and 12, columns 10 and
                // 11 of the first map are read this way.
                const MapCell& p = c < wx && r < hx ? x.cells[c][r] : none;
                const MapCell& q = c < wy && r < hy ? y.cells[c][r] : none;
                EdgeChange(c, r, "left", p.leftWall, q.leftWall);
                EdgeChange(c, r, "top", p.topWall, q.topWall);
            }
    }

    void EdgeChange(int x, int y, const char* side, WallCode before, WallCode after) {
        const int mapped = map_.Edge(before);
        // Both sides are now in the second document's numbers, so an edge whose wall was only
        // renumbered ends here without a line.
        if (mapped == PlainEdge(after)) return;
        // A renumbered wall says what it is called in the second document.
        std::string was = EdgeText(PlainEdge(before));
        // The new name is added only when it differs from the old one and the wall still has a
        // number; values from kMissing up are not shown as one.
        if (mapped != PlainEdge(before) && mapped < kMissing) was += " (as " + EdgeText(mapped) + ")";
        AddLevel("edge", "edge " + At(x, y) + " " + side, Arrow(was, EdgeText(PlainEdge(after))));
    }

    // The hero is the first placed entry, so a level has one exactly when its placedCount is above
    // 0.
    void Hero(const LevelRecord& x, const LevelRecord& y) {
        const bool hx = x.placedCount > 0, hy = y.placedCount > 0;
        if (hx && !hy) AddLevel("hero", "hero", "removed");
        if (!hx && hy)
            AddLevel("hero", "hero", "added at " + At(y.placed[0].x, y.placed[0].y) + " facing " + std::to_string(HeroDirection(y)));
        if (!hx || !hy) return;
        const PlacedObject& p = x.placed[0];
        const PlacedObject& q = y.placed[0];
        if (p.x != q.x || p.y != q.y) AddLevel("hero", "hero", "moved " + Arrow(At(p.x, p.y), At(q.x, q.y)));
        if (p.type != q.type) AddLevel("hero", "hero", "turned " + Arrow(std::to_string(HeroDirection(x)), std::to_string(HeroDirection(y))));
    }

    void Placed(const LevelRecord& x, const LevelRecord& y) {
        // Leaves out the hero at index 0. The outer max keeps a count of 0 from turning into -1.
        const int nx = std::max(Clamp(x.placedCount, kMaxPlaced) - 1, 0);
        const int ny = std::max(Clamp(y.placedCount, kMaxPlaced) - 1, 0);
        const PlacedObject* px = x.placed + 1;
        const PlacedObject* py = y.placed + 1;
        // Two entries count as equal when position and translated type agree. Align can also pair
        // entries that are not equal, which is why the loop below still checks each pair for a
        // move or a new type.
        const Pairing pairing = Align(nx, ny, [&](int i, int j) {
            return px[i].x == py[j].x && px[i].y == py[j].y && map_.PlacedType(px[i].type) == py[j].type;
        });
        for (int i = 0; i < nx; ++i) {
            // px starts at placed[1], so i + 1 is the entry's index in the level's own array: i =
            // 0 is "placed 1".
            const std::string place = "placed " + std::to_string(i + 1);
            const PlacedObject& p = px[i];
            const int j = pairing.first[static_cast<std::size_t>(i)];
            if (j < 0) {
                AddLevel("placed", place, "removed (" + PlacedTypeText(p.type) + " at " + At(p.x, p.y) + ")");
                continue;
            }
            const PlacedObject& q = py[j];
            if (p.x != q.x || p.y != q.y) AddLevel("placed", place, "moved " + Arrow(At(p.x, p.y), At(q.x, q.y)));
            const int mapped = map_.PlacedType(p.type);
            if (mapped != q.type) {
                // A renumbered object says what it is called in the second document.
                std::string was = PlacedTypeText(p.type);
                if (mapped != p.type && mapped < kMissing) was += " (as " + PlacedTypeText(mapped) + ")";
                AddLevel("placed", place, "retyped " + Arrow(was, PlacedTypeText(q.type)));
            }
        }
        for (int j = 0; j < ny; ++j)
            if (pairing.second[static_cast<std::size_t>(j)] < 0)
                AddLevel("placed", "placed " + std::to_string(j + 1),
                         "added (" + PlacedTypeText(py[j].type) + " at " + At(py[j].x, py[j].y) + ")");
    }

    void Text(std::string_view x, std::string_view y) {
        const std::vector<std::string_view> lx = TextLines(x), ly = TextLines(y);
        const Pairing pairing = Align(static_cast<int>(lx.size()), static_cast<int>(ly.size()),
                                      [&](int i, int j) { return lx[static_cast<std::size_t>(i)] == ly[static_cast<std::size_t>(j)]; });
        // The removed lines of a stretch come before the lines that replace them.
        auto kept = [&](std::size_t i) {
            const int j = pairing.first[i];
            return j >= 0 && lx[i] == ly[static_cast<std::size_t>(j)];
        };
        auto added = [&](std::size_t j) { AddLevel("text", "text line " + std::to_string(j + 1), "added " + QuotedName(ly[j])); };
        std::size_t j = 0;
        for (std::size_t i = 0; i < lx.size(); ++i) {
            if (!kept(i)) {
                AddLevel("text", "text line " + std::to_string(i + 1), "removed " + QuotedName(lx[i]));
                continue;
            }
            // Here j is the first line of the second text not yet dealt with. The lines before the
            // partner are the added ones, and the step after the loop passes over the partner
            // itself. This needs partners in rising order.
            for (; j < static_cast<std::size_t>(pairing.first[i]); ++j) added(j);
            ++j;
        }
        for (; j < ly.size(); ++j) added(j);
    }

    const EditorModel& a_;
    const EditorModel& b_;
    int episode_;
    std::string name_;
    std::vector<Difference>& out_;
    // Leads from the first document's wall and object numbers to the second's; filled by Run.
    NumberMap map_;
    int level_ = -1;
    std::string levelName_;
};

// The lengths are compared as stored, but the byte comparison is held to the slot's capacity, so a
// length outside the range cannot lead past the data.
bool SameSlotData(const EpisodeSlot& x, const EpisodeSlot& y) {
    return x.length == y.length &&
           std::memcmp(x.data, y.data, static_cast<std::size_t>(std::clamp(x.length, 0, kEpisodeDataCapacity))) == 0;
}

// Selects the episode first, because DecodeEpisode works on the model's selected one. The result
// replaces the episode decoded before it, so a comparison must be finished before the next pair is
// decoded.
Outcome Decode(EditorModel& model, int episode, const char* which) {
    model.selectedEpisode = episode;
    const DecodeSection damaged = DecodeEpisode(model);
    if (damaged == DecodeSection::None) return Outcome::Done();
    return Outcome::Refused(std::string("Episode ") + std::to_string(episode) + " " +
                            QuotedName(NameView(model.episodes[episode].name)) + " of the " + which +
                            " document is damaged in its " + SectionName(damaged) + ", so it cannot be compared.");
}

}  // namespace

// A level of -1 gives the episode's scope instead of a level's, and an empty place is left out
// together with its colon.
std::string Difference::Line() const {
    std::string line = level >= 0 ? LevelScope(episode, episodeName, level, levelName) : EpisodeScope(episode, episodeName);
    line += ": ";
    if (!place.empty()) line += place + ": ";
    return line + what;
}

// Changes both models: their decoded contents are overwritten and no episode is selected
// afterwards. The first damaged episode stops the comparison, and the caller then gets the refusal
// without the differences found so far.
OutcomeOf<std::vector<Difference>> DiffDocuments(EditorModel& a, EditorModel& b) {
    std::vector<Difference> out;
    const Pairing episodes = PairEpisodes(a, b);
    const std::vector<bool> moved = MovedEntries(episodes);
    // Despite its name, it tests true as long as nothing was refused; the loop condition depends
    // on that.
    Outcome refused;
    for (int i = 0; i < static_cast<int>(episodes.first.size()) && refused; ++i) {
        const EpisodeSlot& x = a.episodes[i];
        const std::string name(NameView(x.name));
        const int j = episodes.first[static_cast<std::size_t>(i)];
        if (j < 0) {
            out.push_back(Difference{i, name, -1, {}, "episode", {}, "removed"});
            continue;
        }
        const EpisodeSlot& y = b.episodes[j];
        if (NameView(x.name) != NameView(y.name))
            out.push_back(Difference{i, name, -1, {}, "episode", {}, "renamed " + QuotedName(NameView(y.name))});
        if (moved[static_cast<std::size_t>(i)])
            out.push_back(Difference{i, name, -1, {}, "episode", {}, "moved to " + std::to_string(j)});
        // Equal bytes need no decoding. A rename or move has been reported by now, since neither
        // is part of the slot's data.
        if (SameSlotData(x, y)) continue;
        refused = Decode(a, i, "first");
        if (refused) refused = Decode(b, j, "second");
        if (refused) EpisodeDiff(a, b, i, name, out).Run();
    }
    // Done before the return below, so a refusal too leaves no episode selected.
    a.selectedEpisode = -1;
    b.selectedEpisode = -1;
    if (!refused) return refused;
    for (int j = 0; j < static_cast<int>(episodes.second.size()); ++j)
        if (episodes.second[static_cast<std::size_t>(j)] < 0)
            out.push_back(Difference{j, std::string(NameView(b.episodes[j].name)), -1, {}, "episode", {}, "added"});
    return OutcomeOf<std::vector<Difference>>::Done(std::move(out));
}

// Writes one line for each difference, but shortens long runs of edges or placed entries unless
// `all` is set. A shortened run gives its first kFirstPlaces lines and then one line with the
// number left out and the total.
std::string DiffText(const std::vector<Difference>& differences, bool all) {
    std::string text;
    std::size_t k = 0;
    while (k < differences.size()) {
        const Difference& d = differences[k];
        // A run of edges (placed entries) of one level.
        std::size_t end = k + 1;
        // Only neighbours in the list form a run, so this relies on the order in which the
        // differences were collected. For episode-wide entries the level test fails at once, and
        // each stands alone.
        while (end < differences.size() && differences[end].episode == d.episode && differences[end].level == d.level &&
               differences[end].group == d.group && d.level >= 0)
            ++end;
        // A run of exactly kFirstPlaces entries is printed whole, so the closing line never says
        // "0 more".
        const bool counted = !all && (d.group == "edge" || d.group == "placed") && end - k > kFirstPlaces;
        const std::size_t shown = counted ? kFirstPlaces : end - k;
        for (std::size_t s = k; s < k + shown; ++s) (text += differences[s].Line()) += '\n';
        if (counted)
            text += LevelScope(d.episode, d.episodeName, d.level, d.levelName) + ": and " + std::to_string(end - k - shown) +
                    " more " + (d.group == "edge" ? "edges" : "placed entries") + " changed, " +
                    std::to_string(end - k) + " in all (--all lists every one)\n";
        k = end;
    }
    return text;
}

// Unlike DiffText, lists every difference without shortening.
std::string DiffJsonText(const std::vector<Difference>& differences) {
    json::Json list = json::Json::array();
    for (const Difference& d : differences) {
        json::Json entry;
        entry["episode"] = d.episode;
        // JSON text has to be UTF-8, while these names are kept as Latin-1 bytes.
        entry["episodeName"] = json::Latin1ToUtf8(d.episodeName);
        if (d.level >= 0) {
            entry["level"] = d.level;
            entry["levelName"] = json::Latin1ToUtf8(d.levelName);
        } else {
            // Null keeps both keys present in every entry, so a reader can tell an episode-wide
            // difference from one in level 0.
            entry["level"] = nullptr;
            entry["levelName"] = nullptr;
        }
        entry["group"] = d.group;
        entry["place"] = d.place;
        entry["what"] = d.what;  // names in it are UTF-8 already
        entry["line"] = d.Line();
        list.push_back(std::move(entry));
    }
    json::Json document;
    document["same"] = differences.empty();
    document["differences"] = std::move(list);
    return json::FormatJson(document);
}

}  // namespace corvane::versions

#include "model/PartJson.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "model/InputFile.h"
#include "model/JsonStream.h"
#include "model/MapCells.h"
#include "model/Picture.h"

namespace corvane {

using json::Json;

namespace {

int Clamp(std::int32_t value, int most) { return std::clamp(value, 0, most); }

// The map's edges row by row, left before top; the border column and row of
// a region are included (`columns` x `rows` cells).
Json EdgesJson(const Part& part, int columns, int rows) {
    const auto& grid = PartGrid(part);
    const int w = Clamp(part.width, kMaxRegionSide), h = Clamp(part.height, kMaxRegionSide);
    Json edges = Json::array();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const MapCell& cell = grid[x][y];
            // For a 2 x 1 region the caller passes 3 columns and 2 rows: cell (2, 0) can give only
            // a left edge, cell (0, 1) only a top edge, and the corner (2, 1) nothing.
            if (y < h && !IsEmptyWall(cell.leftWall))
                edges.push_back(Json::array({x, y, "left", json::EdgeJson(cell.leftWall, true)}));
            if (x < w && !IsEmptyWall(cell.topWall))
                edges.push_back(Json::array({x, y, "top", json::EdgeJson(cell.topWall, true)}));
        }
    return edges;
}

Json EntryJson(const PlacedObject& entry) { return Json::array({entry.x, entry.y, entry.type}); }

Json WithLibrary(const Part& part, Json out) {
    // Each entry is its number in the library it came from, then its record's fields.
    const auto numbered = [](int count, const auto& numbers, const auto& records, auto recordJson) {
        Json list = Json::array();
        for (int k = 0; k < count; ++k) {
            Json entry = Json::object();
            entry["number"] = numbers[k];
            entry.update(recordJson(records[k]));
            list.push_back(std::move(entry));
        }
        return list;
    };
    out["walls"] = numbered(Clamp(part.wallCount, kMaxWalls), part.wallNumber, part.walls, json::WallJson);
    out["objects"] = numbered(Clamp(part.objectCount, kMaxObjects), part.objectNumber, part.objects, json::ObjectJson);
    return out;
}

// ---- reading ----
//
// The text is read as a stream (model/JsonStream.h): the arrays "edges",
// "walls" and "objects" of the part entry by entry as they arrive, each entry
// held whole until it is complete; every other member is held whole. When the
// part's object closes, what depends on its size and kind is checked and
// built, in the order of the members in the form.

using json::Bad;
using json::Index;
using json::Integer;
using json::Key;
using json::Member;

constexpr std::size_t kMostEdges = 2 * static_cast<std::size_t>(kPartGridSide) * kPartGridSide;

// An entry of "edges", checked on arrival but for its cell, which is checked
// when the part's size is known.
struct EdgeEntry {
    Json x, y;
    bool top = false;
    WallCode value = 0;
};

PlacedObject ReadEntry(const Json& value, const std::string& path, int width, int height) {
    const Json& entry = json::ExactArray(value, path, 3);
    return {static_cast<std::uint8_t>(Integer(entry[0], Index(path, 0), 0, width - 1)),
            static_cast<std::uint8_t>(Integer(entry[1], Index(path, 1), 0, height - 1)),
            static_cast<std::uint8_t>(Integer(entry[2], Index(path, 2), 0, 255))};
}

// The walls' or objects' numbers: each 0..most-1, rising.
std::int16_t ReadNumber(const Json& entry, const std::string& path, int most, int previous) {
    const auto number = static_cast<std::int16_t>(Integer(Member(entry, path, "number"), Key(path, "number"), 0, most - 1));
    // Equal counts as not rising, so duplicates are refused too. PartWallEntry and PartObjectEntry
    // search these lists by halving and could miss entries in an unsorted one. Callers pass -1 for
    // the first entry, so number 0 is accepted there.
    if (number <= previous)
        Bad(Key(path, "number"), std::to_string(number) + " does not rise above the number before it, " +
                                     std::to_string(previous));
    return number;
}

class PartReader : public json::SaxReader<PartReader> {
public:
    explicit PartReader(Part& part) : part_(part) { held_.reserve(json::kMaxDepth + 1); }

    bool Name(std::string& name) {
        if (held_.empty())
            ReadKey(key_, members_, name);
        else
            ReadKey(held_.back().key, held_.back().members, name);
        return true;
    }

    // The path of the value that the parser reads now.
    std::string Where() const {
        if (!held_.empty()) {
            const HeldValue& held = held_.back();
            return Inside(HeldPath(held_.size() - 1), held.value->is_array(), held.key, held.value->size());
        }
        if (streamed_ != Streamed::None) return Index(key_, count_);
        return open_ && !finished_ && !key_.empty() ? key_ : "part";
    }
    bool Finished() const { return finished_; }

private:
    friend class json::SaxReader<PartReader>;
    enum class Streamed { None, Edges, Walls, Objects };

    // A value held whole while it is read; its path is made only for a
    // message, from the values it stands in (an entry of an array is its
    // last one while it is read).
    struct HeldValue {
        explicit HeldValue(Json* value_) : value(value_) {}
        Json* value;
        std::string key;   // the member being read
        std::size_t members = 0;
    };
    std::string HeldPath(std::size_t index) const {
        std::string path = streamed_ != Streamed::None ? Index(key_, count_) : key_;
        for (std::size_t k = 1; k <= index; ++k) {
            const HeldValue& parent = held_[k - 1];
            path = parent.value->is_array() ? Index(path, parent.value->size() - 1) : Key(path, parent.key.c_str());
        }
        return path;
    }

    // Values held whole count against a budget: the part's members together,
    // or one entry of a streamed array.
    void Spend(std::size_t cost) {
        std::size_t& spent = streamed_ != Streamed::None ? entrySpent_ : membersSpent_;
        spent += cost;
        if (spent > json::kMaxValuesHeld)
            Bad(Where(), "more than " + std::to_string(json::kMaxValuesHeld) + " values held in one entry");
    }

    // Where a value that starts goes: the Json to fill, or nullptr when the
    // part's object or one of its streamed arrays takes it.
    Json* Place(bool object, bool array) {
        if (!held_.empty()) {
            Spend(1);
            HeldValue& parent = held_.back();
            if (!parent.value->is_array()) return &(*parent.value)[parent.key];
            parent.value->push_back(Json());
            return &parent.value->back();
        }
        if (finished_) Bad("part", "more than one value");
        if (!open_) {
            if (!object) Bad("part", "expected an object with the member \"part\", found an array");
            open_ = true;
            return nullptr;
        }
        if (streamed_ != Streamed::None) {
            const std::size_t most = streamed_ == Streamed::Edges ? kMostEdges
                                     : streamed_ == Streamed::Walls ? std::size_t{kMaxWalls}
                                                                    : std::size_t{kMaxObjects};
            if (count_ >= most)
                Bad(key_, "more than " + std::to_string(most) + " " + key_ + " (at most " + std::to_string(most) + ")");
            entry_ = Json();
            entrySpent_ = 0;
            Spend(1);
            inEntry_ = true;
            return &entry_;
        }
        const Streamed role = !array             ? Streamed::None
                              : key_ == "edges"   ? Streamed::Edges
                              : key_ == "walls"   ? Streamed::Walls
                              : key_ == "objects" ? Streamed::Objects
                                                  : Streamed::None;
        // A member given twice would leave two meanings; the map may have been
        // written after the first.
        if (members_held_.contains(key_) || (key_ == "edges" && given_[1]) || (key_ == "walls" && given_[2]) ||
            (key_ == "objects" && given_[3]))
            Bad(key_, "given twice");
        if (role != Streamed::None) {
            given_[static_cast<int>(role)] = true;
            streamed_ = role;
            count_ = 0;
            if (role == Streamed::Edges) StartEdges();
            return nullptr;
        }
        Spend(1);
        inEntry_ = false;
        return &members_held_[key_];
    }

    bool Value(Json value) {
        if (!open_ && held_.empty()) Bad("part", "expected an object with the member \"part\", " + json::Found(value));
        *Place(false, false) = std::move(value);
        if (held_.empty()) Complete();
        return true;
    }

    bool Open(bool object) {
        if (held_.size() + (open_ ? 1 : 0) + (streamed_ != Streamed::None ? 1 : 0) >= json::kMaxDepth)
            Bad(Where(), "nested more than " + std::to_string(json::kMaxDepth) + " levels deep");
        Json* value = Place(object, !object);
        if (value == nullptr) return true;
        *value = object ? Json::object() : Json::array();
        if (!object && streamed_ == Streamed::Edges) value->get_ref<Json::array_t&>().reserve(4);
        held_.emplace_back(value);
        return true;
    }

    bool Close() {
        if (!held_.empty()) {
            held_.pop_back();
            if (held_.empty()) Complete();
            return true;
        }
        if (streamed_ != Streamed::None) {
            streamed_ = Streamed::None;
            return true;
        }
        Build();
        finished_ = true;
        return true;
    }

    // A value held whole is complete: an entry of a streamed array is read.
    void Complete() {
        if (!inEntry_) return;
        inEntry_ = false;
        const int k = static_cast<int>(count_++);
        if (streamed_ == Streamed::Edges) {
            // Checked without paths; a bad entry is looked at again for the message.
            const Json& edge = entry_;
            EdgeEntry entry;
            if (edge.is_array() && edge.size() == 4 && edge[2].is_string() &&
                json::QuickEdgeValue(edge[3], entry.value) && (edge[2] == "top" || edge[2] == "left")) {
                entry.x = edge[0];
                entry.y = edge[1];
                entry.top = edge[2] == "top";
            } else {
                const std::string at = Index(key_, static_cast<std::size_t>(k));
                json::ExactArray(edge, at, 4);
                entry = {edge[0], edge[1], edge[2] == "top", 0};
                if (!entry.top && edge[2] != "left") Bad(Index(at, 2), "expected \"left\" or \"top\"");
                entry.value = json::EdgeValue(edge[3], Index(at, 3));
            }
            if (edgesDirect_)
                PlaceEdge(entry, static_cast<std::size_t>(k));
            else
                edges_.push_back(std::move(entry));
            entry_ = Json();
            return;
        }
        const std::string at = Index(key_, static_cast<std::size_t>(k));
        switch (streamed_) {
            case Streamed::Edges: break;
            case Streamed::Walls:
                part_.wallNumber[k] = ReadNumber(entry_, at, kMaxWalls, k == 0 ? -1 : part_.wallNumber[k - 1]);
                json::BuildWall(entry_, at, part_.walls[k]);
                part_.wallCount = k + 1;
                break;
            case Streamed::Objects: {
                part_.objectNumber[k] = ReadNumber(entry_, at, kMaxObjects, k == 0 ? -1 : part_.objectNumber[k - 1]);
                ObjectRecord& object = part_.objects[k];
                json::BuildObject(entry_, at, object, true);  // pasting marks them, so storing asks
                std::memset(object.pictureChanged, 0, sizeof object.pictureChanged);
                part_.objectCount = k + 1;
                break;
            }
            case Streamed::None: break;
        }
        entry_ = Json();
    }

    // A streamed array's member: missing, not an array, or read already.
    void Given(const char* name, Streamed role) const {
        if (!given_[static_cast<int>(role)]) json::Array(Member(members_held_, "", name), name, 0, name);
    }
    const Json& Held(const char* name) const { return Member(members_held_, "", name); }

    // Where the map's size and kind are known before its edges (as the text
    // this program writes has them), the edges are written into the map as
    // they arrive; otherwise they are kept until the part is complete.
    void StartEdges() {
        const auto known = [&](const char* name, int low, int high, std::int32_t& out) {
            const auto it = members_held_.find(name);
            if (it == members_held_.end() || !it->is_number_integer()) return false;
            const std::int64_t value = it->is_number_unsigned() ? (it->get<std::uint64_t>() > 255 ? 256 : it->get<std::int64_t>())
                                                                : it->get<std::int64_t>();
            out = static_cast<std::int32_t>(value);
            return value >= low && value <= high;
        };
        const auto kind = members_held_.find("part");
        if (kind == members_held_.end()) return;
        if (*kind == "region") {
            borders_ = true;
            if (!known("width", 1, kMaxRegionSide, part_.width) || !known("height", 1, kMaxRegionSide, part_.height)) return;
        } else if (*kind == "level") {
            borders_ = false;
            const auto level = members_held_.find("kind");
            if (level == members_held_.end() || *level != "action") return;
            if (!known("width", 1, kMaxMapDimension, part_.width) || !known("height", 0, kMaxMapDimension, part_.height)) return;
        } else {
            return;
        }
        ClearPartMap(part_);
        edgesDirect_ = true;
    }

    // Edge `k` into the map, whose size is known.
    void PlaceEdge(const EdgeEntry& edge, std::size_t k) {
        const int w = part_.width, h = part_.height;
        const std::size_t most = static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1) * 2;
        if (k >= most) Bad("edges", "more than " + std::to_string(most) + " edges (at most " + std::to_string(most) + ")");
        // A region's left edges reach the border column, its top edges the border row.
        const int lastX = borders_ && !edge.top ? w : w - 1;
        const int lastY = borders_ && edge.top ? h : h - 1;
        const auto within = [](const Json& value, int last) {
            return value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= last;
        };
        int x, y;
        if (within(edge.x, lastX) && within(edge.y, lastY)) {
            x = edge.x.get<int>();
            y = edge.y.get<int>();
        } else {
            const std::string at = Index("edges", k);
            x = static_cast<int>(Integer(edge.x, Index(at, 0), 0, lastX));
            y = static_cast<int>(Integer(edge.y, Index(at, 1), 0, lastY));
        }
        auto& grid = PartGrid(part_);
        (edge.top ? grid[x][y].topWall : grid[x][y].leftWall) = edge.value;
    }

    // The edges kept until the part's size was known.
    void BuildEdges(bool borders) {
        Given("edges", Streamed::Edges);
        if (edgesDirect_) return;
        ClearPartMap(part_);
        borders_ = borders;
        const int w = part_.width, h = part_.height;
        const std::size_t most = static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1) * 2;
        if (edges_.size() > most) Bad("edges", std::to_string(edges_.size()) + " edges, at most " + std::to_string(most));
        for (std::size_t k = 0; k < edges_.size(); ++k) PlaceEdge(edges_[k], k);
    }

    void BuildRegion() {
        part_.width = static_cast<int>(Integer(Held("width"), "width", 1, kMaxRegionSide));
        part_.height = static_cast<int>(Integer(Held("height"), "height", 1, kMaxRegionSide));
        BuildEdges(true);
        const Json& placed = json::Array(Held("placed"), "placed", kMaxPlaced - 1, "placed objects");
        for (std::size_t k = 0; k < placed.size(); ++k) {
            part_.placed[k] = ReadEntry(placed[k], Index("placed", k), part_.width, part_.height);
            part_.placedCount = static_cast<std::int32_t>(k + 1);
        }
        const Json& hero = Held("hero");
        if (!hero.is_null()) {
            part_.hero = ReadEntry(hero, "hero", part_.width, part_.height);
            part_.hasHero = 1;
        }
        const Json& carried = Held("heroCarried");
        if (!carried.is_boolean()) Bad("heroCarried", "expected true or false, " + json::Found(carried));
        part_.heroCarried = part_.hasHero != 0 && carried.get<bool>() ? 1 : 0;
    }

    void BuildLevel() {
        SetName(part_.name, json::Latin1Text(Held("name"), "name", kNameLength));
        const Json& kind = Held("kind");
        if (kind == "story") {
            part_.levelKind = LevelKind::StoryText;
            const std::string text = json::Latin1Text(Held("text"), "text", kMaxTextLength);
            std::memcpy(part_.text, text.data(), text.size());
            part_.text[text.size()] = 0;
            // A story level carries no library.
            part_.wallCount = part_.objectCount = 0;
            return;
        }
        if (kind != "action") Bad("kind", "expected \"action\" or \"story\"");
        part_.width = static_cast<int>(Integer(Held("width"), "width", 1, kMaxMapDimension));
        part_.height = static_cast<int>(Integer(Held("height"), "height", 0, kMaxMapDimension));
        BuildEdges(false);
        // Entries may stand outside the map (a map made smaller keeps them).
        const Json& placed = json::Array(Held("placed"), "placed", kMaxPlaced, "placed entries");
        for (std::size_t k = 0; k < placed.size(); ++k) {
            const PlacedObject entry = ReadEntry(placed[k], Index("placed", k), 256, 256);
            if (k == 0) {
                part_.hero = entry;
                part_.hasHero = 1;
                part_.heroCarried = 1;
            } else {
                part_.placed[part_.placedCount++] = entry;
            }
        }
        part_.ceilingColor = static_cast<int>(Integer(Held("ceiling"), "ceiling", 0, 255));
        part_.floorColor = static_cast<int>(Integer(Held("floor"), "floor", 0, 255));
        BuildLibrary();
    }

    void BuildLibrary() const {
        Given("walls", Streamed::Walls);
        Given("objects", Streamed::Objects);
    }

    // The part's object is complete.
    void Build() {
        const Json& kind = Held("part");
        if (kind == "region") {
            part_.kind = PartKind::Region;
            BuildRegion();
            BuildLibrary();
        } else if (kind == "level") {
            part_.kind = PartKind::Level;
            BuildLevel();
        } else if (kind == "library") {
            part_.kind = PartKind::Library;
            BuildLibrary();
        } else {
            Bad("part", "expected \"region\", \"level\" or \"library\"");
        }
    }

    Part& part_;
    bool open_ = false;       // the part's object has started
    bool finished_ = false;   // and ended
    std::string key_;         // its member being read
    std::size_t members_ = 0;
    Json members_held_ = Json::object();
    std::size_t membersSpent_ = 0;
    Streamed streamed_ = Streamed::None;
    bool given_[4] = {};
    std::size_t count_ = 0;   // entries of the streamed array so far
    Json entry_;
    bool inEntry_ = false;
    std::size_t entrySpent_ = 0;
    std::vector<EdgeEntry> edges_;   // kept until the map's size is known
    bool edgesDirect_ = false;       // or written into the map as they arrive
    bool borders_ = false;           // a region's: its border column and row
    std::vector<HeldValue> held_;
};

Outcome ReadFromSource(json::ByteSource& source, Part& part) {
    ClearPart(part);
    std::string refusal;
    try {
        PartReader reader(part);
        const bool parsed = Json::sax_parse(json::ByteIterator(&source), json::ByteIterator(), &reader);
        // A stop at a limit looks like the end of the text to the parser: refused even after a whole part.
        if (!source.overlong.empty())
            refusal = reader.Where() + ": " + source.overlong;
        else if (source.readError != 0)
            refusal = "the file could not be read to its end (" + std::string(std::strerror(source.readError)) + ")";
        else if (!parsed || !reader.Finished())
            refusal = reader.ParseError().empty() ? reader.Where() + ": invalid JSON" : reader.ParseError();
    } catch (const json::BadValue& bad) {
        refusal = bad.message;
    } catch (const std::bad_alloc&) {
        refusal = "there is not enough memory to read it";
    }
    if (refusal.empty()) return Outcome::Done();
    ClearPart(part);
    return Outcome::Refused(std::move(refusal));
}

}  // namespace

Json PartJson(const Part& part) {
    Json out = Json::object();
    switch (part.kind) {
        case PartKind::Region: {
            const int w = Clamp(part.width, kMaxRegionSide), h = Clamp(part.height, kMaxRegionSide);
            out["part"] = "region";
            out["width"] = w;
            out["height"] = h;
            out["edges"] = EdgesJson(part, w + 1, h + 1);
            Json placed = Json::array();
            for (int k = 0; k < Clamp(part.placedCount, kMaxPlaced - 1); ++k) placed.push_back(EntryJson(part.placed[k]));
            out["placed"] = std::move(placed);
            out["hero"] = part.hasHero != 0 ? EntryJson(part.hero) : Json(nullptr);
            out["heroCarried"] = part.hasHero != 0 && part.heroCarried != 0;
            return WithLibrary(part, std::move(out));
        }
        case PartKind::Level: {
            out["part"] = "level";
            out["name"] = json::Latin1ToUtf8(NameView(part.name));
            if (part.levelKind != LevelKind::Action) {
                out["kind"] = "story";
                out["text"] = json::Latin1ToUtf8(std::string_view(
                    reinterpret_cast<const char*>(part.text), strnlen(reinterpret_cast<const char*>(part.text), kMaxTextLength)));
                return out;
            }
            out["kind"] = "action";
            out["width"] = part.width;
            out["height"] = part.height;
            out["edges"] = EdgesJson(part, Clamp(part.width, kMaxRegionSide), Clamp(part.height, kMaxRegionSide));
            Json placed = Json::array();
            if (part.hasHero != 0) placed.push_back(EntryJson(part.hero));
            for (int k = 0; k < Clamp(part.placedCount, kMaxPlaced - 1); ++k) placed.push_back(EntryJson(part.placed[k]));
            out["placed"] = std::move(placed);
            out["ceiling"] = part.ceilingColor;
            out["floor"] = part.floorColor;
            return WithLibrary(part, std::move(out));
        }
        case PartKind::Library:
            out["part"] = "library";
            return WithLibrary(part, std::move(out));
        case PartKind::Empty: break;
    }
    out["part"] = nullptr;
    return out;
}

std::string PartText(const Part& part) { return json::FormatJson(PartJson(part), true); }

Outcome ReadPart(std::string_view text, Part& part) {
    ClearPart(part);
    if (text.size() > kMaxPartTextBytes)
        return Outcome::Refused("the text is " + std::to_string(text.size()) + " bytes long, at most " +
                                std::to_string(kMaxPartTextBytes) + " are read");
    auto source = std::make_unique<json::ByteSource>(-1, text);
    return ReadFromSource(*source, part);
}

Outcome ReadPartFile(const std::string& path, Part& part) {
    ClearPart(part);
    const OutcomeOf<int> opened = OpenRegularFileForReading(path);
    if (!opened) return Outcome::Refused("cannot be read. " + opened.Reason());
    const int fd = opened.Value();
    auto source = std::make_unique<json::ByteSource>(fd, std::string_view(), kMaxPartTextBytes);
    Outcome read = ReadFromSource(*source, part);
    ::close(fd);
    return read;
}

}  // namespace corvane

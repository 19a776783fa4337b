#include "cli/EpisodeJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "model/EpisodeCodec.h"
#include "model/JsonForm.h"
#include "model/JsonStream.h"
#include "model/MapCells.h"

namespace corvane::cli {

namespace {

// The shared pieces of the form (names, pictures, edges, walls, objects) and
// the checked reading live in model/JsonForm.h.
using json::Array;
using json::Bad;
using json::BadValue;
using json::BuildObject;
using json::BuildWall;
using json::EdgeJson;
using json::EdgeValue;
using json::ExactArray;
using json::Found;
using json::Index;
using json::Integer;
using json::Key;
using json::Latin1Text;
using json::Member;
using json::ObjectJson;
using json::WallJson;

// ---- Dump ----

Json LevelJson(const LevelRecord& level, bool readable) {
    Json out = Json::object();
    out["name"] = Latin1ToUtf8(NameView(level.name));
    if (level.kind != 0) {
        out["kind"] = "story";
        out["text"] = Latin1ToUtf8(TextView(level));
        return out;
    }
    out["kind"] = "action";
    out["width"] = level.width;
    out["height"] = level.height;
    Json edges = Json::array();
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            const MapCell& cell = level.cells[x][y];
            if (cell.leftWall >= 0) edges.push_back(Json::array({x, y, "left", EdgeJson(cell.leftWall, readable)}));
            if (cell.topWall >= 0) edges.push_back(Json::array({x, y, "top", EdgeJson(cell.topWall, readable)}));
        }
    out["edges"] = std::move(edges);
    Json placed = Json::array();
    for (int k = 0; k < level.placedCount; ++k)
        placed.push_back(Json::array({level.placed[k].x, level.placed[k].y, level.placed[k].type}));
    out["placed"] = std::move(placed);
    out["ceiling"] = level.ceilingColor;
    out["floor"] = level.floorColor;
    return out;
}

// ---- Build ----

// The map stores the empty edge positions between two walls (counted row by
// row, both edges of a cell at one position) as one count of at most
// kMaxSkipCount; a longer run, up to the end of the map too, cannot be stored.
void CheckEmptyRuns(const LevelRecord& level, const std::string& edgesPath) {
    const auto refuse = [&](int from, int to) {
        const auto cell = [&](int position) {
            return "(" + std::to_string(position % level.width) + ", " + std::to_string(position / level.width) + ")";
        };
        Bad(edgesPath, "the map has " + std::to_string(to - from) + " empty edge positions in a row from cell " +
                           cell(from) + (to == level.width * level.height ? " to its end" : " to cell " + cell(to)) +
                           ", at most " + std::to_string(kMaxSkipCount) +
                           " can be stored; add a wall in that area or make the map smaller");
    };
    int last = 0;
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            const MapCell& cell = level.cells[x][y];
            if (cell.leftWall < 0 && cell.topWall < 0) continue;
            const int position = y * level.width + x;
            if (position - last > kMaxSkipCount) refuse(last, position);
            last = position;
        }
    if (level.width * level.height - last > kMaxSkipCount) refuse(last, level.width * level.height);
}

// One entry of a level's "edges", as it was read: the side and the value are
// checked on arrival, the cell when the level's size is known.
struct EdgeEntry {
    Json x, y;
    bool left = true;
    WallCode value = 0;
};

// Checks an entry of "edges" on arrival.
EdgeEntry ReadEdge(const Json& json, const std::string& at) {
    const Json& edge = ExactArray(json, at, 4);
    EdgeEntry entry{edge[0], edge[1], true, 0};
    entry.value = EdgeValue(edge[3], Index(at, 3));
    if (edge[2] == "top")
        entry.left = false;
    else if (edge[2] != "left")
        Bad(Index(at, 2), "expected \"left\" or \"top\"");
    return entry;
}

// A level from its members (but "edges") and the entries of its "edges"
// (nullptr: the member is missing).
void BuildLevel(const Json& json, const std::string& path, LevelRecord& level, const std::vector<EdgeEntry>* edges) {
    SetName(level.name, Latin1Text(Member(json, path, "name"), Key(path, "name"), kNameLength));
    const Json& kind = Member(json, path, "kind");
    if (kind == "story") {
        ResetLevelMap(level);
        level.kind = 1;
        const std::string text = Latin1Text(Member(json, path, "text"), Key(path, "text"), kMaxTextLength);
        std::memcpy(level.text, text.data(), text.size());
        level.text[text.size()] = 0;
        return;
    }
    if (kind != "action") Bad(Key(path, "kind"), "expected \"action\" or \"story\"");
    level.kind = 0;
    level.text[0] = 0;
    level.width = static_cast<int>(Integer(Member(json, path, "width"), Key(path, "width"), 1, kMaxMapDimension));
    level.height = static_cast<int>(Integer(Member(json, path, "height"), Key(path, "height"), 0, kMaxMapDimension));
    for (int x = 0; x < level.width; ++x)
        for (int y = 0; y < level.height; ++y) level.cells[x][y] = {-1, -1};

    const std::string edgesPath = Key(path, "edges");
    if (edges == nullptr) {
        Array(Member(json, path, "edges"), edgesPath, 0, "edges");  // missing, or not an array
        Bad(edgesPath, "missing");
    }
    for (std::size_t k = 0; k < edges->size(); ++k) {
        const std::string at = Index(edgesPath, k);
        const EdgeEntry& edge = (*edges)[k];
        const auto x = Integer(edge.x, Index(at, 0), 0, level.width - 1);
        const auto y = Integer(edge.y, Index(at, 1), 0, level.height - 1);
        (edge.left ? level.cells[x][y].leftWall : level.cells[x][y].topWall) = edge.value;
    }

    CheckEmptyRuns(level, edgesPath);

    const std::string placedPath = Key(path, "placed");
    const Json& placed = Array(Member(json, path, "placed"), placedPath, kMaxPlaced, "placed objects");
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const std::string at = Index(placedPath, k);
        const Json& entry = ExactArray(placed[k], at, 3);
        level.placed[k] = {static_cast<std::uint8_t>(Integer(entry[0], Index(at, 0), 0, 255)),
                           static_cast<std::uint8_t>(Integer(entry[1], Index(at, 1), 0, 255)),
                           static_cast<std::uint8_t>(Integer(entry[2], Index(at, 2), 0, 255))};
    }
    level.placedCount = static_cast<int>(placed.size());
    level.ceilingColor = static_cast<int>(Integer(Member(json, path, "ceiling"), Key(path, "ceiling"), 0, 255));
    level.floorColor = static_cast<int>(Integer(Member(json, path, "floor"), Key(path, "floor"), 0, 255));
}

// An episode from its members but "levels", "walls" and "objects", whose
// entries were built into the working tables as they arrived; `counts` holds
// how many of each (-1: the member is missing).
void BuildEpisode(const Json& json, const std::string& path, EditorModel& model, int index, const int (&counts)[3]) {
    EpisodeSlot& slot = model.episodes[index];
    SetName(slot.name, Latin1Text(Member(json, path, "name"), Key(path, "name"), kNameLength));
    const std::int64_t length =
        Integer(Member(json, path, "length"), Key(path, "length"), 0, kEpisodeDataCapacity);
    const char* const names[3] = {"levels", "walls", "objects"};
    for (int k = 0; k < 3; ++k)
        if (counts[k] < 0) Array(Member(json, path, names[k]), Key(path, names[k]), 0, names[k]);
    model.levelCount = counts[0];
    model.wallCount = counts[1];
    model.objectCount = counts[2];

    if (length == 0 && counts[0] == 0 && counts[1] == 0 && counts[2] == 0) {
        slot.length = 0;  // added and never encoded
        return;
    }
    model.episodeCount = index + 1;
    model.selectedEpisode = index;
    const EncodeResult encoded = EncodeEpisode(model);
    model.selectedEpisode = -1;
    if (!encoded.ok) Bad(path, encoded.reason);
}

// ---- Reading a document as a stream ----
//
// The text is read in pieces and never held whole: the episodes, their
// levels, walls and objects and a level's edges are built into the model one
// by one as they arrive, and only one of them at a time (a level without its
// edges, a wall, an object, an edge) is held as JSON values. Every array is
// counted as it grows and refused at the first entry beyond what the model
// holds, and so are strings, numbers and nesting beyond their limits: the
// memory used is bounded whatever the size of the input.

using json::ByteIterator;
using json::ByteSource;
using json::kMaxDepth;
using json::kMaxValuesHeld;
constexpr std::size_t kMaxEdges = 2 * kMapSize * kMapSize;

class StreamBuilder : public json::SaxReader<StreamBuilder> {
public:
    // Frames are never moved: the budget points into them.
    explicit StreamBuilder(EditorModel& model) : model_(model) { frames_.reserve(kMaxDepth + 1); }

    bool Name(std::string& name) {
        if (held_.empty() && frames_.empty()) return true;
        if (held_.empty()) budget_ = &frames_.back().spent;
        if (held_.empty())
            ReadKey(frames_.back().key, frames_.back().members, name);
        else
            ReadKey(held_.back().key, held_.back().members, name);
        return true;
    }

    // The path of the value that the parser reads now.
    std::string Where() const {
        if (!held_.empty()) {
            const Held& held = held_.back();
            return Inside(held.path, held.value->is_array(), held.key, held.value->size());
        }
        if (!frames_.empty()) {
            const Frame& frame = frames_.back();
            return Inside(frame.path, frame.kind == Kind::Array, frame.key, frame.count);
        }
        return "document";
    }

    bool Finished() const { return finished_; }

private:
    friend class json::SaxReader<StreamBuilder>;
    // Objects and arrays read as a stream: the document, an episode, a level,
    // and the arrays of episodes, levels, walls, objects and edges.
    enum class Kind { Document, Episode, Level, Array };
    enum class Role { Episodes, Levels, Walls, Objects, Edges };
    // What a value held whole is, when it is complete.
    enum class Whole { Member, Episode, Level, Wall, Object, Edge, Document };

    struct Frame {
        Frame(Kind kind_, std::string path_) : kind(kind_), path(std::move(path_)) {}
        Kind kind;
        std::string path;
        Role role = Role::Episodes;     // of an array
        int index = 0;                  // of an episode or level
        std::string key;                // the member being read
        std::size_t members = 0;        // members so far
        std::size_t count = 0;          // entries of an array so far
        Json held = Json::object();     // the members that are held whole
        std::size_t spent = 0;          // their share of the budget
        int counts[3] = {-1, -1, -1};   // of an episode: levels, walls, objects (-1: not given)
        bool edgesGiven = false;        // of a level
    };
    struct Held {
        Held(Json* value_, std::string path_) : value(value_), path(std::move(path_)) {}
        Json* value;
        std::string path;
        std::string key;        // the member being read
        std::size_t members = 0;
        std::size_t most = 0;   // entries an array may have
        const char* noun = "values";
        bool exact = false;     // an array of exactly `most` values
    };

    // How many entries the array named `name`, or an entry of the array named
    // `parent`, may have.
    static void Limit(const std::string& name, const std::string& parent, Held& held) {
        held.most = kMaxValuesHeld;
        if (name == "image" || name == "corner" || name == "picture") {
            held.most = kPictureCapacity;
            held.noun = "bytes";
        } else if (name == "params" || name == "frames") {
            held.most = name == "params" ? kParamCount : kFrameCount;
            held.exact = true;
        } else if (name == "pictures") {
            held.most = kMaxPictures;
            held.noun = "pictures";
        } else if (name == "placed") {
            held.most = kMaxPlaced;
            held.noun = "placed objects";
        } else if (parent == "placed") {
            held.most = 3;
            held.exact = true;
        } else if (parent == "edges") {
            held.most = 4;
            held.exact = true;
        }
    }

    static void Count(std::size_t& count, std::size_t most, bool exact, const char* noun, const std::string& path) {
        if (++count <= most) return;
        if (exact) Bad(path, "expected " + std::to_string(most) + " values, found more");
        Bad(path, "more than " + std::to_string(most) + " " + noun + " (at most " + std::to_string(most) + ")");
    }

    // Values held whole count against a budget: a level's, an episode's or the
    // document's members, or one entry of a streamed array.
    void Spend(std::size_t cost) {
        if (budget_ == nullptr) return;
        *budget_ += cost;
        if (*budget_ > kMaxValuesHeld)
            Bad(Where(), "more than " + std::to_string(kMaxValuesHeld) + " values held in one entry");
    }

    // Where a value that starts goes: the Json to fill when it is held whole,
    // or nullptr when a new frame reads it as a stream.
    Json* Place(bool object, bool array) {
        if (!held_.empty()) {
            Spend(1);
            Held& parent = held_.back();
            if (!parent.value->is_array()) return &(*parent.value)[parent.key];
            std::size_t count = parent.value->size();
            Count(count, parent.most, parent.exact, parent.noun, parent.path);
            parent.value->push_back(Json());
            return &parent.value->back();
        }
        if (frames_.empty()) {
            if (object) {
                frames_.push_back(Frame{Kind::Document, ""});
                return nullptr;
            }
            return Entry(Whole::Document, "document", 0);
        }
        Frame& frame = frames_.back();
        if (frame.kind == Kind::Array) {
            const std::string at = Index(frame.path, frame.count);
            const std::size_t most[] = {kMaxEpisodes, kMaxLevels, kMaxWalls, kMaxObjects, kMaxEdges};
            const char* const nouns[] = {"episodes", "levels", "walls", "objects", "edges"};
            const auto role = static_cast<int>(frame.role);
            Count(frame.count, most[role], false, nouns[role], frame.path);
            const int index = static_cast<int>(frame.count - 1);
            if (object && (frame.role == Role::Episodes || frame.role == Role::Levels)) {
                Frame next{frame.role == Role::Episodes ? Kind::Episode : Kind::Level, at};
                next.index = index;
                frames_.push_back(std::move(next));
                budget_ = &frames_.back().spent;
                return nullptr;
            }
            return Entry(static_cast<Whole>(role + 1), at, index);
        }
        // A member of the document, an episode or a level: the arrays of
        // entries are read as a stream, everything else is held whole.
        const std::string& key = frame.key;
        const bool streamed = array && ((frame.kind == Kind::Document && key == "episodes") ||
                                        (frame.kind == Kind::Episode &&
                                         (key == "levels" || key == "walls" || key == "objects")) ||
                                        (frame.kind == Kind::Level && key == "edges"));
        if (streamed) {
            Frame next{Kind::Array, Key(frame.path, key.c_str())};
            next.role = key == "episodes" ? Role::Episodes
                        : key == "levels" ? Role::Levels
                        : key == "walls"  ? Role::Walls
                        : key == "objects" ? Role::Objects
                                           : Role::Edges;
            if (next.role == Role::Edges) {
                frame.edgesGiven = true;
                edges_.clear();
            }
            frames_.push_back(std::move(next));
            return nullptr;
        }
        budget_ = &frame.spent;
        Spend(1);
        whole_ = Whole::Member;
        frame.held.erase(key);
        return &frame.held[key];
    }

    // An entry of a streamed array, held whole until it is complete.
    Json* Entry(Whole whole, const std::string& path, int index) {
        entry_ = Json();
        entrySpent_ = 0;
        budget_ = &entrySpent_;
        Spend(1);
        whole_ = whole;
        entryPath_ = path;
        entryIndex_ = index;
        return &entry_;
    }

    bool Value(Json value) {
        *Place(false, false) = std::move(value);
        if (held_.empty()) Complete();
        return true;
    }

    bool Open(bool object) {
        if (frames_.size() + held_.size() >= kMaxDepth)
            Bad(Where(), "nested more than " + std::to_string(kMaxDepth) + " levels deep");
        const std::string at = Where();
        // The array's own name (a member's key) and that of the array it is an entry of.
        std::string name, parent;
        if (!held_.empty()) {
            if (held_.back().value->is_array())
                parent = LastName(held_.back().path);
            else
                name = held_.back().key;
        } else if (!frames_.empty()) {
            if (frames_.back().kind == Kind::Array)
                parent = LastName(frames_.back().path);
            else
                name = frames_.back().key;
        }
        Json* value = Place(object, !object);
        if (value == nullptr) return true;  // a frame reads it
        *value = object ? Json::object() : Json::array();
        Held held{value, at};
        Limit(name, parent, held);
        held_.push_back(std::move(held));
        return true;
    }

    // "image" of "episodes[0].walls[1].image", "edges[3]" of "...edges[3]".
    static std::string LastName(const std::string& path) {
        const std::size_t dot = path.rfind('.');
        return dot == std::string::npos ? path : path.substr(dot + 1);
    }

    bool Close() {
        if (!held_.empty()) {
            held_.pop_back();
            if (held_.empty()) Complete();
            return true;
        }
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        switch (frame.kind) {
            case Kind::Document:
                if (!episodesGiven_) Array(Member(frame.held, "", "episodes"), "episodes", 0, "episodes");
                model_.episodeCount = episodes_;
                model_.selectedEpisode = -1;
                finished_ = true;
                break;
            case Kind::Episode:
                BuildEpisode(frame.held, frame.path, model_, frame.index, frame.counts);
                break;
            case Kind::Level:
                BuildLevel(frame.held, frame.path, model_.levels[frame.index], frame.edgesGiven ? &edges_ : nullptr);
                break;
            case Kind::Array:
                if (frame.role == Role::Episodes) {
                    episodesGiven_ = true;
                    episodes_ = static_cast<int>(frame.count);
                } else if (frame.role != Role::Edges) {
                    frames_.back().counts[static_cast<int>(frame.role) - 1] = static_cast<int>(frame.count);
                }
                break;
        }
        // The budget of the frame that reads on.
        budget_ = nullptr;
        for (Frame& open : frames_)
            if (open.kind != Kind::Array) budget_ = &open.spent;
        return true;
    }

    // A value held whole is complete: an entry of a streamed array is built.
    void Complete() {
        switch (whole_) {
            case Whole::Member: return;
            case Whole::Document: Bad("document", "expected an object with the member \"episodes\", " + Found(entry_));
            case Whole::Episode:  // what is not an object
            case Whole::Level: Member(entry_, entryPath_, "name"); break;
            case Whole::Wall: BuildWall(entry_, entryPath_, model_.walls[entryIndex_]); break;
            case Whole::Object: BuildObject(entry_, entryPath_, model_.objects[entryIndex_]); break;
            case Whole::Edge: edges_.push_back(ReadEdge(entry_, entryPath_)); break;
        }
        entry_ = Json();
    }

    EditorModel& model_;
    std::vector<Frame> frames_;
    std::vector<Held> held_;
    std::vector<EdgeEntry> edges_;   // of the level being read
    Json entry_;                     // an entry of a streamed array, held whole
    std::string entryPath_;
    int entryIndex_ = 0;
    Whole whole_ = Whole::Member;
    std::size_t entrySpent_ = 0;
    std::size_t* budget_ = nullptr;
    bool episodesGiven_ = false;
    int episodes_ = 0;
    bool finished_ = false;
};

std::string BuildFromSource(ByteSource& source, EditorModel& model) {
    model.episodeCount = 0;
    model.selectedEpisode = -1;
    model.selectedLevel = -1;
    StreamBuilder builder(model);
    try {
        const bool parsed = Json::sax_parse(ByteIterator(&source), ByteIterator(), &builder);
        // A stop at a limit looks like the end of the text to the parser: refused even after a whole document.
        if (!parsed || !builder.Finished() || !source.overlong.empty()) {
            model.episodeCount = 0;
            if (!source.overlong.empty()) return builder.Where() + ": " + source.overlong;
            if (source.readError != 0)
                return "the file could not be read to its end (" + std::string(std::strerror(source.readError)) + ")";
            return builder.ParseError().empty() ? builder.Where() + ": invalid JSON" : builder.ParseError();
        }
    } catch (const BadValue& bad) {
        model.episodeCount = 0;
        return bad.message;
    }
    return {};
}

}  // namespace

Json DumpDocument(EditorModel& model, bool readableEdges) {
    Json episodes = Json::array();
    for (int i = 0; i < model.episodeCount; ++i) {
        model.selectedEpisode = i;
        const DecodeSection damaged = DecodeEpisode(model);
        const EpisodeSlot& slot = model.episodes[i];
        Json episode = Json::object();
        episode["name"] = Latin1ToUtf8(NameView(slot.name));
        episode["length"] = slot.length;
        episode["damaged"] = damaged == DecodeSection::None ? Json(nullptr) : Json(SectionName(damaged));
        Json levels = Json::array();
        for (int k = 0; k < model.levelCount; ++k) levels.push_back(LevelJson(model.levels[k], readableEdges));
        Json walls = Json::array();
        for (int k = 0; k < model.wallCount; ++k) walls.push_back(WallJson(model.walls[k]));
        Json objects = Json::array();
        for (int k = 0; k < model.objectCount; ++k) objects.push_back(ObjectJson(model.objects[k]));
        episode["levels"] = std::move(levels);
        episode["walls"] = std::move(walls);
        episode["objects"] = std::move(objects);
        episodes.push_back(std::move(episode));
    }
    model.selectedEpisode = -1;
    Json document = Json::object();
    document["episodes"] = std::move(episodes);
    return document;
}

std::string BuildDocumentFromText(std::string_view text, EditorModel& model) {
    auto source = std::make_unique<ByteSource>(-1, text);
    return BuildFromSource(*source, model);
}

std::string BuildDocumentFromFile(int fd, EditorModel& model) {
    auto source = std::make_unique<ByteSource>(fd, std::string_view());
    return BuildFromSource(*source, model);
}

}  // namespace corvane::cli

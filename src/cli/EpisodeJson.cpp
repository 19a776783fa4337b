#include "cli/EpisodeJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/Picture.h"

namespace corvane::cli {

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

namespace {

// ---- Dump ----

Json ByteArray(const std::uint8_t* bytes, int count) {
    Json out = Json::array();
    for (int i = 0; i < count; ++i) out.push_back(bytes[i]);
    return out;
}

// A picture's bytes as far as its header says, never past its slot.
Json PictureJson(const PictureSlot& picture) {
    return ByteArray(picture, std::min(PictureLength(picture), kPictureCapacity));
}

const char* const kDoorKindNames[] = {"middle", "left", "right", "vanish"};

// An edge value: the raw number, or readable as {"wall": N} or
// {"door": N, "kind": "middle" | "left" | "right" | "vanish"}.
Json EdgeJson(WallCode value, bool readable) {
    if (!readable) return value;
    Json out = Json::object();
    if (IsDoor(value)) {
        out["door"] = value & kDoorWallMask;
        out["kind"] = kDoorKindNames[(value & kDoorKindMask) >> 4];
    } else {
        out["wall"] = value & kPlainWallMask;
    }
    return out;
}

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

Json WallJson(const WallRecord& wall) {
    Json out = Json::object();
    out["image"] = PictureJson(wall.image);
    out["corner"] = wall.useCornerImage != 0 ? PictureJson(wall.cornerImage) : Json(nullptr);
    return out;
}

Json ObjectJson(const ObjectRecord& object) {
    Json out = Json::object();
    out["params"] = Json(std::vector<std::int32_t>(std::begin(object.params), std::end(object.params)));
    out["frames"] = Json(std::vector<std::int32_t>(std::begin(object.frames), std::end(object.frames)));
    Json pictures = Json::array();
    for (int m = 0; m < object.pictureCount; ++m) {
        const ObjectPicture& p = object.pictures[m];
        Json picture = Json::object();
        picture["horizSize"] = p.horizSize;
        picture["vertSize"] = p.vertSize;
        picture["horizShift"] = p.horizShift;
        picture["vertShift"] = p.vertShift;
        picture["picture"] = PictureJson(p.picture);
        pictures.push_back(std::move(picture));
    }
    out["pictures"] = std::move(pictures);
    return out;
}

// ---- Build ----

struct BadValue {
    std::string message;
};

[[noreturn]] void Bad(const std::string& path, const std::string& what) { throw BadValue{path + ": " + what}; }

std::string Key(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string Found(const Json& value) {
    if (value.is_number_float()) return "found " + value.dump();
    return std::string("found ") + (value.is_object() || value.is_array() ? "an " : "a ") + value.type_name();
}

const Json& Member(const Json& object, const std::string& path, const char* key) {
    if (!object.is_object()) Bad(path, "expected an object, " + Found(object));
    const auto it = object.find(key);
    if (it == object.end()) Bad(Key(path, key), "missing");
    return *it;
}

std::int64_t Integer(const Json& value, const std::string& path, std::int64_t low, std::int64_t high) {
    if (!value.is_number_integer()) Bad(path, "expected an integer, " + Found(value));
    const std::string range = " is out of range " + std::to_string(low) + ".." + std::to_string(high);
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(high) || static_cast<std::int64_t>(u) < low) Bad(path, std::to_string(u) + range);
        return static_cast<std::int64_t>(u);
    }
    const auto s = value.get<std::int64_t>();
    if (s < low || s > high) Bad(path, std::to_string(s) + range);
    return s;
}

const Json& Array(const Json& value, const std::string& path, std::size_t most, const char* what) {
    if (!value.is_array()) Bad(path, "expected an array, " + Found(value));
    if (value.size() > most)
        Bad(path, std::to_string(value.size()) + " " + what + ", at most " + std::to_string(most));
    return value;
}

const Json& ExactArray(const Json& value, const std::string& path, std::size_t size) {
    if (!value.is_array()) Bad(path, "expected an array, " + Found(value));
    if (value.size() != size)
        Bad(path, "expected " + std::to_string(size) + " values, found " + std::to_string(value.size()));
    return value;
}

// A JSON string as ISO-8859-1 bytes, at most `most` of them.
std::string Latin1Text(const Json& value, const std::string& path, std::size_t most) {
    if (!value.is_string()) Bad(path, "expected a string, " + Found(value));
    const auto& utf8 = value.get_ref<const std::string&>();  // valid UTF-8: the parser checks it
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        if (code == 0) Bad(path, "holds a zero character");
        if (code > 0xFF) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", code);
            Bad(path, std::string("the character ") + name + " is not in ISO-8859-1");
        }
        bytes.push_back(static_cast<char>(code));
    }
    if (bytes.size() > most) Bad(path, std::to_string(bytes.size()) + " characters, at most " + std::to_string(most));
    return bytes;
}

// A picture's bytes into its slot. A wall picture whose header claims more
// than a slot holds (read so from a damaged file) is stored as its slot's
// 3314 bytes; an object picture must fit.
void ReadPicture(const Json& value, const std::string& path, PictureSlot& slot, bool wall) {
    const Json& bytes = Array(value, path, kPictureCapacity, "bytes");
    for (std::size_t k = 0; k < bytes.size(); ++k)
        slot[k] = static_cast<std::uint8_t>(Integer(bytes[k], Index(path, k), 0, 255));
    if (bytes.size() < 2) Bad(path, std::to_string(bytes.size()) + " bytes, fewer than the 2 header bytes");
    int length = PictureLength(slot);
    if (length > kPictureCapacity) {
        if (!wall)
            Bad(path, "its header describes " + std::to_string(length) + " bytes, more than the " +
                          std::to_string(kPictureCapacity) + " a picture holds");
        length = kPictureCapacity;
    }
    if (bytes.size() != static_cast<std::size_t>(length))
        Bad(path, std::to_string(bytes.size()) + " bytes, but its header describes " + std::to_string(length));
}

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

// An edge value in either form that dump writes.
WallCode EdgeValue(const Json& value, const std::string& path) {
    if (!value.is_object()) return static_cast<WallCode>(Integer(value, path, 0, 127));
    const bool wall = value.contains("wall"), door = value.contains("door");
    if (wall == door) Bad(path, "expected an integer 0..127, {\"wall\": N} or {\"door\": N, \"kind\": KIND}");
    if (wall) {
        if (value.contains("kind")) Bad(Key(path, "kind"), "only a door has a kind");
        return static_cast<WallCode>(Integer(value["wall"], Key(path, "wall"), 0, kPlainWallMask));
    }
    const auto index = static_cast<WallCode>(Integer(value["door"], Key(path, "door"), 0, kDoorWallMask));
    int kind = 0;
    if (const auto it = value.find("kind"); it != value.end()) {
        kind = -1;
        for (int k = 0; k < 4; ++k)
            if (*it == kDoorKindNames[k]) kind = k;
        if (kind < 0) Bad(Key(path, "kind"), "expected \"middle\", \"left\", \"right\" or \"vanish\"");
    }
    return static_cast<WallCode>(kDoorFlag | (kind << 4) | index);
}

void BuildLevel(const Json& json, const std::string& path, LevelRecord& level) {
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
    const Json& edges = Array(Member(json, path, "edges"), edgesPath, SIZE_MAX, "edges");
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const std::string at = Index(edgesPath, k);
        const Json& edge = ExactArray(edges[k], at, 4);
        const auto x = Integer(edge[0], Index(at, 0), 0, level.width - 1);
        const auto y = Integer(edge[1], Index(at, 1), 0, level.height - 1);
        const Json& side = edge[2];
        const WallCode value = EdgeValue(edge[3], Index(at, 3));
        MapCell& cell = level.cells[x][y];
        if (side == "left")
            cell.leftWall = value;
        else if (side == "top")
            cell.topWall = value;
        else
            Bad(Index(at, 2), "expected \"left\" or \"top\"");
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

void BuildWall(const Json& json, const std::string& path, WallRecord& wall) {
    ReadPicture(Member(json, path, "image"), Key(path, "image"), wall.image, true);
    const Json& corner = Member(json, path, "corner");
    wall.useCornerImage = corner.is_null() ? 0 : 1;
    if (corner.is_null())
        SetDefaultWallPicture(wall.cornerImage);
    else
        ReadPicture(corner, Key(path, "corner"), wall.cornerImage, true);
}

void BuildObject(const Json& json, const std::string& path, ObjectRecord& object) {
    const std::string paramsPath = Key(path, "params");
    const Json& params = ExactArray(Member(json, path, "params"), paramsPath, kParamCount);
    for (int k = 0; k < kParamCount; ++k)
        object.params[k] = static_cast<std::int32_t>(Integer(params[k], Index(paramsPath, k), INT32_MIN, INT32_MAX));

    const std::string picturesPath = Key(path, "pictures");
    const Json& pictures = Array(Member(json, path, "pictures"), picturesPath, kMaxPictures, "pictures");
    const int pictureCount = static_cast<int>(pictures.size());

    const std::string framesPath = Key(path, "frames");
    const Json& frames = ExactArray(Member(json, path, "frames"), framesPath, kFrameCount);
    int used = 0;
    for (int k = 0; k < kFrameCount; ++k) {
        object.frames[k] = static_cast<std::int32_t>(Integer(frames[k], Index(framesPath, k), 0, pictureCount));
        used = std::max(used, object.frames[k]);
    }
    if (used < pictureCount)
        Bad(picturesPath, std::to_string(pictureCount) + " pictures, but the frames use only " + std::to_string(used) +
                              "; pictures after the last one a frame uses are not stored");

    for (int m = 0; m < pictureCount; ++m) {
        const std::string at = Index(picturesPath, static_cast<std::size_t>(m));
        const Json& entry = pictures[static_cast<std::size_t>(m)];
        ObjectPicture& picture = object.pictures[m];
        picture.horizSize = static_cast<std::uint8_t>(Integer(Member(entry, at, "horizSize"), Key(at, "horizSize"), 0, 255));
        picture.vertSize = static_cast<std::uint8_t>(Integer(Member(entry, at, "vertSize"), Key(at, "vertSize"), 0, 255));
        picture.horizShift = static_cast<std::int8_t>(Integer(Member(entry, at, "horizShift"), Key(at, "horizShift"), -128, 127));
        picture.vertShift = static_cast<std::int8_t>(Integer(Member(entry, at, "vertShift"), Key(at, "vertShift"), -128, 127));
        ReadPicture(Member(entry, at, "picture"), Key(at, "picture"), picture.picture, false);
    }
    object.pictureCount = pictureCount;
}

void BuildEpisode(const Json& json, const std::string& path, EditorModel& model, int index) {
    EpisodeSlot& slot = model.episodes[index];
    SetName(slot.name, Latin1Text(Member(json, path, "name"), Key(path, "name"), kNameLength));
    const std::int64_t length =
        Integer(Member(json, path, "length"), Key(path, "length"), 0, kEpisodeDataCapacity);

    const Json& levels = Array(Member(json, path, "levels"), Key(path, "levels"), kMaxLevels, "levels");
    const Json& walls = Array(Member(json, path, "walls"), Key(path, "walls"), kMaxWalls, "walls");
    const Json& objects = Array(Member(json, path, "objects"), Key(path, "objects"), kMaxObjects, "objects");
    for (std::size_t k = 0; k < levels.size(); ++k) BuildLevel(levels[k], Index(Key(path, "levels"), k), model.levels[k]);
    for (std::size_t k = 0; k < walls.size(); ++k) BuildWall(walls[k], Index(Key(path, "walls"), k), model.walls[k]);
    for (std::size_t k = 0; k < objects.size(); ++k)
        BuildObject(objects[k], Index(Key(path, "objects"), k), model.objects[k]);
    model.levelCount = static_cast<int>(levels.size());
    model.wallCount = static_cast<int>(walls.size());
    model.objectCount = static_cast<int>(objects.size());

    if (length == 0 && levels.empty() && walls.empty() && objects.empty()) {
        slot.length = 0;  // added and never encoded
        return;
    }
    model.episodeCount = index + 1;
    model.selectedEpisode = index;
    const EncodeResult encoded = EncodeEpisode(model);
    model.selectedEpisode = -1;
    if (!encoded.ok) Bad(path, encoded.reason);
}

// ---- Formatting ----

bool Plain(const Json& value) { return !value.is_array() && !value.is_object(); }

void Format(const Json& value, int indent, std::string& out) {
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ",\n";
            first = false;
            out += inner + Json(key).dump() + ": ";
            Format(member, indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
    } else if (value.is_array() && !value.empty() && !std::all_of(value.begin(), value.end(), Plain)) {
        out += "[\n";
        for (std::size_t k = 0; k < value.size(); ++k) {
            if (k > 0) out += ",\n";
            out += inner;
            Format(value[k], indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else if (value.is_array()) {
        out += "[";
        for (std::size_t k = 0; k < value.size(); ++k) {
            if (k > 0) out += ", ";
            out += value[k].dump();
        }
        out += "]";
    } else {
        out += value.dump();
    }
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

std::string BuildDocument(const Json& json, EditorModel& model) {
    model.episodeCount = 0;
    model.selectedEpisode = -1;
    model.selectedLevel = -1;
    try {
        if (!json.is_object()) Bad("document", "expected an object with the member \"episodes\", " + Found(json));
        const Json& episodes = Array(Member(json, "", "episodes"), "episodes", kMaxEpisodes, "episodes");
        for (std::size_t i = 0; i < episodes.size(); ++i)
            BuildEpisode(episodes[i], Index("episodes", i), model, static_cast<int>(i));
        model.episodeCount = static_cast<int>(episodes.size());
        model.selectedEpisode = -1;
    } catch (const BadValue& bad) {
        model.episodeCount = 0;
        return bad.message;
    }
    return {};
}

std::string FormatJson(const Json& json) {
    std::string out;
    Format(json, 0, out);
    out += "\n";
    return out;
}

}  // namespace corvane::cli

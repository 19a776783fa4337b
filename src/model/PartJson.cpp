#include "model/PartJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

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
            if (y < h && !IsEmptyWall(cell.leftWall))
                edges.push_back(Json::array({x, y, "left", json::EdgeJson(cell.leftWall, true)}));
            if (x < w && !IsEmptyWall(cell.topWall))
                edges.push_back(Json::array({x, y, "top", json::EdgeJson(cell.topWall, true)}));
        }
    return edges;
}

Json EntryJson(const PlacedObject& entry) { return Json::array({entry.x, entry.y, entry.type}); }

Json WithLibrary(const Part& part, Json out) {
    Json walls = Json::array();
    for (int k = 0; k < Clamp(part.wallCount, kMaxWalls); ++k) {
        Json wall = Json::object();
        wall["number"] = part.wallNumber[k];
        wall.update(json::WallJson(part.walls[k]));
        walls.push_back(std::move(wall));
    }
    Json objects = Json::array();
    for (int k = 0; k < Clamp(part.objectCount, kMaxObjects); ++k) {
        Json object = Json::object();
        object["number"] = part.objectNumber[k];
        object.update(json::ObjectJson(part.objects[k]));
        objects.push_back(std::move(object));
    }
    out["walls"] = std::move(walls);
    out["objects"] = std::move(objects);
    return out;
}

// ---- reading ----

using json::Bad;
using json::Index;
using json::Integer;
using json::Key;
using json::Member;

void ReadEdges(const Json& value, Part& part, bool borders) {
    const int w = part.width, h = part.height;
    const std::size_t most = static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1) * 2;
    const Json& edges = json::Array(value, "edges", most, "edges");
    auto& grid = PartGrid(part);
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const std::string at = Index("edges", k);
        const Json& edge = json::ExactArray(edges[k], at, 4);
        const Json& side = edge[2];
        const bool top = side == "top";
        if (!top && side != "left") Bad(Index(at, 2), "expected \"left\" or \"top\"");
        // A region's left edges reach the border column, its top edges the border row.
        const int lastX = borders && !top ? w : w - 1;
        const int lastY = borders && top ? h : h - 1;
        const auto x = static_cast<int>(Integer(edge[0], Index(at, 0), 0, lastX));
        const auto y = static_cast<int>(Integer(edge[1], Index(at, 1), 0, lastY));
        const WallCode code = json::EdgeValue(edge[3], Index(at, 3));
        (top ? grid[x][y].topWall : grid[x][y].leftWall) = code;
    }
}

PlacedObject ReadEntry(const Json& value, const std::string& path, int width, int height) {
    const Json& entry = json::ExactArray(value, path, 3);
    return {static_cast<std::uint8_t>(Integer(entry[0], Index(path, 0), 0, width - 1)),
            static_cast<std::uint8_t>(Integer(entry[1], Index(path, 1), 0, height - 1)),
            static_cast<std::uint8_t>(Integer(entry[2], Index(path, 2), 0, 255))};
}

// The walls' or objects' numbers: each 0..most-1, rising.
std::int16_t ReadNumber(const Json& entry, const std::string& path, int most, int previous) {
    const auto number = static_cast<std::int16_t>(Integer(Member(entry, path, "number"), Key(path, "number"), 0, most - 1));
    if (number <= previous)
        Bad(Key(path, "number"), std::to_string(number) + " does not rise above the number before it, " +
                                     std::to_string(previous));
    return number;
}

void ReadLibrary(const Json& json, Part& part) {
    const Json& walls = json::Array(Member(json, "", "walls"), "walls", kMaxWalls, "walls");
    for (std::size_t k = 0; k < walls.size(); ++k) {
        const std::string at = Index("walls", k);
        part.wallNumber[k] = ReadNumber(walls[k], at, kMaxWalls, k == 0 ? -1 : part.wallNumber[k - 1]);
        json::BuildWall(walls[k], at, part.walls[k]);
        part.wallCount = static_cast<std::int32_t>(k + 1);
    }
    const Json& objects = json::Array(Member(json, "", "objects"), "objects", kMaxObjects, "objects");
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const std::string at = Index("objects", k);
        part.objectNumber[k] = ReadNumber(objects[k], at, kMaxObjects, k == 0 ? -1 : part.objectNumber[k - 1]);
        ObjectRecord& object = part.objects[k];
        json::BuildObject(objects[k], at, object);
        std::memset(object.pictureChanged, 0, sizeof object.pictureChanged);
        part.objectCount = static_cast<std::int32_t>(k + 1);
    }
}

void ReadRegion(const Json& json, Part& part) {
    part.width = static_cast<int>(Integer(Member(json, "", "width"), "width", 1, kMaxRegionSide));
    part.height = static_cast<int>(Integer(Member(json, "", "height"), "height", 1, kMaxRegionSide));
    ClearPartMap(part);
    ReadEdges(Member(json, "", "edges"), part, true);
    const Json& placed = json::Array(Member(json, "", "placed"), "placed", kMaxPlaced - 1, "placed objects");
    for (std::size_t k = 0; k < placed.size(); ++k) {
        part.placed[k] = ReadEntry(placed[k], Index("placed", k), part.width, part.height);
        part.placedCount = static_cast<std::int32_t>(k + 1);
    }
    const Json& hero = Member(json, "", "hero");
    if (!hero.is_null()) {
        part.hero = ReadEntry(hero, "hero", part.width, part.height);
        part.hasHero = 1;
    }
    const Json& carried = Member(json, "", "heroCarried");
    if (!carried.is_boolean()) Bad("heroCarried", "expected true or false, " + json::Found(carried));
    part.heroCarried = part.hasHero != 0 && carried.get<bool>() ? 1 : 0;
}

void ReadLevel(const Json& json, Part& part) {
    SetName(part.name, json::Latin1Text(Member(json, "", "name"), "name", kNameLength));
    const Json& kind = Member(json, "", "kind");
    if (kind == "story") {
        part.levelKind = LevelKind::StoryText;
        const std::string text = json::Latin1Text(Member(json, "", "text"), "text", kMaxTextLength);
        std::memcpy(part.text, text.data(), text.size());
        part.text[text.size()] = 0;
        return;
    }
    if (kind != "action") Bad("kind", "expected \"action\" or \"story\"");
    part.width = static_cast<int>(Integer(Member(json, "", "width"), "width", 1, kMaxMapDimension));
    part.height = static_cast<int>(Integer(Member(json, "", "height"), "height", 0, kMaxMapDimension));
    ClearPartMap(part);
    ReadEdges(Member(json, "", "edges"), part, false);
    // Entries may stand outside the map (a map made smaller keeps them).
    const Json& placed = json::Array(Member(json, "", "placed"), "placed", kMaxPlaced, "placed entries");
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const PlacedObject entry = ReadEntry(placed[k], Index("placed", k), 256, 256);
        if (k == 0) {
            part.hero = entry;
            part.hasHero = 1;
            part.heroCarried = 1;
        } else {
            part.placed[part.placedCount++] = entry;
        }
    }
    part.ceilingColor = static_cast<int>(Integer(Member(json, "", "ceiling"), "ceiling", 0, 255));
    part.floorColor = static_cast<int>(Integer(Member(json, "", "floor"), "floor", 0, 255));
    ReadLibrary(json, part);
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

std::string PartText(const Part& part) { return json::FormatJson(PartJson(part)); }

std::string ReadPartJson(const Json& json, Part& part) {
    ClearPart(part);
    try {
        if (!json.is_object()) Bad("part", "expected an object with the member \"part\", " + json::Found(json));
        const Json& kind = Member(json, "", "part");
        if (kind == "region") {
            part.kind = PartKind::Region;
            ReadRegion(json, part);
            ReadLibrary(json, part);
        } else if (kind == "level") {
            part.kind = PartKind::Level;
            ReadLevel(json, part);
        } else if (kind == "library") {
            part.kind = PartKind::Library;
            ReadLibrary(json, part);
        } else {
            Bad("part", "expected \"region\", \"level\" or \"library\"");
        }
    } catch (const json::BadValue& bad) {
        ClearPart(part);
        return bad.message;
    }
    return {};
}

std::string ReadPart(std::string_view text, Part& part) {
    ClearPart(part);
    if (text.size() > kMaxPartTextBytes)
        return "the text is " + std::to_string(text.size()) + " bytes long, at most " +
               std::to_string(kMaxPartTextBytes) + " are read";
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return "the text is no JSON";
    return ReadPartJson(json, part);
}

}  // namespace corvane

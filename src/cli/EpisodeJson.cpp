#include "cli/EpisodeJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/EpisodeCodec.h"
#include "model/JsonForm.h"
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

}  // namespace corvane::cli

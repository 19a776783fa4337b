/*
 * Turns a whole document into plain text in which one changed entry shows up as a changed line.
 * For each episode, DocumentText selects it, has DecodeEpisode decode it into the model's working
 * tables and lets Episode append the walls, objects and levels found there. The tables hold one
 * episode at a time, so decoding and writing must alternate. Lines repeat the scope they belong
 * to, and pictures appear as size, depth and fingerprint instead of their data.
 */
#include <algorithm>
#include <cstdio>

#include "model/EpisodeCodec.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "versions/Pairing.h"
#include "versions/Versions.h"

namespace corvane::versions {

namespace {

// A short fingerprint of a picture's bytes (FNV-1a, 32 bits), so that a
// changed picture changes its line.
std::string Fingerprint(const PictureSlot& picture) {
    // The length is capped at the slot's capacity so that the loop stays inside the slot. A length
    // of zero or less hashes nothing and gives 811c9dc5, the starting value.
    const int length = std::min(PictureLength(picture), kPictureCapacity);
    std::uint32_t hash = 2166136261u;
    for (int k = 0; k < length; ++k) hash = (hash ^ picture[k]) * 16777619u;
    // Eight hex digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// Wall pictures are stored transposed: `transposed` gives their shown size.
std::string Picture(const PictureSlot& picture, bool transposed = false) {
    const PictureHeader h = ReadPictureHeader(picture);
    return std::to_string(transposed ? h.height : h.width) + " x " + std::to_string(transposed ? h.width : h.height) + ", " + std::to_string(h.depth) +
           (h.depth == 1 ? " bit" : " bits") + (h.masked ? ", masked" : "") + ", bytes " + Fingerprint(picture);
}

void Episode(const EditorModel& model, int e, std::string& out) {
    const std::string episode = EpisodeScope(e, NameView(model.episodes[e].name));
    out += episode + "\n";
    // Counts are clamped to the table sizes here and below, because an episode found damaged is
    // written too.
    for (int w = 0; w < std::clamp(model.wallCount, 0, kMaxWalls); ++w) {
        const WallRecord& wall = model.walls[w];
        out += episode + ", wall " + std::to_string(w) + ": picture " + Picture(wall.image, true) + "; corner " +
               (wall.useCornerImage != 0 ? Picture(wall.cornerImage, true) : std::string("none")) + "\n";
    }
    for (int o = 0; o < std::clamp(model.objectCount, 0, kMaxObjects); ++o) {
        const ObjectRecord& object = model.objects[o];
        const std::string place = episode + ", object " + std::to_string(o);
        const char* type = ObjectTypeName(object.params[0]);
        out += place + ": " + (type != nullptr ? type : "type " + std::to_string(object.params[0])) + ", parameters";
        for (int s = 1; s < kParamCount; ++s) out += " " + std::to_string(object.params[s]);
        out += ", frames";
        for (const std::int32_t frame : object.frames) out += " " + std::to_string(frame);
        out += "\n";
        // Pictures are counted from 1 in the text, walls and objects from 0.
        for (int m = 0; m < std::clamp(object.pictureCount, 0, kMaxPictures); ++m) {
            const ObjectPicture& p = object.pictures[m];
            out += place + ", picture " + std::to_string(m + 1) + ": " + std::to_string(p.horizSize) + " x " +
                   std::to_string(p.vertSize) + " shift " + std::to_string(p.horizShift) + "," +
                   std::to_string(p.vertShift) + "; " + Picture(p.picture) + "\n";
        }
    }
    for (int l = 0; l < std::clamp(model.levelCount, 0, kMaxLevels); ++l) {
        const LevelRecord& level = model.levels[l];
        const std::string place = LevelScope(e, NameView(model.episodes[e].name), l, NameView(level.name)) + ": ";
        // Any kind other than 0 is written as story text, without a map or placed entries.
        if (level.kind != 0) {
            out += place + "story text\n";
            const std::vector<std::string_view> lines = TextLines(TextView(level));
            for (std::size_t k = 0; k < lines.size(); ++k)
                out += place + "text line " + std::to_string(k + 1) + ": " + QuotedName(lines[k]) + "\n";
            continue;
        }
        const int width = std::clamp(level.width, 0, kMapSize), height = std::clamp(level.height, 0, kMapSize);
        // The size is printed as stored, so one out of range still shows, while the cell loops use
        // the clamped one.
        out += place + "action " + std::to_string(level.width) + " x " + std::to_string(level.height) + ", ceiling grey " +
               std::to_string(level.ceilingColor) + ", floor grey " + std::to_string(level.floorColor) + "\n";
        // Entry 0 of the placed list is the hero, which is why the loop over placed objects below
        // starts at 1.
        if (level.placedCount > 0)
            out += place + "hero at " + std::to_string(level.placed[0].x) + "," + std::to_string(level.placed[0].y) +
                   " facing " + std::to_string(HeroDirection(level)) + "\n";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const MapCell& cell = level.cells[x][y];
                const std::string at = std::to_string(x) + "," + std::to_string(y);
                // A negative code is an empty edge and gets no line, so adding one wall to the map
                // adds one line.
                if (cell.leftWall >= 0) out += place + "edge " + at + " left: " + EdgeText(cell.leftWall) + "\n";
                if (cell.topWall >= 0) out += place + "edge " + at + " top: " + EdgeText(cell.topWall) + "\n";
            }
        for (int k = 1; k < std::clamp(level.placedCount, 0, kMaxPlaced); ++k) {
            const PlacedObject& p = level.placed[k];
            // Without its number, so that one entry removed changes one line.
            out += place + "placed " + PlacedTypeText(p.type) + " at " + std::to_string(p.x) +
                   "," + std::to_string(p.y) + "\n";
        }
    }
}

}  // namespace

std::string DocumentText(EditorModel& model) {
    std::string out;
    for (int e = 0; e < std::clamp(model.episodeCount, 0, kMaxEpisodes); ++e) {
        model.selectedEpisode = e;
        const DecodeSection damaged = DecodeEpisode(model);
        // Written even when decoding reported damage, so the text shows what the tables hold; the
        // note about the damage follows it.
        Episode(model, e, out);
        if (damaged != DecodeSection::None)
            out += EpisodeScope(e, NameView(model.episodes[e].name)) + ": damaged in its " + SectionName(damaged) +
                   " (they and what follows them are not shown)\n";
    }
    // The caller's selection is not restored: no episode is selected afterwards.
    model.selectedEpisode = -1;
    return out;
}

}  // namespace corvane::versions

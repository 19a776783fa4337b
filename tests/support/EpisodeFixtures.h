// Working tables for tests and benchmarks: seeded random episodes that the
// format stores unchanged, and a comparison that names the first difference.
#pragma once

#include <cstring>
#include <random>
#include <string>

#include "model/EditorModel.h"
#include "model/Picture.h"

namespace corvane::test {

// Both ends are included, so Pick(rng, 0, 6) can give 0 and 6, and low must not exceed high. Each
// call advances the shared generator, so adding, removing or reordering draws changes everything
// generated after them for the same seed.
inline int Pick(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// A picture of at most `maxSide` per side with random header and bytes.
inline void RandomPicture(std::mt19937& rng, PictureSlot& picture, int maxSide) {
    // The width sits above bit 0, which holds the depth flag: width 20 with the flag set gives 20
    // * 2 + 1 = 41. With seven bits left for the width, maxSide must stay at or below 127.
    picture[0] = static_cast<std::uint8_t>((Pick(rng, 0, maxSide) << 1) | Pick(rng, 0, 1));
    // Height takes the low seven bits and the mask flag bit 7, so height 20 with a mask is 20 +
    // 128 = 148.
    picture[1] = static_cast<std::uint8_t>(Pick(rng, 0, maxSide) | (Pick(rng, 0, 1) << 7));
    // The length follows from the header, so both header bytes must be set before this call.
    const int length = PictureLength(picture);
    for (int i = 2; i < length; ++i) picture[i] = static_cast<std::uint8_t>(Pick(rng, 0, 255));
}

inline void RandomName(std::mt19937& rng, std::uint8_t (&name)[kNameBytes]) {
    std::string bytes(static_cast<std::size_t>(Pick(rng, 0, kNameLength)), ' ');
    // Zero is left out because names are padded with zeros, and one inside the name could not be
    // told from its end.
    for (char& c : bytes) c = static_cast<char>(Pick(rng, 1, 255));
    SetName(name, bytes);
}

// Fills the working tables with a random episode that encodes within the
// slot and decodes back to the same tables: frames within the pictures, as
// many pictures as the frames use, bytes where the format stores bytes.
inline void FillRandomEpisode(EditorModel& model, std::mt19937& rng) {
    model.levelCount = Pick(rng, 0, 6);
    for (int i = 0; i < model.levelCount; ++i) {
        LevelRecord& level = model.levels[i];
        RandomName(rng, level.name);
        // About one level in four is a story text.
        level.kind = Pick(rng, 0, 3) == 0 ? LevelKind::StoryText : LevelKind::Action;
        if (level.kind == LevelKind::StoryText) {
            ResetLevelMap(level);
            const int length = Pick(rng, 0, 300);
            for (int k = 0; k < length; ++k)
                level.text[k] = static_cast<std::uint8_t>(Pick(rng, 0, 9) == 0 ? '\n' : Pick(rng, 1, 255));
            // The terminator goes after the last character, at index 300 for the longest text; the
            // characters drawn above are never zero, so the text cannot end early.
            level.text[length] = 0;
            continue;
        }
        level.text[0] = 0;
        // Width starts at 1 because a stored story level has zeros in place of its size; height
        // may still be 0, which leaves a level without cells.
        level.width = Pick(rng, 1, 40);
        level.height = Pick(rng, 0, 40);
        // One density for the whole level gives both empty and crowded maps: 0 places no walls, 4
        // fills about four edges in five.
        const int density = Pick(rng, 0, 4);
        for (int x = 0; x < level.width; ++x)
            for (int y = 0; y < level.height; ++y) {
                MapCell& cell = level.cells[x][y];
                // Codes stop at 127, since the map code uses bit 7 to mark a top wall. The range
                // includes the door bit 0x40.
                cell.leftWall = static_cast<WallCode>(Pick(rng, 0, 4) < density ? Pick(rng, 0, 127) : -1);
                cell.topWall = static_cast<WallCode>(Pick(rng, 0, 4) < density ? Pick(rng, 0, 127) : -1);
            }
        level.placedCount = Pick(rng, 0, 20);
        for (int k = 0; k < level.placedCount; ++k)
            level.placed[k] = {static_cast<std::uint8_t>(Pick(rng, 0, 255)), static_cast<std::uint8_t>(Pick(rng, 0, 255)),
                               static_cast<std::uint8_t>(Pick(rng, 0, 255))};
        level.ceilingColor = Pick(rng, 0, 255);
        level.floorColor = Pick(rng, 0, 255);
    }
    model.wallCount = Pick(rng, 0, 5);
    for (int i = 0; i < model.wallCount; ++i) {
        WallRecord& wall = model.walls[i];
        RandomPicture(rng, wall.image, 20);
        wall.useCornerImage = Pick(rng, 0, 1);
        if (wall.useCornerImage)
            RandomPicture(rng, wall.cornerImage, 20);
        else
            SetDefaultWallPicture(wall.cornerImage);
    }
    model.objectCount = Pick(rng, 0, 5);
    for (int i = 0; i < model.objectCount; ++i) {
        ObjectRecord& object = model.objects[i];
        // Parameters take any 32-bit pattern, negative values included.
        for (std::int32_t& param : object.params) param = static_cast<std::int32_t>(rng());
        object.pictureCount = Pick(rng, 0, 6);
        for (std::int32_t& frame : object.frames) frame = Pick(rng, 0, object.pictureCount);
        // A stored object has no picture count, only frames, so the highest frame must equal the
        // count. With 4 pictures the random frames might all stay at 3 or below; forcing one to 4
        // keeps the last picture in use.
        if (object.pictureCount > 0) object.frames[Pick(rng, 0, kFrameCount - 1)] = object.pictureCount;
        for (int m = 0; m < object.pictureCount; ++m) {
            ObjectPicture& picture = object.pictures[m];
            picture.horizSize = static_cast<std::uint8_t>(Pick(rng, 0, 255));
            picture.vertSize = static_cast<std::uint8_t>(Pick(rng, 0, 255));
            picture.horizShift = static_cast<std::int8_t>(Pick(rng, -128, 127));
            picture.vertShift = static_cast<std::int8_t>(Pick(rng, -128, 127));
            RandomPicture(rng, picture.picture, 16);
        }
    }
}

// The first difference between the stored parts of two models' working
// tables, or an empty string.
inline std::string TablesDifference(const EditorModel& a, const EditorModel& b) {
    auto same = [](const void* x, const void* y, std::size_t n) { return std::memcmp(x, y, n) == 0; };
    // Counts are compared before the records, so the loop below can use one model's count for
    // both.
    if (a.levelCount != b.levelCount) return "levelCount";
    for (int i = 0; i < a.levelCount; ++i) {
        const LevelRecord& p = a.levels[i];
        const LevelRecord& q = b.levels[i];
        const std::string at = "level " + std::to_string(i) + " ";
        if (NameView(p.name) != NameView(q.name)) return at + "name";
        if (p.kind != q.kind) return at + "kind";
        // The kinds are equal here, so a story level is compared by its text alone and its map
        // fields are ignored.
        if (p.kind != LevelKind::Action) {
            if (TextView(p) != TextView(q)) return at + "text";
            continue;
        }
        if (p.width != q.width || p.height != q.height) return at + "size";
        // Each column is compared only down to the level's height, so leftovers in cells outside
        // the map do not count as a difference.
        for (int x = 0; x < p.width; ++x)
            if (!same(p.cells[x], q.cells[x], sizeof(MapCell) * static_cast<std::size_t>(p.height)))
                return at + "cells in column " + std::to_string(x);
        if (p.placedCount != q.placedCount || !same(p.placed, q.placed, 3 * static_cast<std::size_t>(p.placedCount)))
            return at + "placed";
        if (p.ceilingColor != q.ceilingColor || p.floorColor != q.floorColor) return at + "colours";
    }
    if (a.wallCount != b.wallCount) return "wallCount";
    for (int i = 0; i < a.wallCount; ++i) {
        const WallRecord& p = a.walls[i];
        const WallRecord& q = b.walls[i];
        const std::string at = "wall " + std::to_string(i) + " ";
        // The length comes from p's header alone; a different header in q already shows up in the
        // first two bytes compared.
        if (!same(p.image, q.image, static_cast<std::size_t>(PictureLength(p.image)))) return at + "image";
        // Any two nonzero flags count as equal. An unused corner picture is not compared.
        if ((p.useCornerImage != 0) != (q.useCornerImage != 0)) return at + "corner flag";
        if (p.useCornerImage && !same(p.cornerImage, q.cornerImage, static_cast<std::size_t>(PictureLength(p.cornerImage))))
            return at + "corner image";
    }
    if (a.objectCount != b.objectCount) return "objectCount";
    for (int i = 0; i < a.objectCount; ++i) {
        const ObjectRecord& p = a.objects[i];
        const ObjectRecord& q = b.objects[i];
        const std::string at = "object " + std::to_string(i) + " ";
        if (!same(p.params, q.params, sizeof p.params)) return at + "params";
        if (!same(p.frames, q.frames, sizeof p.frames)) return at + "frames";
        if (p.pictureCount != q.pictureCount) return at + "pictureCount";
        // The 4 covers the placement bytes ahead of the picture, so a picture of 10 bytes compares
        // 14. This relies on those four fields lying directly before the picture bytes.
        for (int m = 0; m < p.pictureCount; ++m)
            if (!same(&p.pictures[m], &q.pictures[m], 4 + static_cast<std::size_t>(PictureLength(p.pictures[m].picture))))
                return at + "picture " + std::to_string(m);
    }
    return {};
}

}  // namespace corvane::test

// Crafted episodes (built from the bytes of support/CraftedFiles.h): the
// damaged variants of a well-formed episode, each with what the editor must
// make of it, and an episode whose levels overlap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/EpisodeCodec.h"
#include "support/CraftedFiles.h"

namespace corvane::test {

// One stored episode of a crafted file and what selecting it must show.
struct CraftedEpisode {
    const char* name;
    Bytes data;
    DecodeSection damaged;  // the section the editor must report, or None
    int levels, walls, objects;  // the tables it must show afterwards
};

inline std::vector<CraftedEpisode> CraftedEpisodes() {
    const Bytes levels = GoodLevels();
    const Bytes walls = GoodWalls();
    const Bytes objects = GoodObjects();
    const auto L = DecodeSection::Levels;
    const auto W = DecodeSection::Walls;
    const auto O = DecodeSection::Objects;
    const auto N = DecodeSection::None;
    std::vector<CraftedEpisode> out;
    auto add = [&](const char* name, Bytes data, DecodeSection damaged, int l, int w, int o) {
        out.push_back({name, std::move(data), damaged, l, w, o});
    };
    add("well formed", Join({levels, walls, objects}), N, 2, 2, 1);

    // ---- levels ----
    add("257 levels", Join({Section(257, {}), walls, objects}), L, 0, 0, 0);
    add("negative level count", Join({Section(-1, {}), walls, objects}), L, 0, 0, 0);
    add("data ends in the level count", Bytes{2, 0}, L, 0, 0, 0);
    add("negative level size", Join({Section(1, {StoryLevel("A", "a")}, {-5}), walls, objects}), L, 0, 0, 0);
    add("level past the end", Join({Section(1, {StoryLevel("A", "a")}, {100000})}), L, 0, 0, 0);
    {
        Bytes map;
        PutSkip(map, 1);
        add("width 0 with height 1", Join({Section(1, {ActionLevel("W0", 0, 1, map, 0, {})}), walls, objects}), L, 0,
            0, 0);
    }
    {
        Bytes map;
        PutSkip(map, 4);
        Bytes placed(3 * 1025, 1);
        add("1025 placed objects", Join({Section(1, {ActionLevel("Crowd", 2, 2, map, 1025, placed)}), walls, objects}),
            L, 0, 0, 0);
        add("negative placed count", Join({Section(1, {ActionLevel("Neg", 2, 2, map, -1, {})}), walls, objects}), L,
            0, 0, 0);
    }
    {
        // 255 x 255 positions with no wall to end on: the map code cannot
        // reach the end with skips of at most 32767 and runs out of data.
        Bytes map;
        PutSkip(map, 32767);
        Bytes record;
        PutName(record, "Vast");
        PutByte(record, 255);
        PutByte(record, 255);
        PutBytes(record, map);
        add("255 x 255 map that ends after 32767 empty positions", Join({Section(1, {record})}), L, 0, 0, 0);
    }
    {
        // The longest gap the format holds, then a final skip beyond the end.
        Bytes map;
        PutSkip(map, 32767);
        PutByte(map, 0x80 | 9);
        PutSkip(map, 32767);
        add("gap of 32767 empty positions and an overshooting final skip",
            Join({Section(1, {ActionLevel("Gap", 255, 255, map, 1, {0, 0, 0})}), walls, objects}), N, 1, 2, 1);
    }
    {
        // A record size shorter than what its content reads: reading goes on
        // past its end, the next record starts at its end.
        Bytes map;
        PutSkip(map, 1);
        const Bytes level = ActionLevel("Short", 1, 1, map, 0, {});
        add("level size shorter than its content",
            Join({Section(2, {level, StoryLevel("B", "b")}, {34, static_cast<std::int64_t>(level.size()) - 34 + 36}),
                  walls, objects}),
            N, 2, 2, 1);
    }
    add("story text of 5000 characters without its zero",
        Join({Section(1, {StoryLevel("Long", std::string(5000, 'x'), false)})}), W, 1, 0, 0);

    // ---- walls ----
    add("65 walls", Join({levels, WallSection(65, {}), objects}), W, 2, 0, 0);
    add("negative wall size", Join({levels, WallSection(1, {{PictureBytes(1, 1, 2, 0), {}}}, {0, -3}), objects}), W, 2,
        0, 0);
    add("wall picture past the end", Join({levels, WallSection(1, {{PictureBytes(1, 1, 2, 0), {}}}, {0, 90000})}), W, 2,
        0, 0);
    add("wall size table cut short", Join({levels, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 3}}), W, 2, 0, 0);
    {
        Bytes big(4000, 0x5A);
        big[0] = 255;  // 127 wide, 2 bits
        big[1] = 255;  // 127 high, masked: the header claims 6051 bytes
        // Only a slot's worth is kept and reading goes on after it, inside
        // the picture: the object count read there is out of range.
        add("wall picture of 4000 bytes whose header claims 6051", Join({levels, WallSection(1, {{big, {}}}), objects}),
            O, 2, 1, 0);
        Bytes claims = {255, 255, 1};
        add("wall picture of 3 bytes whose header claims 6051", Join({levels, WallSection(1, {{claims, claims}}), objects}),
            N, 2, 1, 1);
    }

    // ---- objects ----
    add("257 objects", Join({levels, walls, Section(257, {})}), O, 2, 2, 0);
    add("negative object size", Join({levels, walls, Section(1, {ObjectRecordBytes(1, {}, {})}, {-1})}), O, 2, 2, 0);
    {
        std::vector<int> frames(42, 0);
        frames[6] = 43;
        std::vector<Bytes> pictures(43, PictureBytes(1, 1, 1, 0));
        add("43 pictures", Join({levels, walls, Section(1, {ObjectRecordBytes(2, frames, pictures)})}), O, 2, 2, 0);
    }
    {
        Bytes claims = {255, 255};
        claims.resize(3400, 7);
        add("object picture whose header claims more than its slot",
            Join({levels, walls, Section(1, {ObjectRecordBytes(3, {1}, {claims})})}), O, 2, 2, 0);
        Bytes cut = PictureBytes(20, 20, 2, 1);
        cut.resize(40);
        add("object picture cut short", Join({levels, walls, Section(1, {ObjectRecordBytes(3, {1}, {cut})})}), O, 2, 2,
            0);
    }
    add("object record past the end",
        Join({levels, walls, Section(1, {ObjectRecordBytes(4, {}, {})}, {5000})}), O, 2, 2, 0);
    add("data ends in the object section", Join({levels, walls, Bytes{1, 0, 0, 0, 90, 0, 0, 0, 1, 2}}), O, 2, 2, 0);
    add("no data (an episode never selected)", Bytes{}, N, 0, 0, 0);
    return out;
}

// An episode whose 256 level records all have size 0, so that each one reads
// the same 20 x 20 walled level from the bytes after the size table; the wall
// and object counts are then read from that level's zero name bytes. It
// decodes cleanly, but its tables take far more than an episode's 120007
// bytes to store.
inline Bytes OverlappingLevels() {
    Bytes map;
    for (int position = 0; position < 400; ++position) {
        PutSkip(map, position == 0 ? 0 : 1);
        PutByte(map, position % 64);
        PutSkip(map, 0);
        PutByte(map, 0x80 | (position % 64));
    }
    PutSkip(map, 1);
    Bytes level = ActionLevel("", 20, 20, map, 0, {});
    return Join({Section(256, {level}, std::vector<std::int64_t>(256, 0))});
}

}  // namespace corvane::test

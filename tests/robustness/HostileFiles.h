// Crafted episode files: byte builders for episode data and the .ep container,
// a well-formed episode to damage, and the damaged variants, each with what
// the editor must make of it. Everything is made here from bytes, nothing is
// read from disk.
#pragma once

#include <lzo/lzo1x.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/EpisodeCodec.h"

namespace corvane::test {

using Bytes = std::vector<std::uint8_t>;

inline void PutByte(Bytes& out, int value) { out.push_back(static_cast<std::uint8_t>(value)); }
inline void PutInt32(Bytes& out, std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) PutByte(out, static_cast<int>((v >> (8 * i)) & 0xFF));
}
inline void PutBytes(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
inline void PutName(Bytes& out, const std::string& name) {
    for (int i = 0; i < 32; ++i) PutByte(out, i < static_cast<int>(name.size()) ? name[static_cast<std::size_t>(i)] : 0);
}
// A map code skip count in one or two bytes; any value up to 32767.
inline void PutSkip(Bytes& out, int count) {
    if (count < 128) {
        PutByte(out, count);
    } else {
        PutByte(out, 0x80 | (count >> 8));
        PutByte(out, count & 0xFF);
    }
}

// A picture: its two header bytes and `length - 2` bytes of a pattern.
inline Bytes PictureBytes(int width, int height, int depth, int masked) {
    Bytes out;
    PutByte(out, (width << 1) | (depth == 2 ? 1 : 0));
    PutByte(out, height | (masked << 7));
    const int length = (width * height * (depth + masked) + 23) / 8;
    for (int i = 2; i < length; ++i) PutByte(out, (i * 37) & 0xFF);
    return out;
}

inline Bytes ActionLevel(const std::string& name, int width, int height, const Bytes& mapCode, std::int64_t placedCount,
                         const Bytes& placed, int ceiling = 3, int floor = 2) {
    Bytes out;
    PutName(out, name);
    PutByte(out, width);
    PutByte(out, height);
    PutBytes(out, mapCode);
    PutInt32(out, placedCount);
    PutBytes(out, placed);
    PutByte(out, ceiling);
    PutByte(out, floor);
    return out;
}

inline Bytes StoryLevel(const std::string& name, const std::string& text, bool terminated = true) {
    Bytes out;
    PutName(out, name);
    PutByte(out, 0);
    PutByte(out, 0);
    out.insert(out.end(), text.begin(), text.end());
    if (terminated) PutByte(out, 0);
    return out;
}

// A count, a size table and the records. `sizes` empty: the records' own sizes.
inline Bytes Section(std::int64_t count, const std::vector<Bytes>& records, std::vector<std::int64_t> sizes = {}) {
    Bytes out;
    PutInt32(out, count);
    if (sizes.empty())
        for (const Bytes& r : records) sizes.push_back(static_cast<std::int64_t>(r.size()));
    for (std::int64_t size : sizes) PutInt32(out, size);
    for (const Bytes& r : records) PutBytes(out, r);
    return out;
}

struct StoredWall {
    Bytes image;
    Bytes corner;  // empty: no corner picture
};

// The wall section; `sizes` (pairs) empty: the pictures' own sizes.
inline Bytes WallSection(std::int64_t count, const std::vector<StoredWall>& walls, std::vector<std::int64_t> sizes = {}) {
    Bytes out;
    PutInt32(out, count);
    if (sizes.empty())
        for (const StoredWall& w : walls) {
            sizes.push_back(w.corner.empty() ? 0 : static_cast<std::int64_t>(w.image.size()));
            sizes.push_back(static_cast<std::int64_t>(w.corner.empty() ? w.image.size() : w.corner.size()));
        }
    for (std::int64_t size : sizes) PutInt32(out, size);
    for (const StoredWall& w : walls) {
        PutBytes(out, w.image);
        PutBytes(out, w.corner);
    }
    return out;
}

// An object record: type and parameters, frame bytes, then pictures (each
// with its four placement bytes).
inline Bytes ObjectRecordBytes(int type, const std::vector<int>& frames, const std::vector<Bytes>& pictures) {
    Bytes out;
    PutInt32(out, type);
    for (int p = 1; p < 12; ++p) PutInt32(out, p * 10);
    for (int f = 0; f < 42; ++f) PutByte(out, f < static_cast<int>(frames.size()) ? frames[static_cast<std::size_t>(f)] : 0);
    for (const Bytes& picture : pictures) {
        PutByte(out, 64);
        PutByte(out, 48);
        PutByte(out, 0xFE);
        PutByte(out, 3);
        PutBytes(out, picture);
    }
    return out;
}

// Sections of the well-formed episode every damaged one starts from: an
// action level with walls, a door, the hero and one object placed; a story
// text level; a wall without and one with a corner picture; an object with two
// pictures.
inline Bytes GoodLevels() {
    Bytes map;
    PutSkip(map, 0);  // cell (0, 0): left wall 5, top wall 3
    PutByte(map, 5);
    PutSkip(map, 0);
    PutByte(map, 0x80 | 3);
    PutSkip(map, 4);  // cell (1, 1): a door (bit 6) on wall 2
    PutByte(map, 0x40 | 2);
    PutSkip(map, 2);  // final: 6 - 4
    const Bytes placed = {1, 1, 45, 2, 0, 0};
    return Section(2, {ActionLevel("Hall", 3, 2, map, 2, placed), StoryLevel("Intro", "Once upon a time.\nThe end.")});
}
inline Bytes GoodWalls() {
    return WallSection(2, {{PictureBytes(4, 3, 2, 0), {}}, {PictureBytes(2, 2, 1, 1), PictureBytes(3, 1, 2, 0)}});
}
inline Bytes GoodObjects() {
    return Section(1, {ObjectRecordBytes(0, {1, 2, 1}, {PictureBytes(5, 4, 2, 1), PictureBytes(1, 1, 1, 0)})});
}
inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) PutBytes(out, p);
    return out;
}

struct StoredEpisode {
    std::string name;
    Bytes data;
};

// The uncompressed block of a container: name and data of every episode.
inline Bytes EpisodeBlock(const std::vector<StoredEpisode>& episodes) {
    Bytes block;
    for (const StoredEpisode& e : episodes) {
        PutName(block, e.name);
        PutBytes(block, e.data);
    }
    return block;
}

inline Bytes Compress(const Bytes& block) {
    if (lzo_init() != LZO_E_OK) return {};
    Bytes out(block.size() + block.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint length = 0;
    lzo1x_1_compress(block.data(), block.size(), out.data(), &length, work.data());
    out.resize(length);
    return out;
}

// A whole file: magic, count, record sizes and the compressed block. `count`
// and `sizes` replace the true ones when given.
inline Bytes Container(const std::vector<StoredEpisode>& episodes, const char* magic = "CRVN",
                       std::int64_t count = -1000, std::vector<std::int64_t> sizes = {}) {
    Bytes out(magic, magic + 4);
    PutInt32(out, count == -1000 ? static_cast<std::int64_t>(episodes.size()) : count);
    if (sizes.empty())
        for (const StoredEpisode& e : episodes) sizes.push_back(32 + static_cast<std::int64_t>(e.data.size()));
    for (std::int64_t size : sizes) PutInt32(out, size);
    PutBytes(out, Compress(EpisodeBlock(episodes)));
    return out;
}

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

// Whole files the container reader must refuse.
struct RefusedFile {
    const char* name;
    Bytes bytes;
};

inline std::vector<RefusedFile> RefusedFiles() {
    const std::vector<StoredEpisode> one = {{"Only", Join({GoodLevels(), GoodWalls(), GoodObjects()})}};
    const std::int64_t size = 32 + static_cast<std::int64_t>(one[0].data.size());
    std::vector<RefusedFile> out;
    out.push_back({"empty file", {}});
    out.push_back({"shorter than the header", {'C', 'R', 'V', 'N', 1, 0, 0}});
    out.push_back({"bad magic", Container(one, "CRXX")});
    out.push_back({"17 episodes", Container(one, "CRVN", 17, std::vector<std::int64_t>(17, size))});
    out.push_back({"negative episode count", Container(one, "CRVN", -1, {})});
    out.push_back({"size table past the end of the file", Bytes{'C', 'R', 'V', 'N', 4, 0, 0, 0, 40, 0, 0, 0}});
    out.push_back({"record size 31", Container(one, "CRVN", 1, {31})});
    out.push_back({"record size above an episode's capacity", Container(one, "CRVN", 1, {32 + 120008})});
    out.push_back({"block one byte longer than announced", Container(one, "CRVN", 1, {size - 1})});
    out.push_back({"block one byte shorter than announced", Container(one, "CRVN", 1, {size + 1})});
    {
        Bytes cut = Container(one);
        cut.resize(cut.size() - 5);
        out.push_back({"compressed block cut short", cut});
        Bytes longer = Container(one);
        longer.insert(longer.end(), {0x11, 0, 0, 7});
        out.push_back({"bytes after the compressed block", longer});
        Bytes garbage = Container(one);
        for (std::size_t i = 12; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
        out.push_back({"compressed block of garbage", garbage});
    }
    {
        // A block that decompresses to 16 records of full capacity and more.
        const std::vector<StoredEpisode> huge(16, {"Big", Bytes(120007, 0)});
        Bytes file = Container(huge, "CRVN", 16, std::vector<std::int64_t>(16, 32 + 120000));
        out.push_back({"block larger than every record together", file});
    }
    return out;
}

}  // namespace corvane::test

namespace corvane::test {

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

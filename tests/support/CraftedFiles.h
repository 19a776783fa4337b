// Crafted episode files made from bytes: builders for episode data and the
// .ep container, a well-formed episode, and the table of whole files that the
// container reader must refuse, each with a part of the reason it gives.
// Nothing is read from disk.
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

// Whole files the container reader must refuse, and a part of its reason.
struct RefusedFile {
    const char* name;
    Bytes bytes;
    const char* reason;
};

// Made from a file of two episodes, "First" with the well-formed episode and
// "Second" without data.
inline std::vector<RefusedFile> RefusedFiles() {
    const std::vector<StoredEpisode> two = {{"First", Join({GoodLevels(), GoodWalls(), GoodObjects()})}, {"Second", {}}};
    const std::int64_t first = 32 + static_cast<std::int64_t>(two[0].data.size());
    const Bytes good = Container(two);
    const auto cut = [&good](std::size_t length) { return Bytes(good.begin(), good.begin() + static_cast<long>(length)); };
    std::vector<RefusedFile> out;
    out.push_back({"empty file", {}, "0 bytes long, shorter than its 8-byte header"});
    out.push_back({"shorter than the header", cut(7), "7 bytes long, shorter than its 8-byte header"});
    out.push_back({"byte 2 not V", Container(two, "CRXN"), "does not start with the signature CRVN"});
    out.push_back({"byte 3 not N", Container(two, "CRVn"), "does not start with the signature CRVN"});
    out.push_back({"17 episodes", Container(two, "CRVN", 17, std::vector<std::int64_t>(17, 32)),
                   "announces 17 episodes; a file holds 0 to 16"});
    out.push_back({"negative episode count", Container(two, "CRVN", -1, {first, 32}), "announces -1 episodes"});
    out.push_back({"size table cut off", cut(14), "its header is cut off"});
    out.push_back({"size table past the end of the file", Bytes{'C', 'R', 'V', 'N', 4, 0, 0, 0, 40, 0, 0, 0},
                   "its header is cut off"});
    out.push_back({"record size 31", Container(two, "CRVN", 2, {first, 31}), "episode 2 announces 31 bytes"});
    out.push_back({"record size above an episode's capacity", Container(two, "CRVN", 2, {first, 32 + 120008}),
                   "episode 2 announces 120040 bytes"});
    out.push_back({"block one byte longer than announced", Container(two, "CRVN", 2, {first - 1, 32}),
                   "does not hold the announced"});
    out.push_back({"block one byte shorter than announced", Container(two, "CRVN", 2, {first + 1, 32}),
                   "does not hold the announced"});
    out.push_back({"compressed block cut short", cut(good.size() - 5), "its compressed block"});
    {
        Bytes longer = good;
        longer.insert(longer.end(), {0x11, 0, 0, 7});
        out.push_back({"bytes after the compressed block", longer, "its compressed block is damaged"});
        Bytes garbage = good;
        for (std::size_t i = 16; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
        out.push_back({"compressed block of garbage", garbage, "its compressed block"});
    }
    {
        // A block that decompresses to 16 records of full capacity and more.
        const std::vector<StoredEpisode> huge(16, {"Big", Bytes(120007, 0)});
        out.push_back({"block larger than every record together",
                       Container(huge, "CRVN", 16, std::vector<std::int64_t>(16, 32 + 120000)),
                       "does not hold the announced"});
    }
    return out;
}

}  // namespace corvane::test

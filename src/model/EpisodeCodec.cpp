/*
 * Packs the editor's working tables into an episode's bytes and unpacks them again, as three
 * sections in a row: levels, walls, objects. A section starts with a count and a table of sizes,
 * and its entries follow. Encoding goes through Writer, which keeps counting past the end of its
 * buffer, so the same code also measures when given an empty one. Decoding goes through Reader,
 * whose failed reads become the section that is returned. DecodeEpisode fills the tables, while
 * ScanEpisodeData leaves them alone and reports to a visitor; both share ReadMapEntries. Encoding
 * uses static work arrays, so two encodings must not overlap.
 */
#include "model/EpisodeCodec.h"

#include <algorithm>
#include <cstring>

#include "model/Picture.h"
#include "model/StoredPictures.h"

namespace corvane {

namespace {

// Writes little-endian values while they fit; past the capacity it only
// counts, so that a failure can say how large the episode would be.
class Writer {
public:
    explicit Writer(std::span<std::uint8_t> out) : out_(out) {}

    std::size_t Pos() const { return pos_; }
    bool Overflowed() const { return pos_ > out_.size(); }
    std::size_t Capacity() const { return out_.size(); }

    void Byte(std::uint8_t value) {
        if (pos_ < out_.size()) out_[pos_] = value;
        ++pos_;
    }
    // A value that would fit only in part is not stored at all, but its four bytes still count
    // towards the position.
    void Int32(std::int32_t value) {
        if (pos_ + 4 <= out_.size()) Store(pos_, value);
        pos_ += 4;
    }
    void Bytes(const std::uint8_t* bytes, std::size_t count) {
        if (pos_ + count <= out_.size()) std::memcpy(out_.data() + pos_, bytes, count);
        pos_ += count;
    }
    // Leaves room for `count` int32 values and returns where they go.
    std::size_t Reserve(std::size_t count) {
        const std::size_t at = pos_;
        pos_ += 4 * count;
        return at;
    }
    // Fills in a field set aside by Reserve without moving the position. Sizes stand before the
    // entries they measure, so they are known only once those entries have been written.
    void Patch(std::size_t at, std::int32_t value) {
        if (at + 4 <= out_.size()) Store(at, value);
    }
    // One or two bytes; the caller keeps count within 0..32767.
    void SkipCount(int count) {
        // Below 128 the top bit is clear and one byte is enough. From 128 on, the first byte has
        // its top bit set and carries the high seven bits, so the high part comes first here,
        // unlike in the int32 values. For example 300 is stored as 0x81 0x2C and read back as 1 *
        // 256 + 44; 32767 becomes 0xFF 0xFF, the most two bytes can hold.
        if (count < 128) {
            Byte(static_cast<std::uint8_t>(count));
        } else {
            Byte(static_cast<std::uint8_t>(0x80 | (count >> 8)));
            Byte(static_cast<std::uint8_t>(count & 0xFF));
        }
    }

private:
    void Store(std::size_t at, std::int32_t value) {
        // Shifting an unsigned copy gives the same byte order on every machine and keeps the bits
        // of negative values.
        const auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }

    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

// Reads little-endian values from the first n bytes; a read that would pass
// them fails and leaves the position where it was.
class Reader {
public:
    Reader(const std::uint8_t* data, std::int64_t n) : data_(data), n_(n) {}

    std::int64_t Pos() const { return pos_; }
    // Does no check of its own: the callers test the target with Within before they move there.
    void Seek(std::int64_t pos) { pos_ = pos; }
    // Positions are 64-bit, so adding a size taken from the data, which is at most a 32-bit value,
    // cannot wrap round and pass the test. A negative count fails.
    bool Within(std::int64_t count) const { return count >= 0 && pos_ + count <= n_; }
    std::int64_t Left() const { return n_ - pos_; }

    bool Byte(std::uint8_t& value) {
        if (!Within(1)) return false;
        value = data_[pos_++];
        return true;
    }
    bool Int32(std::int32_t& value) {
        if (!Within(4)) return false;
        std::uint32_t u = 0;
        // The value is put together unsigned, since the fourth byte may reach the sign bit; the
        // cast afterwards restores negative numbers.
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        value = static_cast<std::int32_t>(u);
        pos_ += 4;
        return true;
    }
    bool Bytes(void* out, std::int64_t count) {
        if (!Within(count)) return false;
        std::memcpy(out, data_ + pos_, static_cast<std::size_t>(count));
        pos_ += count;
        return true;
    }
    // Gives a pointer without consuming anything. The callers bound what they read through it with
    // Within or Left.
    const std::uint8_t* Here() const { return data_ + pos_; }
    bool SkipCount(int& count) {
        std::uint8_t first = 0, second = 0;
        if (!Byte(first)) return false;
        if ((first & 0x80) == 0) {
            count = first;
            return true;
        }
        if (!Byte(second)) return false;
        count = (first & 0x7F) * 256 + second;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::int64_t n_;
    std::int64_t pos_ = 0;
};

// A section's count (0 to `max`) and then `perEntry` sizes for each entry,
// none negative.
bool ReadSizes(Reader& in, int max, std::int32_t& count, std::int32_t* sizes, int perEntry = 1) {
    // The count is checked before the loop uses it, so `sizes` needs room for max * perEntry
    // values and no more. Walls pass perEntry 2: three walls bring six sizes.
    if (!in.Int32(count) || count < 0 || count > max) return false;
    for (int i = 0; i < count * perEntry; ++i)
        if (!in.Int32(sizes[i]) || sizes[i] < 0) return false;
    return true;
}

Outcome Fail(std::string reason) {
    return Outcome::Refused(std::move(reason));
}

// Levels are counted from 0 in the tables but from 1 in messages, so index 0 reads as "Level 1".
std::string LevelLabel(int index, const LevelRecord& level) {
    return "Level " + std::to_string(index + 1) + " (\"" + std::string(NameView(level.name)) + "\")";
}

std::string TooLarge(std::size_t capacity) {
    return "The episode needs more than the " + std::to_string(capacity) + " bytes an episode can hold.";
}

std::string RunTooLong(int index, const LevelRecord& level) {
    return LevelLabel(index, level) + " cannot be stored: its map has more than " +
           std::to_string(kMaxSkipCount) +
           " empty edge positions in a row. Draw a wall into the large empty area or make the "
           "map smaller.";
}

// Writes one map entry (left edge first, then top edge) of the cell at
// `position`; refused with why it cannot be stored.
Outcome WriteCellEntries(Writer& out, const LevelRecord& level, int index, const MapCell& cell,
                             int position, int& last) {
    const WallCode values[2] = {cell.leftWall, cell.topWall};
    for (int k = 0; k < 2; ++k) {
        const WallCode value = values[k];
        // A negative value means that the edge is empty; it costs no output and simply lengthens
        // the next skip.
        if (value < 0) continue;
        if (value > 127)
            return Fail(LevelLabel(index, level) + " cannot be stored: its map holds the wall value " +
                        std::to_string(value) + ", above the largest storable value 127.");
        if (position - last > kMaxSkipCount) return Fail(RunTooLong(index, level));
        // Skips are counted from the previous entry's position, not from the one after it. When a
        // cell has both edges, the top edge therefore follows with a skip of 0.
        out.SkipCount(position - last);
        // The top bit tells a top edge from a left one, which is why wall values have to stay
        // within seven bits. Wall 5 is stored as 0x05 on the left edge and as 0x85 on the top
        // edge.
        out.Byte(static_cast<std::uint8_t>(value | (k == 0 ? 0x00 : 0x80)));
        last = position;
    }
    return {};
}

// The map code of one action level; refused with why it cannot be stored.
//
// The cells are stored column by column but written row by row. One pass
// along the columns collects the cells that hold anything, as (row, column)
// pairs; a counting sort by row then gives them in writing order, columns
// ascending within a row. Every such cell costs at least two bytes of output,
// so an episode that fits its slot has fewer than kMaxEntries of them; a map
// with more (one that cannot be stored anyway) is written by the plain row
// scan so that the failure can still say how large the episode would be.
Outcome WriteMapCode(Writer& out, const LevelRecord& level, int index, bool stopWhenFull) {
    const int width = level.width;
    const int height = level.height;
    // For a capacity of 120007 bytes this is 60004: that many cells at two bytes each would take
    // 120008, one byte more than an episode has.
    constexpr int kMaxEntries = kEpisodeDataCapacity / 2 + 1;
    static std::uint8_t entryRow[kMaxEntries];
    static std::uint8_t entryColumn[kMaxEntries];
    static std::uint8_t sortedColumn[kMaxEntries];
    int rowStart[kMapSize + 1] = {};
    int entries = 0;
    // Cells go in blocks of 8, read as 32-bit words: a cell is empty when both
    // 16-bit halves have their sign bit set, so a block whose words all have
    // both sign bits set is skipped at once. The table has 256 rows, so a last
    // partial block stays inside it; rows from `height` on are not taken.
    static_assert(sizeof(MapCell) == 4 && kMapSize % 8 == 0);
    // Rounded up, so a height of 20 gives 3 blocks: rows 0 to 23 are loaded, and the std::min
    // below drops rows 20 to 23.
    const int blocks = (height + 7) / 8;
    for (int x = 0; x < width && entries <= kMaxEntries; ++x) {
        const MapCell* column = level.cells[x];
        for (int b = 0; b < blocks && entries <= kMaxEntries; ++b) {
            std::uint32_t words[8];
            std::memcpy(words, &column[8 * b], sizeof words);
            std::uint32_t used = 0;
            // Inverting turns a clear sign bit, which means a value of 0 or more, into a set bit.
            // A cell with a left wall of 5 and an empty top edge leaves one bit set in `used`, so
            // its block is looked at cell by cell.
            for (int k = 0; k < 8; ++k) used |= ~words[k] & 0x80008000u;
            if (used == 0) continue;
            for (int y = 8 * b; y < std::min(8 * b + 8, height); ++y) {
                if ((~words[y - 8 * b] & 0x80008000u) == 0) continue;
                // The arrays are full, so this cell is not stored. Raising the count to one past
                // the limit marks the overflow and also ends both outer loops. A map with exactly
                // kMaxEntries used cells does not get here and is still sorted.
                if (entries == kMaxEntries) {
                    ++entries;
                    break;
                }
                entryRow[entries] = static_cast<std::uint8_t>(y);
                entryColumn[entries] = static_cast<std::uint8_t>(x);
                // Row y is counted one place further on, so that the running sum below turns the
                // counts into the index where each row starts.
                ++rowStart[y + 1];
                ++entries;
            }
        }
    }

    int last = 0;  // position y * width + x of the last entry
    // The used cells alone already outgrow an episode, so a caller that does not need the exact
    // size is spared the full row scan.
    if (entries > kMaxEntries && stopWhenFull) return Fail(TooLarge(out.Capacity()));
    if (entries > kMaxEntries) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Outcome written = WriteCellEntries(out, level, index, level.cells[x][y], y * width + x, last);
                    !written)
                    return written;
    } else {
        // If rows 0, 1 and 2 hold 2, 0 and 3 entries, the array goes from 0, 2, 0, 3 to 0, 2, 2,
        // 5. Row 1 is then the empty range 2 to 2, and row 2 takes indexes 2 to 4.
        for (int y = 0; y < kMapSize; ++y) rowStart[y + 1] += rowStart[y];
        int fill[kMapSize];
        // The sort moves these cursors forward as it places entries. rowStart itself has to stay
        // as it is, because the loop below takes the bounds of each row from it.
        std::memcpy(fill, rowStart, sizeof fill);
        // The entries were collected by ascending column and are placed in that order, so columns
        // stay ascending within a row. The skips depend on this: a position lower than `last`
        // would give a negative count.
        for (int e = 0; e < entries; ++e) sortedColumn[fill[entryRow[e]]++] = entryColumn[e];
        for (int y = 0; y < height; ++y) {
            for (int e = rowStart[y]; e < rowStart[y + 1]; ++e) {
                const int x = sortedColumn[e];
                if (Outcome written = WriteCellEntries(out, level, index, level.cells[x][y], y * width + x, last);
                    !written)
                    return written;
            }
        }
    }
    // The closing skip takes the reader to the end of the map, which is how it knows to stop. In a
    // map 10 wide and 5 high with its last entry at position 42 it is 8, and 42 + 8 reaches 50. In
    // an empty map it is the whole area, so an empty map of more than 32767 cells is refused.
    const int final = height * width - last;
    if (final > kMaxSkipCount) return Fail(RunTooLong(index, level));
    out.SkipCount(final);
    return {};
}

}  // namespace

const char* SectionName(DecodeSection section) {
    switch (section) {
        case DecodeSection::Levels: return "levels";
        case DecodeSection::Walls: return "walls";
        case DecodeSection::Objects: return "objects";
        case DecodeSection::None: break;
    }
    return "";
}

namespace {

// One level's entry of the levels section: its name, then its map, placed
// entries and colours, or its story text. Refused with why it cannot be stored.
Outcome WriteLevel(Writer& out, const LevelRecord& level, int i, bool stopWhenFull) {
    // The whole fixed-length field is written, whatever the length of the name, so a name does not
    // change the size of the entry.
    out.Bytes(level.name, kNameLength);
    if (level.kind == LevelKind::Action) {
        // The width may not be 0, because a width and height of 0 mark a story text level in the
        // stored data. Both sides have to fit one byte. This check also has to come before
        // WriteMapCode, which indexes the cells by these sizes.
        if (level.width < 1 || level.width > kMaxMapDimension || level.height < 0 || level.height > kMaxMapDimension)
            return Fail(LevelLabel(i, level) + " cannot be stored: its map is " + std::to_string(level.width) + " x " +
                        std::to_string(level.height) + " cells; a stored map is 1 to 255 cells wide and at most 255 high.");
        if (level.placedCount < 0 || level.placedCount > kMaxPlaced)
            return Fail(LevelLabel(i, level) + " cannot be stored: its placed object count is out of range.");
        out.Byte(static_cast<std::uint8_t>(level.width));
        out.Byte(static_cast<std::uint8_t>(level.height));
        if (Outcome written = WriteMapCode(out, level, i, stopWhenFull); !written) return written;
        out.Int32(level.placedCount);
        // Copies the placed objects as one run of bytes starting at the first one's x. This relies
        // on PlacedObject being exactly 3 bytes without padding, which ScanEpisodeData asserts.
        out.Bytes(&level.placed[0].x, 3 * static_cast<std::size_t>(level.placedCount));
        out.Byte(static_cast<std::uint8_t>(level.ceilingColor));
        out.Byte(static_cast<std::uint8_t>(level.floorColor));
    } else {
        // Two zero bytes where the map's size would be tell the reader that a text follows. The
        // text ends with a zero byte of its own.
        out.Byte(0);
        out.Byte(0);
        out.Bytes(level.text, TextView(level).size());
        out.Byte(0);
    }
    return {};
}

// The walls and objects sections. Refused with why they cannot be stored.
Outcome WriteLibraries(Writer& out, const EditorModel& model) {
    out.Int32(model.wallCount);
    // Two sizes for each wall are set aside here and patched once its pictures have been written.
    const std::size_t wallSizes = out.Reserve(2 * static_cast<std::size_t>(model.wallCount));
    for (int i = 0; i < model.wallCount; ++i) {
        const WallRecord& wall = model.walls[i];
        // A picture read from a damaged file may claim more than its slot.
        const int image = std::min(PictureLength(wall.image), kPictureCapacity);
        out.Bytes(wall.image, static_cast<std::size_t>(image));
        // Without a corner picture the first size is 0 and the second is the image's. With one,
        // the first is the image's and the second the corner's. An image of 1000 bytes gives 0,
        // 1000 on its own and 1000, 1200 beside a corner picture of 1200. The decoder recognises a
        // wall without a corner picture by that first 0.
        std::int32_t first = 0, second = image;
        if (wall.useCornerImage != 0) {
            const int corner = std::min(PictureLength(wall.cornerImage), kPictureCapacity);
            out.Bytes(wall.cornerImage, static_cast<std::size_t>(corner));
            first = image;
            second = corner;
        }
        out.Patch(wallSizes + 8 * static_cast<std::size_t>(i), first);
        out.Patch(wallSizes + 8 * static_cast<std::size_t>(i) + 4, second);
    }

    out.Int32(model.objectCount);
    const std::size_t objectSizes = out.Reserve(static_cast<std::size_t>(model.objectCount));
    for (int i = 0; i < model.objectCount; ++i) {
        const ObjectRecord& object = model.objects[i];
        const std::size_t start = out.Pos();
        for (std::int32_t param : object.params) out.Int32(param);
        const int pictureCount = std::clamp(object.pictureCount, 0, kMaxPictures);
        for (std::int32_t frame : object.frames)
            out.Byte(static_cast<std::uint8_t>((frame >= 0 && frame <= pictureCount) ? frame : 0));
        const int stored = StoredPictureCount(object);
        for (int m = 0; m < stored; ++m) {
            const ObjectPicture& picture = object.pictures[m];
            const int length = PictureLength(picture.picture);
            // Refused rather than cut short as walls are: an object picture has no size field, and
            // the decoder works out its length from the picture's own first bytes, so a shortened
            // one would throw off whatever follows it.
            if (length > kPictureCapacity)
                return Fail("Object " + std::to_string(i + 1) + " cannot be stored: its picture " + std::to_string(m + 1) +
                            " claims " + std::to_string(length) + " bytes, more than the 3314 a picture holds.");
            // One copy takes the 4 bytes that start at horizSize together with the picture right
            // behind them, so these members have to stay adjacent and in this order.
            out.Bytes(&picture.horizSize, 4 + static_cast<std::size_t>(length));
        }
        out.Patch(objectSizes + 4 * static_cast<std::size_t>(i), static_cast<std::int32_t>(out.Pos() - start));
    }
    return {};
}

// Has to hold before anything is written: a negative count would turn into a huge size in Reserve,
// and one above its maximum would run past the tables.
bool CountsInRange(const EditorModel& model) {
    return model.levelCount >= 0 && model.levelCount <= kMaxLevels && model.wallCount >= 0 &&
           model.wallCount <= kMaxWalls && model.objectCount >= 0 && model.objectCount <= kMaxObjects;
}

}  // namespace

EncodeOutcome EncodeEpisodeData(EditorModel& model, std::span<std::uint8_t> buffer, bool stopWhenFull) {
    if (!CountsInRange(model))
        return Fail("The episode cannot be stored: its level, wall or object count is out of range.");

    Writer out(buffer);

    out.Int32(model.levelCount);
    const std::size_t levelSizes = out.Reserve(static_cast<std::size_t>(model.levelCount));
    for (int i = 0; i < model.levelCount; ++i) {
        LevelRecord& level = model.levels[i];
        const std::size_t start = out.Pos();
        // Comes before the write because the whole name field goes out, including whatever stands
        // after the name's end.
        NormaliseName(level.name);
        if (Outcome written = WriteLevel(out, level, i, stopWhenFull); !written) return written;
        out.Patch(levelSizes + 4 * static_cast<std::size_t>(i), static_cast<std::int32_t>(out.Pos() - start));
        // Tested after each level, so with stopWhenFull at most one level is encoded beyond the
        // point where the buffer is full. Otherwise encoding runs to the end and the message below
        // can give the full size.
        if (stopWhenFull && out.Overflowed()) return Fail(TooLarge(buffer.size()));
    }

    if (Outcome written = WriteLibraries(out, model); !written) return written;

    if (out.Overflowed())
        return Fail("The episode needs " + std::to_string(out.Pos()) + " bytes, more than the " +
                    std::to_string(buffer.size()) +
                    " an episode can hold. Make maps smaller or remove levels, walls, objects or "
                    "pictures.");
    return EncodeOutcome::Done(static_cast<int>(out.Pos()));
}

std::int64_t EncodedLevelSize(const LevelRecord& level) {
    // With an empty buffer the writer merely counts. Stopping when full is turned off, as it could
    // refuse a large map instead of measuring it. The index 0 serves only the failure text, which
    // is dropped here.
    Writer out({});
    if (!WriteLevel(out, level, 0, false)) return -1;
    return static_cast<std::int64_t>(out.Pos());
}

std::int64_t EncodedFrameSize(const EditorModel& model) {
    if (!CountsInRange(model)) return -1;
    Writer out({});
    // The level count and one size field per level belong to the frame: with 3 levels that is 4 +
    // 12 = 16 bytes before the walls begin.
    out.Int32(model.levelCount);
    out.Reserve(static_cast<std::size_t>(model.levelCount));
    if (!WriteLibraries(out, model)) return -1;
    return static_cast<std::int64_t>(out.Pos());
}

EncodeOutcome EncodeEpisode(EditorModel& model) {
    if (!EpisodeSelected(model)) return {};
    static std::uint8_t scratch[kEpisodeDataCapacity];
    // Encoding into a separate buffer keeps the slot's old bytes whole if it fails; they are
    // replaced only after it has succeeded.
    EncodeOutcome result = EncodeEpisodeData(model, scratch);
    if (!result) return result;
    EpisodeSlot& slot = model.episodes[model.selectedEpisode];
    std::memcpy(slot.data, scratch, static_cast<std::size_t>(result.Value()));
    slot.length = result.Value();
    return result;
}

namespace {

// The map entries of a stored level of `width` x `height` cells: calls
// edge(x, y, top, code) for each edge that holds a wall or a door, in the
// stored order. False when the data end inside them.
template <class EdgeFn>
bool ReadMapEntries(Reader& in, int width, int height, EdgeFn&& edge) {
    const int positions = width * height;
    int position = 0;
    for (;;) {
        int skip = 0;
        if (!in.SkipCount(skip)) return false;
        position += skip;
        // The end is tested before a value is read, since no value byte follows the closing skip.
        // Leaving here also keeps x and y inside the map and `position` from growing without
        // limit.
        if (position >= positions) return true;
        std::uint8_t value = 0;
        if (!in.Byte(value)) return false;
        // Positions run along the rows: in a map 10 wide, position 42 is x 2, y 4. The width must
        // not be 0, and both callers reject that first.
        const int x = position % width;
        const int y = position / width;
        if (value & 0x80)
            edge(x, y, true, static_cast<WallCode>(value & 0x7F));
        else
            edge(x, y, false, static_cast<WallCode>(value));
    }
}

bool DecodeLevel(Reader& in, LevelRecord& level) {
    if (!in.Bytes(level.name, kNameLength)) return false;
    // The stored field may use all kNameLength bytes without a zero, so the array has one more
    // byte for the terminator.
    level.name[kNameLength] = 0;
    std::uint8_t width = 0, height = 0;
    if (!in.Byte(width) || !in.Byte(height)) return false;

    if (width == 0 && height == 0) {
        // The format stores no map for a story text level: it gets a new level's.
        ResetLevelMap(level);
        level.kind = LevelKind::StoryText;
        // The text ends at its zero byte, at the end of the data or at kMaxTextLength, whichever
        // comes first. A text without a terminator is therefore cut off rather than refused.
        const auto limit = static_cast<std::size_t>(std::min<std::int64_t>(in.Left(), kMaxTextLength));
        const auto* text = in.Here();
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(text, 0, limit));
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - text) : limit;
        std::memcpy(level.text, text, length);
        level.text[length] = 0;
        return true;
    }
    // A map without columns but with a height is damaged data, and it would make ReadMapEntries
    // divide by 0. A height of 0 with a real width is accepted as a map without cells.
    if (width == 0) return false;

    level.kind = LevelKind::Action;
    level.text[0] = 0;
    level.width = width;
    level.height = height;
    // Bytes of 0xFF make both values of a cell -1, which means no wall. The stored code lists just
    // the used edges, so the others have to be cleared first.
    for (int x = 0; x < width; ++x)
        std::memset(level.cells[x], 0xFF, sizeof(MapCell) * height);
    const bool read = ReadMapEntries(in, width, height, [&level](int x, int y, bool top, WallCode code) {
        MapCell& cell = level.cells[x][y];
        (top ? cell.topWall : cell.leftWall) = code;
    });
    if (!read) return false;
    std::int32_t placed = 0;
    if (!in.Int32(placed) || placed < 0 || placed > kMaxPlaced) return false;
    level.placedCount = placed;
    std::uint8_t ceiling = 0, floor = 0;
    if (!in.Bytes(&level.placed[0].x, 3 * static_cast<std::int64_t>(placed)) || !in.Byte(ceiling) ||
        !in.Byte(floor))
        return false;
    level.ceilingColor = ceiling;
    level.floorColor = floor;
    return true;
}

// Copies at most a slot's worth of a stored wall picture. Bytes its header
// claims but the data lacks read as 0, so nothing of an earlier picture shows.
bool DecodeWallPicture(Reader& in, std::int32_t size, PictureSlot& picture) {
    if (!in.Within(size)) return false;
    const int copied = std::min<int>(size, kPictureCapacity);
    in.Bytes(picture, copied);
    // The picture's length is worked out from its first two bytes, so these must not be left over
    // from an earlier picture when fewer than two were copied.
    if (copied < 2) std::memset(picture + copied, 0, static_cast<std::size_t>(2 - copied));
    const int length = std::min(PictureLength(picture), kPictureCapacity);
    // If the header claims 500 bytes and 300 were copied, bytes 300 to 499 are set to 0.
    if (copied < length) std::memset(picture + copied, 0, static_cast<std::size_t>(length - copied));
    return true;
}

DecodeSection DecodeData(EditorModel& model, Reader& in) {
    // Levels.
    std::int32_t levelCount = 0;
    std::int32_t levelSizes[kMaxLevels];
    if (!ReadSizes(in, kMaxLevels, levelCount, levelSizes)) return DecodeSection::Levels;
    for (int i = 0; i < levelCount; ++i) {
        const std::int64_t end = in.Pos() + levelSizes[i];
        if (!in.Within(levelSizes[i]) || !DecodeLevel(in, model.levels[i])) return DecodeSection::Levels;
        // The next level starts where the size table says, not where decoding stopped, so extra
        // bytes in an entry are passed over.
        in.Seek(end);
    }
    // Set after the last level has been read. On an earlier return the count keeps the 0 that
    // DecodeEpisode gave it, even though some records have already been overwritten.
    model.levelCount = levelCount;

    // Walls.
    std::int32_t wallCount = 0;
    std::int32_t wallSizes[kMaxWalls][2];
    if (!ReadSizes(in, kMaxWalls, wallCount, &wallSizes[0][0], 2)) return DecodeSection::Walls;
    for (int i = 0; i < wallCount; ++i) {
        WallRecord& wall = model.walls[i];
        if (wallSizes[i][0] == 0) {
            wall.useCornerImage = 0;
            if (!DecodeWallPicture(in, wallSizes[i][1], wall.image)) return DecodeSection::Walls;
            // No corner picture is stored for this wall, so the slot gets the default one instead
            // of keeping that of a wall held here before.
            SetDefaultWallPicture(wall.cornerImage);
        } else {
            wall.useCornerImage = 1;
            if (!DecodeWallPicture(in, wallSizes[i][0], wall.image) ||
                !DecodeWallPicture(in, wallSizes[i][1], wall.cornerImage))
                return DecodeSection::Walls;
        }
    }
    model.wallCount = wallCount;

    // Objects.
    std::int32_t objectCount = 0;
    std::int32_t objectSizes[kMaxObjects];
    if (!ReadSizes(in, kMaxObjects, objectCount, objectSizes)) return DecodeSection::Objects;
    for (int i = 0; i < objectCount; ++i) {
        ObjectRecord& object = model.objects[i];
        const std::int64_t end = in.Pos() + objectSizes[i];
        if (!in.Within(objectSizes[i])) return DecodeSection::Objects;
        for (std::int32_t& param : object.params)
            if (!in.Int32(param)) return DecodeSection::Objects;
        std::uint8_t frames[kFrameCount];
        if (!in.Bytes(frames, kFrameCount)) return DecodeSection::Objects;
        int pictureCount = 0;
        for (int f = 0; f < kFrameCount; ++f) {
            object.frames[f] = frames[f];
            // The highest frame number doubles as the number of pictures that follow: frames 0, 2
            // and 1 mean two pictures.
            pictureCount = std::max<int>(pictureCount, frames[f]);
        }
        if (pictureCount > kMaxPictures) return DecodeSection::Objects;
        object.pictureCount = pictureCount;
        ClearPictureMarks(object);
        for (int m = 0; m < pictureCount; ++m) {
            // The picture's length comes from its first two bytes, which stand behind the 4 bytes
            // that start at horizSize. All six must be there before they are looked at.
            if (!in.Within(6)) return DecodeSection::Objects;
            const std::int64_t length = 4 + PictureLength(in.Here()[4], in.Here()[5]);
            if (length > 4 + kPictureCapacity || !in.Bytes(&object.pictures[m].horizSize, length))
                return DecodeSection::Objects;
        }
        in.Seek(end);
    }
    model.objectCount = objectCount;
    return DecodeSection::None;
}

}  // namespace

DecodeSection ScanEpisodeData(const EpisodeSlot& slot, EpisodeDataVisitor& visitor) {
    if (slot.length == 0) return DecodeSection::None;
    if (slot.length < 0 || slot.length > kEpisodeDataCapacity) return DecodeSection::Levels;
    Reader in(slot.data, slot.length);
    std::int32_t levelCount = 0;
    std::int32_t levelSizes[kMaxLevels];
    if (!ReadSizes(in, kMaxLevels, levelCount, levelSizes)) return DecodeSection::Levels;
    for (int i = 0; i < levelCount; ++i) {
        const std::int64_t end = in.Pos() + levelSizes[i];
        StoredLevel level;
        level.index = i;
        std::uint8_t width = 0, height = 0;
        // Covers the name and both size bytes at once, which is why the two Byte calls below need
        // no check.
        if (!in.Within(levelSizes[i]) || !in.Within(kNameLength + 2)) return DecodeSection::Levels;
        const auto* name = reinterpret_cast<const char*>(in.Here());
        // The name, the text and the placed entries are views into the slot's own bytes; a visitor
        // that wants to keep them after the slot changes has to copy them.
        level.name = std::string_view(name, strnlen(name, kNameLength));
        in.Seek(in.Pos() + kNameLength);
        in.Byte(width);
        in.Byte(height);
        if (width == 0 && height == 0) {
            level.kind = LevelKind::StoryText;
            const auto limit = static_cast<std::size_t>(std::min<std::int64_t>(in.Left(), kMaxTextLength));
            const auto* text = reinterpret_cast<const char*>(in.Here());
            level.text = std::string_view(text, strnlen(text, limit));
        } else {
            if (width == 0) return DecodeSection::Levels;
            level.width = width;
            level.height = height;
            const bool read = ReadMapEntries(in, width, height, [&visitor, &in, i](int x, int y, bool top, WallCode code) {
                // The edge's byte has just been read, so it stands one before the current
                // position.
                visitor.EdgeAt(i, x, y, top, code, in.Pos() - 1);
            });
            std::int32_t placed = 0;
            // The 2 stands for the two colour bytes after the placed entries. `placed` is limited
            // before it is multiplied.
            if (!read || !in.Int32(placed) || placed < 0 || placed > kMaxPlaced || !in.Within(3 * placed + 2))
                return DecodeSection::Levels;
            static_assert(sizeof(PlacedObject) == 3, "placed entries are stored as they lie in memory");
            level.placed = {reinterpret_cast<const PlacedObject*>(in.Here()), static_cast<std::size_t>(placed)};
        }
        visitor.Level(level);
        in.Seek(end);
    }

    std::int32_t wallCount = 0;
    std::int32_t wallSizes[2 * kMaxWalls];
    if (!ReadSizes(in, kMaxWalls, wallCount, wallSizes, 2)) return DecodeSection::Walls;
    std::int64_t wallBytes = 0;
    // The pictures are not looked at here, so their sizes are added up and passed over in one
    // step. The sum is 64-bit because many large sizes could exceed an int32.
    for (int i = 0; i < 2 * wallCount; ++i) wallBytes += wallSizes[i];
    if (!in.Within(wallBytes)) return DecodeSection::Walls;
    in.Seek(in.Pos() + wallBytes);

    std::int32_t objectCount = 0;
    std::int32_t objectSizes[kMaxObjects];
    if (!ReadSizes(in, kMaxObjects, objectCount, objectSizes)) return DecodeSection::Objects;
    visitor.Libraries(wallCount, objectCount);
    for (int i = 0; i < objectCount; ++i) {
        const std::int64_t end = in.Pos() + objectSizes[i];
        std::int32_t params[kParamCount];
        if (!in.Within(objectSizes[i])) return DecodeSection::Objects;
        for (std::int32_t& param : params)
            if (!in.Int32(param)) return DecodeSection::Objects;
        visitor.Object(i, params);
        // Moves past the frames and pictures, which are not reported.
        in.Seek(end);
    }
    return DecodeSection::None;
}

DecodeSection DecodeEpisode(EditorModel& model) {
    if (!EpisodeSelected(model)) return DecodeSection::None;
    const EpisodeSlot& slot = model.episodes[model.selectedEpisode];
    // Clears the selection and the counts before the data are looked at, so an empty or unreadable
    // slot leaves empty tables rather than those of the episode before.
    model.selectedLevel = -1;
    model.levelCount = 0;
    model.wallCount = 0;
    model.objectCount = 0;
    if (slot.length == 0) return DecodeSection::None;
    if (slot.length < 0 || slot.length > kEpisodeDataCapacity) return DecodeSection::Levels;
    Reader in(slot.data, slot.length);
    return DecodeData(model, in);
}

}  // namespace corvane

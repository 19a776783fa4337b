/*
 * Turns a part into one flat byte string and back, for handing parts between editors. Writing
 * appends fixed-width values through a Writer, and each count or size is clamped first, so a bad
 * count in the part can't run past its arrays. Reading walks the same fields in the same order
 * with a Reader that consumes the input from the front. The first value that fails a check throws
 * Damaged, which only ReadPartBytes catches and turns into a refusal. The write and read functions
 * come in pairs, so a change to the layout must be made on both sides and needs a new kVersion.
 */
#include "model/PartBytes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "model/MapCells.h"
#include "model/Picture.h"

namespace corvane {

static_assert(std::endian::native == std::endian::little, "the binary form is written as the memory holds it");

namespace {

constexpr char kMagic[8] = {'C', 'R', 'V', 'N', 'P', 'A', 'R', 'T'};
// The reader accepts only this exact number, so bytes written under any other value are refused
// rather than partly understood.
constexpr std::uint8_t kVersion = 1;

// Brings a stored count into 0..most before it drives a loop or a copy: -3 becomes 0, and a count
// above an array's size becomes that size.
int Clamp(std::int32_t value, int most) { return std::clamp(value, 0, most); }

// ---- writing ----

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    template <class T>
    void Put(T value) {
        // The width written is the width of T, which is why callers cast explicitly: an int passed
        // without a cast would take four bytes where the reader expects one or two.
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void Bytes(const void* bytes, std::size_t count) { out_.append(static_cast<const char*>(bytes), count); }
    void Picture(const PictureSlot& picture) {
        // A header may describe more bytes than a slot holds; the cap keeps the copy inside the
        // slot.
        const int length = std::min(PictureLength(picture), kPictureCapacity);
        Put(static_cast<std::uint16_t>(length));
        Bytes(picture, static_cast<std::size_t>(length));
    }

private:
    std::string& out_;
};

void WriteCells(Writer& out, const Part& part, int columns, int rows) {
    const auto& grid = PartGrid(part);
    // The grid is indexed [x][y], so the first `rows` cells of a column lie side by side and go
    // out in one copy. A region of 3 x 2 cells is written as 4 columns of 3 cells, 12 in all.
    for (int x = 0; x < columns; ++x) out.Bytes(grid[x], sizeof(MapCell) * static_cast<std::size_t>(rows));
}

void WriteEntries(Writer& out, const PlacedObject* entries, int count) {
    // The count goes first because the reader needs it to know how many bytes the entries take: 5
    // entries of 3 bytes make 4 + 15 = 19 bytes.
    out.Put(static_cast<std::int32_t>(count));
    out.Bytes(entries, sizeof(PlacedObject) * static_cast<std::size_t>(count));
}

// The length varies: without a hero only the flags are written. A level leaves out the carried
// flag, since ReadLevel sets both fields from the one hero flag.
void WriteHero(Writer& out, const Part& part, bool carriedToo) {
    out.Put(static_cast<std::uint8_t>(part.hasHero != 0));
    if (carriedToo) out.Put(static_cast<std::uint8_t>(part.hasHero != 0 && part.heroCarried != 0));
    if (part.hasHero != 0) out.Bytes(&part.hero, sizeof part.hero);
}

void WriteLibrary(Writer& out, const Part& part) {
    const int walls = Clamp(part.wallCount, kMaxWalls);
    out.Put(static_cast<std::int32_t>(walls));
    for (int k = 0; k < walls; ++k) {
        const WallRecord& wall = part.walls[k];
        out.Put(part.wallNumber[k]);
        out.Picture(wall.image);
        out.Put(static_cast<std::uint8_t>(wall.useCornerImage != 0));
        // The corner image follows only when the flag just written is 1; ReadLibrary decides by
        // that same flag whether to expect one.
        if (wall.useCornerImage != 0) out.Picture(wall.cornerImage);
    }
    const int objects = Clamp(part.objectCount, kMaxObjects);
    out.Put(static_cast<std::int32_t>(objects));
    for (int k = 0; k < objects; ++k) {
        const ObjectRecord& object = part.objects[k];
        out.Put(part.objectNumber[k]);
        out.Bytes(object.params, sizeof object.params);
        out.Bytes(object.frames, sizeof object.frames);
        const int pictures = Clamp(object.pictureCount, kMaxPictures);
        out.Put(static_cast<std::uint8_t>(pictures));
        for (int m = 0; m < pictures; ++m) {
            const ObjectPicture& picture = object.pictures[m];
            // Relies on the four placement bytes being the first members of ObjectPicture, in the
            // order of the form; ReadLibrary fills them the same way.
            out.Bytes(&picture, 4);   // the placement bytes
            out.Picture(picture.picture);
        }
    }
}

// ---- reading ----

struct Damaged {
    // Carries the reason from any depth of the reading functions to ReadPartBytes, so none of them
    // has to return or pass on an error.
    std::string what;
};
// The pieces of the sentence, appended (g++ 12 warns wrongly on chains of +).
[[noreturn]] void Bad(std::initializer_list<std::string_view> pieces) {
    Damaged damaged;
    // The pieces may view temporary strings made by Number, which live only until the calling
    // expression ends; they are copied here before the throw.
    for (const std::string_view piece : pieces) damaged.what.append(piece);
    throw damaged;
}
std::string Number(long long value) { return std::to_string(value); }

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <class T>
    T Get(const char* what) {
        T value;
        Take(&value, sizeof value, what);
        return value;
    }
    void Take(void* into, std::size_t count, const char* what) {
        // The length is checked before anything is copied or consumed, so a truncated input is
        // refused with the name of the field it breaks off in.
        if (bytes_.size() < count) Bad({"it ends inside ", what});
        std::memcpy(into, bytes_.data(), count);
        bytes_.remove_prefix(count);
    }
    // Reads a count and refuses it outside 0..most before a caller uses it as a loop bound or copy
    // size. Unlike the writer, the reader never clamps: a wrong count would shift the meaning of
    // all the bytes after it.
    std::int32_t Count(const char* what, int most) {
        const auto count = Get<std::int32_t>(what);
        if (count < 0 || count > most)
            Bad({what, ": ", Number(count), " is out of range 0..", Number(most)});
        return count;
    }
    std::uint8_t Flag(const char* what) {
        const auto flag = Get<std::uint8_t>(what);
        if (flag > 1) Bad({what, " is neither 0 nor 1"});
        return flag;
    }
    // A picture into its slot, checked as the JSON form's are: a wall picture
    // whose header claims more than a slot holds is stored as the slot's bytes.
    void Picture(PictureSlot& slot, bool wall, const char* what) {
        const auto length = Get<std::uint16_t>(what);
        // The range is checked before the copy because the slot holds only kPictureCapacity bytes.
        if (length < 2 || length > kPictureCapacity)
            Bad({what, ": ", Number(length), " bytes, not 2..", Number(kPictureCapacity)});
        Take(slot, length, what);
        // The length stored in front and the one the picture's own header gives must agree, since
        // later users of the slot go by the header.
        int described = PictureLength(slot);
        if (described > kPictureCapacity && wall) described = kPictureCapacity;
        if (described != length)
            Bad({what, ": ", Number(length), " bytes, but its header describes ", Number(described)});
    }
    bool AtEnd() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

// An edge is either kNoWall or a wall number in 0..127; whether the part's library holds that wall
// is not checked here.
bool ValidCode(WallCode code) { return code == kNoWall || (code >= 0 && code <= 127); }

// The map's cells; a region's border column holds only left edges, its
// border row only top edges, and a level's map no edges beyond its cells.
void ReadCells(Reader& in, Part& part, int columns, int rows, bool borders) {
    auto& grid = PartGrid(part);
    const int w = part.width, h = part.height;
    for (int x = 0; x < columns; ++x) {
        // A column is copied first and checked afterwards in place, so a refused part may already
        // hold bad cells; ReadPartBytes empties it.
        in.Take(grid[x], sizeof(MapCell) * static_cast<std::size_t>(rows), "the map");
        for (int y = 0; y < rows; ++y) {
            const MapCell& cell = grid[x][y];
            if (!ValidCode(cell.topWall) || !ValidCode(cell.leftWall))
                Bad({"the edge value of cell (", Number(x), ", ", Number(y), ") is out of range"});
            // With width 3, cells at x = 3 may have only a left edge; with height 2, cells at y =
            // 2 only a top edge. The corner cell (3, 2) meets both conditions and must be empty.
            if (borders && ((x == w && cell.topWall != kNoWall) || (y == h && cell.leftWall != kNoWall)))
                Bad({"cell (", Number(x), ", ", Number(y), ") lies beyond the region"});
        }
    }
}

void ReadEntries(Reader& in, PlacedObject* entries, int count, int width, int height, const char* what) {
    in.Take(entries, sizeof(PlacedObject) * static_cast<std::size_t>(count), what);
    for (int k = 0; k < count; ++k)
        if (entries[k].x >= width || entries[k].y >= height)
            Bad({what, " ", Number(k), " stands outside the region"});
}

// Numbers must rise strictly, so no wall or object comes twice. After 3 and 7, another 7 is
// refused because 7 <= 7; the callers pass -1 before the first entry so that 0 is allowed.
int ReadNumber(Reader& in, int most, int previous, const char* what) {
    const auto number = in.Get<std::int16_t>(what);
    if (number < 0 || number >= most || number <= previous)
        Bad({what, " ", Number(number), " is out of range or does not rise"});
    return number;
}

void ReadLibrary(Reader& in, Part& part) {
    const int walls = in.Count("the wall count", kMaxWalls);
    for (int k = 0; k < walls; ++k) {
        WallRecord& wall = part.walls[k];
        part.wallNumber[k] =
            static_cast<std::int16_t>(ReadNumber(in, kMaxWalls, k == 0 ? -1 : part.wallNumber[k - 1], "wall number"));
        in.Picture(wall.image, true, "a wall picture");
        wall.useCornerImage = in.Flag("a corner flag");
        // Without a corner image the slot gets the default picture, so that it doesn't keep bytes
        // of a part read into this record earlier.
        if (wall.useCornerImage != 0)
            in.Picture(wall.cornerImage, true, "a corner picture");
        else
            SetDefaultWallPicture(wall.cornerImage);
        // Raised only after the entry is complete, so the count never covers a half-read wall.
        part.wallCount = k + 1;
    }
    const int objects = in.Count("the object count", kMaxObjects);
    for (int k = 0; k < objects; ++k) {
        ObjectRecord& object = part.objects[k];
        part.objectNumber[k] = static_cast<std::int16_t>(
            ReadNumber(in, kMaxObjects, k == 0 ? -1 : part.objectNumber[k - 1], "object number"));
        in.Take(object.params, sizeof object.params, "an object's parameters");
        in.Take(object.frames, sizeof object.frames, "an object's frames");
        // The frames come before this count in the bytes, so they can be checked only now. With 2
        // pictures, frames 0, 1 and 2 pass and 3 is refused.
        const int pictures = in.Get<std::uint8_t>("a picture count");
        if (pictures > kMaxPictures) Bad({"an object has ", Number(pictures), " pictures"});
        // Every picture a frame names; as in the text, pictures after the last
        // one a frame names may come too (the working tables the part was
        // copied from held them; the store that would drop them asks).
        for (const std::int32_t frame : object.frames)
            if (frame < 0 || frame > pictures) Bad({"a frame names picture ", Number(frame)});
        for (int m = 0; m < pictures; ++m) {
            ObjectPicture& picture = object.pictures[m];
            in.Take(&picture, 4, "an object picture's placement");
            in.Picture(picture.picture, false, "an object picture");
        }
        object.pictureCount = pictures;
        // These marks are not part of the binary form; they are reset because the record is reused
        // and ClearPart need not touch them.
        std::memset(object.pictureChanged, 0, sizeof object.pictureChanged);
        part.objectCount = k + 1;
    }
}

void ReadRegion(Reader& in, Part& part) {
    // The upper limits keep the border column and row inside the grid, whose side is
    // kMaxRegionSide + 1.
    part.width = in.Count("the width", kMaxRegionSide);
    part.height = in.Count("the height", kMaxRegionSide);
    if (part.width < 1 || part.height < 1) Bad({"the region has no cells"});
    // No ClearPartMap is needed first: the bytes cover all (width + 1) x (height + 1) cells,
    // borders included.
    ReadCells(in, part, part.width + 1, part.height + 1, true);
    part.placedCount = in.Count("the placed count", kMaxPlaced - 1);
    ReadEntries(in, part.placed, part.placedCount, part.width, part.height, "placed object");
    part.hasHero = in.Flag("the hero flag");
    part.heroCarried = in.Flag("the hero's carried flag");
    if (part.hasHero == 0 && part.heroCarried != 0) Bad({"a hero that is not there is carried"});
    // The hero is read as a list of one entry, which gives it the same position check as the
    // placed objects.
    if (part.hasHero != 0) ReadEntries(in, &part.hero, 1, part.width, part.height, "hero");
}

void ReadLevel(Reader& in, Part& part) {
    part.levelKind = in.Flag("the level kind");
    const int nameLength = in.Get<std::uint8_t>("the name");
    if (nameLength > kNameLength) Bad({"the name is longer than ", Number(kNameLength), " characters"});
    in.Take(part.name, static_cast<std::size_t>(nameLength), "the name");
    part.name[nameLength] = 0;
    if (std::memchr(part.name, 0, static_cast<std::size_t>(nameLength)) != nullptr) Bad({"the name holds a zero"});
    if (part.levelKind != 0) {
        const int length = in.Get<std::uint16_t>("the text");
        if (length > kMaxTextLength) Bad({"the text is longer than ", Number(kMaxTextLength), " characters"});
        in.Take(part.text, static_cast<std::size_t>(length), "the text");
        part.text[length] = 0;
        // A zero inside the text would end it early when WritePartBytes measures it with strnlen,
        // so the part would not write back what was read.
        if (std::memchr(part.text, 0, static_cast<std::size_t>(length)) != nullptr) Bad({"the text holds a zero"});
        return;
    }
    part.width = in.Count("the width", kMaxMapDimension);
    part.height = in.Count("the height", kMaxMapDimension);
    if (part.width < 1) Bad({"the map has no columns"});
    // The bytes of a level hold only width x height cells, so the border column and row must be
    // emptied here or they would keep edges from earlier use. A height of 0 is allowed and reads
    // no cells.
    ClearPartMap(part);
    ReadCells(in, part, part.width, part.height, false);
    part.ceilingColor = in.Get<std::uint8_t>("the ceiling");
    part.floorColor = in.Get<std::uint8_t>("the floor");
    // The hero is the level's first entry: a level without one has no others.
    part.hasHero = part.heroCarried = in.Flag("the hero flag");
    if (part.hasHero != 0) in.Take(&part.hero, sizeof part.hero, "the hero");
    part.placedCount = in.Count("the placed count", kMaxPlaced - 1);
    if (part.hasHero == 0 && part.placedCount > 0) Bad({"a level without a hero has placed objects"});
    // Coordinates are single bytes, so a limit of 256 accepts every position: a level's entries
    // may stand outside its map.
    ReadEntries(in, part.placed, part.placedCount, 256, 256, "placed object");
    ReadLibrary(in, part);
}

}  // namespace

bool LooksLikePartBytes(std::string_view bytes) {
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

void WritePartBytes(const Part& part, std::string& out) {
    out.clear();
    Writer writer(out);
    writer.Bytes(kMagic, sizeof kMagic);
    writer.Put(kVersion);
    writer.Put(static_cast<std::uint8_t>(part.kind));
    switch (part.kind) {
        case PartKind::Region: {
            // At least 1 x 1, because ReadRegion refuses a region without cells.
            const int w = std::clamp(part.width, 1, kMaxRegionSide), h = std::clamp(part.height, 1, kMaxRegionSide);
            // Room for the map and 64 KiB for the rest, to save regrowing the string; a larger
            // library still fits, as the string grows.
            out.reserve(out.size() + static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1) * sizeof(MapCell) +
                        (64 << 10));
            writer.Put(static_cast<std::int32_t>(w));
            writer.Put(static_cast<std::int32_t>(h));
            WriteCells(writer, part, w + 1, h + 1);
            WriteEntries(writer, part.placed, Clamp(part.placedCount, kMaxPlaced - 1));
            WriteHero(writer, part, true);
            WriteLibrary(writer, part);
            return;
        }
        case PartKind::Level: {
            writer.Put(static_cast<std::uint8_t>(part.levelKind != 0));
            const std::string_view name = NameView(part.name);
            writer.Put(static_cast<std::uint8_t>(name.size()));
            writer.Bytes(name.data(), name.size());
            if (part.levelKind != 0) {
                const std::size_t length = strnlen(reinterpret_cast<const char*>(part.text), kMaxTextLength);
                writer.Put(static_cast<std::uint16_t>(length));
                writer.Bytes(part.text, length);
                return;
            }
            const int w = std::clamp(part.width, 1, kMaxMapDimension), h = Clamp(part.height, kMaxMapDimension);
            writer.Put(static_cast<std::int32_t>(w));
            writer.Put(static_cast<std::int32_t>(h));
            WriteCells(writer, part, w, h);
            writer.Put(static_cast<std::uint8_t>(Clamp(part.ceilingColor, 255)));
            writer.Put(static_cast<std::uint8_t>(Clamp(part.floorColor, 255)));
            WriteHero(writer, part, false);
            // Without a hero the count is written as 0, since ReadLevel refuses placed objects in
            // a level that has none.
            WriteEntries(writer, part.placed, part.hasHero != 0 ? Clamp(part.placedCount, kMaxPlaced - 1) : 0);
            WriteLibrary(writer, part);
            return;
        }
        case PartKind::Library: WriteLibrary(writer, part); return;
        // An empty part is just its ten header bytes, and ReadPartBytes refuses that kind.
        case PartKind::Empty: return;
    }
}

Outcome ReadPartBytes(std::string_view bytes, Part& part) {
    ClearPart(part);
    std::string refusal;
    try {
        // Must come before the substr below, which throws std::out_of_range when the input is
        // shorter than the mark.
        if (!LooksLikePartBytes(bytes)) Bad({"it does not start as a part does"});
        Reader in(bytes.substr(sizeof kMagic));
        if (in.Get<std::uint8_t>("the version") != kVersion) Bad({"it was written by another version of the editor"});
        const auto kind = in.Get<std::uint8_t>("the kind");
        if (kind == static_cast<std::uint8_t>(PartKind::Region)) {
            part.kind = PartKind::Region;
            ReadRegion(in, part);
            ReadLibrary(in, part);
        } else if (kind == static_cast<std::uint8_t>(PartKind::Level)) {
            part.kind = PartKind::Level;
            ReadLevel(in, part);
        } else if (kind == static_cast<std::uint8_t>(PartKind::Library)) {
            part.kind = PartKind::Library;
            ReadLibrary(in, part);
        } else {
            Bad({"its kind ", Number(kind), " is none of region, level and library"});
        }
        // Leftover bytes mean the input is not what its counts describe, so the whole part is
        // refused.
        if (!in.AtEnd()) Bad({"bytes follow its end"});
    } catch (const Damaged& damaged) {
        refusal = damaged.what;
    }
    if (refusal.empty()) return Outcome::Done();
    // The readers fill the part as they go, so a refusal midway leaves a kind, sizes and counts
    // behind that must be emptied.
    ClearPart(part);
    return Outcome::Refused(std::move(refusal));
}

}  // namespace corvane

/*
 * Translates walls, objects and map edge values between the model's records and JSON, and lays
 * JSON out as text. The writing side builds values from records, and the formatter keeps simple
 * lists on one line. The reading side walks a parsed value with small checking helpers, which
 * carry a path such as pictures[2].picture along and throw BadValue with it at the first problem.
 * Because records are filled while they are being checked, a throw can leave one partly written.
 * QuickEdgeValue is the exception: it reports failure by returning false.
 */
#include "model/JsonForm.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/MapCells.h"
#include "model/Picture.h"

namespace corvane::json {

// The codes of ISO-8859-1 are the first 256 of Unicode, so a byte from 0x80 up becomes exactly
// two: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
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

// The position is the kind number stored from bit 4 of a door's edge value. Writing indexes this
// list and reading searches it, so reordering it would change the meaning of files already
// written.
const char* const kDoorKindNames[] = {"middle", "left", "right", "vanish"};

Json ByteArray(const std::uint8_t* bytes, int count) {
    Json out = Json::array();
    for (int i = 0; i < count; ++i) out.push_back(bytes[i]);
    return out;
}

bool Plain(const Json& value) { return !value.is_array() && !value.is_object(); }

// An object of plain values, such as an edge value {"door": 3, "kind": "left"}.
bool FlatObject(const Json& value) {
    return value.is_object() && std::all_of(value.begin(), value.end(), Plain);
}

// A value on one line: [3, 4, "left", {"door": 3, "kind": "left"}].
void OneLine(const Json& value, std::string& out) {
    if (value.is_object()) {
        out += "{";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ", ";
            first = false;
            // Going through Json quotes the key and escapes what needs it.
            out += Json(key).dump();
            out += ": ";
            OneLine(member, out);
        }
        out += "}";
    } else if (value.is_array()) {
        out += "[";
        for (std::size_t k = 0; k < value.size(); ++k) {
            if (k > 0) out += ", ";
            OneLine(value[k], out);
        }
        out += "]";
    } else {
        out += value.dump();
    }
}

// Writes value as if the cursor already stood at its place: the caller has written the indentation
// and any key, and indent serves the lines that follow. An array stays on one line when each
// element is plain or, with flatEntries, an object of plain values. A single element that does not
// qualify spreads the whole array, one element to a line.
void Format(const Json& value, int indent, bool flatEntries, std::string& out) {
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    const auto oneLine = [flatEntries](const Json& element) { return Plain(element) || (flatEntries && FlatObject(element)); };
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ",\n";
            first = false;
            out += inner + Json(key).dump() + ": ";
            Format(member, indent + 2, flatEntries, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
    } else if (value.is_array() && !value.empty() && !std::all_of(value.begin(), value.end(), oneLine)) {
        out += "[\n";
        for (std::size_t k = 0; k < value.size(); ++k) {
            if (k > 0) out += ",\n";
            out += inner;
            Format(value[k], indent + 2, flatEntries, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else {
        // Plain values, empty objects and arrays, and arrays of one-line elements end up here.
        OneLine(value, out);
    }
}

}  // namespace

std::string FormatJson(const Json& json, bool flatEntries) {
    std::string out;
    Format(json, 0, flatEntries, out);
    out += "\n";
    return out;
}

// A picture's bytes as far as its header says, never past its slot.
Json PictureJson(const PictureSlot& picture) {
    return ByteArray(picture, std::min(PictureLength(picture), kPictureCapacity));
}

// An edge value: the raw number, or readable as {"wall": N} or
// {"door": N, "kind": "middle" | "left" | "right" | "vanish"}.
Json EdgeJson(WallCode value, bool readable) {
    if (!readable) return value;
    Json out = Json::object();
    if (IsDoor(value)) {
        // The low bits hold the wall number and the bits from 4 up the kind, the reverse of what
        // EdgeValue puts together.
        out["door"] = value & kDoorWallMask;
        out["kind"] = kDoorKindNames[(value & kDoorKindMask) >> 4];
    } else {
        out["wall"] = value & kPlainWallMask;
    }
    return out;
}

Json WallJson(const WallRecord& wall) {
    Json out = Json::object();
    out["image"] = PictureJson(wall.image);
    // A null stands for a corner picture that is switched off, whatever bytes its slot still
    // holds; BuildWall reads it back that way.
    out["corner"] = wall.useCornerImage != 0 ? PictureJson(wall.cornerImage) : Json(nullptr);
    return out;
}

Json ObjectJson(const ObjectRecord& object) {
    Json out = Json::object();
    out["params"] = Json(std::vector<std::int32_t>(std::begin(object.params), std::end(object.params)));
    out["frames"] = Json(std::vector<std::int32_t>(std::begin(object.frames), std::end(object.frames)));
    Json pictures = Json::array();
    // Uses pictureCount unclamped, so the record must hold a count within its picture array.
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

// Ends the reading by an exception. The helpers below go on after a call to it as if their check
// had passed, so it must not return.
[[noreturn]] void Bad(const std::string& path, const std::string& what) { throw BadValue{path + ": " + what}; }

// At the top level there is no leading dot: an empty path and "image" give "image", while
// "walls[2]" gives "walls[2].image".
std::string Key(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string Found(const Json& value) {
    // A fraction is shown by its value, since the library's type name is "number" for integers as
    // well and "expected an integer, found a number" would not help.
    if (value.is_number_float()) return "found " + value.dump();
    return std::string("found ") + (value.is_object() || value.is_array() ? "an " : "a ") + value.type_name();
}

// The result refers into object and is valid as long as that is.
const Json& Member(const Json& object, const std::string& path, const char* key) {
    if (!object.is_object()) Bad(path, "expected an object, " + Found(object));
    const auto it = object.find(key);
    if (it == object.end()) Bad(Key(path, key), "missing");
    return *it;
}

// A number written as 1.0 is refused, since the library holds it as a float. The limits are
// inclusive, and high must not be negative because it is also compared as unsigned.
std::int64_t Integer(const Json& value, const std::string& path, std::int64_t low, std::int64_t high) {
    if (!value.is_number_integer()) Bad(path, "expected an integer, " + Found(value));
    const std::string range = " is out of range " + std::to_string(low) + ".." + std::to_string(high);
    // The parser stores non-negative integers as unsigned. Comparing with high before converting
    // keeps a value above the signed range from turning negative and passing.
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
        // The lead byte tells how many bytes follow, and the mask on the next line keeps its
        // payload bits. For C3 A9 (hexadecimal) extra is 1, the lead leaves 3, and the loop makes
        // (3 << 6) | 0x29 = 0xE9.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        // Names and texts in the records end at the first zero, so one inside the string would cut
        // off what follows it.
        if (code == 0) Bad(path, "holds a zero character");
        if (code > 0xFF) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", code);
            Bad(path, std::string("the character ") + name + " is not in ISO-8859-1");
        }
        bytes.push_back(static_cast<char>(code));
    }
    // Counted after the conversion, so an accented letter that takes two bytes in UTF-8 counts as
    // one.
    if (bytes.size() > most) Bad(path, std::to_string(bytes.size()) + " characters, at most " + std::to_string(most));
    return bytes;
}

namespace {

// A picture's bytes into its slot. A wall picture whose header claims more
// than a slot holds (read so from a damaged file) is stored as its slot's
// 3314 bytes; an object picture must fit.
void ReadPicture(const Json& value, const std::string& path, PictureSlot& slot, bool wall) {
    // The limit is checked before the loop, which writes straight into the slot. Slot bytes beyond
    // those given keep their old contents.
    const Json& bytes = Array(value, path, kPictureCapacity, "bytes");
    for (std::size_t k = 0; k < bytes.size(); ++k)
        slot[k] = static_cast<std::uint8_t>(Integer(bytes[k], Index(path, k), 0, 255));
    // Needed before PictureLength, which would otherwise read header bytes that this value did not
    // supply.
    if (bytes.size() < 2) Bad(path, std::to_string(bytes.size()) + " bytes, fewer than the 2 header bytes");
    int length = PictureLength(slot);
    if (length > kPictureCapacity) {
        if (!wall)
            Bad(path, "its header describes " + std::to_string(length) + " bytes, more than the " +
                          std::to_string(kPictureCapacity) + " a picture holds");
        length = kPictureCapacity;
    }
    // Too few bytes would leave old slot contents inside the picture, and surplus ones would be
    // lost when it is written out again, so the count has to match the header.
    if (bytes.size() != static_cast<std::size_t>(length))
        Bad(path, std::to_string(bytes.size()) + " bytes, but its header describes " + std::to_string(length));
}

}  // namespace

// An edge value in either form that dump writes.
WallCode EdgeValue(const Json& value, const std::string& path) {
    if (!value.is_object()) return static_cast<WallCode>(Integer(value, path, 0, 127));
    const bool wall = value.contains("wall"), door = value.contains("door");
    // Equal means both keys or neither are there; exactly one is required.
    if (wall == door) Bad(path, "expected an integer 0..127, {\"wall\": N} or {\"door\": N, \"kind\": KIND}");
    if (wall) {
        if (value.contains("kind")) Bad(Key(path, "kind"), "only a door has a kind");
        return static_cast<WallCode>(Integer(value["wall"], Key(path, "wall"), 0, kPlainWallMask));
    }
    const auto index = static_cast<WallCode>(Integer(value["door"], Key(path, "door"), 0, kDoorWallMask));
    // A door without a kind is "middle", number 0.
    int kind = 0;
    if (const auto it = value.find("kind"); it != value.end()) {
        kind = -1;
        // A kind that is not a string equals none of the names and is refused with the same
        // message.
        for (int k = 0; k < 4; ++k)
            if (*it == kDoorKindNames[k]) kind = k;
        if (kind < 0) Bad(Key(path, "kind"), "expected \"middle\", \"left\", \"right\" or \"vanish\"");
    }
    // A door of wall 3 and kind "left" gives kDoorFlag | 16 | 3.
    return static_cast<WallCode>(kDoorFlag | (kind << 4) | index);
}

// Decodes the same forms as EdgeValue without a path or an exception. False does not prove the
// value bad: {"wall": 3, "note": 1} is turned away here, though EdgeValue ignores the extra key.
// On false, code is left as it was.
bool QuickEdgeValue(const Json& value, WallCode& code) {
    const auto small = [](const Json& number, int most, int& out) {
        if (!number.is_number_integer()) return false;
        // Large unsigned numbers are cut to 65536, which is above any limit passed here, so they
        // fail the range test instead of wrapping to a negative number.
        const std::int64_t n = number.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                                 number.get<std::uint64_t>(), 1u << 16))
                                                           : number.get<std::int64_t>();
        out = static_cast<int>(n);
        return n >= 0 && n <= most;
    };
    int n = 0;
    if (!value.is_object()) {
        if (!small(value, 127, n)) return false;
    } else if (value.size() == 1 && value.begin().key() == "wall") {
        if (!small(value.begin().value(), kPlainWallMask, n)) return false;
    } else {
        const auto door = value.find("door");
        // With at most two members and "door" among them, a second one must be "kind", which is
        // looked up below; extra keys therefore cannot slip through.
        if (door == value.end() || !small(*door, kDoorWallMask, n) || value.size() > 2) return false;
        int kind = 0;
        if (value.size() == 2) {
            const auto named = value.find("kind");
            if (named == value.end() || !named->is_string()) return false;
            kind = -1;
            for (int k = 0; k < 4; ++k)
                if (*named == kDoorKindNames[k]) kind = k;
            if (kind < 0) return false;
        }
        n |= kDoorFlag | (kind << 4);
    }
    code = static_cast<WallCode>(n);
    return true;
}

void BuildWall(const Json& json, const std::string& path, WallRecord& wall) {
    ReadPicture(Member(json, path, "image"), Key(path, "image"), wall.image, true);
    const Json& corner = Member(json, path, "corner");
    // Off still needs a defined picture in the slot, so the default one is stored for null instead
    // of leaving earlier bytes there.
    wall.useCornerImage = corner.is_null() ? 0 : 1;
    if (corner.is_null())
        SetDefaultWallPicture(wall.cornerImage);
    else
        ReadPicture(corner, Key(path, "corner"), wall.cornerImage, true);
}

void BuildObject(const Json& json, const std::string& path, ObjectRecord& object, bool unusedPictures) {
    const std::string paramsPath = Key(path, "params");
    const Json& params = ExactArray(Member(json, path, "params"), paramsPath, kParamCount);
    for (int k = 0; k < kParamCount; ++k)
        object.params[k] = static_cast<std::int32_t>(Integer(params[k], Index(paramsPath, k), INT32_MIN, INT32_MAX));

    // Pictures are counted before the frames are read, because the count is the upper limit for a
    // frame's value.
    const std::string picturesPath = Key(path, "pictures");
    const Json& pictures = Array(Member(json, path, "pictures"), picturesPath, kMaxPictures, "pictures");
    const int pictureCount = static_cast<int>(pictures.size());

    const std::string framesPath = Key(path, "frames");
    const Json& frames = ExactArray(Member(json, path, "frames"), framesPath, kFrameCount);
    // Frames number the pictures from 1, and 0 names none of them, so the highest value is also
    // the number of pictures that must be kept. With 3 pictures and a highest frame of 2, the
    // third would not be stored, and the object is refused unless unusedPictures permits it.
    int used = 0;
    for (int k = 0; k < kFrameCount; ++k) {
        object.frames[k] = static_cast<std::int32_t>(Integer(frames[k], Index(framesPath, k), 0, pictureCount));
        used = std::max(used, object.frames[k]);
    }
    if (used < pictureCount && !unusedPictures)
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
        // Passing false makes an oversized header an error here, where a wall picture would be cut
        // to its slot.
        ReadPicture(Member(entry, at, "picture"), Key(at, "picture"), picture.picture, false);
    }
    // Set after the pictures have been read, so the count does not cover entries that failed.
    // Entries past it are not cleared.
    object.pictureCount = pictureCount;
}

}  // namespace corvane::json

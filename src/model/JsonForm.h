// The JSON form of the document's pieces, shared by `corvane-ep dump` and
// `build` and by the parts that travel through the clipboard and files
// (model/PartJson.h): names and texts, pictures, edge values in their numeric
// and readable forms, walls and objects; and the checked reading of hostile
// JSON, where every bad value stops the reading with a message that starts
// with its JSON path ("episodes[0].levels[3].width: 300 is out of range
// 1..255"). docs/file-format.md describes the form.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/EditorModel.h"

namespace corvane::json {

using Json = nlohmann::ordered_json;

// Names and texts are bytes, one ISO-8859-1 character each; JSON text is UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// JSON text with one value per line, except that arrays of plain values
// (pictures, edges, parameters) stay on one line; with `flatEntries` also
// arrays whose objects hold only plain values (readable edges,
// [3, 4, "left", {"wall": 2}]). Ends with a line feed.
std::string FormatJson(const Json& json, bool flatEntries = false);

// ---- writing ----

// A picture's bytes as far as its header says, never past its slot.
Json PictureJson(const PictureSlot& picture);
// An edge value: the raw number, or readable as {"wall": N} or
// {"door": N, "kind": "middle" | "left" | "right" | "vanish"}.
Json EdgeJson(WallCode value, bool readable);
// {"image": [...], "corner": [...] | null}
Json WallJson(const WallRecord& wall);
// {"params": [...], "frames": [...], "pictures": [{"horizSize", ...}]}
Json ObjectJson(const ObjectRecord& object);

// ---- reading ----

// A bad value: the message names its path.
struct BadValue {
    std::string message;
};
[[noreturn]] void Bad(const std::string& path, const std::string& what);

std::string Key(const std::string& path, const char* key);
std::string Index(const std::string& path, std::size_t index);
// "found a string", "found an array", "found 1.5".
std::string Found(const Json& value);

const Json& Member(const Json& object, const std::string& path, const char* key);
std::int64_t Integer(const Json& value, const std::string& path, std::int64_t low, std::int64_t high);
const Json& Array(const Json& value, const std::string& path, std::size_t most, const char* what);
const Json& ExactArray(const Json& value, const std::string& path, std::size_t size);
// A JSON string as ISO-8859-1 bytes, at most `most` of them.
std::string Latin1Text(const Json& value, const std::string& path, std::size_t most);
// An edge value in either form that EdgeJson writes.
WallCode EdgeValue(const Json& value, const std::string& path);
// The same without a path for a message: false for what EdgeValue refuses
// (and perhaps for some of what it takes, which the caller then gives it).
bool QuickEdgeValue(const Json& value, WallCode& code);
// The forms WallJson and ObjectJson write. A document holds no picture after
// the last one a frame uses (storing drops them); a part may, as the working
// tables it was copied from did (`unusedPictures`).
void BuildWall(const Json& json, const std::string& path, WallRecord& wall);
void BuildObject(const Json& json, const std::string& path, ObjectRecord& object, bool unusedPictures = false);

}  // namespace corvane::json

// A part (model/Part.h) as JSON text: the clipboard's plain text and MIME
// data, and the files of `corvane-ep extract` and `insert`. Edges are written
// in the readable form of `corvane-ep dump --readable`; reading takes both
// forms. docs/file-format.md describes the form.
//
//   region:  {"part": "region", "width": W, "height": H,
//             "edges": [[x, y, "left" | "top", EDGE], ...],  x 0..W, y 0..H
//             "placed": [[x, y, type], ...], "hero": null | [x, y, direction],
//             "heroCarried": BOOL, "walls": [...], "objects": [...]}
//   level:   {"part": "level", "name": ..., "kind": "action", "width", "height",
//             "edges", "placed" (entry 0 the hero), "ceiling", "floor",
//             "walls", "objects"}  or  {"part": "level", "name", "kind": "story", "text"}
//   library: {"part": "library", "walls": [...], "objects": [...]}
//   WALL:    {"number": N, "image": [...], "corner": [...] | null}
//   OBJECT:  {"number": N, "params": [...], "frames": [...], "pictures": [...]}
#pragma once

#include <string>
#include <string_view>

#include "model/JsonForm.h"
#include "model/Outcome.h"
#include "model/Part.h"

namespace corvane {

// The clipboard's own type for a part: its binary form (model/PartBytes.h),
// or the JSON text that earlier versions put there.
inline constexpr const char* kPartMimeType = "application/x-corvane-part";

// Text longer than this is refused unread.
inline constexpr std::size_t kMaxPartTextBytes = std::size_t{64} << 20;

json::Json PartJson(const Part& part);
// The text: PartJson formatted, each edge on one line, UTF-8, ending with a
// line feed.
std::string PartText(const Part& part);

// Reads a part from JSON text, as a stream with the limits of every JSON
// input (model/JsonForm.h): in time linear in its length and in bounded
// memory. When refused, the reason starts with the JSON path of the first bad
// value ("edges[3][0]: 9 is out of range 0..4") and `part` is left empty.
Outcome ReadPart(std::string_view text, Part& part);
// The same from the file at `path`, which must be a regular file
// (model/InputFile.h) of at most kMaxPartTextBytes; the reason does not name
// the file, which the caller does.
Outcome ReadPartFile(const std::string& path, Part& part);

}  // namespace corvane

// The document as JSON and back: what `corvane-ep dump` prints and
// `corvane-ep build` reads. docs/file-format.md describes the schema.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "model/EditorModel.h"
#include "model/JsonForm.h"

namespace corvane::cli {

using Json = json::Json;

// Names and texts are bytes, one ISO-8859-1 character each; JSON text is UTF-8.
using json::Latin1ToUtf8;

// The whole document: each episode decoded as the editor decodes it on
// selection (a damaged section is empty, and so are those after it). Uses
// the model's working tables and selection; the document itself is unchanged.
// With `readableEdges` each edge value is an object, {"wall": N} or
// {"door": N, "kind": "middle" | "left" | "right" | "vanish"}, instead of its
// number.
Json DumpDocument(EditorModel& model, bool readableEdges = false);

// Replaces the model's document by the one the JSON text describes, each
// episode encoded as the editor encodes it, read from an open file or from
// memory as a stream: the entries are built one by one as they arrive and
// each is counted, so the memory used stays bounded whatever the size of the
// text. Reads both forms of edge values. On failure returns a message that
// starts with the JSON path of the first bad value (for example
// "episodes[0].levels[3].width: 300 is out of range 1..255"; errors of the
// JSON itself too: "episodes[0].levels[1].width: invalid JSON: number
// overflow parsing '1e400'"); the model's document is then unusable and must
// not be saved.
std::string BuildDocumentFromFile(int fd, EditorModel& model);
std::string BuildDocumentFromText(std::string_view text, EditorModel& model);

// JSON text with one value per line, except that arrays of plain values
// (pictures, edges, parameters) stay on one line. Ends with a line feed.
using json::FormatJson;

}  // namespace corvane::cli

// A part read from a file of its JSON text (model/PartJson.h): a stamp, a
// shared part. Only a regular file is read, and only up to the size the
// clipboard's text may have.
#pragma once

#include <string>

#include "model/Part.h"

namespace corvane {

// Reads `part` from the file at `path`. Returns an empty string on success,
// else a sentence saying what is wrong with the file (part emptied).
std::string ReadPartFile(const std::string& path, Part& part);

}  // namespace corvane

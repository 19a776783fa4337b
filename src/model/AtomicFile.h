// Replacing a file so that it is either wholly the old or wholly the new one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "model/Outcome.h"

namespace corvane {

// Writes the parts one after another into a temporary file in the target's
// folder, flushes it to disk and renames it over `path` only when everything
// was written. An existing target keeps its permissions (and, where allowed,
// its owner); a symbolic link is followed. Refused with a sentence saying why;
// the target is then untouched and the temporary file removed. After a write, the temporary files that writes of
// the same file left in its folder when their process ended midway are removed
// (files of this function's temporary-name pattern whose process is gone).
// Safe to call from several threads.
Outcome WriteFileAtomically(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts);

// A user-readable sentence for an errno value met while reading or writing.
std::string ErrnoSentence(int error);

}  // namespace corvane

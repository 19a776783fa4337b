// Opening a file that the program reads: only a regular file (or a symbolic
// link to one) is opened. A named pipe, a device, a socket or a folder is
// refused before anything is read from it, and the open itself cannot block.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "model/Outcome.h"

namespace corvane {

// Opens `path` for reading: done with the descriptor (the caller closes it),
// or refused with a sentence for the user.
OutcomeOf<int> OpenRegularFileForReading(const std::string& path);

// The whole text of a regular file of at most `most` bytes; refused with a
// sentence for the user (`tooLong` when the file is longer).
OutcomeOf<std::string> ReadRegularTextFile(const std::string& path, std::size_t most, const std::string& tooLong);

// What a path of this type is, for a sentence that refuses it: "The path names
// a named pipe (FIFO), not a regular file." Empty for a regular file.
std::string NotARegularFileSentence(mode_t mode);

}  // namespace corvane

// corvane-ep view: one frame of the first-person view of a level, as a PNG.
#pragma once

#include <iosfwd>

#include "cli/CommandLine.h"

namespace corvane::cli {

// Runs "view" with its parsed arguments (one FILE.ep); returns the exit code.
int RunView(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli

// corvane-ep view: one frame of the first-person view of a level, as a PNG.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

extern const char* const kViewHelp;

// Runs "view" with its arguments (those after the command name); returns the
// exit code.
int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli

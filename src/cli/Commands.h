// The commands of corvane-ep: check, dump, build, info.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/EditorModel.h"

namespace corvane::cli {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDamaged = 1;  // check: an episode does not decode; lint: an error;
                                        // diff: the files differ; merge: conflicts
inline constexpr int kExitFailed = 2;   // unreadable input, invalid JSON, usage errors

// Runs the command line `args` (without the program name), writing to `out`
// and `err`; returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A readable summary of the document: episodes with their levels, walls,
// objects and sizes. Decodes every episode (uses the working tables).
std::string InfoText(EditorModel& model, long long fileBytes);

}  // namespace corvane::cli

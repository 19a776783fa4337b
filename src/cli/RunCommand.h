// corvane-ep run: a script on a document.
//
//   corvane-ep run SCRIPT.js FILE.ep [-o OUT.ep] [--timeout SECONDS] [-- ARGS...]
//
// What the script prints goes to standard output. OUT.ep is written only when
// the script ran to its end (atomically). Exit codes: 0 done; 2 a script
// error, a refused change or an input that cannot be read (the first line of
// the message is SCRIPT.js:LINE: message); 3 stopped by the timeout (10 s
// unless given).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/Outcome.h"

namespace corvane::cli {

inline constexpr int kExitStopped = 3;

struct RunOptions {
    std::string script;
    std::string file;
    std::string output;               // empty: nothing written
    double timeoutSeconds = 10;
    std::vector<std::string> args;    // after --
};

int RunScriptFile(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli

// corvane-ep find and replace: where walls, doors, objects, types, markers,
// heroes and words are in a document, and one of them replaced by another.
//
//   corvane-ep find FILE.ep QUERY... [--json]
//   corvane-ep replace FILE.ep QUERY... --with VALUE -o OUT.ep
//
// QUERY is the terms of the editor's Find window (find/Find.h), as options
// (--wall 2 --doors) or as words (wall 2 doors). Exit codes: find 0 found,
// 1 nothing found, 2 error; replace 0 written, 2 refused or error (nothing
// written then).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

struct FindOptions {
    std::string file;
    std::vector<std::string> terms;  // the query's terms, each option with its value
    bool json = false;
    std::string with;                // replace: --with
    std::string output;              // replace: -o
};

int RunFind(const FindOptions& options, std::ostream& out, std::ostream& err);
int RunReplace(const FindOptions& options, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli

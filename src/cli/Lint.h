// corvane-ep lint: the level checks of every episode of a document.
#pragma once

#include <iosfwd>
#include <string>

#include "model/EditorModel.h"

namespace corvane::cli {

struct LintOptions {
    bool json = false;    // one JSON document instead of one line per finding
    bool strict = false;  // warnings fail too
    // --scripts DIR: the check scripts (*.js) of this folder run too, in the
    // order of their names (docs/scripting.md); their findings name the rule
    // "script:NAME". A script that cannot run is an error finding of its own.
    std::string scriptsDir;
};

// Decodes every episode of the loaded document in turn and writes its
// findings to `out`: one line each, or one JSON document. Returns 0 when no
// finding is an error (with `strict`: an error or a warning), else 1. An
// episode that cannot be decoded in full is an error; what decodes of it is
// checked all the same.
int Lint(EditorModel& model, const std::string& file, const LintOptions& options, std::ostream& out);

}  // namespace corvane::cli

// Scripts in JavaScript over a document: the episodes, their levels, maps,
// placed entries, story texts, walls and objects as script objects, and the
// editor's commands (add a level, a wall, an object; room; clear; find and
// replace). Every change goes through the same checks as the editor's
// commands, so a script cannot make a file the editor would refuse; a refused
// change throws an error that names it. docs/scripting.md describes the whole
// interface.
//
// A script reaches no file and no network of its own. It runs with a time
// limit and a memory limit; past either it is stopped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/EditorModel.h"

namespace corvane {

struct ScriptOptions {
    std::string name = "script.js";      // the file name that messages give
    std::string source;                  // the script's text (UTF-8)
    std::vector<std::string> args;       // the script's `args` array
    int timeoutMs = 10000;               // stopped after this long
    std::size_t memoryLimit = std::size_t{1} << 30;   // stopped when the process grows by more
    std::function<void(const std::string&)> print;    // a line of print(...), UTF-8
    bool readOnly = false;               // every change throws (check scripts)
};

enum class ScriptStatus { Done, Failed, Stopped };

struct ScriptResult {
    ScriptStatus status = ScriptStatus::Done;
    // Failed or stopped: "maze.js:12: ReferenceError: x is not defined",
    // "maze.js: stopped after 10 s", ...
    std::string message;
};

// Runs the script on `model`. Episodes the script reads are decoded into the
// working tables and stored back as it moves on; at the end the selected
// episode is stored and the selection is as it was. On failure or stop the
// model holds whatever the script had changed until then: the caller keeps a
// copy or an open undo step to give it up.
ScriptResult RunScript(EditorModel& model, const ScriptOptions& options);

// A finding of a check script: where (an episode, a level, a cell or a
// placed entry), how bad, and its sentence.
struct ScriptFinding {
    int episode = 0;
    int level = -1;
    int x = -1, y = -1;     // a cell of the level, or -1
    int entry = -1;         // a placed entry of the level, or -1
    std::string severity;   // "error", "warning" or "note"
    std::string text;
};

// Runs a check script: a script that defines `check(episode)`, which returns
// an array of findings `{message, severity, level, x, y, entry}` (all but the
// message may be left out; severity "warning" unless given). The script runs
// once, then `check` for every episode of the document; the document is read
// only (a change throws). The findings go to `findings`, in episode order.
ScriptResult RunCheckScript(EditorModel& model, const ScriptOptions& options, std::vector<ScriptFinding>& findings);

}  // namespace corvane

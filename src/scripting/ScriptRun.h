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

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/Place.h"

namespace corvane {

struct ScriptOptions {
    std::string name = "script.js";      // the file name that messages give
    std::string source;                  // the script's text (UTF-8)
    std::vector<std::string> args;       // the script's `args` array
    int timeoutMs = 10000;               // stopped after this long
    std::size_t memoryLimit = std::size_t{1} << 30;   // stopped when the process grows by more
    std::function<void(const std::string&)> print;    // a line of print(...), UTF-8
    bool readOnly = false;               // every change throws (check scripts)
    const std::atomic<bool>* stop = nullptr;   // set (from any thread): the run is stopped
    int checkEpisode = -1;               // a check script checks only this episode (-1: every one)
};

enum class ScriptStatus { Done, Failed, Stopped };

struct ScriptResult {
    ScriptStatus status = ScriptStatus::Done;
    // Failed or stopped: "maze.js:12: ReferenceError: x is not defined",
    // "maze.js: stopped after 10 s", "maze.js: stopped", ...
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

// A script's text through the reader of regular files, at most 4 MiB; refused
// with the reason for the user.
Outcome ReadScriptFile(const std::string& path, std::string& text);

// The check scripts of a folder: every `*.js` file, in the order of their
// names (at most 256), each run as RunCheckScript runs it. A script that
// cannot run gives one error finding on episode 0 (or on the episode
// checked) with its message; so does a folder that cannot be read.
struct CheckScriptFinding {
    std::string rule;        // "script:NAME", NAME the file's name without ".js"
    ScriptFinding finding;
};
struct CheckFolderOptions {
    int timeoutMs = 10000;   // each script's
    int episode = -1;        // only this episode is checked (-1: every one)
    std::function<bool(const std::string& path)> skip;   // true: the script is not run
};
struct CheckFolderRun {
    std::vector<CheckScriptFinding> findings;   // by episode; within one, script by script
    std::vector<std::string> stopped;           // the paths of the scripts stopped by the timeout
};
CheckFolderRun RunCheckScriptFolder(EditorModel& model, const std::string& dir, const CheckFolderOptions& options);

// Where a script's finding points: its level, cell or placed entry (an
// episode when it names no level).
Place ScriptPlace(const ScriptFinding& finding);

}  // namespace corvane

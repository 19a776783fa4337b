// Running one of the project's programs as a user would, through the shell,
// with its exit status and what it printed. A program that does not end within
// a minute is killed, so a hang shows as a failed run rather than a stuck test.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFiles.h"

namespace corvane::test {

struct ProgramRun {
    bool exited = false;  // false: ended by a signal
    int code = -1;        // the exit status when it exited
    std::string out, err;
};

// Runs `program` with `arguments` (shell words); `environment` goes before it,
// for example "env -u DISPLAY". Its output is caught in files in `dir`.
inline ProgramRun RunProgram(const std::string& program, const std::string& arguments, const std::filesystem::path& dir,
                             const std::string& environment = "") {
    const std::filesystem::path out = dir / "program-stdout", err = dir / "program-stderr";
    const std::string command = "timeout -s KILL 60 " + environment + " '" + program + "' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // The shell reports a program killed by signal N as status 128 + N.
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) < 128;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

}  // namespace corvane::test

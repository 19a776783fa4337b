// corvane-ep: check, dump, build and summarise episode files from the command line.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return corvane::cli::RunCli(args, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "corvane-ep: " << error.what() << "\n";
        return corvane::cli::kExitFailed;
    }
}

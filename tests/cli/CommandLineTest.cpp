// The one argument parser of corvane-ep: what it says when an option lacks
// its value, for every command and every name of each option.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

using namespace corvane;

namespace {

struct CommandOptions {
    const char* command;
    std::vector<const char*> options;  // every name of every option that takes a value
};

TEST(CommandLine, AnOptionLastWithoutItsValueIsSaidInOurOwnWords) {
    const CommandOptions table[] = {
        {"build", {"-o", "--output"}},
        {"render", {"-o", "--output", "--episode", "--level", "--grid"}},
        {"pictures", {"-o", "--output", "--scale"}},
        {"view", {"-o", "--output", "--episode", "--level", "--at", "--size", "--walk", "--strip"}},
        {"extract", {"-o", "--output", "--episode", "--level", "--region"}},
        {"insert", {"-o", "--output", "--episode", "--level", "--at"}},
    };
    for (const CommandOptions& c : table)
        for (const char* option : c.options)
            for (const std::vector<std::string>& before :
                 {std::vector<std::string>{}, std::vector<std::string>{"in.ep", "--episode", "0"}}) {
                std::vector<std::string> args{c.command};
                args.insert(args.end(), before.begin(), before.end());
                args.push_back(option);
                std::ostringstream out, err;
                EXPECT_EQ(cli::RunCli(args, out, err), cli::kExitFailed) << c.command << " " << option;
                const std::string first = err.str().substr(0, err.str().find('\n'));
                EXPECT_EQ(first, std::string("corvane-ep: ") + c.command + ": " + option + " needs a value.")
                    << err.str();
                EXPECT_EQ(out.str(), "");
            }
}

}  // namespace

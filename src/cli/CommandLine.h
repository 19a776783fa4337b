// The arguments of one corvane-ep command, parsed by one parser for every
// command from the options the command declares.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Outcome.h"

namespace corvane::cli {

// An option a command takes: "-o" or "--episode", an optional second name,
// and the name of its value (nullptr: a flag without a value).
struct OptionSpec {
    const char* name;
    const char* alias;
    const char* value;
};

struct Arguments {
    std::vector<std::string> files;             // the arguments that are not options, in order
    std::map<std::string, std::string> values;  // by the option's first name; "" for a flag
    bool help = false;                          // --help or -h

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    // The option's value, or nullopt when it was not given.
    std::optional<std::string> Value(const std::string& name) const;
};

// Parses the arguments after the command's name into `parsed`. Refused with
// the sentence of a usage error ("unknown option '--fast'.", "-o needs a
// value.").
Outcome ParseArguments(const std::vector<std::string>& args, std::span<const OptionSpec> options, Arguments& parsed);

// A whole number written in decimal digits only, in low..high; nullopt otherwise.
std::optional<int> WholeNumber(const std::string& text, int low, int high);

}  // namespace corvane::cli

// Part texts beyond the limits of every JSON input, each with what its
// refusal says: nested far too deep (a stack overflow in a recursive parser),
// an object of very many members (quadratic time in a naive one) and strings
// and numbers far too long.
#pragma once

#include <string>
#include <vector>

namespace corvane::test {

struct HostilePartText {
    std::string name;
    std::string text;
    std::string says;   // in the reason
};

inline std::vector<HostilePartText> HostilePartTexts() {
    std::string deepMember = R"({"part": "library", "walls": [], "objects": [{"params": )";
    for (int k = 0; k < 100000; ++k) deepMember += R"({"a": )";
    std::string many = R"({"part": "library")";
    for (int k = 0; k < 200000; ++k) many += ", \"m" + std::to_string(k) + "\": 0";
    return {
        {"deep", std::string(100000, '['), "part: expected an object with the member \"part\", found an array"},
        {"deep-member", deepMember, "nested more than 32 levels deep"},
        {"many", many + "}", "m63: more than 64 members in one object"},
        {"long-string", R"({"part": "level", "name": ")" + std::string(1 << 20, 'a') + "\"}",
         "name: a string of more than 65536 bytes"},
        {"long-number", R"({"part": "region", "width": )" + std::string(1 << 20, '7') + "}",
         "width: a number of more than 64 characters"},
    };
}

}  // namespace corvane::test

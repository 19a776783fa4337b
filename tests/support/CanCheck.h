// Checks that a command's can-check and the command agree: over every state a
// test lays out, the can-check is true exactly when the command acts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/EditorModel.h"

namespace corvane::test {

struct CommandCheck {
    const char* name;
    std::function<bool(const EditorModel&)> can;
    std::function<bool(EditorModel&)> act;   // true when the command changed something
};

// For every state number 0..states-1: `layout` puts the model into that state
// (and returns a description of it), then each command's can-check is asked
// and the command run; the two must agree. Each command starts from a freshly
// laid out state. Returns how many states let each command act, so a test can
// check that the states reach both answers.
inline std::vector<int> ExpectCanChecksAgree(EditorModel& model, int states,
                                              const std::function<std::string(EditorModel&, int)>& layout,
                                              const std::vector<CommandCheck>& commands) {
    std::vector<int> acted(commands.size(), 0);
    for (int s = 0; s < states; ++s) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const std::string state = layout(model, s);
            const bool can = commands[c].can(model);
            const bool did = commands[c].act(model);
            EXPECT_EQ(can, did) << commands[c].name << " in state " << state;
            acted[c] += did ? 1 : 0;
        }
    }
    for (std::size_t c = 0; c < commands.size(); ++c) {
        EXPECT_GT(acted[c], 0) << commands[c].name << " never acted";
        EXPECT_LT(acted[c], states) << commands[c].name << " always acted";
    }
    return acted;
}

}  // namespace corvane::test

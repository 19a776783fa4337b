// Placed entries as plain values, for comparing a level's placed list.
#pragma once

#include <ostream>
#include <vector>

#include "model/EditorModel.h"

namespace corvane::test {

struct Entry {
    int x, y, type;
    bool operator==(const Entry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "(" << e.x << ", " << e.y << ", " << e.type << ")";
}

inline std::vector<Entry> Entries(const LevelRecord& level) {
    std::vector<Entry> out;
    for (int i = 0; i < level.placedCount; ++i) out.push_back({level.placed[i].x, level.placed[i].y, level.placed[i].type});
    return out;
}

}  // namespace corvane::test

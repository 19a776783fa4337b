// The room left in the selected episode: the size its data would have if it
// were stored now, against the 120007 bytes an episode holds. Kept per level,
// so that after an edit only the levels the step wrote are measured again.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "model/DocumentHistory.h"
#include "model/EditorModel.h"

namespace corvane {

class EpisodeRoom {
public:
    // The encoded size of the working tables: the levels that `history`'s
    // steps wrote since the last call measured again (every level without a
    // history), the others as last measured, the libraries each time (they
    // are small). -1 when some part cannot be stored (a map too large, a
    // damaged picture), or without a selected episode.
    std::int64_t Measure(const EditorModel& model, const DocumentHistory* history);

private:
    std::uint64_t seen_ = 0;
    std::int64_t levelSize_[kMaxLevels] = {};
    std::bitset<kMaxLevels> measured_;
};

// "84,112 of 120,007 bytes"; "cannot be stored" for -1.
std::string RoomText(std::int64_t size);

// How full: Fine, Near (from 90 % of the limit on), Over (beyond it or not storable).
enum class RoomState { Fine, Near, Over };
RoomState RoomStateOf(std::int64_t size);

}  // namespace corvane

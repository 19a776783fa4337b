/*
 * Adds up what the selected episode would take if encoded now and words the result against the
 * limit. A negative size stands for data that cannot be stored: Measure returns it, RoomText words
 * it and RoomStateOf counts it as Over.
 */
#include "episodes/EpisodeRoom.h"

#include <algorithm>

#include "model/EpisodeCodec.h"

namespace corvane {

std::int64_t EpisodeRoom::Measure(const EditorModel& model, const DocumentHistory* history) {
    const DocumentHistory::ChangedLevels changed =
        history != nullptr ? history->LevelsChangedSince(seen_) : DocumentHistory::ChangedLevels{true, {}};
    seen_ = history != nullptr ? history->LevelChangeCount() : 0;
    // Marks are cleared before the early returns because seen_ has already moved on; a change
    // skipped here would not be reported again.
    if (changed.all) measured_.reset();
    else measured_ &= ~changed.levels;
    if (!EpisodeSelected(model)) return -1;
    std::int64_t size = EncodedFrameSize(model);
    if (size < 0) return -1;
    bool storable = true;
    const int count = std::clamp(model.levelCount, 0, kMaxLevels);
    for (int i = 0; i < count; ++i) {
        if (!measured_.test(static_cast<std::size_t>(i))) {
            levelSize_[i] = EncodedLevelSize(model.levels[i]);
            measured_.set(static_cast<std::size_t>(i));
        }
        // A negative result is kept like a size, so such a level is not encoded again until it
        // changes. The sum it distorts is thrown away at the end.
        if (levelSize_[i] < 0) storable = false;
        size += levelSize_[i];
    }
    return storable ? size : -1;
}

namespace {
// 120007 -> "120,007".
std::string Grouped(std::int64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') out += ',';
        out += digits[i];
    }
    return out;
}
}  // namespace

std::string RoomText(std::int64_t size) {
    const std::string limit = Grouped(kEpisodeDataCapacity);
    if (size < 0) return "cannot be stored (limit " + limit + " bytes)";
    return Grouped(size) + " of " + limit + " bytes";
}

RoomState RoomStateOf(std::int64_t size) {
    if (size < 0 || size > kEpisodeDataCapacity) return RoomState::Over;
    // Whole-number form of 90 %: with a limit of 120007, 108006 is still Fine and 108007 is Near,
    // as is 120007 itself.
    if (size * 10 >= std::int64_t{kEpisodeDataCapacity} * 9) return RoomState::Near;
    return RoomState::Fine;
}

}  // namespace corvane

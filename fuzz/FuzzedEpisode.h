// Arbitrary bytes as the stored data of the one episode of `model`, decoded as
// the editor does when the episode is chosen. Shared by the fuzz targets that
// start from a fuzzed episode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/EpisodeCodec.h"

namespace corvane::fuzz {

// False (nothing done) when the bytes do not fit an episode's slot; else the
// section that could not be read (None when all of it was).
inline bool DecodeFuzzedEpisode(EditorModel& m, const std::uint8_t* data, std::size_t size, DecodeSection& damaged) {
    if (size > static_cast<std::size_t>(kEpisodeDataCapacity)) return false;
    ResetModelSelections(m);
    m.episodeCount = 1;
    m.selectedEpisode = 0;
    EpisodeSlot& slot = m.episodes[0];
    if (size > 0) std::memcpy(slot.data, data, size);
    slot.length = static_cast<std::int32_t>(size);
    damaged = DecodeEpisode(m);
    return true;
}

}  // namespace corvane::fuzz

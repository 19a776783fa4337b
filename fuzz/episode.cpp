// Arbitrary bytes as one episode's stored data. Whatever decodes must encode
// to data that decodes to the same tables: writing what was read a second
// time gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzedEpisode.h"
#include "model/EpisodeCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static corvane::ModelPtr model = corvane::AllocateModel();
    static std::uint8_t first[corvane::kEpisodeDataCapacity];
    corvane::EditorModel& m = *model;
    corvane::DecodeSection damaged;
    if (!corvane::fuzz::DecodeFuzzedEpisode(m, data, size, damaged)) return 0;
    corvane::EpisodeSlot& slot = m.episodes[0];
    const corvane::EncodeOutcome once = corvane::EncodeEpisodeData(m, first);
    if (!once.IsDone()) return 0;
    std::memcpy(slot.data, first, static_cast<std::size_t>(once.Value()));
    slot.length = once.Value();
    if (corvane::DecodeEpisode(m) != corvane::DecodeSection::None) std::abort();
    const corvane::EncodeOutcome twice = corvane::EncodeEpisode(m);
    if (!twice.IsDone() || twice.Value() != once.Value() ||
        std::memcmp(slot.data, first, static_cast<std::size_t>(once.Value())) != 0)
        std::abort();
    return 0;
}

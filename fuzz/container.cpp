// Arbitrary bytes as a whole .ep file: the container reader; what it loaded is
// written again and read back, and must give the same episodes; then every
// episode is decoded as on selection and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static corvane::ModelPtr model = corvane::AllocateModel();
    static corvane::ModelPtr again = corvane::AllocateModel();
    static std::vector<std::uint8_t> written;
    corvane::EditorModel& m = *model;
    corvane::ResetModelSelections(m);
    if (!corvane::DecodeEpisodeFile(m, std::span<const std::uint8_t>(data, size)).IsDone()) return 0;

    written.clear();
    if (!corvane::EncodeEpisodeFile(m, written).IsDone()) std::abort();
    corvane::EditorModel& a = *again;
    corvane::ResetModelSelections(a);
    if (!corvane::DecodeEpisodeFile(a, written).IsDone() || a.episodeCount != m.episodeCount) std::abort();
    for (int i = 0; i < m.episodeCount; ++i) {
        const corvane::EpisodeSlot& x = m.episodes[i];
        const corvane::EpisodeSlot& y = a.episodes[i];
        if (x.length != y.length || std::memcmp(x.name, y.name, sizeof x.name) != 0 ||
            std::memcmp(x.data, y.data, static_cast<std::size_t>(x.length)) != 0)
            std::abort();
    }

    for (int i = 0; i < m.episodeCount; ++i) {
        m.selectedEpisode = i;
        corvane::DecodeEpisode(m);
        corvane::EncodeEpisode(m);
    }
    return 0;
}

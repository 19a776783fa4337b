// Arbitrary bytes as a whole .ep file: the container reader, then every
// episode it yields decoded as on selection and written back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static corvane::ModelPtr model = corvane::AllocateModel();
    corvane::EditorModel& m = *model;
    corvane::ResetModelSelections(m);
    if (!corvane::DecodeEpisodeFile(m, std::span<const std::uint8_t>(data, size)).ok) return 0;
    for (int i = 0; i < m.episodeCount; ++i) {
        m.selectedEpisode = i;
        corvane::DecodeEpisode(m);
        corvane::EncodeEpisode(m);
    }
    return 0;
}

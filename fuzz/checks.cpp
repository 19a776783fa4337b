// Arbitrary bytes as one episode's stored data, decoded as the editor does,
// then every level check run on what was read: any map, placed entries and
// texts must be checked in bounded time without reading out of range. Each
// finding's sentence is built too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzedEpisode.h"
#include "checks/Checks.h"
#include "model/EpisodeCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static corvane::ModelPtr model = corvane::AllocateModel();
    static corvane::LevelChecker checker;
    static std::vector<corvane::Finding> findings;
    corvane::EditorModel& m = *model;
    corvane::DecodeSection damaged;
    if (!corvane::fuzz::DecodeFuzzedEpisode(m, data, size, damaged)) return 0;

    findings.clear();
    if (damaged != corvane::DecodeSection::None) findings.push_back(corvane::EpisodeDamagedFinding(0, damaged));
    checker.CheckEpisode(m, findings);
    for (const corvane::Finding& finding : findings)
        if (corvane::FindingText(finding).empty()) std::abort();
    const corvane::SeverityCounts counts = corvane::CountSeverities(findings);
    if (counts.errors + counts.warnings + counts.notes != static_cast<int>(findings.size())) std::abort();
    return 0;
}

// Find and replace at the format's capacity: 16 episodes of 256 levels of
// 255 x 255 cells, the selected one searched in the working tables, the other
// 15 in their stored data; a replace over one such episode as one undo step.
#include <benchmark/benchmark.h>

#include "find/Find.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"

namespace corvane {
namespace {

// Every level 255 x 255 with 16 walls on every 600th top edge and a door on
// every 3000th left edge (about 105 KB stored: it fits a slot), each level
// with its hero and 20 placed objects; every episode the same.
ModelPtr CapacityDocument() {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    m.episodeCount = kMaxEpisodes;
    m.wallCount = 16;
    m.objectCount = 8;
    m.levelCount = kMaxLevels;
    for (int i = 0; i < kMaxLevels; ++i) {
        LevelRecord& level = m.levels[i];
        InitNewLevel(level);
        level.width = level.height = kMaxMapDimension;
        for (int x = 0; x < kMaxMapDimension; ++x)
            for (int y = 0; y < kMaxMapDimension; ++y) {
                const int position = x * kMaxMapDimension + y + i;
                level.cells[x][y].topWall = position % 600 == 0 ? static_cast<WallCode>(position / 600 % 16) : kNoWall;
                level.cells[x][y].leftWall =
                    position % 3000 == 7 ? static_cast<WallCode>(kDoorFlag | (position % 4) << 4 | position % 16) : kNoWall;
            }
        level.placedCount = 21;
        for (int k = 0; k < level.placedCount; ++k)
            level.placed[k] = {static_cast<std::uint8_t>(k * 6), static_cast<std::uint8_t>(k * 5 % 255),
                               static_cast<std::uint8_t>(k % 8)};
    }
    for (int e = kMaxEpisodes - 1; e >= 0; --e) {
        m.selectedEpisode = e;
        if (!EncodeEpisode(m).IsDone()) return nullptr;
    }
    return model;
}

EditorModel* Capacity() {
    static ModelPtr model = CapacityDocument();
    return model.get();
}

// Argument 0: "wall 3" (every episode, about 1,700 places each); 1: "door
// vanish level 200" (one level of each); 2: "wall 63" (beyond the library:
// nothing, the stored data still read).
void BM_FindAtCapacity(benchmark::State& state) {
    const char* queries[] = {"wall 3", "door vanish level 200", "type enemy", "wall 63"};
    const FindQuery query = ParseFindQuery(std::string_view(queries[state.range(0)])).Value();
    if (Capacity() == nullptr) return state.SkipWithError("the document does not fit its slots");
    EditorModel& m = *Capacity();
    std::int64_t found = 0;
    for (auto _ : state) {
        FindResults results;
        FindPlaces(m, query, results);
        found = results.total;
        benchmark::DoNotOptimize(results.places.data());
    }
    state.SetLabel(queries[state.range(0)]);
    state.counters["places"] = static_cast<double>(found);
    state.counters["stored_bytes"] = m.episodes[1].length;
}
BENCHMARK(BM_FindAtCapacity)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Times `replace` (wall 3 by wall 5) as one step of the history; the step is
// taken back outside the timing.
template <class Replace>
void TimeReplace(benchmark::State& state, Replace&& replace) {
    if (Capacity() == nullptr) return state.SkipWithError("the document does not fit its slots");
    EditorModel& m = *Capacity();
    const FindQuery query = ParseFindQuery(std::string_view("wall 3")).Value();
    const Replacement with = ParseReplacement(query, "5").Value();
    DocumentHistory history;
    std::int64_t replaced = 0;
    for (auto _ : state) {
        {
            DocumentEdit edit(&history, m, 0, "Replace wall 3 by wall 5");
            replaced = replace(m, query, with).Value().places;
        }
        state.PauseTiming();
        if (history.StepCount() != 1 || !history.Undo(m)) state.SkipWithError("the replace left no step");
        history.Reset();
        state.ResumeTiming();
    }
    state.counters["edges"] = static_cast<double>(replaced);
}

// Over the 256 maps of the selected episode.
void BM_ReplaceWallOverCapacityEpisode(benchmark::State& state) {
    TimeReplace(state, [](EditorModel& m, const FindQuery& q, const Replacement& w) {
        return ReplaceInWorkingTables(m, q, w);
    });
}
BENCHMARK(BM_ReplaceWallOverCapacityEpisode)->Unit(benchmark::kMillisecond);

// In all 16 episodes: the selected one's tables and the 15 others' stored data.
void BM_ReplaceWallInEveryEpisodeAtCapacity(benchmark::State& state) {
    TimeReplace(state, [](EditorModel& m, const FindQuery& q, const Replacement& w) {
        return ReplaceInEveryEpisode(m, q, w);
    });
}
BENCHMARK(BM_ReplaceWallInEveryEpisodeAtCapacity)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

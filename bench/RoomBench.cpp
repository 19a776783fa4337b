// The Episodes page's room figure at the format's capacity: an episode of 256
// levels of 255 x 255 cells near its 120007 bytes, measured again after an
// edit of one level (what the page does after each step), and measured whole.
#include <benchmark/benchmark.h>

#include "episodes/EpisodeRoom.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"

namespace corvane {
namespace {

// Every level 255 x 255 with a wall on every 560th left edge (about 104 KB).
ModelPtr FullEpisode() {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    m.episodeCount = 1;
    m.selectedEpisode = 0;
    m.wallCount = 8;
    m.levelCount = kMaxLevels;
    for (int i = 0; i < kMaxLevels; ++i) {
        LevelRecord& level = m.levels[i];
        InitNewLevel(level);
        level.width = level.height = kMaxMapDimension;
        for (int x = 0; x < kMaxMapDimension; ++x)
            for (int y = 0; y < kMaxMapDimension; ++y)
                level.cells[x][y] = {kNoWall, (y * kMaxMapDimension + x + 7 * i) % 560 == 0 ? WallCode{3} : kNoWall};
    }
    return model;
}

void BM_RoomFigureAfterEdit(benchmark::State& state) {
    ModelPtr model = FullEpisode();
    EditorModel& m = *model;
    DocumentHistory history;
    EpisodeRoom room;
    std::int64_t size = room.Measure(m, &history);
    int level = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            DocumentEdit edit(&history, m, 0, "Draw wall");
            TouchLevel(m, level);
            WallCode& edge = m.levels[level].cells[100][100].topWall;
            edge = edge == kNoWall ? 2 : kNoWall;
            edit.End();
        }
        level = (level + 37) % kMaxLevels;
        state.ResumeTiming();
        size = room.Measure(m, &history);
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RoomFigureAfterEdit)->Unit(benchmark::kMicrosecond);

// The same figure from nothing: every level measured.
void BM_RoomFigureWhole(benchmark::State& state) {
    ModelPtr model = FullEpisode();
    EditorModel& m = *model;
    std::int64_t size = 0;
    for (auto _ : state) {
        EpisodeRoom room;
        size = room.Measure(m, nullptr);
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RoomFigureWhole)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

// The line and rectangle tools and stamps on the largest map (255 x 255, 16
// pixels a cell): one mouse move of a line drag across the whole map (free,
// and held straight), the rectangle's release around the whole map with its
// inside cleared, and choosing a 255 x 255 stamp whose every edge is a wall
// and floating it: its file read the first time, and from what the palette's
// listing read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/FloatingRegion.h"
#include "map/LineDrawing.h"
#include "map/MapTools.h"
#include "map/Stamps.h"
#include "model/MapCells.h"

namespace corvane {
namespace {

ModelPtr LargestLevel() {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    model->episodeCount = 1;
    model->selectedEpisode = 0;
    model->levelCount = 1;
    model->selectedLevel = 0;
    model->wallCount = 64;
    InitNewLevel(model->levels[0]);
    SetMapWidth(*model, kMaxMapDimension);
    SetMapHeight(*model, kMaxMapDimension);
    return model;
}

constexpr int kCell = 16;
constexpr int kSide = kMaxMapDimension * kCell;

// A move from one end of the map to the other: along the top grid line and
// down the right one (an L), so that every pixel of the way lies on an edge.
void BM_LineDragMoveAcrossTheMap(benchmark::State& state) {
    const bool straight = state.range(0) != 0;
    LineDrag drag;
    std::size_t edges = 0;
    for (auto _ : state) {
        drag.Begin(0, kCell, kCell, kMaxMapDimension, kMaxMapDimension);
        drag.MoveTo(kSide - kCell, kCell, straight);
        drag.MoveTo(kSide - kCell, kSide - 1, straight);
        edges = drag.Edges().size();
        benchmark::DoNotOptimize(edges);
        state.PauseTiming();
        drag.End();
        state.ResumeTiming();
    }
    state.counters["edges"] = static_cast<double>(edges);
    state.counters["moves"] = 2;
}
BENCHMARK(BM_LineDragMoveAcrossTheMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RectangleAroundTheWholeMap(benchmark::State& state) {
    ModelPtr model = LargestLevel();
    int wall = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawRectangle(*model, {0, 0, 254, 254}, wall, true));
        wall = (wall + 1) % 64;
    }
}
BENCHMARK(BM_RectangleAroundTheWholeMap)->Unit(benchmark::kMicrosecond);

void BM_ChooseLargestStamp(benchmark::State& state) {
    ModelPtr model = LargestLevel();
    LevelRecord& level = model->levels[0];
    for (int x = 0; x < kMaxMapDimension; ++x)
        for (int y = 0; y < kMaxMapDimension; ++y)
            level.cells[x][y] = {static_cast<WallCode>((x + y) % 16), static_cast<WallCode>(kDoorFlag | (x % 16))};
    char pattern[] = "/tmp/corvane-bench-stamps-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern;
    PartPtr part = AllocatePart();
    if (!SaveStamp(*model, {0, 0, 254, 254}, folder, "Everything", *part)) {
        state.SkipWithError("the stamp could not be saved");
        return;
    }
    const std::string path = StampPath(folder, "Everything");
    FloatingRegion floating;
    // The palette read the file once when it listed it (arg 0: that first
    // read, arg 1: choosing the stamp it listed).
    const bool listed = state.range(0) != 0;
    StampCache cache;
    cache.Read(path, *part);
    for (auto _ : state) {
        if (listed) {
            benchmark::DoNotOptimize(cache.Read(path, *part));
        } else {
            benchmark::DoNotOptimize(ReadStamp(path, *part));
        }
        StartPasteFloat(floating, 0, 0);
        benchmark::DoNotOptimize(CheckPaste(*model, *part, floating.x, floating.y));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ChooseLargestStamp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

// Map tools on the largest map: one stroke step, "Room" around the whole map,
// and growing the map from 1 x 1 to 255 x 255.
#include <benchmark/benchmark.h>

#include "map/MapTools.h"

namespace corvane {
namespace {

// Builds one selected level of 255 x 255 cells. The level is selected before the two size calls
// because they take only the model, no level number. The count of 64 covers the wall numbers the
// benchmarks pass, 0..15 and 5.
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

void BM_ApplyMapToolStrokeStep(benchmark::State& state) {
    ModelPtr model = LargestLevel();
    int step = 0;
    for (auto _ : state) {
        // The column runs 0..254 before the wall number goes up: step 255 is column 0 with wall 1.
        // As 255 is odd, `step & 1` flips for a column on each pass, so the same arguments return
        // after 510 steps with a wall two further on.
        const int column = step % kMaxMapDimension;
        const int wall = (step / kMaxMapDimension) % 16;
        benchmark::DoNotOptimize(ApplyMapTool(*model, MapMode::Door, step & 1, column, 128, wall, step % 4));
        ++step;
    }
}
BENCHMARK(BM_ApplyMapToolStrokeStep);

void BM_RoomAroundTheWholeMap(benchmark::State& state) {
    ModelPtr model = LargestLevel();
    for (auto _ : state) {
        // The clearing is timed too, and keeps each room from being drawn over the last one.
        benchmark::DoNotOptimize(MapRoom(*model, MapMode::Select, {0, 0, 254, 254}, 5));
        benchmark::DoNotOptimize(MapClearBlock(*model, MapMode::Select, {0, 0, 254, 254}));
    }
}
BENCHMARK(BM_RoomAroundTheWholeMap);

void BM_GrowMapToLargest(benchmark::State& state) {
    ModelPtr model = LargestLevel();
    for (auto _ : state) {
        // Shrinking is part of the measured time; without it, later iterations would ask for the
        // size already set.
        SetMapWidth(*model, 1);
        SetMapHeight(*model, 1);
        benchmark::DoNotOptimize(SetMapWidth(*model, kMaxMapDimension));
        benchmark::DoNotOptimize(SetMapHeight(*model, kMaxMapDimension));
    }
}
BENCHMARK(BM_GrowMapToLargest);

}  // namespace
}  // namespace corvane

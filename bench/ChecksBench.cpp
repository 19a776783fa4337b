// The level checks at capacity: an episode of 256 levels of 255 x 255 cells
// with 1024 placed entries each (target: under 100 ms), and one such level
// (target: under one frame, 16 ms), drawn as rooms of 8 x 8 cells joined by
// doors; and one level whose every cell is walled in on its own, the most
// areas a map can have.
#include <benchmark/benchmark.h>

#include <vector>

#include "checks/Checks.h"
#include "model/MapCells.h"

namespace corvane {
namespace {

constexpr int kSide = kMaxMapDimension;  // 255
constexpr int kRoomSize = 8;

// Rooms of 8 x 8 cells over columns and rows 0..253, each wall with a door in
// its middle (none on the map's border); the last column and row stay
// outside. The hero starts in the first room, the other entries are spread
// over the rooms.
void DrawRooms(LevelRecord& level, int seed) {
    InitNewLevel(level);
    level.width = kSide;
    level.height = kSide;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            MapCell& cell = level.cells[x][y];
            const auto wall = static_cast<WallCode>((x + y + seed) % 16);
            const auto door = static_cast<WallCode>(kDoorFlag | (x % 4) << 4 | (y % 16));
            cell.leftWall = (x % kRoomSize == 0 || x == kSide - 1) && y < kSide - 1
                                ? (y % kRoomSize == 4 && x > 0 && x < kSide - 1 ? door : wall)
                                : kNoWall;
            cell.topWall = (y % kRoomSize == 0 || y == kSide - 1) && x < kSide - 1
                               ? (x % kRoomSize == 4 && y > 0 && y < kSide - 1 ? door : wall)
                               : kNoWall;
        }
    level.placedCount = kMaxPlaced;
    level.placed[0] = {4, 4, 45};
    unsigned state = 12345u + static_cast<unsigned>(seed);
    for (int i = 1; i < kMaxPlaced; ++i) {
        state = state * 1103515245u + 12345u;
        level.placed[i] = {static_cast<std::uint8_t>((state >> 8) % (kSide - 1)),
                           static_cast<std::uint8_t>((state >> 20) % (kSide - 1)), static_cast<std::uint8_t>(i % 256)};
    }
}

ModelPtr CapacityEpisode() {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    model->episodeCount = 1;
    model->selectedEpisode = 0;
    SetName(model->episodes[0].name, "Capacity");
    model->levelCount = kMaxLevels;
    for (int l = 0; l < kMaxLevels; ++l) {
        DrawRooms(model->levels[l], l);
        SetName(model->levels[l].name, "Level " + std::to_string(l));
    }
    model->wallCount = kMaxWalls;
    model->objectCount = kMaxObjects;
    return model;
}

void BM_CheckEpisodeAtCapacity(benchmark::State& state) {
    ModelPtr model = CapacityEpisode();
    LevelChecker checker;
    std::vector<Finding> findings;
    for (auto _ : state) {
        findings.clear();
        checker.CheckEpisode(*model, findings);
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings"] = static_cast<double>(findings.size());
}
BENCHMARK(BM_CheckEpisodeAtCapacity)->Unit(benchmark::kMillisecond);

// Checks level `level` of `model` once per iteration.
void TimeLevelCheck(benchmark::State& state, const EditorModel& model, int level) {
    LevelChecker checker;
    std::vector<Finding> findings;
    for (auto _ : state) {
        findings.clear();
        checker.CheckLevel(model, level, findings);
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings"] = static_cast<double>(findings.size());
}

void BM_CheckLargestLevel(benchmark::State& state) { TimeLevelCheck(state, *CapacityEpisode(), 100); }
BENCHMARK(BM_CheckLargestLevel)->Unit(benchmark::kMillisecond);

void BM_CheckLevelOfWalledCells(benchmark::State& state) {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    model->episodeCount = 1;
    model->selectedEpisode = 0;
    model->levelCount = 1;
    model->wallCount = 1;
    LevelRecord& level = model->levels[0];
    DrawRooms(level, 0);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) level.cells[x][y] = {0, 0};
    TimeLevelCheck(state, *model, 0);
}
BENCHMARK(BM_CheckLevelOfWalledCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

// One frame of the first-person view of the largest level: 255 x 255 cells,
// walls on the edges, 1023 objects and the hero, 64 walls of 64 x 64 pixels.
// Arguments: frame width, frame height, one edge in N holds a wall (1: every
// edge, the view ends at the camera's own cell; 4: a maze with long views;
// 16: open halls where rays cross many cells).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "model/MapCells.h"
#include "model/Picture.h"
#include "preview/PreviewDoors.h"
#include "preview/PreviewRenderer.h"

namespace corvane {
namespace {

void RandomPictureOf(std::mt19937& rng, PictureSlot& slot, int width, int height, bool masked) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width * height)), mask(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint8_t>(rng() % 4);
        mask[i] = (rng() % 4) != 0;
    }
    WritePicture(slot, width, height, 2, masked ? 1 : 0, values, mask);
}

ModelPtr FullLevel(int wallEvery) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    std::mt19937 rng(15);
    m.episodeCount = 1;
    m.selectedEpisode = 0;
    m.levelCount = 1;
    m.selectedLevel = 0;
    LevelRecord& level = m.levels[0];
    InitNewLevel(level);
    level.width = kMaxMapDimension;
    level.height = kMaxMapDimension;
    const auto edge = [&]() -> WallCode {
        if (rng() % static_cast<unsigned>(wallEvery) != 0) return kNoWall;
        if (rng() % 16 == 0) return static_cast<WallCode>(kDoorFlag | ((rng() % 4) << 4) | (rng() % 16));
        return static_cast<WallCode>(rng() % 64);
    };
    for (int x = 0; x < kMaxMapDimension; ++x)
        for (int y = 0; y < kMaxMapDimension; ++y) level.cells[x][y] = {edge(), edge()};
    m.wallCount = 64;
    for (int i = 0; i < 64; ++i) RandomPictureOf(rng, m.walls[i].image, 64, 64, i % 8 == 7);
    m.objectCount = 16;
    for (int i = 0; i < 16; ++i) {
        ObjectRecord& object = m.objects[i];
        object.pictureCount = 2;
        object.frames[0] = 1;
        object.frames[1] = 2;
        for (int p = 0; p < 2; ++p) {
            object.pictures[p].horizSize = 64;
            object.pictures[p].vertSize = 100;
            RandomPictureOf(rng, object.pictures[p].picture, 48, 80, true);
        }
    }
    level.placedCount = kMaxPlaced;
    level.placed[0] = {127, 127, 22};
    for (int i = 1; i < kMaxPlaced; ++i)
        level.placed[i] = {static_cast<std::uint8_t>(112 + rng() % 32), static_cast<std::uint8_t>(112 + rng() % 32),
                           static_cast<std::uint8_t>(rng() % 16)};
    return model;
}

void BM_PreviewFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    ModelPtr model = FullLevel(static_cast<int>(state.range(2)));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    PreviewRenderer renderer;
    renderer.Reserve(width, height);
    ViewCamera camera{127.5, 127.5, 45};
    unsigned tick = 0;
    for (auto _ : state) {
        renderer.Render(*model, model->levels[0], camera, tick++, {pixels.data(), width, height});
        benchmark::DoNotOptimize(pixels.data());
        camera.degrees = NormalDegrees(camera.degrees + 7);
    }
}
BENCHMARK(BM_PreviewFrame)
    ->Args({320, 200, 1})
    ->Args({320, 200, 4})
    ->Args({320, 200, 16})
    ->Args({640, 400, 1})
    ->Args({640, 400, 4})
    ->Args({640, 400, 16})
    ->Unit(benchmark::kMicrosecond);

// The same frame with doors in motion: the `range(3)` doors nearest the
// camera within its field of view stand half open (opening), in a maze of one
// wall in `range(2)` edges; the camera looks one way so that they stay in view.
void BM_PreviewFrameDoorsMoving(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    ModelPtr model = FullLevel(static_cast<int>(state.range(2)));
    const LevelRecord& level = model->levels[0];
    const ViewCamera camera{127.5, 127.5, 45};
    const ViewVector dir = ViewDirection(camera.degrees);
    struct Near {
        double distance;
        EdgeRef edge;
    };
    std::vector<Near> doors;
    for (int x = 0; x < kMaxMapDimension; ++x)
        for (int y = 0; y < kMaxMapDimension; ++y)
            for (const bool top : {false, true}) {
                const WallCode code = top ? level.cells[x][y].topWall : level.cells[x][y].leftWall;
                if (IsEmptyWall(code) || !IsDoor(code)) continue;
                const double dx = x + (top ? 0.5 : 0) - camera.x, dy = y + (top ? 0 : 0.5) - camera.y;
                const double d = std::hypot(dx, dy), ahead = (dx * dir.x + dy * dir.y) / d;
                if (ahead > std::cos(30 * 3.14159265358979 / 180)) doors.push_back({d, {x, y, top}});
            }
    std::sort(doors.begin(), doors.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    PreviewDoors moving;
    for (int i = 0; i < state.range(3) && i < static_cast<int>(doors.size()); ++i) moving.Open(level, doors[i].edge);
    const ViewCamera away{1.5, 1.5, 0};  // out of every doorway: nothing stops the motion
    for (int t = 0; t < kDoorMoveTicks / 2; ++t) moving.Tick(level, away);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    PreviewRenderer renderer;
    renderer.Reserve(width, height);
    unsigned tick = 0;
    for (auto _ : state) {
        renderer.Render(*model, level, camera, tick++, {pixels.data(), width, height}, &moving);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["moving"] = moving.MovingCount();
}
BENCHMARK(BM_PreviewFrameDoorsMoving)
    ->Args({320, 200, 4, 16})
    ->Args({320, 200, 16, 16})
    ->Args({320, 200, 16, 0})
    ->Args({320, 200, 16, kMaxMovingDoors})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

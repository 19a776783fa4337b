// One frame of the first-person view of the largest level: 255 x 255 cells,
// walls on the edges, 1023 objects and the hero, 64 walls of 64 x 64 pixels.
// Arguments: frame width, frame height, one edge in N holds a wall (1: every
// edge, the view ends at the camera's own cell; 4: a maze with long views;
// 16: open halls where rays cross many cells).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/MapCells.h"
#include "model/Picture.h"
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

}  // namespace
}  // namespace corvane

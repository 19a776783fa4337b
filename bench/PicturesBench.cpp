// The Image Editor's per-edit work on the largest picture, and the wall
// renumbering over a full episode (256 levels of 255 x 255 cells).
#include <benchmark/benchmark.h>

#include <memory>

#include "model/EditorModel.h"
#include "imageeditor/EditorHistory.h"
#include "imageeditor/ImageEditor.h"
#include "walls/WallLibrary.h"

using namespace corvane;

namespace {

// Gives a picture of the greatest side length with every cell 0, so that a fill has one connected
// area to cover. The state is reset first, and the size and pixels are set on top of that.
std::unique_ptr<ImageEditorState> LargestPicture() {
    auto s = std::make_unique<ImageEditorState>();
    ResetEditorState(*s);
    BuildEditorPalette(*s, 1, 0);
    s->width = kMaxPictureSide;
    s->height = kMaxPictureSide;
    for (int x = 0; x < kEditorCells; ++x)
        for (int y = 0; y < kEditorCells; ++y) s->pixels[x][y] = 0;
    return s;
}

void BM_FloodFillWholePicture(benchmark::State& state) {
    auto s = LargestPicture();
    // Starts at 1 because the picture is all 0, then alternates 1, 0, 1, so each fill meets a
    // picture of the other colour. With a fixed colour, the fills after the first would have
    // nothing to change.
    int color = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloodFill(*s, 63, 63, color));
        color ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * kMaxPictureSide * kMaxPictureSide);
}
BENCHMARK(BM_FloodFillWholePicture);

void BM_RecordUndoStep(benchmark::State& state) {
    auto s = LargestPicture();
    EditorHistory history;
    // Gives the history the untouched picture before the first recorded change.
    history.Reset(*s);
    int i = 0;
    for (auto _ : state) {
        s->pixels[i % kMaxPictureSide][0] ^= 1;  // one pixel changed per step
        benchmark::DoNotOptimize(history.Record(*s));
        ++i;
    }
}
BENCHMARK(BM_RecordUndoStep);

void BM_StorePicture(benchmark::State& state) {
    auto s = LargestPicture();
    PictureSlot slot;
    // The picture never changes and the same slot is written again, so the iterations do equal
    // work.
    for (auto _ : state) benchmark::DoNotOptimize(StoreEditorPicture(*s, slot, 1));
}
BENCHMARK(BM_StorePicture);

void BM_MoveWallOverFullEpisode(benchmark::State& state) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    for (int i = 0; i < 20; ++i) AddWall(m);
    m.levelCount = kMaxLevels;
    // Left edges name walls 0..19 in turn and top edges are -1, so a swap of walls 10 and 11
    // concerns one left edge in ten.
    for (int l = 0; l < kMaxLevels; ++l) {
        LevelRecord& level = m.levels[l];
        level.width = kMaxMapDimension;
        level.height = kMaxMapDimension;
        for (int x = 0; x < kMapSize; ++x)
            for (int y = 0; y < kMapSize; ++y)
                level.cells[x][y] = MapCell{static_cast<WallCode>((x + y) % 20), static_cast<WallCode>(-1)};
    }
    // Wall 10 of 0..19 has neighbours on both sides. Moving it down and up again restores the
    // order, so each iteration starts alike.
    m.selectedWall = 10;
    for (auto _ : state) {
        MoveWallDown(m);
        MoveWallUp(m);
    }
    // Two moves per iteration, so the rate is per single move.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MoveWallOverFullEpisode)->Unit(benchmark::kMillisecond);

}  // namespace

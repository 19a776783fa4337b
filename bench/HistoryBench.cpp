// The document history on the largest maps: recording a stroke step, taking
// back a wall deletion that renumbered 256 maps of 255 x 255, the memory of a
// thousand stroke steps.
#include <benchmark/benchmark.h>

#include "map/MapTools.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "walls/WallLibrary.h"

namespace corvane {
namespace {

// `levels` levels of 255 x 255 in the working tables of episode 0, with 16
// walls named by every `stride`th top edge. With 256 levels and stride 600
// (108 walls a map) the episode stores in about 72 KB of its 120007 bytes.
ModelPtr LargestMaps(int levels, int stride) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    m.episodeCount = 2;
    m.selectedEpisode = 0;
    m.wallCount = 16;
    m.levelCount = levels;
    for (int i = 0; i < levels; ++i) {
        LevelRecord& level = m.levels[i];
        InitNewLevel(level);
        level.width = level.height = kMaxMapDimension;
        for (int x = 0; x < kMaxMapDimension; ++x)
            for (int y = 0; y < kMaxMapDimension; ++y) {
                const int position = x * kMaxMapDimension + y + i;
                const WallCode wall =
                    position % stride == 0 ? static_cast<WallCode>(position / stride % 16) : WallCode{-1};
                level.cells[x][y] = {wall, -1};
            }
    }
    m.selectedLevel = 0;
    return model;
}

constexpr int kStorableStride = 600;

// One stroke of 32 edges across the map as one step (the edit's end compares
// the level's used part with the copy taken at its first touch).
void BM_RecordStrokeStep(benchmark::State& state) {
    ModelPtr model = LargestMaps(1, 7);
    DocumentHistory history;
    int stroke = 0;
    for (auto _ : state) {
        DocumentEdit edit(&history, *model, 1);
        for (int k = 0; k < 32; ++k)
            ApplyMapTool(*model, MapMode::Draw, k & 1, (stroke * 7 + k) % kMaxMapDimension, stroke % kMaxMapDimension,
                         (stroke + k) % 16, 0);
        benchmark::DoNotOptimize(edit.End());
        ++stroke;
    }
    state.counters["steps_kept"] = history.StepCount();
}
BENCHMARK(BM_RecordStrokeStep)->Unit(benchmark::kMicrosecond);

// Memory the steps take: a thousand strokes of 32 edges on the 255 x 255 map.
void BM_ThousandStrokeSteps(benchmark::State& state) {
    ModelPtr model = LargestMaps(1, 7);
    for (auto _ : state) {
        DocumentHistory history;
        for (int stroke = 0; stroke < 1000; ++stroke) {
            DocumentEdit edit(&history, *model, 1);
            for (int k = 0; k < 32; ++k)
                ApplyMapTool(*model, MapMode::Draw, k & 1, (stroke * 7 + k) % kMaxMapDimension, stroke % kMaxMapDimension,
                             (stroke + k) % 16, 0);
        }
        state.counters["history_bytes"] = static_cast<double>(history.UsedBytes());
        state.counters["bytes_per_step"] = static_cast<double>(history.UsedBytes()) / history.StepCount();
        state.counters["steps"] = history.StepCount();
    }
}
BENCHMARK(BM_ThousandStrokeSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// Deleting wall 3 renumbers the edges of walls 4..15 on all 256 maps, and
// the low bits of every empty edge (they stay empty); the benchmark times
// taking that step back (each redo is outside the timing).
void BM_UndoWallDeletion256Maps(benchmark::State& state) {
    ModelPtr model = LargestMaps(kMaxLevels, kStorableStride);
    EditorModel& m = *model;
    DocumentHistory history;
    m.selectedWall = 3;
    {
        DocumentEdit edit(&history, m, 3);
        DeleteWall(m);
    }
    if (history.StepCount() != 1) {
        state.SkipWithError("the wall deletion left no step");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Undo(m));
        state.PauseTiming();
        history.Redo(m);
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = static_cast<double>(history.UsedBytes());
    state.counters["data_bytes"] = EncodeEpisode(m).length;
}
BENCHMARK(BM_UndoWallDeletion256Maps)->Unit(benchmark::kMillisecond);

// That deletion recorded (a copy of the used part of 256 maps and the
// comparison) and, for comparison, the deletion alone (argument 0).
void BM_WallDeletion256Maps(benchmark::State& state) {
    ModelPtr model = LargestMaps(kMaxLevels, kStorableStride);
    EditorModel& m = *model;
    DocumentHistory history;
    DocumentHistory* recording = state.range(0) != 0 ? &history : nullptr;
    for (auto _ : state) {
        m.selectedWall = 3;
        {
            DocumentEdit edit(recording, m, 3);
            DeleteWall(m);
        }
        state.PauseTiming();
        if (recording != nullptr) {
            history.Undo(m);
        } else {
            m.wallCount = 16;
            AddWall(m);   // wall 16: deleting wall 3 again finds 16 walls after
            m.wallCount = 16;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WallDeletion256Maps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

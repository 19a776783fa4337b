// The document history on the largest maps: recording a stroke step, the
// memory of a thousand stroke steps; deleting and moving a wall or an object
// (which renumbers 256 maps of 255 x 255, or their placed entries) with and
// without the history, and taking each back.
#include <benchmark/benchmark.h>

#include <cstring>

#include "map/MapTools.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/ObjectTypes.h"
#include "objects/ObjectCommands.h"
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

// Times `command` on `model` as one step of the history (argument 1) or
// without a history (argument 0); `undoWithout` puts the model back when there
// is no history to do it (outside the timing).
template <typename Command, typename Restore>
void TimeCommand(benchmark::State& state, EditorModel& m, Command command, Restore undoWithout) {
    DocumentHistory history;
    DocumentHistory* recording = state.range(0) != 0 ? &history : nullptr;
    for (auto _ : state) {
        {
            DocumentEdit edit(recording, m, 3);
            command(m);
        }
        state.PauseTiming();
        if (recording != nullptr) {
            if (history.StepCount() != 1 || !history.Undo(m)) state.SkipWithError("the command left no step");
            history.Reset();
        } else {
            undoWithout(m);
        }
        state.ResumeTiming();
    }
}

// Times taking back the step of `command` (each redo is outside the timing).
template <typename Command>
void TimeUndo(benchmark::State& state, EditorModel& m, Command command) {
    DocumentHistory history;
    {
        DocumentEdit edit(&history, m, 3);
        command(m);
    }
    if (history.StepCount() != 1) {
        state.SkipWithError("the command left no step");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Undo(m));
        state.PauseTiming();
        history.Redo(m);
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = static_cast<double>(history.UsedBytes());
}

// Deleting wall 3 renumbers the edges of walls 4..15 on all 256 maps, and
// the low bits of every empty edge (they stay empty): recorded (argument 1),
// which copies nothing whole but compares the maps as it renumbers them, and
// alone (argument 0); and taking that step back.
void DeleteWall3(EditorModel& m) {
    m.selectedWall = 3;
    DeleteWall(m);
}
void BM_WallDeletion256Maps(benchmark::State& state) {
    ModelPtr model = LargestMaps(kMaxLevels, kStorableStride);
    TimeCommand(state, *model, DeleteWall3, [](EditorModel& m) {
        m.wallCount = 16;
        AddWall(m);   // wall 16: deleting wall 3 again finds 16 walls after
        m.wallCount = 16;
    });
}
BENCHMARK(BM_WallDeletion256Maps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_UndoWallDeletion256Maps(benchmark::State& state) {
    ModelPtr model = LargestMaps(kMaxLevels, kStorableStride);
    TimeUndo(state, *model, DeleteWall3);
    state.counters["data_bytes"] = EncodeEpisode(*model).Value();
}
BENCHMARK(BM_UndoWallDeletion256Maps)->Unit(benchmark::kMillisecond);

// The largest maps, and 200 objects of two pictures each: every level holds
// 1024 placed entries naming the objects in turn, every other object is an
// "Enemy" whose "Power-up" names the object after it, the rest "Weapon"s
// whose "Damage" names the object before.
ModelPtr LargestMapsAndObjects() {
    ModelPtr model = LargestMaps(kMaxLevels, kStorableStride);
    EditorModel& m = *model;
    for (int i = 0; i < 200; ++i) {
        AddObject(m);
        m.selectedObject = i;
        AddObjectPicture(m);
        AddObjectPicture(m);
        m.objects[i].params[0] = i % 2 == 0 ? kEnemy : kWeapon;
        if (i % 2 == 0) m.objects[i].params[kEnemyPowerUpSlot] = i + 1;
        else m.objects[i].params[kWeaponDamageSlot] = -(i - 1);
    }
    for (int l = 0; l < kMaxLevels; ++l) {
        LevelRecord& level = m.levels[l];
        level.placedCount = kMaxPlaced;
        for (int i = 0; i < kMaxPlaced; ++i)
            level.placed[i] = {static_cast<std::uint8_t>(i % 255), static_cast<std::uint8_t>(l % 255),
                               static_cast<std::uint8_t>(i == 0 ? 45 : (i + l) % 200)};
    }
    m.selectedObject = -1;
    m.selectedPicture = -1;
    return model;
}

// Moving wall 3 down exchanges the numbers 3 and 4 on all 256 maps.
void MoveWall3Down(EditorModel& m) {
    m.selectedWall = 3;
    MoveWallDown(m);
}
void BM_WallMove256Maps(benchmark::State& state) {
    ModelPtr model = LargestMaps(kMaxLevels, kStorableStride);
    TimeCommand(state, *model, MoveWall3Down, [](EditorModel& m) { MoveWallUp(m); });
}
BENCHMARK(BM_WallMove256Maps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_UndoWallMove256Maps(benchmark::State& state) {
    ModelPtr model = LargestMaps(kMaxLevels, kStorableStride);
    TimeUndo(state, *model, MoveWall3Down);
}
BENCHMARK(BM_UndoWallMove256Maps)->Unit(benchmark::kMillisecond);

// Deleting object 50 lowers the placed entries of objects 51..199 on all 256
// levels and the parameters that name them; the objects after it move down.
void DeleteObject50(EditorModel& m) {
    m.selectedObject = 50;
    DeleteObject(m);
}
void BM_ObjectDeletion256Maps(benchmark::State& state) {
    ModelPtr model = LargestMapsAndObjects();
    ModelPtr original = AllocateModel();
    std::memcpy(original.get(), model.get(), sizeof(EditorModel));
    TimeCommand(state, *model, DeleteObject50,
                [&](EditorModel& m) { std::memcpy(&m, original.get(), sizeof(EditorModel)); });
}
BENCHMARK(BM_ObjectDeletion256Maps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_UndoObjectDeletion256Maps(benchmark::State& state) {
    ModelPtr model = LargestMapsAndObjects();
    TimeUndo(state, *model, DeleteObject50);
}
BENCHMARK(BM_UndoObjectDeletion256Maps)->Unit(benchmark::kMillisecond);

// Moving object 50 down exchanges the numbers 50 and 51 in every placed entry
// and parameter.
void MoveObject50Down(EditorModel& m) {
    m.selectedObject = 50;
    MoveObjectDown(m);
}
void BM_ObjectMove256Maps(benchmark::State& state) {
    ModelPtr model = LargestMapsAndObjects();
    TimeCommand(state, *model, MoveObject50Down, [](EditorModel& m) { MoveObjectUp(m); });
}
BENCHMARK(BM_ObjectMove256Maps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_UndoObjectMove256Maps(benchmark::State& state) {
    ModelPtr model = LargestMapsAndObjects();
    TimeUndo(state, *model, MoveObject50Down);
}
BENCHMARK(BM_UndoObjectMove256Maps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

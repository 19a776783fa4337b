// Regions and parts at their largest: pasting, turning and mirroring a region
// of 255 x 255 cells with 1023 placed objects (target: each under one frame,
// 16 ms), and appending a level to an episode whose full libraries (64 walls,
// 256 objects) all have to be searched for matches (target: one frame).
#include <benchmark/benchmark.h>

#include <random>

#include "episodes/LevelParts.h"
#include "map/MapTestLevel.h"
#include "map/Regions.h"
#include "model/DocumentHistory.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/PartLibrary.h"

namespace corvane {
namespace {

// Walls whose face pictures differ only in their last byte, objects whose
// parameters and frames are all alike and whose six 32 x 32 pictures differ
// only in the last byte of the last one: every candidate has to be looked at.
// `reversed`: in reverse order, within the walls doors can name (0..15) and
// the objects placed entries can name (0..252), and the objects' parameters
// name the same object as before.
void FillLibraries(EditorModel& model, bool reversed) {
    model.wallCount = kMaxWalls;
    for (int w = 0; w < kMaxWalls; ++w) {
        WallRecord& wall = model.walls[!reversed ? w : w <= kMaxDoorWall ? kMaxDoorWall - w : kMaxWalls + kMaxDoorWall - w];
        wall = {};
        wall.image[0] = static_cast<std::uint8_t>((64 << 1) | 1);   // 64 x 64, 2 bits
        wall.image[1] = 64;
        const int length = (64 * 64 * 2 + 23) / 8;
        for (int i = 2; i < length; ++i) wall.image[i] = static_cast<std::uint8_t>(i);
        wall.image[length - 1] = static_cast<std::uint8_t>(w);
    }
    model.objectCount = kMaxObjects;
    for (int o = 0; o < kMaxObjects; ++o) {
        ObjectRecord& object = model.objects[reversed && o < kFirstPlacedMarker ? kFirstPlacedMarker - 1 - o : o];
        object = {};
        // Each an "Enemy" whose "Power-up" names object 0, where it stands.
        object.params[kEnemyPowerUpSlot] = reversed ? kFirstPlacedMarker - 1 : 0;
        object.pictureCount = 6;
        for (int f = 0; f < 6; ++f) object.frames[f] = f + 1;
        for (int m = 0; m < 6; ++m) {
            PictureSlot& picture = object.pictures[m].picture;
            picture[0] = static_cast<std::uint8_t>((32 << 1) | 1);
            picture[1] = 32;
            const int length = (32 * 32 * 2 + 23) / 8;
            for (int i = 2; i < length; ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
            if (m == 5) picture[length - 1] = static_cast<std::uint8_t>(o);
            if (m == 5) picture[length - 2] = static_cast<std::uint8_t>(o >> 8);
        }
    }
}

// One episode, one 255 x 255 level using every wall of the library on every
// edge (doors of walls 0..15) and 1023 placed objects of 253 kinds.
ModelPtr FullEpisode(bool reversed = false) {
    ModelPtr model = AllocateModel();
    LevelRecord& level = test::SelectEmptyLevel(*model, kMaxMapDimension, kMaxMapDimension, kMaxWalls);
    FillLibraries(*model, reversed);
    std::mt19937 rng(5);
    for (int x = 0; x < kMaxMapDimension; ++x)
        for (int y = 0; y < kMaxMapDimension; ++y) {
            const int a = static_cast<int>(rng() % 80), b = static_cast<int>(rng() % 64);
            level.cells[x][y].leftWall = static_cast<WallCode>(a < 64 ? a : kDoorFlag | ((a & 3) << 4) | (a - 64));
            level.cells[x][y].topWall = static_cast<WallCode>(b);
        }
    level.placedCount = kMaxPlaced;
    for (int i = 0; i < kMaxPlaced; ++i)
        level.placed[i] = {static_cast<std::uint8_t>(rng() % kMaxMapDimension),
                           static_cast<std::uint8_t>(rng() % kMaxMapDimension),
                           static_cast<std::uint8_t>(i == 0 ? 45 : i % 253)};
    return model;
}

const CellBlock kWholeMap = {0, 0, kMaxMapDimension - 1, kMaxMapDimension - 1};

void BM_PasteRegion255(benchmark::State& state) {
    ModelPtr model = FullEpisode();
    PartPtr part = AllocatePart();
    CopyRegion(*model, kWholeMap, *part, true);
    for (auto _ : state) {
        const PasteOutcome pasted = PasteRegion(*model, *part, 0, 0);
        if (!pasted) state.SkipWithError(pasted.Reason().c_str());
    }
}
BENCHMARK(BM_PasteRegion255)->Unit(benchmark::kMillisecond);

// The paste as the map page does it: one edit of the document history.
void BM_PasteRegion255AsOneUndoStep(benchmark::State& state) {
    ModelPtr model = FullEpisode();
    PartPtr part = AllocatePart();
    DocumentHistory history(std::size_t{64} << 20);
    CopyRegion(*model, kWholeMap, *part, true);
    TransformRegion(*part, RegionTransform::TurnClockwise);   // so that the paste changes the map
    for (auto _ : state) {
        DocumentEdit edit(&history, *model, 1);
        const PasteOutcome pasted = PasteRegion(*model, *part, 0, 0);
        if (!pasted) state.SkipWithError(pasted.Reason().c_str());
        edit.End();
        state.PauseTiming();
        history.Undo(*model);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteRegion255AsOneUndoStep)->Unit(benchmark::kMillisecond);

void BM_TransformRegion255(benchmark::State& state) {
    ModelPtr model = FullEpisode();
    PartPtr part = AllocatePart();
    CopyRegion(*model, kWholeMap, *part, true);
    const auto transform = static_cast<RegionTransform>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(TransformRegion(*part, transform));
}
BENCHMARK(BM_TransformRegion255)
    ->Arg(static_cast<int>(RegionTransform::MirrorX))
    ->Arg(static_cast<int>(RegionTransform::MirrorY))
    ->Arg(static_cast<int>(RegionTransform::TurnClockwise))
    ->Arg(static_cast<int>(RegionTransform::TurnCounterClockwise))
    ->Unit(benchmark::kMillisecond);

// The target's libraries hold the same walls and objects in reverse order:
// no match at a wall's or object's own number, every one found by search.
void BM_InsertLevelIntoFullLibraries(benchmark::State& state) {
    ModelPtr source = FullEpisode();
    ModelPtr target = FullEpisode(true);
    PartPtr part = AllocatePart();
    CopyLevelToPart(*source, 0, *part);
    for (auto _ : state) {
        const LevelInsertResult result = InsertLevelPart(*target, *part);
        if (!result.done || target->wallCount != kMaxWalls || target->objectCount != kMaxObjects)
            state.SkipWithError(result.message.c_str());
        target->levelCount = 1;
    }
}
BENCHMARK(BM_InsertLevelIntoFullLibraries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

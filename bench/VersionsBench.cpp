// Diff and three-way merge of documents: the example with a few edits, and
// documents at the format's capacity (16 episodes of 256 levels of 255 x 255
// cells) whose every episode both sides changed, so every episode is decoded
// and compared. Targets: capacity under 1 s, the example under 50 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/Picture.h"
#include "versions/Versions.h"

using namespace corvane;

namespace {

ModelPtr Fresh() {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    return model;
}

// Only the stored episodes and their count are carried over; the working tables (levels, walls,
// objects) are not, so a caller must decode an episode before reading them.
ModelPtr CopyOf(const EditorModel& from) {
    ModelPtr model = Fresh();
    model->episodeCount = from.episodeCount;
    std::memcpy(model->episodes, from.episodes, sizeof from.episodes);
    return model;
}

// `edit(levels)` on every episode of a copy of `from`.
template <class Edit>
ModelPtr EditedEveryEpisode(const EditorModel& from, Edit edit) {
    ModelPtr model = CopyOf(from);
    for (int e = 0; e < model->episodeCount; ++e) {
        model->selectedEpisode = e;
        // Decoding fills the working tables from the selected slot and encoding stores them back;
        // without the encode, the next round's decode would replace the edit. A failure aborts, so
        // no half-made document is timed.
        if (DecodeEpisode(*model) != DecodeSection::None) std::abort();
        edit(*model);
        if (!EncodeEpisode(*model).ok) std::abort();
    }
    model->selectedEpisode = -1;
    return model;
}

// 16 episodes of 256 action levels of 255 x 255 cells, each map with 48
// walls spread over it and 12 placed entries, 8 walls of 64 x 64 and 4 objects.
ModelPtr CapacityDocument() {
    ModelPtr model = Fresh();
    EditorModel& m = *model;
    m.episodeCount = kMaxEpisodes;
    for (int e = 0; e < kMaxEpisodes; ++e) {
        SetName(m.episodes[e].name, "Episode " + std::to_string(e));
        m.selectedEpisode = e;
        m.levelCount = kMaxLevels;
        for (int l = 0; l < kMaxLevels; ++l) {
            LevelRecord& level = m.levels[l];
            InitNewLevel(level);
            SetName(level.name, "Level " + std::to_string(l));
            level.width = level.height = kMaxMapDimension;
            for (int x = 0; x < kMaxMapDimension; ++x)
                for (int y = 0; y < kMaxMapDimension; ++y) level.cells[x][y] = {-1, -1};
            // 37 shares no factor with 255, so a level's 48 walls fall in 48 different columns; l
            // and e shift the pattern between levels and episodes. With l = 0, e = 0 and k = 7 the
            // cell is column 259 % 255 = 4, row 35, and gets wall 7.
            for (int k = 0; k < 48; ++k) level.cells[(k * 37 + l) % 255][(k * 5 + e) % 255].leftWall = static_cast<WallCode>(k % 8);
            level.placedCount = 12;
            // The first coordinate ends at 11 * 20 = 220 and l % 255 turns level 255 into 0, so
            // both stay inside the map.
            for (int k = 0; k < 12; ++k)
                level.placed[k] = {static_cast<std::uint8_t>(k * 20), static_cast<std::uint8_t>(l % 255), static_cast<std::uint8_t>(k % 4)};
        }
        m.wallCount = 8;
        for (int w = 0; w < 8; ++w) {
            std::memset(m.walls[w].image, 0, kPictureCapacity);
            // These two bytes must be set before the loop below, which takes its end from
            // PictureLength of this same image.
            m.walls[w].image[0] = static_cast<std::uint8_t>((64 << 1) | 1);
            m.walls[w].image[1] = 64;
            for (int b = 2; b < PictureLength(m.walls[w].image); ++b) m.walls[w].image[b] = static_cast<std::uint8_t>(b * (w + 1));
            m.walls[w].useCornerImage = 0;
        }
        m.objectCount = 4;
        for (int o = 0; o < 4; ++o) {
            std::memset(&m.objects[o], 0, sizeof(ObjectRecord));
            m.objects[o].params[0] = o;
        }
        const EncodeResult encoded = EncodeEpisode(m);
        if (!encoded.ok) std::abort();
    }
    m.selectedEpisode = -1;
    return model;
}

// Edges and placed entries of `count` levels from `first` changed.
auto ChangeLevels(int first, int count, WallCode wall) {
    // Captured by value, because the returned lambda outlives these parameters.
    return [=](EditorModel& m) {
        for (int l = first; l < first + count; ++l) {
            // The last cell, at k = 9, is column 180, row 28. In the capacity document these top
            // edges were -1 and placed[3].x was 60, so each assignment is a real change.
            for (int k = 0; k < 10; ++k) m.levels[l].cells[k * 20][k * 3 + 1].topWall = wall;
            m.levels[l].placed[3].x = 1;
        }
    };
}

struct Sides {
    ModelPtr base, ours, theirs, out;
};

Sides MakeSides(ModelPtr base) {
    Sides s;
    // Ours changes levels 0 to 3 and theirs 100 to 103, so the two sides touch separate levels.
    // Both read base, which is why it is moved into the result only afterwards.
    s.ours = EditedEveryEpisode(*base, ChangeLevels(0, 4, 1));
    s.theirs = EditedEveryEpisode(*base, ChangeLevels(100, 4, 2));
    s.base = std::move(base);
    s.out = Fresh();
    return s;
}

Sides& Capacity() {
    // Built on the first call and then shared by the diff and the merge, however often the library
    // reruns them; a run filtered to the example never builds it.
    static Sides sides = MakeSides(CapacityDocument());
    return sides;
}

Sides& Example() {
    static Sides sides = [] {
        ModelPtr base = Fresh();
        if (!LoadEpisodeFile(*base, CORVANE_BINARY_DIR "/examples/example.ep").ok) std::abort();
        Sides s;
        s.ours = EditedEveryEpisode(*base, ChangeLevels(0, 1, 1));
        s.theirs = EditedEveryEpisode(*base, [](EditorModel& m) {
            // Needs at least one level in each episode. Level 0 is changed on both sides, but here
            // in its name and in ours in its edges.
            m.levels[m.levelCount - 1].ceilingColor = 0;
            SetName(m.levels[0].name, "Renamed");
        });
        s.base = std::move(base);
        s.out = Fresh();
        return s;
    }();
    return sides;
}

void Diff(benchmark::State& state, Sides& s) {
    std::size_t differences = 0;
    for (auto _ : state) {
        const OutcomeOf<std::vector<versions::Difference>> found = versions::DiffDocuments(*s.ours, *s.theirs);
        if (!found) std::abort();
        differences = found.Value().size();
        benchmark::DoNotOptimize(differences);
    }
    state.counters["differences"] = static_cast<double>(differences);
}

void Merge(benchmark::State& state, Sides& s) {
    std::size_t conflicts = 0;
    for (auto _ : state) {
        // The same out model is passed each round, so allocating it is not part of the time.
        const OutcomeOf<std::vector<versions::Conflict>> merged = versions::MergeDocuments(*s.base, *s.ours, *s.theirs, *s.out);
        if (!merged) std::abort();
        conflicts = merged.Value().size();
        benchmark::DoNotOptimize(conflicts);
    }
    state.counters["conflicts"] = static_cast<double>(conflicts);
}

// The sides are built as the argument is evaluated, before the timed loop starts.
void BM_DiffExample(benchmark::State& state) { Diff(state, Example()); }
void BM_MergeExample(benchmark::State& state) { Merge(state, Example()); }
void BM_DiffAtCapacity(benchmark::State& state) { Diff(state, Capacity()); }
void BM_MergeAtCapacity(benchmark::State& state) { Merge(state, Capacity()); }

}  // namespace

BENCHMARK(BM_DiffExample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeExample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffAtCapacity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeAtCapacity)->Unit(benchmark::kMillisecond);

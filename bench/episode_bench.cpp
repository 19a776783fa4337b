// Episode codec and .ep container on the largest inputs: an episode at its
// 120007-byte capacity, a document of 16 such episodes, the LZO library's own
// time on the same block, and the model's resident memory.
#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "episodes/EpisodeCommands.h"
#include "episodes/RecoveryStore.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/Picture.h"

using namespace corvane;

namespace {

int Pick(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

void Picture(std::mt19937& rng, PictureSlot& slot, int width, int height, int depth, int masked) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width * height)), mask(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        values[k] = static_cast<std::uint8_t>(Pick(rng, 0, (1 << depth) - 1));
        mask[k] = static_cast<std::uint8_t>(Pick(rng, 0, 3) != 0);
    }
    WritePicture(slot, width, height, depth, masked, values, mask);
}

int EncodedSize(EditorModel& model) {
    static std::vector<std::uint8_t> scratch(8 << 20);
    const EncodeOutcome result = EncodeEpisodeData(model, scratch);
    return result.IsDone() ? result.Value() : -1;
}

// Working tables of a plausible episode whose data takes exactly the 120007
// bytes of a slot: 8 walls, 16 objects of 4 pictures, 64 x 64 maps with a
// quarter of their edges set, and story texts for the last bytes.
void FillCapacityEpisode(EditorModel& m, unsigned seed) {
    std::mt19937 rng(seed);
    m.wallCount = 8;
    for (int i = 0; i < m.wallCount; ++i) {
        Picture(rng, m.walls[i].image, 64, 64, 2, 0);
        m.walls[i].useCornerImage = i % 2;
        Picture(rng, m.walls[i].cornerImage, 16, 64, 2, 0);
    }
    m.objectCount = 16;
    for (int i = 0; i < m.objectCount; ++i) {
        ObjectRecord& object = m.objects[i];
        for (std::int32_t& param : object.params) param = Pick(rng, 0, 100);
        object.params[0] = i % 6;
        object.pictureCount = 4;
        for (int f = 0; f < kFrameCount; ++f) object.frames[f] = f < 24 ? f % 4 + 1 : 0;
        for (int p = 0; p < 4; ++p) {
            object.pictures[p].horizSize = 64;
            object.pictures[p].vertSize = 96;
            Picture(rng, object.pictures[p].picture, 32, 48, 2, 1);
        }
    }
    m.levelCount = 0;
    for (;;) {
        LevelRecord& level = m.levels[m.levelCount++];
        InitNewLevel(level);
        level.width = level.height = 64;
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y) {
                level.cells[x][y].leftWall = static_cast<WallCode>(Pick(rng, 0, 3) == 0 ? Pick(rng, 0, 127) : -1);
                level.cells[x][y].topWall = static_cast<WallCode>(Pick(rng, 0, 3) == 0 ? Pick(rng, 0, 127) : -1);
            }
        level.placedCount = 20;
        for (int k = 0; k < 20; ++k)
            level.placed[k] = {static_cast<std::uint8_t>(Pick(rng, 0, 63)), static_cast<std::uint8_t>(Pick(rng, 0, 63)),
                               static_cast<std::uint8_t>(Pick(rng, 0, 15))};
        if (EncodedSize(m) > kEpisodeDataCapacity - 1000) {
            --m.levelCount;
            break;
        }
    }
    // A story level costs 4 + 32 + 2 + its text + 1 bytes.
    for (int left = kEpisodeDataCapacity - EncodedSize(m); left > 0; left = kEpisodeDataCapacity - EncodedSize(m)) {
        LevelRecord& level = m.levels[m.levelCount++];
        InitNewLevel(level);
        level.kind = LevelKind::StoryText;
        const int length = std::min(kMaxTextLength, left - 39);
        for (int k = 0; k < length; ++k) level.text[k] = static_cast<std::uint8_t>(Pick(rng, 0, 9) ? Pick(rng, 'a', 'z') : ' ');
        level.text[length] = 0;
    }
    if (EncodedSize(m) != kEpisodeDataCapacity) std::fprintf(stderr, "capacity episode has %d bytes\n", EncodedSize(m));
}

// One model whose episode 0 holds a capacity episode (and 1 another), and a
// document of 16 capacity episodes, built once.
struct Fixture {
    ModelPtr model = AllocateModel();
    std::vector<std::uint8_t> file;   // the 16-episode document as saved
    std::vector<std::uint8_t> block;  // its uncompressed block

    Fixture() {
        EditorModel& m = *model;
        ResetModelSelections(m);
        m.episodeCount = kMaxEpisodes;
        for (int e = 0; e < kMaxEpisodes; ++e) {
            SetName(m.episodes[e].name, "Episode " + std::to_string(e + 1));
            m.selectedEpisode = e;
            FillCapacityEpisode(m, 1000 + static_cast<unsigned>(e));
            EncodeEpisode(m);
            block.insert(block.end(), m.episodes[e].name, m.episodes[e].name + kNameLength);
            block.insert(block.end(), m.episodes[e].data, m.episodes[e].data + m.episodes[e].length);
        }
        EncodeEpisodeFile(m, file);
        // Working tables of episode 0 again, selected.
        m.selectedEpisode = 0;
        DecodeEpisode(m);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void EncodeCapacityEpisode(benchmark::State& state) {
    EditorModel& m = *Shared().model;
    m.selectedEpisode = 0;
    DecodeEpisode(m);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeEpisode(m).Value());
    state.SetBytesProcessed(state.iterations() * m.episodes[0].length);
}
BENCHMARK(EncodeCapacityEpisode)->Unit(benchmark::kMillisecond);

void DecodeCapacityEpisode(benchmark::State& state) {
    EditorModel& m = *Shared().model;
    m.selectedEpisode = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DecodeEpisode(m));
    state.SetBytesProcessed(state.iterations() * m.episodes[0].length);
}
BENCHMARK(DecodeCapacityEpisode)->Unit(benchmark::kMillisecond);

// Selecting another episode: the working tables are encoded into the slot
// selected until then and the newly selected slot is decoded.
void SwitchCapacityEpisodes(benchmark::State& state) {
    EditorModel& m = *Shared().model;
    m.selectedEpisode = 0;
    DecodeEpisode(m);
    for (auto _ : state) {
        EncodeEpisode(m);
        m.selectedEpisode = 1 - m.selectedEpisode;
        benchmark::DoNotOptimize(DecodeEpisode(m));
    }
}
BENCHMARK(SwitchCapacityEpisodes)->Unit(benchmark::kMillisecond);

// The slowest maps to read and write: 256 levels of 255 x 255 cells with one
// wall each, as few as the format allows (about 11 KB of data, 16.6 million
// cells), in the working tables.
void FillLargestMaps(EditorModel& m, WallCode wall) {
    m.levelCount = kMaxLevels;
    for (int i = 0; i < kMaxLevels; ++i) {
        LevelRecord& level = m.levels[i];
        InitNewLevel(level);
        level.width = level.height = kMaxMapDimension;
        for (int x = 0; x < level.width; ++x)
            for (int y = 0; y < level.height; ++y) level.cells[x][y] = {-1, -1};
        level.cells[127][127].leftWall = wall;
    }
}

// A model of one such episode, selected.
ModelPtr LargestMapsModel() {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    model->episodeCount = 1;
    model->selectedEpisode = 0;
    FillLargestMaps(*model, 1);
    return model;
}

void SwitchLargestMaps(benchmark::State& state) {
    ModelPtr model = LargestMapsModel();
    EditorModel& m = *model;
    if (!EncodeEpisode(m).IsDone()) state.SkipWithError("largest maps do not encode");
    for (auto _ : state) {
        EncodeEpisode(m);
        benchmark::DoNotOptimize(DecodeEpisode(m));
    }
    state.counters["data_bytes"] = m.episodes[0].length;
}
BENCHMARK(SwitchLargestMaps)->Unit(benchmark::kMillisecond);

// The list's switch between two such episodes. Tables unchanged since they
// were read are not stored again; for comparison, the switch that stores.
void SwitchLargestEpisodes(benchmark::State& state, bool store) {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    m.episodeCount = 2;
    for (int e = 0; e < 2; ++e) {
        m.selectedEpisode = e;
        FillLargestMaps(m, static_cast<WallCode>(1 + e));
        if (!EncodeEpisode(m).IsDone()) state.SkipWithError("largest maps do not encode");
    }
    DecodeEpisode(m);
    for (auto _ : state) benchmark::DoNotOptimize(SelectEpisode(m, 1 - m.selectedEpisode, store));
}
BENCHMARK_CAPTURE(SwitchLargestEpisodes, unchanged, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwitchLargestEpisodes, stored, true)->Unit(benchmark::kMillisecond);

// The recovery copy of the 16-episode document: what the window's thread does
// (the snapshot: the selected episode's working tables encoded, the stored
// episodes copied into a new buffer, as each write does) and what the worker
// thread does (LZO1X-1 and the atomic write to disk).
void RecoverySnapshotAtCapacity(benchmark::State& state) {
    EditorModel& m = *Shared().model;
    m.selectedEpisode = 0;
    DecodeEpisode(m);
    std::size_t bytes = 0;
    for (auto _ : state) {
        RecoverySnapshot snapshot;
        TakeRecoverySnapshot(m, snapshot);
        bytes = snapshot.records.size();
        benchmark::DoNotOptimize(snapshot.records.data());
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RecoverySnapshotAtCapacity)->Unit(benchmark::kMillisecond);

// The same with the slowest maps to encode selected (256 levels of 255 x 255).
void RecoverySnapshotLargestMaps(benchmark::State& state) {
    ModelPtr model = LargestMapsModel();
    EditorModel& m = *model;
    for (auto _ : state) {
        RecoverySnapshot snapshot;
        TakeRecoverySnapshot(m, snapshot);
        benchmark::DoNotOptimize(snapshot.records.data());
    }
}
BENCHMARK(RecoverySnapshotLargestMaps)->Unit(benchmark::kMillisecond);

// The same with every edge of those maps a wall: what the working tables can
// hold at most, far beyond what an episode can store (the copy then keeps the
// episode as it was last stored).
void RecoverySnapshotFullMaps(benchmark::State& state) {
    ModelPtr model = LargestMapsModel();
    EditorModel& m = *model;
    for (int i = 0; i < kMaxLevels; ++i)
        for (int x = 0; x < kMaxMapDimension; ++x)
            for (int y = 0; y < kMaxMapDimension; ++y) m.levels[i].cells[x][y] = {1, 1};
    for (auto _ : state) {
        RecoverySnapshot snapshot;
        TakeRecoverySnapshot(m, snapshot);
        benchmark::DoNotOptimize(snapshot.records.data());
    }
}
BENCHMARK(RecoverySnapshotFullMaps)->Unit(benchmark::kMillisecond);

void RecoveryWriteAtCapacity(benchmark::State& state) {
    EditorModel& m = *Shared().model;
    RecoverySnapshot snapshot;
    TakeRecoverySnapshot(m, snapshot);
    const std::string path = "/tmp/corvane-bench-" + std::to_string(::getpid()) + ".rcopy";
    for (auto _ : state)
        if (!WriteRecoveryFile(path, snapshot, 0)) state.SkipWithError("write failed");
    ::unlink(path.c_str());
}
BENCHMARK(RecoveryWriteAtCapacity)->Unit(benchmark::kMillisecond);

// Save of the 16-episode document in memory (block, LZO1X-999, header) and
// to disk (plus the atomic write), beside the compressor alone.
void SaveDocumentInMemory(benchmark::State& state) {
    EditorModel& m = *Shared().model;
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        EncodeEpisodeFile(m, file);
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(SaveDocumentInMemory)->Unit(benchmark::kMillisecond)->MinTime(3);

void SaveDocumentToDisk(benchmark::State& state) {
    EditorModel& m = *Shared().model;
    const std::string path = "/tmp/corvane-bench-" + std::to_string(::getpid()) + ".ep";
    for (auto _ : state)
        if (!SaveEpisodeFile(m, path).IsDone()) state.SkipWithError("save failed");
    ::unlink(path.c_str());
}
BENCHMARK(SaveDocumentToDisk)->Unit(benchmark::kMillisecond)->MinTime(3);

void LzoCompress999(benchmark::State& state) {
    const std::vector<std::uint8_t>& block = Shared().block;
    std::vector<std::uint8_t> out(block.size() + block.size() / 16 + 64 + 3);
    std::vector<std::uint8_t> work(LZO1X_999_MEM_COMPRESS);
    lzo_init();
    lzo_uint packed = 0;
    for (auto _ : state) {
        lzo1x_999_compress(block.data(), block.size(), out.data(), &packed, work.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["block_bytes"] = static_cast<double>(block.size());
    state.counters["packed_bytes"] = static_cast<double>(packed);
}
BENCHMARK(LzoCompress999)->Unit(benchmark::kMillisecond)->MinTime(3);

// Open of the same document from memory and from disk, beside the bounded
// decompressor alone.
void OpenDocumentInMemory(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state)
        if (!DecodeEpisodeFile(*fixture.model, fixture.file).IsDone()) state.SkipWithError("open failed");
}
BENCHMARK(OpenDocumentInMemory)->Unit(benchmark::kMillisecond);

void OpenDocumentFromDisk(benchmark::State& state) {
    Fixture& fixture = Shared();
    const std::string path = "/tmp/corvane-bench-open-" + std::to_string(::getpid()) + ".ep";
    SaveEpisodeFile(*fixture.model, path);
    for (auto _ : state)
        if (!LoadEpisodeFile(*fixture.model, path).IsDone()) state.SkipWithError("open failed");
    ::unlink(path.c_str());
}
BENCHMARK(OpenDocumentFromDisk)->Unit(benchmark::kMillisecond);

void LzoDecompressSafe(benchmark::State& state) {
    Fixture& fixture = Shared();
    const std::size_t header = 8 + 4 * kMaxEpisodes;
    std::vector<std::uint8_t> out(fixture.block.size());
    lzo_init();
    for (auto _ : state) {
        lzo_uint produced = out.size();
        lzo1x_decompress_safe(fixture.file.data() + header, fixture.file.size() - header, out.data(), &produced, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(LzoDecompressSafe)->Unit(benchmark::kMillisecond);

// The same comparisons with both sides timed alternately in one loop, so that
// a machine shared with other work loads both alike: wall-clock and CPU time
// of the whole operation divided by the LZO call's alone.
struct Clock {
    static double Wall() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
    static double Cpu() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};

template <typename Whole, typename Library>
void Alternate(benchmark::State& state, Whole whole, Library library) {
    double wall[2] = {}, cpu[2] = {};
    for (auto _ : state) {
        double w = Clock::Wall(), c = Clock::Cpu();
        whole();
        wall[0] += Clock::Wall() - w;
        cpu[0] += Clock::Cpu() - c;
        w = Clock::Wall();
        c = Clock::Cpu();
        library();
        wall[1] += Clock::Wall() - w;
        cpu[1] += Clock::Cpu() - c;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["whole_ms"] = 1000 * wall[0] / n;
    state.counters["lzo_ms"] = 1000 * wall[1] / n;
    state.counters["wall_ratio"] = wall[0] / wall[1];
    state.counters["cpu_ratio"] = cpu[0] / cpu[1];
}

void SaveToDiskBesideCompressor(benchmark::State& state) {
    Fixture& fixture = Shared();
    const std::string path = "/tmp/corvane-bench-alt-" + std::to_string(::getpid()) + ".ep";
    const std::vector<std::uint8_t>& block = fixture.block;
    std::vector<std::uint8_t> out(block.size() + block.size() / 16 + 64 + 3);
    std::vector<std::uint8_t> work(LZO1X_999_MEM_COMPRESS);
    Alternate(
        state, [&] { SaveEpisodeFile(*fixture.model, path); },
        [&] {
            lzo_uint packed = 0;
            lzo_init();
            lzo1x_999_compress(block.data(), block.size(), out.data(), &packed, work.data());
            benchmark::DoNotOptimize(out.data());
        });
    ::unlink(path.c_str());
}
BENCHMARK(SaveToDiskBesideCompressor)->Unit(benchmark::kMillisecond)->Iterations(20);

void OpenFromDiskBesideDecompressor(benchmark::State& state) {
    Fixture& fixture = Shared();
    const std::string path = "/tmp/corvane-bench-alt-open-" + std::to_string(::getpid()) + ".ep";
    SaveEpisodeFile(*fixture.model, path);
    const std::size_t header = 8 + 4 * kMaxEpisodes;
    std::vector<std::uint8_t> out(fixture.block.size());
    Alternate(
        state, [&] { LoadEpisodeFile(*fixture.model, path); },
        [&] {
            lzo_uint produced = out.size();
            lzo_init();
            lzo1x_decompress_safe(fixture.file.data() + header, fixture.file.size() - header, out.data(), &produced,
                                  nullptr);
            benchmark::DoNotOptimize(out.data());
        });
    ::unlink(path.c_str());
}
BENCHMARK(OpenFromDiskBesideDecompressor)->Unit(benchmark::kMillisecond)->Iterations(300);

// Resident pages of the model's own mapping, in KiB.
double ResidentKiB(const EditorModel& m) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t pages = (sizeof(EditorModel) + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page);
    std::vector<unsigned char> resident(pages);
    ::mincore(const_cast<EditorModel*>(&m), sizeof(EditorModel), resident.data());
    std::size_t count = 0;
    for (unsigned char r : resident) count += r & 1;
    return static_cast<double>(count * static_cast<std::size_t>(page)) / 1024.0;
}

// The model after start, after opening a small file (two episodes of a few
// levels) and after selecting its first episode.
void ModelResidentMemory(benchmark::State& state) {
    const std::string path = "/tmp/corvane-bench-small-" + std::to_string(::getpid()) + ".ep";
    {
        ModelPtr writer = AllocateModel();
        EditorModel& w = *writer;
        ResetModelSelections(w);
        w.episodeCount = 2;
        for (int e = 0; e < 2; ++e) {
            SetName(w.episodes[e].name, "Small");
            w.selectedEpisode = e;
            std::mt19937 rng(static_cast<unsigned>(e));
            w.levelCount = 3;
            for (int i = 0; i < 3; ++i) {
                InitNewLevel(w.levels[i]);
                w.levels[i].width = w.levels[i].height = 16;
                for (int x = 0; x < 16; ++x)
                    for (int y = 0; y < 16; ++y) w.levels[i].cells[x][y] = {static_cast<WallCode>(y == 0 ? 1 : -1), static_cast<WallCode>(x == 0 ? 2 : -1)};
            }
            w.wallCount = 2;
            for (int i = 0; i < 2; ++i) Picture(rng, w.walls[i].image, 32, 32, 2, 0);
            w.objectCount = 0;
            EncodeEpisode(w);
        }
        SaveEpisodeFile(w, path);
    }
    double start = 0, opened = 0, selected = 0;
    for (auto _ : state) {
        ModelPtr model = AllocateModel();
        EditorModel& m = *model;
        ResetModelSelections(m);
        start = ResidentKiB(m);
        LoadEpisodeFile(m, path);
        opened = ResidentKiB(m);
        m.selectedEpisode = 0;
        DecodeEpisode(m);
        selected = ResidentKiB(m);
    }
    ::unlink(path.c_str());
    state.counters["model_MiB"] = static_cast<double>(sizeof(EditorModel)) / (1024.0 * 1024.0);
    state.counters["start_KiB"] = start;
    state.counters["opened_KiB"] = opened;
    state.counters["selected_KiB"] = selected;
}
BENCHMARK(ModelResidentMemory)->Iterations(1);

}  // namespace

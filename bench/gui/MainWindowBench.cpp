// The main window: the time from process start to the first shown window with
// the example episode open, and an episode switch at capacity through the
// episode list's click handler (store the old episode, read the new one,
// rebuild the page, paint).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QSignalBlocker>
#include <chrono>
#include <filesystem>
#include <string>

#include "episodes/ui/EpisodeOverview.h"
#include "episodes/ui/EpisodesPage.h"
#include "app/MainWindow.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "support/ScriptedDialogs.h"

extern char** environ;

namespace corvane {
namespace {

std::filesystem::path BuildDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Starts `corvane-screenshot EXAMPLE` (which prints "shown" once its window is
// shown and painted with the example open) and times it up to that line.
void BM_StartupToFirstShownWindow(benchmark::State& state) {
    const std::string tool = (BuildDir() / "src" / "corvane-screenshot").string();
    const std::string example = (BuildDir() / "examples" / "example.ep").string();
    if (!std::filesystem::exists(tool) || !std::filesystem::exists(example)) {
        state.SkipWithError("build corvane-screenshot and the examples first");
        return;
    }
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(example.c_str()), nullptr};

        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
        close(pipeFds[1]);
        std::string out;
        char buffer[64];
        ssize_t n = 0;
        while (out.find('\n') == std::string::npos && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        const auto shown = std::chrono::steady_clock::now();
        close(pipeFds[0]);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned == 0) waitpid(pid, &status, 0);
        if (spawned != 0 || out != "shown\n" || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window was not shown");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}
BENCHMARK(BM_StartupToFirstShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The two episodes whose switch is timed; each fills a slot nearly to its
// 120007 bytes.
enum class Content {
    // The slowest to store and read: 256 levels of 255 x 255 cells (16.6
    // million cells), with walls every 480 positions.
    LargestMaps,
    // A drawn episode: 64 x 64 maps with every other left edge a wall, as many
    // levels as fit.
    DrawnMaps,
};

void FillEpisode(EditorModel& m, Content content, int seed) {
    const bool largest = content == Content::LargestMaps;
    const int side = largest ? kMaxMapDimension : 64;
    m.levelCount = largest ? kMaxLevels : 28;
    m.wallCount = 0;
    m.objectCount = 0;
    for (int i = 0; i < m.levelCount; ++i) {
        LevelRecord& level = m.levels[i];
        InitNewLevel(level);
        SetName(level.name, "Level " + std::to_string(i + 1));
        level.width = level.height = side;
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) level.cells[x][y] = {-1, -1};
        const int step = largest ? 480 : 2;
        for (int position = seed % step; position < side * side; position += step)
            level.cells[position % side][position / side].leftWall = static_cast<WallCode>(position % 64);
        level.placedCount = 1;
        level.placed[0] = {1, 1, 45};
    }
}

struct CapacityWindow {
    explicit CapacityWindow(Content content) {
        EditorModel& m = form.Model();
        form.show();
        m.episodeCount = 2;
        for (int e = 0; e < 2; ++e) {
            SetName(m.episodes[e].name, e == 0 ? "First" : "Second");
            m.selectedEpisode = e;
            FillEpisode(m, content, 17 + e);
            ok = ok && EncodeEpisode(m).IsDone();
        }
        m.selectedEpisode = 0;
        DecodeEpisode(m);
        form.RefreshEpisodesPage();
        QApplication::processEvents();
    }
    test::ScriptedDialogs dialogs;
    MainWindow form{&dialogs};
    bool ok = true;
};

void BM_EpisodeSwitchAtCapacity(benchmark::State& state) {
    CapacityWindow window(static_cast<Content>(state.range(0)));
    EditorModel& m = window.form.Model();
    auto* page = window.form.findChild<EpisodesPage*>(QStringLiteral("TabSheet1"));
    auto* list = window.form.findChild<QListWidget*>(QStringLiteral("EpList1"));
    if (!window.ok || page == nullptr || list == nullptr) {
        state.SkipWithError("the capacity episodes do not fit a slot");
        return;
    }
    for (auto _ : state) {
        {
            const QSignalBlocker block(list);
            list->setCurrentRow(1 - m.selectedEpisode);
        }
        page->SelectClickedEpisode();
        QApplication::processEvents();
    }
    if (!window.dialogs.asked.empty()) state.SkipWithError("the switch failed");
    state.counters["data_bytes"] = m.episodes[0].length;
    state.counters["levels"] = m.levelCount;
}
BENCHMARK(BM_EpisodeSwitchAtCapacity)
    ->Arg(static_cast<int>(Content::LargestMaps))
    ->Arg(static_cast<int>(Content::DrawnMaps))
    ->Unit(benchmark::kMillisecond);

// The window's share of that switch: the page rebuild (256 level names) and
// the paint, without storing and reading the episode.
void BM_EpisodesPageRebuildAtCapacity(benchmark::State& state) {
    CapacityWindow window(Content::LargestMaps);
    for (auto _ : state) {
        window.form.RefreshEpisodesPage();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EpisodesPageRebuildAtCapacity)->Unit(benchmark::kMillisecond);

// The episode overview's rebuild after an edit of one level (argument 0: its
// thumbnail painted and the level checked again, the other 255 as they were),
// and from nothing (argument 1: all 256 levels of 255 x 255, as on opening).
void BM_OverviewRefreshAtCapacity(benchmark::State& state) {
    CapacityWindow window(Content::LargestMaps);
    window.form.ShowOverview();
    EpisodeOverview* overview = window.form.Overview();
    EditorModel& m = window.form.Model();
    int level = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            DocumentEdit edit(window.form.History(), m, kMapPage, "Draw wall");
            TouchLevel(m, level);
            WallCode& edge = m.levels[level].cells[100][100].topWall;
            edge = edge == kNoWall ? 2 : kNoWall;
        }
        if (state.range(0) == 1) window.form.History()->WorkingTablesStored();
        level = (level + 37) % m.levelCount;
        state.ResumeTiming();
        overview->Refresh();
        QApplication::processEvents();
    }
    state.counters["levels"] = overview->List()->count();
}
BENCHMARK(BM_OverviewRefreshAtCapacity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

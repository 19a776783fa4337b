// Scripts on the largest map: a script that sets every edge of a 255 x 255
// level, and one that reads every edge back.
#include <benchmark/benchmark.h>

#include "model/Document.h"
#include "model/EditorModel.h"
#include "model/EpisodeCodec.h"
#include "model/HistoryRecords.h"
#include "scripting/ScriptRun.h"

namespace corvane {
namespace {

ModelPtr OneLargeLevel() {
    ModelPtr model = AllocateModel();
    EditorModel& m = *model;
    ResetModelSelections(m);
    m.episodeCount = 1;
    m.selectedEpisode = 0;
    m.wallCount = 16;
    m.levelCount = 1;
    InitNewLevel(m.levels[0]);
    m.levels[0].width = m.levels[0].height = kMaxMapDimension;
    for (int x = 0; x < kMaxMapDimension; ++x)
        for (int y = 0; y < kMaxMapDimension; ++y)
            m.levels[0].cells[x][y] = {static_cast<WallCode>((x * kMaxMapDimension + y) % 10000 ? -1 : 1), -1};
    return model;
}

constexpr char kSetEveryEdge[] = R"(
    const level = document.episodes[0].levels[0];
    for (let x = 0; x < level.width; ++x)
        for (let y = 0; y < level.height; ++y) {
            level.setEdge(x, y, "top", (x + y) % 8 ? null : {wall: x % 16});
            level.setEdge(x, y, "left", (x + 3 * y) % 8 ? null : {door: y % 16, kind: "vanish"});
        }
)";

void TimeScript(benchmark::State& state, const char* source) {
    ModelPtr model = OneLargeLevel();
    ScriptOptions options;
    options.name = "bench.js";
    options.source = source;
    for (auto _ : state) {
        const ScriptResult result = RunScript(*model, options);
        if (result.status != ScriptStatus::Done) state.SkipWithError(result.message.c_str());
    }
}

// 130,050 setEdge calls (one wall or door in eight, so that the level still
// fits its episode), the level stored at the end of each run.
void BM_ScriptSetsEveryEdgeOfTheLargestMap(benchmark::State& state) { TimeScript(state, kSetEveryEdge); }
BENCHMARK(BM_ScriptSetsEveryEdgeOfTheLargestMap)->Unit(benchmark::kMillisecond);

// The same script as the editor runs it, one step of the document; only the
// Undo of that step is timed (the target: under one frame, 16 ms).
void BM_UndoOfAScriptRunOverTheLargestMap(benchmark::State& state) {
    Document document;
    EditorModel& m = document.Model();
    CopyUsedParts(m, *OneLargeLevel());
    if (!EncodeEpisode(m).IsDone()) state.SkipWithError("the level does not fit its episode");
    document.History().Reset();
    ScriptOptions options;
    options.name = "bench.js";
    options.source = kSetEveryEdge;
    for (auto _ : state) {
        state.PauseTiming();
        const DocumentOutcome ran = document.EditEpisodes("Script bench.js", 1, [&]() -> Outcome {
            const ScriptResult result = RunScript(m, options);
            return result.status == ScriptStatus::Done ? Outcome::Done() : Outcome::Refused(result.message);
        });
        if (!ran || !document.History().CanUndo()) state.SkipWithError("the run left no step");
        state.ResumeTiming();
        if (!document.Undo().Stepped()) state.SkipWithError("the step was not undone");
        state.PauseTiming();
        // The run set wall 0 there; the level had wall 1.
        if (m.levels[0].cells[0][0].topWall != 1 || m.levels[0].cells[8][0].topWall != -1)
            state.SkipWithError("the undo did not bring the map back");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoOfAScriptRunOverTheLargestMap)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScriptReadsEveryEdgeOfTheLargestMap(benchmark::State& state) {
    TimeScript(state, R"(
        const level = document.episodes[0].levels[0];
        let walls = 0;
        for (let x = 0; x < level.width; ++x)
            for (let y = 0; y < level.height; ++y)
                if (level.edge(x, y, "top") !== null) ++walls;
    )");
}
BENCHMARK(BM_ScriptReadsEveryEdgeOfTheLargestMap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

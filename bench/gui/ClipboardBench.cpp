// The clipboard on the level map page with a 255 x 255 region, every edge a
// wall or a door, 64 walls in the library: Ctrl+C (the region copied and put
// on the system clipboard), Ctrl+V (the clipboard read and the region
// floating), and Ctrl+V of the same region when another program put only its
// JSON text there.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>

#include "map/MapTestLevel.h"
#include "map/Regions.h"
#include "map/ui/MapPage.h"
#include "model/Part.h"
#include "model/PartJson.h"
#include "support/TestHost.h"
#include "widgets/Action.h"
#include "widgets/GridView.h"

namespace corvane {
namespace {

struct FullRegionPage {
    FullRegionPage() {
        EditorModel& m = host.Model();
        LevelRecord& level = test::SelectEmptyLevel(m, kMaxMapDimension, kMaxMapDimension, 64);
        for (int x = 0; x < kMaxMapDimension; ++x)
            for (int y = 0; y < kMaxMapDimension; ++y) {
                level.cells[x][y].leftWall = static_cast<WallCode>(0x40 | ((x + y) % 4) << 4 | (x % 16));
                level.cells[x][y].topWall = static_cast<WallCode>((x * 7 + y) % 64);
            }
        page.resize(800, 540);
        page.show();
        page.findChild<QSpinBox*>(QStringLiteral("MapEd1"))->setValue(4);
        page.findChild<QRadioButton*>(QStringLiteral("MapRad4"))->click();   // "Select:"
        page.Grid().SetSelection(QRect(0, 0, kMaxMapDimension, kMaxMapDimension));
        QApplication::processEvents();
    }
    Action& action(const char* name) { return *page.findChild<Action*>(QString::fromLatin1(name)); }

    test::TestHost host;
    MapPage page{host};
};

void BM_ClipboardCopyRegion(benchmark::State& state) {
    FullRegionPage fixture;
    Action& copy = fixture.action("MapCopyRegion");
    for (auto _ : state) {
        if (!copy.Run()) state.SkipWithError("Copy region did not run");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ClipboardCopyRegion)->Unit(benchmark::kMillisecond);

void PasteRuns(benchmark::State& state, FullRegionPage& fixture) {
    Action& paste = fixture.action("MapPasteRegion");
    Action& drop = fixture.action("MapDropRegion");
    for (auto _ : state) {
        if (!paste.Run()) state.SkipWithError("Paste region did not run");
        QApplication::processEvents();
        state.PauseTiming();
        if (!drop.Run()) state.SkipWithError("the region did not float");
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ClipboardPasteRegion(benchmark::State& state) {
    FullRegionPage fixture;
    fixture.action("MapCopyRegion").Run();
    PasteRuns(state, fixture);
}
BENCHMARK(BM_ClipboardPasteRegion)->Unit(benchmark::kMillisecond);

// Another program's copy: the JSON text alone.
void BM_ClipboardPasteRegionFromText(benchmark::State& state) {
    FullRegionPage fixture;
    PartPtr part = AllocatePart();
    CopyRegion(fixture.host.Model(), CellBlock{0, 0, kMaxMapDimension - 1, kMaxMapDimension - 1}, *part, false);
    const std::string text = PartText(*part);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    state.counters["text_bytes"] = static_cast<double>(text.size());
    PasteRuns(state, fixture);
}
BENCHMARK(BM_ClipboardPasteRegionFromText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

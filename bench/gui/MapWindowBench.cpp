// The map window maximised at 1920 x 1080 on a 255 x 255 level, every edge
// a wall or a door and a thousand placed objects: the repaint of the whole
// level at the grid size that fits it, a pan step and a zoom step there.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include "map/MapTestLevel.h"
#include "map/ui/MapToolSettings.h"
#include "map/ui/MapWindow.h"
#include "model/MapCells.h"
#include "support/TestHost.h"
#include "widgets/GridView.h"

namespace corvane {
namespace {

struct DenseMapWindow {
    DenseMapWindow() {
        test::FillDenseLevel(host.Model());
        window.resize(1920, 1080);
        window.show();
        window.Follow();
        QApplication::processEvents();
        window.ZoomToFit();
        QApplication::processEvents();
        image = QImage(window.Grid().viewport()->size(), QImage::Format_RGB32);
    }
    void Render() {
        window.Grid().viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    test::TestHost host;
    MapToolSettings settings;
    MapWindow window{host, settings};
    QImage image;
};

void BM_MapWindowWholeMapRepaint(benchmark::State& state) {
    DenseMapWindow fixture;
    for (auto _ : state) fixture.Render();
    state.counters["gridSize"] = fixture.window.Grid().CellSize();
    state.counters["viewWidth"] = fixture.image.width();
    state.counters["viewHeight"] = fixture.image.height();
}
BENCHMARK(BM_MapWindowWholeMapRepaint)->Unit(benchmark::kMillisecond);

// One step in from the fitted size: a pan of a tenth of the view and its repaint.
void BM_MapWindowPanStep(benchmark::State& state) {
    DenseMapWindow fixture;
    fixture.window.ZoomStep(true);
    QScrollBar* bar = fixture.window.Grid().horizontalScrollBar();
    const int step = fixture.image.width() / 10;
    int direction = 1;
    for (auto _ : state) {
        if (bar->value() + direction * step > bar->maximum() || bar->value() + direction * step < 0) direction = -direction;
        fixture.window.PanBy(direction * step, 0);
        fixture.Render();
    }
}
BENCHMARK(BM_MapWindowPanStep)->Unit(benchmark::kMillisecond);

// From the fitted size one zoom step in and back, each with its repaint.
void BM_MapWindowZoomStep(benchmark::State& state) {
    DenseMapWindow fixture;
    bool larger = true;
    for (auto _ : state) {
        fixture.window.ZoomStep(larger);
        larger = !larger;
        fixture.Render();
    }
}
BENCHMARK(BM_MapWindowZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

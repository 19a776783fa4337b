// The level map page on a 255 x 255 map at grid size 4, every edge a wall or a
// door and a thousand placed objects: a stroke step (the mouse-move handler
// drawing one edge, then the repaint of the cells it changed) and a full repaint of the grid's
// viewport into an offscreen image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "model/MapCells.h"
#include "map/MapTestLevel.h"
#include "widgets/GridView.h"
#include "map/ui/MapPage.h"
#include "map/ui/StampPalette.h"
#include "support/PaintCounter.h"
#include "support/TestHost.h"

namespace corvane {
namespace {

struct DenseMapPage {
    DenseMapPage() {
        test::FillDenseLevel(host.Model());
        page.resize(800, 540);
        page.show();
        page.findChild<QSpinBox*>(QStringLiteral("MapEd1"))->setValue(4);
        QApplication::processEvents();
    }
    test::TestHost host;
    MapPage page{host};
};

void BM_MapStrokeStep(benchmark::State& state) {
    DenseMapPage fixture;
    MapPage& page = fixture.page;
    GridView& grid = page.Grid();
    page.findChild<QRadioButton*>(QStringLiteral("MapRad2"))->click();   // "Door"
    auto* walls = page.findChild<QComboBox*>(QStringLiteral("MapList1"));
    QApplication::processEvents();
    const int columns = grid.viewport()->width() / 5 - 1;
    int step = 0;
    // The grid's mouse as the pointer path gets it.
    const auto pointer = [&](GridView::PointerEvent::Kind kind, int column) {
        GridView::PointerEvent event;
        event.kind = kind;
        event.button = kind == GridView::PointerEvent::Move ? Qt::NoButton : Qt::LeftButton;
        event.buttons = kind == GridView::PointerEvent::Release ? Qt::NoButton : Qt::LeftButton;
        event.point = grid.CellRect(column, 40).center();
        page.Pointer().Event(event);
    };
    pointer(GridView::PointerEvent::Press, 0);
    QApplication::processEvents();
    test::PaintCounter counter;
    grid.viewport()->installEventFilter(&counter);
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        const int column = step % columns;
        if (column == 0) walls->setCurrentIndex((step / columns) % 16);   // every pass writes new values
        pointer(GridView::PointerEvent::Move, column);
        // The repaint the handler asked for: the edge's cell and its left
        // neighbour, painted now rather than at the next frame.
        const QRect changed = grid.CellRect(column - 1, 40).united(grid.CellRect(column, 40)).adjusted(0, 0, 1, 1);
        grid.viewport()->render(&image, changed.topLeft(), QRegion(changed));
        ++step;
    }
    pointer(GridView::PointerEvent::Release, 0);
    grid.viewport()->removeEventFilter(&counter);
    state.counters["paints/step"] = static_cast<double>(counter.paints) / static_cast<double>(step);
}
BENCHMARK(BM_MapStrokeStep)->Unit(benchmark::kMicrosecond);

void BM_MapFullRepaint(benchmark::State& state) {
    DenseMapPage fixture;
    GridView& grid = fixture.page.Grid();
    const bool select = state.range(0) != 0;
    if (select) {   // the whole map highlighted as a selection
        fixture.page.findChild<QRadioButton*>(QStringLiteral("MapRad4"))->click();
        grid.SetSelection(QRect(0, 0, kMaxMapDimension, kMaxMapDimension));
    }
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = static_cast<double>(((grid.viewport()->width() + 4) / 5) * ((grid.viewport()->height() + 4) / 5));
}
BENCHMARK(BM_MapFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One mouse move of a line drag (or a rectangle drag) from one side of the
// map to the other, then the repaint of the whole viewport.
void BM_MapLineDragMove(benchmark::State& state) {
    DenseMapPage fixture;
    MapPage& page = fixture.page;
    GridView& grid = page.Grid();
    page.ChooseMode(state.range(0) == 0 ? MapMode::Line : MapMode::Rectangle);
    QApplication::processEvents();
    const int s = grid.CellRect(1, 0).x();   // the pitch: a cell and its grid line
    const auto pointer = [&](GridView::PointerEvent::Kind kind, QPoint at) {
        GridView::PointerEvent event;
        event.kind = kind;
        event.button = kind == GridView::PointerEvent::Move ? Qt::NoButton : Qt::LeftButton;
        event.buttons = kind == GridView::PointerEvent::Release ? Qt::NoButton : Qt::LeftButton;
        event.point = at;
        page.Pointer().Event(event);
    };
    pointer(GridView::PointerEvent::Press, QPoint(s / 2, s));
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        // There and back along the grid line of row 1, across all 255 columns.
        const int x = step % 2 == 0 ? kMaxMapDimension * s - s / 2 : s / 2;
        pointer(GridView::PointerEvent::Move, QPoint(x, step % 2 == 0 ? s : 3 * s));
        grid.viewport()->render(&image);
        ++step;
    }
    page.EndStroke();
    page.Pointer().EndAll();
}
BENCHMARK(BM_MapLineDragMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A click on a 255 x 255 stamp in the palette (the whole dense map, kept as a
// stamp and listed): it floats over the map, which is repainted.
void BM_MapChooseLargestStamp(benchmark::State& state) {
    DenseMapPage fixture;
    MapPage& page = fixture.page;
    QTemporaryDir folder;
    page.SetStampFolder(folder.path());
    page.ChooseMode(MapMode::Select);
    page.Grid().SetSelection(QRect(0, 0, kMaxMapDimension, kMaxMapDimension));
    fixture.host.scripted().inputAnswers.push_back(QStringLiteral("Everything"));
    page.SaveAsStamp();   // lists the folder, reading the stamp once
    if (page.Palette() == nullptr || page.Palette()->List().count() != 1) {
        state.SkipWithError("the stamp was not saved");
        return;
    }
    const QString path = folder.path() + QStringLiteral("/Everything.json");
    QImage image(page.Grid().viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        page.ChooseStamp(path);
        page.Grid().viewport()->render(&image);
        state.PauseTiming();
        page.DropFloatingRegion();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapChooseLargestStamp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

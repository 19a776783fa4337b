// The level map page on a 255 x 255 map at grid size 4, every edge a wall or a
// door and a thousand placed objects: a stroke step (the mouse-move handler
// drawing one edge, then the repaint of the cells it changed) and a full repaint of the grid's
// viewport into an offscreen image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QSpinBox>

#include "model/MapCells.h"
#include "map/MapTestLevel.h"
#include "widgets/GridView.h"
#include "map/ui/MapPage.h"
#include "support/PaintCounter.h"
#include "support/TestHost.h"

namespace corvane {
namespace {

struct DenseMapPage {
    DenseMapPage() {
        test::FillDenseLevel(host.model());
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
    GridView& grid = page.grid();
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
        event.point = grid.cellRect(column, 40).center();
        page.pointer().Event(event);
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
        const QRect changed = grid.cellRect(column - 1, 40).united(grid.cellRect(column, 40)).adjusted(0, 0, 1, 1);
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
    GridView& grid = fixture.page.grid();
    const bool select = state.range(0) != 0;
    if (select) {   // the whole map highlighted as a selection
        fixture.page.findChild<QRadioButton*>(QStringLiteral("MapRad4"))->click();
        grid.setSelection(QRect(0, 0, kMaxMapDimension, kMaxMapDimension));
    }
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = static_cast<double>(((grid.viewport()->width() + 4) / 5) * ((grid.viewport()->height() + 4) / 5));
}
BENCHMARK(BM_MapFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

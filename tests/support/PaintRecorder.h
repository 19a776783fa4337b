// A paint device that keeps a list of what is painted on it instead of pixels:
// every text with the point it starts at, and the rectangle of every image,
// both in device coordinates. Tests read the texts a painter wrote exactly,
// whatever the font.
#pragma once

#include <QAbstractItemDelegate>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTransform>
#include <vector>

namespace corvane::test {

class PaintRecorder : public QPaintDevice {
public:
    struct Text {
        QString text;
        QPointF at;  // the start of its baseline
    };

    explicit PaintRecorder(QSize size) : size_(size), engine_(*this) {}
    ~PaintRecorder() override = default;
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    std::vector<Text> texts;
    std::vector<QRectF> images;

    // The texts that start inside `area`, in the order they were painted.
    QString textsIn(const QRect& area) const {
        QString out;
        for (const Text& t : texts)
            if (area.contains(t.at.toPoint())) out += t.text;
        return out;
    }
    // How many images overlap `area`.
    int imagesIn(const QRect& area) const {
        int n = 0;
        for (const QRectF& r : images) n += r.intersects(QRectF(area));
        return n;
    }

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmWidthMM: return size_.width() * 254 / 960;
            case PdmHeightMM: return size_.height() * 254 / 960;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmNumColors: return 0x7FFFFFFF;
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintRecorder& recorder) : QPaintEngine(QPaintEngine::AllFeatures), recorder_(recorder) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            recorder_.texts.push_back({item.text(), transform_.map(at)});
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
            recorder_.images.push_back(transform_.mapRect(r));
        }
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
            recorder_.images.push_back(transform_.mapRect(r));
        }
        // Shapes and lines are not kept.
        void drawRects(const QRect*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override {
            recorder_.images.push_back(transform_.mapRect(r));
        }

    private:
        PaintRecorder& recorder_;
        QTransform transform_;
    };

    QSize size_;
    mutable Engine engine_;
};

// Paints one cell of a grid through its delegate, as the grid paints it, onto
// `recorder` (grid viewport coordinates).
inline void PaintGridCell(const QTableView& grid, int row, int column, PaintRecorder& recorder) {
    QPainter painter(&recorder);
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    const QModelIndex cell = grid.model()->index(row, column);
    option.rect = grid.visualRect(cell);
    grid.itemDelegate()->paint(&painter, option, cell);
}

}  // namespace corvane::test

/*
 * Paints one owned image unscaled from the top-left corner, so a press position in the widget is
 * also the image pixel.
 */
#include "widgets/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvane {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

QImage& ImageControl::ResizeBitmap(int width, int height) {
    if (width <= 0 || height <= 0) {
        if (!bitmap_.isNull()) bitmap_ = QImage();
    } else if (bitmap_.width() != width || bitmap_.height() != height) {
        // QImage leaves a new buffer uninitialised, so the caller must fill it before the next
        // paint.
        bitmap_ = QImage(width, height, QImage::Format_RGB32);
    }
    update();
    return bitmap_;
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (bitmap_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap_);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->position().toPoint());
}

}  // namespace corvane

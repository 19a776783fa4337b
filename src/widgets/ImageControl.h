// The image control: shows one bitmap at its top-left corner, unscaled, cut off
// at the control's right and bottom edges. Whatever the bitmap does not cover
// shows the parent's background. Mouse presses are passed on with the button
// and the point in bitmap coordinates.
#pragma once

#include <QImage>
#include <QWidget>

namespace corvane {

class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    const QImage& Bitmap() const { return bitmap_; }
    // Gives the bitmap the size width x height (RGB32). The pixel buffer is kept
    // when the size does not change; a side of 0 gives the empty bitmap.
    QImage& ResizeBitmap(int width, int height);
    void ClearBitmap() { ResizeBitmap(0, 0); }

signals:
    void mousePressed(Qt::MouseButton button, QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage bitmap_;
};

}  // namespace corvane

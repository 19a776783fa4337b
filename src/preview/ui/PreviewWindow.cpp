#include "preview/ui/PreviewWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "model/Picture.h"
#include "preview/PreviewWalk.h"
#include "widgets/Latin1.h"

namespace corvane {

PreviewWindow::PreviewWindow(const EditorModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(model),
      frame_(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0),
      image_(frame_.data(), kFrameWidth, kFrameHeight, kFrameWidth, QImage::Format_Indexed8) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kFrameWidth, kFrameHeight);
    resize(2 * kFrameWidth, 2 * kFrameHeight);
    QList<QRgb> colours;
    for (int grey = 0; grey < 4; ++grey) colours.append(GreyColor(grey) | 0xFF000000u);
    image_.setColorTable(colours);
    renderer_.Reserve(kFrameWidth, kFrameHeight);
    timer_.setInterval(kRefreshMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        ++ticks_;
        Refresh();
    });
}

const LevelRecord* PreviewWindow::ShownLevel() const {
    const LevelRecord* level = SelectedLevel(model_);
    return level != nullptr && level->kind == 0 ? level : nullptr;
}

const ViewCamera* PreviewWindow::camera() const {
    return isVisible() && CameraLevel() != nullptr ? &camera_ : nullptr;
}

void PreviewWindow::Refresh() {
    const LevelRecord* level = ShownLevel();
    bool moved = false;
    if (level == nullptr) {
        moved = episode_ >= 0;
        episode_ = level_ = -1;
        message_ = QStringLiteral("No action level is selected.");
        setWindowTitle(QStringLiteral("Preview"));
    } else {
        if (episode_ != model_.selectedEpisode || level_ != model_.selectedLevel) {
            // Another level: start where its hero starts.
            episode_ = model_.selectedEpisode;
            level_ = model_.selectedLevel;
            camera_ = StartCamera(*level);
            moved = true;
        }
        moved = KeepCameraInMap(*level, camera_) || moved;
        message_.clear();
        const QString title = QStringLiteral("Preview: ") + FromLatin1Bytes(NameView(level->name));
        if (windowTitle() != title) setWindowTitle(title);
        renderer_.Render(model_, *level, camera_, ticks_ / kTicksPerAnimationFrame,
                         {frame_.data(), kFrameWidth, kFrameHeight});
    }
    update();
    if (moved) emit cameraChanged();
}

const LevelRecord* PreviewWindow::CameraLevel() const { return episode_ >= 0 ? ShownLevel() : nullptr; }

void PreviewWindow::CameraMoved() {
    Refresh();
    emit cameraChanged();
}

void PreviewWindow::MoveCameraTo(int x, int y) {
    if (const LevelRecord* level = CameraLevel(); level != nullptr && PlaceCamera(*level, camera_, x, y)) CameraMoved();
}

void PreviewWindow::Walk(double forward, double right) {
    if (const LevelRecord* level = CameraLevel(); level != nullptr && WalkCamera(*level, camera_, forward, right))
        CameraMoved();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    const bool sideways = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_W:
            Walk(kStep, 0);
            return;
        case Qt::Key_Down:
        case Qt::Key_S:
            Walk(-kStep, 0);
            return;
        case Qt::Key_Q:
            Walk(0, -kStep);
            return;
        case Qt::Key_E:
            Walk(0, kStep);
            return;
        case Qt::Key_Left:
        case Qt::Key_A:
        case Qt::Key_Right:
        case Qt::Key_D: {
            const double sense = event->key() == Qt::Key_Left || event->key() == Qt::Key_A ? -1 : 1;
            if (sideways) {
                Walk(0, sense * kStep);
            } else if (CameraLevel() != nullptr) {
                TurnCamera(camera_, sense * kTurn);
                CameraMoved();
            }
            return;
        }
        case Qt::Key_Home:
            if (const LevelRecord* level = CameraLevel()) {
                camera_ = StartCamera(*level);
                CameraMoved();
            }
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!message_.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, message_);
        return;
    }
    // Whole multiples of the frame, centred, pixels kept square and sharp.
    const int scale = std::max(1, std::min(width() / kFrameWidth, height() / kFrameHeight));
    const QRect target((width() - scale * kFrameWidth) / 2, (height() - scale * kFrameHeight) / 2,
                       scale * kFrameWidth, scale * kFrameHeight);
    painter.drawImage(target, image_);
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    timer_.start();
    emit cameraChanged();
}

void PreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
    emit cameraChanged();
}

}  // namespace corvane

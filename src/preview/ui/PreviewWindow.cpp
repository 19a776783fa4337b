/*
 * Shows the selected action level from the inside and walks a camera through it with the keyboard.
 * A timer calls Tick, which moves the doors and then Refresh; Refresh compares the model's
 * selection with the level the camera stands in, puts the camera right and renders into frame_.
 * image_ is a view on those same bytes, so paintEvent has just to scale it and lay the map overlay
 * on top. Key presses change state_ and go through CameraMoved, which renders at once and tells
 * listeners. CameraLevel gives null until Refresh has placed the camera, so the commands that need
 * a level do nothing before that.
 */
#include "preview/ui/PreviewWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "model/MapCells.h"
#include "model/Picture.h"
#include "widgets/BesideWindow.h"
#include "widgets/DialogService.h"
#include "widgets/Action.h"
#include "widgets/Latin1.h"
#include "widgets/PageHost.h"
#include "widgets/paint/PngFile.h"

namespace corvane {

PreviewWindow::PreviewWindow(const EditorModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(model),
      frame_(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0),
      image_(frame_.data(), kFrameWidth, kFrameHeight, kFrameWidth, QImage::Format_Indexed8) {
    // image_ is built on frame_.data() without copying, one byte a pixel and kFrameWidth bytes a
    // row. frame_ must therefore keep its size and buffer as long as image_ lives; a reallocation
    // would leave image_ pointing at freed memory.
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    setFocusPolicy(Qt::StrongFocus);
    // This promises Qt that the widget paints all of its pixels itself; paintEvent keeps the
    // promise by filling the whole rectangle with black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kFrameWidth, kFrameHeight);
    resize(2 * kFrameWidth, 2 * kFrameHeight);
    QList<QRgb> colours;
    // The bytes of the frame are indexes into this table of four greys. GreyColor is combined with
    // full alpha, as QImage colour entries carry alpha in their top byte.
    for (int grey = 0; grey < 4; ++grey) colours.append(GreyColor(grey) | 0xFF000000u);
    image_.setColorTable(colours);
    renderer_.Reserve(kFrameWidth, kFrameHeight);
    timer_.setInterval(kRefreshMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &PreviewWindow::Tick);

    // The window's commands; the walking keys below are held keys, not commands.
    overlayAction_ = new Action(QStringLiteral("PreviewOverlay"), QStringLiteral("Map overlay"), [this] {
        overlayShown_ = !overlayShown_;
        update();
    }, {}, QKeySequence(Qt::Key_Tab), this);
    saveFrameAction_ = new Action(QStringLiteral("PreviewSaveFrame"), QStringLiteral("Save frame"),
                                  [this] { SaveFrame(); }, [this] { return CameraLevel() != nullptr; },
                                  QKeySequence(Qt::Key_F12), this);
    for (Action* action : {overlayAction_, saveFrameAction_}) {
        // With the window context the shortcuts work while this window is the active one, so Tab
        // and F12 in the main window are not caught here.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void PreviewWindow::Tick() {
    // ticks_ is unsigned and wraps round without harm to the program; Refresh derives the
    // animation frame from it.
    ++ticks_;
    // The doors move before the rendering, so the frame drawn by this tick shows them where they
    // stand now. They are given the camera too.
    if (const LevelRecord* level = CameraLevel()) state_.doors.Tick(*level, camera_);
    Refresh();
}

const LevelRecord* PreviewWindow::ShownLevel() const {
    const LevelRecord* level = SelectedLevel(model_);
    return level != nullptr && level->kind == 0 ? level : nullptr;
}

const ViewCamera* PreviewWindow::camera() const {
    // A hidden window reports no camera even though camera_ keeps its value, so a listener that
    // asks after cameraChanged knows when to stop drawing the viewer.
    return isVisible() && CameraLevel() != nullptr ? &camera_ : nullptr;
}

void PreviewWindow::Refresh() {
    const LevelRecord* level = ShownLevel();
    bool moved = false;
    if (level == nullptr) {
        // Losing the level counts as a move just the first time: episode_ is -1 afterwards, and
        // later ticks without a level send no signal.
        moved = episode_ >= 0;
        // With both at -1 the next action level counts as a new one, even when it is the level
        // shown before, and the camera starts at its hero again.
        episode_ = level_ = -1;
        message_ = QStringLiteral("No action level is selected.");
        setWindowTitle(QStringLiteral("Preview"));
    } else {
        if (episode_ != model_.selectedEpisode || level_ != model_.selectedLevel) {
            // Another level: start where its hero starts.
            episode_ = model_.selectedEpisode;
            level_ = model_.selectedLevel;
            camera_ = StartCamera(*level);
            // Doors are held by their place in the map, so those of the former level would mean
            // nothing in this one.
            state_.doors.Clear();
            moved = true;
        }
        // The call stands on the left of || on purpose: written the other way round it would be
        // skipped whenever moved is already true.
        moved = KeepCameraInMap(*level, camera_) || moved;
        message_.clear();
        const QString title = QStringLiteral("Preview: ") + FromLatin1Bytes(NameView(level->name));
        // Refresh runs with the timer, so the title is set just when it differs, sparing the
        // window system a call per tick.
        if (windowTitle() != title) setWindowTitle(title);
        // Seven ticks share one animation frame: ticks 0 to 6 give frame 0, 7 to 13 give frame 1.
        // The pixels go straight into frame_, which image_ shows without a further step.
        renderer_.Render(model_, *level, camera_, ticks_ / kTicksPerAnimationFrame,
                         {frame_.data(), kFrameWidth, kFrameHeight}, &state_.doors);
    }
    if (saveFrameAction_ != nullptr) saveFrameAction_->UpdateEnabled();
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
    // A step that StepViewer reports as without effect, such as one against a wall, causes no
    // rendering and no signal.
    if (const LevelRecord* level = CameraLevel(); level != nullptr && StepViewer(*level, state_, forward, right))
        CameraMoved();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    // Alt matters for the turning keys alone, where it makes them step sideways; the other keys
    // ignore it.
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
            // -1 is left and 1 is right, both for the side step and for TurnCamera, whose positive
            // angles go clockwise.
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
        case Qt::Key_Space:
            // Nothing is drawn here: the door starts to move with the next tick, which renders as
            // well.
            if (const LevelRecord* level = CameraLevel()) UseDoorInFront(*level, state_);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

bool PreviewWindow::focusNextPrevChild(bool) { return false; }  // Tab is the overlay's key

QRect PreviewWindow::FrameRect() const {
    // Whole division finds the largest scale that fits both ways. A window of 1000 x 700 gives
    // min(3, 3) = 3, so a frame of 960 x 600 at (20, 50). The lower limit of 1 keeps the scale
    // from becoming 0 in a window smaller than the frame.
    const int scale = std::max(1, std::min(width() / kFrameWidth, height() / kFrameHeight));
    return {(width() - scale * kFrameWidth) / 2, (height() - scale * kFrameHeight) / 2, scale * kFrameWidth,
            scale * kFrameHeight};
}

QRect PreviewWindow::OverlayRect(const LevelRecord& level) const {
    const int mapWidth = std::clamp(level.width, 0, kMapSize), mapHeight = std::clamp(level.height, 0, kMapSize);
    if (mapWidth < 1 || mapHeight < 1) return {};
    // At most a third of the frame each way, at most 12 pixels a cell.
    const QRect frame = FrameRect();
    const double cell = std::min({frame.width() / 3.0 / mapWidth, frame.height() / 3.0 / mapHeight, 12.0});
    // Cells of a pixel or more get a whole size, so that they all look alike; smaller ones keep
    // the fraction, or a large map would shrink to nothing. For a 20 x 20 map in a 640 x 400 frame
    // the height decides: 400 / 3 / 20 = 6.67, floored to 6, gives an overlay of 120 x 120.
    const double side = cell >= 1 ? std::floor(cell) : cell;
    const int w = std::max(1, static_cast<int>(std::lround(side * mapWidth)));
    const int h = std::max(1, static_cast<int>(std::lround(side * mapHeight)));
    const int margin = std::max(2, frame.width() / 80);
    // QRect::right() is the last column inside the rectangle, hence the + 1 before the margin and
    // the width are taken off.
    return {frame.right() + 1 - margin - w, frame.top() + margin, w, h};
}

QRect PreviewWindow::OverlayCellRect(int x, int y) const {
    const LevelRecord* level = CameraLevel();
    if (!overlayShown_ || level == nullptr || !message_.isEmpty()) return {};
    const QRect area = OverlayRect(*level);
    if (area.isEmpty() || x < 0 || y < 0 || x >= level->width || y >= level->height) return {};
    // Both edges of a cell come from the same formula, so the right edge of one is the left edge
    // of the next, with no gaps. Cells narrower than a pixel can get equal edges; the width and
    // height are raised to 1 below.
    const auto at = [](int line, int size, int count) { return line * size / count; };
    const int x0 = at(x, area.width(), level->width), x1 = at(x + 1, area.width(), level->width);
    const int y0 = at(y, area.height(), level->height), y1 = at(y + 1, area.height(), level->height);
    return {area.left() + x0, area.top() + y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

void PreviewWindow::PaintOverlay(QPainter& painter, const LevelRecord& level) {
    const QRect area = OverlayRect(level);
    if (area.isEmpty()) return;
    const int mapWidth = level.width, mapHeight = level.height;
    if (overlay_.size() != area.size()) overlay_ = QImage(area.size(), QImage::Format_RGB32);
    overlay_.fill(Qt::white);
    // Grid line c of the map lies at pixel column X(c) (and row Y(r)).
    const int w = area.width(), h = area.height();
    // Line mapWidth would fall on column w, one past the image, so it is held to w - 1. put writes
    // without checking, so its callers must keep to 0..w-1 and 0..h-1.
    const auto X = [&](int c) { return std::min(w - 1, c * w / mapWidth); };
    const auto Y = [&](int r) { return std::min(h - 1, r * h / mapHeight); };
    const auto put = [&](int x, int y, QRgb colour) { reinterpret_cast<QRgb*>(overlay_.scanLine(y))[x] = colour; };
    for (int cx = 0; cx < mapWidth; ++cx)
        for (int cy = 0; cy < mapHeight; ++cy) {
            const MapCell& cell = level.cells[cx][cy];
            for (const bool top : {false, true}) {
                const WallCode code = top ? cell.topWall : cell.leftWall;
                if (IsEmptyWall(code)) continue;
                // Walls in their map colours; doors black while closed, grey while not.
                const QRgb colour = !IsDoor(code)                     ? 0xFF000000u | WallDisplayColor(WallCodeIndex(code))
                                    : state_.doors.Holds({cx, cy, top}) ? qRgb(0xB0, 0xB0, 0xB0)
                                                                      : qRgb(0, 0, 0);
                if (top) {
                    // The line ends one pixel before the next cell's edge, but has at least one
                    // pixel when both grid lines fall on the same column.
                    for (int x = X(cx); x <= std::max(X(cx), X(cx + 1) - 1); ++x) put(x, Y(cy), colour);
                } else {
                    for (int y = Y(cy); y <= std::max(Y(cy), Y(cy + 1) - 1); ++y) put(X(cx), y, colour);
                }
            }
        }
    // Placed objects as dots in their map colours; the hero is the viewer.
    const int placed = std::clamp(level.placedCount, 0, kMaxPlaced);
    const int dot = std::max(1, std::min(w / mapWidth, h / mapHeight) / 3);
    // Entry 0 is the hero, which the camera marker below stands for, so the dots begin with entry
    // 1.
    for (int i = 1; i < placed; ++i) {
        const PlacedObject& entry = level.placed[i];
        if (entry.x >= mapWidth || entry.y >= mapHeight) continue;
        const QRgb colour = 0xFF000000u | PlacedObjectColor(model_, entry.type);
        const int cx = (X(entry.x) + X(entry.x + 1)) / 2, cy = (Y(entry.y) + Y(entry.y + 1)) / 2;
        // The halves differ by one for an even size: a dot of 3 covers cy - 1 to cy + 1, a dot of
        // 4 covers cy - 2 to cy + 1. The limits keep it inside the image.
        for (int y = std::max(0, cy - dot / 2); y <= std::min(h - 1, cy + (dot - 1) / 2); ++y)
            for (int x = std::max(0, cx - dot / 2); x <= std::min(w - 1, cx + (dot - 1) / 2); ++x) put(x, y, colour);
    }
    painter.drawImage(area.topLeft(), overlay_);
    // The viewer: an orange dot and a line in the view direction.
    const double sx = static_cast<double>(w) / mapWidth, sy = static_cast<double>(h) / mapHeight;
    // The marker is drawn by the painter in window coordinates, after the image, so it can stand
    // between cells. The clip keeps the direction line inside the overlay, and save and restore
    // take that clip away again.
    const QPointF centre(area.left() + camera_.x * sx, area.top() + camera_.y * sy);
    const ViewVector dir = ViewDirection(camera_.degrees);
    const double reach = std::max(4.0, std::min(sx, sy));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(area);
    painter.setPen(QPen(QColor(0xFF, 0x80, 0x00), std::max(1.0, reach / 6)));
    painter.drawLine(centre, centre + QPointF(dir.x * reach, dir.y * reach));
    const double radius = std::max(1.5, std::min(sx, sy) / 4);
    painter.setBrush(QColor(0xFF, 0x80, 0x00));
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // With a thin pen drawRect covers one pixel more than the rectangle's size, so this outline
    // lies just outside the overlay on all four sides.
    painter.drawRect(area.adjusted(-1, -1, 0, 0));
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
    painter.drawImage(FrameRect(), image_);
    if (const LevelRecord* level = CameraLevel(); overlayShown_ && level != nullptr) PaintOverlay(painter, *level);
}

void PreviewWindow::SaveFrame() {
    if (CameraLevel() == nullptr) return;
    auto* host = dynamic_cast<PageHost*>(parentWidget());
    if (host == nullptr) return;
    DialogService& dialogs = host->dialogs();
    // A dialog gives the keyboard back to the main window it stands on when it
    // closes: the preview takes it again, so that walking goes on.
    struct KeepKeyboard {
        PreviewWindow& window;
        ~KeepKeyboard() {
            if (window.isVisible()) TakeKeyboardFocus(window, window);
        }
    } keep{*this};
    if (shotName_.isEmpty()) {
        shotName_ = dialogs.saveImageFileName(QStringLiteral("Save frame"), QStringLiteral("preview.png"));
        // A cancelled dialog leaves shotName_ empty, so the next F12 asks again. Returning here
        // still runs keep's destructor.
        if (shotName_.isEmpty()) return;
        shotNumber_ = 0;
    }
    // NAME-001.png, NAME-002.png, ...: a file that is there already is left alone.
    const QFileInfo info(shotName_);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    QString path;
    do {
        // shotNumber_ goes on from the last file saved, so finding a free name rarely takes more
        // than one look. The number is padded to three digits; after 999 it simply grows wider.
        path = stem + QStringLiteral("-%1.png").arg(++shotNumber_, 3, 10, QLatin1Char('0'));
    } while (QFileInfo::exists(path));
    // The frame at 1:1, 320 x 200 pixels, without the overlay.
    if (const std::string failed = WritePngFile(image_.convertToFormat(QImage::Format_RGB32), path.toStdString());
        !failed.empty())
        dialogs.error(QStringLiteral("Preview"), path + QStringLiteral(": ") + QString::fromStdString(failed));
}

void PreviewWindow::PlaceBesideParent() {
    QWidget* main = parentWidget();
    if (main == nullptr || placed_) return;
    // Placed once per window: when it is hidden and shown again it stays where the user has moved
    // it.
    placed_ = true;
    PlaceBesideWindow(*this, *main, QSize(kFrameWidth, kFrameHeight));
}

void PreviewWindow::showEvent(QShowEvent* event) {
    PlaceBesideParent();
    QWidget::showEvent(event);
    // Rendering before the first paint keeps an old or empty frame from appearing until the first
    // tick.
    Refresh();
    timer_.start();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    emit cameraChanged();
}

void PreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Without the timer the doors stand still while the window is hidden, and nothing is rendered.
    timer_.stop();
    emit cameraChanged();
}

}  // namespace corvane

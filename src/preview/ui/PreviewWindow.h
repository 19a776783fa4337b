// The preview window: the selected action level seen from inside, walked
// through with the keyboard. It follows the model on its own: every timer tick
// renders the level again as it is now, so every edit shows at once.
//
// Keys: Up/W forward, Down/S back, Left/A and Right/D turn, with Alt they step
// sideways; Q/E step sideways; Home goes back to the hero's start.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "model/EditorModel.h"
#include "model/ViewCamera.h"
#include "preview/PreviewRenderer.h"

namespace corvane {

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 320;
    static constexpr int kFrameHeight = 200;
    static constexpr int kRefreshMilliseconds = 100;
    static constexpr int kTicksPerAnimationFrame = 2;  // "Wait" frames change 5 times a second
    static constexpr double kStep = 0.15;              // cells per key press
    static constexpr double kTurn = 10;                // degrees per key press

    explicit PreviewWindow(const EditorModel& model, QWidget* parent = nullptr);

    // The camera while the window is shown on an action level; null otherwise.
    const ViewCamera* camera() const;
    // Puts the camera in the centre of cell (x, y) of the shown level.
    void MoveCameraTo(int x, int y);
    // Renders the selected level as it is now (the timer does it too).
    void Refresh();

    const std::vector<std::uint8_t>& frame() const { return frame_; }
    // What the window says instead of a view: empty while it shows a level.
    const QString& message() const { return message_; }

signals:
    // The camera moved or turned, or the window opened, closed or changed level.
    void cameraChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The selected action level; the same once the camera stands in it.
    const LevelRecord* ShownLevel() const;
    const LevelRecord* CameraLevel() const;
    void CameraMoved();
    void Walk(double forward, double right);

    const EditorModel& model_;
    PreviewRenderer renderer_;
    std::vector<std::uint8_t> frame_;
    QImage image_;  // shows frame_ in place
    ViewCamera camera_;
    int episode_ = -1;  // the level the camera stands in
    int level_ = -1;
    QString message_;
    unsigned ticks_ = 0;
    QTimer timer_;
};

}  // namespace corvane

// The preview window: the selected action level seen from inside, walked
// through with the keyboard. It follows the model on its own: every timer tick
// renders the level again as it is now, so every edit shows at once.
//
// Keys: Up/W forward, Down/S back, Left/A and Right/D turn, with Alt they step
// sideways; Q/E step sideways; Home goes back to the hero's start; Space opens
// the door in front. Commands (Actions of the window): Tab shows or hides the
// map overlay; F12 saves the frame.
// Doors (PreviewDoors) move with the timer, 35 ticks a second.
#pragma once

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "model/EditorModel.h"
#include "model/ViewCamera.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWalk.h"

namespace corvane {

class Action;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 320;
    static constexpr int kFrameHeight = 200;
    static constexpr int kRefreshMilliseconds = 1000 / kPreviewTicksPerSecond;  // one tick of the doors
    static constexpr int kTicksPerAnimationFrame = 7;  // "Wait" frames change 5 times a second
    static constexpr double kStep = kPreviewStep;      // cells per key press
    static constexpr double kTurn = kPreviewTurn;      // degrees per key press

    explicit PreviewWindow(const EditorModel& model, QWidget* parent = nullptr);

    // The camera while the window is shown on an action level; null otherwise.
    const ViewCamera* Camera() const;
    // Puts the camera in the centre of cell (x, y) of the shown level.
    void MoveCameraTo(int x, int y);
    // Renders the selected level as it is now (the timer does it too).
    void Refresh();
    // One tick of 1/35 s: the doors move, then the level is rendered (the timer does it).
    void Tick();

    // The doors as they stand now.
    const PreviewDoors& Doors() const { return state_.doors; }
    bool OverlayShown() const { return overlayShown_; }
    // Where cell (x, y) of the shown level lies on the overlay, in window
    // coordinates; empty while the overlay is hidden or no level is shown.
    QRect OverlayCellRect(int x, int y) const;
    const std::vector<std::uint8_t>& Frame() const { return frame_; }
    // What the window says instead of a view: empty while it shows a level.
    const QString& Message() const { return message_; }
    // Tab and F12 as commands of the window.
    Action* OverlayAction() const { return overlayAction_; }
    Action* SaveFrameAction() const { return saveFrameAction_; }

signals:
    // The camera moved or turned, or the window opened, closed or changed level.
    void cameraChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The selected action level; the same once the camera stands in it.
    const LevelRecord* ShownLevel() const;
    const LevelRecord* CameraLevel() const;
    void CameraMoved();
    void Walk(double forward, double right);
    // The frame's place in the window: whole multiples of it, centred.
    QRect FrameRect() const;
    // The overlay's place, in the frame's top-right corner.
    QRect OverlayRect(const LevelRecord& level) const;
    void PaintOverlay(QPainter& painter, const LevelRecord& level);
    // F12: the frame as a PNG file, the name asked the first time, then numbered.
    void SaveFrame();
    void PlaceBesideParent();

    Action* overlayAction_ = nullptr;     // Tab: the map overlay shown or hidden
    Action* saveFrameAction_ = nullptr;   // F12: SaveFrame
    const EditorModel& model_;
    PreviewRenderer renderer_;
    std::vector<std::uint8_t> frame_;
    QImage image_;  // shows frame_ in place
    PreviewState state_;
    ViewCamera& camera_ = state_.camera;
    bool overlayShown_ = false;
    QImage overlay_;
    QString shotName_;  // what F12 was given: the files are numbered after it
    int shotNumber_ = 0;
    bool placed_ = false;
    int episode_ = -1;  // the level the camera stands in
    int level_ = -1;
    QString message_;
    unsigned ticks_ = 0;
    QTimer timer_;
};

}  // namespace corvane

// A small window that plays the animations of the selected object: choose the
// animation and the rate, and its frames cycle, empty frames skipped. "Pause"
// stops and "Play" goes on; "Step" stops and shows the next frame. It only
// reads the model; the page refreshes it when it rebuilds.
#pragma once

#include <QDialog>
#include <QTimer>
#include <vector>

#include "model/EditorModel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace corvane {

class Action;
class ImageControl;

class AnimationPreview : public QDialog {
    Q_OBJECT
public:
    AnimationPreview(const EditorModel& model, QWidget* parent = nullptr);

    // Shows the next frame of the chosen animation that names a picture. The
    // timer calls it at the chosen rate.
    void Step();
    // Shows the current frame again from the model (or the first frame that
    // names a picture when it no longer does).
    void Refresh();
    // Sets the enabled state of the window's actions from their can-checks.
    void UpdateActions();

    int Animation() const;
    int Frame() const { return frame_; }        // 0..5, -1 when none is shown
    bool Playing() const { return playing_; }
    QTimer& Timer() { return timer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Show(int frame);
    void RateChanged(int framesPerSecond);
    void SetPlaying(bool playing);

    const EditorModel& model_;
    QComboBox* animationBox_;
    QSpinBox* rateBox_;
    ImageControl* image_;
    QLabel* frameLabel_;
    QPushButton* playButton_;
    QTimer timer_;
    std::vector<Action*> actions_;   // "Pause"/"Play" and "Step"
    int frame_ = -1;
    bool playing_ = true;
    bool placed_ = false;   // placed beside the main window once
};

}  // namespace corvane

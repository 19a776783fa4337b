/*
 * Plays the frames of the selected object's chosen animation in a tool window. The timer and the
 * "Step" button both call Step, which asks NextAnimationFrame for the next frame that names a
 * picture and passes it to Show. Show is where frame_ gets the result and the image and label are
 * brought up to date. playing_ holds the user's choice, while the timer runs only when the window
 * is also visible, so hiding suspends playback and showing resumes it.
 */
#include "objects/ui/AnimationPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "objects/Frames.h"
#include "model/ObjectTypes.h"
#include "widgets/DrawPicture.h"
#include "widgets/ImageControl.h"
#include "widgets/Controls.h"
#include "widgets/Action.h"
#include "widgets/BesideWindow.h"

namespace corvane {

namespace {
constexpr int kDefaultRate = 5;  // frames per second
}

AnimationPreview::AnimationPreview(const EditorModel& model, QWidget* parent)
    : QDialog(parent, Qt::Tool), model_(model) {
    setObjectName(QStringLiteral("ObjAnimation"));
    setWindowTitle(QStringLiteral("Animation"));
    // Wide enough for the whole title in the title bar.
    setFixedSize(440, 340);

    Place(new QLabel(QStringLiteral("Animation:"), this), "ObjAnimLabel", 8, 8);
    animationBox_ = Place(new QComboBox(this), "ObjAnimList", 8, 24, 121, 21);
    for (int a = 0; a < kAnimationCount; ++a) animationBox_->addItem(QString::fromLatin1(AnimationName(a)));

    Place(new QLabel(QStringLiteral("Frames per second:"), this), "ObjAnimRateLabel", 144, 8);
    rateBox_ = Place(new QSpinBox(this), "ObjAnimRate", 144, 24, 57, 21);
    rateBox_->setRange(1, 30);
    rateBox_->setValue(kDefaultRate);

    playButton_ = Place(new QPushButton(QStringLiteral("Pause"), this), "ObjAnimPlay", 208, 22, 60, 25);
    auto* stepButton = Place(new QPushButton(QStringLiteral("Step"), this), "ObjAnimStep", 272, 22, 60, 25);
    // The buttons run the window's actions; both can always act.
    actions_.push_back(new Action(QStringLiteral("ObjAnimPlay"), QStringLiteral("Pause"),
                                  [this] { SetPlaying(!playing_); }, {}, {}, this));
    actions_.push_back(new Action(QStringLiteral("ObjAnimStep"), QStringLiteral("Step"), [this] {
        SetPlaying(false);
        Step();
    }, {}, {}, this));
    // The indices rely on the order of the two push_back calls above: play first, then step.
    actions_[0]->Bind(playButton_);
    actions_[1]->Bind(stepButton);

    image_ = Place(new ImageControl(this), "ObjAnimImage", 8, 56, 256, 256);
    frameLabel_ = Place(new QLabel(this), "ObjAnimFrame", 8, 316, 256, 17);

    timer_.setInterval(1000 / kDefaultRate);
    connect(&timer_, &QTimer::timeout, this, &AnimationPreview::Step);
    // Connected after the box is filled: adding the first item changes the current index, and Step
    // would then draw into widgets not yet created.
    connect(animationBox_, &QComboBox::currentIndexChanged, this, [this] {
        // With -1 the search begins at frame 0 of the newly chosen animation.
        frame_ = -1;
        Step();
    });
    connect(rateBox_, &QSpinBox::valueChanged, this, &AnimationPreview::RateChanged);
    // Runs last because it draws into the image and the label.
    Refresh();
}

int AnimationPreview::Animation() const { return animationBox_->currentIndex(); }

void AnimationPreview::Step() {
    const ObjectRecord* object = SelectedObject(model_);
    Show(object == nullptr ? -1 : NextAnimationFrame(*object, Animation(), frame_));
}

void AnimationPreview::UpdateActions() {
    for (Action* action : actions_) action->UpdateEnabled();
}

void AnimationPreview::Refresh() {
    UpdateActions();
    const ObjectRecord* object = SelectedObject(model_);
    if (object == nullptr) {
        Show(-1);
        return;
    }
    // The frame shown stays when it still names a picture.
    Show(NextAnimationFrame(*object, Animation(), frame_ < 0 ? -1 : frame_ - 1));
}

void AnimationPreview::Show(int frame) {
    // Stored even when it is -1, so the next Step searches from the beginning.
    frame_ = frame;
    const ObjectRecord* object = SelectedObject(model_);
    if (object == nullptr || frame < 0) {
        image_->ClearBitmap();
        frameLabel_->setText(object == nullptr ? QStringLiteral("No object selected")
                                               : QStringLiteral("No frames in this animation"));
        return;
    }
    // Animation 2, frame 3 reads entry 2 * 6 + 3 = 15. The callers take the frame from
    // NextAnimationFrame, so the entry is at least 1 and entry - 1 is a valid picture index.
    const int entry = object->frames[Animation() * kFramesPerAnimation + frame];
    DrawPicture(*image_, object->pictures[entry - 1].picture, 0);
    frameLabel_->setText(QStringLiteral("Frame %1: picture %2").arg(frame + 1).arg(entry));
}

// Whole milliseconds: 30 frames per second give 33. The spin box's minimum of 1 rules out a
// division by zero.
void AnimationPreview::RateChanged(int framesPerSecond) { timer_.setInterval(1000 / framesPerSecond); }

void AnimationPreview::SetPlaying(bool playing) {
    playing_ = playing;
    // The button names what a press will do next, not the present state.
    playButton_->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    if (playing && isVisible())
        timer_.start();
    else
        timer_.stop();
}

void AnimationPreview::showEvent(QShowEvent* event) {
    // Beside the main window the first time, not over the page; then where the
    // user left it. It takes the keyboard focus each time it opens.
    PlaceBesideParentOnce(*this, placed_, size());
    QDialog::showEvent(event);
    TakeKeyboardFocus(*this, *animationBox_);
    Refresh();
    // Picks up playback that hideEvent suspended, unless the user had paused it.
    if (playing_) timer_.start();
}

void AnimationPreview::hideEvent(QHideEvent* event) {
    // playing_ is left alone so that the next showEvent knows whether to go on.
    timer_.stop();
    QDialog::hideEvent(event);
}

}  // namespace corvane

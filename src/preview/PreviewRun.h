// The viewer walking through a level frame by frame: the camera and the doors
// together, the walking keys, and a whole walk from a string of keys (what
// `corvane-ep view --walk` renders). Time passes in frames of 1/35 s.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/ViewCamera.h"
#include "preview/PreviewDoors.h"

namespace corvane {

inline constexpr int kMaxWalkSteps = 4096;             // keys of one walk
inline constexpr int kMaxWalkWait = kDoorMoveTicks + 2;  // frames one key waits for a door at most
inline constexpr long long kMaxStripPixels = 1LL << 25;  // pixels of a strip of frames

struct PreviewState {
    ViewCamera camera;
    PreviewDoors doors;
};

// Moves the viewer `forward` and `right` cells (as WalkCamera) past the doors
// that stand open; a door that stops the move starts opening and is written to
// `bumped` when given. Returns true when the camera moved.
bool StepViewer(const LevelRecord& level, PreviewState& state, double forward, double right,
                EdgeRef* bumped = nullptr);

// Space: opens the door within reach in front of the camera; false when there is none.
bool UseDoorInFront(const LevelRecord& level, PreviewState& state);

// The walking keys: w forward, s back, a and d turn left and right by
// kPreviewTurn, q and e step left and right; steps are kPreviewStep long.
bool IsWalkKey(char key);
// Done when `steps` is a walk; else refused with what is wrong with it.
Outcome CheckWalkSteps(std::string_view steps);

// A walk from `start`: one key a frame; a key whose step a closing or opening
// door stops is held (the frame passes, the door moves) until the door stands
// open, at most kMaxWalkWait frames. Every frame ends with one tick of the doors.
class WalkRunner {
public:
    WalkRunner(const LevelRecord& level, const ViewCamera& start, std::string_view steps);
    // Runs one frame; false (nothing done) once every key is used.
    bool Next();
    const PreviewState& State() const { return state_; }
    // Frames run so far.
    int Frames() const { return frames_; }

private:
    const LevelRecord& level_;
    std::string steps_;
    std::size_t key_ = 0;
    int waited_ = 0;
    int frames_ = 0;
    PreviewState state_;
};

// The frames a walk of `frames` frames shows in a strip of every `every`th
// frame: frame 0 (the start), every, 2 every, ... and the last one.
int StripFrameCount(int frames, int every);
bool StripShows(int frame, int frames, int every);

// Renders the walk of `steps` from `start` in frames of width x height. With
// `every` 0 `pixels` gets the frame after the last step (width x height);
// else a strip of the frames StripShows side by side (StripFrameCount x width
// wide). `end` gets the camera after the last step. Refused with what is
// wrong (the steps, or a strip larger than kMaxStripPixels); then nothing is
// written.
Outcome RenderWalk(const EditorModel& model, const LevelRecord& level, const ViewCamera& start,
                   std::string_view steps, int width, int height, int every, std::vector<std::uint8_t>& pixels,
                   int& pixelsWidth, ViewCamera& end);

}  // namespace corvane

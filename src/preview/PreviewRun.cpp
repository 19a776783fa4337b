/*
 * Moves a viewer and the level's doors together, and turns a string of keys into one picture or a
 * side-by-side strip. Each frame applies the current key to the camera, lets a door that stopped
 * the move start opening, then ticks the doors. RenderWalk checks the keys, runs the walk once
 * just to count frames, and runs it again from the same start to draw the chosen ones.
 */
#include "preview/PreviewRun.h"

#include <algorithm>

#include "preview/PreviewRenderer.h"
#include "preview/PreviewWalk.h"

namespace corvane {

bool StepViewer(const LevelRecord& level, PreviewState& state, double forward, double right, EdgeRef* bumped) {
    EdgeRef door{-1, -1, false};
    const bool moved = WalkCamera(level, state.camera, forward, right, &state.doors, &door);
    // Opened only after the move, so it cannot let this same step through; x stays -1 when no door
    // was bumped.
    if (door.x >= 0) state.doors.Open(level, door);
    if (bumped != nullptr) *bumped = door;
    return moved;
}

bool UseDoorInFront(const LevelRecord& level, PreviewState& state) {
    EdgeRef edge;
    return DoorInFront(level, state.camera, edge) && state.doors.Open(level, edge);
}

bool IsWalkKey(char key) { return std::string_view("wasdqe").find(key) != std::string_view::npos; }

Outcome CheckWalkSteps(std::string_view steps) {
    if (steps.empty()) return Outcome::Refused("the walk has no steps");
    if (steps.size() > static_cast<std::size_t>(kMaxWalkSteps))
        return Outcome::Refused("the walk has more than " + std::to_string(kMaxWalkSteps) + " steps");
    // Names the first bad key, counted from 1: "wax" is refused for step 3.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!IsWalkKey(steps[i]))
            return Outcome::Refused("step " + std::to_string(i + 1) + " is not one of the keys w, a, s, d, q, e");
    return {};
}

// Keeps a reference to the level, which must outlive the runner, but its own copy of the keys.
WalkRunner::WalkRunner(const LevelRecord& level, const ViewCamera& start, std::string_view steps)
    : level_(level), steps_(steps) {
    state_.camera = start;
}

bool WalkRunner::Next() {
    if (key_ >= steps_.size()) return false;
    const char key = steps_[key_];
    bool done = true;
    switch (key) {
        case 'a':
        case 'd':
            state_.camera.degrees = NormalDegrees(state_.camera.degrees + (key == 'a' ? -kPreviewTurn : kPreviewTurn));
            break;
        default: {
            const double forward = key == 'w' ? kPreviewStep : key == 's' ? -kPreviewStep : 0;
            const double right = key == 'e' ? kPreviewStep : key == 'q' ? -kPreviewStep : 0;
            EdgeRef door{-1, -1, false};
            // A held key repeats its whole step every frame, so it may slide along the other axis
            // while it waits.
            StepViewer(level_, state_, forward, right, &door);
            // Held while a door that stopped it is on its way open.
            done = door.x < 0 || !state_.doors.Holds(door) || ++waited_ > kMaxWalkWait;
        }
    }
    if (done) {
        ++key_;
        waited_ = 0;
    }
    state_.doors.Tick(level_, state_.camera);
    ++frames_;
    return true;
}

// Needs every > 0. With 10 frames and every 4 it gives 2 + 1 + 1 = 4 (frames 0, 4, 8, 10); with 8
// frames the last is already a multiple, so 3.
int StripFrameCount(int frames, int every) { return frames / every + 1 + (frames % every != 0); }

bool StripShows(int frame, int frames, int every) { return frame % every == 0 || frame == frames; }

Outcome RenderWalk(const EditorModel& model, const LevelRecord& level, const ViewCamera& start,
                   std::string_view steps, int width, int height, int every, std::vector<std::uint8_t>& pixels,
                   int& pixelsWidth, ViewCamera& end) {
    if (Outcome checked = CheckWalkSteps(steps); !checked) return checked;
    if (width < 1 || height < 1 || every < 0)
        return Outcome::Refused("the frame size or the strip's step is not positive");
    // The walk once without pictures: how many frames it takes.
    WalkRunner counter(level, start, steps);
    while (counter.Next()) {
    }
    const int frames = counter.Frames();
    const int shown = every > 0 ? StripFrameCount(frames, every) : 1;
    // Widened before multiplying, as the product could overflow an int.
    if (static_cast<long long>(shown) * width * height > kMaxStripPixels)
        return Outcome::Refused("the strip of " + std::to_string(shown) + " frames of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels is larger than " + std::to_string(kMaxStripPixels) +
                                " pixels");

    const int outWidth = shown * width;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    PreviewRenderer renderer;
    renderer.Reserve(width, height);
    int slot = 0;
    // Must accept exactly `shown` frames, since `out` has room for no more.
    const auto put = [&](const PreviewState& state, int index) {
        if (every == 0 ? index != frames : !StripShows(index, frames, every)) return;
        // Tick 0 throughout, so objects keep their first waiting picture while the viewer and
        // doors move.
        renderer.Render(model, level, state.camera, 0, {frame.data(), width, height}, &state.doors);
        for (int y = 0; y < height; ++y)
            std::copy_n(frame.data() + static_cast<std::size_t>(y) * width, width,
                        out.data() + static_cast<std::size_t>(y) * outWidth + static_cast<std::size_t>(slot) * width);
        ++slot;
    };
    // A fresh runner, because the counter has used up its keys and moved its doors.
    WalkRunner walk(level, start, steps);
    put(walk.State(), 0);
    while (walk.Next()) put(walk.State(), walk.Frames());
    pixels = std::move(out);
    pixelsWidth = outWidth;
    end = walk.State().camera;
    return {};
}

}  // namespace corvane

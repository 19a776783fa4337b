// The first-person preview on arbitrary input: the first 24 bytes are the
// camera (x, y and direction, three doubles; any that is not finite is taken
// as 0), the next 16 the walking keys, the rest one episode's stored data,
// decoded as the editor does. Every action level is rendered from the camera,
// the door in front opened, a few steps walked with the doors moving, and
// rendered again: no conversion may overflow and nothing be read out of range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzedEpisode.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWalk.h"

namespace {

constexpr std::size_t kCameraBytes = 24;
constexpr std::size_t kKeyBytes = 16;

double FiniteAt(const std::uint8_t* data) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static corvane::ModelPtr model = corvane::AllocateModel();
    static corvane::PreviewRenderer renderer;
    static std::vector<std::uint8_t> frame(40 * 25);
    corvane::EditorModel& m = *model;
    if (size < kCameraBytes + kKeyBytes) return 0;
    const corvane::ViewCamera camera{FiniteAt(data), FiniteAt(data + 8), FiniteAt(data + 16)};
    std::string steps;
    for (std::size_t i = 0; i < kKeyBytes; ++i) steps += "wasdqe"[data[kCameraBytes + i] % 6];

    corvane::DecodeSection damaged;
    if (!corvane::fuzz::DecodeFuzzedEpisode(m, data + kCameraBytes + kKeyBytes, size - kCameraBytes - kKeyBytes, damaged))
        return 0;

    for (int l = 0; l < m.levelCount && l < corvane::kMaxLevels; ++l) {
        const corvane::LevelRecord& level = m.levels[l];
        if (level.kind != corvane::LevelKind::Action) continue;
        for (const corvane::ViewCamera& from : {camera, corvane::StartCamera(level)}) {
            corvane::PreviewState state;
            state.camera = from;
            renderer.Render(m, level, state.camera, 0, {frame.data(), 40, 25}, &state.doors);
            corvane::UseDoorInFront(level, state);
            corvane::WalkRunner walk(level, from, steps);
            while (walk.Next()) {
            }
            renderer.Render(m, level, walk.State().camera, 1, {frame.data(), 40, 25}, &walk.State().doors);
            corvane::ViewCamera kept = walk.State().camera;
            corvane::KeepCameraInMap(level, kept);
        }
    }
    return 0;
}

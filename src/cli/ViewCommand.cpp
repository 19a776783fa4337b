/*
 * Renders a level from a chosen camera, or along a walk, into a PNG. The options are checked
 * first, so a malformed one is reported before the file is opened. Then the file is loaded, the
 * episode selected and decoded into the model, and the level taken from the decoded tables; the
 * level number can be checked only at that point. Rendering fills one byte per pixel, which is
 * turned into opaque colours for the PNG writer.
 */
#include "cli/ViewCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/Commands.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/Picture.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWalk.h"
#include "widgets/paint/PngFile.h"

namespace corvane::cli {

namespace {

constexpr int kMaxSide = 4096;

// Returns the exit code as well as printing, so a check can report and leave in one statement.
// Errors in reading or writing a file are printed separately, with the file's name in place of
// "view".
int Fail(std::ostream& err, const std::string& message) {
    err << "corvane-ep: view: " << message << "\n";
    return kExitFailed;
}

// The whole text must be one finite number: "-1.5" passes, while "3x", "+3", " 3", "inf" and "nan"
// give nothing. from_chars ignores the locale, so the decimal sign is a point everywhere.
std::optional<double> Number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

int RunView(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& file = args.files[0];
    std::optional<int> episode, level;
    for (const char* option : {"--episode", "--level"}) {
        const std::optional<std::string> text = args.Value(option);
        if (!text) continue;
        // Negative numbers end here, so the later checks against the counts test only the upper
        // bound.
        const std::optional<int> n = WholeNumber(*text, 0, 999999999);
        if (!n) return Fail(err, std::string(option) + " needs a number from 0, not '" + *text + "'.");
        (option == std::string_view("--episode") ? episode : level) = n;
    }
    std::optional<ViewCamera> at;
    if (const std::optional<std::string> text = args.Value("--at")) {
        // For "3,4,90" a is 1 and b is 3, which gives 3, 4 and 90. With fewer than two commas b is
        // npos and the three values stay empty; a third comma ends up in the last piece, which
        // Number refuses.
        const std::size_t a = text->find(','), b = a == std::string::npos ? a : text->find(',', a + 1);
        std::optional<double> x, y, degrees;
        if (b != std::string::npos) {
            x = Number(std::string_view(*text).substr(0, a));
            y = Number(std::string_view(*text).substr(a + 1, b - a - 1));
            degrees = Number(std::string_view(*text).substr(b + 1));
        }
        if (!x || !y || !degrees) return Fail(err, "--at needs X,Y,DEGREES, not '" + *text + "'.");
        // Whole numbers name cells, and the half moves the camera to the middle of the cell: 3,4
        // stands at 3.5,4.5. The map check further down works on these shifted values, so on a map
        // 64 cells wide X may go from -0.5 to just under 63.5.
        at = ViewCamera{*x + 0.5, *y + 0.5, NormalDegrees(*degrees)};
    }
    int width = 320, height = 200;
    if (const std::optional<std::string> text = args.Value("--size")) {
        const std::size_t x = text->find('x');
        std::optional<int> w, h;
        if (x != std::string::npos) {
            w = WholeNumber(text->substr(0, x), 1, kMaxSide);
            h = WholeNumber(text->substr(x + 1), 1, kMaxSide);
        }
        if (!w || !h) return Fail(err, "--size needs WxH with sides from 1 to 4096, not '" + *text + "'.");
        width = *w;
        height = *h;
    }
    const std::optional<std::string> walk = args.Value("--walk");
    if (walk) {
        if (const Outcome checked = CheckWalkSteps(*walk); !checked)
            return Fail(err, "--walk: " + checked.Reason() + ".");
    }
    // 0 stands for no strip, which is why the option itself starts at 1.
    int strip = 0;
    if (const std::optional<std::string> text = args.Value("--strip")) {
        const std::optional<int> n = WholeNumber(*text, 1, kMaxWalkSteps + 1);
        if (!n) return Fail(err, "--strip needs a number from 1, not '" + *text + "'.");
        strip = *n;
    }
    if (!episode || !level) return Fail(err, "--episode and --level are needed.");
    if (strip > 0 && !walk) return Fail(err, "--strip needs --walk.");
    const std::string output = args.Value("-o").value_or("");
    if (output.empty()) return Fail(err, "the output file is missing (-o VIEW.png).");

    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    const Outcome loaded = LoadEpisodeFile(*model, file);
    if (!loaded.IsDone()) {
        err << "corvane-ep: " << file << ": " << loaded.Reason() << "\n";
        return kExitFailed;
    }
    if (*episode >= model->episodeCount)
        return Fail(err, "the file has no episode " + std::to_string(*episode) + " (it has " +
                             std::to_string(model->episodeCount) + ").");
    // DecodeEpisode works on the selected episode, so the selection is set first; levels and
    // levelCount are read only after it.
    model->selectedEpisode = *episode;
    DecodeEpisode(*model);
    if (*level >= model->levelCount)
        return Fail(err, "episode " + std::to_string(*episode) + " has no level " + std::to_string(*level) +
                             " (it has " + std::to_string(model->levelCount) + ").");
    const LevelRecord& chosen = model->levels[*level];
    if (chosen.kind != LevelKind::Action) return Fail(err, "level " + std::to_string(*level) + " is a story text level.");

    // A place off the map is a mistake in the command line, not a view.
    if (at && !(at->x >= 0 && at->x < chosen.width && at->y >= 0 && at->y < chosen.height))
        return Fail(err, "--at " + *args.Value("--at") + " is outside the map, which is " + std::to_string(chosen.width) +
                             " x " + std::to_string(chosen.height) + " cells (X from 0 to " +
                             std::to_string(chosen.width - 1) + ", Y from 0 to " + std::to_string(chosen.height - 1) +
                             ").");
    const ViewCamera camera = at ? *at : StartCamera(chosen);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (walk) {
        ViewCamera end;
        if (const Outcome rendered = RenderWalk(*model, chosen, camera, *walk, width, height, strip, frame, width, end);
            !rendered)
            return Fail(err, "--walk: " + rendered.Reason() + ".");
        // Where the walk ended, as --at takes it.
        out << "walked to " << end.x - 0.5 << "," << end.y - 0.5 << "," << end.degrees << "\n";
    } else {
        PreviewRenderer renderer;
        renderer.Render(*model, chosen, camera, 0, {frame.data(), width, height});
    }
    std::vector<std::uint32_t> argb(frame.size());
    // The top byte is alpha, set to 255 so that the pixel is opaque.
    for (std::size_t i = 0; i < frame.size(); ++i) argb[i] = 0xFF000000u | GreyColor(frame[i]);
    if (const Outcome written = WritePngFile(ArgbImage(width, height, argb), output); !written) {
        err << "corvane-ep: " << output << ": " << written.Reason() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace corvane::cli

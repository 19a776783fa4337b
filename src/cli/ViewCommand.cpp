#include "cli/ViewCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>

#include "cli/Commands.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/Picture.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewWalk.h"
#include "widgets/paint/PngFile.h"

namespace corvane::cli {

const char* const kViewHelp =
    "Usage: corvane-ep view FILE.ep --episode N --level M [--at X,Y,DEGREES] [--size WxH] -o VIEW.png\n"
    "Writes one frame of the first-person view of an action level as a PNG image.\n"
    "Episodes and levels are counted from 0, as 'info' lists them.\n"
    "  --at X,Y,DEGREES  stand in the centre of cell X,Y (column, row; fractions\n"
    "                    move within the cell) looking DEGREES (0 north, 90 east,\n"
    "                    clockwise); default: the hero's start cell and direction,\n"
    "                    or the map's centre cell looking north without a hero\n"
    "  --size WxH        frame size in pixels, 1..4096 each; default 320x200\n"
    "Objects show the first frame of their \"Wait\" animation.\n"
    "Exit codes: 0 written; 2 the file cannot be read, no such episode or action\n"
    "level, a wrong option, or a failed write (nothing is written then).\n";

namespace {

constexpr int kMaxSide = 4096;

int Fail(std::ostream& err, const std::string& message) {
    err << "corvane-ep: view: " << message << "\n";
    return kExitFailed;
}

std::optional<double> Number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> Whole(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file, output;
    std::optional<int> episode, level;
    std::optional<ViewCamera> at;
    int width = 320, height = 200;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kViewHelp;
            return kExitOk;
        }
        const bool takesValue = arg == "--episode" || arg == "--level" || arg == "--at" || arg == "--size" ||
                                arg == "-o" || arg == "--output";
        if (takesValue && i + 1 >= args.size()) return Fail(err, arg + " needs a value.");
        if (arg == "--episode" || arg == "--level") {
            const std::optional<int> n = Whole(args[++i]);
            if (!n || *n < 0) return Fail(err, arg + " needs a number from 0, not '" + args[i] + "'.");
            (arg == "--episode" ? episode : level) = n;
        } else if (arg == "--at") {
            const std::string& text = args[++i];
            const std::size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
            std::optional<double> x, y, degrees;
            if (b != std::string::npos) {
                x = Number(std::string_view(text).substr(0, a));
                y = Number(std::string_view(text).substr(a + 1, b - a - 1));
                degrees = Number(std::string_view(text).substr(b + 1));
            }
            if (!x || !y || !degrees) return Fail(err, "--at needs X,Y,DEGREES, not '" + text + "'.");
            at = ViewCamera{*x + 0.5, *y + 0.5, NormalDegrees(*degrees)};
        } else if (arg == "--size") {
            const std::string& text = args[++i];
            const std::size_t x = text.find('x');
            std::optional<int> w, h;
            if (x != std::string::npos) {
                w = Whole(std::string_view(text).substr(0, x));
                h = Whole(std::string_view(text).substr(x + 1));
            }
            if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
                return Fail(err, "--size needs WxH with sides from 1 to 4096, not '" + text + "'.");
            width = *w;
            height = *h;
        } else if (arg == "-o" || arg == "--output") {
            output = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail(err, "unknown option '" + arg + "'.");
        } else if (file.empty()) {
            file = arg;
        } else {
            return Fail(err, "expected one FILE.ep.");
        }
    }
    if (file.empty()) return Fail(err, "the episode file is missing.");
    if (!episode || !level) return Fail(err, "--episode and --level are needed.");
    if (output.empty()) return Fail(err, "the output file is missing (-o VIEW.png).");

    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    const FileResult loaded = LoadEpisodeFile(*model, file);
    if (!loaded.ok) {
        err << "corvane-ep: " << file << ": " << loaded.reason << "\n";
        return kExitFailed;
    }
    if (*episode >= model->episodeCount)
        return Fail(err, "the file has no episode " + std::to_string(*episode) + " (it has " +
                             std::to_string(model->episodeCount) + ").");
    model->selectedEpisode = *episode;
    DecodeEpisode(*model);
    if (*level >= model->levelCount)
        return Fail(err, "episode " + std::to_string(*episode) + " has no level " + std::to_string(*level) +
                             " (it has " + std::to_string(model->levelCount) + ").");
    const LevelRecord& chosen = model->levels[*level];
    if (chosen.kind != 0) return Fail(err, "level " + std::to_string(*level) + " is a story text level.");

    const ViewCamera camera = at ? *at : StartCamera(chosen);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    PreviewRenderer renderer;
    renderer.Render(*model, chosen, camera, 0, {frame.data(), width, height});
    std::vector<std::uint32_t> argb(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) argb[i] = 0xFF000000u | GreyColor(frame[i]);
    if (const std::string failed = WritePngFile(ArgbImage(width, height, argb), output); !failed.empty()) {
        err << "corvane-ep: " << output << ": " << failed << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace corvane::cli

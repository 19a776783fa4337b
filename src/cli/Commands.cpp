#include "cli/Commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/EpisodeJson.h"
#include "cli/ViewCommand.h"
#include "cli/Lint.h"
#include "cli/ImageCommands.h"

#include <nlohmann/json.hpp>
#include "model/AtomicFile.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "widgets/paint/MapImage.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsage =
    "Usage: corvane-ep COMMAND ARGUMENTS\n"
    "Reads and writes the episode files (.ep) of the Corvane Episode Editor.\n"
    "\n"
    "Commands:\n"
    "  check FILE.ep               check that every episode of the file decodes\n"
    "  dump FILE.ep [--readable]   print the whole document as JSON\n"
    "  build FILE.json -o FILE.ep  write the document that a JSON file describes\n"
    "  info FILE.ep                print a summary of the episodes and their contents\n"
    "  view FILE.ep --episode N --level M [--at X,Y,DEGREES] [--size WxH] -o VIEW.png\n"
    "                              write the first-person view of a level as a PNG\n"
    "  lint FILE.ep [--json] [--strict]\n"
    "                              find what in the levels the game cannot play well\n"
    "  render FILE.ep --episode N --level M [--grid S] -o LEVEL.png\n"
    "                              write a level's map as the editor's map view draws it\n"
    "  pictures FILE.ep -o DIR [--scale N]\n"
    "                              write every wall, corner and object picture as PNG\n"
    "\n"
    "'corvane-ep COMMAND --help' describes one command; 'corvane-ep --version'\n"
    "prints the version.\n"
    "Exit codes: 0 success; 1 check found a damaged episode, or lint an error; 2 the\n"
    "input cannot be read or is invalid, or the command line is wrong.\n";

struct Command {
    const char* name;
    const char* help;
};

constexpr Command kCommands[] = {
    {"check",
     "Usage: corvane-ep check FILE.ep\n"
     "Reads the file and decodes every episode as the editor does when it is selected.\n"
     "Prints one line per damaged episode:\n"
     "  episode INDEX \"NAME\": damaged in levels|walls|objects\n"
     "(INDEX counted from 0). An episode without stored data is empty, not damaged.\n"
     "Exit codes: 0 every episode decodes; 1 at least one is damaged; 2 the file\n"
     "cannot be read as an episode file (the reason goes to standard error).\n"},
    {"dump",
     "Usage: corvane-ep dump FILE.ep [--readable]\n"
     "Prints the whole document as JSON on standard output (schema in\n"
     "docs/file-format.md). Damaged episodes are printed with what decodes.\n"
     "--readable writes each edge value as {\"wall\": N} or\n"
     "{\"door\": N, \"kind\": \"middle\"|\"left\"|\"right\"|\"vanish\"} instead of its\n"
     "number; build reads both forms.\n"
     "Exit codes: 0 printed; 2 the file cannot be read.\n"},
    {"build",
     "Usage: corvane-ep build FILE.json -o FILE.ep\n"
     "Writes the document that the JSON file describes (the form that dump prints),\n"
     "encoding each episode as the editor does. The output file is replaced only\n"
     "when everything was written.\n"
     "Exit codes: 0 written; 2 invalid JSON, a value out of range (the message names\n"
     "its JSON path), an episode too large to store, or a failed write; nothing is\n"
     "written then.\n"},
    {"info",
     "Usage: corvane-ep info FILE.ep\n"
     "Prints a summary: each episode with its levels, walls and objects and their\n"
     "sizes.\n"
     "Exit codes: 0 printed; 2 the file cannot be read.\n"},
    {"lint",
     "Usage: corvane-ep lint FILE.ep [--json] [--strict]\n"
     "Runs the editor's level checks on every episode and prints one line per finding:\n"
     "  episode INDEX \"NAME\"[, level INDEX \"NAME\" | wall N | object N]: SEVERITY RULE: SENTENCE\n"
     "SEVERITY is error, warning or note; RULE names the check (for example\n"
     "outer-wall-gap). A file without findings prints nothing.\n"
     "  --json    print one JSON document instead: the file, the counts of errors,\n"
     "            warnings and notes, and the findings with their places\n"
     "  --strict  warnings fail as errors do\n"
     "An episode whose data cannot be read in full is an error (episode-damaged).\n"
     "Exit codes: 0 no error (with --strict: no error and no warning); 1 at least\n"
     "one; 2 the file cannot be read as an episode file.\n"},
    {"render",
     "Usage: corvane-ep render FILE.ep --episode N --level M [--grid S] -o LEVEL.png\n"
     "Writes level M of episode N (both counted from 0) as a PNG image, drawn as\n"
     "the editor's map view draws it with cells of S pixels (4 to 256, default\n"
     "16) and the grid lines between them; the same pixels as the Level map page's\n"
     "\"Export map image...\". Needs no display.\n"
     "Exit codes: 0 written; 2 the file cannot be read, no such episode or level, a\n"
     "story text level, or a failed write.\n"},
    {"pictures",
     "Usage: corvane-ep pictures FILE.ep -o DIR [--scale N]\n"
     "Writes every wall picture, corner picture and object picture of every\n"
     "episode into DIR (made when missing) as PNG files, N pixels a picture pixel\n"
     "(1 to 16, default 1), in the greys the editor shows, masked-out pixels\n"
     "transparent, wall pictures as the Walls page shows them:\n"
     "  episodeEE-wallWW.png, episodeEE-wallWW-corner.png,\n"
     "  episodeEE-objectOOO-picturePP.png   (numbers counted from 0)\n"
     "Empty pictures are listed and skipped.\n"
     "Exit codes: 0 written; 2 the file cannot be read or a file cannot be written.\n"},
};

// Options that take a value, per command.
struct ValueOption {
    const char* command;
    const char* name;
    const char* alias;
};
constexpr ValueOption kValueOptions[] = {
    {"build", "-o", "--output"},      {"render", "-o", "--output"},  {"pictures", "-o", "--output"},
    {"render", "--episode", nullptr}, {"render", "--level", nullptr}, {"render", "--grid", nullptr},
    {"pictures", "--scale", nullptr},
};

// A whole number in low..high, or nullopt.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

int UsageError(std::ostream& err, const std::string& message) {
    err << "corvane-ep: " << message << "\nTry 'corvane-ep --help'.\n";
    return kExitFailed;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// "1 level", "3 levels".
std::string Count(long long n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string Quoted(const std::uint8_t (&name)[kNameBytes]) { return "\"" + Latin1ToUtf8(NameView(name)) + "\""; }

int LoadOrFail(EditorModel& model, const std::string& path, std::ostream& err) {
    const FileResult loaded = LoadEpisodeFile(model, path);
    if (loaded.ok) return kExitOk;
    err << "corvane-ep: " << path << ": " << loaded.reason << "\n";
    return kExitFailed;
}

int Check(EditorModel& model, std::ostream& out) {
    int status = kExitOk;
    for (int i = 0; i < model.episodeCount; ++i) {
        model.selectedEpisode = i;
        const DecodeSection damaged = DecodeEpisode(model);
        if (damaged == DecodeSection::None) continue;
        out << "episode " << i << " " << Quoted(model.episodes[i].name) << ": damaged in " << SectionName(damaged)
            << "\n";
        status = kExitDamaged;
    }
    model.selectedEpisode = -1;
    return status;
}

int Build(const std::string& input, const std::string& output, std::ostream& err) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        err << "corvane-ep: " << input << ": cannot be read. " << ErrnoSentence(errno) << "\n";
        return kExitFailed;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& error) {
        std::string what = error.what();
        if (const std::size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        err << "corvane-ep: " << input << ": invalid JSON: " << what << "\n";
        return kExitFailed;
    }
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (const std::string bad = BuildDocument(json, *model); !bad.empty()) {
        err << "corvane-ep: " << input << ": " << bad << "\n";
        return kExitFailed;
    }
    const FileResult saved = SaveEpisodeFile(*model, output);
    if (!saved.ok) {
        err << "corvane-ep: " << output << ": " << saved.reason << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

std::string InfoText(EditorModel& model, long long fileBytes) {
    std::ostringstream out;
    long long unpacked = 0;
    for (int i = 0; i < model.episodeCount; ++i) unpacked += kNameLength + model.episodes[i].length;
    out << Count(model.episodeCount, "episode") << "; " << fileBytes
        << " bytes in the file, " << unpacked << " bytes unpacked\n";
    for (int i = 0; i < model.episodeCount; ++i) {
        model.selectedEpisode = i;
        const DecodeSection damaged = DecodeEpisode(model);
        const EpisodeSlot& slot = model.episodes[i];
        out << "episode " << i << " " << Quoted(slot.name) << ": ";
        if (slot.length == 0) {
            out << "no data yet\n";
            continue;
        }
        out << slot.length << " bytes of data; " << Count(model.levelCount, "level") << ", "
            << Count(model.wallCount, "wall") << ", " << Count(model.objectCount, "object");
        if (damaged != DecodeSection::None)
            out << "; DAMAGED in " << SectionName(damaged) << " (that section and the following ones are lost)";
        out << "\n";
        for (int k = 0; k < model.levelCount; ++k) {
            const LevelRecord& level = model.levels[k];
            out << "  level " << k << " " << Quoted(level.name) << ": ";
            if (level.kind != 0) {
                out << "story text, " << Count(static_cast<long long>(TextView(level).size()), "character") << "\n";
                continue;
            }
            int edges = 0;
            for (int x = 0; x < level.width; ++x)
                for (int y = 0; y < level.height; ++y)
                    edges += (level.cells[x][y].leftWall >= 0) + (level.cells[x][y].topWall >= 0);
            out << "action, " << level.width << " x " << level.height << " cells, " << Count(edges, "edge")
                << " with walls or doors, " << Count(level.placedCount, "placed object")
                << " (hero included), ceiling " << level.ceilingColor
                << ", floor " << level.floorColor << "\n";
        }
        // Wall pictures are stored transposed: the header's width is the shown height.
        auto shown = [](const PictureSlot& picture) {
            const PictureHeader h = ReadPictureHeader(picture);
            return std::to_string(h.height) + " x " + std::to_string(h.width) + ", " + std::to_string(h.depth) +
                   (h.depth == 1 ? " bit" : " bits") + (h.masked ? ", masked" : "");
        };
        for (int k = 0; k < model.wallCount; ++k) {
            const WallRecord& wall = model.walls[k];
            out << "  wall " << k << ": picture " << shown(wall.image);
            if (wall.useCornerImage) out << "; corner picture " << shown(wall.cornerImage);
            out << "\n";
        }
        for (int k = 0; k < model.objectCount; ++k) {
            const ObjectRecord& object = model.objects[k];
            const char* type = ObjectTypeName(object.params[0]);
            int frames = 0;
            for (std::int32_t frame : object.frames) frames += frame != 0;
            out << "  object " << k << ": " << (type != nullptr ? std::string(type) : "unknown type " + std::to_string(object.params[0]))
                << ", " << Count(object.pictureCount, "picture") << ", " << frames << " of 42 frames set\n";
        }
    }
    model.selectedEpisode = -1;
    return out.str();
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return UsageError(err, "no command given.");
    const std::string& name = args[0];
    if (IsHelp(name) || name == "help") {
        out << kUsage;
        return kExitOk;
    }
    if (name == "--version") {
        out << "corvane-ep " << CORVANE_VERSION << "\n";
        return kExitOk;
    }
    if (name == "view") return RunView(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (name == c.name) command = &c;
    if (command == nullptr) return UsageError(err, "unknown command '" + name + "'.");

    std::vector<std::string> files;
    std::map<std::string, std::string> values;  // by the option's first name
    bool readable = false;
    LintOptions lint;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsHelp(arg)) {
            out << command->help;
            return kExitOk;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& o : kValueOptions)
            if (name == o.command && (arg == o.name || (o.alias != nullptr && arg == o.alias))) option = &o;
        if (option != nullptr) {
            if (i + 1 >= args.size()) return UsageError(err, name + ": " + arg + " needs a value.");
            values[option->name] = args[++i];
        } else if (name == "dump" && arg == "--readable") {
            readable = true;
        } else if (name == "lint" && arg == "--json") {
            lint.json = true;
        } else if (name == "lint" && arg == "--strict") {
            lint.strict = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, name + ": unknown option '" + arg + "'.");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 1)
        return UsageError(err, name + ": expected one " + (name == "build" ? "FILE.json" : "FILE.ep") + ", got " +
                                   std::to_string(files.size()) + ".");
    const std::string output = values["-o"];
    if (name == "build") {
        if (output.empty()) return UsageError(err, "build: the output file is missing (-o FILE.ep).");
        return Build(files[0], output, err);
    }
    // Whole-number options: the value, its default when not given, or nullopt when invalid.
    auto number = [&](const char* option, int low, int high, std::optional<int> fallback) -> std::optional<int> {
        const auto it = values.find(option);
        if (it == values.end()) return fallback;
        return WholeNumber(it->second, low, high);
    };
    std::optional<int> episode, level, grid, scale;
    if (name == "render") {
        if (output.empty()) return UsageError(err, "render: the output file is missing (-o LEVEL.png).");
        episode = number("--episode", 0, kMaxEpisodes - 1, std::nullopt);
        level = number("--level", 0, kMaxLevels - 1, std::nullopt);
        grid = number("--grid", kMinMapGridSize, kMaxMapGridSize, 16);
        if (!values.count("--episode") || !values.count("--level"))
            return UsageError(err, "render: name the level with --episode N --level M.");
        if (!episode || !level)
            return UsageError(err, "render: --episode and --level take numbers counted from 0 (at most " +
                                       std::to_string(kMaxEpisodes - 1) + " and " + std::to_string(kMaxLevels - 1) + ").");
        if (!grid)
            return UsageError(err, "render: --grid takes a number of pixels from " + std::to_string(kMinMapGridSize) +
                                       " to " + std::to_string(kMaxMapGridSize) + ".");
    }
    if (name == "pictures") {
        if (output.empty()) return UsageError(err, "pictures: the output folder is missing (-o DIR).");
        scale = number("--scale", 1, 16, 1);
        if (!scale) return UsageError(err, "pictures: --scale takes a number from 1 to 16.");
    }

    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (LoadOrFail(*model, files[0], err) != kExitOk) return kExitFailed;
    if (name == "check") return Check(*model, out);
    int status = kExitOk;
    if (name == "render") return RenderLevel(*model, *episode, *level, *grid, output, err);
    if (name == "lint") {
        status = Lint(*model, files[0], lint, out);
    } else if (name == "pictures") {
        if (WritePictures(*model, output, *scale, out, err) != kExitOk) return kExitFailed;
    } else if (name == "dump") {
        out << FormatJson(DumpDocument(*model, readable));
    } else {
        struct stat info {};
        const long long size = ::stat(files[0].c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
        out << InfoText(*model, size);
    }
    out.flush();
    if (!out) {
        err << "corvane-ep: the output could not be written.\n";
        return kExitFailed;
    }
    return status;
}

}  // namespace corvane::cli

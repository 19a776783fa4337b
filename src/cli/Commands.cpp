/*
 * Runs the corvane-ep commands. RunCli finds the first word in the kCommands table, parses the
 * remaining words with that command's options, checks the number of files and calls its run
 * function, which returns the exit status. The run functions either load files into fresh models
 * themselves or fill an options struct and hand the work to another function. Decoding works on
 * the episode that the model's selectedEpisode names, so code that walks the episodes sets it,
 * decodes, reads the levels, walls and objects, and finally sets it back to -1. Errors go to the
 * error stream with the program's name in front.
 */
#include "cli/Commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/CommandLine.h"
#include "cli/EpisodeJson.h"
#include "cli/FindCommands.h"
#include "cli/ImageCommands.h"
#include "cli/Lint.h"
#include "cli/PartCommands.h"
#include "cli/RunCommand.h"
#include "cli/ViewCommand.h"

#include <nlohmann/json.hpp>
#include "model/AtomicFile.h"
#include "model/Document.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/InputFile.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "versions/Versions.h"
#include "widgets/paint/MapImage.h"

namespace corvane::cli {

namespace {

// "1 level", "3 levels".
std::string Count(long long n, const char* thing) {
    // Only 1 goes without the "s", so 0 gives "0 walls". The noun passed in must form its plural
    // with a plain "s".
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Decodes the episodes one after another and prints a line for each damaged one. A damaged episode
// does not end the loop, so a single run reports them all, and one is enough to turn the status
// into kExitDamaged.
int Check(EditorModel& model, std::ostream& out) {
    int status = kExitOk;
    for (int i = 0; i < model.episodeCount; ++i) {
        // DecodeEpisode takes nothing but the model, so the selection is how it learns which
        // episode to decode. It must be set before the call.
        model.selectedEpisode = i;
        const DecodeSection damaged = DecodeEpisode(model);
        if (damaged == DecodeSection::None) continue;
        out << "episode " << i << " " << QuotedName(model.episodes[i].name) << ": damaged in " << SectionName(damaged)
            << "\n";
        status = kExitDamaged;
    }
    // Episodes are numbered from 0, so -1 names none of them. Without this the model would be left
    // pointing at the last episode decoded.
    model.selectedEpisode = -1;
    return status;
}

}  // namespace

// Builds the whole summary as one string. The model cannot be const, because each episode is
// decoded into it in turn and replaces the selection. fileBytes is printed as given and not
// compared with anything.
std::string InfoText(EditorModel& model, long long fileBytes) {
    std::ostringstream out;
    long long unpacked = 0;
    // The unpacked size counts a name field and the data of each episode: two episodes with 100
    // and 50 bytes of data give 2 * kNameLength + 150.
    for (int i = 0; i < model.episodeCount; ++i) unpacked += kNameLength + model.episodes[i].length;
    out << Count(model.episodeCount, "episode") << "; " << fileBytes
        << " bytes in the file, " << unpacked << " bytes unpacked\n";
    for (int i = 0; i < model.episodeCount; ++i) {
        model.selectedEpisode = i;
        // This has to come before the counts below are read: levelCount, wallCount and objectCount
        // belong to the model, not to the slot, and describe the episode that was decoded last.
        const DecodeSection damaged = DecodeEpisode(model);
        const EpisodeSlot& slot = model.episodes[i];
        out << "episode " << i << " " << QuotedName(slot.name) << ": ";
        // An episode without data ends its line here, before any of the decoded counts are used.
        if (slot.length == 0) {
            out << "no data yet\n";
            continue;
        }
        out << slot.length << " bytes of data; " << Count(model.levelCount, "level") << ", "
            << Count(model.wallCount, "wall") << ", " << Count(model.objectCount, "object");
        // Damage is only noted. The loops below still list whatever levels, walls and objects the
        // model counts after the decode.
        if (damaged != DecodeSection::None)
            out << "; DAMAGED in " << SectionName(damaged) << " (that section and the following ones are lost)";
        out << "\n";
        for (int k = 0; k < model.levelCount; ++k) {
            const LevelRecord& level = model.levels[k];
            out << "  level " << k << " " << QuotedName(level.name) << ": ";
            // Any kind other than Action is listed as story text, and the continue skips the map
            // figures, which are printed for action levels alone.
            if (level.kind != LevelKind::Action) {
                out << "story text, " << Count(static_cast<long long>(TextView(level).size()), "character") << "\n";
                continue;
            }
            // Each cell holds its left and its top edge, and a value of 0 or more means that
            // something stands there. A cell with leftWall 0 and topWall -1 adds 1, and one with
            // both set adds 2. Testing for nonzero instead would miss wall 0 and count the empty
            // edges.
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
            // A header with width 64, height 32, depth 8 and the mask flag gives "32 x 64, 8 bits,
            // masked".
            const PictureHeader h = ReadPictureHeader(picture);
            return std::to_string(h.height) + " x " + std::to_string(h.width) + ", " + std::to_string(h.depth) +
                   (h.depth == 1 ? " bit" : " bits") + (h.masked ? ", masked" : "");
        };
        for (int k = 0; k < model.wallCount; ++k) {
            const WallRecord& wall = model.walls[k];
            out << "  wall " << k << ": picture " << shown(wall.image);
            // The corner picture is read only when the wall says that it uses one.
            if (wall.useCornerImage) out << "; corner picture " << shown(wall.cornerImage);
            out << "\n";
        }
        for (int k = 0; k < model.objectCount; ++k) {
            const ObjectRecord& object = model.objects[k];
            // The first parameter holds the object's type number. The name is null for a number
            // without one, so the output below tests it and falls back to text such as "unknown
            // type 77".
            const char* type = ObjectTypeName(object.params[0]);
            int frames = 0;
            // A frame entry of 0 counts as not set. The loop follows the size of the array, but
            // the "42" in the line below is fixed text, so a change of that size has to be made
            // there too.
            for (std::int32_t frame : object.frames) frames += frame != 0;
            out << "  object " << k << ": " << (type != nullptr ? std::string(type) : "unknown type " + std::to_string(object.params[0]))
                << ", " << Count(object.pictureCount, "picture") << ", " << frames << " of 42 frames set\n";
        }
    }
    // Leaves the model without a selected episode, as Check does.
    model.selectedEpisode = -1;
    return out.str();
}

namespace {

// Returns the failure status so that a caller can report and leave in one statement. The message
// is printed as it stands, so it brings its own full stop.
int UsageError(std::ostream& err, const std::string& message) {
    err << "corvane-ep: " << message << "\nTry 'corvane-ep --help'.\n";
    return kExitFailed;
}

// Loads a file into a model whose selections the caller has already reset. On failure the path and
// the reason are printed here, so callers only return and must not print a second message.
int LoadOrFail(EditorModel& model, const std::string& path, std::ostream& err) {
    const Outcome loaded = LoadEpisodeFile(model, path);
    if (loaded.IsDone()) return kExitOk;
    err << "corvane-ep: " << path << ": " << loaded.Reason() << "\n";
    return kExitFailed;
}

// Writes what a command printed; a failed write of standard output is a failure.
int Flushed(std::ostream& out, std::ostream& err, int status) {
    // Buffered output may fail only when it is pushed out, so the flush comes before the test. A
    // stream keeps its error state, so the test also catches a write that failed earlier. The
    // command's own status is returned only when the output arrived.
    out.flush();
    if (!out) {
        err << "corvane-ep: the output could not be written.\n";
        return kExitFailed;
    }
    return status;
}

// files[0] needs no test here or in the other commands whose table entry asks for at least one
// file, since RunCli has compared the count before calling them.
int RunCheck(const Arguments& args, std::ostream& out, std::ostream& err) {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (LoadOrFail(*model, args.files[0], err) != kExitOk) return kExitFailed;
    // Check runs while the arguments are evaluated, so all its lines are in the stream before
    // Flushed flushes it.
    return Flushed(out, err, Check(*model, out));
}

int RunDump(const Arguments& args, std::ostream& out, std::ostream& err) {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (LoadOrFail(*model, args.files[0], err) != kExitOk) return kExitFailed;
    // The JSON text is complete before its first byte goes to the output. The flag passes
    // --readable on, which selects the named form of the edge values.
    out << FormatJson(DumpDocument(*model, args.Has("--readable")));
    return Flushed(out, err, kExitOk);
}

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err) {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (LoadOrFail(*model, args.files[0], err) != kExitOk) return kExitFailed;
    struct stat info {};
    // The size comes from the file system, not from the model. A failed stat does not fail the
    // command, because the episodes are already loaded by then; -1 is passed on instead.
    const long long size = ::stat(args.files[0].c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    out << InfoText(*model, size);
    return Flushed(out, err, kExitOk);
}

int RunLint(const Arguments& args, std::ostream& out, std::ostream& err) {
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (LoadOrFail(*model, args.files[0], err) != kExitOk) return kExitFailed;
    // The values fill LintOptions by position. The first two are both bool, so exchanging them
    // would still compile but swap the meaning of --json and --strict. Without --scripts the
    // folder is an empty string.
    const LintOptions options{args.Has("--json"), args.Has("--strict"), args.Value("--scripts").value_or("")};
    // Lint's own status survives only if its output could be written; otherwise kExitFailed takes
    // its place.
    return Flushed(out, err, Lint(*model, args.files[0], options, out));
}

// Goes from JSON to a document in memory and from there to the output file. SaveAs is reached only
// when the whole input was built, so bad input never touches the output. Success prints nothing,
// which is why the output stream has no name.
int RunBuild(const Arguments& args, std::ostream&, std::ostream& err) {
    const std::string output = args.Value("-o").value_or("");
    // A missing -o and an empty value both end up as an empty string, so this one test covers
    // both, before the input is opened.
    if (output.empty()) return UsageError(err, "build: the output file is missing (-o FILE.ep).");
    const std::string& input = args.files[0];
    const OutcomeOf<int> opened = OpenRegularFileForReading(input);
    if (!opened) {
        err << "corvane-ep: " << input << ": cannot be read. " << opened.Reason() << "\n";
        return kExitFailed;
    }
    // This function owns the descriptor. It is closed right after the build and before the result
    // is looked at, so the failing path releases it as well.
    const int fd = opened.Value();
    Document document;
    // The reset has to reach the document's own model, because the save below counts on no episode
    // being selected.
    ResetModelSelections(document.Model());
    const Outcome built = BuildDocumentFromFile(fd, document.Model());
    ::close(fd);
    if (!built) {
        err << "corvane-ep: " << input << ": " << built.Reason() << "\n";
        return kExitFailed;
    }
    // No episode is selected: nothing is encoded, and nothing is asked.
    const DocumentOutcome saved = document.SaveAs(output, Consent::DropPictures);
    if (!saved) {
        err << "corvane-ep: " << output << ": " << saved.Reason() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

// Checks every option before the file is loaded, so a mistyped command line is reported without
// any reading. The image itself is left to RenderLevel.
int RunRender(const Arguments& args, std::ostream&, std::ostream& err) {
    const std::string output = args.Value("-o").value_or("");
    if (output.empty()) return UsageError(err, "render: the output file is missing (-o LEVEL.png).");
    // The lines below dereference what Value returns, which is undefined for an option that was
    // not given. This test must therefore stay ahead of them.
    if (!args.Has("--episode") || !args.Has("--level"))
        return UsageError(err, "render: name the level with --episode N --level M.");
    // The bounds are the capacities of the format, not the counts of this file. A number accepted
    // here can still lie beyond the episodes or levels that the file holds, and it is passed to
    // RenderLevel unchanged.
    const std::optional<int> episode = WholeNumber(*args.Value("--episode"), 0, kMaxEpisodes - 1);
    const std::optional<int> level = WholeNumber(*args.Value("--level"), 0, kMaxLevels - 1);
    // The default is given as text and takes the same path as a typed value. It therefore has to
    // lie within kMinMapGridSize and kMaxMapGridSize, or a render without --grid would be refused.
    const std::optional<int> grid = WholeNumber(args.Value("--grid").value_or("16"), kMinMapGridSize, kMaxMapGridSize);
    if (!episode || !level)
        return UsageError(err, "render: --episode and --level take numbers counted from 0 (at most " +
                                   std::to_string(kMaxEpisodes - 1) + " and " + std::to_string(kMaxLevels - 1) + ").");
    if (!grid)
        return UsageError(err, "render: --grid takes a number of pixels from " + std::to_string(kMinMapGridSize) +
                                   " to " + std::to_string(kMaxMapGridSize) + ".");
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (LoadOrFail(*model, args.files[0], err) != kExitOk) return kExitFailed;
    return RenderLevel(*model, *episode, *level, *grid, output, err);
}

int RunPictures(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string output = args.Value("-o").value_or("");
    if (output.empty()) return UsageError(err, "pictures: the output folder is missing (-o DIR).");
    // A missing --scale is read as "1". Values such as "0", "17" or "2x" give nullopt and end in
    // the usage error below.
    const std::optional<int> scale = WholeNumber(args.Value("--scale").value_or("1"), 1, 16);
    if (!scale) return UsageError(err, "pictures: --scale takes a number from 1 to 16.");
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    if (LoadOrFail(*model, args.files[0], err) != kExitOk) return kExitFailed;
    // Any status other than kExitOk becomes kExitFailed, so this command never returns another
    // code of the writer.
    if (WritePictures(*model, output, *scale, out, err) != kExitOk) return kExitFailed;
    return Flushed(out, err, kExitOk);
}

// --episode and --level as numbers from 0; false (with the message written)
// when one is given wrongly.
bool EpisodeAndLevel(const Arguments& args, const char* command, std::optional<int>& episode,
                     std::optional<int>& level, std::ostream& err) {
    // An option that was not given leaves its number empty and is no error, so each caller decides
    // what it requires: extract wants both, insert only the episode. The choice at the end of the
    // loop compares through string_view because == on two char pointers would compare addresses,
    // not letters.
    for (const char* option : {"--episode", "--level"}) {
        const std::optional<std::string> text = args.Value(option);
        if (!text) continue;
        // The upper bound is the largest number of nine digits, the longest text WholeNumber
        // takes. It sets no real limit on episodes or levels; that needs the loaded file.
        const std::optional<int> n = WholeNumber(*text, 0, 999999999);
        if (!n) {
            // Only the message is wanted here. The returned status is dropped, and the caller
            // turns false into kExitFailed.
            UsageError(err, std::string(command) + ": " + option + " needs a number from 0, not '" + *text + "'.");
            return false;
        }
        (option == std::string_view("--episode") ? episode : level) = n;
    }
    return true;
}

// Translates the parsed words into ExtractOptions and loads nothing itself. The options are
// checked in turn, and the first mistake ends the command with its message.
int RunExtractCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::optional<int> episode, level;
    // The message has already been written at this point, so a second one would only repeat it.
    if (!EpisodeAndLevel(args, "extract", episode, level, err)) return kExitFailed;
    if (!episode || !level) return UsageError(err, "extract: --episode and --level are needed.");
    ExtractOptions options;
    options.file = args.files[0];
    options.episode = *episode;
    options.level = *level;
    // Without --region the field stays unset, which stands for the whole level.
    if (const std::optional<std::string> text = args.Value("--region")) {
        // An empty list means that the text was not accepted. The four indexes below rely on any
        // other result holding four numbers: "10,4,8,6" becomes X 10, Y 4, W 8 and H 6.
        const std::vector<int> numbers = NumberList(*text, 4);
        if (numbers.empty()) return UsageError(err, "extract: --region needs X,Y,W,H, not '" + *text + "'.");
        options.region = std::array<int, 4>{numbers[0], numbers[1], numbers[2], numbers[3]};
    }
    options.output = args.Value("-o").value_or("");
    if (options.output.empty()) return UsageError(err, "extract: the output file is missing (-o PART.json).");
    return RunExtract(options, out, err);
}

// Like extract, but with two files. Their order is fixed, the episode file first and the part
// second, while options may stand before, between or after them.
int RunInsertCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::optional<int> episode, level;
    if (!EpisodeAndLevel(args, "insert", episode, level, err)) return kExitFailed;
    if (!episode) return UsageError(err, "insert: --episode is needed.");
    InsertOptions options;
    options.file = args.files[0];
    options.part = args.files[1];
    options.episode = *episode;
    // Passed on as an optional, because a part that is a whole level is appended and needs no
    // target level, whereas a block does.
    options.level = level;
    if (const std::optional<std::string> text = args.Value("--at")) {
        const std::vector<int> numbers = NumberList(*text, 2);
        // As with --region, an empty list is the refusal, and the two indexes below depend on this
        // return.
        if (numbers.empty()) return UsageError(err, "insert: --at needs X,Y, not '" + *text + "'.");
        options.at = std::array<int, 2>{numbers[0], numbers[1]};
    }
    options.output = args.Value("-o").value_or("");
    if (options.output.empty()) return UsageError(err, "insert: the output file is missing (-o OUT.ep).");
    return RunInsert(options, out, err);
}

// find and replace: the query's options become its terms, each with its
// value, followed by the query's words (the arguments after FILE.ep).
FindOptions FindArguments(const Arguments& args) {
    // Used by both find and replace, so the same query means the same thing to each. For find,
    // which declares neither --with nor -o, the fields with and output stay empty.
    FindOptions options;
    options.file = args.files[0];
    // The values sit in a std::map, so the terms come out sorted by option name and not as typed:
    // "--wall 3 --episode 1" gives "--episode", "1", "--wall", "3". The plain words follow after
    // them in their typed order.
    for (const auto& [name, value] : args.values) {
        // These options steer the command and are not part of the query. Another option of that
        // sort has to be added here, or its name would be taken for a query term. Testing "-o"
        // also covers "--output", since values are stored under the first name.
        if (name == "-o" || name == "--with" || name == "--json") continue;
        options.terms.push_back(name);
        // A flag is stored with an empty value, so only its name becomes a term.
        if (!value.empty()) options.terms.push_back(value);
    }
    // The first file argument is the episode file and the rest are query words. RunCli has made
    // sure that there is at least one, so begin() + 1 stays within the vector.
    options.terms.insert(options.terms.end(), args.files.begin() + 1, args.files.end());
    options.json = args.Has("--json");
    options.with = args.Value("--with").value_or("");
    options.output = args.Value("-o").value_or("");
    return options;
}

int RunFindCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    return RunFind(FindArguments(args), out, err);
}

int RunReplaceCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    const FindOptions options = FindArguments(args);
    // Tests whether the option was given, not whether its value is empty. What the value may be is
    // left to RunReplace.
    if (!args.Has("--with")) return UsageError(err, "replace: say what replaces the places found (--with VALUE).");
    if (options.output.empty()) return UsageError(err, "replace: the output file is missing (-o OUT.ep).");
    return RunReplace(options, out, err);
}

// Splits the file arguments into the script, the document and the script's own words. The last two
// groups differ only by position, so the document cannot be left out when words follow.
int RunRunCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    RunOptions options;
    options.script = args.files[0];
    options.file = args.files[1];
    // The table asks for two files, so begin() + 2 is valid even when no words follow. The parser
    // takes everything after "--" as plain arguments: "S.js F.ep -- --fast 3" hands the script
    // "--fast" and "3".
    options.args.assign(args.files.begin() + 2, args.files.end());
    options.output = args.Value("-o").value_or("");
    // Without --timeout the field keeps the default that RunOptions gives it, so no value is
    // written here.
    if (const std::optional<std::string> text = args.Value("--timeout")) {
        const std::optional<int> seconds = WholeNumber(*text, 1, 3600);
        if (!seconds) return UsageError(err, "run: --timeout takes a number of seconds from 1 to 3600, not '" + *text + "'.");
        options.timeoutSeconds = *seconds;
    }
    return RunScriptFile(options, out, err);
}

// diff A.ep B.ep, or diff --text FILE.ep (the readable form a line diff compares).
int RunDiff(const Arguments& args, std::ostream& out, std::ostream& err) {
    // The number of files depends on this flag, which a single figure in the table cannot express.
    // That is why diff is entered there with 0 and does its own counting.
    const bool text = args.Has("--text");
    const std::size_t wanted = text ? 1 : 2;
    // The exact match protects the indexes below: files[1] is read only on the path without
    // --text, where two files were required.
    if (args.files.size() != wanted)
        return UsageError(err, std::string("diff: expected ") + (text ? "one FILE.ep with --text" : "A.ep B.ep") + ", got " +
                                   std::to_string(args.files.size()) + ".");
    ModelPtr a = AllocateModel();
    ResetModelSelections(*a);
    if (LoadOrFail(*a, args.files[0], err) != kExitOk) return kExitFailed;
    // The readable form needs one document, so this path returns before a second model is
    // allocated. --json and --all are not looked at here.
    if (text) {
        out << versions::DocumentText(*a);
        return Flushed(out, err, kExitOk);
    }
    ModelPtr b = AllocateModel();
    ResetModelSelections(*b);
    if (LoadOrFail(*b, args.files[1], err) != kExitOk) return kExitFailed;
    // Both documents are complete in memory before the comparison starts. A refusal is different
    // from a list of differences: it ends with kExitFailed and prints nothing on standard output.
    const OutcomeOf<std::vector<versions::Difference>> found = versions::DiffDocuments(*a, *b);
    if (!found) {
        err << "corvane-ep: diff: " << found.Reason() << "\n";
        return kExitFailed;
    }
    // --json is looked at first, so --all matters only for the plain text.
    out << (args.Has("--json") ? versions::DiffJsonText(found.Value()) : versions::DiffText(found.Value(), args.Has("--all")));
    // kExitDamaged doubles as the answer "the files differ". An empty list gives kExitOk, so a
    // shell script can test for equality by the status alone.
    return Flushed(out, err, found.Value().empty() ? kExitOk : kExitDamaged);
}

// Loads three documents, merges them into a fourth, and then writes in a fixed order: the report,
// the merged file, and last the lines on standard output. Each step runs only if the one before it
// succeeded. Conflicts are a result and not a failure, so the merged file is written with them
// too.
int RunMerge(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string output = args.Value("-o").value_or("");
    if (output.empty()) return UsageError(err, "merge: the output file is missing (-o OUT.ep).");
    ModelPtr sides[3];
    // The places follow the command line: 0 is BASE, 1 is OURS and 2 is THEIRS. MergeDocuments
    // receives them in this order, and exchanging the last two would make the other side win the
    // conflicts.
    for (int s = 0; s < 3; ++s) {
        sides[s] = AllocateModel();
        ResetModelSelections(*sides[s]);
        if (LoadOrFail(*sides[s], args.files[static_cast<std::size_t>(s)], err) != kExitOk) return kExitFailed;
    }
    Document merged;
    // The merged document's selections are reset like those of the loaded ones, which the save
    // further down depends on.
    ResetModelSelections(merged.Model());
    const OutcomeOf<std::vector<versions::Conflict>> result =
        versions::MergeDocuments(*sides[0], *sides[1], *sides[2], merged.Model());
    if (!result) {
        err << "corvane-ep: merge: " << result.Reason() << " Nothing was written.\n";
        return kExitFailed;
    }
    // Holds one line for each conflict. From here on an empty string stands for a merge without
    // conflicts and decides about the report, the clean-up after a failed save and the exit
    // status.
    std::string lines;
    for (const versions::Conflict& conflict : result.Value()) lines += conflict.Line() + "\n";
    // The report first, so that a report that cannot be written leaves the
    // output untouched; a clean merge leaves no report behind (an earlier one
    // is removed).
    const std::optional<std::string> report = args.Value("--report");
    if (report) {
        // Stays empty as long as nothing went wrong, so both branches can share the error message
        // below. In the branch without conflicts ENOENT is no error: there was no earlier report
        // to remove.
        std::string failed;
        if (!lines.empty())
            failed = WriteFileAtomically(*report, {std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size())})
                         .Reason();
        else if (::unlink(report->c_str()) != 0 && errno != ENOENT)
            failed = ErrnoSentence(errno);
        if (!failed.empty()) {
            err << "corvane-ep: " << *report << ": the conflict report could not be written. " << failed
                << " Nothing was written.\n";
            // Returning here, ahead of SaveAs, is what keeps the output file as it was.
            return kExitFailed;
        }
    }
    // No episode is selected: nothing is encoded, and nothing is asked.
    const DocumentOutcome saved = merged.SaveAs(output, Consent::DropPictures);
    if (!saved) {
        // The report was written before the save and would now describe a merged file that does
        // not exist, so it is taken away again. Without conflicts no report was written and there
        // is nothing to undo.
        if (report && !lines.empty()) ::unlink(report->c_str());
        err << "corvane-ep: " << output << ": " << saved.Reason() << "\n";
        return kExitFailed;
    }
    // Printed after the save, so the lines never announce a merge whose file could not be written.
    out << lines;
    if (!lines.empty())
        out << result.Value().size() << (result.Value().size() == 1 ? " conflict" : " conflicts")
            << "; the merged file holds our side there.\n";
    // Conflicts use kExitDamaged, the same status that diff gives for differences, which lets a
    // caller tell a merge with conflicts from one that failed.
    return Flushed(out, err, lines.empty() ? kExitOk : kExitDamaged);
}

// Shared by every command that writes a file. Its first name is "-o", and that is the name the run
// functions have to ask for: Value("--output") would find nothing, even when the user typed it
// that way.
constexpr OptionSpec kOutput{"-o", "--output", "FILE"};
// The three fields are the name, the second name and the name of the value. With nullptr in last
// place the option is a flag, so a word after it is taken as a file and not as its value.
constexpr OptionSpec kDumpOptions[] = {{"--readable", nullptr, nullptr}};
constexpr OptionSpec kBuildOptions[] = {kOutput};
constexpr OptionSpec kLintOptions[] = {
    {"--json", nullptr, nullptr}, {"--strict", nullptr, nullptr}, {"--scripts", nullptr, "DIR"}};
constexpr OptionSpec kRenderOptions[] = {
    kOutput, {"--episode", nullptr, "N"}, {"--level", nullptr, "M"}, {"--grid", nullptr, "S"}};
constexpr OptionSpec kPicturesOptions[] = {kOutput, {"--scale", nullptr, "N"}};
// "--at" takes three numbers here but two in kInsertOptions. The value names are descriptive only;
// the parser hands over the text, and each command checks its form.
constexpr OptionSpec kViewOptions[] = {
    kOutput, {"--episode", nullptr, "N"}, {"--level", nullptr, "M"}, {"--at", nullptr, "X,Y,DEGREES"},
    {"--size", nullptr, "WxH"}, {"--walk", nullptr, "STEPS"}, {"--strip", nullptr, "N"}};
constexpr OptionSpec kExtractOptions[] = {
    kOutput, {"--episode", nullptr, "N"}, {"--level", nullptr, "M"}, {"--region", nullptr, "X,Y,W,H"}};
// The query options of find and replace, kept once so that both commands accept the same query. A
// macro does it because an array cannot be spliced into the initializer of another one; it is
// undefined again right after its two uses.
#define CORVANE_QUERY_OPTIONS                                                                               \
    {"--wall", nullptr, "N"}, {"--plain", nullptr, nullptr}, {"--doors", nullptr, nullptr},                   \
        {"--door", nullptr, "KIND"}, {"--object", nullptr, "N"}, {"--type", nullptr, "TYPE"},                 \
        {"--marker", nullptr, nullptr}, {"--hero", nullptr, nullptr}, {"--text", nullptr, "WORD"},            \
        {"--episode", nullptr, "E"}, {"--level", nullptr, "L"}
constexpr OptionSpec kFindOptions[] = {{"--json", nullptr, nullptr}, CORVANE_QUERY_OPTIONS};
// Apart from -o and --with, each option in this list reaches the query through FindArguments.
constexpr OptionSpec kReplaceOptions[] = {kOutput, {"--with", nullptr, "VALUE"}, CORVANE_QUERY_OPTIONS};
#undef CORVANE_QUERY_OPTIONS
constexpr OptionSpec kRunOptions[] = {kOutput, {"--timeout", nullptr, "SECONDS"}};
constexpr OptionSpec kDiffOptions[] = {{"--json", nullptr, nullptr}, {"--all", nullptr, nullptr}, {"--text", nullptr, nullptr}};
// --report has no default. Without it a merge neither writes nor removes a report file.
constexpr OptionSpec kMergeOptions[] = {kOutput, {"--report", nullptr, "FILE"}};
constexpr OptionSpec kInsertOptions[] = {
    kOutput, {"--episode", nullptr, "N"}, {"--level", nullptr, "M"}, {"--at", nullptr, "X,Y"}};

// Every command: its name, the line and sentence of the overview, its help,
// its options, the file it reads, and the function that runs it.
struct Command {
    const char* name;
    // Shown in the --help list behind the name. The longer help text repeats the usage line, so a
    // changed option has to be edited in both.
    const char* synopsis;  // after the name
    const char* summary;
    const char* help;
    // A span does not copy what it refers to, so the option arrays must live as long as the table.
    // They are constants at namespace scope, which ensures that.
    std::span<const OptionSpec> options;
    // Also used as the wording of the error for a wrong number of files, so it should name as many
    // files as the count below asks for.
    const char* input;  // FILE.ep or FILE.json
    int (*run)(const Arguments& args, std::ostream& out, std::ostream& err);
    std::size_t files = 1;  // how many file arguments it takes (input names them); 0: run checks them
    // When false, a surplus file argument is an error. When true, the count is only a minimum.
    bool moreWords = false;  // words may follow the files (find's and replace's query)
};

// The entries are filled by position, so a new field belongs at the end of Command, with a
// default. Entries that stop after the function get 1 file and no further words. The order here is
// the order in the --help list, and names must stay distinct because RunCli looks commands up by
// name.
const Command kCommands[] = {
    {"check", "FILE.ep", "check that every episode of the file decodes",
     "Usage: corvane-ep check FILE.ep\n"
     "Reads the file and decodes every episode as the editor does when it is selected.\n"
     "Prints one line per damaged episode:\n"
     "  episode INDEX \"NAME\": damaged in levels|walls|objects\n"
     "(INDEX counted from 0). An episode without stored data is empty, not damaged.\n"
     "Exit codes: 0 every episode decodes; 1 at least one is damaged; 2 the file\n"
     "cannot be read as an episode file (the reason goes to standard error).\n",
     std::span<const OptionSpec>(), "FILE.ep", RunCheck},
    {"dump", "FILE.ep [--readable]", "print the whole document as JSON",
     "Usage: corvane-ep dump FILE.ep [--readable]\n"
     "Prints the whole document as JSON on standard output (schema in\n"
     "docs/file-format.md). Damaged episodes are printed with what decodes.\n"
     "--readable writes each edge value as {\"wall\": N} or\n"
     "{\"door\": N, \"kind\": \"middle\"|\"left\"|\"right\"|\"vanish\"} instead of its\n"
     "number; build reads both forms.\n"
     "Exit codes: 0 printed; 2 the file cannot be read.\n",
     kDumpOptions, "FILE.ep", RunDump},
    {"build", "FILE.json -o FILE.ep", "write the document that a JSON file describes",
     "Usage: corvane-ep build FILE.json -o FILE.ep\n"
     "Writes the document that the JSON file describes (the form that dump prints),\n"
     "encoding each episode as the editor does. The output file is replaced only\n"
     "when everything was written.\n"
     "Exit codes: 0 written; 2 invalid JSON, a value out of range (the message names\n"
     "its JSON path), an episode too large to store, or a failed write; nothing is\n"
     "written then.\n",
     kBuildOptions, "FILE.json", RunBuild},
    {"info", "FILE.ep", "print a summary of the episodes and their contents",
     "Usage: corvane-ep info FILE.ep\n"
     "Prints a summary: each episode with its levels, walls and objects and their\n"
     "sizes.\n"
     "Exit codes: 0 printed; 2 the file cannot be read.\n",
     std::span<const OptionSpec>(), "FILE.ep", RunInfo},
    {"view", "FILE.ep --episode N --level M [--at X,Y,DEGREES] [--size WxH] [--walk STEPS [--strip N]] -o VIEW.png",
     "write the first-person view of a level as a PNG",
     "Usage: corvane-ep view FILE.ep --episode N --level M [--at X,Y,DEGREES] [--size WxH]\n"
     "                      [--walk STEPS [--strip N]] -o VIEW.png\n"
     "Writes one frame of the first-person view of an action level as a PNG image.\n"
     "Episodes and levels are counted from 0, as 'info' lists them.\n"
     "  --at X,Y,DEGREES  stand in the centre of cell X,Y (column, row; fractions\n"
     "                    move within the cell) looking DEGREES (0 north, 90 east,\n"
     "                    clockwise); default: the hero's start cell and direction,\n"
     "                    or the map's centre cell looking north without a hero\n"
     "  --size WxH        frame size in pixels, 1..4096 each; default 320x200\n"
     "  --walk STEPS      walk from there first, one key a frame of 1/35 s: w forward,\n"
     "                    s back, a and d turn, q and e step sideways (up to 4096\n"
     "                    keys); doors walked into open and the walk waits for them;\n"
     "                    writes the frame after the last step and prints where\n"
     "                    the walk ended (X,Y,DEGREES as --at takes them)\n"
     "  --strip N         with --walk: every Nth frame of the walk (the first is the\n"
     "                    start) and the last, side by side in one image\n"
     "Objects show the first frame of their \"Wait\" animation.\n"
     "Exit codes: 0 written; 2 the file cannot be read, no such episode or action\n"
     "level, a wrong option, or a failed write (nothing is written then).\n",
     kViewOptions, "FILE.ep", RunView},
    {"lint", "FILE.ep [--json] [--strict] [--scripts DIR]", "find what in the levels the game cannot play well",
     "Usage: corvane-ep lint FILE.ep [--json] [--strict] [--scripts DIR]\n"
     "Runs the editor's level checks on every episode and prints one line per finding:\n"
     "  episode INDEX \"NAME\"[, level INDEX \"NAME\" | wall N | object N]: SEVERITY RULE: SENTENCE\n"
     "SEVERITY is error, warning or note; RULE names the check (for example\n"
     "outer-wall-gap). A file without findings prints nothing.\n"
     "  --json    print one JSON document instead: the file, the counts of errors,\n"
     "            warnings and notes, and the findings with their places\n"
     "  --strict  warnings fail as errors do\n"
     "  --scripts DIR  also run the check scripts of DIR (*.js files that define\n"
     "            check(episode), docs/scripting.md); their rules are script:NAME,\n"
     "            and a script that cannot run is an error\n"
     "  --scripts DIR  run the check scripts of DIR (*.js, each defining check(episode):\n"
     "            docs/scripting.md) too; their rules are script:NAME\n"
     "An episode whose data cannot be read in full is an error (episode-damaged).\n"
     "Exit codes: 0 no error (with --strict: no error and no warning); 1 at least\n"
     "one; 2 the file cannot be read as an episode file.\n",
     kLintOptions, "FILE.ep", RunLint},
    {"render", "FILE.ep --episode N --level M [--grid S] -o LEVEL.png",
     "write a level's map as the editor's map view draws it",
     "Usage: corvane-ep render FILE.ep --episode N --level M [--grid S] -o LEVEL.png\n"
     "Writes level M of episode N (both counted from 0) as a PNG image, drawn as\n"
     "the editor's map view draws it with cells of S pixels (4 to 256, default\n"
     "16) and the grid lines between them; the same pixels as the Level map page's\n"
     "\"Export map image...\". Needs no display.\n"
     "Exit codes: 0 written; 2 the file cannot be read, no such episode or level, a\n"
     "story text level, or a failed write.\n",
     kRenderOptions, "FILE.ep", RunRender},
    {"pictures", "FILE.ep -o DIR [--scale N]", "write every wall, corner and object picture as PNG",
     "Usage: corvane-ep pictures FILE.ep -o DIR [--scale N]\n"
     "Writes every wall picture, corner picture and object picture of every\n"
     "episode into DIR (made when missing) as PNG files, N pixels a picture pixel\n"
     "(1 to 16, default 1), in the greys the editor shows, masked-out pixels\n"
     "transparent, wall pictures as the Walls page shows them:\n"
     "  episodeEE-wallWW.png, episodeEE-wallWW-corner.png,\n"
     "  episodeEE-objectOOO-picturePP.png   (numbers counted from 0)\n"
     "Empty pictures are listed and skipped.\n"
     "Exit codes: 0 written; 2 the file cannot be read or a file cannot be written.\n",
     kPicturesOptions, "FILE.ep", RunPictures},
    {"extract", "FILE.ep --episode N --level M [--region X,Y,W,H] -o PART.json",
     "write a level or a block of its map, with its walls and objects, as JSON",
     "Usage: corvane-ep extract FILE.ep --episode N --level M [--region X,Y,W,H] -o PART.json\n"
     "Writes level M of episode N (both counted from 0) as a part file: the JSON text\n"
     "the editor puts on the clipboard (docs/file-format.md), with the pictures of\n"
     "the walls and objects it uses.\n"
     "  --region X,Y,W,H  only the block of W x H cells from cell X,Y: the edges of\n"
     "                    its cells, its right and bottom border and the objects\n"
     "                    placed in it\n"
     "Exit codes: 0 written; 2 the file cannot be read, no such episode or action\n"
     "level, a region off the map, or a failed write.\n",
     kExtractOptions, "FILE.ep", RunExtractCommand},
    {"insert", "FILE.ep --episode N PART.json [--level M --at X,Y] -o OUT.ep",
     "bring a part file into an episode: a level appended or a block pasted",
     "Usage: corvane-ep insert FILE.ep --episode N PART.json [--level M --at X,Y] -o OUT.ep\n"
     "Writes FILE.ep with the part brought into episode N: a level is appended; a\n"
     "block is pasted with its top left cell at X,Y of level M (what reaches beyond\n"
     "the map is left out and counted). Walls and objects the part uses are matched\n"
     "with identical ones of the episode's library, or appended to it.\n"
     "Exit codes: 0 written; 2 a file cannot be read, the part does not fit (no room\n"
     "in a library or the placed list, 256 levels), or a failed write; nothing is\n"
     "written then.\n",
     kInsertOptions, "FILE.ep PART.json", RunInsertCommand, 2},
    {"find", "FILE.ep QUERY... [--json]", "list every place that a query finds: walls, doors, objects, words",
     "Usage: corvane-ep find FILE.ep QUERY... [--json]\n"
     "Prints every place of the document that the query finds, one line each:\n"
     "  episode E level L cell X,Y left|top: wall N | door N KIND\n"
     "  episode E level L cell X,Y entry N: object N (TYPE) | hero facing D | marker M\n"
     "  episode E level L line K: the line of story text\n"
     "  episode E object N: parameter \"Power-up\"|\"Damage\" names object M\n"
     "(everything counted from 0, as the editor's lists count). QUERY, as options\n"
     "or as words (wall 2 doors):\n"
     "  --wall N          plain walls and doors of wall N; --plain or --doors narrows it\n"
     "  --door KIND       doors of a kind: middle, left, right or vanish\n"
     "  --object N        placed entries of object N, and objects whose parameters name it\n"
     "  --type TYPE       placed entries of objects of a type (enemy, friend, furniture,\n"
     "                    powerup, weapon, projectile)\n"
     "  --marker [N]      placed markers (253 to 255)\n"
     "  --hero            the hero of each action level\n"
     "  --text WORD       story text lines holding WORD (case is not looked at)\n"
     "  --episode E, --level L   only that episode, that level\n"
     "A wall or object number beyond an episode's library finds nothing there.\n"
     "  --json            one JSON document: the query and the list of places\n"
     "Exit codes: 0 something was found; 1 nothing; 2 the file cannot be read or the\n"
     "query is wrong.\n",
     kFindOptions, "FILE.ep", RunFindCommand, 1, true},
    {"replace", "FILE.ep QUERY... --with VALUE -o OUT.ep", "replace a wall, a door kind or a placed object by another",
     "Usage: corvane-ep replace FILE.ep QUERY... --with VALUE -o OUT.ep\n"
     "Writes FILE.ep with what the query finds replaced (QUERY as for find):\n"
     "  --wall N ... --with M      wall N by wall M; walls stay walls and doors doors\n"
     "                             of their kind\n"
     "  --door KIND ... --with K   doors of one kind by doors of kind K\n"
     "  --object N ... --with M    placed entries of object N by object M\n"
     "in every episode, or in --episode E (and --level L). Prints what was replaced:\n"
     "  Replace wall 3 by wall 5: 118 edges in 6 levels\n"
     "Exit codes: 0 written (also when nothing matched); 2 the file cannot be read,\n"
     "the query is wrong, or the replacement is refused: a wall or object the\n"
     "library lacks, a door that would need a wall above 15, an episode that would\n"
     "not fit; nothing is written then.\n",
     kReplaceOptions, "FILE.ep", RunReplaceCommand, 1, true},
    {"run", "SCRIPT.js FILE.ep [-o OUT.ep] [--timeout SECONDS] [-- ARGS...]", "run a JavaScript script on a document",
     "Usage: corvane-ep run SCRIPT.js FILE.ep [-o OUT.ep] [--timeout SECONDS] [-- ARGS...]\n"
     "Runs the script on the document (docs/scripting.md describes what a script\n"
     "sees: document.episodes, their levels, maps, placed entries, texts, walls and\n"
     "objects, and the editor's commands). What it prints goes to standard output;\n"
     "the words after -- are its `args`.\n"
     "  -o OUT.ep            write the document as the script left it (only when it\n"
     "                       ran to its end)\n"
     "  --timeout SECONDS    stop the script after that long (1 to 3600, default 10)\n"
     "A script reaches no file or network of its own; one that uses more than 1 GiB\n"
     "of memory is stopped.\n"
     "Exit codes: 0 done; 2 a script error or a refused change (the first line of\n"
     "the message is SCRIPT.js:LINE: message), or a file that cannot be read;\n"
     "3 stopped by the timeout. Nothing is written unless it is done.\n",
     kRunOptions, "SCRIPT.js FILE.ep", RunRunCommand, 2, true},
    {"diff", "A.ep B.ep [--json] [--all] | --text FILE.ep", "say what differs between two episode files",
     "Usage: corvane-ep diff A.ep B.ep [--json] [--all]\n"
     "       corvane-ep diff --text FILE.ep\n"
     "Prints what differs between two episode files, one line a difference, in the\n"
     "editor's words: episodes and levels added, removed, renamed or moved; a level's\n"
     "size, kind and greys; its edges (cell, side, before -> after), placed entries,\n"
     "hero and story text lines; walls and objects added, removed, moved or changed.\n"
     "Walls and objects are matched by content, so a renumbered library shows as\n"
     "moves; edge values and placed types before a change are in A's numbers, after\n"
     "it in B's. Things both files hold are numbered as in A.\n"
     "  --all   every edge and placed entry (otherwise a level lists the first 10 of\n"
     "          each and counts the rest)\n"
     "  --json  the same as one JSON document\n"
     "  --text  print one file as lines that a line diff compares (one line each\n"
     "          episode, level, edge, placed entry, text line, wall and object), for\n"
     "          git's textconv (docs/version-control.md); a damaged episode shows\n"
     "          what decodes and a line that says where it is damaged\n"
     "Exit codes: 0 the files hold the same document; 1 they differ; 2 a file cannot\n"
     "be read or an episode to compare is damaged.\n",
     kDiffOptions, "A.ep B.ep", RunDiff, 0},
    {"merge", "BASE.ep OURS.ep THEIRS.ep -o OUT.ep [--report FILE]", "join two changed copies of one episode file",
     "Usage: corvane-ep merge BASE.ep OURS.ep THEIRS.ep -o OUT.ep [--report FILE]\n"
     "Writes the three-way merge of OURS and THEIRS, both changed from BASE: what one\n"
     "side changed is taken, the same change on both sides once. Where both sides\n"
     "changed the same thing differently (an edge, a placed entry, the hero, a wall\n"
     "or object, a level's name, size, kind, greys or text, an episode's name) OUT\n"
     "holds our side and the conflict is listed on standard output:\n"
     "  PLACE: base X, ours Y, theirs Z; ours kept\n"
     "Walls, objects, levels and episodes added on both sides are all kept, and\n"
     "the edges and entries naming them renumbered; what would pass a capacity is\n"
     "left out and listed as a conflict. OUT may be OURS (as git's merge driver\n"
     "uses it) and is replaced only when everything was written.\n"
     "  --report FILE  write the conflict lines to FILE too (a clean merge removes\n"
     "                 an earlier FILE)\n"
     "Exit codes: 0 merged without conflicts; 1 merged with conflicts; 2 a file\n"
     "cannot be read, an episode to merge is damaged, or a failed write (nothing is\n"
     "written then).\n",
     kMergeOptions, "BASE.ep OURS.ep THEIRS.ep", RunMerge, 3},
};

// The overview that --help prints, one entry a command of the table.
std::string Usage() {
    std::string text =
        "Usage: corvane-ep COMMAND ARGUMENTS\n"
        "Reads and writes the episode files (.ep) of the Corvane Episode Editor.\n"
        "\n"
        "Commands:\n";
    for (const Command& command : kCommands) {
        std::string line = std::string("  ") + command.name + " " + command.synopsis;
        // Summaries start in column 30. "  check FILE.ep" has 15 characters and is padded to 30 on
        // the same line; a line of 30 or more stays whole, and its summary goes to the next line
        // behind 30 spaces. Exactly 30 counts as too long, because the summary would touch the
        // synopsis.
        if (line.size() < 30)
            line.resize(30, ' ');
        else
            line += "\n" + std::string(30, ' ');
        text += line + command.summary + "\n";
    }
    return text +
           "\n"
           "'corvane-ep COMMAND --help' describes one command; 'corvane-ep --version'\n"
           "prints the version.\n"
           "Exit codes: 0 success; 1 check found a damaged episode, lint an error, diff a\n"
           "difference or merge a conflict; 2 the input cannot be read or is invalid, or\n"
           "the command line is wrong.\n";
}

}  // namespace

// Expects the arguments without the program's name, so args[0] is the command. The result is the
// exit status of the process, either from a check made here or from the command's run function.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Must come first, as the next line takes a reference to args[0].
    if (args.empty()) return UsageError(err, "no command given.");
    const std::string& name = args[0];
    if (name == "--help" || name == "-h" || name == "help") {
        out << Usage();
        return kExitOk;
    }
    if (name == "--version") {
        out << "corvane-ep " << CORVANE_VERSION << "\n";
        return kExitOk;
    }
    // Points into the constant table, so there is nothing to free. It stays null when no name
    // matches.
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (name == c.name) command = &c;
    if (command == nullptr) return UsageError(err, "unknown command '" + name + "'.");

    Arguments parsed;
    // The command's name is left out, since the parser would otherwise count it as the first file.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // The command's name goes in front of the parser's sentence, as in "dump: unknown option
    // '--fast'."
    if (const Outcome parsing = ParseArguments(rest, command->options, parsed); !parsing)
        return UsageError(err, name + ": " + parsing.Reason());
    // Looked at before the files are counted, so "corvane-ep merge --help" works without any file.
    // An option that the parser refuses is still reported first.
    if (parsed.help) {
        out << command->help;
        return kExitOk;
    }
    // A count of 0 skips the test. With 3 and no further words, merge given two files ends with
    // "merge: expected BASE.ep OURS.ep THEIRS.ep, got 2."; find, with 1 and further words allowed,
    // accepts one file argument or more.
    if (command->files != 0 &&
        (parsed.files.size() < command->files || (parsed.files.size() > command->files && !command->moreWords)))
        return UsageError(err, name + ": expected " + (command->files == 1 ? "one " : "") + command->input + ", got " +
                                   std::to_string(parsed.files.size()) + ".");
    // Run functions rely on the test above and index files up to the count in the table. Lowering
    // a count there means that its function must check for itself.
    return command->run(parsed, out, err);
}

}  // namespace corvane::cli

/*
 * Copies a level or a region of an episode into a part file, and puts a level, region or library
 * part into an episode of a document. Both commands go through OpenEpisode, which leaves the
 * chosen episode decoded in the model's working tables for the copy and paste calls to work on.
 * The checking helpers return the reason of a refusal as text, empty when all is well, and Fail
 * turns it into the error line and the exit code. Writing the output comes after all checks, so a
 * refusal before it creates no file.
 */
#include "cli/PartCommands.h"

#include <ostream>

#include "cli/Commands.h"
#include "episodes/LevelParts.h"
#include "map/Regions.h"
#include "model/AtomicFile.h"
#include "model/Document.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/PartJson.h"
#include "model/PartLibrary.h"

namespace corvane::cli {

namespace {

// Returns the exit code so that a caller can report and leave in one statement.
int Fail(std::ostream& err, const std::string& where, const std::string& why) {
    err << "corvane-ep: " << where << ": " << why << "\n";
    return kExitFailed;
}

// Reads the file and selects episode `episode` in the working tables. An
// empty string when all went well, else why not.
std::string OpenEpisode(EditorModel& model, const std::string& file, int episode) {
    ResetModelSelections(model);
    const Outcome loaded = LoadEpisodeFile(model, file);
    if (!loaded.IsDone()) return loaded.Reason();
    if (!ValidIndex(episode, model.episodeCount))
        return "there is no episode " + std::to_string(episode) + "; the file holds " +
               std::to_string(model.episodeCount) + " (counted from 0)";
    model.selectedEpisode = episode;
    const DecodeSection damaged = DecodeEpisode(model);
    // Rendering and linting carry on with a damaged episode, but here it is refused: the damaged
    // section and those after it decode as empty, and an insert would save them that way.
    if (damaged != DecodeSection::None)
        return "episode " + std::to_string(episode) + " is damaged in " + SectionName(damaged) +
               "; what could not be read would be lost";
    return {};
}

// Empty when the level exists and has a map. The index is tested first because the second test
// reads the level.
std::string ActionLevel(const EditorModel& model, int level) {
    if (!ValidIndex(level, model.levelCount))
        return "there is no level " + std::to_string(level) + "; the episode holds " +
               std::to_string(model.levelCount) + " (counted from 0)";
    if (model.levels[level].kind != LevelKind::Action) return "level " + std::to_string(level) + " is a story text level: it has no map";
    return {};
}

}  // namespace

// Reads exactly `count` whole numbers from -1000 to 1000, separated by commas; an empty result
// means the text was refused. "3,-4" with count 2 gives 3 and -4. Spaces, a plus sign and empty
// items such as in "3,,4" are refused.
std::vector<int> NumberList(const std::string& text, std::size_t count) {
    std::vector<int> values;
    std::size_t i = 0;
    while (values.size() < count && i <= text.size()) {
        const std::size_t end = std::min(text.find(',', i), text.size());
        const std::string item = text.substr(i, end - i);
        const bool negative = !item.empty() && item[0] == '-';
        const std::string digits = item.substr(negative ? 1 : 0);
        // At most four digits are let through, so stoi cannot overflow and throw. Values such as
        // 1001 pass here and are stopped by the range test below.
        if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return {};
        const int value = std::stoi(digits) * (negative ? -1 : 1);
        if (value < -1000 || value > 1000) return {};
        values.push_back(value);
        // After the last item this lands one past the end of the text, which is how the final test
        // tells a finished text from one with more to read. For "3,4,5" and count 2 it stops at 4,
        // still inside the text, so the list is refused; a trailing comma is caught likewise.
        i = end + 1;
    }
    if (values.size() != count || i <= text.size()) return {};
    return values;
}

int RunExtract(const ExtractOptions& options, std::ostream& out, std::ostream& err) {
    ModelPtr model = AllocateModel();
    if (std::string why = OpenEpisode(*model, options.file, options.episode); !why.empty())
        return Fail(err, options.file, why);
    PartPtr part = AllocatePart();
    if (options.region) {
        if (std::string why = ActionLevel(*model, options.level); !why.empty()) return Fail(err, options.file, why);
        const auto [x, y, w, h] = *options.region;
        // Tested before the block is built, since its right and bottom are inclusive and a width
        // of 0 would put right before left.
        if (w < 1 || h < 1) return Fail(err, "extract", "--region takes a width and a height of at least 1");
        model->selectedLevel = options.level;
        // The region 4,2,3,5 becomes columns 4 to 6 and rows 2 to 6.
        const CellBlock block = {x, y, x + w - 1, y + h - 1};
        CellBlock inside;
        if (!RegionBlock(*model, block, inside))
            return Fail(err, options.file, "the region lies outside the map of level " + std::to_string(options.level));
        // The copy is given the block as asked for; `inside`, the part of it on the map, serves
        // the message below. If the map ends at column 5, a block from 4 to 6 is reported with a
        // width of 2.
        CopyRegion(*model, block, *part, false);
        if (inside.left != block.left || inside.top != block.top || inside.right != block.right ||
            inside.bottom != block.bottom)
            out << "The region was cut to the map: " << inside.left << "," << inside.top << ","
                << inside.right - inside.left + 1 << "," << inside.bottom - inside.top + 1 << "\n";
    } else if (!CopyLevelToPart(*model, options.level, *part)) {
        // CopyLevelToPart only says whether it worked, so ActionLevel is asked for the wording.
        return Fail(err, options.file, ActionLevel(*model, options.level));
    }
    // Kept in a variable because the write below gets a view of these bytes, not a copy.
    const std::string text = PartText(*part);
    const Outcome written = WriteFileAtomically(
        options.output, {std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
    if (!written) return Fail(err, options.output, written.Reason());
    return kExitOk;
}

int RunInsert(const InsertOptions& options, std::ostream& out, std::ostream& err) {
    // Giving both selects the region paste and giving neither selects the other kinds of part, so
    // one alone is refused before any file is read.
    if (options.level.has_value() != options.at.has_value())
        return Fail(err, "insert", "--level M and --at X,Y go together: they name where a region is pasted");
    PartPtr part = AllocatePart();
    if (const Outcome read = ReadPartFile(options.part, *part); !read) return Fail(err, options.part, read.Reason());

    Document document;
    EditorModel* model = &document.Model();
    if (std::string why = OpenEpisode(*model, options.file, options.episode); !why.empty())
        return Fail(err, options.file, why);
    std::string said;
    if (options.level) {
        // The options and the part have to agree: with a level and a position only a region fits,
        // without them only a level or a library does.
        if (part->kind != PartKind::Region) return Fail(err, options.part, "holds no region: leave out --level and --at");
        if (std::string why = ActionLevel(*model, *options.level); !why.empty()) return Fail(err, options.file, why);
        model->selectedLevel = *options.level;
        const PasteOutcome pasted = PasteRegion(*model, *part, (*options.at)[0], (*options.at)[1]);
        if (!pasted) return Fail(err, options.part, pasted.Reason());
        said = PasteText(pasted);
    } else if (part->kind == PartKind::Level) {
        const OutcomeOf<LevelInserted> result = InsertLevelPart(*model, *part);
        if (!result) return Fail(err, options.part, result.Reason());
        const LevelInserted& inserted = result.Value();
        said = "Appended as level " + std::to_string(inserted.level) + (inserted.added.empty() ? "" : "; " + inserted.added);
    } else if (part->kind == PartKind::Library) {
        const OutcomeOf<LibraryPasted> result = PasteLibraryPart(*model, *part);
        if (!result) return Fail(err, options.part, result.Reason());
        said = result.Value().added;
    } else {
        return Fail(err, options.part, "holds a region: name where it goes with --level M --at X,Y");
    }
    // Pictures that no frame uses are not stored, as in the editor; there is
    // nobody to ask.
    const DocumentOutcome saved = document.SaveAs(options.output, Consent::DropPictures);
    // A failure to store the episode is reported against the input file, other save failures
    // against the output file.
    if (!saved) return Fail(err, saved.EpisodeNotStored() ? options.file : options.output, saved.Reason());
    // Printed only after the save, so a failed save never leaves a message that the part was
    // inserted.
    if (!said.empty()) out << said << "\n";
    return kExitOk;
}

}  // namespace corvane::cli

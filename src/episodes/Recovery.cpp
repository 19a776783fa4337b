/*
 * Keeps one recovery copy of the document in a folder, as an episode file and a second file with
 * the document's path. Writing encodes the selected episode into its slot for a moment, builds the
 * file from the slots and then puts the slot back. Finding looks at the file system without
 * decoding the episode, and opening builds on finding: it loads the copy and then gives the
 * document its original name.
 */
#include "episodes/Recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>
#include <vector>

#include "episodes/EpisodeCommands.h"
#include "model/AtomicFile.h"
#include "model/EpisodeCodec.h"

namespace corvane {

namespace {

std::string CopyPath(const std::string& folder) { return folder + "/recovery.ep"; }
std::string NamePath(const std::string& folder) { return folder + "/recovery.path"; }

}  // namespace

FileResult WriteRecoveryCopy(EditorModel& model, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return {false, "The folder \"" + folder + "\" cannot be made: " + error.message() + "."};
    // The copy holds the working tables, but the document keeps its selected
    // slot as last stored: writing a copy is no store (the size shown on the
    // Episodes page and the undo steps see the slot unchanged).
    std::vector<std::uint8_t> file;
    const bool selected = model.selectedEpisode >= 0 && model.selectedEpisode < model.episodeCount &&
                          model.selectedEpisode < kMaxEpisodes;
    if (selected) {
        EpisodeSlot& slot = model.episodes[model.selectedEpisode];
        // EncodeEpisode writes into the slot itself, so its bytes and length are set aside here
        // and put back once the file has been built in memory.
        const std::vector<std::uint8_t> stored(slot.data, slot.data + slot.length);
        const std::int32_t storedLength = slot.length;
        EncodeEpisode(model);   // on failure the slot keeps its last stored state
        const FileResult encoded = EncodeEpisodeFile(model, file);
        // The slot is restored before the result is looked at, so a failed encoding leaves it as
        // it was too.
        std::copy(stored.begin(), stored.end(), slot.data);
        slot.length = storedLength;
        if (!encoded.ok) return encoded;
    } else if (FileResult encoded = EncodeEpisodeFile(model, file); !encoded.ok) {
        return encoded;
    }
    // The document is written before its path. If this write fails, the path file is not touched.
    if (std::string reason = WriteFileAtomically(CopyPath(folder), {std::span<const std::uint8_t>(file)});
        !reason.empty())
        return {false, reason};
    const std::string_view name = FileNameView(model);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    if (std::string reason = WriteFileAtomically(NamePath(folder), {std::span<const std::uint8_t>(bytes, name.size())});
        !reason.empty())
        return {false, reason};
    return {};
}

RecoveryCopy FindRecoveryCopy(const std::string& folder) {
    RecoveryCopy copy;
    struct stat info {};
    // The episode file alone decides whether a copy exists; a missing path file merely leaves
    // originalPath empty.
    if (stat(CopyPath(folder).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return copy;
    copy.exists = true;
    copy.writtenAt = static_cast<std::int64_t>(info.st_mtime);
    std::ifstream in(NamePath(folder), std::ios::binary);
    copy.originalPath.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A path that would not fit the model's name buffer with its terminator, or that contains a
    // zero byte, is dropped, and the document counts as untitled.
    if (copy.originalPath.size() >= kFileNameBytes || copy.originalPath.find('\0') != std::string::npos)
        copy.originalPath.clear();
    return copy;
}

FileResult OpenRecoveryCopy(EditorModel& model, const std::string& folder) {
    const RecoveryCopy copy = FindRecoveryCopy(folder);
    if (!copy.exists) return {false, "There is no recovery copy."};
    FileResult result = OpenDocument(model, CopyPath(folder));
    if (!result.ok) return result;
    // The name is set after the load, so that a later save goes to the original file and not to
    // the recovery copy.
    SetFileName(model, copy.originalPath);
    return result;
}

void RemoveRecoveryCopy(const std::string& folder) {
    std::error_code error;
    std::filesystem::remove(CopyPath(folder), error);
    std::filesystem::remove(NamePath(folder), error);
}

}  // namespace corvane

#include "episodes/Recovery.h"

#include <sys/stat.h>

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
    EncodeEpisode(model);   // on failure the slot keeps its last stored state
    std::vector<std::uint8_t> file;
    if (FileResult encoded = EncodeEpisodeFile(model, file); !encoded.ok) return encoded;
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
    if (stat(CopyPath(folder).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return copy;
    copy.exists = true;
    copy.writtenAt = static_cast<std::int64_t>(info.st_mtime);
    std::ifstream in(NamePath(folder), std::ios::binary);
    copy.originalPath.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (copy.originalPath.size() >= kFileNameBytes || copy.originalPath.find('\0') != std::string::npos)
        copy.originalPath.clear();
    return copy;
}

FileResult OpenRecoveryCopy(EditorModel& model, const std::string& folder) {
    const RecoveryCopy copy = FindRecoveryCopy(folder);
    if (!copy.exists) return {false, "There is no recovery copy."};
    FileResult result = OpenDocument(model, CopyPath(folder));
    if (!result.ok) return result;
    SetFileName(model, copy.originalPath);
    return result;
}

void RemoveRecoveryCopy(const std::string& folder) {
    std::error_code error;
    std::filesystem::remove(CopyPath(folder), error);
    std::filesystem::remove(NamePath(folder), error);
}

}  // namespace corvane

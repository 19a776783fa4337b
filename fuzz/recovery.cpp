// Arbitrary bytes as a recovery copy found in the data folder at start: read
// for the offer (its header and checksum) and opened as the document. A copy
// that opens was readable, and it names the same file it was listed with.
// The first byte chooses a second way in: the rest is cut into a path and
// episode records, written as the editor writes its copy, which must then
// read and open with that path and those episodes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "episodes/RecoveryStore.h"
#include "model/EditorModel.h"

namespace {

using namespace corvane;

void Check(bool ok) {
    if (!ok) std::abort();
}

const std::string& CopyFile() {
    static const std::string file = [] {
        char folder[] = "/tmp/corvane-fuzz-recovery-XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        static std::string made = folder;
        std::atexit([] {
            ::unlink((made + "/copy.rcopy").c_str());
            ::rmdir(made.c_str());
        });
        return made + "/copy.rcopy";
    }();
    return file;
}

void WriteBytes(const std::string& file, const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    Check(out != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, out) == size);
    Check(std::fclose(out) == 0);
}

void ReadAndOpen(EditorModel& model, const std::string& file, bool mustOpen, const std::string* path) {
    const RecoveryEntry entry = ReadRecoveryEntry(file);
    const FileResult opened = OpenRecoveryFile(model, file);
    if (!opened.ok) {
        Check(!mustOpen);
        return;
    }
    Check(entry.readable);
    Check(model.episodeCount >= 0 && model.episodeCount <= kMaxEpisodes);
    Check(std::string(FileNameView(model)) == entry.originalPath);
    if (path != nullptr) Check(entry.originalPath == *path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ModelPtr model = AllocateModel();
    const std::string& file = CopyFile();
    if (size == 0 || data[0] % 2 == 0) {
        WriteBytes(file, data, size);
        ReadAndOpen(*model, file, false, nullptr);
        return 0;
    }
    // A path of up to 255 bytes, then episodes of a name and up to 255 data bytes each.
    std::size_t at = 1;
    const auto take = [&](std::size_t most) {
        const std::size_t length = std::min<std::size_t>(at < size ? data[at++] % (most + 1) : 0, size - std::min(at, size));
        std::string bytes(reinterpret_cast<const char*>(data) + at, length);
        at += length;
        return bytes;
    };
    RecoverySnapshot snapshot;
    snapshot.originalPath = take(255);
    if (snapshot.originalPath.find('\0') != std::string::npos) return 0;
    while (at < size && snapshot.episodeCount < kMaxEpisodes) {
        std::string record = take(kNameLength);
        record.resize(kNameLength, '\0');
        record += take(255);
        snapshot.recordSizes[static_cast<std::size_t>(snapshot.episodeCount++)] = static_cast<std::int32_t>(record.size());
        snapshot.records.insert(snapshot.records.end(), record.begin(), record.end());
    }
    if (!WriteRecoveryFile(file, snapshot, 1700000000000).empty()) return 0;
    ReadAndOpen(*model, file, true, &snapshot.originalPath);
    Check(model->episodeCount == snapshot.episodeCount);
    return 0;
}

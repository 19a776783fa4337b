/*
 * Turns stamps into files and back, working on plain paths and on Part buffers that the caller
 * supplies. Names travel as ISO-8859-1 bytes and are converted to UTF-8 only where a path is
 * built, then back when the folder is listed. Saving copies a block of the model into a scratch
 * part, makes its text and writes it; reading parses a file into a part and accepts it only if it
 * can float over a map. StampCache sits in front of reading and keeps its own copies, so callers
 * may change the part they get.
 */
#include "map/Stamps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "map/FloatingRegion.h"
#include "map/Regions.h"
#include "model/AtomicFile.h"
#include "model/PartJson.h"
#include "model/PartJson.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

// Bytes from 0x80 up become two bytes, so a name of 40 bytes can take 80 in its file name.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            text += c;
        } else {
            // The top two bits go into the lead byte and the low six into the second: 0xE9 gives
            // 0xC3 and 0xA9.
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

// A file name's UTF-8 as ISO-8859-1: a character beyond it becomes '?', a
// byte that is no UTF-8 stays as it is.
std::string Utf8ToLatin1(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int follow = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // ASCII, a stray continuation byte and a sequence cut off by the end of the text are
        // copied as they are; this test also keeps text[i + k] below within bounds.
        if (b < 0x80 || follow == 0 || i + follow >= text.size()) {
            bytes += text[i];
            continue;
        }
        bool valid = true;
        // The mask keeps the lead byte's payload: 0x1F for one following byte, 0x0F for two, 0x07
        // for three. For 0xC3 0xA9 that is 3, and (3 << 6) | 0x29 gives 0xE9.
        std::uint32_t code = b & (0x3F >> follow);
        for (int k = 1; k <= follow; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            valid = valid && (n & 0xC0) == 0x80;
            code = (code << 6) | (n & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is consumed, so the bytes after it are each examined again as
            // possible starts.
            bytes += text[i];
            continue;
        }
        // Several characters can end up as '?', so a listed entry's path, not its name, leads back
        // to such a file.
        bytes += code <= 0xFF ? static_cast<char>(code) : '?';
        i += follow;
    }
    return bytes;
}

// The link itself is looked at, not its target, so a dangling link still occupies the name. A
// status that cannot be read counts as not existing.
bool Exists(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

// The first rule broken decides the sentence. Names become part of a path, which is why separators
// and a leading dot (with it "." and "..") are refused.
std::string StampNameProblem(const std::string& name) {
    if (name.empty() || name.find_first_not_of(' ') == std::string::npos) return "A stamp needs a name.";
    if (name.size() > static_cast<std::size_t>(kMaxStampNameBytes))
        return "A stamp's name has at most " + std::to_string(kMaxStampNameBytes) + " characters.";
    if (name[0] == '.') return "A stamp's name cannot start with \".\".";
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\')
            return "A stamp's name cannot hold \"/\", \"\\\" or control characters.";
    }
    return {};
}

std::string StampPath(const std::string& folder, const std::string& name) {
    return folder + "/" + Latin1ToUtf8(name) + kStampExtension;
}

std::vector<StampEntry> ListStamps(const std::string& folder, std::string& problem) {
    problem.clear();
    std::vector<StampEntry> stamps;
    std::error_code error;
    // A missing folder is the normal state before the first save, so it gives an empty list and no
    // problem.
    if (!fs::exists(folder, error)) return stamps;
    fs::directory_iterator it(folder, error);
    const std::string extension = kStampExtension;
    // The error_code forms keep a failing directory from throwing; entries found before the
    // failure are still returned.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string file = it->path().filename().string();
        // With "<=" a file called just ".json" is skipped, as its stamp would have no name.
        if (file.size() <= extension.size() || file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // Tested only once a further stamp turns up, so a folder with exactly kMaxListedStamps
        // files reports nothing. Which ones are kept follows the directory's order, as sorting
        // comes later.
        if (static_cast<int>(stamps.size()) >= kMaxListedStamps) {
            problem = "Only the first " + std::to_string(kMaxListedStamps) + " stamps are listed.";
            break;
        }
        stamps.push_back({Utf8ToLatin1(file.substr(0, file.size() - extension.size())), it->path().string()});
    }
    if (error && problem.empty()) problem = "The stamps folder could not be read: " + error.message() + ".";
    std::sort(stamps.begin(), stamps.end(), [](const StampEntry& a, const StampEntry& b) { return a.name < b.name; });
    return stamps;
}

// A file that parses but cannot float leaves the part cleared, so nothing of it can be used by
// mistake.
Outcome ReadStamp(const std::string& path, Part& part) {
    if (const Outcome read = ReadPartFile(path, part); !read) return read;
    const Outcome floats = CheckFloat(part);
    if (!floats) ClearPart(part);
    return floats;
}

namespace {

// Copies the used part of a region part: its map's columns, its placed
// entries and the walls and objects it carries.
void CopyRegionPart(const Part& from, Part& to) {
    ClearPart(to);
    to.kind = from.kind;
    to.width = std::clamp(from.width, 0, kMaxRegionSide);
    to.height = std::clamp(from.height, 0, kMaxRegionSide);
    // The copy goes into grids[0] whichever grid the source uses, so the index has to be reset
    // with it.
    to.grid = 0;
    const auto& source = PartGrid(from);
    // Both bounds are inclusive: a region 3 wide and 2 high copies 4 columns of 3 cells.
    for (int x = 0; x <= to.width; ++x)
        std::copy(source[x], source[x] + to.height + 1, to.grids[0][x]);
    to.placedCount = std::clamp(from.placedCount, 0, kMaxPlaced - 1);
    std::copy(from.placed, from.placed + to.placedCount, to.placed);
    to.hasHero = from.hasHero;
    to.heroCarried = from.heroCarried;
    to.hero = from.hero;
    to.wallCount = std::clamp(from.wallCount, 0, kMaxWalls);
    std::copy(from.wallNumber, from.wallNumber + to.wallCount, to.wallNumber);
    std::copy(from.walls, from.walls + to.wallCount, to.walls);
    to.objectCount = std::clamp(from.objectCount, 0, kMaxObjects);
    std::copy(from.objectNumber, from.objectNumber + to.objectCount, to.objectNumber);
    std::copy(from.objects, from.objects + to.objectCount, to.objects);
}

}  // namespace

// At least one entry is allowed, so the search for the oldest one in Read never meets an empty
// list.
StampCache::StampCache(int capacity) : capacity_(std::max(capacity, 1)) {}

Outcome StampCache::Read(const std::string& path, Part& part) {
    struct stat info {};
    // Whatever is no regular file bypasses the cache, and ReadStamp gives the answer.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return ReadStamp(path, part);
    const long long size = info.st_size;
    // Seconds and nanoseconds become one number, so two saves within a second can still differ.
    const long long modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    for (Entry& entry : entries_)
        if (entry.path == path && entry.size == size && entry.modified == modified) {
            entry.used = ++clock_;
            CopyRegionPart(*entry.part, part);
            return Outcome::Done();
        }
    // The size and time were taken before this read. If the file changes in between, the entry
    // carries the old values and the next call reads it again. Failures are not kept.
    const Outcome read = ReadStamp(path, part);
    if (!read) return read;
    // The least recently used entry (or this file's older one) makes room.
    Entry* slot = nullptr;
    for (Entry& entry : entries_)
        if (entry.path == path) slot = &entry;
    if (slot == nullptr && static_cast<int>(entries_.size()) < capacity_) slot = &entries_.emplace_back();
    if (slot == nullptr)
        slot = &*std::min_element(entries_.begin(), entries_.end(),
                                  [](const Entry& a, const Entry& b) { return a.used < b.used; });
    // A reused entry keeps its allocated part, so there are never more parts than entries.
    if (!slot->part) slot->part = AllocatePart();
    slot->path = path;
    slot->size = size;
    slot->modified = modified;
    slot->used = ++clock_;
    CopyRegionPart(part, *slot->part);
    return read;
}

Outcome SaveStamp(const EditorModel& model, const CellBlock& block, const std::string& folder,
                  const std::string& name, Part& scratch) {
    if (const std::string problem = StampNameProblem(name); !problem.empty()) return Outcome::Refused(problem);
    if (!CopyRegion(model, block, scratch, false)) return Outcome::Refused("Select a block of the map first.");
    const std::string path = StampPath(folder, name);
    // All refusals that need no disk change come before the folder is made.
    if (Exists(path)) return Outcome::Refused("A stamp named \"" + name + "\" exists already.");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return Outcome::Refused("The stamps folder could not be made: " + error.message() + ".");
    const std::string text = PartText(scratch);
    const Outcome written = WriteFileAtomically(
        path, {std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
    if (!written) return Outcome::Refused("The stamp could not be saved: " + written.Reason());
    return Outcome::Done();
}

Outcome RenameStamp(const std::string& folder, const std::string& from, const std::string& to) {
    if (const std::string problem = StampNameProblem(to); !problem.empty()) return Outcome::Refused(problem);
    const std::string target = StampPath(folder, to);
    // A rename would replace an existing file silently, so the target must be free; renaming a
    // stamp to its own name is refused too.
    if (Exists(target)) return Outcome::Refused("A stamp named \"" + to + "\" exists already.");
    std::error_code error;
    fs::rename(StampPath(folder, from), target, error);
    if (error) return Outcome::Refused("The stamp could not be renamed: " + error.message() + ".");
    return Outcome::Done();
}

Outcome DeleteStamp(const std::string& folder, const std::string& name) {
    std::error_code error;
    // Removing a file that is not there returns false without an error, so the message then has no
    // reason in it.
    if (!fs::remove(StampPath(folder, name), error) || error)
        return Outcome::Refused("The stamp could not be deleted" + (error ? ": " + error.message() : std::string()) + ".");
    return Outcome::Done();
}

}  // namespace corvane

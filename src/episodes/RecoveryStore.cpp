/*
 * Keeps a snapshot of a document as one recovery file and later lists, checks, opens and removes
 * such files. Writing packs the snapshot into an episode file and hands header, path and document
 * to one atomic write. Listing reads no more than each copy's header and path and leaves out
 * copies whose lock is held; opening reads the whole file and compares its checksum before the
 * model is touched. Entries of the older two-file form carry a flag that sends opening and removal
 * down their own branch. An editor needs its lock for as long as its copy must not be offered to
 * others.
 */
#include "episodes/RecoveryStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "episodes/EpisodeCommands.h"
#include "model/AtomicFile.h"
#include "model/EpisodeCodec.h"

namespace corvane {

namespace {

// The copy's header: magic, version, path length, time written, document
// length, checksum of path and document; then the path, then the document.
constexpr char kMagic[8] = {'C', 'R', 'V', 'N', 'C', 'O', 'P', 'Y'};
// Readers accept exactly this number, so a change of the header's layout needs a new one, and
// copies written before it are then refused.
constexpr std::uint32_t kVersion = 1;
// 40 bytes, with the fields at offsets 0, 8, 12, 16, 24 and 32. WriteRecoveryFile and ParseHeader
// both spell these offsets out and must change together.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8 + 8;
// An episode file of 16 full episodes, compressed or not, is far smaller.
constexpr std::int64_t kMaxCopyBytes = 64ll << 20;
// The listing cuts this off a file name to get the id back, and RecoveryCopyPath appends it again.
constexpr const char* kCopySuffix = ".rcopy";
constexpr const char* kLockSuffix = ".lock";
// The older form, in the data folder itself.
constexpr const char* kLegacyCopy = "/recovery.ep";
constexpr const char* kLegacyPath = "/recovery.path";
// An episode file's signature and episode count.
constexpr std::size_t kEpisodeFileHeaderBytes = 8;

// Stores the low byte first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00
// 00. Bits above the given width are dropped.
void Put(std::uint8_t* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t Get(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift; as a plain int it could not be shifted by
    // 32 or more.
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

// FNV-1a, 64 bits: enough to tell a damaged copy from a whole one.
std::uint64_t Checksum(std::uint64_t hash, const std::uint8_t* bytes, std::size_t count) {
    // The product wraps at 64 bits, as the hash wants. Because the running hash comes in and goes
    // out, summing the path and then the document gives the same value as one pass over both.
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}
constexpr std::uint64_t kChecksumStart = 0xcbf29ce484222325ull;

bool EndsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    // The size is compared first, since the subtraction would wrap for a text shorter than the
    // suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The episode file of a snapshot, its block compressed with the quick LZO1X-1
// (any LZO1X stream reads back the same way).
Outcome PackEpisodeFile(const RecoverySnapshot& snapshot, std::vector<std::uint8_t>& file) {
    const std::size_t blockSize = snapshot.records.size();
    // The file is the signature, the episode count, one 4-byte size per episode and the compressed
    // block. With 16 episodes the part before the block takes 4 + 4 + 64 = 72 bytes.
    file.assign({'C', 'R', 'V', 'N'});
    std::uint8_t number[4];
    Put(number, static_cast<std::uint32_t>(snapshot.episodeCount), 4);
    file.insert(file.end(), number, number + 4);
    for (int i = 0; i < snapshot.episodeCount; ++i) {
        Put(number, static_cast<std::uint32_t>(snapshot.recordSizes[static_cast<std::size_t>(i)]), 4);
        file.insert(file.end(), number, number + 4);
    }
    const std::size_t headerSize = file.size();
    // LZO1X can make data that does not compress larger, by at most a sixteenth plus 64 + 3 bytes,
    // and it does not check the output's room. A block of 16000 bytes therefore gets 17067.
    file.resize(headerSize + blockSize + blockSize / 16 + 64 + 3);
    if (lzo_init() != LZO_E_OK) return Outcome::Refused("The compression library could not be started.");
    std::vector<std::uint8_t> work(LZO1X_1_MEM_COMPRESS);
    // An empty vector may return a null pointer, so an empty block is given the address of a real
    // byte instead.
    static const std::uint8_t kNothing = 0;
    lzo_uint packed = 0;
    if (lzo1x_1_compress(blockSize > 0 ? snapshot.records.data() : &kNothing, blockSize, file.data() + headerSize,
                         &packed, work.data()) != LZO_E_OK)
        return Outcome::Refused("The episode data could not be compressed.");
    // Cuts the spare room off; the document length and checksum in the copy's header are taken
    // from this final size.
    file.resize(headerSize + packed);
    return {};
}

std::string Describe(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "It is a folder, not a file.";
    if (S_ISLNK(info.st_mode)) return "It is a symbolic link, not a file.";
    if (S_ISFIFO(info.st_mode)) return "It is a pipe, not a file.";
    return "It is not a regular file.";
}

// The copy file, or its first `limit` bytes, or the reason it cannot be
// read; `fileSize` is the file's whole size. Never opens anything but a
// regular file, and never waits on one.
bool ReadCopyBytes(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& reason,
                   std::size_t limit = SIZE_MAX, std::int64_t* fileSize = nullptr) {
    // Looks at the path before opening it, and at a link itself, not its target, so that the
    // reason can name what stands there.
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        reason = "It cannot be read. " + ErrnoSentence(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = Describe(info);
        return false;
    }
    // The path may have been replaced since the check above: O_NOFOLLOW then fails on a link, and
    // O_NONBLOCK keeps a pipe without a writer from holding up the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        reason = "It cannot be read. " + ErrnoSentence(errno);
        return false;
    }
    // Closes the descriptor on every way out below, also when the resize throws for lack of
    // memory.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat fails, info still holds the regular file that lstat found, so this test picks
        // the error sentence; otherwise it describes the file that was really opened.
        reason = S_ISREG(info.st_mode) ? "It cannot be read. " + ErrnoSentence(errno) : Describe(info);
        return false;
    }
    // Comes before the resize, so a huge file is refused without taking memory for it.
    if (info.st_size > kMaxCopyBytes) {
        reason = "At " + std::to_string(info.st_size) + " bytes it is far too large to be a recovery copy.";
        return false;
    }
    if (fileSize != nullptr) *fileSize = info.st_size;
    // With a limit of 8, a file of 5000 bytes gives 8 and one of 5 gives 5, so callers with a
    // limit must still look at the size.
    bytes.resize(std::min(static_cast<std::size_t>(info.st_size), limit));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = "It cannot be read. " + ErrnoSentence(errno);
            return false;
        }
        // The loop expects the size fstat gave, so an early end means the file was cut meanwhile.
        // Bytes added meanwhile are not read.
        if (got == 0) {
            reason = "It became shorter while it was read.";
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The most a copy's header and path take: what the offer reads of a copy.
constexpr std::size_t kHeaderAndPathBytes = kHeaderBytes + kFileNameBytes;

// Checks the header of a copy of `fileSize` bytes against that size; `bytes`
// holds the file's first bytes (at least its header and path when the file
// has them). On success `entry` has the path, time and size, `document` is
// where the episode file starts and `checksum` what the header says of it.
bool ParseHeader(const std::vector<std::uint8_t>& bytes, std::uint64_t fileSize, RecoveryEntry& entry,
                 std::size_t& document, std::uint64_t& checksum) {
    // The size test stands first because the signature may be compared only when the bytes for it
    // are there.
    if (fileSize < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        entry.reason = fileSize < kHeaderBytes ? "It is cut off: " + std::to_string(fileSize) +
                                                     " bytes, shorter than its header."
                                               : "It is not a recovery copy (its signature is wrong).";
        return false;
    }
    // Counts from behind the signature, so each offset here is 8 less than in WriteRecoveryFile: h
    // + 4 is byte 12 of the file.
    const std::uint8_t* h = bytes.data() + 8;
    if (Get(h, 4) != kVersion) {
        entry.reason = "It was written by another version of the editor.";
        return false;
    }
    const std::uint64_t pathLength = Get(h + 4, 4);
    const auto writtenAt = static_cast<std::int64_t>(Get(h + 8, 8));
    const std::uint64_t documentLength = Get(h + 16, 8);
    checksum = Get(h + 24, 8);
    // Both lengths are bounded before they are added, so the sum below cannot wrap. The bound on
    // the path also keeps it within the part that the listing reads.
    if (pathLength >= kFileNameBytes || documentLength > static_cast<std::uint64_t>(kMaxCopyBytes)) {
        entry.reason = "Its header is damaged.";
        return false;
    }
    // A path of 20 bytes and a document of 1000 make 1060: a file of 900 is reported as cut off,
    // one of 1070 as having 10 bytes too many.
    const std::uint64_t expected = kHeaderBytes + pathLength + documentLength;
    if (fileSize != expected) {
        entry.reason = fileSize < expected ? "It is cut off: " + std::to_string(fileSize) + " of " +
                                                 std::to_string(expected) + " bytes."
                                           : "It has " + std::to_string(fileSize - expected) +
                                                 " bytes more than its header announces.";
        return false;
    }
    const std::string path(reinterpret_cast<const char*>(bytes.data()) + kHeaderBytes, pathLength);
    // A zero byte would end the name early wherever it is used as a C string.
    if (path.find('\0') != std::string::npos) {
        entry.reason = "The document's file name in it is damaged.";
        return false;
    }
    // The entry is filled only after all checks, so a refused header leaves nothing in it but the
    // reason.
    entry.originalPath = path;
    entry.writtenAtMs = writtenAt;
    entry.size = static_cast<std::int64_t>(documentLength);
    document = kHeaderBytes + pathLength;
    return true;
}

// Checks the whole copy in `bytes`: its header, then the checksum of its path
// and document.
bool ParseCopy(const std::vector<std::uint8_t>& bytes, RecoveryEntry& entry, std::size_t& document) {
    std::uint64_t checksum = 0;
    if (!ParseHeader(bytes, bytes.size(), entry, document, checksum)) return false;
    // Runs from byte 40 to the end, the stretch that WriteRecoveryFile sums in two pieces.
    if (Checksum(kChecksumStart, bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes) != checksum) {
        entry.reason = "Its contents are damaged (the checksum does not match).";
        return false;
    }
    return true;
}

// The document's path in the older form's path file; empty (untitled) when
// the file is missing, cannot be read or holds no path.
std::string ReadLegacyPath(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    std::int64_t size = 0;
    // The size test turns away a file that the limit cut short; its first bytes would be a
    // different path.
    if (!ReadCopyBytes(file, bytes, reason, kFileNameBytes, &size) || size >= kFileNameBytes) return {};
    std::string path(bytes.begin(), bytes.end());
    return path.find('\0') == std::string::npos ? path : std::string();
}

// Reads the older form's document into `model` as Open reads a file: on
// failure `reason` says why and the model is as it was.
bool ReadLegacyDocument(EditorModel& model, const std::string& file, std::string& reason) {
    std::vector<std::uint8_t> bytes;
    if (!ReadCopyBytes(file, bytes, reason)) return false;
    try {
        const Outcome result = DecodeEpisodeFile(model, bytes);
        reason = result.Reason();
        return result.IsDone();
    } catch (const std::bad_alloc&) {
        reason = "There is not enough memory to read the recovery copy.";
        return false;
    }
}

// Removes what stands at a copy's path; a folder there goes too (it holds
// nothing of ours). Done when it is gone or there was nothing.
Outcome RemoveCopyPath(const std::string& copy) {
    // A link to a folder is not a folder to lstat, so the link alone is unlinked and its target
    // stays. A path that does not exist falls through to unlink, whose ENOENT counts as done.
    struct stat info {};
    if (::lstat(copy.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::error_code error;
        std::filesystem::remove_all(copy, error);
        if (error) return Outcome::Refused("It cannot be removed: " + error.message() + ".");
    } else if (::unlink(copy.c_str()) != 0 && errno != ENOENT) {
        return Outcome::Refused("It cannot be removed. " + ErrnoSentence(errno));
    }
    return {};
}

}  // namespace

// The snapshot's path must be shorter than kFileNameBytes, or ParseHeader will refuse the copy as
// damaged.
Outcome WriteRecoveryFile(const std::string& file, const RecoverySnapshot& snapshot, std::int64_t writtenAtMs) {
    std::vector<std::uint8_t> document;
    try {
        if (Outcome packed = PackEpisodeFile(snapshot, document); !packed) return packed;
    } catch (const std::bad_alloc&) {
        return Outcome::Refused("There is not enough memory for the recovery copy.");
    }
    const auto* path = reinterpret_cast<const std::uint8_t*>(snapshot.originalPath.data());
    const std::size_t pathLength = snapshot.originalPath.size();
    std::uint8_t header[kHeaderBytes];
    std::memcpy(header, kMagic, sizeof kMagic);
    Put(header + 8, kVersion, 4);
    Put(header + 12, pathLength, 4);
    Put(header + 16, static_cast<std::uint64_t>(writtenAtMs), 8);
    Put(header + 24, document.size(), 8);
    Put(header + 32, Checksum(Checksum(kChecksumStart, path, pathLength), document.data(), document.size()), 8);
    return WriteFileAtomically(file, {std::span<const std::uint8_t>(header),
                                      std::span<const std::uint8_t>(path, pathLength),
                                      std::span<const std::uint8_t>(document)});
}

RecoveryEntry ReadRecoveryEntry(const std::string& file) {
    RecoveryEntry entry;
    entry.file = file;
    std::vector<std::uint8_t> bytes;
    std::int64_t size = 0;
    std::size_t document = 0;
    std::uint64_t checksum = 0;
    // Whichever step fails first leaves its reason in the entry. The checksum is not compared
    // here, as the document has not been read; OpenRecoveryFile does that.
    entry.readable = ReadCopyBytes(file, bytes, entry.reason, kHeaderAndPathBytes, &size) &&
                     ParseHeader(bytes, static_cast<std::uint64_t>(size), entry, document, checksum);
    return entry;
}

bool ReadLegacyRecoveryEntry(const std::string& folder, RecoveryEntry& entry) {
    // Clears what the caller's entry held before, so no field of an earlier result survives.
    entry = RecoveryEntry{};
    entry.legacy = true;
    entry.file = folder + kLegacyCopy;
    entry.pathFile = folder + kLegacyPath;
    struct stat info {};
    if (::lstat(entry.file.c_str(), &info) != 0) return false;
    // This form stores no time, so the file's modification time stands in: 12 s and 345678901 ns
    // give 12345 ms.
    entry.writtenAtMs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    entry.size = static_cast<std::int64_t>(info.st_size);
    // Only the episode file's header; the rest is checked when it is opened.
    std::vector<std::uint8_t> bytes;
    // From here on a document that cannot be opened still returns true, so that it is listed with
    // its reason.
    if (!ReadCopyBytes(entry.file, bytes, entry.reason, kEpisodeFileHeaderBytes)) return true;
    if (bytes.size() < kEpisodeFileHeaderBytes) {
        entry.reason = "It is " + std::to_string(bytes.size()) + " bytes long, shorter than an episode file's header.";
        return true;
    }
    if (bytes[2] != 'V' || bytes[3] != 'N') {
        entry.reason = "It is not an episode file (it does not start with the signature CRVN).";
        return true;
    }
    entry.readable = true;
    entry.originalPath = ReadLegacyPath(entry.pathFile);
    return true;
}

std::vector<RecoveryEntry> ListRecoveryCopies(const std::string& folder, const std::string& ownId,
                                              const std::string& legacyFolder) {
    std::vector<RecoveryEntry> entries;
    if (RecoveryEntry legacy; !legacyFolder.empty() && ReadLegacyRecoveryEntry(legacyFolder, legacy))
        entries.push_back(std::move(legacy));
    std::vector<std::string> ids;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* item = ::readdir(dir)) {
            // Copied at once, because the next readdir may overwrite the entry.
            const std::string name = item->d_name;
            // Temporary files of a write start with a dot.
            if (name.empty() || name[0] == '.' || !EndsWith(name, kCopySuffix)) continue;
            ids.push_back(name.substr(0, name.size() - std::strlen(kCopySuffix)));
        }
        ::closedir(dir);
    }
    for (const std::string& id : ids) {
        // The own id is tested apart from the lock, so this editor's copy is left out even when it
        // holds no lock.
        if (id == ownId || RecoveryCopyInUse(folder, id)) continue;
        RecoveryEntry entry = ReadRecoveryEntry(RecoveryCopyPath(folder, id));
        entry.id = id;
        entries.push_back(std::move(entry));
    }
    // Equal times are ordered by id, as readdir promises no order. A copy whose header was refused
    // keeps time 0 and so comes before those with later times.
    std::stable_sort(entries.begin(), entries.end(), [](const RecoveryEntry& a, const RecoveryEntry& b) {
        return a.writtenAtMs != b.writtenAtMs ? a.writtenAtMs < b.writtenAtMs : a.id < b.id;
    });
    return entries;
}

Outcome OpenRecoveryFile(EditorModel& model, const std::string& file) {
    RecoveryEntry entry;
    std::vector<std::uint8_t> bytes;
    std::size_t document = 0;
    if (!ReadCopyBytes(file, bytes, entry.reason) || !ParseCopy(bytes, entry, document))
        return Outcome::Refused(entry.reason);
    Outcome result;
    try {
        result = DecodeEpisodeFile(model, std::span<const std::uint8_t>(bytes).subspan(document));
    } catch (const std::bad_alloc&) {
        return Outcome::Refused("There is not enough memory to read the recovery copy.");
    }
    if (!result.IsDone()) return result;
    // Comes after the decoding, so a copy that fails to decode does not rename the document that
    // stays open.
    SetFileName(model, entry.originalPath);
    return result;
}

Outcome OpenRecoveryEntry(EditorModel& model, const RecoveryEntry& entry) {
    if (!entry.legacy) return OpenRecoveryFile(model, entry.file);
    std::string reason;
    if (!ReadLegacyDocument(model, entry.file, reason)) return Outcome::Refused(reason);
    SetFileName(model, entry.originalPath);
    return {};
}

// The id becomes part of a file name, so it must hold no slash; with a dot in front the listing
// would pass over it.
std::string RecoveryCopyPath(const std::string& folder, const std::string& id) { return folder + "/" + id + kCopySuffix; }

std::string RecoveryLockPath(const std::string& folder, const std::string& id) { return folder + "/" + id + kLockSuffix; }

Outcome RemoveRecoveryFiles(const std::string& folder, const std::string& id, bool withLock) {
    Outcome removed = RemoveCopyPath(RecoveryCopyPath(folder, id));
    // The lock file goes only once the copy is gone. Whether this unlink succeeds does not change
    // the result.
    if (withLock && removed) ::unlink(RecoveryLockPath(folder, id).c_str());
    return removed;
}

Outcome RemoveRecoveryEntry(const std::string& folder, const RecoveryEntry& entry) {
    if (!entry.legacy) return RemoveRecoveryFiles(folder, entry.id, true);
    // The document first: a path file without it is offered no more.
    Outcome removed = RemoveCopyPath(entry.file);
    if (removed) removed = RemoveCopyPath(entry.pathFile);
    return removed;
}

bool RecoveryTimeKnown(std::int64_t writtenAtMs) {
    // 10000-01-01T00:00:00Z
    constexpr std::int64_t kYear10000Ms = 253402300800000ll;
    return writtenAtMs >= 0 && writtenAtMs < kYear10000Ms;
}

// A process number is used again after its process ends, so the time in nanoseconds is added to
// keep a new id apart from that of a copy left behind.
std::string NewRecoveryId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "editor-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// Gives the lock up but leaves the lock file in the folder.
RecoveryLock::~RecoveryLock() { Release(false); }

Outcome RecoveryLock::Acquire(const std::string& folder, const std::string& id) {
    // One object holds one lock at most. An earlier one is given up even if the new one then
    // cannot be had.
    Release(false);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Outcome::Refused("The folder \"" + folder + "\" cannot be made: " + error.message() + ".");
    const std::string path = RecoveryLockPath(folder, id);
    // O_CLOEXEC matters for the lock: a program started by the editor would otherwise inherit the
    // descriptor and keep the lock alive after the editor ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return Outcome::Refused("The lock file cannot be made. " + ErrnoSentence(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may change errno.
        const int failure = errno;
        ::close(fd);
        return Outcome::Refused(failure == EWOULDBLOCK ? "Another editor has it open."
                                                       : "It cannot be locked. " + ErrnoSentence(failure));
    }
    // Set only once the lock is held, which is what lets Held go by the descriptor alone.
    fd_ = fd;
    path_ = path;
    return {};
}

void RecoveryLock::Release(bool removeFile) {
    if (fd_ < 0) return;
    // Removed while still locked, so no other process can take the lock on this file just before
    // its name disappears.
    if (removeFile) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

// Probes with a shared lock, which fails against the editor's exclusive one but lets several
// probing editors pass at the same time. The close at the end gives the probe's lock back.
bool RecoveryCopyInUse(const std::string& folder, const std::string& id) {
    const int fd = ::open(RecoveryLockPath(folder, id).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A lock file that is missing or cannot be opened counts as not in use, so its copy is
    // offered.
    if (fd < 0) return false;
    struct stat info {};
    bool inUse = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        inUse = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return inUse;
}

}  // namespace corvane

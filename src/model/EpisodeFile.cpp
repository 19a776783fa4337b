#include "model/EpisodeFile.h"

#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "model/AtomicFile.h"

namespace corvane {

namespace {

constexpr int kHeaderBytes = 8;
constexpr int kRecordNameBytes = kNameLength;
constexpr std::int64_t kMaxRecordSize = kRecordNameBytes + kEpisodeDataCapacity;
// Far above any file this program writes (about 2 MiB at most); a larger file
// is refused before it is read into memory.
constexpr std::int64_t kMaxFileBytes = 64ll << 20;

std::int32_t ReadInt32(const std::uint8_t* bytes) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

FileResult Fail(std::string reason) { return FileResult{false, std::move(reason)}; }

FileResult NotAnEpisodeFile(const std::string& why) {
    return Fail("This is not an episode file: " + why);
}

}  // namespace

FileResult DecodeEpisodeFile(EditorModel& model, std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderBytes)
        return NotAnEpisodeFile("it is " + std::to_string(file.size()) + " bytes long, shorter than its 8-byte header.");
    // The first two signature bytes are not examined.
    if (file[2] != 'V' || file[3] != 'N') return NotAnEpisodeFile("it does not start with the signature CRVN.");
    const std::int32_t count = ReadInt32(&file[4]);
    if (count < 0 || count > kMaxEpisodes)
        return NotAnEpisodeFile("it announces " + std::to_string(count) + " episodes; a file holds 0 to 16.");
    const std::size_t headerEnd = kHeaderBytes + 4 * static_cast<std::size_t>(count);
    if (file.size() < headerEnd) return NotAnEpisodeFile("its header is cut off.");

    std::int32_t sizes[kMaxEpisodes];
    std::size_t blockSize = 0;
    for (int i = 0; i < count; ++i) {
        sizes[i] = ReadInt32(&file[kHeaderBytes + 4 * static_cast<std::size_t>(i)]);
        if (sizes[i] < kRecordNameBytes || sizes[i] > kMaxRecordSize)
            return NotAnEpisodeFile("episode " + std::to_string(i + 1) + " announces " + std::to_string(sizes[i]) +
                                    " bytes; an episode takes 32 to 120039.");
        blockSize += static_cast<std::size_t>(sizes[i]);
    }

    if (lzo_init() != LZO_E_OK) return Fail("The compression library could not be started.");
    std::vector<std::uint8_t> block(blockSize + 1);  // never empty, so data() is a real buffer
    lzo_uint produced = blockSize;
    const std::span<const std::uint8_t> packed = file.subspan(headerEnd);
    const int status = lzo1x_decompress_safe(packed.data(), packed.size(), block.data(), &produced, nullptr);
    if (status != LZO_E_OK || produced != blockSize)
        return NotAnEpisodeFile(status == LZO_E_OK || status == LZO_E_OUTPUT_OVERRUN
                                    ? "its compressed block does not hold the announced " +
                                          std::to_string(blockSize) + " bytes."
                                    : "its compressed block is damaged.");

    const std::uint8_t* record = block.data();
    for (int i = 0; i < count; ++i) {
        EpisodeSlot& slot = model.episodes[i];
        std::memcpy(slot.name, record, kRecordNameBytes);
        slot.name[kNameLength] = 0;
        slot.length = sizes[i] - kRecordNameBytes;
        std::memcpy(slot.data, record + kRecordNameBytes, static_cast<std::size_t>(slot.length));
        record += sizes[i];
    }
    model.episodeCount = count;
    model.selectedEpisode = -1;
    model.selectedLevel = -1;
    return {};
}

FileResult LoadEpisodeFile(EditorModel& model, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail("The file could not be opened. " + ErrnoSentence(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) return Fail("The file could not be read. " + ErrnoSentence(errno));
    if (S_ISDIR(info.st_mode)) return Fail("The file could not be read. " + ErrnoSentence(EISDIR));
    if (!S_ISREG(info.st_mode)) return NotAnEpisodeFile("it is not a regular file.");
    if (info.st_size > kMaxFileBytes)
        return NotAnEpisodeFile("at " + std::to_string(info.st_size) + " bytes it is far too large.");

    std::vector<std::uint8_t> file;
    try {
        file.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return Fail("There is not enough memory to read the file.");
    }
    std::size_t done = 0;
    while (done < file.size()) {
        const ssize_t got = ::read(fd, file.data() + done, file.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail("The file could not be read. " + ErrnoSentence(errno));
        if (got == 0) return Fail("The file could not be read: it became shorter while it was read.");
        done += static_cast<std::size_t>(got);
    }
    return DecodeEpisodeFile(model, file);
}

FileResult EncodeEpisodeFile(EditorModel& model, std::vector<std::uint8_t>& out) {
    const int count = model.episodeCount;
    if (count < 0 || count > kMaxEpisodes) return Fail("The document's episode count is out of range.");

    std::vector<std::uint8_t> block;
    std::size_t blockSize = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t length = model.episodes[i].length;
        if (length < 0 || length > kEpisodeDataCapacity)
            return Fail("Episode " + std::to_string(i + 1) + " has a damaged data length.");
        blockSize += kRecordNameBytes + static_cast<std::size_t>(length);
    }
    block.reserve(blockSize);
    out.clear();
    out.reserve(kHeaderBytes + 4 * static_cast<std::size_t>(count) + blockSize + blockSize / 16 + 64 + 3);
    out.insert(out.end(), {'C', 'R', 'V', 'N'});
    AppendInt32(out, count);
    for (int i = 0; i < count; ++i) {
        EpisodeSlot& slot = model.episodes[i];
        AppendInt32(out, kRecordNameBytes + slot.length);
        NormaliseName(slot.name);
        block.insert(block.end(), slot.name, slot.name + kRecordNameBytes);
        block.insert(block.end(), slot.data, slot.data + slot.length);
    }

    if (lzo_init() != LZO_E_OK) return Fail("The compression library could not be started.");
    std::vector<std::uint8_t> work(LZO1X_999_MEM_COMPRESS);
    const std::size_t headerEnd = out.size();
    out.resize(headerEnd + blockSize + blockSize / 16 + 64 + 3);
    lzo_uint packed = 0;
    if (lzo1x_999_compress(block.data(), block.size(), out.data() + headerEnd, &packed, work.data()) != LZO_E_OK)
        return Fail("The episode data could not be compressed.");
    out.resize(headerEnd + packed);
    return {};
}

FileResult SaveEpisodeFile(EditorModel& model, const std::string& path) {
    std::vector<std::uint8_t> file;
    try {
        if (FileResult encoded = EncodeEpisodeFile(model, file); !encoded.ok) return encoded;
    } catch (const std::bad_alloc&) {
        return Fail("There is not enough memory to save the file.");
    }
    std::string failure = WriteFileAtomically(path, {file});
    if (!failure.empty()) return Fail("The file could not be saved. " + failure);
    return {};
}

}  // namespace corvane

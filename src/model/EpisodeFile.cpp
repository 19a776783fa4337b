/*
 * Converts between the editor model's episode slots and a file image: a header of signature, count
 * and record sizes, then one LZO1X block of name-and-data records. Loading reads a regular file
 * into memory and hands it to the decoder, which checks the header and unpacks into a temporary
 * block before it writes to the model. Saving and encoding share one packing step that checks the
 * slots, builds the header and compresses; they differ in where the two parts go. Failures come
 * back as refused outcomes, except that the in-memory encoder and decoder let std::bad_alloc
 * through to their callers.
 */
#include "model/EpisodeFile.h"

#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "model/AtomicFile.h"
#include "model/InputFile.h"

namespace corvane {

namespace {

constexpr int kHeaderBytes = 8;
constexpr int kRecordNameBytes = kNameLength;
constexpr std::int64_t kMaxRecordSize = kRecordNameBytes + kEpisodeDataCapacity;
// Far above any file this program writes (about 2 MiB at most); a larger file
// is refused before it is read into memory.
constexpr std::int64_t kMaxFileBytes = 64ll << 20;

// Little-endian, assembled as unsigned so that shifting into the top bit is well defined: the
// bytes 10 01 00 00 (hexadecimal) give 0x110, which is 272. The caller checks beforehand that four
// bytes are there.
std::int32_t ReadInt32(const std::uint8_t* bytes) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

Outcome Fail(std::string reason) { return Outcome::Refused(std::move(reason)); }

// An anonymous mapping for the buffers of a save (about 4.5 MiB at most),
// its pages mapped in one call rather than one fault at a time.
class Buffer {
public:
    // When this throws, the destructor does not run, so munmap is not handed a failed mapping. The
    // size must not be zero, which mmap refuses; Pack's request includes the compressor's work
    // memory and so is above zero.
    explicit Buffer(std::size_t size) : size_(size) {
        void* memory = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<std::uint8_t*>(memory);
    }
    ~Buffer() { ::munmap(data_, size_); }
    // A copy would unmap the same pages a second time.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    std::uint8_t* Data() const { return data_; }

private:
    std::size_t size_;
    std::uint8_t* data_ = nullptr;
};

Outcome NotAnEpisodeFile(const std::string& why) {
    return Fail("This is not an episode file: " + why);
}

}  // namespace

Outcome DecodeEpisodeFile(EditorModel& model, std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderBytes)
        return NotAnEpisodeFile("it is " + std::to_string(file.size()) + " bytes long, shorter than its 8-byte header.");
    // The first two signature bytes are not examined.
    if (file[2] != 'V' || file[3] != 'N') return NotAnEpisodeFile("it does not start with the signature CRVN.");
    const std::int32_t count = ReadInt32(&file[4]);
    if (count < 0 || count > kMaxEpisodes)
        return NotAnEpisodeFile("it announces " + std::to_string(count) + " episodes; a file holds 0 to 16.");
    // The count is known to be 0 to 16 here, so the conversion cannot wrap. Three episodes put the
    // compressed block at byte 8 + 4 * 3 = 20.
    const std::size_t headerEnd = kHeaderBytes + 4 * static_cast<std::size_t>(count);
    if (file.size() < headerEnd) return NotAnEpisodeFile("its header is cut off.");

    std::int32_t sizes[kMaxEpisodes];
    std::size_t blockSize = 0;
    for (int i = 0; i < count; ++i) {
        sizes[i] = ReadInt32(&file[kHeaderBytes + 4 * static_cast<std::size_t>(i)]);
        // The lower bound keeps the data length computed below from going negative; the upper one
        // keeps the data inside its slot. Together with the count limit they also bound the block
        // allocated from these sizes.
        if (sizes[i] < kRecordNameBytes || sizes[i] > kMaxRecordSize)
            return NotAnEpisodeFile("episode " + std::to_string(i + 1) + " announces " + std::to_string(sizes[i]) +
                                    " bytes; an episode takes 32 to 120039.");
        blockSize += static_cast<std::size_t>(sizes[i]);
    }

    if (lzo_init() != LZO_E_OK) return Fail("The compression library could not be started.");
    std::vector<std::uint8_t> block(blockSize + 1);  // never empty, so data() is a real buffer
    // Capacity on entry, bytes written on return. The spare byte of the vector is not offered to
    // the library.
    lzo_uint produced = blockSize;
    const std::span<const std::uint8_t> packed = file.subspan(headerEnd);
    const int status = lzo1x_decompress_safe(packed.data(), packed.size(), block.data(), &produced, nullptr);
    // A block that unpacks to fewer bytes still reports LZO_E_OK, so the length is compared as
    // well; one that unpacks to more reports an overrun.
    if (status != LZO_E_OK || produced != blockSize)
        return NotAnEpisodeFile(status == LZO_E_OK || status == LZO_E_OUTPUT_OVERRUN
                                    ? "its compressed block does not hold the announced " +
                                          std::to_string(blockSize) + " bytes."
                                    : "its compressed block is damaged.");

    // Nothing from here on can fail, which is what leaves the model untouched by a refused file.
    // Keep new checks and allocations above this line.
    const std::uint8_t* record = block.data();
    for (int i = 0; i < count; ++i) {
        EpisodeSlot& slot = model.episodes[i];
        std::memcpy(slot.name, record, kRecordNameBytes);
        // A name may fill its 32 bytes without a zero, so the slot has one more byte to end it.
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

Outcome LoadEpisodeFile(EditorModel& model, const std::string& path) {
    const OutcomeOf<int> opened = OpenRegularFileForReading(path);
    if (!opened) return Fail("The file could not be opened. " + opened.Reason());
    const int fd = opened.Value();
    // Closes the descriptor on every way out below, exceptions included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) return Fail("The file could not be read. " + ErrnoSentence(errno));
    if (info.st_size > kMaxFileBytes)
        return NotAnEpisodeFile("at " + std::to_string(info.st_size) + " bytes it is far too large.");

    std::vector<std::uint8_t> file;
    try {
        file.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return Fail("There is not enough memory to read the file.");
    }
    std::size_t done = 0;
    // A read may return fewer bytes than asked for, so it continues at the offset reached. Bytes
    // appended to the file after fstat are not read.
    while (done < file.size()) {
        const ssize_t got = ::read(fd, file.data() + done, file.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail("The file could not be read. " + ErrnoSentence(errno));
        if (got == 0) return Fail("The file could not be read: it became shorter while it was read.");
        done += static_cast<std::size_t>(got);
    }
    try {
        // Decoding allocates its block before it changes the model, so running out of memory here
        // also leaves the document as it was.
        return DecodeEpisodeFile(model, file);
    } catch (const std::bad_alloc&) {
        return Fail("There is not enough memory to read the file.");
    }
}

namespace {

// A saved file in two parts: the header, and the compressed block.
struct PackedFile {
    std::vector<std::uint8_t> header;
    std::unique_ptr<Buffer> buffer;  // block, compressed block and work memory
    // Points into buffer, so it is valid only as long as this PackedFile keeps that buffer.
    const std::uint8_t* block = nullptr;
    std::size_t blockSize = 0;
};

Outcome Pack(EditorModel& model, PackedFile& packed) {
    const int count = model.episodeCount;
    if (count < 0 || count > kMaxEpisodes) return Fail("The document's episode count is out of range.");

    std::size_t blockSize = 0;
    for (int i = 0; i < count; ++i) {
        // A bad length has to be refused before it enters the sum, because the sum sizes the
        // buffer and the length drives the copy below.
        const std::int32_t length = model.episodes[i].length;
        if (length < 0 || length > kEpisodeDataCapacity)
            return Fail("Episode " + std::to_string(i + 1) + " has a damaged data length.");
        blockSize += kRecordNameBytes + static_cast<std::size_t>(length);
    }
    packed.header = {'C', 'R', 'V', 'N'};
    AppendInt32(packed.header, count);
    // The library's bound for incompressible input.
    const std::size_t packedBound = blockSize + blockSize / 16 + 64 + 3;
    // One allocation cut into three parts in this order: work memory, the plain block, the
    // compressed output. With a block of 1600 bytes the output part gets 1600 + 100 + 67 = 1767.
    packed.buffer = std::make_unique<Buffer>(LZO1X_999_MEM_COMPRESS + blockSize + packedBound);
    std::uint8_t* const work = packed.buffer->Data();  // first: the library wants it aligned
    std::uint8_t* const block = work + LZO1X_999_MEM_COMPRESS;
    std::uint8_t* const out = block + blockSize;
    std::uint8_t* record = block;
    for (int i = 0; i < count; ++i) {
        EpisodeSlot& slot = model.episodes[i];
        // Sizes go into the header in the same order as the records go into the block; the decoder
        // relies on it to find where a record starts.
        AppendInt32(packed.header, kRecordNameBytes + slot.length);
        // Changes the name in the model itself, which is why the model is not const.
        NormaliseName(slot.name);
        std::memcpy(record, slot.name, kRecordNameBytes);
        std::memcpy(record + kRecordNameBytes, slot.data, static_cast<std::size_t>(slot.length));
        record += kRecordNameBytes + slot.length;
    }

    if (lzo_init() != LZO_E_OK) return Fail("The compression library could not be started.");
    lzo_uint size = 0;
    if (lzo1x_999_compress(block, blockSize, out, &size, work) != LZO_E_OK)
        return Fail("The episode data could not be compressed.");
    packed.block = out;
    packed.blockSize = size;
    return {};
}

}  // namespace

Outcome EncodeEpisodeFile(EditorModel& model, std::vector<std::uint8_t>& out) {
    PackedFile packed;
    if (Outcome result = Pack(model, packed); !result) return result;
    out = std::move(packed.header);
    out.insert(out.end(), packed.block, packed.block + packed.blockSize);
    return {};
}

Outcome SaveEpisodeFile(EditorModel& model, const std::string& path) {
    PackedFile packed;
    try {
        if (Outcome result = Pack(model, packed); !result) return result;
    } catch (const std::bad_alloc&) {
        return Fail("There is not enough memory to save the file.");
    }
    // The header and the block are passed as two spans, which saves joining them in memory; packed
    // has to outlive the call.
    const Outcome failure =
        WriteFileAtomically(path, {packed.header, std::span<const std::uint8_t>(packed.block, packed.blockSize)});
    if (!failure) return Fail("The file could not be saved. " + failure.Reason());
    return {};
}

}  // namespace corvane

// Arbitrary bytes as clipboard text pasted into the Image Editor. The parser
// never writes past its buffer; a picture it accepts loads into the editor,
// and what the editor copies back reads as the same picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "imageeditor/ImageEditor.h"
#include "model/Picture.h"
#include "imageeditor/PictureText.h"

namespace {

// The parser fills exactly the span it is given: a guard byte after a short
// span must stay as it was.
void CheckBounded(std::string_view text, std::size_t room) {
    std::uint8_t buffer[17];
    std::memset(buffer, 0xA5, sizeof buffer);
    const int count = corvane::ParsePictureText(text, std::span<std::uint8_t>(buffer, room));
    if (count < 0 || static_cast<std::size_t>(count) > room) std::abort();
    for (std::size_t i = room; i < sizeof buffer; ++i)
        if (buffer[i] != 0xA5) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto editor = std::make_unique<corvane::ImageEditorState>();
    static corvane::PictureSlot picture;
    static corvane::PictureSlot again;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    CheckBounded(text, size % 17);

    const bool read = corvane::ReadPictureText(text, picture).IsDone();
    corvane::ResetEditorState(*editor);
    const bool imported = corvane::ImportEditorPicture(*editor, text).IsDone();
    if (read != imported) std::abort();
    if (!read) return 0;

    // A picture that was read whole fits its slot.
    const int length = corvane::PictureLength(picture);
    if (length > corvane::kPictureCapacity) std::abort();

    // Written as text and read again: the same bytes.
    std::string written;
    corvane::WritePictureText(picture, written);
    if (!corvane::ReadPictureText(written, again)) std::abort();
    if (std::memcmp(picture, again, static_cast<std::size_t>(length)) != 0) std::abort();

    // The editor's copy of what it imported imports to the same picture.
    std::string exported;
    if (!corvane::ExportEditorPicture(*editor, exported)) std::abort();
    corvane::PictureSlot stored;
    std::memset(stored, 0, sizeof stored);
    if (corvane::StoreEditorPicture(*editor, stored, 0) != length) std::abort();
    if (!corvane::ReadPictureText(exported, again)) std::abort();
    if (std::memcmp(stored, again, static_cast<std::size_t>(length)) != 0) std::abort();
    return 0;
}

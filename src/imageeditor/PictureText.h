// Pictures as clipboard text: the bytes of a picture as decimal numbers
// separated by ", ". Reading accepts any separators and numbers in decimal,
// octal (leading 0) and hexadecimal (leading 0x).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/EditorModel.h"
#include "model/Outcome.h"

namespace corvane {

// Parses numbers into `out` (each kept modulo 256) until the text ends or `out`
// is full; returns how many were read. Bytes after them are left as they were.
//  - A number ends at any character other than 0-9, a-f, A-F.
//  - A leading 0 makes it octal, 0x (lower-case x) hexadecimal. A digit that
//    is not valid in the number's base is skipped without ending the number.
//  - Because a byte that reaches 0 counts as "nothing read yet", a 0 after
//    digits worth a multiple of 256 also switches to octal ("2560" reads 0).
int ParsePictureText(std::string_view text, std::span<std::uint8_t> out);

// Fills `picture` with 0, parses the text into it and is done when it holds
// at least the bytes its first two numbers announce. Otherwise refused with
// what is wrong with the text in a sentence for the user (no text, no numbers,
// only one number, a header announcing more bytes than a picture may take, or
// fewer numbers than the header announces).
Outcome ReadPictureText(std::string_view text, PictureSlot& picture);

// The picture's PictureLength bytes as "b0, b1, ..." (no line break). A header
// announcing more than the slot writes only the slot's bytes.
void WritePictureText(const PictureSlot& picture, std::string& text);

}  // namespace corvane

/*
 * Reads pictures from text as lists of byte values and writes them back. ParsePictureText is a
 * character-by-character scanner that keeps the current number's base and value. ReadPictureText
 * runs it into a slot, then compares the count read with the length the header bytes announce to
 * accept the picture or choose a refusal.
 */
#include "imageeditor/PictureText.h"

#include <algorithm>
#include <cstring>

#include "model/Picture.h"

namespace corvane {

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int ParsePictureText(std::string_view text, std::span<std::uint8_t> out) {
    const int capacity = static_cast<int>(out.size());
    int count = 0;
    int base = 10;
    unsigned byte = 0;
    bool inNumber = false;
    for (std::size_t i = 0; i < text.size() && count < capacity; ++i) {
        const char c = text[i];
        // A lone "0" ends up here too and is stored as 0. In "10" the byte is already 1, so the 0
        // is an ordinary digit.
        if (base == 10 && byte == 0 && c == '0') {
            base = 8;
            inNumber = true;
            continue;
        }
        // Elsewhere an x is a separator: "12x5" reads as 12 and 5.
        if (base == 8 && c == 'x') {
            base = 16;
            continue;
        }
        const int digit = DigitValue(c);
        if (digit >= 0) {
            // Letters a to f in ordinary words are too large for decimal and start no number.
            if (digit < base) {
                // Reducing at each digit prevents overflow: "300" goes 3, 30, 44.
                byte = (byte * base + digit) % 256;
                inNumber = true;
            }
            continue;
        }
        // Further separators in a row store nothing.
        if (inNumber) {
            out[count++] = static_cast<std::uint8_t>(byte);
            byte = 0;
            inNumber = false;
            base = 10;
        }
    }
    // The text may end without a separator after its last number.
    if (inNumber && count < capacity) out[count++] = static_cast<std::uint8_t>(byte);
    return count;
}

namespace {

bool OnlyBlanks(std::string_view text) {
    // Empty text counts as blank too.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// "a 40 x 64 picture (2 bits per pixel, with a mask) of 1282 bytes"
std::string Announced(const PictureSlot& picture) {
    const PictureHeader h = ReadPictureHeader(picture);
    return "a " + std::to_string(h.width) + " x " + std::to_string(h.height) + " picture (" +
                       std::to_string(h.depth) + (h.depth == 1 ? " bit" : " bits") + " per pixel" +
                       (h.masked ? ", with a mask" : "") + ") of " + std::to_string(PictureLength(picture)) +
                       " bytes";
}

}  // namespace

Outcome ReadPictureText(std::string_view text, PictureSlot& picture) {
    // Zeros make the header readable even if fewer than two numbers follow.
    std::memset(picture, 0, sizeof picture);
    const int count = ParsePictureText(text, picture);
    const int length = PictureLength(picture);
    // The count cannot exceed the slot, so a header announcing more than that fails here.
    if (count >= 2 && count >= length) return {};
    // The checks go from general to specific, as the header means something only once two numbers
    // were read.
    if (OnlyBlanks(text)) return Outcome::Refused("There is no text to read a picture from.");
    if (count == 0)
        return Outcome::Refused(
            "The text holds no numbers. A picture is written as its byte values, for example \"3, 1, 0\".");
    if (count == 1)
        return Outcome::Refused("The text holds only one number; a picture starts with the two numbers of its size.");
    if (length > kPictureCapacity)
        return Outcome::Refused("The first two numbers announce " + Announced(picture) + ", more than the " +
                                std::to_string(kPictureCapacity) + " bytes a picture may take.");
    return Outcome::Refused("The first two numbers announce " + Announced(picture) + ", but the text holds only " +
                            std::to_string(count) + " numbers.");
}

void WritePictureText(const PictureSlot& picture, std::string& text) {
    const int n = std::min(PictureLength(picture), kPictureCapacity);
    text.clear();
    // Up to three digits and a separator per byte.
    text.reserve(static_cast<std::size_t>(n) * 5);
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(picture[i]);
    }
}

}  // namespace corvane

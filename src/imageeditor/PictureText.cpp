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
        if (base == 10 && byte == 0 && c == '0') {
            base = 8;
            inNumber = true;
            continue;
        }
        if (base == 8 && c == 'x') {
            base = 16;
            continue;
        }
        const int digit = DigitValue(c);
        if (digit >= 0) {
            if (digit < base) {
                byte = (byte * base + digit) % 256;
                inNumber = true;
            }
            continue;
        }
        if (inNumber) {
            out[count++] = static_cast<std::uint8_t>(byte);
            byte = 0;
            inNumber = false;
            base = 10;
        }
    }
    if (inNumber && count < capacity) out[count++] = static_cast<std::uint8_t>(byte);
    return count;
}

bool ReadPictureText(std::string_view text, PictureSlot& picture) {
    std::memset(picture, 0, sizeof picture);
    const int count = ParsePictureText(text, picture);
    return count >= 2 && count >= PictureLength(picture);
}

void WritePictureText(const PictureSlot& picture, std::string& text) {
    const int n = std::min(PictureLength(picture), kPictureCapacity);
    text.clear();
    text.reserve(static_cast<std::size_t>(n) * 5);
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(picture[i]);
    }
}

}  // namespace corvane

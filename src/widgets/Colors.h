// The model's colours (0xRRGGBB) as Qt colours, always opaque.
#pragma once

#include <QColor>
#include <cstdint>

namespace corvane {

inline QRgb OpaqueRgb(std::uint32_t rgb) { return static_cast<QRgb>(rgb | 0xFF000000u); }
inline QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(OpaqueRgb(rgb)); }

// The text colour (0xRRGGBB) that reads on `background`: black on light
// colours, white on dark ones, by the background's luminance.
constexpr std::uint32_t ContrastTextColor(std::uint32_t background) {
    const std::uint32_t r = (background >> 16) & 0xFF, g = (background >> 8) & 0xFF, b = background & 0xFF;
    return r * 299 + g * 587 + b * 114 >= 128 * 1000 ? 0x000000 : 0xFFFFFF;
}

}  // namespace corvane

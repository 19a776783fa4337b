// The model's colours (0xRRGGBB) as Qt colours, always opaque.
#pragma once

#include <QColor>
#include <cstdint>

namespace corvane {

inline QRgb OpaqueRgb(std::uint32_t rgb) { return static_cast<QRgb>(rgb | 0xFF000000u); }
inline QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(OpaqueRgb(rgb)); }

}  // namespace corvane

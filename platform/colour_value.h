#pragma once
#include <QColor>
#include <cstdint>

// The tables keep colours as 32-bit RGB values: red in the lowest byte, then
// green, then blue (red + 256 × green + 65536 × blue). Bits above the third
// byte carry no colour and are ignored.
inline QColor ColourToQt(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

inline int32_t ColourFromQt(const QColor& colour) {
    return static_cast<int32_t>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

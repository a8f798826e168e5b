#pragma once
#include <QColor>
#include <cstdint>

#include "rules/world_tables.h"

// The tables keep colours as 32-bit RGB values: red in the lowest byte, then
// green, then blue. Bits above the third byte carry no colour and are ignored.
inline QColor ColourToQt(int32_t value) {
    return QColor(ColourRed(value), ColourGreen(value), ColourBlue(value));
}

inline int32_t ColourFromQt(const QColor& colour) {
    return RgbColour(colour.red(), colour.green(), colour.blue());
}

#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

#include "rules/rounding.h"

// Positions in the world tables and the window layouts are twips (1/1440
// inch); drawing works in pixels. Tx and Ty, the twips per pixel, are 15
// whatever the screen: a high-density screen is handled by Qt's device pixel
// ratio, so the logical pixel stays 1/96 inch.
constexpr double Tx = 15.0;
constexpr double Ty = 15.0;
// Every conversion below serves both axes.
static_assert(Tx == Ty);

// The nearest whole number, a half going to the even neighbour (7.5 -> 8,
// 6.5 -> 6). Out-of-range values are clamped and NaN gives 0, so a bad
// coordinate can never overflow.
inline int RoundToEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(RoundHalfEven(value), kLow, kHigh));
}

// Exact: X / Tx, floating and not rounded.
inline double TwipsToPixelsExact(double twips) { return twips / Tx; }

// Rounded: whole(X / Tx), a half going to the even neighbour.
inline int TwipsToPixelsRounded(double twips) { return RoundToEven(twips / Tx); }

// Truncated: X \ round(Tx), integer division dropping the fraction.
inline int TwipsToPixelsTruncated(int twips) { return twips / RoundToEven(Tx); }

// A length of n pixels added to a position in twips: n × Tx, not rounded.
inline double PixelsToTwips(double pixels) { return pixels * Tx; }

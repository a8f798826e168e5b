#pragma once
#include <cmath>

// The nearest whole number, a half going to the even neighbour (2.5 gives 2,
// 3.5 gives 4), whatever rounding mode the floating-point unit is in.
inline double RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

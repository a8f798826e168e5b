/*
 * Checks RoundToEven and the twip and pixel conversions built on it, at 15 twips to a pixel (3000
 * twips are 200 pixels, 3 pixels are 45 twips). Halves go to the even neighbour on both signs, NaN
 * gives 0, and values past int's range clamp to its limits.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/twips.h"

TEST(Twips, RoundingSendsHalvesToTheEvenNeighbour) {
    struct Case {
        double Value;
        int Expected;
    };
    const Case cases[] = {{7.5, 8},   {6.5, 6},   {0.5, 0},   {1.5, 2},  {2.4999, 2},
                          {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {-6.5, -6}, {-2.6, -3}};
    for (const Case& c : cases) EXPECT_EQ(RoundToEven(c.Value), c.Expected) << c.Value;
}

TEST(Twips, RoundingClampsValuesNoIntHolds) {
    EXPECT_EQ(RoundToEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToEven(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToEven(-1e300), std::numeric_limits<int>::min());
}

TEST(Twips, ExactRoundedAndTruncatedConversions) {
    struct Case {
        int Twips;
        double Exact;
        int Rounded;
        int Truncated;
    };
    // 23 twips are 1.533 pixels, which rounds to 2 and truncates to 1; -22 twips are -1.467
    // pixels, which truncates toward zero to -1 rather than down to -2.
    const Case cases[] = {
        {3000, 200.0, 200, 200}, {0, 0.0, 0, 0},        {14, 14.0 / 15, 1, 0},
        {22, 22.0 / 15, 1, 1},   {23, 23.0 / 15, 2, 1}, {225, 15.0, 15, 15},
        {57, 3.8, 4, 3},         {8, 8.0 / 15, 1, 0},   {-22, -22.0 / 15, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TwipsToPixelsExact(c.Twips), c.Exact) << c.Twips;
        EXPECT_EQ(TwipsToPixelsRounded(c.Twips), c.Rounded) << c.Twips;
        EXPECT_EQ(TwipsToPixelsTruncated(c.Twips), c.Truncated) << c.Twips;
    }
    EXPECT_DOUBLE_EQ(PixelsToTwips(3), 45.0);
    // A position of 7.5 pixels in twips rounds to the even pixel.
    EXPECT_EQ(TwipsToPixelsRounded(112.5), 8);
    EXPECT_EQ(TwipsToPixelsRounded(97.5), 6);
}

/*
 * Checks the shared generator behind RandomBetween and RandomFraction: its ranges, reproducibility
 * under SeedRandomForTest, and the queue of scripted fractions that is served before any drawn
 * value. TearDown reseeds from the system so that a fixed seed never carries over into other
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "rules/random.h"

namespace {

class Random : public ::testing::Test {
protected:
    void TearDown() override { SeedRandomFromSystem(); }
};

TEST_F(Random, RandomBetweenStaysInItsRangeAndReachesEveryValue) {
    struct Case {
        std::int16_t Lo, Hi;
    };
    // Case{3, 1} passes the bounds reversed, and Case{-32768, 32767} spans all 65536 16-bit
    // values, so the range width must not overflow.
    for (const Case c : {Case{1, 3}, Case{5, 5}, Case{-3, -1}, Case{0, 1}, Case{1, 8}, Case{3, 1},
                         Case{-32768, 32767}}) {
        const int lo = std::min(c.Lo, c.Hi);
        const int hi = std::max(c.Lo, c.Hi);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int value = RandomBetween(c.Lo, c.Hi);
            ASSERT_GE(value, lo) << c.Lo << ".." << c.Hi;
            ASSERT_LE(value, hi) << c.Lo << ".." << c.Hi;
            seen.insert(value);
        }
        // Only ranges of fewer than ten values must show every value within the 2000 draws.
        if (hi - lo < 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1)) << c.Lo << ".." << c.Hi;
        }
    }
}

TEST_F(Random, DrawsWithinOneClockTickStillDiffer) {
    // The frozen clock of the test seed is the worst case: every reseed sees
    // the same time, as in a fast Blitz.
    SeedRandomForTest(12345);
    std::set<int> seen;
    // Ten thousand draws of 1 to 6 must reach all six values.
    for (int i = 0; i < 10000; ++i) seen.insert(RandomBetween(1, 6));
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(Random, AFixedSeedReproducesTheSequence) {
    auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 50; ++i) values.push_back(RandomBetween(1, 1000));
        // The fraction is scaled to an integer so the whole sequence compares exactly.
        values.push_back(static_cast<int>(RandomFraction() * 1e6));
        return values;
    };
    SeedRandomForTest(42);
    const auto first = draw();
    SeedRandomForTest(42);
    EXPECT_EQ(draw(), first);
    SeedRandomForTest(43);
    EXPECT_NE(draw(), first);
}

TEST_F(Random, FractionsLieInTheHalfOpenUnitInterval) {
    double lowest = 1.0, highest = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double x = RandomFraction();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}

TEST_F(Random, QueuedFractionsComeFirstInOrderAndSurviveReseeding) {
    // Scripted values are served in order: -0.5 comes out as 0, 1.0 as just below 1, and NaN as 0.
    QueueRandomFractionsForTest({0.25, 0.0, 0.999, -0.5, 1.0, std::nan("")});
    EXPECT_EQ(QueuedRandomFractionsLeft(), 6u);
    EXPECT_EQ(RandomFraction(), 0.25);
    // Reseed leaves the queued fractions in place.
    Reseed();
    EXPECT_EQ(RandomFraction(), 0.0);
    // floor(8 × 0.999 + 1) = 8.
    EXPECT_EQ(RandomBetween(1, 8), 8);
    // Values outside [0, 1) are pulled to its ends.
    EXPECT_EQ(RandomFraction(), 0.0);
    EXPECT_LT(RandomFraction(), 1.0);
    EXPECT_EQ(RandomFraction(), 0.0);
    EXPECT_EQ(QueuedRandomFractionsLeft(), 0u);
    const double own = RandomFraction();
    EXPECT_GE(own, 0.0);
    EXPECT_LT(own, 1.0);

    QueueRandomFractionsForTest({0.5});
    // SeedRandomFromSystem empties the queue, unlike Reseed above.
    SeedRandomFromSystem();
    EXPECT_EQ(QueuedRandomFractionsLeft(), 0u);
}

}  // namespace

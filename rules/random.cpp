/*
 * Supplies the program's random fractions from a xoshiro256** generator, seeded once from the
 * clock and the system entropy source, with SplitMix spreading each seed word. Reseed folds the
 * current clock ticks into the state instead of restarting it, and RandomBetween reseeds before
 * every draw. Tests can freeze the clock mixing and fix the seed, or queue exact fractions that
 * RandomFraction hands out before it touches the generator. SeedRandomFromSystem undoes both.
 */
#include "rules/random.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <random>

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// xoshiro256**: small, fast and good enough for dice.
struct Generator {
    std::array<std::uint64_t, 4> State{};

    void Seed(std::uint64_t seed) {
        for (auto& word : State) word = SplitMix(seed);
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(State[1] * 5, 7) * 9;
        const std::uint64_t t = State[1] << 17;
        State[2] ^= State[0];
        State[3] ^= State[1];
        State[1] ^= State[2];
        State[0] ^= State[3];
        State[2] ^= t;
        State[3] = Rotl(State[3], 45);
        return result;
    }

    // Adds entropy without throwing away what is already there.
    void Mix(std::uint64_t bits) {
        State[0] ^= SplitMix(bits);
        State[1] += SplitMix(bits);
        // An all-zero state would leave the generator at zero for good, so it is nudged out.
        if (State[0] == 0 && State[1] == 0 && State[2] == 0 && State[3] == 0) State[0] = 1;
        Next();
    }
};

std::uint64_t SystemSeed() {
    std::uint64_t seed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // A system without an entropy source throws here; the clock alone still
    // gives a game its dice.
    try {
        std::random_device device;
        const std::uint64_t high = device();
        const std::uint64_t low = device();
        seed ^= (high << 32) ^ low;
    } catch (const std::exception&) {
    }
    return seed;
}

bool ClockFrozen = false;
std::deque<double> QueuedFractions;

Generator& TheGenerator() {
    // Seeded from the system on first use only; later seeding goes through Seed or Mix.
    static Generator generator = [] {
        Generator g;
        g.Seed(SystemSeed());
        return g;
    }();
    return generator;
}

std::uint64_t ClockBits() {
    // A frozen clock mixes in a constant, so a seeded test replays the same sequence through every
    // Reseed.
    if (ClockFrozen) return 0;
    return static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

double RandomFraction() {
    if (!QueuedFractions.empty()) {
        const double forced = QueuedFractions.front();
        QueuedFractions.pop_front();
        return forced;
    }
    // The top 53 bits give every double in [0, 1) on a 2^-53 grid.
    return static_cast<double>(TheGenerator().Next() >> 11) * 0x1.0p-53;
}

void Reseed() { TheGenerator().Mix(ClockBits()); }

std::int16_t RandomBetween(std::int16_t lo, std::int16_t hi) {
    // Swapped bounds are drawn over the same range.
    if (lo > hi) std::swap(lo, hi);
    Reseed();
    const int range = hi - lo + 1;
    // Example: 1..6 with fraction 0.99 gives floor(5.94 + 1) = 6; the clamp keeps rounding at the
    // top from reaching 7.
    const int value = static_cast<int>(std::floor(range * RandomFraction() + lo));
    return static_cast<std::int16_t>(std::clamp(value, static_cast<int>(lo), static_cast<int>(hi)));
}

void SeedRandomForTest(std::uint64_t seed) {
    ClockFrozen = true;
    QueuedFractions.clear();
    TheGenerator().Seed(seed);
}

void QueueRandomFractionsForTest(const std::vector<double>& fractions) {
    for (const double f : fractions) {
        // Queued values are kept below 1 and NaN becomes 0, so a caller that floors range ×
        // fraction stays inside its range.
        const double inRange = std::isnan(f) ? 0.0 : std::clamp(f, 0.0, std::nextafter(1.0, 0.0));
        QueuedFractions.push_back(inRange);
    }
}

std::size_t QueuedRandomFractionsLeft() { return QueuedFractions.size(); }

void SeedRandomFromSystem() {
    ClockFrozen = false;
    QueuedFractions.clear();
    TheGenerator().Seed(SystemSeed());
}

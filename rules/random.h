#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One program-wide generator for every draw of the game. It is seeded once
// from the system; Reseed mixes fresh clock bits into it and never restarts
// it, so draws made within one tick of the clock still differ.

// A uniform draw from [0, 1).
double RandomFraction();

// Mixes fresh clock bits into the generator.
void Reseed();

// Reseeds, then returns a whole number from lo to hi inclusive, each with
// the same chance (floor of (hi - lo + 1) x draw + lo). With lo > hi the two
// bounds are swapped.
std::int16_t RandomBetween(std::int16_t lo, std::int16_t hi);

// For tests: restarts the generator from `seed`, forgets queued draws and
// freezes the clock that Reseed reads, so the same calls give the same
// numbers.
void SeedRandomForTest(std::uint64_t seed);

// For tests: the next draws of RandomFraction (RandomBetween's too) are
// these, in order, before the generator takes over again. Reseeding leaves
// them queued, so a round that reseeds still gets the forced rolls. A value
// outside [0, 1) is pulled to the nearest end of it.
void QueueRandomFractionsForTest(const std::vector<double>& fractions);
// Queued draws not yet taken.
std::size_t QueuedRandomFractionsLeft();

// Back to normal play: a fresh seed from the system, a running clock and no
// queued draws.
void SeedRandomFromSystem();

#pragma once
#include <algorithm>
#include <cstdint>

// The counters of a general that only grow (Player.Casualties, Recruited
// and Liquidated). A real game stays far below this bound: a turn raises at
// most 32,767 armies and a game lasts at most 32,767 turns. A saved game
// holding more is refused, and growth stops at the bound, so the counters
// never overflow and a game that reached the bound still saves and loads.
inline constexpr std::int32_t MaxGeneralCounter = 1'000'000'000;

// Adds `amount` to `counter`, kept within 0..MaxGeneralCounter.
inline void CountUp(std::int32_t& counter, std::int64_t amount = 1) {
    counter = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{counter} + amount, 0, MaxGeneralCounter));
}

#pragma once
#include <cstdint>
#include <string>

// Air and sea invasions: what is left of a general's new armies once they
// have landed, and which countries the sea cannot reach.

inline constexpr std::int16_t AirInvasion = 0;
inline constexpr std::int16_t SeaInvasion = 1;
// A country holds at most this many armies; landed armies beyond it are lost
// and counted nowhere.
inline constexpr std::int32_t MostLandedArmies = 99;

struct InvasionLanding {
    std::int32_t Landed = 0;  // armies that occupy the country, 1..99
    std::int32_t Lost = 0;  // armies lost in the landing (not those cut off at 99)
};

// `newArmies`: what is left after the defenders were paid for. The air costs
// a quarter, the sea a tenth (any mode but SeaInvasion flies), rounded to the
// nearest whole number with halves to even; at least 1 lands.
InvasionLanding LandInvasion(std::int32_t newArmies, std::int16_t mode);

// True for the countries with no coastline, matched on the name with leading
// and trailing blanks cut, exactly (case counts).
bool IsLandLocked(const std::string& name);

#pragma once
#include <cstdint>

// The army mix of a country's owner: mechanised, infantry and air shares,
// from the average wealth and air indices of every country that owner
// holds. A country nobody owns is taken alone. Without the lower limit of 1
// on each share the three add up to 10.
void ComputeOwnerBars(std::int16_t country, std::int32_t& mech, std::int32_t& inf,
                      std::int32_t& air, std::int16_t& total);

// What a country fights with in Real World Simulation: the mechanised share
// plus the air share of its owner's mix.
std::int32_t BattleStrength(std::int16_t country);

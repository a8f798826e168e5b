#pragma once
#include <cstdint>
#include <string>

#include "rules/world_records.h"

// What became of loading or writing the world: on failure, a message that
// names the file and the fault, ready to show to the user.
struct WorldDataResult {
    bool Ok = false;
    std::string Message;
};

// The world data files below a program folder.
std::string CountryDataFilePath(const std::string& programFolder);
std::string ContinentDataFilePath(const std::string& programFolder);

// Reads both world data files below `programFolder` whole and validates them,
// touching no table and creating no file. On failure `world` is not usable.
WorldDataResult ReadWorldData(const std::string& programFolder, WorldData& world);

// Writes both world data files below `programFolder` (creating resource/),
// each through a temporary file renamed over the old one. For the world
// generator and test fixtures; the game itself never writes them.
WorldDataResult WriteWorldData(const std::string& programFolder, const WorldData& world);

// The values derived from a country record when it is loaded: floor in double
// precision, plus one, clamped to 16 bits. A population of 0 or below gives 1.
std::int16_t DeriveWealth(float gdp, float population);
std::int16_t DerivePopIndex(float population);
std::int16_t DeriveAirIndex(std::int16_t rawAirIndex);

// Empties every live table in place, whatever the state of the world files:
// the countries (keeping the population and wealth indices derived from the
// loaded world), the generals, the per-general tables, and GeneralNames back
// to the default names. The game state values are left as they are.
void ResetLiveTables();

// Loads the world below AppPath and resets every table: the names, the
// palette colours, the static world tables with their derived values, and
// empty live tables (ResetLiveTables). The game state values are left as
// they are. On failure the static tables keep the world loaded before, the
// live tables are emptied all the same, and the result names the fault.
[[nodiscard]] WorldDataResult InitWorldData();

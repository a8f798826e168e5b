/*
 * Defines the shared world tables declared in the header; all have static storage, so they hold
 * zeros or default-constructed values until something fills them.
 */
#include "rules/world_tables.h"

std::array<CountryInfo, MaxCountries + 1> CountryInfos;
std::array<ContinentInfo, MaxContinents + 1> Continents;
std::array<std::string, MaxGenerals + 1> IdeologyNames;
std::array<std::string, MaxGenerals + 1> DefaultGeneralNames;
std::array<std::int32_t, MaxGenerals + 1> IdeologyColours{};

std::array<CountryState, MaxCountries + 1> Countries;
std::array<Player, MaxGenerals + 1> Players;
std::array<FixedText<18>, MaxGenerals + 1> GeneralNames;
std::array<std::int16_t, MaxGenerals + 1> RevoltTurns{};
std::array<std::int16_t, MaxGenerals + 1> ComputerStage{};
std::array<std::int16_t, MaxGenerals + 1> ComputerBase{};
std::array<std::int16_t, MaxGenerals + 1> ArmiesEarned{};
std::array<std::array<std::int16_t, MaxGenerals + 1>, MaxContinents + 1> OwnedContinentSnapshot{};
AttackHistoryTable AttackHistory;
// One row of 206 counters for each of the nine general indexes; row 0 and column 0 follow the
// header's unused-element-0 rule.
std::array<std::array<std::int16_t, MaxCountries + 1>, MaxGenerals + 1> TimesConquered{};
std::array<std::int16_t, MaxAttackableRows + 1> AttackableList{};

std::int16_t CountryCount = 0;
std::int16_t ContinentCount = 0;
std::int32_t NeutralColour = 0;
std::int32_t BorderColour = 0;
// The eight ideology colours and eight shades are separate scalars; IdeologyColours above is the
// indexed table.
std::int32_t IdeologyColour1 = 0, IdeologyColour2 = 0, IdeologyColour3 = 0, IdeologyColour4 = 0;
std::int32_t IdeologyColour5 = 0, IdeologyColour6 = 0, IdeologyColour7 = 0, IdeologyColour8 = 0;
std::int32_t IdeologyShade1 = 0, IdeologyShade2 = 0, IdeologyShade3 = 0, IdeologyShade4 = 0;
std::int32_t IdeologyShade5 = 0, IdeologyShade6 = 0, IdeologyShade7 = 0, IdeologyShade8 = 0;

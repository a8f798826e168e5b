#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "rules/fixed_text.h"

// The world tables every part of the game shares. Every table is indexed
// from 1 with element 0 kept empty, and has a fixed size: a reset empties it
// in place and never reallocates, so an index held by a loop that is
// suspended in a wait stays valid.

inline constexpr int MaxCountries = 205;
inline constexpr int MaxContinents = 6;
inline constexpr int MaxGenerals = 8;
inline constexpr int MaxNeighbours = 15;
inline constexpr int MaxGatewayPaths = 4;
inline constexpr int MaxPathSteps = 15;
inline constexpr int MaxSeedPoints = 20;
inline constexpr int MaxContinentLinks = 4;
inline constexpr int MaxAttackableRows = 15;

// Colours are red + 256 × green + 65536 × blue.
constexpr std::int32_t RgbColour(int red, int green, int blue) {
    return static_cast<std::int32_t>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int ColourRed(std::int32_t colour) { return colour & 0xFF; }
constexpr int ColourGreen(std::int32_t colour) { return (colour >> 8) & 0xFF; }
constexpr int ColourBlue(std::int32_t colour) { return (colour >> 16) & 0xFF; }

// A gateway path: Steps 1..15 are the countries of the path in order,
// 0 = no step; Steps[0] is not used.
struct CountryPath {
    std::array<std::int16_t, MaxPathSteps + 1> Steps{};
    bool operator==(const CountryPath&) const = default;
};

// Flood-fill seed points 1..20, in twips; a list ends at the first X of 0.
struct SeedPoints {
    std::array<std::int16_t, MaxSeedPoints + 1> X{};
    std::array<std::int16_t, MaxSeedPoints + 1> Y{};
    bool operator==(const SeedPoints&) const = default;
};

// Static data of one country, from the country data file.
struct CountryInfo {
    FixedText<35> Name;
    std::int16_t Continent = 0;  // 1..6
    std::int16_t Reserved1 = 0;
    FixedText<21> Capital;
    std::int16_t ButtonX = 0;  // country point on the continent map, twips
    std::int16_t ButtonY = 0;
    std::int16_t LabelLeft = 0;  // name rectangle on the continent map, twips
    std::int16_t LabelTop = 0;
    std::int16_t LabelRight = 0;
    std::int16_t LabelBottom = 0;
    float Population = 0.0f;
    float GDP = 0.0f;
    std::int16_t AirIndex = 0;  // raw in the file, the derived index once loaded
    std::int16_t OverseasNeighbour = 0;  // 0 = none
    std::int16_t Reserved2 = 0;
    std::array<std::int16_t, MaxNeighbours + 1> Neighbours{};  // slots 1..15, used slots first, 0 = empty
    std::array<CountryPath, MaxGatewayPaths + 1> GatewayPaths{};  // slots 1..4, toward continent link k
    SeedPoints ContinentSeeds;
    SeedPoints WorldSeeds;  // point 1 is also the label spot and the hit-test centre
    std::int16_t PointerX = 0;  // start of the hover pointer lines, twips
    std::int16_t PointerY = 0;
    std::int16_t PinX = 0;  // small flag and army count, twips
    std::int16_t PinY = 0;
    std::int16_t Reserved3 = 0;
    FixedText<24> ReservedText;
    bool operator==(const CountryInfo&) const = default;
};

// Live state of one country.
struct CountryState {
    std::int16_t Owner = 0;  // general 1..8, 0 = nobody
    std::int16_t Ideology = 0;  // 1..8
    std::int16_t SupportedPlayer = 0;  // a revolt returns the country to him
    std::int16_t OccupationArmies = 0;  // armies needed to prevent a revolution
    std::int16_t Armies = 0;  // 0..99
    std::int16_t PopIndex = 0;  // derived at load
    std::int32_t Colour = 0;  // the owner's colour, or NeutralColour
    std::int16_t Wealth = 0;  // derived at load
    bool operator==(const CountryState&) const = default;
};

// One arrow of a continent map toward another continent; a slot whose
// GatewayCountry is 0 is empty.
struct ContinentLink {
    std::int16_t GatewayCountry = 0;
    std::int16_t ArrowX = 0;  // twips
    std::int16_t ArrowY = 0;
    std::int16_t Reserved1 = 0;
    std::int16_t Reserved2 = 0;
    std::int16_t FarCountry = 0;
    std::int16_t Reserved3 = 0;
    std::int16_t Direction = 0;  // 1..4, which arrow picture
    FixedText<38> Caption;
    bool operator==(const ContinentLink&) const = default;
};

// Static data of one continent: countries FirstCountry..LastCountry.
struct ContinentInfo {
    FixedText<15> Name;
    std::int16_t FirstCountry = 0;
    std::int16_t LastCountry = 0;
    std::int16_t Reserved = 0;
    std::int16_t Bonus = 0;
    std::array<ContinentLink, MaxContinentLinks + 1> Links{};  // slots 1..4
    FixedText<500> Description;
    bool operator==(const ContinentInfo&) const = default;
};

inline constexpr char PlayerKindHuman[] = "h";
inline constexpr char PlayerKindComputer[] = "c";
inline constexpr std::int16_t PlayerInPlay = 0;
inline constexpr std::int16_t PlayerOut = 5;  // empty slot, surrendered or deposed

// One general.
struct Player {
    FixedText<18> Name;
    FixedText<1> Kind;  // PlayerKindHuman or PlayerKindComputer
    std::int16_t Status = 0;  // PlayerInPlay or PlayerOut
    std::int16_t Ideology = 0;  // 1..8, also his colour
    std::int16_t Photo = 0;
    std::int16_t BaseCountry = 0;  // 0 = drawn at random
    std::int32_t Colour = 0;
    std::int16_t Reserved1 = 0;
    std::int16_t Reserved2 = 0;
    std::int16_t Reserved3 = 0;
    std::int32_t Casualties = 0;
    std::int32_t Recruited = 0;
    std::int32_t Liquidated = 0;
    std::int16_t Flag = 0;
    FixedText<10> ReservedText;
    bool operator==(const Player&) const = default;
};

// Recent attacks of the computer general: rows -1..6, columns 0..2.
class AttackHistoryTable {
public:
    static constexpr int FirstRow = -1;
    static constexpr int LastRow = 6;
    std::int16_t& operator()(int row, int column) { return Rows_.at(row - FirstRow).at(column); }
    std::int16_t operator()(int row, int column) const { return Rows_.at(row - FirstRow).at(column); }
    void Clear() { Rows_ = {}; }
    bool operator==(const AttackHistoryTable&) const = default;

private:
    std::array<std::array<std::int16_t, 3>, LastRow - FirstRow + 1> Rows_{};
};

// Static tables, filled by InitWorldData.
extern std::array<CountryInfo, MaxCountries + 1> CountryInfos;
extern std::array<ContinentInfo, MaxContinents + 1> Continents;
extern std::array<std::string, MaxGenerals + 1> IdeologyNames;
extern std::array<std::string, MaxGenerals + 1> DefaultGeneralNames;
extern std::array<std::int32_t, MaxGenerals + 1> IdeologyColours;

// Live tables, emptied by InitWorldData.
extern std::array<CountryState, MaxCountries + 1> Countries;
extern std::array<Player, MaxGenerals + 1> Players;
extern std::array<FixedText<18>, MaxGenerals + 1> GeneralNames;
extern std::array<std::int16_t, MaxGenerals + 1> RevoltTurns;
extern std::array<std::int16_t, MaxGenerals + 1> ComputerStage;
extern std::array<std::int16_t, MaxGenerals + 1> ComputerBase;
extern std::array<std::int16_t, MaxGenerals + 1> ArmiesEarned;
// Indexed [continent 0..6][general 0..8].
extern std::array<std::array<std::int16_t, MaxGenerals + 1>, MaxContinents + 1> OwnedContinentSnapshot;
extern AttackHistoryTable AttackHistory;
// How many times each computer general has conquered each country in this
// game. Indexed [general 0..8][country 0..205]; not saved.
extern std::array<std::array<std::int16_t, MaxCountries + 1>, MaxGenerals + 1> TimesConquered;
extern std::array<std::int16_t, MaxAttackableRows + 1> AttackableList;

// Scalars.
extern std::int16_t CountryCount;  // 205 once the world is loaded
extern std::int16_t ContinentCount;  // 6 once the world is loaded
inline constexpr char NewLine[] = "\r\n";

// The countries a loop may visit: CountryCount kept inside the table, so a
// table that was never loaded (0) or a bad count cannot index past its end.
inline int LoadedCountries() { return CountryCount < 0 ? 0 : CountryCount > MaxCountries ? MaxCountries : CountryCount; }
inline bool IsLoadedCountry(int n) { return n >= 1 && n <= LoadedCountries(); }
inline bool IsGeneralSlot(int g) { return g >= 1 && g <= MaxGenerals; }
extern std::int32_t NeutralColour;
extern std::int32_t BorderColour;
extern std::int32_t IdeologyColour1, IdeologyColour2, IdeologyColour3, IdeologyColour4;
extern std::int32_t IdeologyColour5, IdeologyColour6, IdeologyColour7, IdeologyColour8;
extern std::int32_t IdeologyShade1, IdeologyShade2, IdeologyShade3, IdeologyShade4;
extern std::int32_t IdeologyShade5, IdeologyShade6, IdeologyShade7, IdeologyShade8;

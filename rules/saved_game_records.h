#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rules/game_state.h"
#include "rules/world_records.h"
#include "rules/world_tables.h"

// The packed saved game and rank file: fields in order, no gaps, 16-bit and
// 32-bit integers little-endian, text one byte a character (Latin-1).

// Per country: Owner, Ideology, SupportedPlayer, OccupationArmies, Armies
// (16-bit each) and Colour (32-bit).
inline constexpr std::size_t SavedCountrySize = 14;
// 2,902 bytes plus 85 for each general; the tables hold eight.
constexpr std::size_t SavedGameSizeFor(int generals) { return 2902 + 85 * static_cast<std::size_t>(generals); }
inline constexpr std::size_t SavedGameFileSize = SavedGameSizeFor(MaxGenerals);  // 3,582
inline constexpr std::size_t SavedPlayerCountOffset = SavedCountrySize * MaxCountries;  // 2,870

inline constexpr std::size_t RankRecordSize = 119;
inline constexpr std::size_t RankInfoFileSize = RankRecordSize * (MaxGenerals + 1);  // 1,071

// Everything a saved game holds, in file order. Element 0 of every table is
// not saved; PopIndex and Wealth of the countries are not saved either.
struct SavedGame {
    std::array<CountryState, MaxCountries + 1> Countries{};
    std::int16_t PlayerCount = MaxGenerals;
    std::int16_t RevolutionMode = 0;
    std::int16_t RealWorldMode = 0;
    std::int16_t AllConquered = 0;
    std::int16_t ReservedOption = 0;
    std::int16_t CurrentPlayer = 0;
    std::int16_t NewArmies = 0;
    std::int16_t TurnNumber = 1;
    std::array<std::int16_t, MaxGenerals + 1> ComputerStage{};
    std::array<std::int16_t, MaxGenerals + 1> ComputerBase{};
    std::int16_t ReservedWord1 = 0;
    std::array<Player, MaxGenerals + 1> Players{};
    std::array<FixedText<18>, MaxGenerals + 1> GeneralNames{};
    std::array<std::int16_t, MaxGenerals + 1> RevoltTurns{};
    std::int16_t AllowAirSea = 0;
    std::int16_t AllowSurrenders = 0;
    std::int16_t AllowLongTransfers = 0;
    std::int16_t PlayerTurns = 0;
    std::int16_t Difficulty = 1;
    std::int16_t ReservedWord2 = 0;
    std::int16_t ReservedWord3 = 0;
    bool operator==(const SavedGame&) const = default;
};

// Packs a game of eight generals: SavedGameFileSize bytes.
std::vector<std::uint8_t> PackSavedGame(const SavedGame& game);

// Unpacks a saved game and checks it whole: its length, its general count
// and every value that indexes a table or has a fixed range. On failure
// `fault` says what is wrong and `game` is not usable.
bool UnpackSavedGame(std::span<const std::uint8_t> bytes, SavedGame& game, std::string& fault);

void PackRankInfo(const RankInfo& rank, std::span<std::uint8_t, RankRecordSize> out);
RankInfo UnpackRankInfo(std::span<const std::uint8_t, RankRecordSize> in);

// The rank file: record k (1..9) holds ranks[k - 1]; RankInfoFileSize bytes.
std::vector<std::uint8_t> PackRankInfoFile(const std::array<RankInfo, MaxGenerals + 1>& ranks);
// Unpacks and checks a rank file whole, like UnpackSavedGame.
bool UnpackRankInfoFile(std::span<const std::uint8_t> bytes, std::array<RankInfo, MaxGenerals + 1>& ranks,
                        std::string& fault);

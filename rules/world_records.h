#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/world_tables.h"

// Packed records of the world data files and the general record of the saved
// game: fields in order, no gaps, little-endian, text one byte a character.
inline constexpr std::size_t CountryRecordSize = 438;
inline constexpr std::size_t ContinentRecordSize = 739;
inline constexpr std::size_t PlayerRecordSize = 61;
inline constexpr std::size_t CountryDataFileSize = CountryRecordSize * MaxCountries;  // 89,790
inline constexpr std::size_t ContinentDataFileSize = ContinentRecordSize * MaxContinents;  // 4,434

inline constexpr char CountryDataFileName[] = "scountry.kzd";
inline constexpr char ContinentDataFileName[] = "sworld.kzd";

void PackCountryInfo(const CountryInfo& info, std::span<std::uint8_t, CountryRecordSize> out);
CountryInfo UnpackCountryInfo(std::span<const std::uint8_t, CountryRecordSize> in);

void PackContinentInfo(const ContinentInfo& info, std::span<std::uint8_t, ContinentRecordSize> out);
ContinentInfo UnpackContinentInfo(std::span<const std::uint8_t, ContinentRecordSize> in);

void PackPlayer(const Player& player, std::span<std::uint8_t, PlayerRecordSize> out);
Player UnpackPlayer(std::span<const std::uint8_t, PlayerRecordSize> in);

// The content of both world data files, as read (AirIndex still raw).
struct WorldData {
    std::array<CountryInfo, MaxCountries + 1> CountryInfos{};
    std::array<ContinentInfo, MaxContinents + 1> Continents{};
};

// Whole files: record n (n from 1) starts at record size × (n - 1); no header.
std::vector<std::uint8_t> PackCountryDataFile(const WorldData& world);
std::vector<std::uint8_t> PackContinentDataFile(const WorldData& world);
void UnpackCountryDataFile(std::span<const std::uint8_t, CountryDataFileSize> in, WorldData& world);
void UnpackContinentDataFile(std::span<const std::uint8_t, ContinentDataFileSize> in, WorldData& world);

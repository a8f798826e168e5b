#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rules/fixed_text.h"
#include "rules/world_tables.h"

// The hall of fame: the ten emperors who won with the fewest own armies lost
// in battle, kept in "emperors.hof" in the program folder between games,
// and drawn on the winner window.

struct HallOfFameEntry {
    FixedText<14> Name;  // the winner's name, cut to 14 characters
    std::int32_t Casualties = 0;  // the sort key, fewest first
    std::int32_t Recruited = 0;
    std::int32_t Liquidated = 0;
    bool operator==(const HallOfFameEntry&) const = default;
};

inline constexpr char HallOfFameFileName[] = "emperors.hof";
inline constexpr int HallOfFameRows = 10;
// Record k (1..10) is row k: name, casualties, recruited, liquidated.
inline constexpr std::size_t HallOfFameRecordSize = 26;
inline constexpr std::size_t HallOfFameFileSize = HallOfFameRecordSize * HallOfFameRows;  // 260

// Rows 1..10; row 0 stays empty.
using HallOfFameTable = std::array<HallOfFameEntry, HallOfFameRows + 1>;

std::string HallOfFameFilePath();

// Ten rows named "Ardel" with all numbers 0.
HallOfFameTable NewHallOfFameTable();

// A row nobody holds: casualties and recruited both below 1, so an emperor
// who lost no army keeps his place.
bool IsEmptyHallOfFameRow(const HallOfFameEntry& row);

// The row 1..10 a winner with these casualties takes: the first that is
// empty or holds at least as many (he goes above his equals); 0 when none.
int HallOfFamePlace(const HallOfFameTable& table, std::int32_t casualties);

// Rows place..9 move down one, the last drops out, and `winner` takes row
// `place` (1..10).
void EnterHallOfFame(HallOfFameTable& table, int place, const Player& winner);

std::vector<std::uint8_t> PackHallOfFame(const HallOfFameTable& table);
// Rows from as many whole records as `bytes` holds (at most ten); the rows
// without one keep what `table` had.
void UnpackHallOfFame(std::span<const std::uint8_t> bytes, HallOfFameTable& table);

// What became of a call: the row the winner took (0 for none) and, on
// failure, a message naming the file and the fault, ready to show.
struct HallOfFameResult {
    bool Ok = true;
    std::string Message;
    int Place = 0;
};

// Reads the table (a missing or empty file gives the new table), enters the
// general numbered Winner unless `viewOnly` is set, draws the table on the
// winner window, and writes it back through a temporary file, but only when
// it gained an entry or the file was missing or empty. A file that cannot be
// read whole is never written: the fault is reported and the table drawn
// from what could be read.
HallOfFameResult HallOfFame(std::int16_t viewOnly);

// The winner window's Clear: deletes the file, so the next call starts a
// new table. Anything but a plain file under that name is left alone.
void ClearHallOfFame();

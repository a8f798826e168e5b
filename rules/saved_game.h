#pragma once
#include <cstdint>
#include <string>

// Saved games, one file per slot in the program folder, and the rank file of
// a hosted internet game beside its save. Local and internet games use
// different names; slot 100 is the game a joining player received.
inline constexpr char LocalSavedGamePrefix[] = "savednormalgame.00";
inline constexpr char InternetSavedGamePrefix[] = "savedorbalgame.00";
inline constexpr char RankInfoFilePrefix[] = "savedrankinfo.00";
inline constexpr char TransferredGameFileName[] = "qzdfiles/tempgame.kzd";
inline constexpr std::int16_t FirstSaveSlot = 1;
inline constexpr std::int16_t LastSaveSlot = 8;
inline constexpr std::int16_t TransferredGameSlot = 100;

// What became of a save or a load: on failure, a message that names the
// file and the fault, ready to show to the user, and the same naming the
// file without its folder, for the status log.
struct SavedGameResult {
    bool Ok = false;
    std::string Message;
    std::string LogMessage;
};

// Paths below AppPath. The saved game's name follows InternetMode; the slot's
// digits end the numbered names ("savednormalgame.003" for slot 3).
std::string SavedGameFilePath(std::int16_t slot);
std::string RankInfoFilePath(std::int16_t slot);
std::string TransferredGameFilePath();

// Saves the running game into slot 1..8, each file through a temporary file
// renamed over the old one, so a failed save leaves the slot's last save as
// it was. A TurnNumber of 0 becomes 1 first. In internet play with
// SendRankings set the rank file is written too (after GameId and
// FinishCounter went into the header record), together with the game: both
// are replaced or neither is. Rankings the load would refuse are left out
// with a line in the status log, and the game is saved all the same. An
// internet save without a rank file removes the slot's older one.
[[nodiscard]] SavedGameResult SaveGame(std::int16_t slot);

// Loads slot 1..8, or the transferred game for slot 100. The file is read
// and checked whole first; on failure nothing changes. For a hosting
// machine's internet slot the rank file is read and checked too; a damaged
// one is logged and the game loads without its rankings. Then the tables
// take the saved values, each general's colour follows his ideology, an
// internet slot's rank file is removed, and: in internet play GameUnderway
// is set; in local play the world map is repainted and GameUnderway
// cleared. The world must be loaded.
[[nodiscard]] SavedGameResult LoadGame(std::int16_t slot);

// Loads internet slot 1..8 for this machine to host, the game and its rank
// file together, as LoadGame does on a hosting machine, with two
// differences: the rank file is read whether or not hosting has begun, and
// it stays beside the game. Without a usable rank file the game ranks from
// nothing (empty records, no GameId, finish counter 0).
[[nodiscard]] SavedGameResult LoadHostedGame(std::int16_t slot);

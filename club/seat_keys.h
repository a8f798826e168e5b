#pragma once
#include <string>

// The player's seat keys: the key a game host gave his program when he took
// a general there, which proves him that general's player when he comes
// back, also after a restart of his program. Kept beside the player profile
// in "qzdfiles/seatkeys.kzd", readable by its owner only and always written
// whole, one line a key: the host's address, the game port and the user
// name, then the key sealed as the profile's password is, with the key that
// lives in the user's private configuration folder; so the settings folder
// alone gives none of them away. The newest SeatKeysKept are kept.
inline constexpr int SeatKeysKept = 16;

std::string SeatKeysPath();

// Keeps `key` for `host`, `port` and `name`, in place of any before it;
// false, with `fault` saying why, when it could not be written.
bool KeepSeatKey(const std::string& host, int port, const std::string& name, const std::string& key,
                 std::string& fault);

// The key kept for `host`, `port` and `name`; empty when there is none (or
// it no longer opens).
std::string SeatKeyFor(const std::string& host, int port, const std::string& name);

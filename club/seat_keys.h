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
//
// A file damaged on disk (cut short, written over) costs only what it no
// longer holds: every whole line is read and kept at the next write, and
// the reading says what could not be read.
inline constexpr int SeatKeysKept = 16;

std::string SeatKeysPath();

// Keeps `key` for `host`, `port` and `name`, in place of any before it;
// false, with `fault` saying why, when it could not be written: the file is
// then as it was, or still missing.
bool KeepSeatKey(const std::string& host, int port, const std::string& name, const std::string& key,
                 std::string& fault);

// What the program holds for one host, port and name, read from the file.
struct SeatKeyReading {
    std::string Key;  // empty when it holds none that opens
    // For the player, when he could miss it: what of the file could not be
    // read, and that it holds no readable key for that name and host
    // because of it. Empty when the whole file was read (or there is none)
    // and its key, if it was there, opened.
    std::string Note;
    // Why it holds no key for that name and host, for the player: the file
    // could not be read, was emptied or is too long to be read whole; the
    // key kept for it is damaged, or the key that sealed it is gone; or none
    // was ever kept for it. Empty when it holds one.
    std::string NoKey;
};
SeatKeyReading ReadSeatKey(const std::string& host, int port, const std::string& name);

// The key kept for `host`, `port` and `name`; empty when there is none (or
// it no longer opens).
std::string SeatKeyFor(const std::string& host, int port, const std::string& name);

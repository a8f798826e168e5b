#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The game options file "gameconfig.kzd" in the program folder: six lines,
// CR LF: music effects off, sound off, a folder line (kept, never read),
// map style, music score off, tool tips. Numbers have a leading blank when
// not negative.

// -1 while the game options dialog is loaded, else 0.
extern std::int16_t ConfigFormOpen;

struct GameOptions {
    std::int16_t MusicEffectsOff = 0;
    std::int16_t SoundOff = 0;
    std::string FolderLine;
    std::int16_t VideoOption = 0;
    std::int16_t MusicScoreOff = 0;
    std::int16_t ToolTipsOn = 0;
    bool operator==(const GameOptions&) const = default;
};

std::string GameOptionsPath();

// One value line: its leading decimal number (blanks first, a sign, digits,
// a fraction and an exponent), rounded half to even; 0 when it has none or
// when it does not fit 16 bits.
std::int16_t ReadOptionValue(std::string_view line);

// The file's values; lines that are missing read as empty (value 0). An
// unreadable file reads as all empty. Lines are cut at a sane length.
GameOptions ReadGameOptionsFile(const std::string& path);

// The six lines as they are written.
std::string GameOptionsText(const GameOptions& options);

// Rewrites the whole file through a temporary file; false, with the old
// file untouched, when it cannot be written.
bool WriteGameOptionsFile(const std::string& path, const GameOptions& options);

// The start-up read: a missing or empty file is created with the defaults
// (" 0", " 0", the program folder, " 0", " 0", " 1"); otherwise its values
// set MusicEffectsOff, SoundOff, VideoOption, MusicScoreOff and ToolTipsOn.
// A map style outside 0..3 reads as 0, so it never reaches the painters.
void LoadGameOptions();

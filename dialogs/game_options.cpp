/*
 * Reads, writes and loads the six-line options file in the program folder, and holds the
 * ConfigFormOpen flag. The lines are, in order: music effects off, sound off, a folder line kept
 * as text, video option, music score off and tool tips on. ReadOptionValue turns a line's leading
 * number into a 16-bit integer, and ReadGameOptionsFile and GameOptionsText map lines to fields
 * and back. LoadGameOptions sets the globals at start, writing a default file when none with
 * content exists.
 */
#include "dialogs/game_options.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <span>

#include "rules/app_state.h"
#include "rules/number_text.h"
#include "rules/rounding.h"
#include "rules/sound_options.h"
#include "rules/whole_file.h"
#include "rules/window_state.h"

// -1 while a ConfigForm is up, 0 otherwise.
std::int16_t ConfigFormOpen = 0;

namespace {
constexpr int OptionLines = 6;
// Longer lines are outside input gone wrong; the folder line keeps this much.
constexpr std::size_t MaxLineLength = 4096;
// The options file never holds more than its six short lines and a folder.
constexpr std::streamoff MaxFileLength = 64 * 1024;

bool Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string GameOptionsPath() { return AppPath + "/gameconfig.kzd"; }

// Reads the leading number of a line and ignores anything after it: blanks, an optional sign,
// digits, an optional fraction, then an exponent marked e, E, d or D, taken only when a digit
// follows. "1D2" gives 100 and "12abc" gives 12.
std::int16_t ReadOptionValue(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string number;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) number += line[i++];
    bool digits = false;
    while (i < line.size() && Digit(line[i])) {
        number += line[i++];
        digits = true;
    }
    if (i < line.size() && line[i] == '.') {
        number += line[i++];
        while (i < line.size() && Digit(line[i])) {
            number += line[i++];
            digits = true;
        }
    }
    // "-", "." or text without digits gives 0.
    if (!digits) return 0;
    if (i + 1 < line.size() && (line[i] == 'e' || line[i] == 'E' || line[i] == 'd' || line[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) exponent += line[j++];
        if (j < line.size() && Digit(line[j])) {
            while (j < line.size() && Digit(line[j]) && exponent.size() < 8) exponent += line[j++];
            number += exponent;
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // Infinite values, and values outside the 16-bit range after rounding, give 0 rather than a
    // clamped value.
    if (!std::isfinite(value)) return 0;
    const double rounded = RoundHalfEven(value);
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(rounded);
}

GameOptions ReadGameOptionsFile(const std::string& path) {
    GameOptions options;
    std::ifstream file(path, std::ios::binary);
    std::string lines[OptionLines];
    if (file) {
        file.seekg(0, std::ios::end);
        const std::streamoff length = file.tellg();
        file.seekg(0);
        // An empty file, or one longer than 64 KB, reads as six empty lines, so every number is 0
        // and the folder line is empty.
        if (length > 0 && length <= MaxFileLength) {
            for (std::string& line : lines) {
                if (!std::getline(file, line)) break;
                // Stripping the carriage return lets files written with CRLF, as GameOptionsText
                // writes them, read back the same.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.size() > MaxLineLength) line.resize(MaxLineLength);
            }
        }
    }
    options.MusicEffectsOff = ReadOptionValue(lines[0]);
    options.SoundOff = ReadOptionValue(lines[1]);
    options.FolderLine = lines[2];
    options.VideoOption = ReadOptionValue(lines[3]);
    options.MusicScoreOff = ReadOptionValue(lines[4]);
    options.ToolTipsOn = ReadOptionValue(lines[5]);
    return options;
}

std::string GameOptionsText(const GameOptions& options) {
    std::string text;
    for (const std::string& line :
         {NumberText(options.MusicEffectsOff), NumberText(options.SoundOff), options.FolderLine,
          NumberText(options.VideoOption), NumberText(options.MusicScoreOff), NumberText(options.ToolTipsOn)}) {
        text += line;
        // Each line ends in CRLF, including the last.
        text += "\r\n";
    }
    return text;
}

bool WriteGameOptionsFile(const std::string& path, const GameOptions& options) {
    const std::string text = GameOptionsText(options);
    std::string fault;
    // The reason text from WriteFileReplacing is dropped; only success or failure is returned.
    return WriteFileReplacing(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), fault);
}

void LoadGameOptions() {
    const std::string path = GameOptionsPath();
    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    // Missing, unreadable and zero-length files all count as empty.
    const bool empty = !probe || probe.tellg() <= 0;
    probe.close();
    if (empty) {
        GameOptions defaults;
        defaults.FolderLine = AppPath;
        defaults.ToolTipsOn = 1;
        WriteGameOptionsFile(path, defaults);
        // The globals take these defaults even when writing the file failed.
        MusicEffectsOff = SoundOff = VideoOption = MusicScoreOff = 0;
        ToolTipsOn = 1;
        return;
    }
    const GameOptions options = ReadGameOptionsFile(path);
    MusicEffectsOff = options.MusicEffectsOff;
    SoundOff = options.SoundOff;
    // Video options outside 0..3 become 0: a file value of 7 gives 0.
    VideoOption = options.VideoOption >= 0 && options.VideoOption <= 3 ? options.VideoOption : 0;
    MusicScoreOff = options.MusicScoreOff;
    ToolTipsOn = options.ToolTipsOn;
}

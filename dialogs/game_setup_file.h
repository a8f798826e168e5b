#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The set-up of a new game (eight player slots and the game options) and the
// 73-line text file that holds it: the preferences file of each mode and the
// named set-up files the user saves and loads. Plain C++, so the reader can
// be tested and fed hostile files without a window.

inline constexpr int SetupSlots = 8;
inline constexpr int SetupFileLines = 73;
inline constexpr int SetupLinesPerSlot = 7;
inline constexpr int MaxIdeologyIndex = 7;
inline constexpr int MaxFlagNumber = 212;
inline constexpr int MaxPhotoNumber = 23;
// Flag numbers from here on are the ideology flags: 205 + ideology index.
inline constexpr int IdeologyFlagBase = 205;
// Set-up files travel between users: a line is read up to this many bytes,
// a name, type or base keeps this many characters, and the reader looks at
// no more of a file than this.
inline constexpr std::size_t MaxSetupLineBytes = 256;
inline constexpr std::size_t MaxSetupText = 64;
inline constexpr std::size_t MaxSetupFileBytes = 64 * 1024;

inline constexpr char RandomCountryCaption[] = "~ Random Country ~";
inline constexpr char UseIdeologyFlagCaption[] = "~ Use Ideology Flag ~";
inline constexpr char TypeHuman[] = "Human";
inline constexpr char TypeComputer[] = "Computer";
inline constexpr char TypeOrbalPlayer[] = "OrbalPlayer";

// One player slot as the new-game dialog shows it.
struct SlotSetup {
    bool Ticked = false;
    int Ideology = 0;  // index 0..7: the general's ideology is index + 1
    int Flag = 0;  // 0..212: the general's flag is number + 1
    int Photo = 0;  // 0..23: the general's photo is number + 1
    std::string Name;  // as shown; the general's record keeps 18 characters
    std::string Type;  // TypeHuman, TypeComputer or TypeOrbalPlayer
    std::string Base;  // a country's trimmed name or RandomCountryCaption
    bool operator==(const SlotSetup&) const = default;
};

// The whole set-up. The four option values mirror the dialog's option
// buttons; the three "Allow" values are the ticks of its check buttons.
struct GameSetup {
    std::array<SlotSetup, SetupSlots> Slots;  // element k is slot k + 1
    std::int16_t Difficulty = 1;  // 1 "Normal (56 Armies)", 2 "Expert (30 Armies)"
    std::int16_t RevolutionMode = 0;  // 0 on, 1 on showing the armies for occupation, 2 off
    std::int16_t RealWorldMode = 0;  // 0 Normal Mode, -1 Real World Simulation
    std::int16_t AllConquered = 0;  // 0 all neutral, -1 all conquered
    bool AllowAirSea = false;
    bool AllowSurrenders = true;
    bool AllowLongTransfers = true;
    bool operator==(const GameSetup&) const = default;
};

// The default name of slot k (0..7): DefaultGeneralNames(k + 1).
std::string DefaultSlotName(int k);
// Slot k as designed: ticked for slots 1 and 2, its own ideology, that
// ideology's flag and photo k, the default name, "Human" for slot 1 and
// "Computer" for the others ("OrbalPlayer" for all in internet play), a
// random base.
SlotSetup DefaultSlot(int k, bool internet);
GameSetup DefaultGameSetup(bool internet);
// Gives every slot its default ideology, flag and photo; the rest stays.
void RestoreDefaultPictures(GameSetup& setup);

// The number at the start of a line: blanks skipped, an optional sign,
// digits and an optional fraction, rounded half to even. None for a line
// that does not start with a number. Far too large numbers come back as a
// value no range accepts.
std::optional<long> ReadSetupNumber(std::string_view line);

// Text as a set-up file keeps it: without control characters, at most
// MaxSetupText characters.
std::string SetupText(std::string_view text);

// A file's bytes as its lines: at most SetupFileLines, each ended by LF (a CR
// before it dropped), cut to MaxSetupLineBytes, control characters removed.
std::vector<std::string> SplitSetupLines(std::string_view bytes);

// Applies the lines of a set-up file to `setup` as the dialog reads them. A
// line that is missing (a short file), or that does not hold a number in its
// value's range, keeps the value already there. The options follow their
// buttons: any number but 2 on line 57 is Normal, any but 0 or 1 on line 58
// turns revolutions off, and Real World Simulation refuses All Conquered.
// Eight ideology indexes that are no permutation of 0..7 give every slot its
// own ideology back.
void ApplySetupLines(const std::vector<std::string>& lines, GameSetup& setup);

// The 73 lines of `setup`, each ended by CR LF, in Latin-1.
std::string FormatGameSetup(const GameSetup& setup);

// Reads a set-up file into `setup`: the slots first get their default
// ideology, flag and photo, then the file (created empty when it is missing)
// is read, when it holds anything. Nothing is reported: a file that cannot
// be read leaves the state as it stands.
void LoadGameSetupFile(const std::string& path, GameSetup& setup);

// Writes `setup` to `path` through a temporary file renamed over the old one.
// On failure the old file stays and `fault` says why.
bool SaveGameSetupFile(const std::string& path, const GameSetup& setup, std::string& fault);

// The preferences file of a mode below AppPath: "qzdfiles/orbalpreferences.kzd"
// in internet play, "qzdfiles/preferences.kzd" in local play.
std::string PreferencesFilePath(bool internet);

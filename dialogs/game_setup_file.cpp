#include "dialogs/game_setup_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>

#include "rules/app_state.h"
#include "rules/number_text.h"
#include "rules/rounding.h"
#include "rules/whole_file.h"
#include "rules/world_tables.h"

namespace fs = std::filesystem;

namespace {

// Used while the world data (and with it DefaultGeneralNames) is not loaded.
constexpr const char* BuiltInNames[SetupSlots] = {"Player 1",    "'Revu' Diraziv", "Peril L. Port", "Data Buss",
                                                  "Floppy Dreiv", "Baad Sektor",    "Cap Slocke",    "Sharey Ware"};

// Past this the number is far outside every range; it stops growing so it
// cannot overflow.
constexpr double NumberCeiling = 1.0e12;
constexpr int OptionsFirstLine = SetupSlots * SetupLinesPerSlot + 1;  // 57

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Text for the file without control characters, so a name can never add or
// split a line.
std::string FileText(const std::string& text) {
    std::string kept = text;
    // Bytes from 0x80 up stay, so Latin-1 names survive; only bytes below 0x20 and DEL are
    // removed.
    std::erase_if(kept, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return kept;
}

// Holds the lines by reference, so it must not outlive the vector. A missing line gives no number
// and leaves a text target as it was.
class SetupLines {
public:
    explicit SetupLines(const std::vector<std::string>& lines) : Lines(lines) {}
    // Line n (1-based), or nothing past the end of the file.
    const std::string* Line(int n) const {
        return n >= 1 && n <= static_cast<int>(Lines.size()) ? &Lines[static_cast<std::size_t>(n - 1)] : nullptr;
    }
    std::optional<long> Number(int n) const {
        const std::string* line = Line(n);
        if (!line) return std::nullopt;
        return ReadSetupNumber(*line);
    }
    // The number of line n when it lies in lo..hi.
    std::optional<int> Ranged(int n, int lo, int hi) const {
        // Example: " 9" on an ideology line (0..7) gives nothing, so the slot keeps its ideology.
        const std::optional<long> value = Number(n);
        if (!value || *value < lo || *value > hi) return std::nullopt;
        return static_cast<int>(*value);
    }
    void Text(int n, std::string& target) const {
        if (const std::string* line = Line(n)) target = SetupText(*line);
    }

private:
    const std::vector<std::string>& Lines;
};

// Eight values, each in 0..7 and none repeated, cover all of 0..7, so the first index that is out
// of range or repeated fails the check.
bool IsPermutation(const GameSetup& setup) {
    std::array<bool, SetupSlots> held{};
    for (const SlotSetup& slot : setup.Slots) {
        if (slot.Ideology < 0 || slot.Ideology > MaxIdeologyIndex || held[static_cast<std::size_t>(slot.Ideology)])
            return false;
        held[static_cast<std::size_t>(slot.Ideology)] = true;
    }
    return true;
}

}  // namespace

std::string DefaultSlotName(int k) {
    if (k < 0 || k >= SetupSlots) return "";
    // DefaultGeneralNames is indexed from 1; an empty entry is taken to mean the world data is not
    // loaded yet.
    const std::string& loaded = DefaultGeneralNames[static_cast<std::size_t>(k + 1)];
    return loaded.empty() ? BuiltInNames[k] : loaded;
}

SlotSetup DefaultSlot(int k, bool internet) {
    SlotSetup slot;
    slot.Ticked = k < 2;
    slot.Ideology = k;
    slot.Flag = IdeologyFlagBase + k;
    slot.Photo = k;
    slot.Name = DefaultSlotName(k);
    slot.Type = internet ? TypeOrbalPlayer : k == 0 ? TypeHuman : TypeComputer;
    slot.Base = RandomCountryCaption;
    return slot;
}

GameSetup DefaultGameSetup(bool internet) {
    GameSetup setup;
    for (int k = 0; k < SetupSlots; ++k) setup.Slots[static_cast<std::size_t>(k)] = DefaultSlot(k, internet);
    return setup;
}

void RestoreDefaultPictures(GameSetup& setup) {
    for (int k = 0; k < SetupSlots; ++k) {
        SlotSetup& slot = setup.Slots[static_cast<std::size_t>(k)];
        slot.Ideology = k;
        slot.Flag = IdeologyFlagBase + k;
        slot.Photo = k;
    }
}

std::string SetupText(std::string_view text) {
    std::string kept = FileText(std::string(text));
    if (kept.size() > MaxSetupText) kept.resize(MaxSetupText);
    return kept;
}

// Example: "  -2.5x" takes the sign, reads 2.5, rounds half to even to 2 and returns -2; " 3.5"
// gives 4; "-" gives none. Text after the number is ignored.
std::optional<long> ReadSetupNumber(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    double value = 0.0;
    bool digits = false;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
        digits = true;
        // Once the value reaches NumberCeiling further digits are dropped, so a long run of digits
        // cannot grow the double without bound; the min below then caps it.
        if (value < NumberCeiling) value = value * 10.0 + (line[i] - '0');
    }
    if (i < line.size() && line[i] == '.') {
        double scale = 0.1;
        for (++i; i < line.size() && IsDigit(line[i]); ++i) {
            digits = true;
            value += (line[i] - '0') * scale;
            scale /= 10.0;
        }
    }
    if (!digits) return std::nullopt;
    value = std::min(RoundHalfEven(value), NumberCeiling);
    return static_cast<long>(negative ? -value : value);
}

std::vector<std::string> SplitSetupLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final LF adds no empty line, since the loop stops when start reaches the end.
    while (start < bytes.size() && lines.size() < static_cast<std::size_t>(SetupFileLines)) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        // The cut to MaxSetupLineBytes happens before filtering, and the CR of CR LF is removed
        // with the other control bytes.
        std::string_view raw = bytes.substr(start, std::min(end - start, MaxSetupLineBytes));
        std::string line;
        for (char c : raw)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) line.push_back(c);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void ApplySetupLines(const std::vector<std::string>& lines, GameSetup& setup) {
    const SetupLines file(lines);
    for (int k = 0; k < SetupSlots; ++k) {
        SlotSetup& slot = setup.Slots[static_cast<std::size_t>(k)];
        const int first = k * SetupLinesPerSlot + 1;
        if (const auto tick = file.Ranged(first, 0, 1)) slot.Ticked = *tick == 1;
        if (const auto ideology = file.Ranged(first + 1, 0, MaxIdeologyIndex)) slot.Ideology = *ideology;
        if (const auto flag = file.Ranged(first + 2, 0, MaxFlagNumber)) slot.Flag = *flag;
        if (const auto photo = file.Ranged(first + 3, 0, MaxPhotoNumber)) slot.Photo = *photo;
        file.Text(first + 4, slot.Name);
        file.Text(first + 5, slot.Type);
        file.Text(first + 6, slot.Base);
    }
    // Two slots of one ideology would share a colour and a people.
    if (!IsPermutation(setup))
        for (int k = 0; k < SetupSlots; ++k) setup.Slots[static_cast<std::size_t>(k)].Ideology = k;

    const int line = OptionsFirstLine;
    if (const auto difficulty = file.Number(line)) setup.Difficulty = *difficulty == 2 ? 2 : 1;
    if (const auto revolutions = file.Number(line + 1))
        setup.RevolutionMode = static_cast<std::int16_t>(*revolutions == 0 ? 0 : *revolutions == 1 ? 1 : 2);
    if (const auto realWorld = file.Number(line + 2)) {
        setup.RealWorldMode = *realWorld != 0 ? -1 : 0;
        if (setup.RealWorldMode) setup.AllConquered = 0;
    }
    if (const auto conquered = file.Number(line + 3)) setup.AllConquered = *conquered != 0 && !setup.RealWorldMode ? -1 : 0;
    if (const auto airSea = file.Number(line + 4)) setup.AllowAirSea = *airSea != 0;
    if (const auto surrenders = file.Number(line + 5)) setup.AllowSurrenders = *surrenders != 0;
    if (const auto transfers = file.Number(line + 6)) setup.AllowLongTransfers = *transfers != 0;
}

// Tick and option values go through NumberText, ideology, flag and photo through to_string, and
// the three allow ticks are written as "-1" or " 0".
std::string FormatGameSetup(const GameSetup& setup) {
    std::string text;
    auto put = [&text](const std::string& line) { text += line + NewLine; };
    for (const SlotSetup& slot : setup.Slots) {
        put(NumberText(slot.Ticked ? 1 : 0));
        put(std::to_string(slot.Ideology));
        put(std::to_string(slot.Flag));
        put(std::to_string(slot.Photo));
        put(FileText(slot.Name));
        put(FileText(slot.Type));
        put(FileText(slot.Base));
    }
    put(NumberText(setup.Difficulty));
    put(NumberText(setup.RevolutionMode));
    put(NumberText(setup.RealWorldMode));
    put(NumberText(setup.AllConquered));
    for (bool allow : {setup.AllowAirSea, setup.AllowSurrenders, setup.AllowLongTransfers}) put(allow ? "-1" : " 0");
    for (int i = 0; i < SetupFileLines - OptionsFirstLine - 6; ++i) put("");
    return text;
}

void LoadGameSetupFile(const std::string& path, GameSetup& setup) {
    // Done first, so a missing, empty or unreadable file still leaves the default pictures.
    RestoreDefaultPictures(setup);
    std::error_code error;
    // Only a definite absence creates the file; append mode does not truncate, and the stream
    // closes on return.
    if (!fs::exists(path, error) && !error) {
        // Created empty, so the next start of a game in this mode finds it.
        std::ofstream create(path, std::ios::binary | std::ios::app);
        return;
    }
    if (!fs::is_regular_file(path, error)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    // Reads up to MaxSetupFileBytes and shrinks the buffer to what gcount reports, so the tail of
    // a longer file is ignored.
    std::string bytes(MaxSetupFileBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (bytes.empty()) return;
    ApplySetupLines(SplitSetupLines(bytes), setup);
}

bool SaveGameSetupFile(const std::string& path, const GameSetup& setup, std::string& fault) {
    const std::string text = FormatGameSetup(setup);
    // The text's bytes are written unchanged.
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return WriteFileReplacing(path, std::span<const std::uint8_t>(data, text.size()), fault);
}

std::string PreferencesFilePath(bool internet) {
    return AppPath + (internet ? "/qzdfiles/orbalpreferences.kzd" : "/qzdfiles/preferences.kzd");
}

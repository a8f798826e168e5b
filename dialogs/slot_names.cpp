/*
 * Reads, writes and tests the names of the eight saved-game slots. ReadSlotNames fills elements 1
 * to 8 of a SlotNameList from the file's lines, and WriteSlotNames writes them back as eight CR LF
 * lines through WriteFileReplacing. The three tests decide how a name shows, whether a load face
 * may offer it and whether OK accepts it.
 */
#include "dialogs/slot_names.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/whole_file.h"

namespace {
constexpr int kSlots = 8;
// The reader gives up after this many lines, as the file only ever needs 8.
constexpr int kMostLines = 501;

}  // namespace

std::string SlotNamesPath(const char* fileName) { return AppPath + "/" + fileName; }

SlotNameList ReadSlotNames(const std::string& path) {
    SlotNameList names;
    { std::ofstream create(path, std::ios::binary | std::ios::app); }
    // Anything else than a file (a folder, say) reads as no names at all,
    // and so does a file whose reading fails.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return names;
    std::ifstream file(path, std::ios::binary);
    if (!file) return names;
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return names;
    }
    std::size_t at = 0;
    // CR LF counts as one line break. "a\r\nb" gives slots "a" and "b", while "a\r\rb" gives "a",
    // an empty slot, then "b".
    for (int line = 1; line <= kMostLines && at < text.size(); ++line) {
        const std::size_t end = text.find_first_of("\r\n", at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        if (line <= kSlots) names[line] = text.substr(at, stop - at);
        if (end == std::string::npos) break;
        at = end + 1;
        if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    }
    return names;
}

bool WriteSlotNames(const std::string& path, const SlotNameList& names, std::string& fault) {
    std::vector<std::uint8_t> bytes;
    for (int slot = 1; slot <= kSlots; ++slot) {
        bytes.insert(bytes.end(), names[slot].begin(), names[slot].end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return WriteFileReplacing(path, bytes, fault);
}

std::string SlotCaption(const std::string& name) { return TrimRight(name).empty() ? "Blank" : name; }

// Blanks on both sides are trimmed here, so " Blank " holds no game. ValidSlotName trims only the
// right, so it accepts " Blank ".
bool SlotHoldsGame(const std::string& name) { return !TrimRight(name).empty() && TrimBlanks(name) != "Blank"; }

bool ValidSlotName(const std::string& name) {
    const std::string trimmed = TrimRight(name);
    return !trimmed.empty() && trimmed != "Blank";
}

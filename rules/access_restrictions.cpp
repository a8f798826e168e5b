/*
 * Reads and writes the refused-user list as text lines, keeping slot 0 of the vector empty so
 * entries are numbered from 1 both ways; blank entries are dropped on reading and on writing
 * alike.
 */
#include "rules/access_restrictions.h"

#include <cstdint>
#include <fstream>
#include <span>

#include "rules/text_lines.h"
#include "rules/whole_file.h"

namespace {
// Names and addresses are short; a hostile file must not fill the memory.
constexpr std::size_t MaxEntryLength = 1024;
}  // namespace

// Only space, tab, CR and LF count as blank, so an entry of any other character, even a single
// dot, is kept.
bool AccessEntryUsable(const std::string& entry) { return entry.find_first_not_of(" \t\r\n") != std::string::npos; }

std::vector<std::string> ReadAccessRestrictions(const std::string& path) {
    std::vector<std::string> entries(1);
    // Opened for appending first: a missing file is created empty.
    { std::ofstream create(path, std::ios::binary | std::ios::app); }
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // Each line is taken at most MaxEntryLength characters long, so one endless line cannot fill
    // the memory.
    while (ReadTextLine(in, line, MaxEntryLength)) {
        if (AccessEntryUsable(line)) entries.push_back(line);
    }
    return entries;
}

std::string AccessRestrictionsText(const std::vector<std::string>& entries) {
    std::string text;
    // Starts at 1: slot 0 is never written, whatever it holds.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (AccessEntryUsable(entries[i])) text += entries[i] + "\r\n";
    }
    return text;
}

bool WriteAccessRestrictions(const std::string& path, const std::vector<std::string>& entries, std::string& fault) {
    const std::string text = AccessRestrictionsText(entries);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return WriteFileReplacing(path, std::span<const std::uint8_t>(bytes, text.size()), fault);
}

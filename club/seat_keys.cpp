#include "club/seat_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "club/player_profile.h"
#include "rules/app_state.h"
#include "rules/game_messages.h"
#include "rules/text_lines.h"
#include "rules/whole_file.h"

namespace {

constexpr char Separator = '\t';
// A line longer than any this program writes is no key of ours.
constexpr std::size_t LongestLine = 1024;

struct Entry {
    std::string Host;
    std::string Port;
    std::string Name;
    std::string Sealed;
};

std::vector<Entry> ReadEntries() {
    std::vector<Entry> entries;
    const std::string path = SeatKeysPath();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::vector<std::uint8_t> bytes;
    std::string fault;
    if (error || size > SeatKeysKept * LongestLine || !ReadFileExactly(path, static_cast<std::size_t>(size), bytes, fault))
        return entries;
    for (const std::string& line : SplitTextLines(std::string(bytes.begin(), bytes.end()))) {
        Entry entry;
        std::size_t at = 0;
        std::string* fields[] = {&entry.Host, &entry.Port, &entry.Name, &entry.Sealed};
        bool whole = line.size() <= LongestLine;
        for (std::size_t f = 0; f < std::size(fields) && whole; ++f) {
            const std::size_t end = f + 1 < std::size(fields) ? line.find(Separator, at) : line.size();
            if (end == std::string::npos) whole = false;
            if (!whole) break;
            *fields[f] = line.substr(at, end - at);
            at = end + 1;
        }
        if (whole) entries.push_back(std::move(entry));
    }
    return entries;
}

bool Matches(const Entry& entry, const std::string& host, int port, const std::string& name) {
    return entry.Host == host && entry.Port == std::to_string(port) && entry.Name == name;
}

// One value a field: what could end a field or a line ends it there.
std::string OneField(const std::string& text) { return text.substr(0, text.find_first_of("\t\r\n")); }

}  // namespace

std::string SeatKeysPath() { return AppPath + "/qzdfiles/seatkeys.kzd"; }

bool KeepSeatKey(const std::string& host, int port, const std::string& name, const std::string& key,
                 std::string& fault) {
    if (!IsSeatKey(key)) {
        fault = "it is no seat key";
        return false;
    }
    Entry fresh{OneField(host), std::to_string(port), OneField(name), {}};
    if (!ProtectPassword(key, fresh.Sealed, fault)) return false;
    std::vector<Entry> entries{fresh};
    for (Entry& entry : ReadEntries()) {
        if (entries.size() >= static_cast<std::size_t>(SeatKeysKept)) break;
        if (!Matches(entry, fresh.Host, port, fresh.Name)) entries.push_back(std::move(entry));
    }
    std::string text;
    for (const Entry& entry : entries)
        text += entry.Host + Separator + entry.Port + Separator + entry.Name + Separator + entry.Sealed + "\r\n";
    // The file is its owner's alone before anything is written: the
    // temporary file takes the mode of the file it replaces.
    const std::string path = SeatKeysPath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (fd >= 0) ::close(fd);
        fault = "it cannot be created";
        return false;
    }
    ::close(fd);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return WriteFileReplacing(path, bytes, fault);
}

std::string SeatKeyFor(const std::string& host, int port, const std::string& name) {
    for (const Entry& entry : ReadEntries()) {
        if (!Matches(entry, host, port, name)) continue;
        // Only a sealed line holds a key of this program's.
        std::string key;
        if (entry.Sealed.rfind(ProtectedPasswordPrefix, 0) != 0 || !UnprotectPassword(entry.Sealed, key)) return {};
        if (!IsSeatKey(key)) return {};
        return key;
    }
    return {};
}

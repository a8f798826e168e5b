#include "club/seat_keys.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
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
// More than the file ever holds; what lies beyond is not read.
constexpr std::size_t LongestFile = SeatKeysKept * LongestLine;

struct Entry {
    std::string Host;
    std::string Port;
    std::string Name;
    std::string Sealed;
};

// The file as read: its whole entries, how many of its lines were none, and
// why some or all of it could not be read.
struct KeyFile {
    std::vector<Entry> Entries;
    std::size_t Lines = 0;
    std::size_t Damaged = 0;
    std::string Unread;
    bool Exists = false;
    bool ReadInPart = false;  // its beginning was read
};

// A line of ours: four fields, the port in digits, the key sealed.
bool ReadEntry(const std::string& line, Entry& entry) {
    if (line.size() > LongestLine) return false;
    std::string* fields[] = {&entry.Host, &entry.Port, &entry.Name, &entry.Sealed};
    std::size_t at = 0;
    for (std::size_t f = 0; f < std::size(fields); ++f) {
        const std::size_t end = f + 1 < std::size(fields) ? line.find(Separator, at) : line.size();
        if (end == std::string::npos) return false;
        *fields[f] = line.substr(at, end - at);
        at = end + 1;
    }
    return !entry.Host.empty() && !entry.Port.empty() &&
           entry.Port.find_first_not_of("0123456789") == std::string::npos && !entry.Name.empty() &&
           entry.Sealed.rfind(ProtectedPasswordPrefix, 0) == 0;
}

KeyFile ReadKeyFile() {
    KeyFile file;
    const std::string path = SeatKeysPath();
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return file;
    file.Exists = true;
    const auto size = error ? 0 : std::filesystem::file_size(path, error);
    std::vector<std::uint8_t> bytes;
    std::string fault;
    if (!error && std::filesystem::is_regular_file(status) && size > LongestFile) {
        // Longer than any this program writes: its keys may still lead it.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(LongestFile, 0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            file.Unread = "it cannot be read";
            return file;
        }
        file.Unread = "it is " + std::to_string(size) +
                      " bytes long, longer than this program writes it, and only its first " +
                      std::to_string(LongestFile) + " were read";
        file.ReadInPart = true;
    } else if (!ReadFileExactly(path, static_cast<std::size_t>(size), bytes, fault)) {
        file.Unread = fault;
        return file;
    }
    for (const std::string& line : SplitTextLines(std::string(bytes.begin(), bytes.end()))) {
        if (line.empty()) continue;
        ++file.Lines;
        Entry entry;
        if (ReadEntry(line, entry)) {
            file.Entries.push_back(std::move(entry));
        } else {
            ++file.Damaged;
        }
    }
    return file;
}

// The key of a whole line, opened; empty when it does not open.
std::string KeyOf(const Entry& entry) {
    std::string key;
    if (!UnprotectPassword(entry.Sealed, key) || !IsSeatKey(key)) return {};
    return key;
}

bool Opens(const Entry& entry) { return !KeyOf(entry).empty(); }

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
    // Every key the file gives stays, however damaged the rest of it; what
    // no longer opens never will.
    std::vector<Entry> entries{fresh};
    for (Entry& entry : ReadKeyFile().Entries) {
        if (entries.size() >= static_cast<std::size_t>(SeatKeysKept)) break;
        if (!Matches(entry, fresh.Host, port, fresh.Name) && Opens(entry)) entries.push_back(std::move(entry));
    }
    std::string text;
    for (const Entry& entry : entries)
        text += entry.Host + Separator + entry.Port + Separator + entry.Name + Separator + entry.Sealed + "\r\n";
    // Nothing is made before the whole file is written: a write that fails
    // leaves the keys there were, and no file where there was none, which
    // would read as emptied. It is its owner's alone before a key is in it.
    const std::string path = SeatKeysPath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return WriteFileReplacing(path, bytes, fault, FileAccess::OwnerOnly);
}

SeatKeyReading ReadSeatKey(const std::string& host, int port, const std::string& name) {
    SeatKeyReading reading;
    KeyFile file = ReadKeyFile();
    // Every write seals every line with the key of the moment. With a key
    // there to seal them, a line that does not open is damaged, unless none
    // opens and it is a whole sealed key: then the key that sealed them is
    // gone and another has taken its place (the configuration folder was
    // lost, say).
    const bool sealable = std::filesystem::exists(ProfileKeyPath());
    std::vector<std::string> keys;
    std::size_t readable = 0;
    for (const Entry& entry : file.Entries) {
        keys.push_back(KeyOf(entry));
        if (!keys.back().empty()) ++readable;
    }
    const auto sealedElsewhere = [&](const Entry& entry) {
        return sealable && readable == 0 && SealedWhole(entry.Sealed, SeatKeyDigits);
    };
    std::string key;
    bool kept = false;
    bool keptElsewhere = false;
    for (std::size_t i = 0; i < file.Entries.size(); ++i) {
        const Entry& entry = file.Entries[i];
        const bool opens = !keys[i].empty();
        if (!opens && sealable && !sealedElsewhere(entry)) ++file.Damaged;
        if (!kept && Matches(entry, host, port, name)) {
            kept = true;
            key = keys[i];
            keptElsewhere = !opens && sealedElsewhere(entry);
        }
    }
    const std::string path = SeatKeysPath();
    const bool emptied = file.Exists && file.Unread.empty() && file.Lines == 0;
    std::string damage;
    if (!file.Unread.empty()) {
        damage = "Your Seat Key File " + path + " Could Not Be Read" + (file.ReadInPart ? " Whole" : "") + " (" +
                 file.Unread + ").";
    } else if (emptied) {
        // This program never writes it empty.
        damage = "Your Seat Key File " + path + " Has Been Emptied: Every Key It Held Is Lost.";
    } else if (file.Damaged > 0 && file.Damaged == file.Lines) {
        damage = "Your Seat Key File " + path + " Could Not Be Read: It Is Damaged, Not One Of Its Lines Holds A Key.";
    } else if (file.Damaged > 0) {
        damage = "Your Seat Key File " + path + " Could Not Be Read Whole: " + std::to_string(file.Damaged) +
                 " Of Its " + std::to_string(file.Lines) + " Lines " + (file.Damaged == 1 ? "Is" : "Are") +
                 " Damaged.";
    }
    if (!damage.empty() && readable > 0) damage += " The Keys It Could Read Are Kept.";
    std::string why;
    if (!key.empty()) {
        reading.Key = key;
    } else if (kept) {
        if (!sealable) {
            why = "The Key That Sealed It, " + ProfileKeyPath() + ", Is Gone";
        } else if (keptElsewhere) {
            why = "The Key That Sealed It Is Gone From " + ProfileKeyPath() + ", Which Holds A New One";
        } else {
            why = "The Key Kept For It Is Damaged";
        }
    } else if (file.ReadInPart) {
        why = "Its Seat Key File Is Too Long To Be Read Whole, And What Was Read Holds No Key For That Name";
    } else if (emptied) {
        why = "Its Seat Key File Has Been Emptied";
    } else {
        why = damage.empty() ? "No Key Was Ever Kept For That Name There" : "Its Seat Key File Could Not Be Read";
    }
    if (!why.empty())
        reading.NoKey = "This Program Holds No Readable Seat Key For " + name + " At " + host + ": " + why + ".";
    // A file that could not be read, or this name's key that does not open,
    // is worth a line whenever the file is read; that none was ever kept is
    // news only when the host asks for one.
    reading.Note = damage;
    if (reading.Key.empty() && (kept || !damage.empty()))
        reading.Note += (reading.Note.empty() ? "" : " ") + reading.NoKey;
    return reading;
}

std::string SeatKeyFor(const std::string& host, int port, const std::string& name) {
    return ReadSeatKey(host, port, name).Key;
}

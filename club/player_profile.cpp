#include "club/player_profile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "rules/text_lines.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/whole_file.h"

namespace {

constexpr std::size_t KeySize = crypto_secretbox_KEYBYTES;
constexpr std::size_t PrefixLength = sizeof(ProtectedPasswordPrefix) - 1;

bool SodiumReady() { return sodium_init() >= 0; }

// Opens `path` for writing without following a link, creating it with mode
// 0600 when missing, and narrows an existing file to its owner. -1 on failure.
int OpenPrivate(const std::string& path, int extraFlags) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0600);
    if (fd >= 0 && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadKey(std::vector<std::uint8_t>& key) {
    std::string fault;
    return ReadFileExactly(ProfileKeyPath(), KeySize, key, fault);
}

// The key, made and kept on first use. Two programs starting at once agree:
// only one of them can create the file.
bool KeyForSealing(std::vector<std::uint8_t>& key, std::string& fault) {
    const std::string path = ProfileKeyPath();
    // Names the key's file, and the system's reason when it gave one.
    const auto cannot = [&fault, &path](const std::string& why) {
        fault = "the key that protects the password cannot be kept in " + Utf8ToLatin1(path) +
                (why.empty() ? "" : " (" + why + ")");
        return false;
    };
    if (ReadKey(key)) return true;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return cannot(error.message());
    ::chmod(folder.c_str(), 0700);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = OpenPrivate(path, O_EXCL);
        if (fd < 0) {
            if (errno != EEXIST) return cannot(std::strerror(errno));
            if (ReadKey(key)) return true;
            // A damaged key (a cut-off write): nothing sealed with it can be
            // opened anyway, so a new one takes its place.
            ::unlink(path.c_str());
            continue;
        }
        key.assign(KeySize, 0);
        randombytes_buf(key.data(), KeySize);
        errno = 0;
        const bool written = ::write(fd, key.data(), KeySize) == static_cast<ssize_t>(KeySize) && ::fsync(fd) == 0;
        const std::string why = written || errno == 0 ? "" : std::strerror(errno);
        if (::close(fd) == 0 && written) return true;
        ::unlink(path.c_str());
        return cannot(why);
    }
    return cannot("");
}

// The box of a sealed line, nonce and all; false for a line that is none.
bool SealedBox(const std::string& line, std::vector<std::uint8_t>& box) {
    if (!SodiumReady() || line.compare(0, PrefixLength, ProtectedPasswordPrefix) != 0) return false;
    const std::string text = line.substr(PrefixLength);
    box.assign(text.size(), 0);
    std::size_t length = 0;
    if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    box.resize(length);
    return true;
}

// One value a line: a line break inside a value (a host name from a peer,
// say) would shift every line after it, so the value ends there.
std::string OneLine(const std::string& latin1) { return latin1.substr(0, latin1.find_first_of("\r\n")); }

}  // namespace

std::string PlayerProfilePath() { return AppPath + "/qzdfiles/orbalplayer.kzd"; }

std::string ProfileKeyPath() {
    return (QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/profile.key").toStdString();
}

bool ProtectPassword(const std::string& plain, std::string& sealed, std::string& fault) {
    std::vector<std::uint8_t> key;
    if (!SodiumReady()) {
        fault = "the protection of the password cannot be started";
        return false;
    }
    if (!KeyForSealing(key, fault)) return false;
    std::vector<std::uint8_t> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    sealed = ProtectedPasswordPrefix + text;
    return true;
}

bool UnprotectPassword(const std::string& line, std::string& plain) {
    if (line.compare(0, PrefixLength, ProtectedPasswordPrefix) != 0) {
        plain = line;
        return true;
    }
    plain.clear();
    std::vector<std::uint8_t> box;
    std::vector<std::uint8_t> key;
    if (!SealedBox(line, box) || !ReadKey(key)) return false;
    const std::size_t length = box.size();
    std::string latin1(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const bool opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(latin1.data()),
                                                   box.data() + crypto_secretbox_NONCEBYTES,
                                                   length - crypto_secretbox_NONCEBYTES, box.data(), key.data()) == 0;
    sodium_memzero(key.data(), key.size());
    if (opened) plain = latin1;
    sodium_memzero(latin1.data(), latin1.size());
    return opened;
}

bool SealedWhole(const std::string& line, std::size_t size) {
    std::vector<std::uint8_t> box;
    return SealedBox(line, box) && box.size() == crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + size;
}

ProfileState ReadPlayerProfile(PlayerProfile& profile) {
    profile.Hosts.clear();
    profile.PasswordUnreadable = false;
    const std::string path = PlayerProfilePath();
    // A profile we may read but not write (made read-only by its owner) is
    // still read.
    const int fd = OpenPrivate(path, O_APPEND);
    if (fd >= 0) ::close(fd);
    std::vector<std::uint8_t> bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::string fault;
    if (error || !ReadFileExactly(path, static_cast<std::size_t>(size), bytes, fault))
        return ProfileState::Unavailable;
    if (bytes.empty()) return ProfileState::Empty;

    const std::vector<std::string> lines = SplitTextLines(std::string(bytes.begin(), bytes.end()));
    if (lines.size() > 0) profile.UserName = lines[0];
    if (lines.size() > 1) profile.UserEmail = lines[1];
    if (lines.size() > 2) profile.PasswordUnreadable = !UnprotectPassword(lines[2], profile.UserPassword);
    if (lines.size() > 3) profile.HostAddress = lines[3];
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const std::string& host = lines[i];
        if (host.empty() || std::find(profile.Hosts.begin(), profile.Hosts.end(), host) != profile.Hosts.end())
            continue;
        profile.Hosts.push_back(host);
    }
    return ProfileState::Read;
}

bool WritePlayerProfile(const PlayerProfile& profile, std::string& fault) {
    std::string password;
    if (!profile.UserPassword.empty() && !ProtectPassword(profile.UserPassword, password, fault)) return false;
    std::string text;
    for (const std::string* value : {&profile.UserName, &profile.UserEmail})
        text += OneLine(*value) + "\r\n";
    text += password + "\r\n";
    text += OneLine(profile.HostAddress) + "\r\n";
    for (const std::string& host : profile.Hosts) text += OneLine(host) + "\r\n";

    // The temporary file takes the mode of the file it replaces: make sure
    // that is the owner's alone before anything is written.
    const std::string path = PlayerProfilePath();
    const int fd = OpenPrivate(path, O_APPEND);
    if (fd < 0) {
        fault = "it cannot be created (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    ::close(fd);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return WriteFileReplacing(path, bytes, fault);
}

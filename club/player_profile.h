#pragma once
#include <string>
#include <vector>

// The player profile "qzdfiles/orbalplayer.kzd" in the program folder: one
// value a line, CR LF line ends, no header:
//   1 user name, 2 e-mail or facsimile, 3 password (protected), 4 the game
//   host chosen last, 5 and on the game hosts used before, in list order.
// The file is readable by its owner only and always written whole.
//
// The password is needed in the clear to log on, so it cannot be hashed: it
// is sealed with a secret box whose random key lives in the user's private
// configuration folder. A sealed line starts with ProtectedPasswordPrefix;
// a plain line (no "~" is ever allowed in a password) is read as it stands
// and is sealed at the next write.

inline constexpr char ProtectedPasswordPrefix[] = "~SB1~";

std::string PlayerProfilePath();
// The key file of the sealed password line, mode 0600.
std::string ProfileKeyPath();

struct PlayerProfile {
    std::string UserName, UserEmail, UserPassword, HostAddress;
    std::vector<std::string> Hosts;  // lines 5 and on, blank lines left out
    // Line 3 was sealed with another key (or damaged): the password is lost
    // and UserPassword is empty.
    bool PasswordUnreadable = false;
};

enum class ProfileState {
    Unavailable,  // the file can be neither opened nor created
    Empty,  // the file is empty (created empty just now when it was missing)
    Read,
};

// Opens the profile, creating it empty (mode 0600) when it is missing, and
// reads it. Lines 1 to 4 the file lacks leave those values of `profile` as
// they were; Hosts is replaced by the file's host lines, each once.
ProfileState ReadPlayerProfile(PlayerProfile& profile);

// Rewrites the profile whole through a temporary file; a failed write leaves
// the old file as it was and `fault` says why. The password is written
// sealed; when it cannot be sealed nothing is written.
bool WritePlayerProfile(const PlayerProfile& profile, std::string& fault);

// The sealed form of a password, or false when the key cannot be had.
bool ProtectPassword(const std::string& plain, std::string& sealed, std::string& fault);
// Line 3 back to the password: a sealed line is opened with the key, any
// other line is the plain password. False for a sealed line that does not
// open (another user's key, a damaged line).
bool UnprotectPassword(const std::string& line, std::string& plain);
// Whether `line` is a whole sealed line of `size` characters, whatever key
// sealed it: one that does not open with this user's key was sealed with
// another, not damaged.
bool SealedWhole(const std::string& line, std::size_t size);

/*
 * Loads and saves the host's network settings in a text file under AppPath, one setting per
 * CRLF-ended line: game port, club port, time-out, club server name, club address, then further
 * club server names. LoadHostSetup writes the defaults when the file is missing or empty, reads
 * the lines that exist, and then brings each setting back into a usable range. SaveHostSetup
 * writes the settings back in the same order.
 */
#include "netplay/host_setup.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "rules/text_lines.h"
#include "rules/number_reading.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/number_text.h"
#include "rules/whole_file.h"

namespace {

constexpr int DefaultClubPort = 77;
constexpr int DefaultNetTimeout = 60;
// A shorter time-out could not even carry a logon; the settings dialog keeps
// the same floor.
constexpr int ShortestNetTimeout = 5;
constexpr int FallbackNetTimeout = 45;
// A club server name shorter than this cannot be a real host name.
constexpr std::size_t ShortestClubDomain = 6;

std::vector<std::string> ReadLines(const std::string& path, bool& empty) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    empty = bytes.empty();
    return SplitTextLines(bytes);
}

int ReadPort(const std::string& line, int fallback) {
    // The number is rounded before the range check: a value read as 8080.4 gives port 8080, while
    // 0 or 70000 gives the fallback.
    const double value = std::nearbyint(ReadNumber(line));
    return value >= 1 && value <= 65535 ? static_cast<int>(value) : fallback;
}

void SetDefaults() {
    GamePort = DefaultGamePort;
    ClubPort = DefaultClubPort;
    NetTimeout = DefaultNetTimeout;
    ClubDomain = DefaultClubHost;
    ClubAddress.clear();
    ClubDomainList = {std::string(), DefaultClubHost, SecondClubHost};
}

}  // namespace

std::string HostSetupPath() { return AppPath + "/qzdfiles/hostsetup.cfg"; }

void LoadHostSetup() {
    // Entry 0 stays empty and is never saved, so the names from the file start at index 1, as
    // SaveHostSetup expects.
    ClubDomainList.assign(1, std::string());
    const std::string path = HostSetupPath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);

    bool empty = true;
    const std::vector<std::string> lines = ReadLines(path, empty);
    if (empty) {
        SetDefaults();
        SaveHostSetup();
    } else {
        // A line the file lacks leaves its setting as it was.
        if (lines.size() > 0) GamePort = ReadPort(lines[0], DefaultGamePort);
        if (lines.size() > 1) ClubPort = ReadPort(lines[1], DefaultClubPort);
        if (lines.size() > 2) {
            const double timeout = std::nearbyint(ReadNumber(lines[2]));
            // Outside the int16 range the previous time-out is kept. A stored value below
            // ShortestNetTimeout is replaced further down.
            if (timeout >= -32768 && timeout <= 32767) NetTimeout = static_cast<std::int16_t>(timeout);
        }
        if (lines.size() > 3) ClubDomain = lines[3];
        if (lines.size() > 4) ClubAddress = lines[4];
        for (std::size_t i = 5; i < lines.size(); ++i) ClubDomainList.push_back(lines[i]);
    }
    if (GamePort < 1 || GamePort > 65535) GamePort = DefaultGamePort;
    if (ClubPort < 1 || ClubPort > 65535) ClubPort = DefaultClubPort;
    // A stored 3 becomes FallbackNetTimeout, 45, not the default of 60.
    if (NetTimeout < ShortestNetTimeout) NetTimeout = FallbackNetTimeout;
    // A name of blanks only, or one shorter than ShortestClubDomain, falls back to
    // DefaultClubHost.
    if (TrimBlanks(ClubDomain).empty() || ClubDomain.size() < ShortestClubDomain) ClubDomain = DefaultClubHost;
}

void SaveHostSetup() {
    std::string text = NumberText(GamePort) + "\r\n" + NumberText(ClubPort) + "\r\n" + NumberText(NetTimeout) + "\r\n" +
                       ClubDomain + "\r\n" + ClubAddress + "\r\n";
    for (std::size_t i = 1; i < ClubDomainList.size(); ++i) text += ClubDomainList[i] + "\r\n";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::string fault;
    WriteFileReplacing(HostSetupPath(), bytes, fault);  // a failed write keeps the settings in memory
}

/*
 * Tests how the host setup file is read and saved. The file holds a game port, a club port and a
 * timeout, then a club domain, a club address and any number of list lines. The fixture points the
 * global AppPath at a fresh temp folder for each test and restores it afterwards. It also resets
 * the internet state before and after, so no test sees values loaded by another. Loading fills the
 * globals and mends bad values. A missing or empty file gets the defaults written, and saving
 * writes every list line back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "netplay/host_setup.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/small_window_state.h"
#include "rules/web_addresses.h"

namespace {

namespace fs = std::filesystem;

class HostSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInternetState();
        // The process id in the folder name keeps two test processes from sharing one folder;
        // remove_all clears anything an earlier crashed run left behind.
        Folder = fs::temp_directory_path() / ("zarvania_hostsetup_" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder / "qzdfiles");
        // AppPath is a global used beyond this suite, so its value is kept here and put back in
        // TearDown.
        SavedAppPath = AppPath;
        AppPath = Folder.string();
    }
    void TearDown() override {
        AppPath = SavedAppPath;
        fs::remove_all(Folder);
        ResetInternetState();
    }
    // Binary mode writes the bytes as given, so "\r\n" and "\n" endings reach the loader unchanged
    // on every platform.
    void Write(const std::string& bytes) { std::ofstream(HostSetupPath(), std::ios::binary) << bytes; }
    std::string Read() {
        std::ifstream in(HostSetupPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Port 2084, club port 77 and timeout 60, each after a leading space, then the default club
    // domain and an empty address line. Two list lines follow: the default and the second club
    // host.
    std::string Defaults() {
        return std::string(" 2084\r\n 77\r\n 60\r\n") + DefaultClubHost + "\r\n\r\n" + DefaultClubHost + "\r\n" +
               SecondClubHost + "\r\n";
    }
    fs::path Folder;
    std::string SavedAppPath;
};

TEST_F(HostSetup, MissingOrEmptyFileIsCreatedWithTheDefaults) {
    // The first pass has no file at all and the second a zero-byte one; the file is removed at the
    // end so each pass starts the same way.
    for (const bool present : {false, true}) {
        if (present) Write("");
        ResetInternetState();
        LoadHostSetup();
        EXPECT_EQ(Read(), Defaults());
        EXPECT_EQ(GamePort, 2084);
        EXPECT_EQ(ClubPort, 77);
        EXPECT_EQ(NetTimeout, 60);
        EXPECT_EQ(ClubDomain, DefaultClubHost);
        EXPECT_EQ(ClubAddress, "");
        // The list always starts with an empty entry ahead of the file's list lines, here the two
        // default hosts.
        EXPECT_EQ(ClubDomainList, (std::vector<std::string>{"", DefaultClubHost, SecondClubHost}));
        fs::remove(HostSetupPath());
    }
}

// A name nobody can own: under a top-level name or a domain kept for
// examples and tests.
bool ReservedForExamples(std::string name) {
    // Lower-casing makes the match ignore case; the dot before the suffix accepts
    // "club.example.org" but not "myexample.org".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string reserved : {"example", "test", "invalid", "localhost", "example.com", "example.net",
                                       "example.org"})
        if (name == reserved || name.ends_with("." + reserved)) return true;
    return false;
}

// With no club set up, the pages a click opens go to the built-in club: it
// must not be a real domain somebody else may hold.
TEST_F(HostSetup, TheBuiltInClubAndHomeNamesAreReservedForExamples) {
    LoadHostSetup();
    // Skips the leading empty entry, which is not a host name.
    std::vector<std::string> names(ClubDomainList.begin() + 1, ClubDomainList.end());
    names.push_back(ClubDomain);
    names.push_back(WebAddressHost(ClubWebPage("rankings")));
    names.push_back(WebAddressHost(ClubListPage()));
    names.push_back(WebAddressHost(HomePageAddress));
    // Two list hosts, the club domain and the hosts of three page addresses.
    ASSERT_EQ(names.size(), 6u);
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(ReservedForExamples(name)) << name;
    }
}

// One file's text with the values loading must yield. Domain "default" stands for DefaultClubHost,
// and ListEntries excludes the list's empty first entry.
struct ReadCase {
    const char* Name;
    std::string File;
    int GamePort;
    int ClubPort;
    int Timeout;
    std::string Domain;
    std::string Address;
    std::size_t ListEntries;
};

class HostSetupReads : public HostSetup, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(HostSetupReads, ReadsEveryLineAndMendsWhatIsOutOfRange) {
    const ReadCase& c = GetParam();
    Write(c.File);
    LoadHostSetup();
    EXPECT_EQ(GamePort, c.GamePort);
    EXPECT_EQ(ClubPort, c.ClubPort);
    EXPECT_EQ(NetTimeout, c.Timeout);
    EXPECT_EQ(ClubDomain, c.Domain == "default" ? std::string(DefaultClubHost) : c.Domain);
    EXPECT_EQ(ClubAddress, c.Address);
    EXPECT_EQ(ClubDomainList.size(), c.ListEntries + 1);
    for (const std::string& entry : ClubDomainList) EXPECT_EQ(entry.find('\r'), std::string::npos);
    EXPECT_EQ(Read(), c.File);  // reading never rewrites
}

std::string ManyLines(int n) {
    std::string text = " 2084\r\n 77\r\n 60\r\nclub.example.org\r\n\r\n";
    for (int i = 1; i <= n; ++i) text += "host" + std::to_string(i) + ".example.org\r\n";
    return text;
}

// Timeouts 0, 4 and garbage become 45, while 20, 30 and 60 are kept. Ports 0, 70000 and
// non-numbers fall back to 2084 and 77, while 40000 and 65535 are kept. Domains "abc" and
// all-blank fall back to the default, and three lines alone still load. Each case's Name becomes
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostSetupReads,
    ::testing::Values(
        ReadCase{"crlf", " 3000\r\n 81\r\n 30\r\nclub.example.org\r\n10.0.0.2\r\na.org\r\nb.org\r\n", 3000, 81, 30,
                 "club.example.org", "10.0.0.2", 2},
        ReadCase{"lfOnly", " 3000\n 81\n 30\nclub.example.org\n10.0.0.2\na.org\nb.org\n", 3000, 81, 30,
                 "club.example.org", "10.0.0.2", 2},
        ReadCase{"shortDomain", " 2084\r\n 77\r\n 60\r\nabc\r\n\r\n", 2084, 77, 60, "default", "", 0},
        ReadCase{"blankDomain", " 2084\r\n 77\r\n 60\r\n        \r\n\r\n", 2084, 77, 60, "default", "", 0},
        ReadCase{"noLeadingBlank", "2084\r\n77\r\n60\r\nclub.example.org\r\n\r\n", 2084, 77, 60, "club.example.org",
                 "", 0},
        ReadCase{"timeoutZero", " 2084\r\n 77\r\n 0\r\nclub.example.org\r\n\r\n", 2084, 77, 45, "club.example.org",
                 "", 0},
        ReadCase{"timeoutFour", " 2084\r\n 77\r\n 4\r\nclub.example.org\r\n\r\n", 2084, 77, 45, "club.example.org",
                 "", 0},
        ReadCase{"portsOutOfRange", " 0\r\n 70000\r\n 60\r\nclub.example.org\r\n\r\n", 2084, 77, 60,
                 "club.example.org", "", 0},
        ReadCase{"highPortHeld", " 40000\r\n 65535\r\n 60\r\nclub.example.org\r\n\r\n", 40000, 65535, 60,
                 "club.example.org", "", 0},
        ReadCase{"garbageNumbers", "abc\r\n-5\r\nxyz\r\nclub.example.org\r\n\r\n", 2084, 77, 45,
                 "club.example.org", "", 0},
        ReadCase{"threeLines", " 2100\r\n 90\r\n 20\r\n", 2100, 90, 20, "default", "", 0},
        ReadCase{"sixHundredListLines", ManyLines(600), 2084, 77, 60, "club.example.org", "", 600}),
    [](const auto& info) { return std::string(info.param.Name); });

// Six hundred list lines show that saving drops none of them, and no ".tmp" file is left beside
// the setup file.
TEST_F(HostSetup, SaveWritesEveryListLineBack) {
    Write(ManyLines(600));
    LoadHostSetup();
    SaveHostSetup();
    EXPECT_EQ(Read(), ManyLines(600));
    EXPECT_FALSE(fs::exists(HostSetupPath() + ".tmp"));
}

}  // namespace

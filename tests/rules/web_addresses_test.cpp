/*
 * Tests how club, club-list and help addresses are built from global settings, and how bad hosts,
 * ports and addresses are rejected with an empty string. The fixture saves ClubDomain, ClubPort,
 * HomePageAddress and CountryCount, then restores them after each test. It raises CountryCount to
 * MaxCountries so that country numbers up to that bound are in range.
 */
#include <gtest/gtest.h>

#include "rules/app_state.h"
#include "rules/internet_state.h"
#include "rules/small_window_state.h"
#include "rules/web_addresses.h"
#include "rules/world_tables.h"

namespace {
struct WebAddressesTest : ::testing::Test {
    void SetUp() override {
        SavedDomain = ClubDomain;
        SavedPort = ClubPort;
        SavedHome = HomePageAddress;
        SavedCount = CountryCount;
        CountryCount = MaxCountries;
    }
    void TearDown() override {
        ClubDomain = SavedDomain;
        ClubPort = SavedPort;
        HomePageAddress = SavedHome;
        CountryCount = SavedCount;
    }
    std::string SavedDomain, SavedHome;
    int SavedPort = 0;
    std::int16_t SavedCount = 0;
};

TEST_F(WebAddressesTest, ClubPagesAreBuiltFromACheckedHostAndTheWebPort) {
    struct Case {
        std::string host;
        int port;
        std::string expected;
    };
    const std::string path = "/xjvspecial.htm?action=conflicts";
    // The web port is ClubPort + 3500: 77 gives 3577, 1 gives 3501, and 62035 gives 65535. The
    // host is trimmed of surrounding blanks, and a host that is empty or contains a slash, blank,
    // quote or @, starts with a hyphen, or has an octet above 255 yields "".
    const std::vector<Case> cases{
        {"club.example", 77, "http://club.example:3577" + path},
        {"  club.example  ", 77, "http://club.example:3577" + path},
        {"10.0.0.7", 1, "http://10.0.0.7:3501" + path},
        {"club.example", 62035, "http://club.example:65535" + path},
        {"club.example", 62036, ""},  // web port above 65535
        {"club.example", 0, ""},
        {"club.example", -5, ""},
        {"", 77, ""},
        {"    ", 77, ""},
        {"club.example/evil", 77, ""},
        {"club example", 77, ""},
        {"club.example\";rm", 77, ""},
        {"user@club.example", 77, ""},
        {"-club.example", 77, ""},
        {"300.1.1.1", 77, ""},
    };
    for (const Case& c : cases) {
        ClubDomain = c.host;
        ClubPort = c.port;
        EXPECT_EQ(ClubWebPage("conflicts"), c.expected) << "[" << c.host << "] " << c.port;
    }
    ClubDomain = "club.example";
    ClubPort = 77;
    EXPECT_EQ(ClubCountryPage(12), "http://club.example:3577/xjvspecial.htm?action=countrylink&which=12");
    // Country numbers 0 and MaxCountries + 1 are both rejected.
    EXPECT_EQ(ClubCountryPage(0), "");
    EXPECT_EQ(ClubCountryPage(MaxCountries + 1), "");
}

TEST_F(WebAddressesTest, ClubListLiesOnTheHomePagesHostAndOnlyWebAddressesPass) {
    ClubDomain = "elsewhere.example";
    ClubPort = 900;
    HomePageAddress = "https://www.zarvania.example:8443/start.htm";
    // The list page takes only the home page's host, using http and port 3577; it ignores the home
    // page's scheme and port 8443 and the club settings.
    EXPECT_EQ(ClubListPage(), "http://www.zarvania.example:3577/xjvspecial.htm?action=servers");
    for (const std::string bad : {"file:///etc/passwd", "javascript:alert(1)", "http://", "http://a b/",
                                  "ftp://www.zarvania.example/", "http://host:99999/", "http://host/\"x"}) {
        HomePageAddress = bad;
        EXPECT_EQ(ClubListPage(), "") << bad;
        EXPECT_EQ(CheckedWebAddress(bad), "") << bad;
    }
    // The scheme check ignores letter case, and a valid address comes back unchanged.
    EXPECT_EQ(CheckedWebAddress("HTTP://www.zarvania.example/"), "HTTP://www.zarvania.example/");
}

TEST_F(WebAddressesTest, HelpPagesAreQuotedPathsBelowTheProgramFolderWithForwardSlashes) {
    const std::string saved = AppPath;
    AppPath = "/opt/zarvania";
    // Backslashes become forward slashes, the path is appended to AppPath, and the whole result is
    // put in double quotes.
    EXPECT_EQ(HelpPageAddress("\\help\\index.htm"), "\"/opt/zarvania/help/index.htm\"");
    EXPECT_EQ(HelpPageAddress("\\help\\help2.htm"), "\"/opt/zarvania/help/help2.htm\"");
    AppPath = saved;
}
}  // namespace

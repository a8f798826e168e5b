#include <gtest/gtest.h>

#include <string>

#include "netplay/logon_rates.h"

namespace {

std::string Key(const char* stem, int k) {
    std::string key(stem);
    key += std::to_string(k);
    return key;
}

// However many fresh keys come, an entry within its rate's window stays:
// a name that spent its rate just before a flood of fresh ones, and is not
// asked for during it, is as spent after it, and so is every name of the
// flood the table kept. The table keeps no more than its room: past that a
// fresh name finds none and is not kept. Once they are all back to their
// whole rate, each new key lets some of them go, and every new one is kept.
TEST(LogonRates, ABusyEntryIsNeverLetGoForANewOne) {
    LogonRates rates(3, 10, 120);
    rates.Of("victim", 0)->Logons -= 3;
    const int flood = static_cast<int>(LogonRates::KeptAtMost) + 4000;
    int kept = 0;
    for (int k = 0; k < flood; ++k) {
        LogonRates::Rate* rate = rates.Of(Key("fresh", k), 1);
        if (rate == nullptr) continue;
        rate->Logons -= 1;
        ++kept;
    }
    EXPECT_EQ(rates.Size(), LogonRates::KeptAtMost);
    EXPECT_EQ(kept + 1, static_cast<int>(LogonRates::KeptAtMost));
    EXPECT_LT(rates.LogonsNow("victim", 2), 1);
    for (int k = 0; k < kept; ++k) ASSERT_LT(rates.LogonsNow(Key("fresh", k), 2), 3) << k;
    EXPECT_EQ(rates.Find(Key("fresh", flood - 1)), nullptr);

    // All whole long after: the idle ones go as new keys come.
    int added = 0;
    while (rates.Find("victim") != nullptr) {
        ASSERT_NE(rates.Of(Key("later", added++), 1000), nullptr);
        ASSERT_LE(static_cast<std::size_t>(added), LogonRates::KeptAtMost) << "the idle entries never went";
    }
    EXPECT_LE(rates.Size(), LogonRates::KeptAtMost);
    EXPECT_DOUBLE_EQ(rates.LogonsNow("victim", 1000), 3);
}

// A key asked about is not kept for it; one back to its whole rate and
// told to wait nothing lately is let go as new keys come, one told to wait
// lately is kept.
TEST(LogonRates, AskingKeepsNothingAndWholeRatesAreForgotten) {
    LogonRates rates(12, 5, 120);
    EXPECT_EQ(rates.LogonsNow("10.0.0.1", 0), 12);
    EXPECT_EQ(rates.Size(), 0u);
    rates.Of("10.0.0.1", 0)->Logons -= 12;
    EXPECT_DOUBLE_EQ(rates.LogonsNow("10.0.0.1", 10), 2);
    rates.Of("told", 0)->ToldToWaitAt = 0;
    for (int k = 0; rates.Find("10.0.0.1") != nullptr; ++k) {
        rates.Of(Key("a", k), 100)->Logons -= 1;
        ASSERT_LE(k, 64);
    }
    EXPECT_NE(rates.Find("told"), nullptr);
}

// Limits count an IPv6 /64 as one address, and an IPv4-mapped address as
// its IPv4 address; an IPv4 address, or text that is none, as it is.
TEST(CountedAddress, AnIPv6AddressCountsAsItsSlash64) {
    const struct {
        const char* Peer;
        const char* Counted;
    } cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::99", "2001:db8:1:2::/64"},
        {"2001:DB8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"fe80::1%eth0", "fe80::/64"},
        {"::1", "::/64"},
        {"", ""},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(CountedAddress(c.Peer), c.Counted) << c.Peer;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "netplay/logon_rates.h"

namespace {

std::string Key(const char* stem, int k) {
    std::string key(stem);
    key += std::to_string(k);
    return key;
}

// However many keys come, what is kept stays bounded, and a full table lets
// go of the entries used longest ago, never of all: a name spent just
// before a flood of fresh names, and asked for during it, is still spent
// after it, and the newest of the flood are all still held.
TEST(LogonRates, AFullTableLetsGoOfItsOldestEntriesNeverOfAll) {
    LogonRates rates(3, 10, 120);
    rates.Of("victim", 0).Logons -= 3;
    for (int k = 0; k < 4000; ++k) {
        rates.Of(Key("early", k), 1).Logons -= 1;
        ASSERT_LE(rates.Size(), LogonRates::MostKept);
    }
    EXPECT_LT(rates.Of("victim", 2).Logons, 1);
    for (int k = 0; k < 2000; ++k) {
        rates.Of(Key("late", k), 3).Logons -= 1;
        ASSERT_LE(rates.Size(), LogonRates::MostKept);
    }
    EXPECT_LT(rates.LogonsNow("victim", 3), 1);
    for (int k = 0; k < 2000; ++k) EXPECT_NE(rates.Find(Key("late", k)), nullptr) << k;
    int early = 0;
    for (int k = 0; k < 4000; ++k) early += rates.Find(Key("early", k)) != nullptr ? 1 : 0;
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 4000);
}

// A key asked about is not kept for it; one back to its whole rate and
// marked nothing lately is let go once the table fills.
TEST(LogonRates, AskingKeepsNothingAndWholeRatesAreForgotten) {
    LogonRates rates(12, 5, 120);
    EXPECT_EQ(rates.LogonsNow("10.0.0.1", 0), 12);
    EXPECT_EQ(rates.Size(), 0u);
    rates.Of("10.0.0.1", 0).Logons -= 12;
    EXPECT_DOUBLE_EQ(rates.LogonsNow("10.0.0.1", 10), 2);
    for (int k = 0; k < static_cast<int>(LogonRates::KeptLightly); ++k) rates.Of(Key("a", k), 0).Logons -= 1;
    rates.Of("told", 0).ToldToWaitAt = 0;
    EXPECT_EQ(rates.Size(), LogonRates::KeptLightly + 2);
    // All back to whole by then, and the one told to wait lately kept.
    rates.Of("late", 100);
    EXPECT_EQ(rates.Find("10.0.0.1"), nullptr);
    EXPECT_NE(rates.Find("told"), nullptr);
    EXPECT_EQ(rates.Size(), 2u);
}

}  // namespace

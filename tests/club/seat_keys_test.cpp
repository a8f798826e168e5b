#include "club/seat_keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "club/player_profile.h"
#include "club_fixture.h"

namespace {
namespace fs = std::filesystem;

class SeatKeysFile : public ClubFixture {};

std::string Key(char digit) { return std::string(64, digit); }

// A seat key is kept for its host, port and name, in place of an older one
// of the same three, beside the others, in a file its owner alone reads:
// sealed, so the settings folder alone gives none away, and it is there
// again for the next program that reads it.
TEST_F(SeatKeysFile, AKeyIsKeptSealedForItsHostPortAndName) {
    std::string fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2084, "bob", Key('a'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2084, "ann", Key('b'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2085, "bob", Key('c'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2084, "bob", Key('d'), fault)) << fault;
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "bob"), Key('d'));
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "ann"), Key('b'));
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2085, "bob"), Key('c'));
    EXPECT_EQ(SeatKeyFor("10.1.2.4", 2084, "bob"), "");
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "Bob"), "");

    const std::string text = ReadAll(SeatKeysPath());
    for (const char digit : {'a', 'b', 'c', 'd'}) EXPECT_EQ(text.find(Key(digit).substr(0, 16)), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(Mode(SeatKeysPath()), fs::perms::owner_read | fs::perms::owner_write);
    // Without the user's own key the file gives nothing.
    fs::remove(ProfileKeyPath());
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "bob"), "");
}

// Only the newest are kept; a damaged line, a plain key or a file that is
// no list of keys costs the others nothing and gives no key.
TEST_F(SeatKeysFile, OnlyTheNewestAreKeptAndDamageGivesNoKey) {
    std::string fault;
    for (int n = 0; n < SeatKeysKept + 4; ++n)
        ASSERT_TRUE(KeepSeatKey("host" + std::to_string(n), 2084, "bob", Key('e'), fault)) << fault;
    EXPECT_EQ(SeatKeyFor("host3", 2084, "bob"), "");
    EXPECT_EQ(SeatKeyFor("host4", 2084, "bob"), Key('e'));
    EXPECT_EQ(SeatKeyFor("host" + std::to_string(SeatKeysKept + 3), 2084, "bob"), Key('e'));

    const std::string kept = ReadAll(SeatKeysPath());
    WriteAll(SeatKeysPath(), "10.0.0.1\t2084\tbob\t" + Key('f') + "\r\nno tabs here\r\n" + kept);
    EXPECT_EQ(SeatKeyFor("10.0.0.1", 2084, "bob"), "");
    EXPECT_EQ(SeatKeyFor("host4", 2084, "bob"), Key('e'));
    WriteAll(SeatKeysPath(), std::string(100000, 'x'));
    EXPECT_EQ(SeatKeyFor("host4", 2084, "bob"), "");
    // What is no key is not kept.
    EXPECT_FALSE(KeepSeatKey("10.0.0.1", 2084, "bob", "short", fault));
}

}  // namespace

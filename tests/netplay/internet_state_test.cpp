/*
 * Checks that ResetInternetState puts the internet-play globals back to their start values. It
 * first writes non-start values into several of them, so a value that was merely never touched
 * cannot pass, then resets and compares each one against a constant, an expected container size or
 * a default-constructed element.
 */
#include <gtest/gtest.h>

#include "rules/game_state.h"
#include "rules/internet_state.h"

namespace {

TEST(InternetState, AFreshStateHoldsTheStartValues) {
    // Dirty a few values first, so the reset is what is tested.
    NetTimeout = 7;
    VersionText.assign(1, 'x');  // GCC 12 takes the assignment of a literal for an overflow
    InternetMode = 1;
    OnlineSaveSlot = 3;
    ConnectionSlots[5].State = SlotLoggedOn;
    HostReceiveBuffers[32].Text = "left over";
    ClientReceiveBuffer.Resyncing = true;
    RankRecords[4].MostHumans = 3;
    ClubDomainList.push_back("old");

    ResetInternetState();

    EXPECT_EQ(NetTimeout, 60);
    EXPECT_EQ(DefaultGamePort, 2084);
    EXPECT_EQ(GamePort, 0);
    EXPECT_EQ(VersionText, "XJV 5.00");
    EXPECT_EQ(InternetMode, 0);
    EXPECT_EQ(OnlineSaveSlot, 0);
    EXPECT_EQ(IsHosting, 0);
    EXPECT_EQ(AckReceived, 0);
    // There are 33 slots, indices 0 to 32, so the write to HostReceiveBuffers[32] above hit the
    // last entry and still has to be cleared.
    ASSERT_EQ(ConnectionSlots.size(), 33u);
    for (const ConnectionSlot& slot : ConnectionSlots) EXPECT_EQ(slot, ConnectionSlot{});
    // An empty slot's user name is not an empty string. It reads back as exactly 12 spaces.
    EXPECT_EQ(ConnectionSlots[1].UserName.Text(), std::string(12, ' '));
    ASSERT_EQ(HostReceiveBuffers.size(), 33u);
    for (const ReceiveBuffer& buffer : HostReceiveBuffers) EXPECT_TRUE(buffer.empty());
    EXPECT_TRUE(ClientReceiveBuffer.empty() && ClubReceiveBuffer.empty() && HQReceiveBuffer.empty());
    ASSERT_EQ(RankRecords.size(), 9u);
    for (const RankInfo& record : RankRecords) EXPECT_EQ(record, RankInfo{});
    // After the reset, both string lists hold one empty entry rather than none, so a test that
    // expects an empty vector would fail.
    EXPECT_EQ(ClubDomainList, std::vector<std::string>{""});
    EXPECT_EQ(AccessRestrictions, std::vector<std::string>{""});
    EXPECT_EQ(AccessRestrictionCount, 0);
}

}  // namespace

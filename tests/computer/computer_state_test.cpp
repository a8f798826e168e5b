/*
 * Checks the computer general's per-country need, the online link check and the base-continent
 * test, on the fixture world where general 1 is the current general.
 */
#include <gtest/gtest.h>

#include "computer/computer_state.h"
#include "computer_fixture.h"

namespace {

using ComputerState = ComputerTest;

TEST_F(ComputerState, NeedIsOneWhereThePeopleSupportHimElseTheOccupationArmies) {
    Set(10, 1, 5, 7, 1);
    Set(11, 1, 5, 7, 2);
    Set(12, 2, 5, 0, 3);
    // Country 10's people support its owner, general 1, so its need is 1 despite 7 occupation
    // armies; 11's support general 2, so the 7 count.
    EXPECT_EQ(Need(10), 1);
    EXPECT_EQ(Need(11), 7);
    EXPECT_EQ(Need(12), 0);
}

TEST_F(ComputerState, TheLinkCheckFailsOnlyInInternetPlayWithTheLinkDown) {
    const struct {
        std::int16_t Mode;
        bool Connected, Fails;
    } cases[] = {{0, false, false}, {0, true, false}, {1, true, false}, {1, false, true}};
    for (const auto& c : cases) {
        InternetMode = c.Mode;
        Link.IsConnected = c.Connected;
        EXPECT_EQ(LinkCheckFails(), c.Fails) << c.Mode << " " << c.Connected;
    }
}

TEST_F(ComputerState, OwnsBaseContinentTestsEveryCountryOfTheBasesContinent) {
    ComputerTurn turn;
    turn.BaseContinentHeld = -1;
    // ComputerBase[1] is still 0 from SetUp.
    OwnsBaseContinent(turn);  // base 0
    EXPECT_EQ(turn.BaseContinentHeld, 0);

    HoldContinent(6, 1, 2);
    ComputerBase[1] = 201;
    OwnsBaseContinent(turn);
    EXPECT_EQ(turn.BaseContinentHeld, -1);

    // One country of the base's continent lost is enough to clear the flag.
    Set(205, 0, 2);
    OwnsBaseContinent(turn);
    EXPECT_EQ(turn.BaseContinentHeld, 0);

    // Another general's base is not his.
    CurrentPlayer = 2;
    // General 1 still holds continent 6, but the current general is 2.
    HoldContinent(6, 1, 2);
    ComputerBase[2] = 201;
    OwnsBaseContinent(turn);
    EXPECT_EQ(turn.BaseContinentHeld, 0);
}

}  // namespace

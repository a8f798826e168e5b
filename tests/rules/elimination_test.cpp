/*
 * Checks how a beaten general's countries and followers pass to a named winner or are shared among
 * the rest, and what the loser is shown, through DeposeGeneral and FinishElimination. Each test
 * enters generals, places holdings with Hold, calls the rules, then reads the global country and
 * player tables and the recording views. The fixture installs recording continent-map and
 * status-line views before each test and removes them after. It zeroes the pending depose and
 * surrender flags at both ends because they are globals that outlive a single test.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game_fixture.h"
#include "rules/continent_map_view.h"
#include "rules/elimination.h"
#include "rules/status_top_line.h"

namespace {

class Elimination : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        InstallContinentMapView(&ContinentView);
        InstallStatusTopLine(&TopLine);
        // Clearing the global pending flags here keeps a depose or surrender left over from an
        // earlier test from changing this one.
        DeposePending = 0;
        SurrenderPending = 0;
    }
    void TearDown() override {
        // The recorders are members of this fixture, so they are uninstalled before the fixture is
        // destroyed and no installed pointer outlives them.
        InstallContinentMapView(nullptr);
        InstallStatusTopLine(nullptr);
        DeposePending = 0;
        SurrenderPending = 0;
        GameFixture::TearDown();
    }
    // Seconds waited with and without letting window events run.
    double Waited(bool events) const {
        // Sums the paced steps whose DeliverEvents flag matches the argument; in the human-loser
        // test this gives one second with events running and two seconds without.
        double seconds = 0.0;
        for (const auto& step : Pacer.Steps)
            if (step.DeliverEvents == events) seconds += step.Seconds;
        return seconds;
    }

    RecordingContinentMapView ContinentView;
    RecordingStatusTopLine TopLine;
};

// Loser 1 owns 10 and 20, supports 10 himself, and is the supporter of general 4's country 30. The
// named winner 3 takes both countries with their armies and repaints them in his colour and
// ideology. A supporter is switched only where it was the loser.
TEST_F(Elimination, HandOverToOneGeneral) {
    for (int s : {1, 3, 4}) Enter(s);
    Hold(10, 1, 7, 3, 1);
    Hold(20, 1, 8, 3, 2);
    Hold(30, 4, 9, 3, 1);
    Hold(40, 4, 6, 3, 4);
    DeposeGeneral(1, 3, 1);

    for (int k : {10, 20}) {
        EXPECT_EQ(Countries[k].Owner, 3) << k;
        EXPECT_EQ(Countries[k].Colour, Players[3].Colour) << k;
        EXPECT_EQ(Countries[k].Ideology, 3) << k;
        EXPECT_EQ(View.PaintedColours[k], Players[3].Colour) << k;
    }
    EXPECT_EQ(Countries[10].Armies, 7);
    EXPECT_EQ(Countries[20].Armies, 8);
    EXPECT_EQ(Countries[10].SupportedPlayer, 3);  // his people follow the winner
    EXPECT_EQ(Countries[20].SupportedPlayer, 2);  // others keep their general
    EXPECT_EQ(Countries[30].SupportedPlayer, 3);
    EXPECT_EQ(Countries[30].Owner, 4);
    EXPECT_EQ(Countries[30].Armies, 9);
    EXPECT_EQ(Countries[40].SupportedPlayer, 4);
    EXPECT_EQ(View.PaintedColours[30], 0);
    EXPECT_EQ(Players[1].Ideology, 3);
    EXPECT_EQ(Players[1].Status, PlayerInPlay);  // the caller marks him out
}

// With SharedByAll the remaining generals 2 and 5 are dealt in turn, k running 1, 2, 1, ... in
// country order over every country the loser owns or supports. Each country the loser owns goes to
// the dealt general with one army. For a country he only supports, the dealt general becomes the
// supporter and the armies stay.
TEST_F(Elimination, SharingAmongAllDealsRoundRobinOverOwnedAndSupportedCountries) {
    for (int s : {1, 2, 5}) Enter(s);
    Hold(4, 1, 9, 3, 2);
    Hold(7, 1, 9, 3, 1);
    Hold(9, 1, 9, 3, 1);
    Hold(12, 2, 6, 3, 1);  // only supports the loser: takes a turn of the counter too
    Hold(15, 5, 6, 3, 1);
    DeposeGeneral(1, SharedByAll, 1);

    struct Expected {
        int Country, Owner, Supporter, Armies;
    };
    const Expected expected[] = {
        {4, 2, 2, 1},   // k = 1
        {7, 5, 5, 1},   // k = 2
        {9, 2, 2, 1},   // k = 1
        {12, 2, 5, 6},  // k = 2
        {15, 5, 2, 6},  // k = 1
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.Country);
        const CountryState& country = Countries[e.Country];
        EXPECT_EQ(country.Owner, e.Owner);
        EXPECT_EQ(country.SupportedPlayer, e.Supporter);
        EXPECT_EQ(country.Armies, e.Armies);
        EXPECT_EQ(country.Colour, Players[e.Owner].Colour);
    }
    // The loser's countries take their new owner's colour and ideology;
    // the others keep their government.
    for (int k : {4, 7, 9}) {
        EXPECT_EQ(Countries[k].Ideology, Countries[k].Owner) << k;
        EXPECT_EQ(View.PaintedColours[k], Players[Countries[k].Owner].Colour) << k;
    }
    EXPECT_EQ(Countries[12].Ideology, 1);
    EXPECT_EQ(View.PaintedColours[12], 0);
    EXPECT_EQ(Players[1].Ideology, 1);  // kept when shared
}

// General 2 is out, so nobody is dealt anything. Country 4 goes to its supporter 2, and country 7,
// supported by the loser himself, stays his; both are left with one army. Country 12's support is
// unchanged.
TEST_F(Elimination, SharingWithNobodyToReceiveGivesTheCountriesBackToTheirSupporters) {
    Enter(1);
    Enter(2);
    Players[2].Status = PlayerOut;
    Hold(4, 1, 9, 3, 2);
    Hold(7, 1, 9, 3, 1);
    Hold(12, 0, 6, 3, 1);
    DeposeGeneral(1, SharedByAll, 1);
    EXPECT_EQ(Countries[4].Owner, 2);
    EXPECT_EQ(Countries[4].SupportedPlayer, 2);
    EXPECT_EQ(Countries[4].Armies, 1);
    EXPECT_EQ(Countries[7].Owner, 1);
    EXPECT_EQ(Countries[7].SupportedPlayer, 1);
    EXPECT_EQ(Countries[7].Armies, 1);
    EXPECT_EQ(Countries[12].SupportedPlayer, 1);
}

// In mode 1 with a computer loser there is no tune and a six-second pause with no window events.
// The revolt panel stays hidden, the notice is appended to RevoltNotices, and DeposePending stays
// 0.
TEST_F(Elimination, AComputerLoserInModeOneSeesSixSecondsAndTheNoticeGoes) {
    Enter(1, PlayerKindComputer);
    Enter(2);
    Hold(10, 1, 3, 3, 1);
    DeposeGeneral(1, 2, 1);
    EXPECT_TRUE(Sound.Tunes.empty());
    EXPECT_NEAR(Waited(false), 6.0, 1e-9);
    EXPECT_NEAR(Waited(true), 0.0, 1e-9);
    EXPECT_FALSE(View.FrameLocalTurnVisible);
    EXPECT_FALSE(View.Label_RevoltVisible);
    EXPECT_FALSE(View.ImageRevoltVisible);
    EXPECT_EQ(View.ImageRevolt, 0);
    ASSERT_EQ(View.RevoltNotices.size(), 1u);
    EXPECT_EQ(View.RevoltNotices[0],
              "\r\nGeneral Alpha, your disappointed followers have found just the place for you.");
    EXPECT_FALSE(View.ComLocalTurnVisible);
    EXPECT_EQ(DeposePending, 0);
    EXPECT_FALSE(View.Busy);
}

TEST_F(Elimination, AHumanLoserInModeZeroWaitsForTheLocalTurnButton) {
    // Each pass starts from NewGame, so the second run sees no tune, wait or panel state left by
    // the first; only tune 111 depends on the music flag.
    for (const bool musicOff : {true, false}) {
        SCOPED_TRACE(musicOff ? "music effects off" : "music effects on");
        NewGame();
        Enter(1);
        Enter(2, PlayerKindComputer);
        Hold(10, 1, 3, 3, 1);
        MusicEffectsOff = musicOff ? 1 : 0;
        DeposeGeneral(1, 2, 0);
        EXPECT_EQ(Sound.Tunes, musicOff ? std::vector<int>{} : std::vector<int>{111});
        EXPECT_NEAR(Waited(true), 1.0, 1e-9);
        EXPECT_NEAR(Waited(false), 2.0, 1e-9);
        EXPECT_TRUE(View.FrameLocalTurnVisible);
        EXPECT_TRUE(View.Label_RevoltVisible);
        EXPECT_EQ(View.ImageRevolt, 139);
        EXPECT_TRUE(View.ComLocalTurnVisible);
        EXPECT_TRUE(View.ComLocalTurnFocused);
        // -1 records that the deposition is still waiting for the local-turn button.
        EXPECT_EQ(DeposePending, -1);
        EXPECT_FALSE(View.Busy);
    }
}

TEST_F(Elimination, BadArgumentsChangeNothing) {
    Enter(1);
    Enter(2);
    Hold(10, 1, 3, 3, 1);
    const auto before = Countries;
    // Loser 0 or 9, winner 0 or 10, and mode 2 each leave the country table, the notices and
    // DeposePending as they were.
    for (const auto& [loser, winner, mode] : {std::tuple{0, 2, 0}, {9, 2, 0}, {1, 0, 0}, {1, 10, 0}, {1, 2, 2}}) {
        DeposeGeneral(static_cast<std::int16_t>(loser), static_cast<std::int16_t>(winner),
                      static_cast<std::int16_t>(mode));
    }
    EXPECT_EQ(Countries, before);
    EXPECT_TRUE(View.RevoltNotices.empty());
    EXPECT_EQ(DeposePending, 0);
}

// FinishElimination closes continent view 0, disables the continent and main controls, and clears
// both status lines and the surrender flag. It then deposes SurrenderFrom in favour of SurrenderTo
// in mode 0, which gives country 10 to general 1 and leaves DeposePending at -1.
TEST_F(Elimination, FinishEliminationGoesBackToTheWorldMapAndDeposesInModeZero) {
    Enter(1);
    Enter(2);
    Hold(10, 2, 0, 3, 2);
    TopLine.SetStatusTop("Attacking");
    View.LabelStatusBottom = "Bottom";
    SurrenderPending = -1;
    SurrenderFrom = 2;
    SurrenderTo = 1;
    FinishElimination();
    EXPECT_EQ(ContinentView.Closes, std::vector<int>{0});
    EXPECT_FALSE(View.ContinentsEnabled);
    EXPECT_EQ(View.MainButtonState, 3);
    EXPECT_FALSE(View.MainMenusEnabled);
    EXPECT_EQ(TopLine.LabelStatusTop, "");
    EXPECT_EQ(View.LabelStatusBottom, "");
    EXPECT_EQ(SurrenderPending, 0);
    EXPECT_EQ(Countries[10].Owner, 1);
    EXPECT_EQ(DeposePending, -1);
    EXPECT_TRUE(View.ComLocalTurnVisible);
}

}  // namespace

/*
 * Tests the turn hand-over (NextPlayer) and the turn start (BeginTurn) on the game fixture: who
 * moves next, when a weakly held country revolts, when the next revolt check falls, what a turn
 * earns and how the panel and announcement show it. Each test sets game globals such as Players,
 * Countries, CurrentPlayer and TurnNumber, makes one call, then reads the fixture's recording
 * view, sound player and pacer. Revolt notices are timed through the pacer: positive-second slices
 * add up to the notice time, while zero-second slices that deliver events let window events run
 * between steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "rules/general_counters.h"
#include "rules/new_world_deal.h"
#include "rules/turn_cycle.h"

namespace {

class TurnCycle : public GameFixture {
protected:
    // Everything the current general's turn start showed in the panel rows.
    std::vector<std::pair<std::string, std::string>> Rows() const {
        std::vector<std::pair<std::string, std::string>> rows;
        // A row is kept when either column has text, so the list ends up holding only the rows the
        // turn start filled.
        for (int i = 0; i < RecordingWorldMapView::LocalTurnRows; ++i)
            if (!View.LabelLocalContList[i].empty() || !View.LabelLocalContNum[i].empty())
                rows.emplace_back(View.LabelLocalContList[i], View.LabelLocalContNum[i]);
        return rows;
    }
    // Every country of the smallest continent, made up to 13 countries with
    // some of the largest: one whole continent and no other. Returns the
    // whole one.
    int HoldThirteenWithOneWholeContinent(int s) {
        int smallest = 1, largest = 1;
        const auto size = [](int c) {
            return Continents[c].LastCountry - Continents[c].FirstCountry + 1;
        };
        // Continents are numbered from 1 to MaxContinents; ties keep the lower-numbered continent.
        for (int c = 2; c <= MaxContinents; ++c) {
            if (size(c) < size(smallest)) smallest = c;
            if (size(c) > size(largest)) largest = c;
        }
        EXPECT_LE(size(smallest), 13);
        EXPECT_GT(size(largest), 13);
        // Nine armies against a threshold of 2, supported by the owner, keep these countries from
        // revolting during the turn start.
        for (int k = Continents[smallest].FirstCountry; k <= Continents[smallest].LastCountry; ++k)
            Hold(k, s, 9, 2, s);
        const int last = Continents[largest].LastCountry;
        // Stopping before the largest continent's last country keeps that continent from ever
        // being whole, so the smallest one is the only whole continent.
        for (int k = Continents[largest].FirstCountry; k < last && CountriesOf(s) < 13; ++k)
            Hold(k, s, 9, 2, s);
        return smallest;
    }
    // The zero-length slices that let window events run between steps.
    int EventSlices() const {
        int slices = 0;
        for (const auto& step : Pacer.Steps)
            if (step.Seconds == 0.0 && step.DeliverEvents) ++slices;
        return slices;
    }
};

TEST_F(TurnCycle, HandsTheTurnToTheNextGeneralInPlay) {
    struct Case {
        const char* What;
        std::vector<int> InPlay;
        int Current, Next, Winner, Turns;
    };
    const Case cases[] = {
        {"wraps from 8 past the empty slots", {1, 3, 4, 6, 7, 8}, 8, 1, 0, 1},
        {"passes over slot 2", {1, 3, 4, 6, 7, 8}, 1, 3, 0, 1},
        {"a new game starts with the lowest slot", {3, 4, 6}, 0, 3, 0, 1},
        {"a current general out of range starts from slot 1", {3, 4}, 12, 3, 0, 1},
        {"the last general left wins without a turn", {4}, 2, 4, 4, 0},
        {"the current general alone stays and wins", {4}, 4, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Every slot is reset to out first so that only the case's generals are in play.
        for (int s = 1; s <= MaxGenerals; ++s) Players[s].Status = PlayerOut;
        for (int s : c.InPlay) Enter(s);
        CurrentPlayer = static_cast<std::int16_t>(c.Current);
        Winner = 0;
        TurnNumber = 5;
        View.ImageWhoseTurn = 0;
        NextPlayer();
        EXPECT_EQ(CurrentPlayer, c.Next);
        EXPECT_EQ(Winner, c.Winner);
        EXPECT_EQ(TurnNumber, 5 + c.Turns);
        // Only a counted turn is started.
        EXPECT_EQ(View.ImageWhoseTurn, c.Turns ? 737 + c.Next : 0);
        EXPECT_FALSE(View.Busy);
    }
}

TEST_F(TurnCycle, WithNobodyInPlayTheHandOverChangesNothing) {
    // No general has been entered, so NextPlayer finds nobody and must leave the current general,
    // winner and turn count alone.
    CurrentPlayer = 3;
    Winner = 6;
    TurnNumber = 9;
    NextPlayer();
    EXPECT_EQ(CurrentPlayer, 3);
    EXPECT_EQ(Winner, 6);
    EXPECT_EQ(TurnNumber, 9);
    EXPECT_FALSE(View.Busy);
}

TEST_F(TurnCycle, ANewGameStartsWithoutRevolts) {
    for (const bool generated : {false, true}) {
        SCOPED_TRACE(generated ? "generated world" : "fixture world");
        LoadWorld(generated);
        for (int s : {2, 5, 7}) Enter(s, s == 2 ? PlayerKindHuman : PlayerKindComputer);
        SetUpNewWorld();
        CurrentPlayer = 0;
        TurnNumber = 0;
        // Starting from slot 0 with generals 2, 5 and 7, the three hand-overs reach 2, 5 and 7 in
        // that order.
        for (int turn = 1; turn <= 3; ++turn) {
            NextPlayer();
            EXPECT_EQ(TurnNumber, turn);
            // A check date one to nine turns past the current turn means no revolt check came due
            // during these first turns.
            EXPECT_GE(RevoltTurns[CurrentPlayer], turn + 1);
            EXPECT_LE(RevoltTurns[CurrentPlayer], turn + 9);
        }
        EXPECT_TRUE(View.RevoltNotices.empty());
        EXPECT_EQ(CurrentPlayer, 7);
    }
}

TEST_F(TurnCycle, ACountryRevoltsOnlyWithTooFewArmiesAndAnotherSupporter) {
    struct Case {
        const char* What;
        int Armies, Threshold, Supporter;
        bool SecondCountry;
        bool Revolts;
    };
    // A revolt needs fewer armies than the threshold, a supporter who is another general, and a
    // country that is not the owner's last.
    const Case cases[] = {
        {"3 armies hold a threshold of 3", 3, 3, 2, true, false},
        {"2 armies do not", 2, 3, 2, true, true},
        {"people who support nobody", 0, 3, 0, true, false},
        {"people who support the owner", 0, 3, 1, true, false},
        {"his last country", 0, 3, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        NewGame();
        Enter(1);
        Enter(2);
        Players[2].Recruited = 40;
        Hold(10, 1, c.Armies, c.Threshold, c.Supporter);
        if (c.SecondCountry) Hold(20, 1, 9, 2, 1);
        CurrentPlayer = 1;
        TurnNumber = 4;
        BeginTurn(0);
        EXPECT_EQ(Countries[10].Owner, c.Revolts ? 2 : 1);
        EXPECT_EQ(View.RevoltNotices.size(), c.Revolts ? 1u : 0u);
        if (c.Revolts) {
            // The revolting country goes to its supporter with five armies and his colour, and its
            // occupation armies are set to the threshold; the supporter's recruited count grows by
            // those five armies.
            EXPECT_EQ(Countries[10].Armies, 5);
            EXPECT_EQ(Countries[10].Colour, Players[2].Colour);
            EXPECT_EQ(Countries[10].Ideology, 2);
            EXPECT_EQ(Countries[10].SupportedPlayer, 2);
            EXPECT_EQ(Countries[10].OccupationArmies, c.Threshold);
            EXPECT_EQ(View.PaintedColours[10], Players[2].Colour);
            EXPECT_EQ(Players[2].Recruited, 45);
        }
    }
}

// A loaded game may hold counters near their bound; the earnings and a
// revolt's five armies stop there instead of overflowing.
TEST_F(TurnCycle, RecruitedCountersStopAtTheirBound) {
    NewGame();
    Enter(1);
    Enter(2);
    Players[1].Recruited = MaxGeneralCounter - 3;
    Players[2].Recruited = MaxGeneralCounter - 2;
    // Country 10 revolts to general 2, adding five armies to his counter, which sits two below the
    // bound; the twenty other countries earn general 1 ten armies against his margin of three.
    Hold(10, 1, 0, 3, 2);  // revolts back to general 2
    for (int k = 20; k < 40; ++k) Hold(k, 1, 9, 2, 1);  // earns 10
    CurrentPlayer = 1;
    TurnNumber = 4;
    BeginTurn(0);
    EXPECT_EQ(Countries[10].Owner, 2);
    EXPECT_EQ(NewArmies, 10);
    EXPECT_EQ(Players[1].Recruited, MaxGeneralCounter);
    EXPECT_EQ(Players[2].Recruited, MaxGeneralCounter);
}

TEST_F(TurnCycle, ARevoltShowsItsNoticeForFourAndAHalfSeconds) {
    Enter(1);
    Enter(2, PlayerKindComputer, 0, 3);
    CountryInfos[10].Name = "Ruritania";
    Hold(10, 1, 1, 3, 2);
    Hold(20, 1, 9, 2, 1);
    CurrentPlayer = 1;
    TurnNumber = 1;

    // What the window shows while the notice waits.
    struct Seen {
        bool Frame, Label, MenusEnabled;
        int Picture, Owner;
    };
    std::vector<Seen> seen;
    // Positive-second slices only happen while the notice waits, so Watch records the window state
    // once per such slice.
    struct WatchingPacer : InstantPacer {
        std::function<void()> Watch;
        void Slice(double seconds, bool deliverEvents) override {
            InstantPacer::Slice(seconds, deliverEvents);
            if (seconds > 0.0) Watch();
        }
    } pacer;
    pacer.Watch = [&] {
        seen.push_back({View.FrameLocalTurnVisible, View.Label_RevoltVisible, View.MainMenusEnabled,
                        View.ImageRevolt, Countries[10].Owner});
    };
    InstallPacer(&pacer);
    BeginTurn(0);

    ASSERT_EQ(View.RevoltNotices.size(), 1u);
    EXPECT_EQ(View.RevoltNotices[0],
              "Eureka, General Alpha! The Socialists of Ruritania have found your rule so revolting "
              "that they have revolted! Ruritania has called in General Bravo.");
    // One notice keeps the pacer's clock running for 4.5 seconds.
    EXPECT_NEAR(pacer.Clock, 4.5, 1e-9);
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.Frame && s.Label);
        EXPECT_FALSE(s.MenusEnabled);
        EXPECT_EQ(s.Picture, 141);
        EXPECT_EQ(s.Owner, 1);  // the country changes hands after the notice
    }
    // With sound on, the revolt plays wave 101.
    EXPECT_EQ(Sound.Waves, std::vector<int>{101});
    EXPECT_TRUE(View.MainMenusEnabled);
    EXPECT_FALSE(View.Label_RevoltVisible);
    EXPECT_FALSE(View.ImageRevoltVisible);
    EXPECT_EQ(View.ImageRevolt, 0);
    EXPECT_EQ(Countries[10].Owner, 2);
}

TEST_F(TurnCycle, TwoRevoltsThenOneMorePassAndOneNewCheckDate) {
    Enter(1);
    Enter(2);
    Enter(3);
    // Sound is off, so the two revolts play no waves.
    SoundOff = 1;
    Hold(10, 1, 1, 3, 2);
    Hold(11, 1, 1, 3, 3);
    Hold(12, 1, 1, 3, 2);  // the one he keeps
    CurrentPlayer = 1;
    TurnNumber = 7;
    // The first draw sets the next check 1 + floor(3 x 3 x 0.5) turns ahead;
    // a second draw would be left unused only if the date is drawn once.
    QueueRandomFractionsForTest({0.5, 0.99});
    BeginTurn(0);
    EXPECT_EQ(View.RevoltNotices.size(), 2u);
    // Each of the two notices takes 4.5 seconds.
    EXPECT_NEAR(Pacer.Clock, 9.0, 1e-9);
    EXPECT_EQ(Countries[10].Owner, 2);
    EXPECT_EQ(Countries[11].Owner, 3);
    EXPECT_EQ(Countries[12].Owner, 1);
    EXPECT_TRUE(Sound.Waves.empty());
    // Two passes of every country, then the holdings scan of every country.
    EXPECT_EQ(EventSlices(), 3 * MaxCountries);
    EXPECT_EQ(RevoltTurns[1], 7 + 5);
    EXPECT_EQ(QueuedRandomFractionsLeft(), 1u);
}

TEST_F(TurnCycle, TheRepeatedPassCatchesACountryWeakenedDuringANotice) {
    Enter(1);
    Enter(2);
    Hold(10, 1, 9, 3, 2);
    Hold(30, 1, 1, 3, 2);
    Hold(40, 1, 9, 3, 1);
    // During the only notice of the first pass, country 10 drops to one army, below its threshold
    // of 3. Since a pass with a revolt is followed by another pass, country 10 revolts in the
    // second pass. Country 40 never revolts, because its people support its owner.
    struct MovingPacer : InstantPacer {
        void Slice(double seconds, bool deliverEvents) override {
            InstantPacer::Slice(seconds, deliverEvents);
            if (seconds > 0.0) Countries[10].Armies = 1;  // armies leave during the notice
        }
    } pacer;
    InstallPacer(&pacer);
    CurrentPlayer = 1;
    TurnNumber = 2;
    BeginTurn(0);
    EXPECT_EQ(Countries[30].Owner, 2);
    EXPECT_EQ(Countries[10].Owner, 2);
    EXPECT_EQ(Countries[40].Owner, 1);
    EXPECT_NEAR(pacer.Clock, 9.0, 1e-9);
}

TEST_F(TurnCycle, RevoltChecksRunOnlyWhenDueAndNotWithRevolutionsOff) {
    struct Case {
        const char* What;
        std::int16_t Mode;
        std::int16_t CheckAt;
        bool Revolts;
        std::int16_t CheckAfter;  // -1: a new date was drawn
    };
    // Mode 1 still runs checks and mode 2 turns them off. A check is due when its date is no later
    // than the current turn of 6, so dates 0 and 6 are due and 7 is not.
    const Case cases[] = {
        {"a check that is due", 0, 6, true, -1},
        {"showing occupation armies", 1, 0, true, -1},
        {"a check not yet due", 0, 7, false, 7},
        {"revolutions off", 2, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        NewGame();
        Enter(1);
        Enter(2);
        Hold(10, 1, 1, 3, 2);
        Hold(20, 1, 9, 2, 1);
        RevolutionMode = c.Mode;
        RevoltTurns[1] = c.CheckAt;
        CurrentPlayer = 1;
        TurnNumber = 6;
        BeginTurn(0);
        EXPECT_EQ(Countries[10].Owner, c.Revolts ? 2 : 1);
        if (c.CheckAfter >= 0) {
            EXPECT_EQ(RevoltTurns[1], c.CheckAfter);
        } else {
            // With two generals in play, a new date is drawn 1 + floor(2 x 3 x fraction) turns
            // ahead, so it lands on turns 7 to 12.
            EXPECT_GE(RevoltTurns[1], 7);
            EXPECT_LE(RevoltTurns[1], 12);
        }
    }
}

TEST_F(TurnCycle, TheNextCheckFallsOneToThreeRoundsAhead) {
    for (int s : {1, 3, 5, 8}) Enter(s);
    // Only generals 1, 3 and 8 count as in play, so the offset is 1 + floor(3 x 3 x fraction),
    // which runs from 1 to 9.
    Players[5].Status = 3;  // not out, yet not counted as in play
    Hold(10, 1, 9, 2, 1);
    std::set<int> offsets;
    // Three hundred seeds are enough to reach every offset from 1 to 9.
    for (int seed = 1; seed <= 300; ++seed) {
        SeedRandomForTest(static_cast<std::uint64_t>(seed));
        RevoltTurns[1] = 0;
        CurrentPlayer = 1;
        TurnNumber = 20;
        BeginTurn(0);
        offsets.insert(RevoltTurns[1] - 20);
    }
    EXPECT_EQ(*offsets.begin(), 1);
    EXPECT_EQ(*offsets.rbegin(), 9);
    EXPECT_EQ(offsets.size(), 9u);
}

TEST_F(TurnCycle, EarningsAndThePanel) {
    struct Case {
        const char* What;
        std::vector<int> Held;
        std::int16_t RealWorld;
        int Earned;
        std::string CountriesNum, CountryArmies;
        std::vector<std::pair<std::string, std::string>> Rows;
    };
    // The separator row pairs 25 hyphens with six.
    const std::string hyphens(25, '-');
    std::vector<int> oceaniaAndFour = {60, 61, 62, 63};  // Oceania is whole, yet pays no bonus
    for (int k = 197; k <= 205; ++k) oceaniaAndFour.push_back(k);
    std::vector<int> fortyOne;
    for (int k = 111; k <= 151; ++k) fortyOne.push_back(k);
    // Outside the real world, a turn earns half the countries held, rounded down: 1 earns 0, 3
    // earns 1 and 41 earns 20. Numbers in the panel carry one leading space.
    const Case cases[] = {
        {"one country earns nothing", {7}, 0, 0, "", "", {}},
        {"two countries earn one", {7, 8}, 0, 1, " 2", " 1", {{hyphens, "------"}, {"Total Armies Raised", " 1"}}},
        {"three countries earn one", {7, 8, 9}, 0, 1, " 3", " 1", {{hyphens, "------"}, {"Total Armies Raised", " 1"}}},
        {"forty-one countries earn twenty", fortyOne, 0, 20, " 41", " 20",
         {{hyphens, "------"}, {"Total Armies Raised", " 20"}}},
        {"the real world counts people, not continents", oceaniaAndFour, -1, 0, " 13", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        NewGame();
        Enter(1);
        RealWorldMode = c.RealWorld;
        int people = 0;
        for (int k : c.Held) {
            Hold(k, 1, 9, 2, 1);
            people += Countries[k].PopIndex;
        }
        // In real-world mode (any nonzero value), a turn earns the sum of the held countries'
        // PopIndex and no continent bonus.
        const int earned = c.RealWorld ? people : c.Earned;
        Players[1].Recruited = 100;
        CurrentPlayer = 1;
        TurnNumber = 3;
        BeginTurn(0);
        EXPECT_EQ(NewArmies, earned);
        EXPECT_EQ(ArmiesEarned[1], earned);
        EXPECT_EQ(TurnStartArmies, earned);
        EXPECT_EQ(Players[1].Recruited, 100 + earned);

        EXPECT_TRUE(View.FrameLocalTurnVisible);
        EXPECT_TRUE(View.LocalTurnLabelsVisible);
        EXPECT_EQ(View.LabelLocalTurnTop, "Your turn, General Alpha.");
        // When nothing is earned, the heading, the countries label and every row stay empty, while
        // the turn title is still shown.
        if (earned == 0) {
            EXPECT_EQ(View.LabelLocalArmiesHeading, "");
            EXPECT_EQ(View.LabelLocalCountries, "");
            EXPECT_TRUE(Rows().empty());
            continue;
        }
        EXPECT_EQ(View.LabelLocalArmiesHeading, "New Armies");
        EXPECT_EQ(View.LabelLocalCountries, "Countries");
        EXPECT_EQ(View.LabelLocalCountriesNum, c.CountriesNum);
        if (c.RealWorld) {
            EXPECT_EQ(View.LabelLocalCountryArmies, " " + std::to_string(people));
            EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, std::string>>{
                                  {hyphens, "------"}, {"Total Armies Raised", " " + std::to_string(people)}}));
        } else {
            EXPECT_EQ(View.LabelLocalCountryArmies, c.CountryArmies);
            EXPECT_EQ(Rows(), c.Rows);
        }
    }
}

TEST_F(TurnCycle, ThirteenCountriesWithOneWholeContinent) {
    for (const bool generated : {false, true}) {
        SCOPED_TRACE(generated ? "generated world" : "fixture world");
        LoadWorld(generated);
        Enter(1);
        const int whole = HoldThirteenWithOneWholeContinent(1);
        const std::string name = Continents[whole].Name.Trimmed();
        const int bonus = Continents[whole].Bonus;
        Players[1].Recruited = 100;
        CurrentPlayer = 1;
        TurnNumber = 3;
        BeginTurn(0);
        // Thirteen countries earn 13 / 2 = 6, and the whole continent adds its bonus. The rows
        // list that continent and its bonus, then the separator, then the total.
        EXPECT_EQ(NewArmies, 6 + bonus);
        EXPECT_EQ(ArmiesEarned[1], 6 + bonus);
        EXPECT_EQ(TurnStartArmies, 6 + bonus);
        EXPECT_EQ(Players[1].Recruited, 100 + 6 + bonus);
        EXPECT_EQ(View.LabelLocalArmiesHeading, "New Armies");
        EXPECT_EQ(View.LabelLocalCountries, "Countries");
        EXPECT_EQ(View.LabelLocalCountriesNum, " 13");
        EXPECT_EQ(View.LabelLocalCountryArmies, " 6");
        EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, std::string>>{
                              {name, " " + std::to_string(bonus)},
                              {std::string(25, '-'), "------"},
                              {"Total Armies Raised", " " + std::to_string(6 + bonus)}}));
    }
}

// BeginTurn(1) resumes a turn and keeps its bank: nothing is earned or added to the counters. A
// nonzero bank appears as a single Saved New Armies row; an empty bank leaves the panel heading
// blank.
TEST_F(TurnCycle, AKeptBankIsShownAsSavedAndNotEarnedAgain) {
    for (const bool generated : {false, true}) {
        for (int bank : {9, 0}) {
            SCOPED_TRACE(std::string(generated ? "generated world" : "fixture world") + ", bank " +
                         std::to_string(bank));
            LoadWorld(generated);
            Enter(1);
            HoldThirteenWithOneWholeContinent(1);
            Players[1].Recruited = 100;
            ArmiesEarned[1] = 4;
            TurnStartArmies = 3;
            NewArmies = static_cast<std::int16_t>(bank);
            CurrentPlayer = 1;
            TurnNumber = 30;
            BeginTurn(1);
            EXPECT_EQ(NewArmies, bank);
            EXPECT_EQ(Players[1].Recruited, 100);
            EXPECT_EQ(ArmiesEarned[1], 4);
            EXPECT_EQ(TurnStartArmies, 3);
            EXPECT_EQ(View.LabelLocalTurnTop, "Your turn, General Alpha.");
            EXPECT_EQ(View.LabelLocalArmiesHeading, bank ? "New Armies" : "");
            EXPECT_EQ(View.LabelLocalCountries, "");
            using RowList = std::vector<std::pair<std::string, std::string>>;
            const RowList saved = bank ? RowList{{"Saved New Armies", " 9"}} : RowList{};
            EXPECT_EQ(Rows(), saved);
        }
    }
}

TEST_F(TurnCycle, HowTheTurnIsAnnounced) {
    struct Case {
        const char* What;
        const char* Kind;
        std::int16_t Blitz, Internet, MusicOff;
        bool Panel, Button;
        std::vector<int> Tunes;
    };
    // Blitz is on at -1. The panel is shown unless a computer plays under Blitz or the game runs
    // in internet mode. The button appears only with the panel for a human. Tune 110 plays only
    // for a human with music on.
    const Case cases[] = {
        {"a human with music", PlayerKindHuman, -1, 0, 0, true, true, {110}},
        {"a human without music", PlayerKindHuman, 0, 0, 1, true, true, {}},
        {"a computer without Blitz", PlayerKindComputer, 0, 0, 0, true, false, {}},
        {"a computer with Blitz", PlayerKindComputer, -1, 0, 0, false, false, {}},
        {"a human in internet play", PlayerKindHuman, 0, 1, 0, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        NewGame();
        Enter(4, c.Kind);
        Enter(6);
        Hold(50, 4, 9, 2, 4);
        Hold(51, 4, 1, 3, 6);  // revolts, also in a Blitz turn
        Hold(52, 4, 9, 2, 4);
        BlitzOn = c.Blitz;
        InternetMode = c.Internet;
        MusicEffectsOff = c.MusicOff;
        View.LabelStatusBottomVisible = false;
        CurrentPlayer = 4;
        TurnNumber = 1;
        BeginTurn(0);
        // The revolt and its 4.5-second notice happen whatever the announcement.
        EXPECT_EQ(View.RevoltNotices.size(), 1u);
        EXPECT_NEAR(Pacer.Clock, 4.5, 1e-9);
        EXPECT_EQ(View.ImageWhoseTurn, 737 + 4);
        EXPECT_EQ(View.PicFlag, 311 + 24);
        // Three countries held, then one lost to the revolt, leave two, which earn 2 / 2 = 1.
        EXPECT_EQ(NewArmies, 1);
        EXPECT_EQ(ArmiesEarned[4], 1);
        EXPECT_EQ(View.FrameLocalTurnVisible, c.Panel);
        EXPECT_EQ(View.ComLocalTurnVisible, c.Button);
        EXPECT_EQ(View.ComLocalTurnFocused, c.Button);
        EXPECT_EQ(Sound.Tunes, c.Tunes);
        if (c.Panel) {
            EXPECT_EQ(View.LabelLocalTurnTop, "Your turn, General Delta.");
            EXPECT_FALSE(View.LabelStatusBottomVisible);
        } else {
            // Without the panel, the turn is announced in the status labels instead.
            EXPECT_EQ(View.LabelStatusBottom, "General Delta's turn");
            EXPECT_TRUE(View.LabelStatusTopVisible && View.LabelStatusBottomVisible);
            EXPECT_EQ(View.LabelLocalTurnTop, "");
            EXPECT_FALSE(View.Busy);
        }
    }
}

}  // namespace

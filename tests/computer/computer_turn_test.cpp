#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "computer/computer_turn.h"
#include "computer/pass_loop.h"
#include "computer_fixture.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/random.h"

namespace {

// General 1 holds continent 2 (41..55) but 46, which general 2 holds with
// 1 army; general 2 also holds 150. Revolutions off.
class ComputerTurnTest : public ComputerTest {
protected:
    void SetUp() override {
        ComputerTest::SetUp();
        RevolutionMode = 2;
        Players[1].Name = "Alpha";
        for (int g = 1; g <= MaxGenerals; ++g) Players[g].Status = g <= 2 ? PlayerInPlay : PlayerOut;
        for (int n = 41; n <= 55; ++n) Set(n, 1, 1, 0, 1);
        Set(46, 2, 1, 0, 2);
        Set(150, 2, 5);
    }

    std::vector<std::string> Bottoms() const {
        std::vector<std::string> out;
        for (const auto& call : WorldView.StatusCalls) out.push_back(call.Bottom);
        return out;
    }
};

TEST_F(ComputerTurnTest, ACarriedStageSkipsRebasingAndPlacementAndLeavesTheBankUnspent) {
    Set(45, 1, 10, 0, 1);
    ComputerStage[1] = 45;
    ComputerBase[1] = 201;  // not his: a lost base, yet no re-basing
    AttackRepeatCount = 5;
    NewArmies = 20;
    QueueRandomFractionsForTest({0.9, 0.0});
    PlayComputerTurn(0, 0);
    EXPECT_EQ(NewArmies, 20);
    EXPECT_EQ(Countries[46].Owner, 1);
    ASSERT_FALSE(WorldView.ArrowCalls.empty());
    EXPECT_EQ(WorldView.ArrowCalls[0].From, 45);
    EXPECT_EQ(WorldView.ArrowCalls[0].To, 46);
}

// Dropped in every rule set, not only by the All Conquered step.
TEST_F(ComputerTurnTest, ACarriedStageAnotherGeneralTookIsDroppedAndNeverAttackedFrom) {
    const struct {
        std::int16_t RealWorld, Conquered;
        const char* Name;
    } rules[] = {{0, 0, "Normal"}, {-1, 0, "Real World"}, {0, -1, "All Conquered"}};
    for (const auto& r : rules) {
        RealWorldMode = r.RealWorld;
        AllConquered = r.Conquered;
        Countries.fill({});
        for (auto& row : OwnedContinentSnapshot) row.fill(0);
        AttackRepeatCount = 0;
        SeedRandomForTest(7);
        for (int n = 41; n <= 55; ++n) Set(n, 1, 1, 0, 1);
        Set(46, 2, 1, 0, 2);
        Set(150, 2, 5);
        // 45, the stage carried from his last turn, is general 2's now, with
        // 10 armies beside general 2's 46.
        Set(45, 2, 10, 0, 2);
        ComputerStage[1] = 45;
        ComputerBase[1] = 0;
        NewArmies = 20;
        WorldView.ArrowCalls.clear();
        PlayComputerTurn(0, 0);
        ASSERT_FALSE(WorldView.ArrowCalls.empty()) << r.Name;
        EXPECT_NE(WorldView.ArrowCalls[0].From, 45) << r.Name << ": his first attack comes from a country of his";
        EXPECT_LT(NewArmies, 20) << r.Name << ": a turn without a stage places its bank";
    }
}

TEST_F(ComputerTurnTest, ARepeatCountOf5WithACarriedStageDrawsNoRandomBase) {
    Set(45, 1, 3, 0, 1);  // too weak to attack
    Set(46, 2, 1, 2, 2);
    ComputerStage[1] = 45;
    ComputerBase[1] = 44;
    AttackRepeatCount = 5;
    QueueRandomFractionsForTest({0.5});
    PlayComputerTurn(0, 0);
    EXPECT_EQ(QueuedRandomFractionsLeft(), 1u);
    EXPECT_EQ(AttackRepeatCount, 5);
    EXPECT_EQ(ComputerBase[1], 45);  // the stage given up
}

TEST_F(ComputerTurnTest, ALostBaseWithoutAStageMovesToAnOwnNeighbourOrARandomBase) {
    // Base 46 was lost; its neighbour 45 on the same continent is his.
    ComputerBase[1] = 46;
    NewArmies = 4;
    Set(45, 1, 1, 0, 1);
    PlayComputerTurn(0, 0);
    EXPECT_EQ(Armies(45) + Armies(46), 5);  // the bank went to 45, which attacked 46 or not
    // The repeat count past 4 moves him to a random base drawn afresh.
    Countries.fill({});
    for (int n = 41; n <= 55; ++n) Set(n, 1, 1, 0, 1);
    Set(47, 2, 1);
    Set(150, 2, 5);
    ComputerStage[1] = 0;
    ComputerBase[1] = 45;
    AttackRepeatCount = 5;
    NewArmies = 0;
    QueueRandomFractionsForTest({(47 - 0.5) / MaxCountries});
    PlayComputerTurn(0, 0);
    EXPECT_EQ(QueuedRandomFractionsLeft(), 0u);
    EXPECT_EQ(ComputerBase[1], 46);  // 47's first own neighbour
}

TEST_F(ComputerTurnTest, AnEmptyStagingListEndsALocalTurnBeforeTheAttacksAndTheClosingStep) {
    // Nothing borders a foreign country of its continent: placement lists
    // nothing. Continent 2 held whole would be recorded by the closing step.
    Set(46, 1, 1, 0, 1);
    Set(56, 2, 3);
    BlitzOn = 0;
    ComputerBase[1] = 45;
    Set(201, 1, 1);
    ComputerBase[1] = 201;
    PlayComputerTurn(0, 0);
    EXPECT_EQ(OwnedContinentSnapshot[2][1], 0);
    EXPECT_EQ(Bottoms().front(), "Thinking...");
    EXPECT_EQ(Bottoms().back(), "");
    EXPECT_TRUE(WorldView.ArrowCalls.empty());

    // Online the same turn reaches the closing step.
    InternetMode = 1;
    WorldView = {};
    PlayComputerTurn(0, 0);
    EXPECT_EQ(OwnedContinentSnapshot[2][1], 2);
    EXPECT_TRUE(WorldView.StatusCalls.empty());
}

// Online, a player takes general 1 back at one wait or another of the
// computer's turn on him (the host's hand-over comes in whatever wait runs):
// from that moment the turn waits for nothing more, sends nothing more and
// keeps nothing of what it would still do: no stage or base for his next
// holder, no battle counted in the computer's records.
TEST_F(ComputerTurnTest, OnlineATurnTakenBackAtAnyOfItsWaitsStopsThere) {
    class HandingBack : public InstantPacer {
    public:
        void Slice(double seconds, bool deliverEvents) override {
            InstantPacer::Slice(seconds, deliverEvents);
            if (++Slices != At) return;
            Holds().ChangeHands(1, Holder::Player);
            if (OnHandOver) OnHandOver();
        }
        int Slices = 0;
        int At = 0;
        std::function<void()> OnHandOver;
    } pacer;
    pacer.Records = false;
    pacer.WholeWaits = true;
    InstallPacer(&pacer);
    InternetMode = 1;
    BlitzOn = 0;
    NetBlitzOn = 0;
    // Armies to place, and 46 and 150 to take.
    for (int n = 41; n <= 55; ++n) Set(n, 1, 6, 0, 1);
    Set(46, 2, 2, 0, 2);
    Set(56, 2, 3);
    const auto countries = Countries;
    struct Kept {
        std::array<std::int16_t, MaxCountries + 1> Conquered{};
        AttackHistoryTable History;
        std::int16_t Repeats = 0;
        std::size_t Sent = 0;
    };
    const auto play = [&](int at) {
        Countries = countries;
        ComputerStage.fill(0);
        ComputerBase.fill(0);
        for (auto& row : TimesConquered) row.fill(0);
        AttackHistory.Clear();
        AttackRepeatCount = 0;
        NewArmies = 12;
        Link.Sent.clear();
        SeedRandomForTest(11);
        Holds().Reset();
        pacer.Slices = 0;
        pacer.At = at;
        PlayComputerTurn(0, 0);
    };
    play(0);
    const int slices = pacer.Slices;
    ASSERT_GT(slices, 4);
    ASSERT_GT(TimesConquered[1][46], 0) << "the undisturbed turn takes 46";
    for (int at = 1; at <= slices; ++at) {
        SCOPED_TRACE("taken back in slice " + std::to_string(at) + " of " + std::to_string(slices));
        Kept kept;
        pacer.OnHandOver = [&] {
            kept.Conquered = TimesConquered[1];
            kept.History = AttackHistory;
            kept.Repeats = AttackRepeatCount;
            kept.Sent = Link.Sent.size();
        };
        play(at);
        EXPECT_EQ(pacer.Slices, at);
        EXPECT_EQ(Link.Sent.size(), kept.Sent);
        EXPECT_EQ(ComputerStage[1], 0);
        EXPECT_EQ(ComputerBase[1], 0);
        EXPECT_EQ(TimesConquered[1], kept.Conquered);
        EXPECT_TRUE(AttackHistory == kept.History);
        EXPECT_EQ(AttackRepeatCount, kept.Repeats);
        EXPECT_FALSE(Holds().ActUnderWay());
        if (HasFailure()) break;
    }
    InstallPacer(&Pacer);
    Holds().Reset();
}

TEST_F(ComputerTurnTest, SkipFlagsLeaveOutTheClosingStep) {
    Set(46, 1, 1, 0, 1);
    Set(45, 1, 9, 0, 1);
    ComputerStage[1] = 45;
    ComputerBase[1] = 45;
    PlayComputerTurn(1, 0);
    EXPECT_EQ(OwnedContinentSnapshot[2][1], 0);
    PlayComputerTurn(0, 0);
    EXPECT_EQ(OwnedContinentSnapshot[2][1], 2);
}

TEST_F(ComputerTurnTest, ClosingDuringTheAttacksEndsTheTurnWithoutTheClosingStepOrStatusReset) {
    class ClosingView : public RecordingWorldMapView {
    public:
        void ShowAttackArrows(int from, int to) override {
            RecordingWorldMapView::ShowAttackArrows(from, to);
            AppClosing = true;
        }
    } view;
    InstallWorldMapView(&view);
    BlitzOn = 0;
    HoldContinent(6, 1, 1);  // the closing step would record it
    Set(45, 1, 10, 0, 1);
    Set(46, 2, 9, 0, 2);
    ComputerStage[1] = 45;
    PlayComputerTurn(0, 0);
    EXPECT_EQ(OwnedContinentSnapshot[6][1], 0);
    EXPECT_EQ(view.LabelStatusBottom, "Attacking Country 46 From Country 45");
    EXPECT_EQ(Armies(45) + Armies(46), 18);  // one round, then nothing
}

TEST_F(ComputerTurnTest, WithBlitzTheGeneralsTurnCaptionStandsForTheWholeTurn) {
    Set(45, 1, 10, 0, 1);
    ComputerStage[1] = 45;
    NewArmies = 5;
    QueueRandomFractionsForTest({0.9, 0.0});
    PlayComputerTurn(0, 0);
    EXPECT_EQ(Countries[46].Owner, 1);
    EXPECT_EQ(Bottoms(), (std::vector<std::string>{"General Alpha's turn", ""}));
    EXPECT_EQ(WorldView.StatusCalls[0].Attackee, "");
}

TEST_F(ComputerTurnTest, AllConqueredPutsTheBankOnAStageStillHeldAndDropsALostOne) {
    AllConquered = -1;
    Set(45, 1, 10, 0, 1);
    Set(47, 2, 50);
    Set(46, 1, 50, 0, 1);
    ComputerStage[1] = 45;
    NewArmies = 95;
    PlayComputerTurn(0, 0);
    EXPECT_EQ(NewArmies, 6);  // 89 taken up to 99, the rest left for no one
    Set(45, 2, 99, 5);  // lost, and too strong to be taken back
    ComputerStage[1] = 45;
    NewArmies = 5;
    PlayComputerTurn(0, 0);
    EXPECT_NE(ComputerStage[1], 45);
    EXPECT_EQ(Armies(45), 99);
}

// Generals 1 (computer) and 3 (human) in play besides general 2.
class PassLoopTest : public ComputerTurnTest {
protected:
    void SetUp() override {
        ComputerTurnTest::SetUp();
        Players[2].Kind = PlayerKindComputer;
        Players[3].Status = PlayerInPlay;
        Players[3].Kind = PlayerKindHuman;
        Set(160, 3, 5);
    }
};

TEST_F(PassLoopTest, ComputerGeneralsPlayUntilAHumansTurn) {
    std::vector<int> reached;
    CurrentPlayer = 0;
    EXPECT_EQ(RunLocalPass([&] { reached.push_back(CurrentPlayer); }), PassResult::HumanTurn);
    EXPECT_EQ(CurrentPlayer, 3);
    EXPECT_EQ(reached, (std::vector<int>{1}));  // only the first computer general
    EXPECT_EQ(TurnNumber, 3);
    EXPECT_FALSE(WorldView.MainMenusEnabled);
    EXPECT_FALSE(WorldView.LabelStatusBottomVisible);
}

TEST_F(PassLoopTest, TheComputerTurnWaits35SecondsFirstUnlessBlitzIsOn) {
    class PauseView : public RecordingWorldMapView {
    public:
        explicit PauseView(InstantPacer& pacer) : Pacer(pacer) {}
        // From the turn start (panel or caption) to the last showing of
        // the status lines, where the computer turn begins.
        void ShowStatusLabels(bool visible) override {
            if (visible && ReadyAt < 0) ReadyAt = Pacer.Clock;
            if (visible) ShownAt = Pacer.Clock;
            RecordingWorldMapView::ShowStatusLabels(visible);
        }
        void SetLocalTurnTop(const std::string& caption) override {
            if (ReadyAt < 0) ReadyAt = Pacer.Clock;
            RecordingWorldMapView::SetLocalTurnTop(caption);
        }
        InstantPacer& Pacer;
        double ShownAt = -1.0, ReadyAt = -1.0;
    };
    for (const std::int16_t blitz : {std::int16_t{0}, std::int16_t{-1}}) {
        PauseView view(Pacer);
        InstallWorldMapView(&view);
        BlitzOn = blitz;
        CurrentPlayer = 0;
        EXPECT_EQ(PlayNextTurn(), PassResult::ComputerTurnPlayed);
        EXPECT_NEAR(view.ShownAt - view.ReadyAt, blitz ? 0.0 : 3.5, 0.02) << blitz;
    }
}

TEST_F(PassLoopTest, AfterTurn8AComputerGeneralWithOneCountrySurrendersToAnotherInPlay) {
    // General 2 is left with 150, whose neighbours are too strong for him.
    Set(46, 1, 1, 0, 1);
    Set(149, 0, 60, 45);
    Set(151, 0, 60, 45);
    struct Case {
        int Turn;  // before the hand-over
        bool SecondCountry;
    };
    for (const Case c : {Case{7, false}, Case{8, false}, Case{8, true}}) {
        SCOPED_TRACE(c.Turn * 10 + c.SecondCountry);
        const int turn = c.Turn;
        Players[2].Status = PlayerInPlay;
        Set(150, 2, 5);
        Set(149, c.SecondCountry ? 2 : 0, 60, c.SecondCountry ? 0 : 45);
        CurrentPlayer = 1;
        TurnNumber = static_cast<std::int16_t>(turn);
        EXPECT_EQ(PlayNextTurn(), PassResult::ComputerTurnPlayed);
        EXPECT_EQ(CurrentPlayer, 2);
        if (turn == 7 || c.SecondCountry) {
            EXPECT_EQ(Players[2].Status, PlayerInPlay);
            EXPECT_EQ(Countries[150].Owner, 2);
        } else {
            EXPECT_EQ(Players[2].Status, PlayerOut);
            EXPECT_EQ(SurrenderFrom, 2);
            EXPECT_TRUE(SurrenderTo == 1 || SurrenderTo == 3) << SurrenderTo;
            EXPECT_EQ(Countries[150].Owner, SurrenderTo);
        }
    }
}

TEST_F(PassLoopTest, TheLastGeneralInPlayWins) {
    Players[2].Status = PlayerOut;
    Players[3].Status = PlayerOut;
    CurrentPlayer = 1;
    EXPECT_EQ(RunLocalPass(), PassResult::GameWon);
    EXPECT_EQ(Winner, 1);
    for (int g = 1; g <= MaxGenerals; ++g) Players[g].Status = PlayerOut;
    EXPECT_EQ(PlayNextTurn(), PassResult::NobodyInPlay);
}

}  // namespace

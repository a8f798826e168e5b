// Battles and army moves on the continent window, through the real order
// buttons, with seeded rolls and the recording seams.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "continent_fixture.h"
#include "continentmap/count_map_view.h"
#include "rules/continent_map_view.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/random.h"
#include "rules/sound.h"
#include "rules/sound_options.h"

namespace {

// Rolls of one round: the attacker's draw, then the defender's.
const std::vector<double> kWon = {0.99, 0.0};
// The defender draws high here, so the attacker loses the round. Each round takes two queued
// fractions, attacker first. Elsewhere in this file one lost round takes one army from the source,
// for example 6 to 5 in the retreat test.
const std::vector<double> kLost = {0.0, 0.99};

// Fixture for the battle and move tests. SetUp installs the recording seams, starts from an
// all-unowned map with every general of kind "h" and all battle flags cleared, then finds a
// bordering pair A and B inside North America. TearDown uninstalls the seams in reverse order and
// returns the random source to the system.
class BattleMovesTest : public ContinentWindowTest {
protected:
    void SetUp() override {
        ContinentWindowTest::SetUp();
        InstallModalDriver(&Modal);
        InstallSoundPlayer(&Sound);
        View = std::make_unique<CountMapView>(*Window);
        InstallContinentMapView(View.get());
        // A fixed seed keeps any draw that Rolls did not queue repeatable from run to run.
        SeedRandomForTest(7);
        // Every test then owns only the countries it sets through Own, so no earlier owner shapes
        // the attackable list.
        for (int c = 1; c <= MaxCountries; ++c) Countries[c].Owner = 0;
        for (int g = 1; g <= MaxGenerals; ++g) Players[g].Kind.Assign("h");
        Attacking = 0;
        MoveMode = 0;
        FastBlast = 0;
        SurrenderPending = 0;
        MusicEffectsOff = 0;
        MyPlayer = 1;
        // A bordering pair on North America.
        for (int a = First(1); a <= Last(1) && B == 0; ++a) {
            // Neighbour slots run from 1 to MaxNeighbours. The break leaves only the inner loop,
            // and the outer condition B == 0 stops the search there. If no pair exists, A and B
            // stay 0.
            for (int s = 1; s <= MaxNeighbours; ++s) {
                const int b = CountryInfos[a].Neighbours[s];
                if (b >= First(1) && b <= Last(1)) {
                    A = a;
                    B = b;
                    break;
                }
            }
        }
    }
    void TearDown() override {
        // The map view is uninstalled before View is reset, so the installed pointer never
        // outlives the object it points to.
        InstallContinentMapView(nullptr);
        View.reset();
        InstallSoundPlayer(nullptr);
        InstallModalDriver(nullptr);
        // Returns the random source to system seeding, so the fixed seed does not carry into later
        // tests.
        SeedRandomFromSystem();
        Attacking = 0;
        MoveMode = 0;
        InternetMode = 0;
        ContinentWindowTest::TearDown();
    }

    int RowOf(int c) const {
        // The list is read from 0 up to AttackableCount inclusive. A result of -1 means c is not
        // listed, and Box_Attackables would then be asked for row -1.
        for (int k = 0; k <= AttackableCount; ++k) {
            if (AttackableList[k] == c) return k;
        }
        return -1;
    }
    // Opens North America, picks A as source and B as target.
    void Choose() {
        // Opens only when hidden, so a test that opened the window and changed its state first
        // keeps that state. Button indexes are 1-based from the continent's first country.
        if (!Window->isVisible()) Open(1);
        QTest::mouseClick(Window->CountryButton(A - First(1) + 1), Qt::LeftButton);
        QTest::mouseClick(Window->Box_Attackables(RowOf(B)), Qt::LeftButton);
    }
    // Flattens the rounds in the order given. For example, Rolls({kLost, kWon}) queues 0.0, 0.99,
    // 0.99, 0.0: a lost round, then a won one.
    static void Rolls(std::initializer_list<std::vector<double>> rounds) {
        std::vector<double> all;
        for (const auto& r : rounds) all.insert(all.end(), r.begin(), r.end());
        QueueRandomFractionsForTest(all);
    }
    // Builds a notice as the link should carry it. Each field is followed by "~!" and the notice
    // ends with "~@~@", so Notice("T", {" 5"}) gives ProtocolHeader + "T~! 5~!~@~@".
    static std::string Notice(const std::string& tag, std::initializer_list<std::string> fields) {
        std::string text = std::string(ProtocolHeader) + tag + "~!";
        for (const auto& f : fields) text += f + "~!";
        return text + "~@~@";
    }
    // Non-negative numbers get a leading space and negatives do not: N(5) is " 5" and N(-1) is
    // "-1".
    static std::string N(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

    ScriptedModalDriver Modal;
    RecordingSoundPlayer Sound;
    std::unique_ptr<CountMapView> View;
    int A = 0, B = 0;
};

TEST_F(BattleMovesTest, SetupArmiesMoveCapsTheBarAndStepsByAFifth) {
    struct Case {
        const char* Name;
        int Mode, Source, Target, Bank;
        int Max, Page, SourceAfter, TargetAfter;
    };
    // The rows fit a rule. The bar's maximum is the movable amount capped so the target ends at 99
    // or less. The page step is movable/5 + 1, taken before the cap. For example, transfer 11 to
    // 95 can move 10, is capped to 99 - 95 = 4, and pages by 3. An occupation moves one army at
    // once, so 8 becomes 7 and 1.
    const Case cases[] = {
        {"occupation of 8", 1, 8, 0, 0, 6, 2, 7, 1},
        {"transfer 11 to 95", 2, 11, 95, 0, 4, 3, 11, 95},
        {"transfer from 1", 2, 1, 5, 0, 0, 1, 1, 5},
        {"assign 12 on 90", 3, 90, 4, 12, 9, 3, 90, 4},
        {"assign 40 on 3", 3, 3, 4, 40, 40, 9, 3, 4},
    };
    Open(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Own(A, 1, c.Source);
        Own(B, 1, c.Target);
        Tater = static_cast<std::int16_t>(A);
        Tatee = static_cast<std::int16_t>(B);
        NewArmies = static_cast<std::int16_t>(c.Bank);
        MoveMode = static_cast<std::int16_t>(c.Mode);
        // Each case reuses A and B on the open window. Own resets their armies before every
        // SetupArmiesMove.
        Window->SetupArmiesMove();
        EXPECT_EQ(Window->Scroll_Armies_Move->minimum(), 0);
        EXPECT_EQ(Window->Scroll_Armies_Move->maximum(), c.Max);
        EXPECT_EQ(Window->Scroll_Armies_Move->pageStep(), c.Page);
        EXPECT_EQ(Countries[A].Armies, c.SourceAfter);
        EXPECT_EQ(Countries[B].Armies, c.TargetAfter);
    }
    // The assignment heading counts the bank down as the bar moves.
    Window->Scroll_Armies_Move->setValue(9);
    EXPECT_EQ(Window->Label_Inform->text(), "New Armies: 31");
    // A held 3 before the last case's assignment, and the bar adds 9, giving 12. The bank shows 40
    // - 9 = 31.
    EXPECT_EQ(Window->Label_Attacker_Armies->text(), "Armies      : 12");
    MoveMode = 0;
}

TEST_F(BattleMovesTest, ThePreviewBracketsTheOccupationNeed) {
    RevolutionMode = 1;
    Open(1);
    Own(A, 1, 10);
    Own(B, 1, 4);
    Countries[A].SupportedPlayer = 1;
    // B supports general 3 rather than the mover, and with revolutions on its occupation need of 6
    // appears in the preview.
    Countries[B].SupportedPlayer = 3;
    Countries[B].OccupationArmies = 6;
    Tater = static_cast<std::int16_t>(A);
    Tatee = static_cast<std::int16_t>(B);
    MoveMode = 2;
    Window->SetupArmiesMove();
    EXPECT_EQ(Window->Label_Attackee_Armies->text(), "Armies      : 4");
    Window->Scroll_Armies_Move->setValue(3);
    // Moving 3 of A's 10 previews 4 + 3 = 7 on the target, with the need of 6 in brackets. The
    // source previews 10 - 3 = 7 with (1) beside it.
    EXPECT_EQ(Window->Label_Attackee_Armies->text(), "Armies      : 7  (6)");
    EXPECT_EQ(Window->Label_Attacker_Armies->text(), "Armies      : 7  (1)");
    EXPECT_EQ(Countries[A].Armies, 10);  // a preview changes no table
    MoveMode = 0;
}

TEST_F(BattleMovesTest, AConquestOccupiesWithDoneAndTheStrongerSideLeads) {
    Own(A, 1, 9);
    Own(B, 2, 1);
    Countries[B].Ideology = 2;
    Countries[B].SupportedPlayer = 2;
    Countries[B].OccupationArmies = 4;
    // A country 20 past the continent's start, clamped to its last country, stays with the
    // defender. The conquest is then not the defender's last one, and no surrender is set pending.
    Own(First(1) + 20 > Last(1) ? Last(1) : First(1) + 20, 2, 1);  // the defender keeps another country
    Choose();
    // The lost round takes A from 9 to 8. The won round empties B, and one army moves in at once,
    // leaving A at 7 and B at 1.
    Rolls({kLost, kWon});
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    EXPECT_EQ(Countries[B].Owner, 1);
    EXPECT_EQ(Countries[A].Armies, 7);
    EXPECT_EQ(Countries[B].Armies, 1);
    EXPECT_EQ(MoveMode, 1);
    EXPECT_EQ(Attacking, 0);
    EXPECT_EQ(Window->Label_Inform->text(), "Has Conquered");
    EXPECT_EQ(Window->Label_Transfer_Inform->text().toStdString(),
              "The Militarists of " + CountryInfos[B].Name.Trimmed() +
                  " will resist you!  You'll need 4 armies there to prevent a revolution.");
    EXPECT_EQ(Countries[B].Ideology, Countries[A].Ideology);
    ASSERT_EQ(Sound.Tunes.size(), 1u);
    // The conquest plays one tune, chosen from 118 to 120 by the seeded draw. The test therefore
    // accepts the range rather than one value.
    EXPECT_GE(Sound.Tunes[0], 118);
    EXPECT_LE(Sound.Tunes[0], 120);
    EXPECT_FALSE(Window->Com_To_World_Map->isEnabled());
    // With 7 on A, 6 can still move, and the page step is 6/5 + 1 = 2.
    EXPECT_EQ(Window->Scroll_Armies_Move->maximum(), 6);
    EXPECT_EQ(Window->Scroll_Armies_Move->pageStep(), 2);

    Window->Scroll_Armies_Move->setValue(6);
    // Done applies the bar: A keeps 1 and B gets 1 + 6 = 7. The conquered country then becomes the
    // new source and the target is cleared.
    QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
    EXPECT_EQ(Countries[A].Armies, 1);
    EXPECT_EQ(Countries[B].Armies, 7);
    EXPECT_EQ(Tater, B);
    EXPECT_EQ(Tatee, 0);
    EXPECT_EQ(MoveMode, 0);
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    EXPECT_TRUE(Window->CoM_Transfer_Done->isHidden());
}

TEST_F(BattleMovesTest, ConquestTextsAndTunesFollowThePeople) {
    struct Case {
        const char* Name;
        int Revolutions, Supports;
        std::string Text;
        int LowTune;
    };
    const std::string name = CountryInfos[B].Name.Trimmed();
    // With revolutions off, even a country supporting general 3 is simply "yours". With
    // revolutions on, a country supporting the attacker welcomes them. Both cases play a tune in
    // the 121 to 123 range.
    const Case cases[] = {
        {"revolutions off", 2, 3, name + " is yours!  Occupy it with how many armies?", 121},
        {"welcome", 0, 1, "The people of " + name + " welcome you with open arms!  Occupy it with how many armies?",
         121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RevolutionMode = static_cast<std::int16_t>(c.Revolutions);
        Own(A, 1, 5);
        // Owner 0 makes B an unowned country, so no defender remains to be counted.
        Own(B, 0, 1);
        Countries[B].SupportedPlayer = static_cast<std::int16_t>(c.Supports);
        Sound.Tunes.clear();
        Choose();
        Rolls({kWon});
        QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
        EXPECT_EQ(Window->Label_Transfer_Inform->text().toStdString(), c.Text);
        ASSERT_EQ(Sound.Tunes.size(), 1u);
        EXPECT_GE(Sound.Tunes[0], c.LowTune);
        EXPECT_LE(Sound.Tunes[0], c.LowTune + 2);
        // Done ends the occupation before the next case, so each case starts with no move waiting.
        QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
        EXPECT_EQ(MoveMode, 0);
    }
}

// A source of 2 that loses a round drops to 1. It can no longer attack, so the target is cleared
// and no attack buttons are offered.
TEST_F(BattleMovesTest, ASourceOfTwoThatLosesWithdrawsAndIsOfferedNothing) {
    InternetMode = 1;
    Link.IsConnected = true;
    Own(A, 1, 2);
    Own(B, 2, 5);
    Choose();
    Rolls({kLost});
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    EXPECT_EQ(Countries[A].Armies, 1);
    EXPECT_EQ(Tatee, 0);
    EXPECT_EQ(Window->Label_Inform->text(), "Withdraws From");
    EXPECT_TRUE(Window->Com_Attack->isHidden());
    EXPECT_TRUE(Window->ComBlitz->isHidden());
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    ASSERT_EQ(Link.Sent.size(), 3u);  // the thinking notice of the opening first
    EXPECT_EQ(Link.Sent[1], Notice("XJ4_ATAC", {N(B), N(A)}));
    // The withdrawal notice names the target, then the source, then the armies after the round.
    EXPECT_EQ(Link.Sent[2], Notice("XJ4_WITH", {N(B), N(A), N(5), N(1), N(1)}));
}

// A pacer that presses Retreat once the battle's first pause comes.
class RetreatingPacer : public InstantPacer {
public:
    // Lets the normal instant slice run first. On the first slice where the attack button reads
    // "Retreat", it presses it once; Done prevents a second press. With no Window set it does
    // nothing.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (Window && !Done && Window->Com_Attack->text() == "Retreat") {
            Done = true;
            QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
        }
    }
    CountMap* Window = nullptr;
    bool Done = false;
};

TEST_F(BattleMovesTest, ARetreatEndsTheBattleAfterItsRoundAndOffersItAgain) {
    Own(A, 1, 6);
    Own(B, 2, 5);
    Choose();
    RetreatingPacer pacer;
    pacer.Window = Window.get();
    InstallPacer(&pacer);
    // Three lost rounds are queued, but only one is used, since the retreat lands during the first
    // round's pause.
    Rolls({kLost, kLost, kLost});
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    // Puts the fixture's own pacer back before the checks, so a failing expectation cannot leave
    // the local pacer installed.
    InstallPacer(&Pacer);
    EXPECT_TRUE(pacer.Done);
    EXPECT_EQ(Countries[A].Armies, 5);  // one round only
    EXPECT_EQ(Attacking, 0);
    EXPECT_EQ(Window->Label_Inform->text(), "Withdraws From");
    EXPECT_FALSE(Window->Com_Attack->isHidden());
    EXPECT_EQ(Window->Com_Attack->text(), "Attack!");
    EXPECT_FALSE(Window->ComBlitz->isHidden());
    // The target stays chosen and the attack is offered again, unlike the withdrawal of a source
    // that is down to one army.
    EXPECT_EQ(Tatee, B);
}

TEST_F(BattleMovesTest, BlitzShowsOneShortFrameARoundAndEndsUnhurried) {
    RecordingContinentMapView frames;
    InstallContinentMapView(&frames);
    Own(A, 1, 3);
    Own(B, 2, 5);
    Choose();
    // The recorder is given button rectangles far apart, so the blast between source and target
    // has distance to animate.
    frames.CountryButtons[A - First(1) + 1] = {0, 0, 225, 195};
    frames.CountryButtons[B - First(1) + 1] = {600, 0, 225, 195};
    // Two lost rounds take A from 3 to 1, which ends the blitz.
    Rolls({kLost, kLost});
    QTest::mouseClick(Window->ComBlitz, Qt::LeftButton);
    EXPECT_EQ(FastBlast, 0);
    int shown = 0;
    // Counts the steps that show a frame (Frame >= 0). Two lost rounds give two, one per round.
    for (const auto& step : frames.BlastSteps) shown += step.Frame >= 0;
    EXPECT_EQ(shown, 2);
    InstallContinentMapView(View.get());
}

TEST_F(BattleMovesTest, InternetMovesCarryTheirFieldsAndTheSurrenderComesFirst) {
    InternetMode = 1;
    Link.IsConnected = true;
    Own(A, 1, 8);
    // One army makes B the defender's last country, so the conquest sets a surrender pending.
    Own(B, 2, 1);  // the defender's last country
    Countries[B].SupportedPlayer = 1;
    Choose();
    Rolls({kWon});
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    EXPECT_EQ(SurrenderPending, -1);
    Window->Scroll_Armies_Move->setValue(6);
    Link.Sent.clear();
    QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
    ASSERT_EQ(Link.Sent.size(), 2u);
    // The surrender notice is sent before the occupation notice, and sending it clears the pending
    // surrender.
    EXPECT_EQ(Link.Sent[0], std::string(ProtocolHeader) + "XJ4_SURR~!2~!1~!~@~@");
    // The occupation moves 6 of A's remaining 7, leaving 1 on A and putting 7 on B.
    EXPECT_EQ(Link.Sent[1], Notice("XJ4_OCCU", {N(B), N(A), N(7), N(1), N(7)}));
    EXPECT_EQ(SurrenderPending, 0);

    // An assignment: giver 0 with the empty element's armies.
    NewArmies = 5;
    Tater = static_cast<std::int16_t>(B);
    Window->SelectCountry(Tater);
    Link.Sent.clear();
    QTest::mouseClick(Window->Com_Assign, Qt::LeftButton);
    // Assigning 2 from the bank of 5 takes B from 7 to 9 and leaves 3 in the bank.
    Window->Scroll_Armies_Move->setValue(2);
    QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], Notice("XJ4_ASSI", {N(B), N(0), N(9), N(0), N(2)}));
    EXPECT_EQ(NewArmies, 3);

    // A transfer from a single army moves nothing and still tells the host.
    Own(A, 1, 1);
    Tater = static_cast<std::int16_t>(A);
    Window->SelectCountry(Tater);
    // A is set to a single army and becomes the source again, with B chosen from its list.
    QTest::mouseClick(Window->Box_Attackables(RowOf(B)), Qt::LeftButton);
    Link.Sent.clear();
    QTest::mouseClick(Window->Com_Transfer, Qt::LeftButton);
    QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], Notice("XJ4_TRAN", {N(B), N(A), N(9), N(1), N(0)}));
}

// The host's turn start reached this machine meanwhile: a move is either not
// made at all, or its changes are all announced, or the session ends.
constexpr char kTurnMovedOn[] = "Your Turn Ended Before This Move Was Sent.  Disconnecting.";

TEST_F(BattleMovesTest, AMoveWaitingForDoneWhenTheTurnMovedOnChangesNothing) {
    InternetMode = 1;
    Link.IsConnected = true;
    // Runs the same sequence for a transfer and then an assignment. Closing and reopening the
    // window between passes starts each one with no move waiting.
    for (const bool assign : {false, true}) {
        SCOPED_TRACE(assign ? "assignment" : "transfer");
        CurrentPlayer = 1;
        Own(A, 1, 6);
        Own(B, 1, 3);
        NewArmies = 4;
        Window->CloseContinentMap(1);
        Open(1);
        Choose();
        QTest::mouseClick(assign ? Window->Com_Assign : Window->Com_Transfer, Qt::LeftButton);
        ASSERT_FALSE(Window->CoM_Transfer_Done->isHidden());
        Window->Scroll_Armies_Move->setValue(2);
        // The turn passes to general 2 after the bar is set but before Done is pressed.
        CurrentPlayer = 2;
        Link.Sent.clear();
        QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
        // Done then leaves both countries and the bank as they were, sends nothing and keeps the
        // session. The window stays open and usable.
        EXPECT_EQ(Countries[A].Armies, 6);
        EXPECT_EQ(Countries[B].Armies, 3);
        EXPECT_EQ(NewArmies, 4);
        EXPECT_TRUE(Link.Sent.empty());
        EXPECT_TRUE(Link.Disconnects.empty());
        EXPECT_EQ(MoveMode, 0);
        EXPECT_TRUE(Window->isVisible());
        EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    }
}

TEST_F(BattleMovesTest, ATurnThatMovesOnBeforeTheFirstRoundFightsNothing) {
    InternetMode = 1;
    Link.IsConnected = true;
    Own(A, 1, 5);
    Own(B, 2, 5);
    Choose();
    Rolls({kLost, kLost});
    Link.Sent.clear();
    // Per the test's name, the turn moves on once the attack notice goes out. The attack is
    // announced, but no round is fought and the session continues.
    Link.Tag = "XJ4_ATAC";
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    EXPECT_EQ(Countries[A].Armies, 5);
    EXPECT_EQ(Countries[B].Armies, 5);
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], AttackNotice(B, A));
    EXPECT_TRUE(Link.Disconnects.empty());
    EXPECT_EQ(Attacking, 0);
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
}

namespace {
// Hands the turn to general 2 at the first wait after `Armed`.
class TurnMovingPacer : public InstantPacer {
public:
    // Runs the normal slice first. Once armed, the next slice hands the turn to general 2 and
    // disarms, so the turn moves only once.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (!Armed) return;
        Armed = false;
        CurrentPlayer = 2;
    }
    bool Armed = false;
};
}  // namespace

TEST_F(BattleMovesTest, RoundsFoughtWhenTheTurnMovedOnEndTheSessionUnannounced) {
    InternetMode = 1;
    Link.IsConnected = true;
    Own(A, 1, 5);
    Own(B, 2, 5);
    Choose();
    Rolls({kLost, kLost, kLost});
    TurnMovingPacer pacer;
    InstallPacer(&pacer);
    Link.Sent.clear();
    // Arming just before the click makes the switch happen at the first wait of the battle.
    pacer.Armed = true;
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    InstallPacer(&Pacer);
    // One round, lost; then no more, and no withdrawal notice can follow it.
    EXPECT_EQ(Countries[A].Armies, 4);
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], AttackNotice(B, A));
    EXPECT_EQ(Link.Disconnects, std::vector<std::string>{kTurnMovedOn});
    EXPECT_EQ(Log.Lines.back(), std::string("Revu: ") + kTurnMovedOn);
    EXPECT_EQ(Attacking, 0);
    EXPECT_EQ(Tater, 0);
}

TEST_F(BattleMovesTest, AnOccupationLeftWhenTheTurnMovedOnEndsTheSession) {
    InternetMode = 1;
    Link.IsConnected = true;
    Own(A, 1, 8);
    Own(B, 2, 1);
    // The defender keeps its last country, so this conquest leaves no surrender pending.
    Own(Last(1), 2, 3);  // the defender keeps a country
    Choose();
    Rolls({kWon});
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    ASSERT_EQ(MoveMode, 1);
    ASSERT_EQ(Countries[B].Owner, 1);
    // The conquest was announced; the army that moved at once was not.
    Link.Sent.clear();
    Window->Scroll_Armies_Move->setValue(3);
    CurrentPlayer = 2;
    QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
    EXPECT_TRUE(Link.Sent.empty());
    EXPECT_EQ(Link.Disconnects, std::vector<std::string>{kTurnMovedOn});
    // The one army that moved at once is kept. The total of 8 stays the same whether the bar's 3
    // were applied or not, and the check holds in both cases.
    EXPECT_EQ(Countries[A].Armies + Countries[B].Armies, 8);
    EXPECT_EQ(MoveMode, 0);
}

TEST_F(BattleMovesTest, ALocalConquestOfTheLastCountryDeposesAtDone) {
    Own(A, 1, 4);
    Own(B, 2, 1);
    Choose();
    Rolls({kWon});
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    // A local conquest of the last country sets the surrender pending and records general 2 as the
    // one surrendering. The window stays open until Done.
    EXPECT_EQ(SurrenderPending, -1);
    EXPECT_EQ(SurrenderFrom, 2);
    EXPECT_TRUE(Window->isVisible());
    QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
    EXPECT_EQ(SurrenderPending, 0);
    EXPECT_EQ(MoveMode, 0);
    // Done settles the surrender and closes the continent window.
    EXPECT_TRUE(Window->isHidden());
}

TEST_F(BattleMovesTest, ASilentHostEndsTheSessionAndEmptiesTheWindow) {
    InternetMode = 1;
    Link.IsConnected = true;
    Own(A, 1, 5);
    Own(B, 2, 5);
    Choose();
    // With confirmations never coming, the attack notice waits on the pacer's clock until the net
    // timeout runs out.
    Link.Confirms = FakeGameLink::Confirm::Never;
    const double before = Pacer.Clock;
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    EXPECT_GE(Pacer.Clock - before, NetTimeout);
    EXPECT_EQ(Countries[A].Armies, 5);  // no round fought
    ASSERT_EQ(Link.Disconnects.size(), 1u);
    EXPECT_EQ(Link.Disconnects[0], "Message Did Not Transfer Properly.  Disconnecting.");
    EXPECT_EQ(Attacking, 0);
    EXPECT_EQ(MoveMode, 0);
    EXPECT_EQ(Tater, 0);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    // The session has ended, so the hot line is disabled, while the window itself remains open for
    // local use.
    EXPECT_FALSE(Window->ComHotLine->isEnabled());
    // The window accepts clicks again.
    Link.Confirms = FakeGameLink::Confirm::OnSend;
    // Places the country buttons again before the click, then checks that a click selects a source
    // once more.
    Window->PlaceCountryButtons();
    QTest::mouseClick(Window->CountryButton(A - First(1) + 1), Qt::LeftButton);
    EXPECT_EQ(Tater, A);
}

TEST_F(BattleMovesTest, OnlyThisMachinesGeneralMovesArmies) {
    InternetMode = 1;
    Link.IsConnected = true;
    // This machine plays general 2 while A belongs to general 1. The attack is refused with one
    // beep, and nothing is sent or fought.
    MyPlayer = 2;
    Own(A, 1, 5);
    Own(B, 2, 5);
    Choose();
    Link.Sent.clear();
    const int beeps = Window->BeepCount();
    QTest::mouseClick(Window->Com_Attack, Qt::LeftButton);
    EXPECT_TRUE(Link.Sent.empty());
    EXPECT_EQ(Window->BeepCount(), beeps + 1);
    EXPECT_EQ(Attacking, 0);
    EXPECT_EQ(Countries[A].Armies, 5);
}

}  // namespace

namespace {

// Drops the link the way internet play does when the host goes: the
// continent window is unloaded, here during the first wait after `Armed`.
class DroppingPacer : public InstantPacer {
public:
    // Runs the normal slice first. At the first slice after arming, and only while a continent
    // window is loaded, it unloads that window and disarms.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (Armed && LoadedCountMap()) {
            Armed = false;
            UnloadCountMap();
        }
    }
    bool Armed = false;
};

TEST_F(BattleMovesTest, TheLinkDroppingMidBattleOrMidDoneEndsTheActionCleanly) {
    InternetMode = 1;
    Link.IsConnected = true;
    DroppingPacer pacer;
    InstallPacer(&pacer);
    // The battle pass drops the link during the attack's wait. The Done pass drops it during a
    // transfer's Done, which waits forever because confirmations are off.
    for (bool inDone : {false, true}) {
        SCOPED_TRACE(inDone ? "Done" : "battle");
        // Each pass loads a window of its own. The QPointer shows whether it was really deleted
        // once pending deletes are flushed.
        CountMap& window = LoadCountMap(WorldMap.get());
        QPointer<CountMap> held = &window;
        // The fixture's view was built on the fixture's window, so it is uninstalled while this
        // other window is in use.
        InstallContinentMapView(nullptr);
        Own(A, 1, 6);
        // In the Done pass B is A's own country, so the target offers a transfer rather than an
        // attack.
        Own(B, inDone ? 1 : 2, 5);
        ChooseContinent(1);
        window.ShowContinent(NameOf(1), 149, 0);
        QTest::mouseClick(window.CountryButton(A - First(1) + 1), Qt::LeftButton);
        QTest::mouseClick(window.Box_Attackables(RowOf(B)), Qt::LeftButton);
        if (inDone) QTest::mouseClick(window.Com_Transfer, Qt::LeftButton);
        Rolls({kLost, kLost, kLost, kLost});
        pacer.Armed = true;
        Link.Confirms = inDone ? FakeGameLink::Confirm::Never : FakeGameLink::Confirm::OnSend;
        QTest::mouseClick(inDone ? window.CoM_Transfer_Done : window.Com_Attack, Qt::LeftButton);
        EXPECT_EQ(LoadedCountMap(), nullptr);
        EXPECT_EQ(Attacking, 0);
        EXPECT_EQ(MoveMode, 0);
        FlushDeletes();
        // Unloading schedules the window for deletion. Only after the flush does the held pointer
        // become null.
        EXPECT_TRUE(held.isNull());
        Link.Confirms = FakeGameLink::Confirm::OnSend;
    }
    InstallPacer(&Pacer);
    InstallContinentMapView(View.get());
}

}  // namespace

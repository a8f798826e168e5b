/*
 * Drives ComputerMoveArmies through the PlayTest fixture, which records status lines, pauses, link
 * messages and log lines instead of showing or sending them. Offline, a move goes one army at a
 * time, with a heading, a status line per step, a 1.5 second pause and a "Thinking..." line; with
 * BlitzOn set it goes silently. Online, with InternetMode set, the whole count moves at once, a
 * notice is sent, and the move waits for the host's confirmation or for NetTimeout. In both modes
 * a receiver stops at 99, and a giver or the bank stops at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_fixture.h"
#include "rules/army_moves.h"
#include "rules/game_link.h"

namespace {

using StatusCall = RecordingWorldMapView::StatusCall;

class ArmyMoves : public PlayTest {
protected:
    // Makes player 1 a computer player and the current player before any move is tried.
    void SetUp() override {
        PlayTest::SetUp();
        General(1, PlayerKindComputer, 1, RgbColour(200, 0, 0));
        CurrentPlayer = 1;
    }

    // Lists a status call's five fields in the order the expectations use: bottom line, attackee,
    // attacker, then the two army counts.
    static std::vector<std::string> Fields(const StatusCall& call) {
        return {call.Bottom, call.Attackee, call.Attacker, call.AttackeeArmies, call.AttackerArmies};
    }
};

// One offline move: the armies before it, the count asked for, and what the giver, the receiver
// and the bank hold after it.
struct LocalCase {
    std::string Name;
    std::int16_t Kind;
    int GiverArmies, ReceiverArmies, Bank, Count;
    int GiverAfter, ReceiverAfter, BankAfter;
};

// Country 10 gives (or, for an assignment, receives); country 11 receives.
TEST_F(ArmyMoves, LocalMovesGoOneAtATimeAndStopAt99OrWhenNothingIsLeft) {
    // In the first case only 2 of the 5 fit before 97 reaches 99, so the giver drops from 10 to 8;
    // in the fourth case a single army leaves the bank, taking it from 10 to 9.
    const LocalCase cases[] = {
        {"occupation of 5 into 97", MoveKindOccupy, 10, 97, 0, 5, 8, 99, 0},
        {"transfer of 3", MoveKindTransfer, 6, 4, 0, 3, 3, 7, 0},
        {"assignment of 3 from a bank of 3", MoveKindAssign, 0, 5, 3, 3, 0, 8, 0},
        {"assignment from a bank of 10 into 98", MoveKindAssign, 0, 98, 10, 5, 0, 99, 9},
        {"receiver at 99 gets nothing", MoveKindOccupy, 10, 99, 0, 5, 10, 99, 0},
        {"assignment into 99 gets nothing", MoveKindAssign, 0, 99, 10, 5, 0, 99, 10},
        // Never below 0.
        {"a giver of 2 asked for 5", MoveKindTransfer, 2, 4, 0, 5, 0, 6, 0},
        {"a bank of 2 asked for 5", MoveKindAssign, 0, 5, 2, 5, 0, 7, 0},
        {"an empty bank", MoveKindAssign, 0, 5, 0, 5, 0, 5, 0},
        {"count 0", MoveKindTransfer, 6, 4, 0, 0, 6, 4, 0},
        {"negative count", MoveKindTransfer, 6, 4, 0, -2, 6, 4, 0},
    };
    // Every case holds both countries again and sets the bank, so no case sees another case's
    // armies. For an assignment, country 10 is the receiver, the giver is 0, and country 11 is
    // held at 0 to show that it is left alone.
    for (const LocalCase& c : cases) {
        const bool assign = c.Kind == MoveKindAssign;
        Hold(10, 1, assign ? c.ReceiverArmies : c.GiverArmies);
        Hold(11, 1, assign ? 0 : c.ReceiverArmies);
        NewArmies = static_cast<std::int16_t>(c.Bank);
        ComputerMoveArmies(10, assign ? 0 : 11, c.Kind, static_cast<std::int16_t>(c.Count));
        if (assign) {
            EXPECT_EQ(Countries[10].Armies, c.ReceiverAfter) << c.Name;
            EXPECT_EQ(Countries[11].Armies, 0) << c.Name;
        } else {
            EXPECT_EQ(Countries[10].Armies, c.GiverAfter) << c.Name;
            EXPECT_EQ(Countries[11].Armies, c.ReceiverAfter) << c.Name;
        }
        EXPECT_EQ(NewArmies, c.BankAfter) << c.Name;
    }
}

TEST_F(ArmyMoves, ALocalTransferShowsEveryStepThenPausesAndThinks) {
    Hold(10, 1, 5);
    Hold(11, 1, 4);
    ComputerMoveArmies(10, 11, MoveKindTransfer, 2);
    // The receiver's count fills the attackee armies field and the giver's count fills the
    // attacker armies field, each two characters wide: the receiver goes from 4 to 5 to 6 while
    // the giver goes from 5 to 4 to 3.
    const std::vector<std::vector<std::string>> expected = {
        {"Transferring To Country 11 From Country 10", "", "", "", ""},
        {"XX", "XX", "XX", " 5", " 4"},
        {"XX", "XX", "XX", " 6", " 3"},
        {"Thinking...", "", "", "", ""},
    };
    ASSERT_EQ(WorldView.StatusCalls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Fields(WorldView.StatusCalls[i]), expected[i]) << i;
    EXPECT_NEAR(Waited(), 1.5, 1e-9);
    // Events ran once after each step, before the pause.
    ASSERT_GE(Pacer.Steps.size(), 2u);
    EXPECT_EQ(Pacer.Steps[0].Seconds, 0.0);
    EXPECT_EQ(Pacer.Steps[1].Seconds, 0.0);
}

TEST_F(ArmyMoves, ALocalAssignmentShowsTheCountryAndTheBank) {
    Hold(10, 1, 5);
    NewArmies = 3;
    ComputerMoveArmies(10, 0, MoveKindAssign, 1);
    ASSERT_EQ(WorldView.StatusCalls.size(), 3u);
    EXPECT_EQ(Fields(WorldView.StatusCalls[0]),
              (std::vector<std::string>{"Re-enforcing Country 10 From New Recruit Bank", "", "", "", ""}));
    // The bank's count takes the attacker armies field: the bank drops from 3 to 2 as country 10
    // rises from 5 to 6.
    EXPECT_EQ(Fields(WorldView.StatusCalls[1]), (std::vector<std::string>{"XX", "XX", "XX", " 6", " 2"}));
}

TEST_F(ArmyMoves, WithNothingToDoTheHeadingPauseAndThinkingStillShow) {
    Hold(10, 1, 5);
    Hold(11, 1, 4);
    ComputerMoveArmies(10, 11, MoveKindOccupy, 0);
    // The two calls are the heading and "Thinking...", with no step line between them.
    ASSERT_EQ(WorldView.StatusCalls.size(), 2u);
    EXPECT_EQ(WorldView.LabelStatusBottom, "Thinking...");
    EXPECT_NEAR(Waited(), 1.5, 1e-9);
}

TEST_F(ArmyMoves, BlitzMovesWithoutStatusLinesOrPauses) {
    // With BlitzOn at -1 the three armies still move, taking 11 from 4 to 7, but nothing is shown
    // and no time passes.
    BlitzOn = -1;
    Hold(10, 1, 5);
    Hold(11, 1, 4);
    ComputerMoveArmies(10, 11, MoveKindTransfer, 3);
    EXPECT_EQ(Countries[11].Armies, 7);
    EXPECT_TRUE(WorldView.StatusCalls.empty());
    EXPECT_EQ(Waited(), 0.0);
}

TEST_F(ArmyMoves, ARefusedOrMeaninglessMoveShowsAndChangesNothing) {
    Hold(10, 1, 5);
    Hold(11, 1, 99);
    NewArmies = 4;
    const auto before = Countries;
    struct Move {
        std::int16_t From, To, Kind;
    };
    // Each move is refused: an occupation into a receiver already at 99, an assignment into that
    // same full country, a move to itself, a move to country 206, moves from country 0 and from
    // -1, and a move of kind 4.
    for (const Move m : {Move{10, 11, MoveKindOccupy}, Move{11, 0, MoveKindAssign}, Move{10, 10, MoveKindTransfer},
                         Move{10, 206, MoveKindTransfer}, Move{0, 11, MoveKindTransfer}, Move{-1, 0, MoveKindAssign},
                         Move{10, 12, 4}}) {
        ComputerMoveArmies(m.From, m.To, m.Kind, 3);
    }
    // Online, the same transfer into the full receiver sends no notice either.
    InternetMode = 1;
    ComputerMoveArmies(10, 11, MoveKindTransfer, 3);
    EXPECT_EQ(Countries, before);
    EXPECT_EQ(NewArmies, 4);
    EXPECT_TRUE(WorldView.StatusCalls.empty());
    EXPECT_TRUE(Link.Sent.empty());
    EXPECT_EQ(Waited(), 0.0);
}

class OnlineArmyMoves : public ArmyMoves {
protected:
    void SetUp() override {
        ArmyMoves::SetUp();
        InternetMode = 1;
    }
};

// The assignment notice names no giving country (0), whatever Tater holds.
TEST_F(OnlineArmyMoves, AnAssignmentSendsTheNoticeWaitsForTheHostAndPauses) {
    Hold(12, 1, 5);
    Hold(7, 1, 3);
    Tater = 7;
    NewArmies = 10;
    ComputerMoveArmies(12, 0, MoveKindAssign, 4);
    // The notice lists the receiver, the giver (0 for the bank), the receiver's armies after, the
    // giver's armies after, and the count moved: 5 plus 4 is 9.
    EXPECT_EQ(Link.Sent, (std::vector<std::string>{"XZARVAN50.0:XJ4_ASSI~! 12~! 0~! 9~! 0~! 4~!~@~@"}));
    EXPECT_EQ(Countries[12].Armies, 9);
    EXPECT_EQ(NewArmies, 6);
    EXPECT_EQ(Tatee, 12);
    EXPECT_EQ(Tater, 7);
    EXPECT_EQ(NetMoveAmount, 4);
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Sending Notice Of Transfer...", "Host: Okay."}));
    EXPECT_NEAR(Waited(), 1.5, 1e-9);
    // Online no status line is drawn; the view is marked busy instead.
    EXPECT_TRUE(WorldView.Busy);
    EXPECT_TRUE(WorldView.StatusCalls.empty());
}

// One online move, with the NetBlitzOn value to use, the notice expected, the pause in seconds it
// should take, and the bank after it.
struct OnlineCase {
    std::string Name;
    std::int16_t Kind;
    int GiverArmies, ReceiverArmies, Bank, Count;
    std::int16_t NetBlitz;
    std::string Notice;
    double Pause;
    int BankAfter;
};

// Country 20 gives (or receives an assignment), country 21 receives;
// Tater starts at 30, which holds 8.
TEST_F(OnlineArmyMoves, TheWholeCountMovesAtOnceWithinTheLimitsAndTheNoticeSaysWhatMoved) {
    // In the capped transfer only 4 of the 10 fit before 95 reaches 99, so the giver keeps 16 of
    // its 20; with NetBlitzOn at -1, the pause shortens from 1.5 to 0.4 seconds.
    const OnlineCase cases[] = {
        {"occupation", MoveKindOccupy, 10, 0, 0, 6, 0, "XZARVAN50.0:XJ4_OCCU~! 21~! 20~! 6~! 4~! 6~!~@~@", 1.5, 0},
        {"transfer, internet blitz", MoveKindTransfer, 10, 2, 0, 3, -1, "XZARVAN50.0:XJ4_TRAN~! 21~! 20~! 5~! 7~! 3~!~@~@", 0.4, 0},
        {"transfer capped at 99", MoveKindTransfer, 20, 95, 0, 10, 0, "XZARVAN50.0:XJ4_TRAN~! 21~! 20~! 99~! 16~! 4~!~@~@", 1.5, 0},
        {"transfer of more than the giver holds", MoveKindTransfer, 3, 50, 0, 10, 0, "XZARVAN50.0:XJ4_TRAN~! 21~! 20~! 53~! 0~! 3~!~@~@", 1.5, 0},
        {"assignment of more than the bank holds", MoveKindAssign, 0, 5, 6, 10, 0, "XZARVAN50.0:XJ4_ASSI~! 20~! 0~! 11~! 0~! 6~!~@~@", 1.5, 0},
        {"assignment capped at 99", MoveKindAssign, 0, 97, 10, 5, -1, "XZARVAN50.0:XJ4_ASSI~! 20~! 0~! 99~! 0~! 2~!~@~@", 0.4, 8},
    };
    for (const OnlineCase& c : cases) {
        const bool assign = c.Kind == MoveKindAssign;
        Hold(20, 1, assign ? c.ReceiverArmies : c.GiverArmies);
        Hold(21, 1, assign ? 0 : c.ReceiverArmies);
        Hold(30, 1, 8);
        Tater = 30;
        Tatee = 0;
        NewArmies = static_cast<std::int16_t>(c.Bank);
        NetBlitzOn = c.NetBlitz;
        // Clearing the sent notices and resetting the clock makes each case's single notice and
        // pause its own.
        Link.Sent.clear();
        Pacer.Clock = 0.0;
        ComputerMoveArmies(20, assign ? 0 : 21, c.Kind, static_cast<std::int16_t>(c.Count));
        EXPECT_EQ(Link.Sent, (std::vector<std::string>{c.Notice})) << c.Name;
        EXPECT_NEAR(Waited(), c.Pause, 1e-9) << c.Name;
        EXPECT_EQ(Tatee, assign ? 20 : 21) << c.Name;
        // Tater becomes the giver for an occupation or a transfer, and keeps 30 for an assignment,
        // where no country gives.
        EXPECT_EQ(Tater, assign ? 30 : 20) << c.Name;
        EXPECT_EQ(NewArmies, c.BankAfter) << c.Name;
    }
    EXPECT_TRUE(Link.Disconnects.empty());
}

// Hands the host's confirmation in during the wait, as the link's receive
// handler would.
class ConfirmingPacer : public InstantPacer {
public:
    // InstantPacer advances the clock first, so the confirmation lands in the first slice that
    // ends at or past ConfirmAt.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (Clock >= ConfirmAt) ConfirmationCame();
    }
    double ConfirmAt = 0.0;
};

TEST_F(OnlineArmyMoves, AConfirmationThatArrivesDuringTheWaitEndsIt) {
    ConfirmingPacer pacer;
    pacer.ConfirmAt = 2.0;
    InstallPacer(&pacer);
    Link.Confirms = FakeGameLink::Confirm::Never;
    Hold(20, 1, 10);
    Hold(21, 1, 0);
    ComputerMoveArmies(20, 21, MoveKindOccupy, 3);
    // Puts the fixture's pacer back before this local one is destroyed at the end of the test.
    InstallPacer(&Pacer);
    EXPECT_EQ(Log.Lines.back(), "Host: Okay.");
    // The wait ends at 2 seconds and the usual 1.5 second pause follows it; the tolerance allows
    // for the slice in which the confirmation lands.
    EXPECT_NEAR(pacer.Clock, 2.0 + 1.5, 0.011);
    EXPECT_TRUE(Link.Disconnects.empty());
}

TEST_F(OnlineArmyMoves, WithoutAConfirmationTheSessionEndsAndTheMoveStays) {
    Link.Confirms = FakeGameLink::Confirm::Never;
    NetTimeout = 5;
    Hold(20, 1, 10);
    Hold(21, 1, 0);
    ComputerMoveArmies(20, 21, MoveKindOccupy, 3);
    const std::string failure = "Message Did Not Transfer Properly.  Disconnecting.";
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Sending Notice Of Transfer...", "Revu: " + failure}));
    EXPECT_EQ(Link.Disconnects, (std::vector<std::string>{failure}));
    EXPECT_FALSE(Link.Connected());
    // Without a confirmation, the wait runs the full 5 seconds of NetTimeout before the session is
    // disconnected.
    EXPECT_NEAR(Waited(), 5.0, 1e-9);
    // The armies already moved stay moved: 3 left country 20 for country 21.
    EXPECT_EQ(Countries[20].Armies, 7);
    EXPECT_EQ(Countries[21].Armies, 3);

    // Once the link is down, a move changes the tables and sends nothing.
    Log.Lines.clear();
    WorldView.Busy = false;
    // This second move adds 2 to country 21 and takes no further time: Waited stays at 5, and Sent
    // still holds only the first notice.
    ComputerMoveArmies(20, 21, MoveKindTransfer, 2);
    EXPECT_EQ(Countries[21].Armies, 5);
    EXPECT_EQ(Link.Sent.size(), 1u);
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_TRUE(WorldView.Busy);
    EXPECT_NEAR(Waited(), 5.0, 1e-9);
}

TEST_F(OnlineArmyMoves, AProgramThatIsClosingStopsWaitingWithoutEndingTheSession) {
    Link.Confirms = FakeGameLink::Confirm::Never;
    // A closing program ends the wait, but the session stays up and no "Host" line is logged.
    AppClosing = true;
    Hold(20, 1, 10);
    ComputerMoveArmies(20, 21, MoveKindTransfer, 3);
    EXPECT_EQ(Link.Sent.size(), 1u);
    EXPECT_TRUE(Link.Disconnects.empty());
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Sending Notice Of Transfer..."}));
}

}  // namespace

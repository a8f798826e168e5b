#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/waits.h"
#include "rules/world_tables.h"

namespace {

// The hosting machine's ledger: the hosting person holds general 1, the
// computer generals 2 and 3; its own program's sends go to a fake link.
class HoldLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInternetState();
        IsHosting = -1;
        InternetMode = 1;
        MyPlayer = 1;
        CurrentPlayer = 3;
        TurnNumber = 5;
        Holds().Seat(1, Holder::HostingPerson);
        Holds().Seat(2, Holder::Computer);
        Holds().Seat(3, Holder::Computer);
        InstallGameLink(&Link);
        InstallPacer(&Pacer);
    }
    void TearDown() override {
        InstallPacer(nullptr);
        InstallGameLink(nullptr);
        ResetInternetState();
        CurrentPlayer = 0;
        TurnNumber = 0;
        ComputerStage.fill(0);
        ComputerBase.fill(0);
    }
    // The host reads its own program's notice `text`.
    static OwnNotice Read(const std::string& text) {
        const std::size_t head = FrameHeaderText.size();
        return Holds().ReadOwnNotice(
            std::string_view(text).substr(head, FrameTagLength),
            std::string_view(text).substr(head + FrameTagLength + 2,
                                          text.size() - head - FrameTagLength - 2 - FrameEnd.size()));
    }
    static bool Stands(const std::string& text) { return Read(text) != OwnNotice::HoldEnded; }
    // A pacer whose slices run `During` (as a wait's events would).
    class StepPacer : public InstantPacer {
    public:
        void Slice(double seconds, bool deliverEvents) override {
            InstantPacer::Slice(seconds, deliverEvents);
            if (During) During();
        }
        std::function<void()> During;
    };
    FakeGameLink Link;
    StepPacer Pacer;
};

// What the computer sent for general 3 is set aside once his player has
// taken him, even after that player passed on, and even when he has left
// him to the computer again; what it sends for its new hold counts. The
// hosting person's notices, made from the screen while the computer's turn
// on 3 still unwinds, are his own, never set aside.
TEST_F(HoldLedgerTest, ANoticeIsSetAsideExactlyWhenTheHoldItWasMadeForHasEnded) {
    const std::string attack = AttackNotice(10, 11);
    const std::string transfer = MoveNotice("XJ4_TRAN", 11, 10, 4, 1, 3);
    {
        const HoldLedger::Act turn(3);
        ClientSend(attack);
        ClientSend(transfer);
        Holds().ChangeHands(3, Holder::Player);
        EXPECT_FALSE(turn.Stands());
        // The person's pass while the turn on 3 is still on the stack, from a
        // click in one of its waits.
        const HoldLedger::Events click;
        CurrentPlayer = 1;
        ClientSend(PassRequest());
    }
    Holds().ChangeHands(3, Holder::Computer);
    CurrentPlayer = 3;
    const HoldLedger::Act again(3);
    ClientSend(attack);
    EXPECT_EQ(Read(attack), OwnNotice::HoldEnded);
    EXPECT_EQ(Read(transfer), OwnNotice::HoldEnded);
    EXPECT_EQ(Read(PassRequest()), OwnNotice::Stands);
    EXPECT_EQ(Read(attack), OwnNotice::Stands);  // the new turn's
    // No holder's notice: nobody's hold to end. A holder's notice that never
    // passed the stamping (made by hand) is a fault, told as one.
    EXPECT_EQ(Read(ThinkingNotice("In Europe")), OwnNotice::Stands);
    EXPECT_EQ(Read(attack), OwnNotice::Unstamped);
}

// Each notice the host reads is judged by the stamp of its own send, in the
// order they went out: the same text sent for different holds, in either
// order, and however many are on their way, is judged for each hold apart.
// A send of a text the host never reads is no other send's: the next
// notice is told as unstamped rather than judged by it.
TEST_F(HoldLedgerTest, EachNoticeIsJudgedByItsOwnSendsStampWhateverItsText) {
    const std::string occupation = MoveNotice("XJ4_OCCU", 11, 10, 4, 1, 3);
    {
        // The person passes; the computer's pass for general 3 follows,
        // and its hold ends before the host reads either.
        const HoldLedger::Act turn(3);
        {
            const HoldLedger::Events click;
            ClientSend(PassRequest());
        }
        ClientSend(PassRequest());
        // Many sends for that hold on their way at once.
        for (int k = 0; k < 300; ++k) ClientSend(occupation);
        Holds().ChangeHands(3, Holder::Player);
    }
    Holds().ChangeHands(3, Holder::Computer);
    {
        // The same occupation for the computer's new hold of 3.
        const HoldLedger::Act again(3);
        ClientSend(occupation);
    }
    EXPECT_EQ(Read(PassRequest()), OwnNotice::Stands);
    EXPECT_EQ(Read(PassRequest()), OwnNotice::HoldEnded);
    for (int k = 0; k < 300; ++k) ASSERT_EQ(Read(occupation), OwnNotice::HoldEnded) << k;
    EXPECT_EQ(Read(occupation), OwnNotice::Stands);
    EXPECT_EQ(Read(occupation), OwnNotice::Unstamped);

    // A stamped send the host never reads holds the stamps: what comes
    // next is told, not taken for it.
    ClientSend(occupation);
    EXPECT_EQ(Read(PassRequest()), OwnNotice::Unstamped);
    EXPECT_EQ(Read(occupation), OwnNotice::Stands);
    // What the link does not take is not stamped.
    Link.IsConnected = false;
    ClientSend(PassRequest());
    Link.IsConnected = true;
    EXPECT_EQ(Read(PassRequest()), OwnNotice::Unstamped);
}

// An act whose hold ends in one of its waits: that wait ends after the
// slice it ended in, no further wait lets anything run, nothing more is
// sent, and what it still writes of its general's stage is not kept.
TEST_F(HoldLedgerTest, AnActWhoseHoldEndsWaitsAndSendsNoMoreAndKeepsNoStage) {
    int slices = 0;
    Pacer.During = [&] {
        if (++slices == 2) Holds().ChangeHands(3, Holder::Player);
    };
    {
        const HoldLedger::Act turn(3);
        std::int16_t& stage = ComputerStage[3];
        stage = 40;
        WaitSeconds(1.0);
        EXPECT_EQ(slices, 2);
        WaitSeconds(1.0);
        RunEventsOnce();
        EXPECT_FALSE(WaitUntil([] { return false; }, 1.0));
        EXPECT_EQ(slices, 2);
        EXPECT_FALSE(SendConfirmed(AttackNotice(10, 11), "Sending Notice Of Attack..."));
        EXPECT_TRUE(Link.Sent.empty());
        EXPECT_TRUE(Link.Disconnects.empty());
        stage = 41;  // through what it held from before
    }
    EXPECT_EQ(ComputerStage[3], 0);
}

// The program waits to start a computer turn while an act or a confirmed
// send holds it, and is woken when they end, not before.
TEST_F(HoldLedgerTest, WhatWaitsForAFreeProgramRunsWhenTheActAndTheSendHoldingItEnd) {
    int woken = 0;
    Link.Confirms = FakeGameLink::Confirm::Never;
    bool sending = false;
    Pacer.During = [&] {
        if (sending) return;
        sending = true;
        Holds().WhenOwnProgramFree([&] { ++woken; });
        // The host confirms after a while.
        if (Pacer.Clock > 0.5) ConfirmationCame();
        sending = false;
    };
    {
        const HoldLedger::Act turn(3);
        EXPECT_TRUE(SendConfirmed(AttackNotice(10, 11), "Sending Notice Of Attack..."));
        EXPECT_EQ(woken, 0);
        Pacer.During = nullptr;
    }
    EXPECT_GT(woken, 0);
    const int once = woken;
    Holds().WhenOwnProgramFree([&] { ++woken; });
    EXPECT_EQ(woken, once + 1);  // free: at once
}

// The host confirms a link's notices in their order: the confirmation of a
// notice whose sender gave up waiting (its hold ended) is never taken for
// the next send's.
TEST_F(HoldLedgerTest, TheConfirmationOfANoticeWhoseHoldEndedAnswersNoLaterSend) {
    Link.Confirms = FakeGameLink::Confirm::Never;
    int slices = 0;
    Pacer.During = [&] {
        if (++slices == 1) Holds().ChangeHands(3, Holder::Player);
    };
    {
        const HoldLedger::Act turn(3);
        EXPECT_FALSE(SendConfirmed(AttackNotice(10, 11), "Sending Notice Of Attack..."));
    }
    // The person's pass: the attack's confirmation comes first, then its own.
    CurrentPlayer = 1;
    slices = 0;
    Pacer.During = [&] {
        ++slices;
        if (slices == 1 || slices == 3) ConfirmationCame();
    };
    EXPECT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_EQ(slices, 3);
    EXPECT_TRUE(Link.Disconnects.empty());
}

// What runs in the events of any wait of an act acts for itself, never for
// the act that waits: so a click inside a computer turn's wait is the
// hosting person's own. Here, within one slice of a wait of the computer's
// turn on general 3 (a slice runs whatever events have come), his player
// takes him back and passes, and the hosting person, whose turn it now is,
// passes at once: his pass goes out, is confirmed, and stands, though the
// act that waits has ended and unwinds after that slice.
TEST_F(HoldLedgerTest, WhatRunsInAnyWaitOfAnActIsNotThatActs) {
    bool ran = false;
    bool passed = false;
    Pacer.During = [&] {
        if (ran) return;
        ran = true;
        Holds().ChangeHands(3, Holder::Player);
        CurrentPlayer = 1;
        passed = SendConfirmed(PassRequest(), "Passing Turn...");
    };
    struct Case {
        const char* Name;
        std::function<void()> Wait;
    };
    const Case cases[] = {
        {"a timed wait", [] { WaitSeconds(1.0); }},
        {"a wait deaf to clicks (a timer, the link)", [] { WaitRefusingInput(1.0); }},
        {"an overlong wait", [] { WaitSeconds(1e9); }},
        {"a wait for a condition", [] { WaitUntil([] { return false; }, 1.0); }},
        {"events run once", [] { RunEventsOnce(); }},
        {"a loop that ends on its own", [] { LetEventsRunFor(0.5); }},
        {"a modal box", [this] { RunModalBox([this] { Pacer.During(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Holds().ChangeHands(3, Holder::Computer);
        CurrentPlayer = 3;
        Link.Sent.clear();
        ran = false;
        passed = false;
        {
            const HoldLedger::Act turn(3);
            c.Wait();
            ASSERT_TRUE(ran);
            EXPECT_FALSE(turn.Stands());
            EXPECT_EQ(Holds().Actor(), &turn);
        }
        EXPECT_TRUE(passed);
        EXPECT_EQ(Link.Sent, std::vector<std::string>{PassRequest()});
        EXPECT_TRUE(Link.Disconnects.empty());
        EXPECT_EQ(Read(PassRequest()), OwnNotice::Stands);
    }
}

}  // namespace

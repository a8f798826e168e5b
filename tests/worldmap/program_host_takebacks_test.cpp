// A player's program takes his general back from the computer and leaves
// again at once, at one moment of the computer's turn on him, turn after
// turn: during its placement, while a battle is fought and not told yet,
// after a battle was told, after a conquest before its occupation, twice in
// one turn, and after the computer's pass. The host says "Use Computer"
// each time, and the computer plays his turn on. At every quiet point the
// host's own program holds the host's game, its own link stands, nothing it
// sent was refused and the game goes on. The host is the assembled program
// with its real windows; the players are scripted wire clients.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "rules/game_link.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"

#include "program_host_views.h"
#include "program_hosting.h"

namespace {
using namespace hosting_test;

constexpr int Bob = 3;
// Bob's turns the computer plays, with a take-back in each.
constexpr int Rounds = 3;

enum class Moment {
    DuringPlacement,
    WhileABattleIsNotYetTold,
    AfterABattleWasTold,
    AfterAConquestBeforeItsOccupation,
    TwiceInOneTurn,
    AfterThePass,
};

struct TakeBackCase {
    const char* Name;
    Moment When;
};

// Ann (general 2) and bob (general 3) play against the host's general 1,
// eve watches; bob's general stands beside ann's last country with 60
// armies. Bob's link has gone: the computer has his general, ann is on turn.
class TakeBackFixture : public ProgramHosting {
protected:
    TakeBackFixture() : ProgramHosting(true) {}

    void SetUp() override {
        ProgramHosting::SetUp();
        EnterInternetModeAsHost();
        HostANewGame(3);
        ASSERT_NE(IsHosting, 0);
        std::unique_ptr<host_test::RawClient> bob;
        JoinAnnBobAndEve(Ann, bob, Eve, Bob);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(ArrangeAStageBesideALastCountry(Bob, 2), 0);
        Program->Links.Host.Tables.TakeFromGame();
        StartAndPassToGeneralTwo();
        ASSERT_FALSE(HasFatalFailure());
        // Bob's link goes while ann is on turn: the computer has his general.
        bob->Socket.abort();
        Bobs.push_back(std::move(bob));
        ASSERT_TRUE(ComputerTakesOver(Bob)) << LogText();
        Eve->Clear();
    }
    void TearDown() override {
        Pacer.OnSlice = nullptr;
        for (auto& c : Bobs) c->Socket.abort();
        for (auto* c : {&Ann, &Eve})
            if (*c) (*c)->Socket.abort();
        ProgramHosting::TearDown();
    }

    // The game notices eve has heard since `from`.
    std::vector<std::string> NoticesSince(std::size_t from) const {
        std::vector<std::string> notices;
        const std::vector<std::string> messages = Eve->Messages();
        for (std::size_t i = from; i < messages.size(); ++i) {
            const std::string tag = TagAndPayload(messages[i]).first;
            if (tag == "XJ4_ASSI" || tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" ||
                tag == "XJ4_TRAN" || tag == "XJ4_OCCU" || tag == "XJ4_SURR" || tag == "XJ4_PASS")
                notices.push_back(tag);
        }
        return notices;
    }

    // The moment has come in the computer's turn on bob that began when eve
    // had heard `since` messages, as the host's own program and eve see it.
    bool MomentCame(Moment when, std::size_t since) const {
        const std::vector<std::string> notices = NoticesSince(since);
        const std::string last = notices.empty() ? std::string() : notices.back();
        if (when == Moment::AfterThePass) return CurrentPlayer == 1 && last == "XJ4_PASS";
        if (!Holds().ActUnderWay(Bob) || CurrentPlayer != Bob || Players[Bob].Kind.Text() != "c") return false;
        const HostBoard& host = Program->Links.Host.Tables.Board();
        const HostBoard own = HostBoard::OfGame();
        bool untold = false;
        for (int c = 1; c <= LoadedCountries(); ++c) {
            const CountryState& mine = own.Countries[c];
            const CountryState& its = host.Countries[c];
            untold = untold || (mine.Owner == Bob && its.Owner != Bob) ||
                     (mine.Owner != Bob && mine.Owner == its.Owner && mine.Armies < its.Armies);
        }
        switch (when) {
            case Moment::DuringPlacement: return last == "XJ4_ASSI";
            case Moment::WhileABattleIsNotYetTold: return untold;
            case Moment::AfterABattleWasTold: return last == "XJ4_WITH" || last == "XJ4_SUCC";
            case Moment::AfterAConquestBeforeItsOccupation: return last == "XJ4_SUCC";
            case Moment::TwiceInOneTurn: return !last.empty() && last != "XJ4_PASS";
            case Moment::AfterThePass: return false;
        }
        return false;
    }

    // One take-back: bob's program logs on, takes his general and leaves
    // again, either once its choice is confirmed or once its logon is over.
    // Its steps, and `then` after them, are taken in whatever wait of the
    // host's program runs.
    struct TakeBack {
        host_test::RawClient* Link = nullptr;
        int ConfirmsToLeave = 0;
        bool Left = false;
    };
    void StartTakeBack(bool wholeLogon, const std::string& then = {}) {
        // One name may log on three times in a row, and then once every
        // ten seconds.
        Pacer.Clock += NameLogonSeconds;
        Bobs.push_back(std::make_unique<host_test::RawClient>(GamePort, "127.0.0.5"));
        Current.Link = Bobs.back().get();
        Current.ConfirmsToLeave = wholeLogon ? 8 : 5;
        Current.Left = false;
        Current.Link->Socket.waitForConnected(host_test::kWaitMs);
        Current.Link->Send(LogOnRequest("bob") + SaveForTransferRequest() + GameTransferRequest("bob") +
                           GeneralChoiceNotice(Bob, "bob", "XJV 5.00") + SaveForTransferRequest() +
                           GameTransferRequest("bob") + PlayerStatusQuery("bob") + then);
    }
    // True once the take-back under way has left.
    bool TakeBackLeft() {
        if (!Current.Link || Current.Left) return true;
        if (Current.Link->Count("XJ4_CONF") < Current.ConfirmsToLeave) return false;
        Current.Link->Socket.abort();
        Current.Left = true;
        LeftAt = Eve->Messages().size();
        return true;
    }

    // The game stands still on the host's own turn: no computer turn under
    // way, no notice of the host's own program waiting for its
    // confirmation, the last take-back gone, nothing left to do about a
    // player who left; and eve has heard all the host sent.
    bool QuietOnTheHostsTurn() {
        const auto still = [&] {
            AnswerHostWindows();
            TakeBackLeft();
            return !Answerer.Seen.empty() ||
                   (CurrentPlayer == 1 && Holds().OwnProgramFree() && Current.Left &&
                    Players[Bob].Kind.Text() == "c" && !Program->Links.Host.LeaveFollowUpsPending());
        };
        if (!WaitPassingTime(still, host_test::kWaitMs)) return false;
        const std::string echo = Eve->SendEcho();
        return WaitPassingTime([&] { return Eve->Count(echo) == 1; }, host_test::kWaitMs) && still();
    }

    // The host's turn begins on his screen: he closes its panel and passes.
    void HostPasses() {
        OnlineTurnPanel& panel = Program->TurnPanel;
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.ComOrbalTurn->isVisible(); }, host_test::kWaitMs));
        Click(panel.ComOrbalTurn);
        ASSERT_TRUE(Window->ComPass->isEnabled());
        Click(Window->ComPass);
    }

    BoxAnswerer Answerer;
    std::unique_ptr<host_test::RawClient> Ann, Eve;
    std::vector<std::unique_ptr<host_test::RawClient>> Bobs;
    TakeBack Current;
    std::size_t LeftAt = 0;  // what eve had heard when the last take-back left
};

class ProgramHostTakeBacks : public TakeBackFixture, public ::testing::WithParamInterface<TakeBackCase> {};

TEST_P(ProgramHostTakeBacks, TheHostsOwnProgramHoldsTheHostsGameWheneverHeTakesHisGeneralAndLeaves) {
    const Moment when = GetParam().When;
    const int perTurn = when == Moment::TwiceInOneTurn ? 2 : 1;
    Current.Left = true;
    int takeBacks = 0;
    for (int round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE("bob's turn " + std::to_string(round));
        // Ann passes, if she is still in play; the computer plays bob's turn,
        // and he takes his general back and leaves at the moment.
        LeftAt = Eve->Messages().size();
        int taken = 0;
        const auto look = [&] {
            AnswerHostWindows();
            if (!TakeBackLeft()) return;
            // After a take-back, the moment is one of the computer's next
            // turn on him.
            if (taken < perTurn && MomentCame(when, LeftAt)) {
                ++taken;
                StartTakeBack(round % 2 == 0);
            }
        };
        Pacer.OnSlice = look;
        if (CurrentPlayer == 2) Ann->Send(PassRequest());
        ASSERT_TRUE(WaitPassingTime(
            [&] {
                look();
                return taken == perTurn && Current.Left;
            },
            host_test::kWaitMs))
            << "the moment never came, " << taken << " take-backs\n"
            << LogText();
        ASSERT_TRUE(QuietOnTheHostsTurn())
            << Differences(SeenIn(HostBoard::OfGame()), SeenIn(Program->Links.Host.Tables.Board())) << "\n"
            << LogText();
        Pacer.OnSlice = nullptr;
        takeBacks += taken;

        // The quiet point: the host's own program holds the host's game.
        ASSERT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text << "\n" << LogText();
        ASSERT_TRUE(GameLinkConnected()) << LogText();
        EXPECT_EQ(Differences(SeenIn(HostBoard::OfGame()), SeenIn(Program->Links.Host.Tables.Board())), "");
        EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
        EXPECT_EQ(LogText().find("Did Not Transfer"), std::string::npos) << LogText();
        // The computer played his turn on to its pass, once.
        EXPECT_EQ(Eve->Count("XJ4_PASS|1~!"), round) << Eve->Received;
        if (HasFailure()) return;
        HostPasses();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([] { return CurrentPlayer != 1; }, host_test::kWaitMs));
    }
    EXPECT_EQ(takeBacks, Rounds * perTurn);
}

const TakeBackCase TakeBackCases[] = {
    {"DuringPlacement", Moment::DuringPlacement},
    {"WhileABattleIsNotYetTold", Moment::WhileABattleIsNotYetTold},
    {"AfterABattleWasTold", Moment::AfterABattleWasTold},
    {"AfterAConquestBeforeItsOccupation", Moment::AfterAConquestBeforeItsOccupation},
    {"TwiceInOneTurn", Moment::TwiceInOneTurn},
    {"AfterThePass", Moment::AfterThePass},
};

INSTANTIATE_TEST_SUITE_P(Moments, ProgramHostTakeBacks, ::testing::ValuesIn(TakeBackCases),
                         [](const ::testing::TestParamInfo<TakeBackCase>& info) {
                             return std::string(info.param.Name);
                         });

// Bob comes back while the computer fights a battle of his turn, and stays:
// he passes his turn, and drops again on the host's. The computer's next turn
// on him places that turn's new armies before anything else, whatever the
// turn it was cut short in left.
TEST_F(TakeBackFixture, AfterATurnCutShortTheComputersNextTurnOnHimPlacesItsNewArmies) {
    Current.Left = true;
    bool back = false;
    Pacer.OnSlice = [&] {
        AnswerHostWindows();
        if (back || !MomentCame(Moment::WhileABattleIsNotYetTold, 0)) return;
        back = true;
        StartTakeBack(true);
    };
    Ann->Send(PassRequest());
    ASSERT_TRUE(WaitPassingTime([&] { return back; }, host_test::kWaitMs)) << "no battle came\n" << LogText();
    host_test::RawClient& bob = *Current.Link;
    ASSERT_TRUE(bob.WaitConfirms(8)) << LogText();
    // His turn: he passes it, once the computer has stopped.
    ASSERT_TRUE(WaitPassingTime([] { return !Holds().ActUnderWay() && Players[Bob].Kind.Text() == "h"; },
                                host_test::kWaitMs));
    bob.Send(PassRequest());
    ASSERT_TRUE(bob.WaitConfirms(9)) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([] { return CurrentPlayer == 1; }, host_test::kWaitMs));
    // On the host's turn he drops; the host passes, then ann.
    bob.Socket.abort();
    ASSERT_TRUE(ComputerTakesOver(Bob)) << LogText();
    HostPasses();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([] { return CurrentPlayer == 2; }, host_test::kWaitMs));
    const std::size_t before = Eve->Messages().size();
    Ann->Send(PassRequest());
    // The computer's turn on him: his new armies first.
    ASSERT_TRUE(WaitPassingTime([&] { return NoticesSince(before).size() >= 2 || !Answerer.Seen.empty(); },
                                host_test::kWaitMs))
        << LogText();
    Pacer.OnSlice = nullptr;
    const std::vector<std::string> notices = NoticesSince(before);
    ASSERT_EQ(notices.front(), "XJ4_PASS");  // bob's turn begins
    EXPECT_EQ(notices[1], "XJ4_ASSI") << Eve->Received;
    EXPECT_TRUE(Answerer.Seen.empty());
}

// Bob comes back while the computer fights a battle of his turn, and passes
// at once, before the computer's turn on him looks again: that battle, which
// no other machine heard of, is forgotten on the host's own program too, and
// nothing of that computer turn reaches the host after his pass.
TEST_F(TakeBackFixture, ABattleHisReturningPassOvertookIsForgotten) {
    Current.Left = true;
    bool back = false;
    std::size_t heardAtReturn = 0;
    Pacer.OnSlice = [&] {
        AnswerHostWindows();
        if (back || !MomentCame(Moment::WhileABattleIsNotYetTold, 0)) return;
        back = true;
        heardAtReturn = Eve->Messages().size();
        StartTakeBack(true, PassRequest());
    };
    Ann->Send(PassRequest());
    ASSERT_TRUE(WaitPassingTime([&] { return back; }, host_test::kWaitMs)) << "no battle came\n" << LogText();
    host_test::RawClient& bob = *Current.Link;
    // His logon and his pass confirmed; the host's turn, and the host's own
    // program has nothing of bob's turn left under way.
    const auto still = [&] {
        AnswerHostWindows();
        return !Answerer.Seen.empty() ||
               (bob.Count("XJ4_CONF") >= 9 && CurrentPlayer == 1 && Holds().OwnProgramFree() &&
                !Program->Links.Host.LeaveFollowUpsPending());
    };
    ASSERT_TRUE(WaitPassingTime(still, host_test::kWaitMs)) << bob.Received << "\n" << LogText();
    ASSERT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text << "\n" << LogText();
    const std::string echo = Eve->SendEcho();
    ASSERT_TRUE(WaitPassingTime([&] { return Eve->Count(echo) == 1; }, host_test::kWaitMs)) << LogText();
    Pacer.OnSlice = nullptr;
    ASSERT_TRUE(still());
    ASSERT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text << "\n" << LogText();
    ASSERT_TRUE(GameLinkConnected()) << LogText();
    EXPECT_EQ(Players[Bob].Kind.Text(), "h");
    // Since he came back: his pass, and no move of the computer's.
    EXPECT_EQ(NoticesSince(heardAtReturn), std::vector<std::string>{"XJ4_PASS"}) << Eve->Received;
    EXPECT_EQ(Differences(SeenIn(HostBoard::OfGame()), SeenIn(Program->Links.Host.Tables.Board())), "");
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
}

// Bob comes back while the computer plays his turn and passes at once; the
// host, whose turn that makes it, closes his panel and passes the moment
// each can be clicked, inside whatever wait of his program runs then. Bob
// drops again at the start of his next turn, and the computer plays it.
// Twenty times in one game, and each time the game goes on.
TEST_F(TakeBackFixture, AReturnAndAnInstantPassOnTheHostsTurnNeverStopTheGame) {
    constexpr int Returns = 20;
    const Moment moments[] = {Moment::DuringPlacement, Moment::AfterABattleWasTold,
                              Moment::WhileABattleIsNotYetTold};
    Current.Left = true;
    host_test::RawClient* back = nullptr;  // bob, back and holding his general
    int returns = 0;
    bool looking = false;
    for (int round = 0; returns < Returns && round < 3 * Returns; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(returns) + " returns");
        const Moment when = moments[round % 3];
        const std::size_t since = Eve->Messages().size();
        bool returned = false;
        const auto look = [&] {
            // Clicks wait for their notices: what comes meanwhile is left
            // to the next look.
            if (looking) return;
            looking = true;
            AnswerHostWindows();
            // Back, he drops at the start of his next turn.
            if (back && back->Count("XJ4_PASS|3~!") > 0) {
                back->Socket.abort();
                back = nullptr;
            }
            if (!returned && !back && MomentCame(when, since)) {
                returned = true;
                ++returns;
                Pacer.Clock += NameLogonSeconds;
                Bobs.push_back(std::make_unique<host_test::RawClient>(GamePort, "127.0.0.5"));
                back = Bobs.back().get();
                back->Socket.waitForConnected(host_test::kWaitMs);
                back->Send(LogOnRequest("bob") + SaveForTransferRequest() + GameTransferRequest("bob") +
                           GeneralChoiceNotice(Bob, "bob", "XJV 5.00") + SaveForTransferRequest() +
                           GameTransferRequest("bob") + PlayerStatusQuery("bob") + PassRequest());
            }
            OnlineTurnPanel& panel = Program->TurnPanel;
            if (CurrentPlayer == 1 && panel.ComOrbalTurn->isVisible() && panel.ComOrbalTurn->isEnabled())
                Click(panel.ComOrbalTurn);
            if (CurrentPlayer == 1 && !panel.FrameOrbalTurn->isVisible() && Window->ComPass->isVisible() &&
                Window->ComPass->isEnabled())
                Click(Window->ComPass);
            looking = false;
        };
        // The host's turn began and another's after it: he passed.
        const auto hostPassed = [&] {
            const std::vector<std::string> messages = Eve->Messages();
            bool hosts = false;
            for (std::size_t i = since; i < messages.size(); ++i) {
                if (messages[i].rfind("XJ4_PASS|", 0) != 0) continue;
                if (hosts) return true;
                hosts = messages[i].rfind("XJ4_PASS|1~!", 0) == 0;
            }
            return false;
        };
        Pacer.OnSlice = look;
        if (CurrentPlayer == 2) Ann->Send(PassRequest());
        const bool wentOn = WaitPassingTime(
            [&] {
                look();
                return hostPassed() || !Answerer.Seen.empty();
            },
            host_test::kWaitMs);
        Pacer.OnSlice = nullptr;
        ASSERT_TRUE(wentOn) << "the game stood still: current " << CurrentPlayer << ", act under way "
                            << Holds().ActUnderWay() << ", panel " << Program->TurnPanel.FrameOrbalTurn->isVisible()
                            << ", pass " << Window->ComPass->isEnabled() << "\n"
                            << LogText();
        ASSERT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text << "\n" << LogText();
        ASSERT_TRUE(GameLinkConnected()) << LogText();
        EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
        if (HasFailure()) return;
    }
    EXPECT_EQ(returns, Returns);
}

}  // namespace


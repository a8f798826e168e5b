#include <linux/filter.h>
#include <sys/socket.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "game_host_fixture.h"

namespace host_test {
namespace {

using GameHostConnections = HostFixture;

const std::string kFacePrompt2 =
    "2|General bob has been disconnected. If you'd like to continue the game using a computer player in his/her "
    "place, click 'Use Computer'. If you'd like to wait for General bob to reconnect, press 'Wait' and wait for "
    "reconnection.";
const std::string kFacePrompt3 =
    "3|General bob has been disconnected. A computer player will be inserted in his/her place, but he/she can "
    "reconnect at any time during gameplay.";
const std::string kOutNotice =
    "3|General bob has left the game. Having surrendered, his/her general is out of the game: no computer player "
    "will be inserted in his/her place, and nobody can take it back.";

struct DropCase {
    const char* What;
    int General;  // bob's general; 9 observer, 0 none chosen
    bool FinishLogon;
    int Current;
    int WinnerSet;
    bool OwnLinkUp;
    std::string Leave;  // the leave notice the watcher gets, empty: none
    std::string Line;  // the host's log line, empty: none
    std::string Prompt;  // empty: no prompt
    bool TakenOver;
    bool Surrendered = false;  // bob's general is out of the game when he goes
};

TEST_F(GameHostConnections, EveryDisconnectionGivesItsNoticesAndTakeover) {
    HostAddress = "127.0.0.1";
    GameUnderway = -1;
    const std::vector<DropCase> cases = {
        {"observer", 9, true, 2, 0, true, "XJ4_LOGW|bob Has Left The Game.",
         "Host: 127.0.0.1 User bob Disconnected. ", "", false},
        {"no general chosen", 0, false, 2, 0, true, "", "", "", false},
        // His choice was announced: whenever his line goes, he leaves his
        // general like any player.
        {"logging on", 3, false, 2, 0, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", kFacePrompt3, true},
        {"logging on, on his turn", 3, false, 3, 0, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", kFacePrompt2, true},
        {"the general on turn", 3, true, 3, 0, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", kFacePrompt2, true},
        {"another general", 3, true, 2, 0, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", kFacePrompt3, true},
        {"a winner set", 3, true, 2, 4, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", "", false},
        {"the host's own link down", 3, true, 2, 0, false, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", "", false},
        // Nobody is put in the place of a general who surrendered: the
        // notices say he is out. Nobody else could pass his turn: the
        // computer does.
        {"an out general on turn", 3, true, 3, 0, true,
         "XJ4_LOGW|bob Has Left The Game. [Surrendered, Out Of The Game]", "Host: 127.0.0.1 User bob Logged Out. ",
         kOutNotice, true, true},
        {"an out general, another's turn", 3, true, 2, 0, true,
         "XJ4_LOGW|bob Has Left The Game. [Surrendered, Out Of The Game]", "Host: 127.0.0.1 User bob Logged Out. ",
         kOutNotice, true, true},
    };
    RawClient& watcher = Connect(1);
    LogOn(watcher, "watcher", 9);
    for (const DropCase& k : cases) {
        SCOPED_TRACE(k.What);
        // A line repeated within its second would only be counted.
        Pacer.Clock += 1.0;
        CurrentPlayer = static_cast<std::int16_t>(k.Current);
        Winner = static_cast<std::int16_t>(k.WinnerSet);
        OwnConnected = k.OwnLinkUp;
        Players[3].Name = "Computer 3";
        Players[3].Kind = "c";
        Prompts.clear();
        Saves = 0;
        Unloads = 0;
        auto bob = std::make_unique<RawClient>(Server->LocalPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Connected(2); }, kWaitMs));
        bob->Send(LogOnRequest("bob"));
        ASSERT_TRUE(bob->WaitConfirms(2));
        if (k.General != 0) {
            bob->Send(GeneralChoiceNotice(k.General, "bob", "XJV 5.00"));
            ASSERT_TRUE(bob->WaitConfirms(3));
            if (k.General != 9) {
                Players[3].Name = "bob";  // as the relayed choice does on the host's client
                Players[3].Kind = "h";
            }
        }
        if (k.FinishLogon) {
            bob->Send(PlayerStatusQuery("bob"));
            ASSERT_TRUE(bob->WaitConfirms(4));
        }
        Players[3].Status = k.Surrendered ? PlayerOut : PlayerInPlay;
        watcher.Clear();
        Log.Lines.clear();
        const double before = Pacer.Clock;
        bob.reset();  // the line drops
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(2) && ConnectionSlots[2].State == SlotFree; },
                                    kWaitMs));
        // The general is the computer's at once, before any pause.
        EXPECT_EQ(Players[3].Kind.Trimmed(), k.TakenOver ? "c" : (k.General == 3 ? "h" : "c"));
        PassTime(LeavePauseSeconds + DisconnectPromptSeconds + 0.5);
        QTest::qWait(50);
        if (k.Leave.empty()) {
            EXPECT_EQ(watcher.Count("XJ4_LOGW"), 0);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_LOGW") == 1; }, kWaitMs));
            EXPECT_EQ(watcher.Messages().front(), k.Leave);
        }
        if (k.Line.empty()) {
            EXPECT_TRUE(Log.Lines.empty());
        } else {
            EXPECT_EQ(Log.Lines, std::vector<std::string>{k.Line});
        }
        EXPECT_EQ(Prompts, k.Prompt.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.Prompt});
        if (!k.Prompt.empty()) {
            // Nobody answered: it stood its 20 seconds and was unloaded.
            EXPECT_EQ(Unloads, 1);
            EXPECT_NEAR(PromptUnloadedAt - PromptShownAt, DisconnectPromptSeconds, 0.06);
            EXPECT_GE(PromptShownAt - before, LeavePauseSeconds);
            EXPECT_EQ(StatusFormMode, k.Prompt[0] - '0');
        }
        // Unanswered, the prompt for the general on turn lets the computer
        // play that turn.
        EXPECT_EQ(DroppedTurnsPlayed, k.Prompt == kFacePrompt2 || (k.Surrendered && k.Current == 3) ? 1 : 0);
        DroppedTurnsPlayed = 0;
        EXPECT_TRUE(Later.empty());
        EXPECT_EQ(Players[3].Kind.Trimmed(), k.TakenOver ? "c" : (k.General == 3 ? "h" : "c"));
        if (k.TakenOver) {
            EXPECT_EQ(Players[3].Name.Trimmed(), "Computer 3");
        }
        const bool seated = k.General >= 1 && k.General <= 8;
        EXPECT_EQ(Saves, seated ? 1 : 0);
        if (seated) {
            EXPECT_EQ(ConnectionSlots[2], ConnectionSlot{});
        }
        Players[3].Status = PlayerInPlay;
    }
}

TEST_F(GameHostConnections, AnAnsweredPromptIsUnloadedAtOnce) {
    HostAddress = "127.0.0.1";
    RawClient& bob = Connect(1);
    LogOn(bob, "bob", 3);
    Players[3].Name = "bob";
    Players[3].Kind = "h";
    PromptAnswered = true;
    Clients.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[1].State == SlotFree; }, kWaitMs));
    PassTime(LeavePauseSeconds + 0.2);
    EXPECT_EQ(Unloads, 1);
    EXPECT_LT(PromptUnloadedAt - PromptShownAt, 0.06);
}

// A player who takes a free general and leaves, a few hundred times as fast
// as the host answers: every leave is told, the general is the computer's
// after each, and the host shows one window at a time about them, never
// one inside another's wait, so nothing piles up however long he goes on.
TEST_F(GameHostConnections, TakingAGeneralAndLeavingAgainAndAgainPilesNothingUp) {
    HostAddress = "127.0.0.1";
    RawClient& watcher = Connect(1);
    LogOn(watcher, "watcher", 9);
    watcher.Clear();
    int open = 0;
    int mostOpen = 0;
    // How far down the stack each window was put up: a wait inside a wait
    // puts the next one deeper.
    std::uintptr_t deepest = 0;
    std::uintptr_t shallowest = 0;
    Host->Hooks.ShowDisconnectPrompt = [&](std::int16_t face, const std::string& text) {
        Prompts.push_back(std::to_string(face) + "|" + text);
        mostOpen = std::max(mostOpen, ++open);
        const auto at = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        deepest = deepest == 0 ? at : std::min(deepest, at);
        shallowest = std::max(shallowest, at);
        return static_cast<int>(Prompts.size());
    };
    Host->Hooks.UnloadDisconnectPrompt = [&](int) { --open; };
    constexpr int Cycles = 300;
    // Each time from another address and under another name: one address
    // or name only logs on so often in a row.
    TakeAndLeave cycler(
        Server->LocalPort(), 4, Cycles, [](int k) { return "127.0.0." + std::to_string(2 + k % 250); },
        [](int k) { return "cycler" + std::to_string(k); });
    // As long as the cycles go on, however slowly; time goes by for the host
    // meanwhile.
    QElapsedTimer stall;
    stall.start();
    for (int seen = 0; cycler.Cycles < Cycles && stall.elapsed() < kWaitMs;) {
        Pacer.Clock += 0.01;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (cycler.Cycles != seen) {
            seen = cycler.Cycles;
            stall.restart();
        }
    }
    ASSERT_EQ(cycler.Cycles, Cycles) << ::testing::PrintToString(Log.Lines);
    const auto leaves = [&] {
        int n = 0;
        for (const std::string& m : watcher.Messages())
            n += m.starts_with("XJ4_LOGW|cycler") && m.find(" Has Left The Game.") != std::string::npos ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return leaves() == Cycles; }, kWaitMs));
    EXPECT_EQ(Players[4].Kind.Trimmed(), "c");
    // What is left to tell comes, one window after the other: about general
    // 4 once more at most.
    const std::size_t shown = Prompts.size();
    PassTime(3 * (LeavePauseSeconds + DisconnectPromptSeconds));
    EXPECT_FALSE(Host->LeaveFollowUpsPending());
    EXPECT_LE(Prompts.size(), shown + 1);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(open, 0);
    // A notice at a time, each standing its 20 seconds: a few in all, each
    // from the event loop itself.
    EXPECT_LT(Prompts.size(), 10u);
    EXPECT_LT(shallowest - deepest, 64u * 1024u);
    watcher.Send(WhoIsOnRequest("watcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_WHON") == 1; }, kWaitMs));
}

// Bob, on turn with general 3, drops; the host answers the prompt.
class DroppedOnHisTurn : public HostFixture {
protected:
    // Bob logs on and plays general 3, on turn.
    void SeatBob() {
        HostAddress = "127.0.0.1";
        CurrentPlayer = 3;
        TurnNumber = 7;
        Bob = &Connect(1);
        LogOn(*Bob, "bob", 3);
        Players[3].Name = "bob";
        Players[3].Kind = "h";
    }
    void DropBob(const std::function<void()>& whilePromptUp = {}) {
        SeatBob();
        WhilePromptUp = whilePromptUp;
        Host->Hooks.ShowDisconnectPrompt = [this](std::int16_t face, const std::string& text) {
            Prompts.push_back(std::to_string(face) + "|" + text);
            if (WhilePromptUp) WhilePromptUp();
            return static_cast<int>(Prompts.size());
        };
        Clients.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[1].State == SlotFree; }, kWaitMs));
        PassTime(LeavePauseSeconds + DisconnectPromptSeconds + 0.5);
        ASSERT_EQ(Unloads, 1);
    }
    // A step the host left to run later (the prompt offered again), and
    // what falls due with it.
    void RunLater(std::size_t k) {
        auto step = std::move(Later[k].second);
        Later.clear();
        step();
        PassTime(0.5);
    }
    std::function<void()> WhilePromptUp;
};

// A player whose machine vanished answers nothing any more, not even the
// network's own probes: within about the time-out the host takes him as
// gone, and the prompt for his turn comes.
TEST_F(DroppedOnHisTurn, AVanishedPlayerIsTakenAsGoneWithinTheTimeOut) {
    NetTimeout = 2;
    PromptAnswered = true;
    SeatBob();
    // From now on nothing that reaches his machine is taken in or answered.
    sock_filter dropAll = BPF_STMT(BPF_RET | BPF_K, 0);
    const sock_fprog program{1, &dropAll};
    ASSERT_EQ(::setsockopt(static_cast<int>(Bob->Socket.socketDescriptor()), SOL_SOCKET, SO_ATTACH_FILTER, &program,
                           sizeof program),
              0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1); }, 15000));
    EXPECT_LT(clock.elapsed(), 8000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[1].State == SlotFree; }, kWaitMs));
    PassTime(LeavePauseSeconds + 0.2);
    ASSERT_EQ(Unloads, 1);
    EXPECT_EQ(Prompts, std::vector<std::string>{kFacePrompt2});
    EXPECT_EQ(DroppedTurnsPlayed, 1);
    EXPECT_EQ(Players[3].Kind.Trimmed(), "c");
}

TEST_F(DroppedOnHisTurn, UseComputerLetsTheComputerPlayTheTurnAtOnce) {
    PromptAnswered = true;
    DropBob();
    EXPECT_EQ(Prompts, std::vector<std::string>{kFacePrompt2});
    EXPECT_EQ(DroppedTurnsPlayed, 1);
    EXPECT_TRUE(Later.empty());
    EXPECT_EQ(Players[3].Kind.Trimmed(), "c");
}

TEST_F(DroppedOnHisTurn, WaitOffersThePromptAgainUntilTheHostGoesOn) {
    PromptAnswered = true;
    PromptWaitChosen = true;
    DropBob();
    EXPECT_EQ(DroppedTurnsPlayed, 0);
    ASSERT_EQ(Later.size(), 1u);
    EXPECT_EQ(Later[0].first, DroppedTurnReofferSeconds);

    // Still gone a minute later: asked again, and waited for again.
    RunLater(0);
    EXPECT_EQ(Prompts, (std::vector<std::string>{kFacePrompt2, kFacePrompt2}));
    EXPECT_EQ(DroppedTurnsPlayed, 0);
    ASSERT_EQ(Later.size(), 1u);

    // This time the host goes on.
    PromptWaitChosen = false;
    RunLater(0);
    EXPECT_EQ(Prompts.size(), 3u);
    EXPECT_EQ(DroppedTurnsPlayed, 1);
    EXPECT_TRUE(Later.empty());
}

TEST_F(DroppedOnHisTurn, NoPromptComesBackOnceHeIsBackOrTheTurnMovedOn) {
    PromptAnswered = true;
    PromptWaitChosen = true;
    DropBob();
    ASSERT_EQ(Later.size(), 1u);
    // He came back and took his general again.
    Holds().ChangeHands(3, Holder::Player);
    Players[3].Kind = "h";
    Players[3].Name = "bob";
    const auto offerAgain = Later[0].second;
    offerAgain();
    PassTime(0.5);
    EXPECT_EQ(Prompts.size(), 1u);
    // Or the turn went on meanwhile.
    Holds().ChangeHands(3, Holder::Computer);
    Players[3].Kind = "c";
    TurnNumber = 8;
    offerAgain();
    PassTime(0.5);
    EXPECT_EQ(Prompts.size(), 1u);
    EXPECT_EQ(DroppedTurnsPlayed, 0);
}

// After "Wait" he comes back, and drops again in the same turn: the host
// answers this time, and the prompt of the first drop, due later, is moot.
TEST_F(DroppedOnHisTurn, APromptOfferedAgainIsMootOnceHeHasLeftAgain) {
    PromptAnswered = true;
    PromptWaitChosen = true;
    DropBob();
    ASSERT_EQ(Later.size(), 1u);
    const auto offerAgain = Later[0].second;
    Later.clear();
    SeatBob();
    PromptWaitChosen = false;
    Clients.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[1].State == SlotFree; }, kWaitMs));
    PassTime(LeavePauseSeconds + 0.5);
    ASSERT_EQ(Prompts.size(), 2u);
    EXPECT_EQ(DroppedTurnsPlayed, 1);
    // The computer plays his turn now; the first drop's prompt asks nothing.
    offerAgain();
    PassTime(0.5);
    EXPECT_EQ(Prompts.size(), 2u);
    EXPECT_EQ(DroppedTurnsPlayed, 1);
}

TEST_F(DroppedOnHisTurn, ComingBackWhileThePromptIsUpKeepsTheTurnForHim) {
    // Nobody answers; before the 20 seconds are out he has taken his
    // general back (the host seated him, and the relayed choice made him
    // human again).
    DropBob([] {
        Holds().ChangeHands(3, Holder::Player);
        Players[3].Kind = "h";
        Players[3].Name = "bob";
    });
    EXPECT_EQ(Prompts.size(), 1u);
    EXPECT_EQ(DroppedTurnsPlayed, 0);
    EXPECT_TRUE(Later.empty());
}

TEST_F(GameHostConnections, TheHostsOwnGeneralIsNotTakenOver) {
    HostAddress = "127.0.0.1";
    OwnId = 1;
    RawClient& own = Connect(1);
    LogOn(own, "hostman", 1);
    Clients.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("Host: 127.0.0.1 User hostman Logged Out. "); }, kWaitMs));
    QTest::qWait(30);
    EXPECT_TRUE(Prompts.empty());
    EXPECT_EQ(Players[1].Kind.Trimmed(), "h");
}

TEST_F(GameHostConnections, AReusedSlotGetsNoLeaveNoticeOfItsFormerUser) {
    RawClient& watcher = Connect(1);
    LogOn(watcher, "watcher", 9);
    auto eve = std::make_unique<RawClient>(Server->LocalPort(), "127.0.0.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Connected(2); }, kWaitMs));
    LogOn(*eve, "eve", 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_LIST") == 2; }, kWaitMs));
    watcher.Clear();
    eve.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_LOGW") == 1; }, kWaitMs)) << watcher.Received;
    // A new connection takes id 2, never logs on and goes.
    watcher.Clear();
    Log.Lines.clear();
    auto silent = std::make_unique<RawClient>(Server->LocalPort(), "127.0.0.3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Connected(2); }, kWaitMs));
    silent.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(2); }, kWaitMs));
    QTest::qWait(50);
    EXPECT_TRUE(watcher.Messages().empty());
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.3 Attempted Connection..."});
}

// What a peer left unterminated goes with its connection, however it went:
// the next peer on the same id is heard from its first byte.
TEST_F(GameHostConnections, NothingAConnectionLeftUnfinishedReachesTheNextOnItsId) {
    const std::string header(FrameHeaderText);
    struct Case {
        const char* What;
        std::string Leftover;
        bool HostCloses;  // the host closes it for never logging on; else its peer leaves
    };
    const std::vector<Case> cases = {
        {"a logon under a stranger's name, the link dropped mid-message", header + "XJ4LOGON~!stranger~!", false},
        {"a chat line that would swallow the logon, the link dropped", header + "XJ4_TEXT~!hel", false},
        {"a logon under a stranger's name, closed by the host", header + "XJ4LOGON~!stranger~!", true},
        {"a chat line that would swallow the logon, closed by the host", header + "XJ4_TEXT~!hel", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        auto gone = std::make_unique<RawClient>(Server->LocalPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Connected(1); }, kWaitMs));
        gone->Send(k.Leftover);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !HostReceiveBuffers[1].Text.empty(); }, kWaitMs));
        if (k.HostCloses) {
            Pacer.Clock += NetTimeout + 1.0;
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1); }, kWaitMs));
        }
        gone.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1); }, kWaitMs));
        RawClient& bob = Connect(1);
        bob.Send(LogOnRequest("bob"));
        ASSERT_TRUE(bob.WaitConfirms(2)) << bob.Received;
        EXPECT_EQ(bob.Messages().front(), "XJ4_CNCT|Welcome, bob.");
        EXPECT_EQ(ConnectionSlots[1].UserName.Trimmed(), "bob");
        Clients.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1) && ConnectionSlots[1].State == SlotFree; },
                                    kWaitMs));
    }
}

// Stray text from a player who has logged on is skipped: he keeps his seat
// and his general, and nobody is told he left.
TEST_F(GameHostConnections, APlayersStrayTextCostsHimNothing) {
    HostAddress = "127.0.0.1";
    RawClient& watcher = Connect(1);
    LogOn(watcher, "watcher", 9);
    RawClient& bob = Connect(2);
    LogOn(bob, "bob", 3);
    Players[3].Name = "bob";
    Players[3].Kind = "h";
    watcher.Clear();
    const ConnectionSlot seat = ConnectionSlots[2];
    bob.Send("GET / HTTP/1.1\r\n\r\n");
    QTest::qWait(50);
    bob.Send(ChatTextMessage("still here"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_TEXT") == 1; }, kWaitMs));
    EXPECT_EQ(watcher.Count("XJ4_LOGW"), 0);
    EXPECT_TRUE(Prompts.empty());
    EXPECT_EQ(Players[3].Kind.Trimmed(), "h");
    EXPECT_EQ(ConnectionSlots[2], seat);
    EXPECT_TRUE(Server->Connected(2));
}

// Players behind one home router fit a whole game, generals and observers;
// past that, their address gets no more connections (one that logs on
// under a name of no general's player, or not at once, is closed), and
// others are served.
TEST_F(GameHostConnections, OneAddressHoldsAWholeGameAndNoMore) {
    OwnId = 1;
    LogOn(Connect(1), "hostman", 1);
    for (int g = 2; g <= 8; ++g) LogOn(Connect(g, "127.0.0.2"), "player" + std::to_string(g), g);
    for (int id = 9; id <= 13; ++id) LogOn(Connect(id, "127.0.0.2"), "watcher" + std::to_string(id), 9);
    RawClient extra(Server->LocalPort(), "127.0.0.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return IdOf(extra) != 0; }, kWaitMs));
    extra.Send(LogOnRequest("extra"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return extra.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(WaitLogged("Host: 127.0.0.2 Too Many Connections From This Address. Connection Closed. "));
    EXPECT_EQ(extra.Count("XJ4_CNCT"), 0);
    RawClient silent(Server->LocalPort(), "127.0.0.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return IdOf(silent) != 0; }, kWaitMs));
    Pacer.Clock += LogonRoundTripSeconds + 0.5;
    Host->SweepConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    RawClient& other = Connect(14, "127.0.0.3");
    LogOn(other, "other", 9);
    Clients[1]->Clear();
    Clients[1]->Send(ChatTextMessage("still here"));
    for (auto& c : Clients) ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_TEXT") >= 1; }, kWaitMs));
}

// When every connection id is taken, one connection that holds no general
// makes room for a newcomer who asks to log on: the newest. Who keeps coming
// to crowd the host closes his own connections, never the observers who have
// been watching all along (silent as they are) nor a seated player.
TEST_F(GameHostConnections, AStrangerWhoKeepsCrowdingTheHostClosesOnlyHisOwnConnections) {
    // Two players behind one router, and four observers who say nothing.
    LogOn(Connect(1, "127.0.0.2"), "ann", 2);
    LogOn(Connect(2, "127.0.0.2"), "bob", 3);
    for (int id = 3; id <= 6; ++id) LogOn(Connect(id, "127.0.0." + std::to_string(id)), "watcher" + std::to_string(id), 9);
    // The stranger takes the other ids from a few addresses, and speaks up
    // now and then.
    std::vector<RawClient*> crowd;
    for (int id = 7; id <= 31; ++id) {
        RawClient& c = Connect(id, "127.0.0." + std::to_string(20 + (id - 7) / 10));
        LogOn(c, "crowd" + std::to_string(id), 9);
        crowd.push_back(&c);
    }
    std::vector<RawClient*> honest;
    for (std::size_t k = 0; k < 6; ++k) honest.push_back(Clients[k].get());
    // He keeps connecting, each time from a new address, and speaks at once.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        Pacer.Clock += 1.0;
        for (RawClient* c : crowd)
            if (c->Socket.state() == QAbstractSocket::ConnectedState) c->Send(WhoIsOnRequest("crowd"));
        auto next = std::make_unique<RawClient>(Server->LocalPort(), "127.0.0." + std::to_string(40 + k));
        ASSERT_TRUE(QTest::qWaitFor([&] { return next->Socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
        ASSERT_TRUE(LogOnRaw(*next, "crowder" + std::to_string(k), 9)) << ::testing::PrintToString(Log.Lines);
        crowd.push_back(next.get());
        Clients.push_back(std::move(next));
    }
    // The first took the id still free; each later one, asking to log on,
    // had the newest closed: the one before him.
    const auto closed = [&] {
        return std::count_if(crowd.begin(), crowd.end(),
                             [](RawClient* c) { return c->Socket.state() == QAbstractSocket::UnconnectedState; });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() >= 7; }, kWaitMs)) << closed();
    for (RawClient* c : honest) EXPECT_EQ(c->Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(closed(), 7);
    EXPECT_TRUE(Logged("Host: 127.0.0.40 Every Connection Taken: Newest Connection Without A General Closed. "));
    EXPECT_TRUE(Logged("Host: 127.0.0.46 Every Connection Taken: Newest Connection Without A General Closed. "));
    EXPECT_EQ(crowd[24]->Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(crowd.back()->Socket.state(), QAbstractSocket::ConnectedState);
    // A newcomer still gets in, and the stranger's newest makes room.
    RawClient newcomer(Server->LocalPort(), "127.0.0.60");
    ASSERT_TRUE(QTest::qWaitFor([&] { return newcomer.Socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
    ASSERT_TRUE(LogOnRaw(newcomer, "newcomer", 9));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() == 8; }, kWaitMs)) << closed();
    EXPECT_EQ(crowd.back()->Socket.state(), QAbstractSocket::UnconnectedState);
    for (RawClient* c : honest) EXPECT_EQ(c->Socket.state(), QAbstractSocket::ConnectedState);
}

// A logon ended without any choice, not even to watch, as no player's
// program ends it, holds no general either: such connections make room
// before any observer, the newest first.
TEST_F(GameHostConnections, ConnectionsLoggedOnWithoutAChoiceMakeRoomFirst) {
    for (int id = 1; id <= 31; ++id) {
        RawClient& c = Connect(id, "127.0.0." + std::to_string(2 + (id - 1) / MaxConnectionsPerAddress));
        c.Send(LogOnRequest("idle" + std::to_string(id)));
        ASSERT_TRUE(c.WaitConfirms(2));
        c.Send(PlayerStatusQuery("idle" + std::to_string(id)));
        ASSERT_TRUE(c.WaitConfirms(3));
        ASSERT_EQ(ConnectionSlots[static_cast<std::size_t>(id)].State, SlotLoggedOn);
    }
    // Newcomers one after the other: each gets in and logs on, the first on
    // the id still free.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        auto newcomer = std::make_unique<RawClient>(Server->LocalPort(), "127.0.0.9");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return newcomer->Socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
        ASSERT_TRUE(LogOnRaw(*newcomer, "newcomer" + std::to_string(k), 9));
        Clients.push_back(std::move(newcomer));
    }
    // Three of them went, the newest first; every newcomer stays.
    Pacer.Clock += 1.0;  // the host writes the second's counts once it is over
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return TimesLogged("Host: 127.0.0.4 Every Connection Taken: Connection Refused Or Unfinished Closed. ") == 3;
        },
        kWaitMs));
    for (int id = 29; id <= 31; ++id)
        EXPECT_EQ(Clients[static_cast<std::size_t>(id - 1)]->Socket.state(), QAbstractSocket::UnconnectedState) << id;
    for (std::size_t k = 31; k < Clients.size(); ++k)
        EXPECT_EQ(Clients[k]->Socket.state(), QAbstractSocket::ConnectedState) << k;
}

TEST_F(GameHostConnections, HostilePeersLeaveTheOthersServed) {
    HostAddress = "127.0.0.1";
    RawClient& ann = Connect(1);
    LogOn(ann, "ann", 9);
    RawClient& slow = Connect(2);
    RawClient& flood = Connect(3);
    Connect(4);  // connects and never logs on
    // One byte at a time.
    for (const char c : LogOnRequest("slow")) {
        slow.Send(std::string(1, c));
        QTest::qWait(1);
    }
    ASSERT_TRUE(slow.WaitConfirms(2));
    EXPECT_EQ(slow.Messages().front(), "XJ4_CNCT|Welcome, slow.");
    // 16001 characters without a terminator.
    flood.Send(std::string(FrameHeaderText) + "XJ4_TEXT~!" + std::string(16001 - 22, 'x'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("Host: 127.0.0.1 [ERROR] Data Too Large. "); }, kWaitMs));
    ann.Clear();
    ann.Send(WhoIsOnRequest("ann"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Count("XJ4_WHON") == 1; }, kWaitMs));
    EXPECT_EQ(ann.Messages().front(), "XJ4_WHON|Current Users Are...\r\n    ann\r\n");
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// Every connection taken, one refused a logon makes room before any
// observer: a stranger with a connection from each of 80 addresses, a new
// one every fifth of a second, each asking to log on under a name the host
// refuses, again every 8 seconds, closes only his own.
TEST_F(GameHostConnections, ConnectionsRefusedALogonMakeRoomBeforeAnyObserver) {
    std::vector<RawClient*> honest;
    for (int k = 0; k < 4; ++k) {
        RawClient& c = ConnectAny("127.0.0." + std::to_string(2 + k));
        LogOn(c, "watcher" + std::to_string(k), 9);
        honest.push_back(&c);
    }
    std::vector<std::unique_ptr<RawClient>> stranger;
    std::vector<double> askedAt;
    for (int k = 0; k < 80; ++k) {
        Pacer.Clock += 0.2;
        // Those still open ask again every 8 seconds.
        for (std::size_t i = 0; i < stranger.size(); ++i) {
            if (Pacer.Clock - askedAt[i] < 8.0 || stranger[i]->Socket.state() != QAbstractSocket::ConnectedState)
                continue;
            stranger[i]->Send(LogOnRequest("bad<" + std::to_string(i) + ">"));
            askedAt[i] = Pacer.Clock;
        }
        stranger.push_back(std::make_unique<RawClient>(Server->LocalPort(), "127.0.2." + std::to_string(1 + k)));
        RawClient& c = *stranger.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.Socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
        c.Send(LogOnRequest("bad<" + std::to_string(k) + ">"));
        askedAt.push_back(Pacer.Clock);
        // Refused, or closed to make room for the next.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.Count("XJ4_CONF") == 1 || c.Socket.state() != QAbstractSocket::ConnectedState; }, kWaitMs));
    }
    int closed = 0;
    for (const auto& c : stranger) closed += c->Socket.state() == QAbstractSocket::ConnectedState ? 0 : 1;
    // Those the host still holds wait for an id, or hold one, for nothing.
    EXPECT_GE(closed, 80 - (HostConnectionIds - 4));
    for (RawClient* c : honest) EXPECT_EQ(c->Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& line) {
        return line.starts_with("Host: 127.0.2.") &&
               line.find("Every Connection Taken: Connection Refused Or Unfinished Closed. ") != std::string::npos;
    }));
}

// Making room counts no seated player against his address: observers at
// home beside two players of the game stay while a stranger, a single
// connection from each of his addresses, keeps coming to watch. His newest
// go.
TEST_F(GameHostConnections, ObserversBesideThePlayersStayWhileStrangersCome) {
    const std::string home = "127.0.0.2";
    LogOn(ConnectAny(home), "ann", 2);
    LogOn(ConnectAny(home), "bob", 3);
    std::vector<RawClient*> honest;
    for (int k = 0; k < 4; ++k) {
        RawClient& c = ConnectAny(home);
        LogOn(c, "watcher" + std::to_string(k), 9);
        honest.push_back(&c);
    }
    for (int k = 0; k < 2; ++k) honest.push_back(Clients[static_cast<std::size_t>(k)].get());
    std::vector<RawClient*> stranger;
    for (int k = 0; k < 56; ++k) {
        SCOPED_TRACE(k);
        RawClient& c = ConnectAny("127.0.3." + std::to_string(1 + k));
        ASSERT_TRUE(LogOnRaw(c, "single" + std::to_string(k), 9)) << ::testing::PrintToString(Log.Lines);
        stranger.push_back(&c);
    }
    const auto closed = [&] {
        return std::count_if(stranger.begin(), stranger.end(),
                             [](RawClient* c) { return c->Socket.state() != QAbstractSocket::ConnectedState; });
    };
    // Each who asked while every id was taken had the newest closed.
    const long gone = 56 - (MaxConnections - 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() >= gone; }, kWaitMs)) << closed();
    for (RawClient* c : honest) EXPECT_EQ(c->Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(closed(), gone);
    EXPECT_EQ(stranger.back()->Socket.state(), QAbstractSocket::ConnectedState);
}

}  // namespace
}  // namespace host_test

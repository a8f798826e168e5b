#include <linux/filter.h>
#include <sys/socket.h>

#include <QElapsedTimer>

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
};

TEST_F(GameHostConnections, EveryDisconnectionGivesItsNoticesAndTakeover) {
    HostAddress = "127.0.0.1";
    GameUnderway = -1;
    const std::vector<DropCase> cases = {
        {"observer", 9, true, 2, 0, true, "XJ4_LOGW|bob Has Left The Game.",
         "Host: 127.0.0.1 User bob Disconnected. ", "", false},
        {"no general chosen", 0, false, 2, 0, true, "", "", "", false},
        {"logging on", 3, false, 2, 0, true, "", "Host: 127.0.0.1 Disconnected.", "", false},
        {"the general on turn", 3, true, 3, 0, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", kFacePrompt2, true},
        {"another general", 3, true, 2, 0, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", kFacePrompt3, true},
        {"a winner set", 3, true, 2, 4, true, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", "", false},
        {"the host's own link down", 3, true, 2, 0, false, "XJ4_LOGW|bob Has Left The Game. [Now Computer 3]",
         "Host: 127.0.0.1 User bob Logged Out. ", "", false},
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
        watcher.Clear();
        Log.Lines.clear();
        const double before = Pacer.Clock;
        bob.reset();  // the line drops
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(2) && ConnectionSlots[2].State == SlotFree; },
                                    kWaitMs));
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
            EXPECT_NEAR(PromptUnloadedAt - PromptShownAt, DisconnectPromptSeconds, 0.05);
            EXPECT_EQ(StatusFormMode, k.Prompt[0] - '0');
        }
        // Unanswered, the prompt for the general on turn lets the computer
        // play that turn.
        EXPECT_EQ(DroppedTurnsPlayed, k.Prompt == kFacePrompt2 ? 1 : 0);
        DroppedTurnsPlayed = 0;
        EXPECT_TRUE(Later.empty());
        EXPECT_EQ(Players[3].Kind.Trimmed(), k.TakenOver ? "c" : (k.General == 3 ? "h" : "c"));
        if (k.TakenOver) {
            EXPECT_EQ(Players[3].Name.Trimmed(), "Computer 3");
        }
        const bool loggedOnGeneral = k.FinishLogon && k.General >= 1 && k.General <= 8;
        EXPECT_EQ(Saves, loggedOnGeneral ? 1 : 0);
        if (loggedOnGeneral) {
            EXPECT_GE(Pacer.Clock - before, LeavePauseSeconds);
            EXPECT_EQ(ConnectionSlots[2], ConnectionSlot{});
        }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return Unloads == 1; }, kWaitMs));
    EXPECT_LT(PromptUnloadedAt - PromptShownAt, 0.05);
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return Unloads == 1; }, kWaitMs));
        QTest::qWait(20);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return Unloads == 1; }, kWaitMs));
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
    auto step = std::move(Later[0].second);
    Later.clear();
    step();
    EXPECT_EQ(Prompts, (std::vector<std::string>{kFacePrompt2, kFacePrompt2}));
    EXPECT_EQ(DroppedTurnsPlayed, 0);
    ASSERT_EQ(Later.size(), 1u);

    // This time the host goes on.
    PromptWaitChosen = false;
    step = std::move(Later[0].second);
    Later.clear();
    step();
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
    Players[3].Kind = "h";
    Players[3].Name = "bob";
    Later[0].second();
    EXPECT_EQ(Prompts.size(), 1u);
    // Or the turn went on meanwhile.
    Players[3].Kind = "c";
    TurnNumber = 8;
    Later[0].second();
    EXPECT_EQ(Prompts.size(), 1u);
    EXPECT_EQ(DroppedTurnsPlayed, 0);
}

TEST_F(DroppedOnHisTurn, ComingBackWhileThePromptIsUpKeepsTheTurnForHim) {
    // Nobody answers; before the 20 seconds are out he has taken his
    // general back (the relayed choice made him human again).
    DropBob([] {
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
// past that, their address gets no more connections, and others are served.
TEST_F(GameHostConnections, OneAddressHoldsAWholeGameAndNoMore) {
    OwnId = 1;
    LogOn(Connect(1), "hostman", 1);
    for (int g = 2; g <= 8; ++g) LogOn(Connect(g, "127.0.0.2"), "player" + std::to_string(g), g);
    for (int id = 9; id <= 13; ++id) LogOn(Connect(id, "127.0.0.2"), "watcher" + std::to_string(id), 9);
    RawClient extra(Server->LocalPort(), "127.0.0.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return extra.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.2 Too Many Connections From This Address. Connection Closed. "));
    RawClient& other = Connect(14, "127.0.0.3");
    LogOn(other, "other", 9);
    Clients[1]->Clear();
    Clients[1]->Send(ChatTextMessage("still here"));
    for (auto& c : Clients) ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_TEXT") >= 1; }, kWaitMs));
}

// When every connection id is taken, the observer who has been silent
// longest makes room for a newcomer: idle observers cannot keep a player
// out.
TEST_F(GameHostConnections, TheObserverSilentLongestMakesRoomWhenEveryIdIsTaken) {
    // 31 observers from three addresses; the first speaks up after the others
    // came, so the second has been silent longest, then the third.
    for (int id = 1; id <= 31; ++id)
        LogOn(Connect(id, "127.0.0." + std::to_string(2 + (id - 1) / MaxConnectionsPerAddress)),
              "watcher" + std::to_string(id), 9);
    Pacer.Clock += 1.0;
    Clients[0]->Send(WhoIsOnRequest("watcher1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Clients[0]->Count("XJ4_WHON") == 1; }, kWaitMs));
    for (auto& c : Clients) c->Clear();
    // Two newcomers, one after the other: each gets in and logs on.
    for (const int silent : {2, 3}) {
        SCOPED_TRACE(silent);
        auto newcomer = std::make_unique<RawClient>(Server->LocalPort(), "127.0.0.9");
        RawClient& gone = *Clients[static_cast<std::size_t>(silent - 1)];
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs))
            << ::testing::PrintToString(Log.Lines);
        ASSERT_TRUE(LogOnRaw(*newcomer, "newcomer" + std::to_string(silent), 9));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Clients[0]->Count("XJ4_LOGW|watcher" + std::to_string(silent) + " Has Left The Game.") == 1; },
            kWaitMs));
        Clients.push_back(std::move(newcomer));
    }
    EXPECT_TRUE(Logged("Host: 127.0.0.2 Every Connection Taken: Silent Observer Closed. "));
    EXPECT_EQ(Clients[0]->Socket.state(), QAbstractSocket::ConnectedState);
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

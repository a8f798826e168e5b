#include <cstdio>
#include <fstream>

#include "game_host_fixture.h"
#include "platform/fake_tcp.h"

namespace host_test {
namespace {

const std::string kRestricted =
    "XJ4_CNCT|Sorry, Connection Has Been Refused. Email This Game Host For More Information!";
const std::string kRestrictedLine = "Host: 127.0.0.1 Connection Refused. Restricted User.";
const std::string kWelcomeText =
    "XJ4_TEXT|Zarvania V Version 5.0\r\n\r\n - Highlight A Name Below To Send Privately\r\n - Highlight '--ALL--' To "
    "Send To All\r\n - Double-Click A Name To Ring That User\r\n";

const std::string kNoName = "XJ4_CNCT|Sorry, Invalid User Name. No Name Was Entered.";

using GameHostLogon = HostFixture;

struct LogonCase {
    const char* What;
    std::vector<std::string> Access;
    bool Deny;
    std::string HostAddr;
    std::string Name;
    std::string Reply;  // the "XJ4_CNCT" message
    std::string Line;  // the last log line
};

TEST_F(GameHostLogon, EveryOutcomeRepliesAndLogs) {
    const std::vector<LogonCase> cases = {
        {"name restricted", {"bob"}, false, "10.9.9.9", "bob", kRestricted, kRestrictedLine},
        {"address beginning", {"127.0."}, false, "10.9.9.9", "bob", kRestricted, kRestrictedLine},
        {"full address", {"10.1.1.1", "127.0.0.1"}, false, "10.9.9.9", "bob", kRestricted, kRestrictedLine},
        {"entry longer than address", {"127.0.0.1.5"}, false, "10.9.9.9", "bob", "XJ4_CNCT|Welcome, bob.",
         "Host: User bob Attempted Logon. Negotiating..."},
        {"blank entry", {""}, false, "10.9.9.9", "bob", "XJ4_CNCT|Welcome, bob.",
         "Host: User bob Attempted Logon. Negotiating..."},
        {"letter case differs", {"Bob", "BOB"}, false, "10.9.9.9", "bob", "XJ4_CNCT|Welcome, bob.",
         "Host: User bob Attempted Logon. Negotiating..."},
        {"deny", {}, true, "10.9.9.9", "bob", "XJ4_CNCT|Sorry, The Game Is Already In Progress.",
         "Host: 127.0.0.1 Connection Refused. Game In Progress."},
        {"general 1 from elsewhere", {}, false, "10.9.9.9", "hostman",
         "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.",
         "Host: 127.0.0.1 Connection Refused. Duplicate User Name."},
        {"general 1 from the host's own address, not on its own link", {}, false, "127.0.0.1", "hostman",
         "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.",
         "Host: 127.0.0.1 Connection Refused. Duplicate User Name."},
        {"general 2..8", {}, false, "127.0.0.1", "Computer 5",
         "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.",
         "Host: 127.0.0.1 Connection Refused. Duplicate User Name."},
        {"characters outside the dialog's set", {}, false, "10.9.9.9", "bo<b>",
         "XJ4_CNCT|Sorry, Your User Name May Hold Only Letters, Digits, Blanks And The Characters _ - .",
         "Host: 127.0.0.1 Connection Refused. Invalid User Name."},
        {"name of 14 characters", {}, false, "10.9.9.9", "abcdefghijklmn", "XJ4_CNCT|Welcome, abcdefghijkl.",
         "Host: User abcdefghijkl Attempted Logon. Negotiating..."},
        // No name is no name anyone holds: it is an invalid one, whatever
        // generals the game has.
        {"blank name", {}, false, "10.9.9.9", "", kNoName, "Host: 127.0.0.1 Connection Refused. Invalid User Name."},
        {"blanks only", {}, false, "10.9.9.9", "   ", kNoName,
         "Host: 127.0.0.1 Connection Refused. Invalid User Name."},
    };
    // A game of five generals: the records past them hold no name.
    PlayerCount = 5;
    for (int g = 6; g <= 8; ++g) Players[g] = Player{};
    RawClient& c = Connect(1);
    for (const LogonCase& k : cases) {
        SCOPED_TRACE(k.What);
        // A line repeated within its second would only be counted.
        Pacer.Clock += 1.0;
        ConnectionSlots[1].State = SlotFree;
        AccessRestrictions.assign(1, "");
        for (const std::string& e : k.Access) AccessRestrictions.push_back(e);
        AccessRestrictionCount = static_cast<std::int32_t>(k.Access.size());
        DenyNewConnections = k.Deny ? -1 : 0;
        HostAddress = k.HostAddr;
        c.Clear();
        Log.Lines.clear();
        c.Send(LogOnRequest(k.Name));
        const bool accepted = k.Reply.find("Welcome") != std::string::npos;
        ASSERT_TRUE(c.WaitConfirms(accepted ? 2 : 1));
        ASSERT_EQ(c.Messages().front(), k.Reply);
        EXPECT_EQ(Log.Lines.back(), k.Line);
        if (accepted) {
            EXPECT_EQ(c.Messages(), (std::vector<std::string>{k.Reply, kWelcomeText, "XJ4_CONF|", "XJ4_CONF|"}));
            EXPECT_EQ(ConnectionSlots[1].State, SlotLoggingOn);
            EXPECT_EQ(ConnectionSlots[1].PeerAddress.Trimmed(), "127.0.0.1");
        } else {
            EXPECT_EQ(c.Messages(), (std::vector<std::string>{k.Reply, "XJ4_CONF|"}));
            EXPECT_EQ(ConnectionSlots[1].State, SlotFree);
            EXPECT_TRUE(Server->Connected(1));  // a refusal leaves the line open
        }
    }
}

// A name is what the host keeps of it, its first 12 characters: no joiner
// may share those with any general's, the host's own included, unless he is
// the host's own client; and every character of it counts, also past the 12.
TEST_F(GameHostLogon, NamesAreJudgedAsTheyAreKeptAndShown) {
    const std::string duplicate = "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.";
    struct Case {
        const char* What;
        std::string General1;
        bool OwnLink;
        std::string Name;
        std::string Reply;
    };
    const std::vector<Case> cases = {
        {"the host's first 12 characters", "JohnSmith1984", false, "JohnSmith1985", duplicate},
        {"the host's whole name from the host's own address", "JohnSmith1984", false, "JohnSmith1984", duplicate},
        {"the host's own client", "JohnSmith1984", true, "JohnSmith1984", "XJ4_CNCT|Welcome, JohnSmith198."},
        {"a shorter name", "JohnSmith1984", false, "JohnSmith", "XJ4_CNCT|Welcome, JohnSmith."},
        {"a general's long name", "hostman", false, "Computer Fifteen", duplicate},
        {"the first 12 of a general's long name", "hostman", false, "Computer Fiftyish", duplicate},
        {"a character past the 12th", "hostman", false, "abcdefghijkl<b>",
         "XJ4_CNCT|Sorry, Your User Name May Hold Only Letters, Digits, Blanks And The Characters _ - ."},
    };
    HostAddress = "127.0.0.1";
    Players[5].Name = "Computer Fifteen";
    RawClient& c = Connect(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        Players[1].Name = k.General1;
        OwnId = k.OwnLink ? 1 : 0;
        ConnectionSlots[1].State = SlotFree;
        c.Clear();
        c.Send(LogOnRequest(k.Name));
        const bool accepted = k.Reply.find("Welcome") != std::string::npos;
        ASSERT_TRUE(c.WaitConfirms(accepted ? 2 : 1));
        EXPECT_EQ(c.Messages().front(), k.Reply);
        EXPECT_EQ(ConnectionSlots[1].State, accepted ? SlotLoggingOn : SlotFree);
        if (!k.OwnLink) continue;
        // And the host's own client is told its general by the name it kept.
        c.Send(GeneralChoiceNotice(1, k.Name, "XJV 5.00"));
        c.Send(PlayerStatusQuery(k.Name));
        ASSERT_TRUE(c.WaitConfirms(4));
        EXPECT_EQ(c.Count("XJ4_PSTA|1"), 1) << c.Received;
        ConnectionSlots[1] = ConnectionSlot{};
    }
}

// Logons run side by side: one under way holds nobody back. A general is
// still one player's: of two who chose it while logging on, the first has it.
TEST_F(GameHostLogon, ASecondLogonRunsBesideTheFirst) {
    RawClient& first = Connect(1, "127.0.0.2");
    RawClient& second = Connect(2, "127.0.0.3");
    first.Send(LogOnRequest("ann"));
    ASSERT_TRUE(first.WaitConfirms(2));
    second.Send(LogOnRequest("bob"));
    ASSERT_TRUE(second.WaitConfirms(2));
    EXPECT_EQ(second.Messages().front(), "XJ4_CNCT|Welcome, bob.");
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggingOn);
    EXPECT_EQ(ConnectionSlots[2].State, SlotLoggingOn);
    // Both saw general 4 free in the game they were sent.
    second.Send(GeneralChoiceNotice(4, "bob", "XJV 5.00"));
    ASSERT_TRUE(second.WaitConfirms(3));
    SendAndSettle(first, GeneralChoiceNotice(4, "ann", "XJV 5.00"));
    EXPECT_EQ(first.Count("XJ4_CONF"), 2);
    EXPECT_TRUE(Logged("Host: 127.0.0.2 General Choice Refused: 4."));
    EXPECT_EQ(ConnectionSlots[1].PlayerSlot, 0);
    EXPECT_EQ(ConnectionSlots[2].PlayerSlot, 4);
    // Ann watches instead; both end their logons.
    first.Send(GeneralChoiceNotice(9, "ann", "XJV 5.00") + PlayerStatusQuery("ann"));
    ASSERT_TRUE(first.WaitConfirms(4));
    second.Send(PlayerStatusQuery("bob"));
    ASSERT_TRUE(second.WaitConfirms(4));
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
    EXPECT_EQ(ConnectionSlots[2].State, SlotLoggedOn);
}

const std::string kBusy = "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";

// The host's reply to a logon from `c` (a line of what it does meanwhile
// may come before it).
std::string AskToLogOn(RawClient& c, const std::string& name) {
    c.Clear();
    c.Send(LogOnRequest(name));
    EXPECT_TRUE(c.WaitConfirms(1)) << name;
    for (const std::string& m : c.Messages())
        if (m.rfind("XJ4_CNCT|", 0) == 0) return m;
    return {};
}

// The steps of a joiner's logon after he was welcomed, as his program makes
// them: the game twice, his choice between them, his status last.
std::vector<std::string> JoinSteps(const std::string& name, int general) {
    return {SaveForTransferRequest(), GameTransferRequest(name), GeneralChoiceNotice(general, name, "XJV 5.00"),
            SaveForTransferRequest(), GameTransferRequest(name), PlayerStatusQuery(name)};
}

// A logon that has stalled for NetTimeout beyond its step's time is closed
// even when nobody else asks, and its player leaves his general as any
// player does.
TEST_F(GameHostLogon, AStalledLogonIsClosedAndLeavesItsGeneralLikeAnyPlayer) {
    RawClient& watcher = Connect(1);
    LogOn(watcher, "watcher", 9);
    RawClient& stalled = Connect(2);
    stalled.Send(LogOnRequest("ann"));
    ASSERT_TRUE(stalled.WaitConfirms(2));
    stalled.Send(GeneralChoiceNotice(4, "ann", "XJV 5.00"));
    ASSERT_TRUE(stalled.WaitConfirms(3));
    const double chosen = Pacer.Clock;
    Players[4].Name = "ann";  // what the relayed choice does on the host's client
    Players[4].Kind = "h";
    watcher.Clear();
    // His program shows its welcome now; nobody else asks, so the host's
    // own sweep judges him.
    const double deadline = chosen + LogonStepSeconds(3) + NetTimeout;
    Pacer.Clock = deadline - 0.5;
    QTest::qWait(3 * ConnectionSweepMilliseconds);
    EXPECT_EQ(stalled.Socket.state(), QAbstractSocket::ConnectedState) << ::testing::PrintToString(Log.Lines);
    Pacer.Clock = deadline + 0.5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.Socket.state() != QAbstractSocket::ConnectedState; }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.1 Logon Timed Out. Connection Closed. "));
    // His general went back to the computer, and everybody was told.
    EXPECT_EQ(Players[4].Kind.Trimmed(), "c");
    EXPECT_EQ(Players[4].Name.Trimmed(), "Computer 4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_LOGW") == 1; }, kWaitMs));
    EXPECT_EQ(watcher.Messages().front(), "XJ4_LOGW|ann Has Left The Game. [Now Computer 4]");
    EXPECT_EQ(ConnectionSlots[2], ConnectionSlot{});
}

// The host's own welcome waits for the host himself, however long he reads
// it: his own client's logon is never judged stalled.
TEST_F(GameHostLogon, TheHostsOwnLogonWaitsForHisWelcomeHoweverLong) {
    HostAddress = "127.0.0.1";
    OwnId = 1;
    RawClient& own = Connect(1);
    own.Send(LogOnRequest("hostman"));
    ASSERT_TRUE(own.WaitConfirms(2));
    own.Send(SaveForTransferRequest() + GameTransferRequest("hostman") + GeneralChoiceNotice(1, "hostman", "XJV 5.00"));
    ASSERT_TRUE(own.WaitConfirms(5));
    Pacer.Clock += 600.0;
    RawClient& other = Connect(2);
    EXPECT_EQ(AskToLogOn(other, "other"), "XJ4_CNCT|Welcome, other.");
    QTest::qWait(3 * ConnectionSweepMilliseconds);
    ASSERT_EQ(own.Socket.state(), QAbstractSocket::ConnectedState) << ::testing::PrintToString(Log.Lines);
    own.Send(SaveForTransferRequest() + GameTransferRequest("hostman") + PlayerStatusQuery("hostman"));
    ASSERT_TRUE(own.WaitConfirms(8));
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
}

// A joiner's program shows his general chooser and his welcome for up to 20
// seconds each inside the logon. Whatever time-out the settings take, he
// who takes nearly all of it in each, and a moment for each other step, is
// never closed, while others who ask meanwhile log on beside him.
TEST_F(GameHostLogon, AJoinerWhoTakesHisTimeAtEveryStepLogsOnWhileOthersAsk) {
    // What each step may take: the chooser follows the first game, the
    // welcome the choice.
    std::vector<double> pauses;
    for (int k = 0; k < 6; ++k) pauses.push_back(LogonStepSeconds(k) - 0.2);
    int others = 0;
    for (const int timeout : {5, 10, 60}) {
        SCOPED_TRACE(timeout);
        NetTimeout = static_cast<std::int16_t>(timeout);
        RawClient& joiner = Connect(1, "127.0.0.2");
        ASSERT_EQ(AskToLogOn(joiner, "joiner"), "XJ4_CNCT|Welcome, joiner.");
        ASSERT_TRUE(joiner.WaitConfirms(2));
        const std::vector<std::string> steps = JoinSteps("joiner", 3);
        int confirms = 2;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            SCOPED_TRACE(k);
            Pacer.Clock += pauses[k];
            // Another asks just before each step, and is welcomed at once.
            ++others;
            RawClient& other = ConnectAny("127.0.0." + std::to_string(10 + others));
            EXPECT_EQ(AskToLogOn(other, "other" + std::to_string(others)),
                      "XJ4_CNCT|Welcome, other" + std::to_string(others) + ".");
            joiner.Send(steps[k]);
            ASSERT_TRUE(joiner.WaitConfirms(++confirms)) << ::testing::PrintToString(Log.Lines);
        }
        EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
        EXPECT_EQ(joiner.Count("XJ4_PSTA"), 1);
        EXPECT_EQ(joiner.Socket.state(), QAbstractSocket::ConnectedState);
        Clients.clear();
        ASSERT_TRUE(WaitAllClosed());
    }
}

// A logon that has stalled (it has made no step in the time its program
// takes for one) holds its name no longer: its player, back on a new line
// from wherever, has his name, and the stalled line makes way. While its
// step may still be on its way the name is its own; and it holds nobody
// else back at any time.
TEST_F(GameHostLogon, AStalledLogonMakesWayForHeWhoAsksWithItsName) {
    const std::string duplicate = "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.";
    RawClient& hung = Connect(1, "127.0.0.10");
    RawClient& early = Connect(2, "127.0.0.11");
    RawClient& bob = Connect(3, "127.0.0.12");
    RawClient& back = Connect(4, "127.0.0.13");
    EXPECT_EQ(AskToLogOn(hung, "ann"), "XJ4_CNCT|Welcome, ann.");
    const double accepted = Pacer.Clock;
    Pacer.Clock = accepted + LogonStepSeconds(0) - 0.2;
    EXPECT_EQ(AskToLogOn(early, "ann"), duplicate);
    EXPECT_EQ(AskToLogOn(bob, "bob"), "XJ4_CNCT|Welcome, bob.");
    Pacer.Clock = accepted + LogonStepSeconds(0) + 0.2;
    EXPECT_EQ(AskToLogOn(back, "ann"), "XJ4_CNCT|Welcome, ann.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return hung.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.10 Logon Made Way For Another. Connection Closed. "));
    // Bob's logon, under way beside it, goes on.
    for (const std::string& step : JoinSteps("bob", 9)) bob.Send(step);
    ASSERT_TRUE(bob.WaitConfirms(8));
    EXPECT_EQ(ConnectionSlots[3].State, SlotLoggedOn);
    EXPECT_EQ(ConnectionSlots[4].State, SlotLoggingOn);
}

// Players behind one home router share its address: one program of theirs
// that stalls holds none of the others back, however often others ask.
TEST_F(GameHostLogon, AStallHoldsNoPlayerFromTheSameAddressBack) {
    RawClient* stranger = &Connect(1, "127.0.0.2");
    EXPECT_EQ(AskToLogOn(*stranger, "stranger"), "XJ4_CNCT|Welcome, stranger.");
    // Long after its last step, it runs out.
    Pacer.Clock += 2.0 * NetTimeout + 1.0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1); }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.2 Logon Timed Out. Connection Closed. "));
    RawClient& player = Connect(1, "127.0.0.2");
    EXPECT_EQ(AskToLogOn(player, "player"), "XJ4_CNCT|Welcome, player.");
    // Someone asks, with a name the host refuses, every fifth of a second
    // while the player logs on.
    stranger = &Connect(2, "127.0.0.4");
    int confirms = 2;
    for (const std::string& step : JoinSteps("player", 9)) {
        for (int i = 0; i < 5; ++i) {
            Pacer.Clock += 0.2;
            stranger->Send(LogOnRequest("str<a>nger"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return stranger->Count("XJ4_CONF") >= 1; }, kWaitMs));
            stranger->Clear();
        }
        player.Send(step);
        ASSERT_TRUE(player.WaitConfirms(++confirms)) << ::testing::PrintToString(Log.Lines);
    }
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
    EXPECT_EQ(player.Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(Logged("Host: 127.0.0.2 Logon Made Way For Another. Connection Closed. "));
}

// Chat lines and private lines go by name: no connection shares its name
// with another, whatever it does, the host's own included.
TEST_F(GameHostLogon, ANameIsOneConnectionsAtATime) {
    const std::string duplicate = "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.";
    HostAddress = "127.0.0.1";
    OwnId = 1;
    LogOn(Connect(1), "hostman", 1);
    LogOn(Connect(2), "watcher", 9);
    // Bob plays general 3, whose name on the host is still the computer's
    // until its own client has applied his choice.
    LogOn(Connect(3), "bob", 3);
    LogOn(Connect(4), "abcdefghijklXY", 9);
    RawClient& stranger = Connect(5, "127.0.0.2");
    // The last is compared as it is kept: its first 12 characters.
    for (const std::string name : {"watcher", "hostman", "bob", "abcdefghijklmn"}) {
        SCOPED_TRACE(name);
        Pacer.Clock += 1.0;
        EXPECT_EQ(AskToLogOn(stranger, name), duplicate);
        EXPECT_TRUE(Logged("Host: 127.0.0.2 Connection Refused. Duplicate User Name."));
        EXPECT_EQ(ConnectionSlots[5].State, SlotFree);
    }
    // A name nobody holds is welcome.
    EXPECT_EQ(AskToLogOn(stranger, "watcher2"), "XJ4_CNCT|Welcome, watcher2.");
}

TEST_F(GameHostLogon, TheFullJoinTransfersTheGameAndAnnouncesIt) {
    // Bytes of every kind, the frame's own marks included.
    std::string game;
    for (int i = 0; i < 3000; ++i) game += static_cast<char>(i * 7 % 256);
    game += "~!~@x";
    std::ofstream(Folder / "savedorbalgame.003", std::ios::binary) << game;

    RawClient& old = Connect(1);
    LogOn(old, "ann", 9);
    RawClient& c = Connect(2);
    old.Clear();
    c.Send(LogOnRequest("bob"));
    ASSERT_TRUE(c.WaitConfirms(2));
    c.Send(SaveForTransferRequest());
    ASSERT_TRUE(c.WaitConfirms(3));
    EXPECT_EQ(Saves, 1);
    c.Send(GameTransferRequest("bob"));
    ASSERT_TRUE(c.WaitConfirms(4));
    const std::string expected = std::string(FrameHeaderText) + "XJ4_REST~!" + game + "~@~@";
    EXPECT_NE(c.Received.find(expected + std::string(FrameHeaderText) + "XJ4_CONF~!~@~@"), std::string::npos);

    c.Clear();
    c.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00"));
    ASSERT_TRUE(c.WaitConfirms(1));
    // Still joining: no relay to itself; his program is offered a key of
    // his seat before the confirmation.
    ASSERT_EQ(c.Messages().size(), 2u);
    EXPECT_TRUE(ReadSeatKeyOffer(c.Messages()[0].substr(9)).has_value()) << c.Messages()[0];
    EXPECT_EQ(c.Messages()[1], "XJ4_CONF|");
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.Count("XJ4_LOGW") == 1; }, kWaitMs));
    EXPECT_EQ(old.Messages(), (std::vector<std::string>{"XJ4_IDEA|3~!bob~!~!XJV 5.00~!~!",
                                                        "XJ4_LOGW|bob Has Joined The Game For The Ideology3s."}));
    EXPECT_EQ(RankRecords[3].Kind.Trimmed(), "h");
    EXPECT_EQ(RankRecords[3].UserName.Trimmed(), "bob");
    EXPECT_TRUE(Logged("Host: 127.0.0.1 User bob Logged Onto System. "));
    EXPECT_TRUE(Logged("Host: 127.0.0.1 bob is using XJV 5.00."));

    Players[3].Name = "bob";
    Players[3].Kind = "h";
    c.Clear();
    old.Clear();
    c.Send(PlayerStatusQuery("bob"));
    ASSERT_TRUE(c.WaitConfirms(1));
    EXPECT_EQ(c.Messages(), (std::vector<std::string>{"XJ4_PSTA|3", "XJ4_LIST|ann~!~!bob~!~!", "XJ4_CONF|"}));
    EXPECT_EQ(ConnectionSlots[2].State, SlotLoggedOn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.Count("XJ4_LIST") == 1; }, kWaitMs));

    // With the file gone the field is empty.
    std::filesystem::remove(Folder / "savedorbalgame.003");
    c.Clear();
    c.Send(GameTransferRequest("bob"));
    ASSERT_TRUE(c.WaitConfirms(1));
    EXPECT_EQ(c.Messages(), (std::vector<std::string>{"XJ4_REST|", "XJ4_CONF|"}));
}

TEST_F(GameHostLogon, AnOldProgramsVersionIsNamedAsSuch) {
    EXPECT_EQ(GameHost::DescribeClientVersion("2~!ann~!~!"), "ann is using XJ 4.01 or earlier.");
    EXPECT_EQ(GameHost::DescribeClientVersion("2~!ann~!~!V 4.0~!"), "ann is using XJ 4.01 or earlier.");
    EXPECT_EQ(GameHost::DescribeClientVersion("2~!ann~!~!XJV 5.00~!"), "ann is using XJV 5.00.");
}

struct ChoiceCase {
    const char* What;
    int General;
    bool FromOwnConnection;
    bool Accepted;
};

TEST_F(GameHostLogon, AGeneralChoiceIsTakenOnlyForAFreeComputerGeneral) {
    // Taken: the ledger says so, and the tables carry her kind.
    Holds().Seat(5, Holder::Player);
    Players[5].Kind = "h";
    Players[5].Name = "eve";
    Players[6].Status = 5;  // out of play
    const std::vector<ChoiceCase> cases = {
        {"general 1 from a player", 1, false, false}, {"general 1 from the host's own link", 1, true, true},
        {"taken", 5, false, false},                  {"free", 4, false, true},
        {"out of play", 6, false, false},            {"beyond the generals", 12, false, false},
        {"observer", 9, false, true},
    };
    RawClient& watcher = Connect(1);
    LogOn(watcher, "watcher", 9);
    RawClient& c = Connect(2);
    for (const ChoiceCase& k : cases) {
        SCOPED_TRACE(k.What);
        // Bob logs on once a case, no faster than one name may.
        Pacer.Clock += NameLogonSeconds;
        OwnId = k.FromOwnConnection ? 2 : 0;
        HostAddress = "127.0.0.1";
        ConnectionSlots[2].State = SlotFree;
        c.Clear();
        watcher.Clear();
        c.Send(LogOnRequest(k.FromOwnConnection ? "hostman" : "bob"));
        ASSERT_TRUE(c.WaitConfirms(2));
        Log.Lines.clear();
        SendAndSettle(c, GeneralChoiceNotice(k.General, "bob", "XJV 5.00"));
        EXPECT_EQ(c.Count("XJ4_CONF"), k.Accepted ? 3 : 2);
        EXPECT_EQ(ConnectionSlots[2].PlayerSlot, k.Accepted ? k.General : 0);
        const int relayed = k.Accepted && k.General != 9 ? 1 : 0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_IDEA") >= relayed; }, kWaitMs));
        EXPECT_EQ(watcher.Count("XJ4_IDEA"), relayed);
        if (!k.Accepted) {
            const std::string why = k.General > 9 ? "Malformed" : std::to_string(k.General);
            EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.1 General Choice Refused: " + why + "."});
        }
        if (k.Accepted && k.General != 9) {
            EXPECT_EQ(RankRecords[k.General].Kind.Trimmed(), "h");
        }
        RankRecords[4] = RankInfo{};
        ConnectionSlots[2].PlayerSlot = 0;
    }
    EXPECT_EQ(RankRecords[9 - 3].Kind.Trimmed(), "");  // 6 out of play: nothing recorded
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// A stranger who logs on again and again, each step at 85 % of the time the
// host allows it, his status asked last; the next logon starts the moment
// one ends, from a new address each time or all from one. Time is the
// host's clock, moved on by the test.
class SlowLogons {
public:
    SlowLogons(std::function<RawClient&(const std::string&)> connect, bool moving)
        : Connect(std::move(connect)), Moving(moving) {}
    // The host's clock when the next step is due.
    double NextAt = 0;
    int Logons = 0;
    // Makes the step that is due, at `now`.
    void Step(double now) {
        if (Link == nullptr || Next == Steps.size()) {
            Begin(now);
            return;
        }
        Link->Send(Steps[Next]);
        ASSERT_TRUE(Link->WaitConfirms(Confirms + 1)) << Next;
        ++Confirms;
        NextAt = now + 0.85 * LogonStepSeconds(static_cast<int>(Next + 1));
        if (++Next == Steps.size()) {
            ++Logons;
            Link->Socket.disconnectFromHost();
            NextAt = now;
        }
    }

private:
    void Begin(double now) {
        const std::string from = "127.0.0." + std::to_string(Moving ? 100 + Logons % 100 : 99);
        Link = &Connect(from);
        Link->Send(LogOnRequest("stranger"));
        ASSERT_TRUE(Link->WaitConfirms(2)) << Link->Received;
        ASSERT_EQ(Link->Messages().front(), "XJ4_CNCT|Welcome, stranger.");
        Confirms = 2;
        Steps = {SaveForTransferRequest(), GameTransferRequest("stranger"), GeneralChoiceNotice(9, "stranger", "XJV 5.00"),
                 SaveForTransferRequest(), GameTransferRequest("stranger"), PlayerStatusQuery("stranger")};
        Next = 0;
        NextAt = now + 0.85 * LogonStepSeconds(0);
    }
    std::function<RawClient&(const std::string&)> Connect;
    bool Moving;
    RawClient* Link = nullptr;
    std::vector<std::string> Steps;
    std::size_t Next = 0;
    int Confirms = 0;
};

// Another logon under way holds nobody back, however long each of its steps
// takes within the time allowed and however soon the next one follows it: a
// newcomer's program, which asks again 15 seconds after each "Another
// Player Is Logging On", is in within 60 seconds, and a seated player who
// dropped is back within 30.
TEST_F(GameHostLogon, OneSlowLogonAfterAnotherHoldsNobodyBack) {
    for (const bool moving : {true, false}) {
        SCOPED_TRACE(moving ? "from a new address each time" : "all from one address");
        Clients.clear();
        for (int s = 1; s <= MaxConnections; ++s) ConnectionSlots[static_cast<std::size_t>(s)] = ConnectionSlot{};
        ASSERT_TRUE(WaitAllClosed());
        // Bob plays general 3; the stranger's logons begin.
        RawClient* bob = &ConnectAny("127.0.0.3");
        LogOn(*bob, "bob", 3);
        Players[3].Name = "bob";
        Players[3].Kind = "h";
        const auto connect = [this](const std::string& from) -> RawClient& { return ConnectAny(from); };
        SlowLogons stranger(connect, moving);
        stranger.NextAt = Pacer.Clock;
        // The program's logon: the seconds from its first ask until it was
        // welcomed, or -1 when it gave up after its fourth; the stranger
        // goes on all the while.
        const auto logOnAsAProgramDoes = [&](RawClient& c, const std::string& name) {
            const double first = Pacer.Clock;
            double askAt = first;
            for (int ask = 0; ask < 4; ++ask) {
                while (stranger.NextAt <= askAt) {
                    Pacer.Clock = std::max(Pacer.Clock, stranger.NextAt);
                    stranger.Step(Pacer.Clock);
                }
                Pacer.Clock = std::max(Pacer.Clock, askAt);
                const int before = c.Count("XJ4_CNCT");
                c.Send(LogOnRequest(name));
                EXPECT_TRUE(QTest::qWaitFor([&] { return c.Count("XJ4_CNCT") > before; }, kWaitMs));
                const std::string reply = c.Messages().empty() ? "" : [&] {
                    std::string last;
                    for (const std::string& m : c.Messages())
                        if (m.rfind("XJ4_CNCT|", 0) == 0) last = m;
                    return last;
                }();
                if (reply.find("Welcome") != std::string::npos) return askAt - first;
                if (reply.find("Another Player Is Logging On") == std::string::npos) return -1.0;
                askAt += 15.0;
            }
            return -1.0;
        };
        // Well into the stranger's logons, each program asks while one of
        // his is under way.
        while (stranger.Logons < 2) {
            Pacer.Clock = std::max(Pacer.Clock, stranger.NextAt);
            stranger.Step(Pacer.Clock);
        }
        for (int k = 0; k < 2; ++k) {
            Pacer.Clock = std::max(Pacer.Clock, stranger.NextAt);
            stranger.Step(Pacer.Clock);
        }
        RawClient& newcomer = connect("127.0.0.60");
        const double newcomerTook = logOnAsAProgramDoes(newcomer, "newcomer");
        EXPECT_GE(newcomerTook, 0.0) << ::testing::PrintToString(Log.Lines);
        EXPECT_LE(newcomerTook, 60.0);
        // Bob's line drops; his program connects again at once.
        const int bobId = IdOf(*bob);
        bob->Socket.abort();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ConnectionSlots[static_cast<std::size_t>(bobId)].State == SlotFree; }, kWaitMs));
        Players[3].Name = "Computer 3";
        Players[3].Kind = "c";
        RawClient& back = connect("127.0.0.3");
        const double bobTook = logOnAsAProgramDoes(back, "bob");
        EXPECT_GE(bobTook, 0.0) << ::testing::PrintToString(Log.Lines);
        EXPECT_LE(bobTook, 30.0);
        EXPECT_GE(stranger.Logons, 2);
    }
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// Who logs on and leaves again and again, from one address or under one
// name, logs on so often and no more: past that he is told another player
// is logging on, and whoever asked before him from that address or with
// that name has his turn first. Anyone else is welcomed at once.
TEST_F(GameHostLogon, LogonsInARowFromOneAddressOrNameWaitTheirTurn) {
    struct Case {
        const char* What;
        bool OneAddress;  // else one name
        int InARow;
        double Seconds;
    };
    const std::vector<Case> cases = {
        {"one address, a new name each time", true, static_cast<int>(AddressLogonsInARow), AddressLogonSeconds},
        {"one name, a new address each time", false, static_cast<int>(NameLogonsInARow), NameLogonSeconds},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        const std::string home = "127.0.0." + std::to_string(20 + n);
        const std::string name = "churner" + std::to_string(n);
        ++n;
        int cycle = 0;
        // One churn: connect, ask, watch a moment if let in, and leave.
        const auto churn = [&] {
            const int at = cycle++;
            RawClient& c = ConnectAny(k.OneAddress ? home : "127.0.1." + std::to_string(at));
            Pacer.Clock -= 1.0;  // all in the same moment
            const std::string as = k.OneAddress ? name + "x" + std::to_string(at) : name;
            const std::string reply = AskToLogOn(c, as);
            if (reply.find("Welcome") != std::string::npos) {
                c.Send(GeneralChoiceNotice(9, as, "XJV 5.00") + PlayerStatusQuery(as));
                EXPECT_TRUE(c.WaitConfirms(3));
            }
            c.Socket.abort();
            return reply;
        };
        int welcomed = 0;
        for (int i = 0; i < k.InARow + 3; ++i) {
            const std::string reply = churn();
            if (reply.find("Welcome") != std::string::npos) {
                ++welcomed;
            } else {
                EXPECT_EQ(reply, kBusy);
            }
        }
        EXPECT_EQ(welcomed, k.InARow);
        // His neighbour asks (from his address, or under his name, which
        // was hers all along) and is told to wait; the churner asks again
        // once a logon is due, and she has it before him.
        RawClient& neighbour = ConnectAny(k.OneAddress ? home : "127.0.0.40");
        const std::string hers = k.OneAddress ? "nina" : name;
        EXPECT_EQ(AskToLogOn(neighbour, hers), kBusy);
        Pacer.Clock += k.Seconds;
        EXPECT_EQ(churn(), kBusy);
        EXPECT_EQ(AskToLogOn(neighbour, hers), "XJ4_CNCT|Welcome, " + hers + ".");
        // Anybody else is not held back at all.
        RawClient& newcomer = ConnectAny("127.0.0.50");
        EXPECT_EQ(AskToLogOn(newcomer, "newcomer" + std::to_string(n)), "XJ4_CNCT|Welcome, newcomer" + std::to_string(n) + ".");
        Clients.clear();
    }
}

// A flood of logons under fresh names from an address whose rate is spent
// makes no entry for those names and crowds nobody's out of what the host
// keeps: a name that has just logged on three times in a row still waits
// its turn after it, from wherever it asks.
TEST_F(GameHostLogon, AFreshNameFloodLeavesOtherNamesRatesAsTheyWere) {
    // All in the same moment.
    const auto connect = [&](const std::string& from) -> RawClient& {
        RawClient& c = ConnectAny(from);
        Pacer.Clock -= 1.0;
        return c;
    };
    const auto logOnAndLeave = [&](const std::string& from, const std::string& name) {
        RawClient& c = connect(from);
        const int id = IdOf(c);
        EXPECT_EQ(AskToLogOn(c, name), "XJ4_CNCT|Welcome, " + name + ".");
        c.Socket.abort();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(id); }, kWaitMs));
    };
    for (int i = 1; i <= static_cast<int>(NameLogonsInARow); ++i) logOnAndLeave("127.0.2." + std::to_string(i), "victim");
    // The flooder's address spends its own rate, then seven connections of
    // it ask under 4,130 fresh names, within what each may send.
    const std::string flooder = "127.0.3.1";
    for (int i = 0; i < static_cast<int>(AddressLogonsInARow); ++i) logOnAndLeave(flooder, "spender" + std::to_string(i));
    constexpr int Connections = 7;
    constexpr int Logons = 590;
    std::vector<RawClient*> flood;
    for (int c = 0; c < Connections; ++c) {
        flood.push_back(&connect(flooder));
        std::string logons;
        for (int k = 0; k < Logons; ++k) {
            std::string name = "f";
            name += std::to_string(c);
            name += "n";
            name += std::to_string(k);
            logons += LogOnRequest(name);
        }
        flood.back()->Send(logons);
    }
    for (RawClient* c : flood) {
        ASSERT_TRUE(c->WaitConfirms(Logons));
        EXPECT_EQ(c->Count("XJ4_CNCT|Sorry, Another Player Is Logging On."), Logons);
    }
    RawClient& victim = connect("127.0.2.10");
    EXPECT_EQ(AskToLogOn(victim, "victim"), kBusy);
    Pacer.Clock += NameLogonSeconds;
    EXPECT_EQ(AskToLogOn(victim, "victim"), "XJ4_CNCT|Welcome, victim.");
}

// The host on a stand-in server, for peers that loopback cannot give: many
// addresses of one IPv6 /64, and thousands of addresses in all. Everything
// else is the host's own.
class GameHostOnStandIn : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        Host = std::make_unique<GameHost>(Fake);
        Host->Hooks.SaveOnlineGame = [] {};
    }
    // A peer from `address` on the lowest free id; that id.
    int Arrive(const std::string& address) {
        int id = 1;
        while (Fake.Connected(id)) ++id;
        Fake.Arrive(id, address);
        return id;
    }
    // What the host answered the logon of connection `id` as `name`.
    std::string AskToLogOn(int id, const std::string& name) {
        Fake.Received[id].clear();
        Fake.OnDataIn(id, LogOnRequest(name));
        const std::string& got = Fake.Received[id];
        const std::string tag = "XJ4_CNCT~!";
        const std::size_t at = got.find(tag);
        if (at == std::string::npos) return {};
        return got.substr(at + tag.size(), got.find("~@~@", at) - at - tag.size());
    }
    // Connection `id` is let go by the host, once its drop has run.
    bool WaitDropped(int id) {
        return QTest::qWaitFor([&] { return !Fake.Connected(id); }, kWaitMs);
    }
    FakeTcpServer Fake;
};

const std::string kBusyText = "Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";

// One line of a provider's is one address: twelve connections, and twelve
// logons in a row, from addresses of one IPv6 /64 are all it has, whatever
// address of it the next comes from; the next /64 is another address.
TEST_F(GameHostOnStandIn, AnIPv6Slash64CountsAsOneAddress) {
    const auto inLine = [](int line, int host) {
        char text[48];
        std::snprintf(text, sizeof text, "2001:db8:0:%x::%x", line, host);
        return std::string(text);
    };
    for (int k = 1; k <= MaxConnectionsPerAddress; ++k) {
        const int id = Arrive(inLine(1, k));
        const std::string name = "w" + std::to_string(k);
        ASSERT_EQ(AskToLogOn(id, name), "Welcome, " + name + ".");
        Fake.OnDataIn(id, GeneralChoiceNotice(9, name, "XJV 5.00") + PlayerStatusQuery(name));
    }
    // Past its cap: no general's player's name, so it goes.
    const int beyond = Arrive(inLine(1, 0xffff));
    EXPECT_TRUE(WaitDropped(beyond));
    const int neighbour = Arrive(inLine(2, 1));
    EXPECT_EQ(AskToLogOn(neighbour, "nina"), "Welcome, nina.");
    // Its logons are spent too: from one more address of it, told to wait.
    Fake.Leave(1);
    const int again = Arrive(inLine(1, 0xfffe));
    EXPECT_EQ(AskToLogOn(again, "late"), kBusyText);
    EXPECT_TRUE(Fake.Connected(neighbour));
}

// A name that has just logged on three times in a row waits its turn
// however many logons under fresh names come from however many addresses
// meanwhile: 350 addresses, each logging on twelve fresh names and leaving.
TEST_F(GameHostOnStandIn, ABusyNamesRateOutlastsAFloodFromManyAddresses) {
    const auto address = [](int k) { return "10.1." + std::to_string(k / 256) + "." + std::to_string(k % 256); };
    for (int k = 0; k < static_cast<int>(NameLogonsInARow); ++k) {
        const int id = Arrive(address(1000 + k));
        ASSERT_EQ(AskToLogOn(id, "victim"), "Welcome, victim.");
        Fake.Leave(id);
    }
    // The flood comes a moment later: its names are all newer than his.
    Pacer.Clock += 1.0;
    constexpr int Addresses = 350;
    for (int a = 0; a < Addresses; ++a) {
        for (int n = 0; n < static_cast<int>(AddressLogonsInARow); ++n) {
            const int id = Arrive(address(a));
            const std::string name = "f" + std::to_string(a) + "n" + std::to_string(n);
            ASSERT_EQ(AskToLogOn(id, name), "Welcome, " + name + ".");
            Fake.Leave(id);
        }
    }
    const int victim = Arrive(address(2000));
    EXPECT_EQ(AskToLogOn(victim, "victim"), kBusyText);
    Pacer.Clock += NameLogonSeconds;
    EXPECT_EQ(AskToLogOn(victim, "victim"), "Welcome, victim.");
}

// A logon whose peer has gone by the time the host makes room for it: the
// host lets it go with the others gone, and then neither spends its rates
// nor closes anybody for it, for nobody is left to take what it was given.
TEST_F(GameHostOnStandIn, ALogonWhosePeerHasGoneSpendsNoRateAndClosesNobody) {
    // Every id held by connections that never ask, from three addresses.
    for (int k = 1; k <= FakeTcpServer::OwnIds; ++k) ASSERT_EQ(Arrive("10.2." + std::to_string(k % 3) + ".1"), k);
    Pacer.Clock += LogonRoundTripSeconds + 0.5;
    for (int k = 0; k < static_cast<int>(NameLogonsInARow); ++k) {
        // Under a waiting id, unless one was closed for the last of them.
        const int id = Arrive("10.3.0." + std::to_string(k + 1));
        ASSERT_GT(id, FakeTcpServer::OwnIds);
        Fake.Close(id);
        AskToLogOn(id, "gone");
        EXPECT_FALSE(Fake.Connected(id));
    }
    for (int k = 1; k <= FakeTcpServer::OwnIds; ++k) EXPECT_TRUE(Fake.Connected(k)) << k;
    // His name's logons are all there for him: he is let in, on the id of
    // the one closed for him.
    const int live = Arrive("10.4.0.1");
    const std::size_t peer = static_cast<std::size_t>(*Fake.PeerNumbers[static_cast<std::size_t>(live)]);
    Fake.OnDataIn(live, LogOnRequest("gone"));
    EXPECT_NE(Fake.ReceivedBy[peer].find("Welcome, gone."), std::string::npos) << Fake.ReceivedBy[peer];
}

}  // namespace
}  // namespace host_test

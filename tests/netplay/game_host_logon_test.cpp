#include <fstream>

#include "game_host_fixture.h"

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

TEST_F(GameHostLogon, ASecondLogonWaitsUntilTheFirstIsDone) {
    RawClient& first = Connect(1);
    RawClient& second = Connect(2);
    first.Send(LogOnRequest("ann"));
    ASSERT_TRUE(first.WaitConfirms(2));
    second.Send(LogOnRequest("bob"));
    ASSERT_TRUE(second.WaitConfirms(1));
    EXPECT_EQ(second.Messages().front(),
              "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.");
    // The first one finishes: the next try goes through.
    first.Send(GeneralChoiceNotice(9, "ann", "XJV 5.00"));
    first.Send(PlayerStatusQuery("ann"));
    ASSERT_TRUE(first.WaitConfirms(4));
    second.Clear();
    second.Send(LogOnRequest("bob"));
    ASSERT_TRUE(second.WaitConfirms(2));
    EXPECT_EQ(second.Messages().front(), "XJ4_CNCT|Welcome, bob.");
}

const std::string kBusy = "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";

// The host's first reply to a logon from `c`.
std::string AskToLogOn(RawClient& c, const std::string& name) {
    c.Clear();
    c.Send(LogOnRequest(name));
    EXPECT_TRUE(c.WaitConfirms(1)) << name;
    const std::vector<std::string> messages = c.Messages();
    return messages.empty() ? std::string() : messages.front();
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
    EXPECT_EQ(AskToLogOn(other, "other"), kBusy);
    QTest::qWait(3 * ConnectionSweepMilliseconds);
    ASSERT_EQ(own.Socket.state(), QAbstractSocket::ConnectedState) << ::testing::PrintToString(Log.Lines);
    own.Send(SaveForTransferRequest() + GameTransferRequest("hostman") + PlayerStatusQuery("hostman"));
    ASSERT_TRUE(own.WaitConfirms(8));
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
}

// A joiner's program shows his general chooser and his welcome for up to 20
// seconds each inside the logon. Whatever time-out the settings take, he
// who takes nearly all of it in each, and a moment for each other step, is
// neither closed nor made to give way to others who ask meanwhile.
TEST_F(GameHostLogon, AJoinerWhoTakesHisTimeAtEveryStepLogsOnWhileOthersAsk) {
    // What each step may take: the chooser follows the first game, the
    // welcome the choice.
    std::vector<double> pauses;
    for (int k = 0; k < 6; ++k) pauses.push_back(LogonStepSeconds(k) - 0.2);
    for (const int timeout : {5, 10, 60}) {
        SCOPED_TRACE(timeout);
        NetTimeout = static_cast<std::int16_t>(timeout);
        RawClient& joiner = Connect(1, "127.0.0.2");
        RawClient& other = Connect(2, "127.0.0.3");
        ASSERT_EQ(AskToLogOn(joiner, "joiner"), "XJ4_CNCT|Welcome, joiner.");
        ASSERT_TRUE(joiner.WaitConfirms(2));
        const std::vector<std::string> steps = JoinSteps("joiner", 3);
        int confirms = 2;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            SCOPED_TRACE(k);
            Pacer.Clock += pauses[k];
            // Another asks just before each step: he is told to try again.
            EXPECT_EQ(AskToLogOn(other, "other"), kBusy);
            joiner.Send(steps[k]);
            ASSERT_TRUE(joiner.WaitConfirms(++confirms)) << ::testing::PrintToString(Log.Lines);
        }
        EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
        EXPECT_EQ(joiner.Count("XJ4_PSTA"), 1);
        EXPECT_EQ(joiner.Socket.state(), QAbstractSocket::ConnectedState);
        // The next one takes his turn.
        EXPECT_EQ(AskToLogOn(other, "other"), "XJ4_CNCT|Welcome, other.");
        Clients.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1) && !Server->Connected(2); }, kWaitMs));
    }
}

// A logon that has stalled (it has made no step in the time its program
// takes for one) makes way for anyone who asks, from wherever he asks and
// wherever the staller comes back from.
TEST_F(GameHostLogon, AStallerFromANewAddressEachTimeMakesWayForWhoeverAsks) {
    int address = 10;
    const auto stranger = [&] {
        RawClient& c = Connect(1, "127.0.0." + std::to_string(address++));
        return &c;
    };
    RawClient* staller = stranger();
    RawClient& player = Connect(2, "127.0.0.3");
    EXPECT_EQ(AskToLogOn(*staller, "stranger"), "XJ4_CNCT|Welcome, stranger.");
    const double accepted = Pacer.Clock;
    // While its next step may still be on its way, the player waits.
    Pacer.Clock = accepted + LogonStepSeconds(0) - 0.2;
    EXPECT_EQ(AskToLogOn(player, "player"), kBusy);
    Pacer.Clock = accepted + LogonStepSeconds(0) + 0.2;
    EXPECT_EQ(AskToLogOn(player, "player"), "XJ4_CNCT|Welcome, player.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return staller->Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.10 Logon Made Way For Another. Connection Closed. "));
    // Back from a new address, and again stalled: he waits while the
    // player logs on, and makes way again for the next one who asks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1); }, kWaitMs));
    staller = stranger();
    EXPECT_EQ(AskToLogOn(*staller, "stranger"), kBusy);
    for (const std::string& step : JoinSteps("player", 9)) player.Send(step);
    ASSERT_TRUE(player.WaitConfirms(8));
    RawClient& next = Connect(3, "127.0.0.4");
    EXPECT_EQ(AskToLogOn(*staller, "stranger"), "XJ4_CNCT|Welcome, stranger.");
    Pacer.Clock += LogonStepSeconds(0) + 0.2;
    EXPECT_EQ(AskToLogOn(next, "next"), "XJ4_CNCT|Welcome, next.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return staller->Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_EQ(ConnectionSlots[3].State, SlotLoggingOn);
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
    EXPECT_EQ(c.Messages(), std::vector<std::string>{"XJ4_CONF|"});  // still joining: no relay to itself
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
    Players[5].Kind = "h";  // taken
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

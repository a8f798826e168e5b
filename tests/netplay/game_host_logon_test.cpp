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
    };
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

TEST_F(GameHostLogon, AStalledLogonIsDroppedAfterTwiceTheTimeOut) {
    RawClient& stalled = Connect(1);
    RawClient& next = Connect(2);
    stalled.Send(LogOnRequest("ann"));
    ASSERT_TRUE(stalled.WaitConfirms(2));
    stalled.Send(GeneralChoiceNotice(4, "ann", "XJV 5.00"));
    ASSERT_TRUE(stalled.WaitConfirms(3));
    Players[4].Name = "ann";  // what the relayed choice does on the host's client
    Players[4].Kind = "h";
    Pacer.Clock += 2.0 * NetTimeout;  // not yet beyond the limit
    next.Send(LogOnRequest("bob"));
    ASSERT_TRUE(next.WaitConfirms(1));
    EXPECT_EQ(next.Messages().front(), "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.");
    Pacer.Clock += 0.5;
    next.Clear();
    next.Send(LogOnRequest("bob"));
    ASSERT_TRUE(next.WaitConfirms(2));
    EXPECT_EQ(next.Messages().front(), "XJ4_CNCT|Welcome, bob.");
    EXPECT_TRUE(Logged("Host: 127.0.0.1 Logon Timed Out. Connection Closed. "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stalled.Socket.state() != QAbstractSocket::ConnectedState; }, kWaitMs));
    // Its general went back to the computer with its set-up name.
    EXPECT_EQ(Players[4].Kind.Trimmed(), "c");
    EXPECT_EQ(Players[4].Name.Trimmed(), "Computer 4");
    EXPECT_EQ(ConnectionSlots[1], ConnectionSlot{});
}

// A stranger whose logon ran out, and his address, wait behind every other
// logon for a while: he cannot take the lock again while a player waits
// for it, and a player who asks while he holds it takes it from him.
TEST_F(GameHostLogon, AStrangerWhoseLogonRanOutWaitsBehindEveryOtherLogon) {
    const std::string busy = "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";
    const auto logOn = [](RawClient& c, const std::string& name) {
        c.Clear();
        c.Send(LogOnRequest(name));
        EXPECT_TRUE(c.WaitConfirms(1));
        return c.Messages().front();
    };
    RawClient* stranger = &Connect(1, "127.0.0.2");
    EXPECT_EQ(logOn(*stranger, "stranger"), "XJ4_CNCT|Welcome, stranger.");
    const double lockedAt = Pacer.Clock;
    RawClient& player = Connect(2, "127.0.0.3");
    EXPECT_EQ(logOn(player, "player"), busy);
    // The player asks again every 15 seconds; the stranger's logon runs out
    // and he comes back at once.
    Pacer.Clock = lockedAt + 2.0 * NetTimeout - 5.0;
    EXPECT_EQ(logOn(player, "player"), busy);
    Pacer.Clock = lockedAt + 2.0 * NetTimeout + 1.0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(1); }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.2 Logon Timed Out. Connection Closed. "));
    stranger = &Connect(1, "127.0.0.2");
    EXPECT_EQ(logOn(*stranger, "stranger"), busy);
    Pacer.Clock += 8.0;
    EXPECT_EQ(logOn(player, "player"), "XJ4_CNCT|Welcome, player.");
    player.Send(GeneralChoiceNotice(9, "player", "XJV 5.00"));
    player.Send(PlayerStatusQuery("player"));
    ASSERT_TRUE(player.WaitConfirms(3));

    // With nobody waiting he may take the lock, but only until someone asks.
    EXPECT_EQ(logOn(*stranger, "stranger"), "XJ4_CNCT|Welcome, stranger.");
    RawClient& newcomer = Connect(3, "127.0.0.4");
    EXPECT_EQ(logOn(newcomer, "newcomer"), "XJ4_CNCT|Welcome, newcomer.");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stranger->Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.2 Logon Made Way For Another. Connection Closed. "));
    EXPECT_EQ(ConnectionSlots[3].State, SlotLoggingOn);

    // His address waits only for a while.
    newcomer.Send(GeneralChoiceNotice(9, "newcomer", "XJV 5.00"));
    newcomer.Send(PlayerStatusQuery("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(3));
    Pacer.Clock += StalledLogonWaitSeconds;
    RawClient& back = Connect(1, "127.0.0.2");
    EXPECT_EQ(logOn(back, "stranger"), "XJ4_CNCT|Welcome, stranger.");
    RawClient& other = Connect(4, "127.0.0.5");
    EXPECT_EQ(logOn(other, "other"), busy);
}

// So does one dropped for flooding the host while his logon was under way:
// the next logon of his makes way for anyone who asks.
TEST_F(GameHostLogon, AStrangerDroppedWhileLoggingOnWaitsBehindToo) {
    RawClient& stranger = Connect(1, "127.0.0.2");
    stranger.Send(LogOnRequest("stranger"));
    ASSERT_TRUE(stranger.WaitConfirms(2));
    std::string flood;
    for (int i = 0; i < 3000; ++i) flood += LogOnRequest("stranger");
    stranger.Send(flood);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stranger.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.2 Too Many Messages. Connection Closed. "));
    RawClient& back = Connect(1, "127.0.0.2");
    back.Send(LogOnRequest("stranger"));
    ASSERT_TRUE(back.WaitConfirms(2));
    RawClient& newcomer = Connect(2, "127.0.0.3");
    newcomer.Send(LogOnRequest("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(1));
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return back.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
}

TEST_F(GameHostLogon, AnObserversNameMayBeUsedAgain) {
    RawClient& a = Connect(1);
    LogOn(a, "watcher", 9);
    RawClient& b = Connect(2);
    b.Send(LogOnRequest("watcher"));
    ASSERT_TRUE(b.WaitConfirms(2));
    EXPECT_EQ(b.Messages().front(), "XJ4_CNCT|Welcome, watcher.");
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

// A player who comes back: the game he is sent is the host's, what is
// relayed while he logs on reaches him, a hung program of his does not keep
// him out under his own name, and nobody else takes that name meanwhile.
// Real TCP on loopback, scripted clients from addresses of their own.
#include <span>

#include "game_host_fixture.h"
#include "rules/saved_game_records.h"

namespace host_test {
namespace {

class GameHostReturns : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        SeatOwnClientTwoPlayersAndObserver();
        for (RawClient* c : {Own, Ann, Bob, Eve}) c->Clear();
    }
    // The connection id of `c` at the host.
    int IdOf(const RawClient& c) const {
        for (int s = 1; s <= MaxConnections; ++s)
            if (Server->Connected(s) && Server->RemotePort(s) == c.Socket.localPort()) return s;
        return 0;
    }
    bool WaitGone(RawClient& c) {
        return QTest::qWaitFor([&] { return c.Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs);
    }
    // Bob's line goes; the host gives his general to the computer.
    void BobLeaves() {
        Bob->Socket.abort();
        ASSERT_TRUE(QTest::qWaitFor([] { return Players[3].Kind.Trimmed() == "c"; }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_LOGW|bob Has Left The Game.") == 1; }, kWaitMs));
    }
    // A logon, answered: the reply, after which its confirmations came.
    static std::string LogOnAnswer(RawClient& c, const std::string& name, const std::string& seatKey = {}) {
        c.Send(LogOnRequest(name, seatKey));
        if (!c.WaitConfirms(1)) return "no confirmation";
        const std::vector<std::string> messages = c.Messages();
        return messages.empty() ? std::string() : messages.front();
    }
    // A small game, which the host saves for joiners as the program does.
    void SmallGameSavedAsTheProgram() {
        Host->Hooks.SaveOnlineGame = nullptr;
        InternetMode = 1;
        for (int g = 1; g <= MaxGenerals; ++g) Players[g].Photo = Players[g].Flag = static_cast<std::int16_t>(g);
        Difficulty = 1;
        SetUpSmallBoard();
        for (int c = 1; c <= MaxCountries; ++c) Countries[c].Ideology = 1;
        Host->Tables.TakeFromGame();
    }
    // The last game `c` was sent.
    SavedGame LastGameSent(const RawClient& c) {
        std::string bytes;
        for (const std::string& m : c.Messages())
            if (m.rfind("XJ4_REST|", 0) == 0) bytes = m.substr(9);
        SavedGame game;
        std::string fault;
        EXPECT_TRUE(
            UnpackSavedGame(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), game, fault))
            << fault << " in " << bytes.size() << " bytes; " << ::testing::PrintToString(Log.Lines);
        return game;
    }
    // The generals a program's chooser would offer in `game`.
    static std::vector<int> Offered(const SavedGame& game) {
        std::vector<int> offered;
        for (int g = 2; g <= game.PlayerCount; ++g)
            if (game.Players[g].Status == PlayerInPlay && game.Players[g].Kind.Trimmed() == PlayerKindComputer)
                offered.push_back(g);
        return offered;
    }
};

// Bob's program hangs with its link open: nothing it is sent is answered.
// He logs on again under his name from another network; the host asks the
// old link whether its program still runs, and lets it go when it stays
// silent past half the time-out, like any leave; the new logon is answered
// then, gets his general and plays on. An honest live program answers, and
// the second logon under his name is refused as before.
TEST_F(GameHostReturns, AHungProgramsLinkIsLetGoAndHisNewLogonTakesHisGeneral) {
    CurrentPlayer = 3;
    for (const bool hung : {false, true}) {
        SCOPED_TRACE(hung ? "hung" : "alive");
        Bob->AnswersQuestions = !hung;
        RawClient& again = Connect(5, "127.0.0.5");
        again.Send(LogOnRequest("bob"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bob->Count("XJ4_RING|Are You There?~!") == 1; }, kWaitMs));
        // Both programs are told, in the host's words, what it does.
        const std::string asking = "XJ4_LOGW|User bob Attempted Logon. Asking The Old Link Whether It Still Runs...";
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bob->Count(asking) == 1 && again.Count(asking) == 1; }, kWaitMs));
        if (!hung) {
            ASSERT_TRUE(again.WaitConfirms(1));
            EXPECT_EQ(again.Messages(),
                      (std::vector<std::string>{asking,
                                                "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.",
                                                "XJ4_CONF|"}));
            EXPECT_EQ(ConnectionSlots[3].State, SlotLoggedOn);
            EXPECT_EQ(ConnectionSlots[3].PlayerSlot, 3);
            again.Socket.abort();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(5); }, kWaitMs));
            Bob->Clear();
            continue;
        }
        // Nothing is answered before the old link has had its time.
        QTest::qWait(300);
        EXPECT_EQ(again.Messages(), std::vector<std::string>{asking}) << again.Received;
        EXPECT_EQ(Bob->Socket.state(), QAbstractSocket::ConnectedState);
        Pacer.Clock += 0.5 * NetTimeout + 1;
        ASSERT_TRUE(again.WaitConfirms(2)) << ::testing::PrintToString(Log.Lines);
        const std::vector<std::string> heard = again.Messages();
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(heard[1], "XJ4_LOGW|The Old Link Did Not Answer. Connection Closed.");
        EXPECT_EQ(heard[2], "XJ4_CNCT|Welcome, bob.");
        EXPECT_TRUE(WaitGone(*Bob));
        EXPECT_TRUE(WaitLogged("Host: 127.0.0.1 Did Not Answer. Connection Closed. "));
        // The old program reads why once it runs again.
        EXPECT_EQ(Bob->Messages().back(), "XJ4_LOGW|Did Not Answer. Connection Closed.") << Bob->Received;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_LOGW|bob Has Left The Game. [Now Computer 3]") == 1; },
                                    kWaitMs));
        EXPECT_EQ(Players[3].Kind.Trimmed(), "c");
        again.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00") + PlayerStatusQuery("bob"));
        ASSERT_TRUE(again.WaitConfirms(4)) << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(ConnectionSlots[5].State, SlotLoggedOn);
        EXPECT_EQ(ConnectionSlots[5].PlayerSlot, 3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_IDEA|3~!bob~!") == 1; }, kWaitMs));
    }
}

// Bob's line goes. A stranger under his name may log on (nobody can tell
// him from bob) but takes nothing else than bob's general: watching, another
// general, or no choice at all, closes him, and bob's own program gets his
// general back: its chooser, which picks the first general it offers by
// itself, is offered his alone. Another name watches as ever.
TEST_F(GameHostReturns, ADroppedPlayersNameTakesHisGeneralOrNothing) {
    SmallGameSavedAsTheProgram();
    BobLeaves();
    const std::vector<std::pair<std::string, std::string>> strangers = {
        {"watching", GeneralChoiceNotice(9, "bob", "XJV 5.00")},
        {"another general", GeneralChoiceNotice(4, "bob", "XJV 5.00")},
        {"no choice", PlayerStatusQuery("bob")},
    };
    for (const auto& [what, step] : strangers) {
        SCOPED_TRACE(what);
        RawClient& stranger = Connect(3, "127.0.0.9");
        ASSERT_EQ(LogOnAnswer(stranger, "bob"), "XJ4_CNCT|Welcome, bob.");
        stranger.Send(step);
        EXPECT_TRUE(WaitGone(stranger));
        EXPECT_EQ(stranger.Count("XJ4_CONF"), 2) << stranger.Received;
        EXPECT_TRUE(WaitLogged("Host: 127.0.0.9 The Name bob Is General 3's Player's. Connection Closed. "));
        EXPECT_EQ(Players[3].Kind.Trimmed(), "c");
        EXPECT_EQ(Eve->Count("XJ4_LOGW|bob Has Joined"), 0) << Eve->Received;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(3); }, kWaitMs));
        // One name logs on a few times in a row, then once in a while.
        Pacer.Clock += NameLogonSeconds;
    }
    RawClient& bob = Connect(3, "127.0.0.3");
    bob.Send(LogOnRequest("bob") + SaveForTransferRequest() + GameTransferRequest("bob"));
    ASSERT_TRUE(bob.WaitConfirms(4)) << ::testing::PrintToString(Log.Lines);
    const std::vector<int> others = Offered(LastGameSent(bob));
    EXPECT_EQ(others, std::vector<int>{3});
    bob.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00") + SaveForTransferRequest() + GameTransferRequest("bob") +
             PlayerStatusQuery("bob"));
    ASSERT_TRUE(bob.WaitConfirms(8)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(ConnectionSlots[3].PlayerSlot, 3);
    // The game as it is once he has chosen, on the host too: the computer's
    // generals are the computer's.
    std::vector<int> computers;
    for (int g = 2; g <= 8; ++g)
        if (Players[g].Kind.Trimmed() == PlayerKindComputer) computers.push_back(g);
    EXPECT_GE(computers.size(), 5u);
    EXPECT_EQ(Offered(LastGameSent(bob)), computers);
    RawClient& carl = Connect(5, "127.0.0.9");
    ASSERT_TRUE(LogOnRaw(carl, "carl", 9));
    carl.Send(SaveForTransferRequest() + GameTransferRequest("carl"));
    ASSERT_TRUE(carl.WaitConfirms(6));
    EXPECT_EQ(Offered(LastGameSent(carl)), computers);
}

// Bob's line goes, and he comes back from the players' home address, where
// his housemates have spent its logons: by logging on and leaving again and
// again, or by watching on every connection the address may hold. His
// name is that of general 3's player, who takes that general or nothing:
// he is let in past them and takes his general, while a newcomer from
// there is held back as ever.
TEST_F(GameHostReturns, AReturningPlayerIsLetInPastHisAddresssRateAndCap) {
    for (const bool watching : {true, false}) {
        SCOPED_TRACE(watching ? "housemates watching" : "housemates logging on and leaving");
        BobLeaves();
        // All in the same moment, from the address of the seated players.
        const auto connect = [&]() -> RawClient& {
            RawClient& c = ConnectAny("127.0.0.1");
            Pacer.Clock -= 1.0;
            return c;
        };
        const auto gone = [&](RawClient& c) {
            const int id = IdOf(c);
            c.Socket.abort();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Connected(id); }, kWaitMs));
        };
        // The host's own client, ann and eve hold three of its connections;
        // ann, bob and eve spent three of its logons at first.
        std::vector<RawClient*> housemates;
        const int logons = watching ? MaxConnectionsPerAddress - 3 : static_cast<int>(AddressLogonsInARow);
        for (int i = 0; i < logons; ++i) {
            RawClient& c = connect();
            const std::string name = "house" + std::to_string(i);
            ASSERT_EQ(LogOnAnswer(c, name), "XJ4_CNCT|Welcome, " + name + ".");
            c.Send(GeneralChoiceNotice(9, name, "XJV 5.00") + PlayerStatusQuery(name));
            ASSERT_TRUE(c.WaitConfirms(4));
            if (watching) {
                housemates.push_back(&c);
            } else {
                gone(c);
            }
        }
        RawClient& newcomer = connect();
        if (watching) {
            newcomer.Send(LogOnRequest("nina"));
            ASSERT_TRUE(WaitGone(newcomer));
            EXPECT_EQ(newcomer.Count("XJ4_CNCT"), 0);
        } else {
            EXPECT_EQ(LogOnAnswer(newcomer, "nina"),
                      "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.");
        }
        RawClient& bob = connect();
        bob.Send(LogOnRequest("bob"));
        ASSERT_TRUE(bob.WaitConfirms(2)) << bob.Received << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(bob.Messages().front(), "XJ4_CNCT|Welcome, bob.");
        bob.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00") + PlayerStatusQuery("bob"));
        ASSERT_TRUE(bob.WaitConfirms(4)) << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(IdOf(bob))].PlayerSlot, 3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_IDEA|3~!bob~!") == 1; }, kWaitMs));
        // The next case on a fresh rate.
        for (RawClient* c : housemates) gone(*c);
        if (!watching) gone(newcomer);
        Bob = &bob;
        Players[3].Kind = "h";
        Players[3].Name = "bob";
        Pacer.Clock += 2 * ChurnSeconds;
        Eve->Clear();
    }
}

// An address that holds its twelve connections opens more, one after the
// other, each logging on under the name of bob, seated, whose program keeps
// no key: each is refused (or, once asking his old link has spent his
// name's rate, told to wait) and goes at once, so it keeps room for a
// newcomer from elsewhere and for carl, whose program keeps his key, coming
// back.
// Beyond its cap the address has one connection at a time for each
// general's player at most: a second under bob's name goes before it is
// answered, and connections that name nobody yet stop at one for each.
TEST_F(GameHostReturns, AnAddressBeyondItsCapUnderAPlayersNameLeavesRoomForOthers) {
    // Carl takes general 4 with a program that keeps his key, and goes.
    RawClient& carl = Connect(5, "127.0.0.6");
    carl.KeepsSeatKeys = true;
    LogOn(carl, "carl", 4);
    ASSERT_TRUE(IsSeatKey(carl.SeatKey));
    const std::string key = carl.SeatKey;
    Players[4].Kind = "h";
    Players[4].Name = "carl";
    carl.Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[4].Kind.Trimmed() == "c"; }, kWaitMs));

    const std::string home = "127.0.0.7";
    const auto gone = [](RawClient& c) { return c.Socket.state() == QAbstractSocket::UnconnectedState; };
    // A connection from the address, once it is up (or already let go).
    const auto open = [&]() -> RawClient& {
        Clients.push_back(std::make_unique<RawClient>(Server->LocalPort(), home));
        RawClient& c = *Clients.back();
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.Socket.state() == QAbstractSocket::ConnectedState || gone(c); },
                                    kWaitMs));
        return c;
    };
    const auto heldFrom = [&](const std::string& address) {
        int held = 0;
        for (int s = 1; s <= MaxConnections; ++s) held += Server->Connected(s) && Server->RemoteHost(s) == address;
        return held;
    };
    for (int k = 0; k < MaxConnectionsPerAddress; ++k) {
        RawClient& c = ConnectAny(home);
        Pacer.Clock -= 1.0;  // all in the same moment
        LogOn(c, "watch" + std::to_string(k), 9);
    }
    ASSERT_EQ(heldFrom(home), MaxConnectionsPerAddress);

    // Twice as many as the host has connections, one after the other.
    const std::string duplicate = "XJ4_CNCT|Sorry, Your User Name Is Already Being Used In This Game.";
    const std::string busy = "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";
    int refused = 0;
    for (int k = 0; k < 2 * MaxConnections; ++k) {
        RawClient& c = open();
        c.Send(LogOnRequest("bob"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone(c) || c.Count("XJ4_CONF") > 0; }, kWaitMs)) << k;
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone(c); }, kWaitMs)) << k << ": kept after its refusal";
        EXPECT_EQ(c.Count(duplicate) + c.Count(busy), 1) << k << ": " << c.Received;
        refused += c.Count(duplicate);
    }
    EXPECT_GE(refused, 1);
    EXPECT_LE(refused, NameLogonsInARow);
    EXPECT_EQ(heldFrom(home), MaxConnectionsPerAddress);

    // Two under bob's name at once, once his name may log on again, his old
    // link slow to answer: the second goes unanswered while the first waits.
    Pacer.Clock += NameLogonSeconds;
    Bob->AnswersQuestions = false;
    Bob->Clear();
    RawClient& first = open();
    first.Send(LogOnRequest("bob"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bob->Count("XJ4_RING|Are You There?~!") == 1; }, kWaitMs));
    RawClient& second = open();
    second.Send(LogOnRequest("bob"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone(second); }, kWaitMs));
    EXPECT_EQ(second.Count("XJ4_CNCT"), 0) << second.Received;
    EXPECT_FALSE(gone(first));
    EXPECT_EQ(Bob->Count("XJ4_RING|Are You There?~!"), 1);
    first.Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldFrom(home) == MaxConnectionsPerAddress; }, kWaitMs));

    // Five at once that name nobody yet: one for each of ann, bob and carl.
    std::vector<RawClient*> unnamed;
    for (int k = 0; k < 5; ++k) unnamed.push_back(&open());
    const auto closed = [&] {
        int n = 0;
        for (RawClient* c : unnamed) n += gone(*c) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed() == 2 && heldFrom(home) == MaxConnectionsPerAddress + 3; },
                                kWaitMs))
        << closed() << " closed, " << heldFrom(home) << " held";

    RawClient& newcomer = ConnectAny("127.0.0.8");
    EXPECT_EQ(LogOnAnswer(newcomer, "nina"), "XJ4_CNCT|Welcome, nina.");
    RawClient& back = ConnectAny("127.0.0.9");
    EXPECT_EQ(LogOnAnswer(back, "carl", key), "XJ4_CNCT|Welcome, carl.");
    back.Send(GeneralChoiceNotice(4, "carl", "XJV 5.00") + PlayerStatusQuery("carl"));
    ASSERT_TRUE(back.WaitConfirms(4)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(IdOf(back))].PlayerSlot, 4);
}

// An address that holds its twelve connections opens one more after the
// other for 40 seconds, each logging on under the name of bob, seated,
// whose program keeps no key, as soon as the last is gone. Asking his old
// link is a logon under his name: it is asked three times in a row, then
// once every ten seconds, and every other such logon is told to wait.
TEST_F(GameHostReturns, LogonsUnderASeatedPlayersNameAskHisLinkNoMoreOftenThanHisNamesRate) {
    const std::string home = "127.0.0.7";
    for (int k = 0; k < MaxConnectionsPerAddress; ++k) {
        RawClient& c = ConnectAny(home);
        Pacer.Clock -= 1.0;  // all in the same moment
        LogOn(c, "watch" + std::to_string(k), 9);
    }
    Bob->Clear();
    const double start = Pacer.Clock;
    constexpr double Step = 0.25;
    int opened = 0;
    int toldToWait = 0;
    while (Pacer.Clock - start < 40.0) {
        RawClient c(Server->LocalPort(), home);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.Socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs));
        c.Send(LogOnRequest("bob"));
        ASSERT_TRUE(WaitGone(c)) << opened;
        toldToWait += c.Count("XJ4_CNCT|Sorry, Another Player Is Logging On.");
        ++opened;
        Pacer.Clock += Step;
    }
    const int rings = Bob->Count("XJ4_RING|Are You There?~!");
    EXPECT_GE(rings, static_cast<int>(NameLogonsInARow));
    EXPECT_LE(rings, static_cast<int>(NameLogonsInARow) + static_cast<int>(40.0 / NameLogonSeconds) + 1);
    EXPECT_EQ(Bob->Count("XJ4_LOGW|User bob Attempted Logon. Asking The Old Link"), rings);
    EXPECT_EQ(toldToWait, opened - rings);
    EXPECT_EQ(Players[3].Kind.Trimmed(), "h");
    EXPECT_EQ(Bob->Socket.state(), QAbstractSocket::ConnectedState);
}

// Bob's program keeps the key of his seat that the host gave it when he
// took general 3. A stranger who logs on under his name without it (or
// with another) is refused at once, saying why, whether bob is seated or
// gone: his old link is not asked, and nothing of bob's rate is spent, so
// bob, back with his key, is let in at once and takes his general, as
// often as his name's rate lets him. Nothing of the key shows in the
// host's log.
TEST_F(GameHostReturns, AStrangerWithoutHisSeatKeyNeitherTakesHisGeneralNorDelaysHisReturn) {
    const std::string refusal =
        "XJ4_CNCT|Sorry, This Name Is A Player's Of This Game. Only The Program He Played From May Log On Under It.";
    // Bob takes his general with a program that keeps seat keys.
    BobLeaves();
    const auto bobsProgram = [&](const std::string& key) -> RawClient& {
        RawClient& c = ConnectAny("127.0.0.3");
        c.KeepsSeatKeys = true;
        c.SeatKey = key;
        c.Send(LogOnRequest("bob", key));
        return c;
    };
    RawClient* bob = &bobsProgram("");
    ASSERT_TRUE(bob->WaitConfirms(2));
    ASSERT_EQ(bob->Messages().front(), "XJ4_CNCT|Welcome, bob.");
    bob->Send(GeneralChoiceNotice(3, "bob", "XJV 5.00") + PlayerStatusQuery("bob"));
    ASSERT_TRUE(bob->WaitConfirms(4));
    ASSERT_TRUE(IsSeatKey(bob->SeatKey));
    const std::string key = bob->SeatKey;
    Players[3].Kind = "h";
    Players[3].Name = "bob";
    std::string wrong = key;
    wrong[0] = wrong[0] == '0' ? '1' : '0';

    for (const bool seated : {true, false}) {
        SCOPED_TRACE(seated ? "bob seated" : "bob gone");
        if (!seated) {
            bob->Socket.abort();
            ASSERT_TRUE(QTest::qWaitFor([] { return Players[3].Kind.Trimmed() == "c"; }, kWaitMs));
        }
        for (int i = 0; i < 5; ++i) {
            RawClient& stranger = ConnectAny("127.0.0.9");
            Pacer.Clock -= 1.0;  // all in the same moment
            EXPECT_EQ(LogOnAnswer(stranger, "bob", i % 2 == 0 ? std::string() : wrong), refusal);
            stranger.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00"));
            stranger.Socket.abort();
        }
        EXPECT_EQ(Players[3].Kind.Trimmed(), seated ? "h" : "c");
        EXPECT_EQ(bob->Count("XJ4_RING|Are You There?"), 0);
    }
    // Back with his key, again and again in the same moment, once his name
    // has had the time to log on three in a row again (the strangers spent
    // none of it): his general at once three times; then he waits his turn
    // as any name does, and has it once its ten seconds have passed.
    const std::string welcome = "XJ4_CNCT|Welcome, bob.";
    const auto comeBack = [&] {
        RawClient& back = bobsProgram(key);
        Pacer.Clock -= 1.0;
        EXPECT_TRUE(back.WaitConfirms(1)) << back.Received << ::testing::PrintToString(Log.Lines);
        const std::vector<std::string> heard = back.Messages();
        const std::string reply = heard.empty() ? std::string() : heard.front();
        if (reply == welcome) {
            back.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00") + PlayerStatusQuery("bob"));
            EXPECT_TRUE(back.WaitConfirms(4)) << ::testing::PrintToString(Log.Lines);
            EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(IdOf(back))].PlayerSlot, 3);
            // His program keeps the key it has: none is offered again.
            EXPECT_EQ(back.Count("XJ4_RING|Your Seat Key"), 0);
            EXPECT_EQ(back.SeatKey, key);
        }
        back.Socket.abort();
        if (reply == welcome) {
            EXPECT_TRUE(QTest::qWaitFor([] { return Players[3].Kind.Trimmed() == "c"; }, kWaitMs));
        }
        Players[3].Kind = "c";
        return reply;
    };
    const std::string busy = "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";
    Pacer.Clock += NameLogonsInARow * NameLogonSeconds;
    for (const std::string& expected : {welcome, welcome, welcome, busy, busy}) EXPECT_EQ(comeBack(), expected);
    Pacer.Clock += NameLogonSeconds;
    EXPECT_EQ(comeBack(), welcome);
    EXPECT_EQ(comeBack(), busy);
    Pacer.Clock += 2.0;
    Host->SweepConnections();
    for (const std::string& line : Log.Lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find(key.substr(0, 16)), std::string::npos) << line;
    }
    EXPECT_TRUE(Logged("Host: 127.0.0.9 Connection Refused. No Seat Key For That Name."))
        << ::testing::PrintToString(Log.Lines);
}

// Ann surrenders general 2, her general on turn, and leaves. At once, before
// the host's own client has carried out her surrender, her program comes
// back under her name, and carl comes: neither is offered general 2 in the
// game he is sent, and neither takes him by asking; a general in play is
// theirs to take as before.
TEST_F(GameHostReturns, AnOutGeneralIsNeitherOfferedNorTakenInTheInstantAfterHisPlayersLeave) {
    SmallGameSavedAsTheProgram();
    ASSERT_EQ(CurrentPlayer, 2);
    Ann->Send(SurrenderNotice(2, 3));
    ASSERT_TRUE(Ann->WaitConfirms(1)) << ::testing::PrintToString(Log.Lines);
    ASSERT_EQ(Host->Tables.Board().Status[2], PlayerOut);
    Ann->Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Eve->Count("XJ4_LOGW|ann Has Left The Game. [Surrendered, Out Of The Game]") == 1; }, kWaitMs))
        << Eve->Received;
    // The host's own client has not carried out her surrender yet.
    ASSERT_EQ(Players[2].Status, PlayerInPlay);

    struct Asker {
        const char* Name;
        const char* From;
        std::vector<int> Offered;
        int Then;  // the general he asks for after his refusal
    };
    for (const Asker& k : {Asker{"ann", "127.0.0.5", {4, 5, 6, 7, 8}, 5}, Asker{"carl", "127.0.0.6", {4, 6, 7, 8}, 4}}) {
        SCOPED_TRACE(k.Name);
        // No time passes on the host's clock.
        Clients.push_back(std::make_unique<RawClient>(Server->LocalPort(), k.From));
        RawClient& c = *Clients.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return IdOf(c) != 0; }, kWaitMs));
        c.Send(LogOnRequest(k.Name) + SaveForTransferRequest() + GameTransferRequest(k.Name));
        ASSERT_TRUE(c.WaitConfirms(4)) << c.Received;
        const SavedGame game = LastGameSent(c);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(game.Players[2].Status, PlayerOut);
        EXPECT_EQ(Offered(game), k.Offered);

        Eve->Clear();
        SendAndSettle(c, GeneralChoiceNotice(2, k.Name, "XJV 5.00"));
        EXPECT_EQ(c.Count("XJ4_CONF"), 4) << c.Received;
        EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(IdOf(c))].PlayerSlot, 0);
        EXPECT_TRUE(Logged(std::string("Host: ") + k.From + " General Choice Refused: 2."))
            << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(Holds().HolderOf(2), Holder::Computer);
        EXPECT_EQ(Eve->Count("XJ4_IDEA"), 0) << Eve->Received;
        EXPECT_EQ(Eve->Count("XJ4_LOGW"), 0) << Eve->Received;

        SendAndSettle(c, GeneralChoiceNotice(k.Then, k.Name, "XJV 5.00"));
        EXPECT_EQ(c.Count("XJ4_CONF"), 5) << c.Received;
        EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(IdOf(c))].PlayerSlot, k.Then);
        EXPECT_EQ(Holds().HolderOf(k.Then), Holder::Player);
        // As the relayed choice does on the host's own client.
        Players[static_cast<std::size_t>(k.Then)].Kind = PlayerKindHuman;
        Players[static_cast<std::size_t>(k.Then)].Name = k.Name;
    }
    EXPECT_EQ(Holds().HolderOf(2), Holder::Computer);
}

// The game a joiner is sent is the one the host relayed, whatever the
// host's own client holds; what is relayed after it reaches him, in order,
// once his logon ends, before his status.
TEST_F(GameHostReturns, AJoinerGetsTheHostsGameAndWhatCameAfterIt) {
    // The program's own save, of a game the load would take.
    SmallGameSavedAsTheProgram();
    // The own client fights a battle it has not told yet.
    Countries[12].Owner = 2;
    Countries[12].Armies = 0;
    BobLeaves();
    RawClient& bob = Connect(3, "127.0.0.3");
    bob.Send(LogOnRequest("bob") + SaveForTransferRequest() + GameTransferRequest("bob"));
    ASSERT_TRUE(bob.WaitConfirms(4));
    const SavedGame game = LastGameSent(bob);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(game.Countries[12].Owner, 5);
    EXPECT_EQ(game.Countries[12].Armies, 3);
    EXPECT_EQ(game.NewArmies, 10);

    // Ann places armies while he chooses; they come before his status.
    bob.Clear();
    bob.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00"));
    ASSERT_TRUE(bob.WaitConfirms(1));
    Ann->Send(MoveNotice("XJ4_ASSI", 14, 0, 24, 0, 4));
    ASSERT_TRUE(Ann->WaitConfirms(1)) << ::testing::PrintToString(Log.Lines);
    bob.Send(PlayerStatusQuery("bob"));
    ASSERT_TRUE(bob.WaitConfirms(2));
    // The offer of his seat's key, and the confirmation of his choice.
    const std::vector<std::string> messages = bob.Messages();
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[0].rfind("XJ4_RING|Your Seat Key~!", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1], "XJ4_CONF|");
    EXPECT_EQ(messages[2], "XJ4_ASSI| 14~! 0~! 24~! 0~! 4~!");
    EXPECT_EQ(messages[3].rfind("XJ4_PSTA|", 0), 0u) << messages[3];
    // Once in, what is relayed reaches him at once, as everybody.
    bob.Clear();
    Ann->Send(MoveNotice("XJ4_ASSI", 13, 0, 6, 0, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bob.Count("XJ4_ASSI| 13~!") == 1; }, kWaitMs));
}

}  // namespace
}  // namespace host_test

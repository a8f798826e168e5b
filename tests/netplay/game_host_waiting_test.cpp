// The game host while every connection id is taken: connections that come
// then wait for an id of their own, and get one once their logon is
// accepted. Real TCP on loopback, scripted clients from addresses of their
// own; the host's clock stands still unless a test moves it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "game_host_fixture.h"

namespace host_test {
namespace {

class GameHostWaiting : public HostFixture {
protected:
    // Connections held by the host, with an id of their own or waiting.
    int Held() const {
        int held = 0;
        for (int id = 1; id <= HostConnectionIds; ++id) held += Server->Connected(id) ? 1 : 0;
        return held;
    }
    static bool Up(const RawClient& c) { return c.Socket.state() == QAbstractSocket::ConnectedState; }
    // Every one of `clients` is connected and hears the host.
    static void ExpectServed(const std::vector<RawClient*>& clients) {
        for (RawClient* c : clients) {
            ASSERT_TRUE(Up(*c));
            const std::string echo = c->SendEcho();
            EXPECT_TRUE(QTest::qWaitFor([&] { return c->Count(echo) == 1; }, kWaitMs));
        }
    }
    bool ClosedForRoom() const {
        for (const std::string& line : Log.Lines)
            if (line.find("Every Connection Taken") != std::string::npos ||
                line.find("Without Logon") != std::string::npos)
                return true;
        return false;
    }
    // `count` connections from fresh addresses (127.10.`round`.1 and on),
    // each closed as soon as it is made, all of them before the host has
    // taken any.
    void Burst(int round, int count) {
        std::vector<int> sockets;
        for (int k = 0; k < count; ++k) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl((127u << 24) | (10u << 16) | (static_cast<unsigned>(round % 250) << 8) |
                                         static_cast<unsigned>(1 + k));
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<std::uint16_t>(Server->LocalPort()));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
                (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
                ::close(s);
                continue;
            }
            sockets.push_back(s);
        }
        // Each is made before any is closed, or given up on with the rest
        // once the system's queue for the host is full.
        std::vector<pollfd> making;
        for (const int s : sockets) making.push_back({s, POLLOUT, 0});
        QElapsedTimer waited;
        waited.start();
        while (!making.empty() && waited.elapsed() < 500) {
            if (::poll(making.data(), making.size(), 50) <= 0) continue;
            std::erase_if(making, [](const pollfd& p) { return p.revents != 0; });
        }
        for (const int s : sockets) ::close(s);
    }
};

// Players and observers logged on; a stranger opens connections from fresh
// addresses, 32 at a time, each closed as soon as it is made, for several
// seconds. The host takes them a few at a time, serving the others between,
// and no connection that has not asked to log on closes anybody who has:
// every player and observer stays, and hears the host.
TEST_F(GameHostWaiting, ABurstOfConnectionsThatCloseAtOnceClosesNobodyWhoLoggedOn) {
    SeatOwnClientTwoPlayersAndObserver();
    std::vector<RawClient*> stay{Own, Ann, Bob, Eve};
    for (int k = 0; k < 3; ++k) {
        RawClient& c = ConnectAny("127.0.0." + std::to_string(10 + k));
        LogOn(c, "watcher" + std::to_string(k), 9);
        stay.push_back(&c);
    }
    QElapsedTimer span;
    span.start();
    int rounds = 0;
    while (span.elapsed() < 4000) {
        Burst(rounds++, 32);
        QTest::qWait(5);
        for (RawClient* c : stay) ASSERT_TRUE(Up(*c)) << "after " << rounds << " bursts: " << ::testing::PrintToString(Log.Lines);
    }
    // Every connection of the bursts goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == static_cast<int>(stay.size()); }, kWaitMs)) << Held();
    ExpectServed(stay);
    EXPECT_FALSE(ClosedForRoom()) << ::testing::PrintToString(Log.Lines);
}

// Observers hold every id. A connection that comes then waits for one and
// closes nobody, however long it says nothing; a newcomer who asks to log
// on gets in, and the newest observer makes room for him. A connection that
// asks under a name the host refuses is refused where it waits, and closes
// nobody either.
TEST_F(GameHostWaiting, ANewcomerWhoAsksGetsInWhileObserversHoldEveryId) {
    std::vector<RawClient*> observers;
    for (int k = 0; k < MaxConnections; ++k) {
        RawClient& c = ConnectAny("127.0.1." + std::to_string(1 + k / 11));
        LogOn(c, "watcher" + std::to_string(k), 9);
        observers.push_back(&c);
    }
    ASSERT_EQ(Held(), MaxConnections);

    RawClient silent(Server->LocalPort(), "127.0.2.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == MaxConnections + 1; }, kWaitMs));
    Pacer.Clock += 2 * LogonRoundTripSeconds;
    RawClient refused(Server->LocalPort(), "127.0.2.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == MaxConnections + 2; }, kWaitMs));
    refused.Send(LogOnRequest("bad<name>"));
    ASSERT_TRUE(refused.WaitConfirms(1));
    EXPECT_EQ(refused.Messages().front().rfind("XJ4_CNCT|Sorry, Your User Name May Hold Only", 0), 0u)
        << refused.Received;
    for (RawClient* c : observers) EXPECT_TRUE(Up(*c));
    EXPECT_FALSE(ClosedForRoom()) << ::testing::PrintToString(Log.Lines);

    RawClient newcomer(Server->LocalPort(), "127.0.3.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Up(newcomer); }, kWaitMs));
    ASSERT_TRUE(LogOnRaw(newcomer, "newcomer", 9)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    const int id = IdOf(newcomer);
    ASSERT_GE(id, 1);
    EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(id)].State, SlotLoggedOn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Up(*observers.back()); }, kWaitMs));
    observers.pop_back();
    ExpectServed(observers);
    EXPECT_TRUE(Up(silent));
    EXPECT_TRUE(Logged("Host: 127.0.1.3 Every Connection Taken: Newest Connection Without A General Closed. "))
        << ::testing::PrintToString(Log.Lines);
}

// Every id holds a logon under way that keeps its steps: a newcomer is told
// another player is logging on and spends nothing; once those logons have
// stalled, his next ask gets him in.
TEST_F(GameHostWaiting, ANewcomerWaitsWhileNoIdCanBeMadeFree) {
    std::vector<std::unique_ptr<RawClient>> joining;
    for (int k = 0; k < MaxConnections; ++k) {
        joining.push_back(std::make_unique<RawClient>(Server->LocalPort(), "127.0.1." + std::to_string(1 + k / 11)));
        RawClient& c = *joining.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Up(c); }, kWaitMs));
        c.Send(LogOnRequest("joiner" + std::to_string(k)));
        ASSERT_TRUE(c.WaitConfirms(2));
    }
    RawClient newcomer(Server->LocalPort(), "127.0.3.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Up(newcomer); }, kWaitMs));
    newcomer.Send(LogOnRequest("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(1));
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.");
    EXPECT_EQ(IdOf(newcomer), 0);
    for (const auto& c : joining) EXPECT_TRUE(Up(*c));

    Pacer.Clock += LogonStepSeconds(0) + 1.0;
    newcomer.Clear();
    newcomer.Send(LogOnRequest("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(2)) << newcomer.Received;
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    EXPECT_NE(IdOf(newcomer), 0);
    EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& line) {
        return line.ends_with(" Every Connection Taken: Connection Refused Or Unfinished Closed. ");
    })) << ::testing::PrintToString(Log.Lines);
}

}  // namespace
}  // namespace host_test

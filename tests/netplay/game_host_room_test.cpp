// The game host while every connection id is taken: connections that come
// then wait for an id of their own, and get one once their logon is
// accepted; who gives way to whom. Real TCP on loopback, scripted clients
// from addresses of their own; the host's clock stands still unless a test
// moves it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "game_host_fixture.h"

namespace host_test {
namespace {

// Connections that keep coming, `InFlight` of them at a time: each opens
// from the address `From` gives for its count, asks at once to log on
// under a fresh name, and, welcomed, goes no further; told to wait, it asks
// again every `Retry` seconds of the host's clock (never, at 0); closed, it
// is opened again at once.
class Crowd {
public:
    Crowd(int port, const SteppingPacer& clock, int inFlight, std::function<std::string(int)> from, double retry)
        : Port(port), Clock(clock), From(std::move(from)), Retry(retry), Members(static_cast<std::size_t>(inFlight)) {
        for (Member& m : Members) Open(m);
        if (Retry > 0) {
            Asker.setInterval(10);
            QObject::connect(&Asker, &QTimer::timeout, [this] { AskAgainWhenDue(); });
            Asker.start();
        }
    }
    ~Crowd() { Stop(); }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;
    // Closes them all, and opens none again.
    void Stop() {
        Asker.stop();
        Stopped = true;
        for (Member& m : Members) {
            if (!m.Socket) continue;
            m.Socket->disconnect();
            m.Socket->abort();
            m.Socket.release()->deleteLater();
        }
    }
    int Welcomed = 0;
    int ToldToWait = 0;
    int Closed = 0;

private:
    struct Member {
        std::unique_ptr<QTcpSocket> Socket;
        std::string Received;
        std::size_t Heard = 0;  // replies read so far
        std::string Name;
        double AskedAt = 0;
        bool Waiting = false;
    };
    void Open(Member& m) {
        const int n = Opened++;
        m = Member{};
        m.Socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = m.Socket.get();
        raw->bind(QHostAddress(QString::fromStdString(From(n))));
        const std::string name = "crowd" + std::to_string(n);
        QObject::connect(raw, &QTcpSocket::connected, [this, &m, name] {
            m.Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Ask(m, name);
        });
        QObject::connect(raw, &QTcpSocket::readyRead, [this, &m, name] {
            m.Received += m.Socket->readAll().toStdString();
            for (std::size_t at; (at = m.Received.find("XJ4_CNCT~!", m.Heard)) != std::string::npos;) {
                const std::size_t end = m.Received.find("~@~@", at);
                if (end == std::string::npos) break;
                m.Heard = end;
                m.Waiting = m.Received.compare(at + 10, 5, "Sorry") == 0;
                ++(m.Waiting ? ToldToWait : Welcomed);
            }
        });
        QObject::connect(raw, &QTcpSocket::disconnected, [this, &m] { Reopen(m); });
        QObject::connect(raw, &QTcpSocket::errorOccurred, [this, &m](QAbstractSocket::SocketError) { Reopen(m); });
        m.Name = name;
        raw->connectToHost("127.0.0.1", static_cast<quint16>(Port));
    }
    void Ask(Member& m, const std::string& name) {
        const std::string logon = LogOnRequest(name);
        m.Socket->write(logon.data(), static_cast<qint64>(logon.size()));
        m.AskedAt = Clock.Clock;
        m.Waiting = false;
    }
    void Reopen(Member& m) {
        if (!m.Socket || Stopped) return;
        ++Closed;
        m.Socket->disconnect();
        m.Socket->abort();
        m.Socket.release()->deleteLater();
        QTimer::singleShot(0, [this, &m] {
            if (!Stopped) Open(m);
        });
    }
    void AskAgainWhenDue() {
        for (Member& m : Members)
            if (m.Socket && m.Waiting && Clock.Clock - m.AskedAt >= Retry) Ask(m, m.Name);
    }
    int Port;
    const SteppingPacer& Clock;
    std::function<std::string(int)> From;
    double Retry;
    std::vector<Member> Members;
    QTimer Asker;
    int Opened = 0;
    bool Stopped = false;
};

class GameHostRoom : public HostFixture {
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
    // Three observers besides eve, from addresses of their own.
    std::vector<RawClient*> ThreeMoreObservers() {
        std::vector<RawClient*> watchers;
        for (int k = 0; k < 3; ++k) {
            RawClient& c = ConnectAny("127.0.0." + std::to_string(10 + k));
            LogOn(c, "watcher" + std::to_string(k), 9);
            watchers.push_back(&c);
        }
        return watchers;
    }
    // The host's own client, ann and bob seated, eve and three more
    // observers: all of them.
    std::vector<RawClient*> SeatTwoPlayersAndFourObservers() {
        SeatOwnClientTwoPlayersAndObserver();
        std::vector<RawClient*> all{Own, Ann, Bob, Eve};
        for (RawClient* c : ThreeMoreObservers()) all.push_back(c);
        return all;
    }
    // Every id holds a logon under way that keeps its steps (the host's
    // clock must stand still meanwhile), from a few addresses.
    void FillEveryIdWithLogons(std::vector<std::unique_ptr<RawClient>>& joining) {
        for (int k = 0; k < MaxConnections; ++k) {
            joining.push_back(
                std::make_unique<RawClient>(Server->LocalPort(), "127.0.1." + std::to_string(1 + k / 11)));
            RawClient& c = *joining.back();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Up(c); }, kWaitMs));
            c.Send(LogOnRequest("joiner" + std::to_string(k)));
            ASSERT_TRUE(c.WaitConfirms(2));
        }
    }
    // `count` connections from fresh addresses (127.10.`round`.1 and on),
    // each closed as soon as it is made, all of them before the host has
    // taken any.
    int Burst(int round, int count) {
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
        return static_cast<int>(sockets.size());
    }
};

// Players and observers logged on; a stranger opens connections from fresh
// addresses, 32 at a time, each closed as soon as it is made, for several
// seconds. The host takes them a few at a time, serving the others between,
// and no connection that has not asked to log on closes anybody who has:
// every player and observer stays, and hears the host.
TEST_F(GameHostRoom, ABurstOfConnectionsThatCloseAtOnceClosesNobodyWhoLoggedOn) {
    std::vector<RawClient*> stay = SeatTwoPlayersAndFourObservers();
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
TEST_F(GameHostRoom, ANewcomerWhoAsksGetsInWhileObserversHoldEveryId) {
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
TEST_F(GameHostRoom, ANewcomerWaitsWhileNoIdCanBeMadeFree) {
    std::vector<std::unique_ptr<RawClient>> joining;
    ASSERT_NO_FATAL_FAILURE(FillEveryIdWithLogons(joining));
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

// A hosted game under way: two players seated, bob with his seat key, and
// four observers. A stranger keeps twelve connections from each of six
// addresses, each asking to log on under a fresh name, told to wait once
// its address's rate is spent and asking again every two seconds, every
// one closed opened again at once: they hold every waiting id. Bob's line
// drops; his program comes back with his key and has his general at its
// first logon, and newcomers from fresh addresses get in. Nobody who was
// there goes.
TEST_F(GameHostRoom, AskersPastTheirRateHoldingEveryWaitingIdKeepOutNeitherAPlayerNorNewcomers) {
    SeatOwnClientTwoPlayersAndObserver();
    // Bob takes his general again from a program that keeps seat keys.
    Bob->Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[3].Kind.Trimmed() == "c"; }, kWaitMs));
    const auto bobsProgram = [&](const std::string& key) -> RawClient& {
        RawClient& c = ConnectAny();
        c.KeepsSeatKeys = true;
        c.SeatKey = key;
        return c;
    };
    RawClient* bob = &bobsProgram("");
    ASSERT_TRUE(LogOnRaw(*bob, "bob", 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsSeatKey(bob->SeatKey); }, kWaitMs));
    const std::string key = bob->SeatKey;
    Players[3].Kind = "h";
    Players[3].Name = "bob";
    std::vector<RawClient*> stay = ThreeMoreObservers();
    stay.insert(stay.end(), {Own, Ann, Eve});

    // The host's clock runs on, a tenth of a second every few milliseconds.
    QTimer clock;
    clock.setInterval(5);
    QObject::connect(&clock, &QTimer::timeout, [&] { Pacer.Clock += 0.1; });
    clock.start();
    Crowd stranger(
        Server->LocalPort(), Pacer, 6 * MaxConnectionsPerAddress,
        [](int n) { return "127.0.5." + std::to_string(1 + n % 6); }, 2.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == HostConnectionIds && stranger.ToldToWait > 40; }, kWaitMs))
        << Held() << " " << stranger.ToldToWait;

    bob->Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[3].Kind.Trimmed() == "c"; }, kWaitMs));
    RawClient& back = bobsProgram(key);
    back.Send(LogOnRequest("bob", key));
    ASSERT_TRUE(back.WaitConfirms(1)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(back.Messages().front(), "XJ4_CNCT|Welcome, bob.");
    back.Send(GeneralChoiceNotice(3, "bob", "XJV 5.00") + PlayerStatusQuery("bob"));
    ASSERT_TRUE(back.WaitConfirms(4));
    EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(IdOf(back))].PlayerSlot, 3);

    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        RawClient& newcomer = ConnectAny("127.0.7." + std::to_string(1 + k));
        const std::string name = "newcomer" + std::to_string(k);
        // His program asks again while it is told to wait.
        bool in = false;
        for (int asked = 0; asked < 5 && !in; ++asked) {
            const double at = Pacer.Clock;
            newcomer.Clear();
            newcomer.Send(LogOnRequest(name));
            ASSERT_TRUE(newcomer.WaitConfirms(1)) << ::testing::PrintToString(Log.Lines);
            in = newcomer.Messages().front() == "XJ4_CNCT|Welcome, " + name + ".";
            if (!in) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return Pacer.Clock > at + 2.0; }, kWaitMs));
            }
        }
        ASSERT_TRUE(in) << newcomer.Received;
        ASSERT_TRUE(newcomer.WaitConfirms(2));
        newcomer.Send(GeneralChoiceNotice(9, name, "XJV 5.00") + PlayerStatusQuery(name));
        ASSERT_TRUE(newcomer.WaitConfirms(4));
        stay.push_back(&newcomer);
    }
    stay.push_back(&back);
    for (RawClient* c : stay) EXPECT_TRUE(Up(*c));
    stranger.Stop();
    clock.stop();
    ExpectServed(stay);
}

// Four observers watch. Connections from fresh addresses, 48 at a time,
// each asking to log on under a fresh name and going no further, take every
// id that is not a player's or an observer's: no observer goes for them.
// Once those logons have stalled, a newcomer who asks gets in, and still no
// observer goes.
TEST_F(GameHostRoom, LogonsUnderFreshNamesThatNeverFinishCloseNoObserver) {
    std::vector<RawClient*> stay = SeatTwoPlayersAndFourObservers();
    const int flood = 48;
    const int free = MaxConnections - static_cast<int>(stay.size());
    Crowd fresh(
        Server->LocalPort(), Pacer, flood,
        [](int n) { return "127.20." + std::to_string(n / 250 % 250) + "." + std::to_string(1 + n % 250); }, 0);
    // The host's clock stands still: none of their logons stalls. Every one
    // is answered: the ids that are free welcome them, and the others wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.Welcomed + fresh.ToldToWait >= flood; }, kWaitMs))
        << fresh.Welcomed << " " << fresh.ToldToWait << ::testing::PrintToString(Log.Lines);
    for (RawClient* c : stay) ASSERT_TRUE(Up(*c)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(fresh.Welcomed, free);
    EXPECT_EQ(fresh.ToldToWait, flood - free);

    Pacer.Clock += LogonStepSeconds(0) + 0.5;
    RawClient& newcomer = ConnectAny("127.0.7.1");
    ASSERT_TRUE(LogOnRaw(newcomer, "newcomer", 9)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    // The one whose stalled logon made way comes back at once and has
    // another's, and so on, until none is left stalled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.Welcomed == 2 * free - 1; }, kWaitMs))
        << fresh.Welcomed << ::testing::PrintToString(Log.Lines);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.ToldToWait == flood - free + 1; }, kWaitMs)) << fresh.ToldToWait;
    stay.push_back(&newcomer);
    for (RawClient* c : stay) EXPECT_TRUE(Up(*c));
    ExpectServed(stay);
    EXPECT_FALSE(Logged("Host: 127.0.0.10 Every Connection Taken: Newest Connection Without A General Closed. "));
}

// Every id holds a logon under way that keeps its steps, and thirty
// housemates from three addresses wait their turn in the waiting ids. A
// burst of connections that are gone as soon as they are made comes: they
// are let go before anybody who waits makes way for them.
TEST_F(GameHostRoom, ConnectionsGoneBeforeTheyAreTakenCostNobodyWhoWaitsHisPlace) {
    std::vector<std::unique_ptr<RawClient>> joining;
    ASSERT_NO_FATAL_FAILURE(FillEveryIdWithLogons(joining));
    std::vector<std::unique_ptr<RawClient>> housemates;
    for (int k = 0; k < 30; ++k) {
        housemates.push_back(std::make_unique<RawClient>(Server->LocalPort(), "127.0.4." + std::to_string(1 + k / 10)));
        RawClient& c = *housemates.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Up(c); }, kWaitMs));
        c.Send(LogOnRequest("housemate" + std::to_string(k)));
        ASSERT_TRUE(c.WaitConfirms(1));
        ASSERT_EQ(c.Messages().front(), "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.");
    }
    int taken = 0;
    const auto connected = Server->OnConnected;
    Server->OnConnected = [&](int id, int status, const std::string& description) {
        ++taken;
        connected(id, status, description);
    };
    const int made = Burst(0, 32);
    ASSERT_GT(made, HostConnectionIds - MaxConnections - 30);
    // Each is let go as soon as it is taken, and nobody else goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken == made && Held() <= MaxConnections + 30; }, kWaitMs))
        << taken << " of " << made << ", held " << Held();
    EXPECT_EQ(Held(), MaxConnections + 30) << ::testing::PrintToString(Log.Lines);
    for (const auto& c : housemates) EXPECT_TRUE(Up(*c));
    for (const auto& c : joining) EXPECT_TRUE(Up(*c));
}

}  // namespace
}  // namespace host_test

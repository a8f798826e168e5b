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

// Generals `Next` to `Last`, the computer's, for newcomers to take in turn.
struct Seats {
    int Next = 4;
    int Last = 8;
};

// What each connection of a crowd does, on the host's clock.
struct Ways {
    // It asks to log on under a fresh name as soon as it is made; else it
    // never says a word.
    bool Asks = true;
    // Told to wait, it asks again this long after (0: never), until this
    // long after its first ask (0: for ever).
    double Retry = 0;
    double AsksFor = 0;
    // Welcomed, it goes no further (Stalls); ends its logon as an observer
    // at once (Watches); asks for the game at once and, its player a while
    // in his windows, watches (Chooses); makes each step of its logon just
    // before the host would count it stalled and, in the last, closes and
    // connects again before that runs out (StepsLate); or makes each step
    // so and ends its logon as an observer in the last instant (EndsLate).
    enum class Welcomed { Stalls, Watches, Chooses, StepsLate, EndsLate } Then = Welcomed::Stalls;
    // Stepping late, it asks for the game at once, so that it has been
    // sent the game from its first moment.
    bool GameAtOnce = false;
    // It closes and connects again this long after it was made (0: never).
    double Blink = 0;
    // Closed, it is opened again at once.
    bool Reopens = true;
    // Watching, it takes the next of these generals instead while any is
    // left.
    Seats* Takes = nullptr;
    // A chain: one at a time asks, the others wait without a word; once
    // its logon has stalled (Stalls) or ended (EndsLate) it is left as it
    // is, a new silent one takes its place, and the next asks in that
    // instant.
    bool HandsOver = false;
};

// Connections that keep coming, `InFlight` of them at a time: each opens
// from the address `From` gives for its count and goes its `Ways`.
class Crowd {
public:
    Crowd(int port, const SteppingPacer& clock, int inFlight, std::function<std::string(int)> from, Ways ways)
        : Port(port), Clock(clock), From(std::move(from)), Way(ways), Members(static_cast<std::size_t>(inFlight)) {
        for (Member& m : Members) Open(m);
        Ticker.setInterval(10);
        QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
        Ticker.start();
    }
    // Those that ask under fresh names and, told to wait, ask again every
    // `retry` seconds (never, at 0).
    Crowd(int port, const SteppingPacer& clock, int inFlight, std::function<std::string(int)> from, double retry)
        : Crowd(port, clock, inFlight, std::move(from), Ways{.Retry = retry}) {}
    ~Crowd() { Stop(); }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;
    // Closes them all, and opens none again.
    void Stop() {
        Ticker.stop();
        Stopped = true;
        for (Member& m : Members) {
            if (!m.Socket) continue;
            m.Socket->disconnect();
            m.Socket->abort();
            m.Socket.release()->deleteLater();
        }
        for (std::unique_ptr<QTcpSocket>& left : Left) left.release()->deleteLater();
        Left.clear();
    }
    int Welcomed = 0;
    int ToldToWait = 0;
    int Closed = 0;
    // Closed in his windows: sent the game, before his choice.
    int ClosedChoosing = 0;
    // For each welcome, how long after its connection first asked it came,
    // and when.
    std::vector<double> WelcomedAfter;
    std::vector<double> WelcomedAt;
    // The addresses of those the host closed once they were welcomed and
    // before their logons ended, and of those it closed who had taken a
    // general.
    std::vector<std::string> ClosedLoggingOn;
    std::vector<std::string> ClosedSeated;
    // Chains handed over.
    int HandOvers = 0;

private:
    struct Member {
        std::unique_ptr<QTcpSocket> Socket;
        std::string Address;
        std::string Received;
        std::size_t Heard = 0;  // replies read so far
        bool GotGame = false;  // welcomed, it was sent the game
        std::string Name;
        double MadeAt = 0;
        double FirstAskedAt = -1;
        double AskedAt = 0;
        bool Waiting = false;
        bool In = false;  // welcomed
        bool LoggedOn = false;  // its logon has ended
        int General = 0;  // it took
        int Step = 0;  // of its logon, once welcomed
        double StepAt = 0;
    };
    void Open(Member& m) {
        const int n = Opened++;
        m = Member{};
        m.Socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = m.Socket.get();
        m.Address = From(n);
        raw->bind(QHostAddress(QString::fromStdString(m.Address)));
        m.Name = "crowd" + std::to_string(Instance) + "x" + std::to_string(n);
        m.MadeAt = Clock.Clock;
        QObject::connect(raw, &QTcpSocket::connected, [this, &m] {
            m.Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            if (Way.HandsOver ? &m == &Members[Current] && m.FirstAskedAt < 0 : Way.Asks) Ask(m);
        });
        QObject::connect(raw, &QTcpSocket::readyRead, [this, &m] {
            m.Received += m.Socket->readAll().toStdString();
            for (std::size_t at; (at = m.Received.find("XJ4_CNCT~!", m.Heard)) != std::string::npos;) {
                const std::size_t end = m.Received.find("~@~@", at);
                if (end == std::string::npos) break;
                m.Heard = end;
                m.Waiting = m.Received.compare(at + 10, 5, "Sorry") == 0;
                ++(m.Waiting ? ToldToWait : Welcomed);
                if (!m.Waiting) WelcomedNow(m);
            }
            if (m.In && !m.GotGame) m.GotGame = m.Received.find("XJ4_REST~!") != std::string::npos;
            if (m.In && !m.LoggedOn) m.LoggedOn = m.Received.find("XJ4_PSTA~!") != std::string::npos;
        });
        QObject::connect(raw, &QTcpSocket::disconnected, [this, &m] { Reopen(m, true); });
        QObject::connect(raw, &QTcpSocket::errorOccurred, [this, &m](QAbstractSocket::SocketError) { Reopen(m, true); });
        raw->connectToHost("127.0.0.1", static_cast<quint16>(Port));
    }
    void Send(Member& m, const std::string& text) { m.Socket->write(text.data(), static_cast<qint64>(text.size())); }
    void Ask(Member& m) {
        Send(m, LogOnRequest(m.Name));
        m.AskedAt = Clock.Clock;
        if (m.FirstAskedAt < 0) m.FirstAskedAt = m.AskedAt;
        m.Waiting = false;
    }
    void WelcomedNow(Member& m) {
        m.In = true;
        m.Step = 0;
        m.StepAt = Clock.Clock;
        WelcomedAfter.push_back(Clock.Clock - m.FirstAskedAt);
        WelcomedAt.push_back(Clock.Clock);
        if (Way.Then == Ways::Welcomed::Watches) Watch(m);
        if (Way.Then == Ways::Welcomed::Chooses) Send(m, SaveForTransferRequest() + GameTransferRequest(m.Name));
        if (Way.GameAtOnce) {
            Send(m, SaveForTransferRequest() + GameTransferRequest(m.Name));
            m.Step = 2;
        }
    }
    void Watch(Member& m) {
        m.General = Way.Takes != nullptr && Way.Takes->Next <= Way.Takes->Last ? Way.Takes->Next++ : 9;
        Send(m, GeneralChoiceNotice(m.General, m.Name, "XJV 5.00") + PlayerStatusQuery(m.Name));
    }

public:
    // How long a player who chooses is in his windows.
    static constexpr double Choosing = 10.0;

private:
    // Its next step, as late as it may be: the game saved and sent, its
    // choice to watch, the game again; before its last, it goes, or the
    // last ends its logon.
    void StepLate(Member& m) {
        constexpr double Margin = 0.6;
        if (m.Step == 5 && Way.Then == Ways::Welcomed::StepsLate) {
            if (Clock.Clock - m.StepAt >= LogonStepSeconds(5) - 1.0) Reopen(m, false);
            return;
        }
        if (m.Step > 5 || Clock.Clock - m.StepAt < LogonStepSeconds(m.Step) - Margin) return;
        const std::string steps[] = {SaveForTransferRequest(), GameTransferRequest(m.Name),
                                     GeneralChoiceNotice(9, m.Name, "XJV 5.00"), SaveForTransferRequest(),
                                     GameTransferRequest(m.Name), PlayerStatusQuery(m.Name)};
        Send(m, steps[m.Step]);
        ++m.Step;
        m.StepAt = Clock.Clock;
        if (m.Step == 6) HandOver(m);
    }
    // The chain's present one is left as it is, a silent one takes its
    // place, and the next asks now.
    void HandOver(Member& m) {
        if (!Way.HandsOver || &m != &Members[Current]) return;
        ++HandOvers;
        m.Socket->disconnect();
        Left.push_back(std::move(m.Socket));
        Current = (Current + 1) % Members.size();
        Open(m);
        Member& next = Members[Current];
        if (next.Socket && next.Socket->state() == QAbstractSocket::ConnectedState) Ask(next);
    }
    void Tick() {
        for (Member& m : Members) {
            if (!m.Socket || m.Socket->state() != QAbstractSocket::ConnectedState) continue;
            if (Way.Blink > 0 && Clock.Clock - m.MadeAt >= Way.Blink) {
                Reopen(m, false);
                continue;
            }
            const bool late = Way.Then == Ways::Welcomed::StepsLate || Way.Then == Ways::Welcomed::EndsLate;
            if (m.In && late) StepLate(m);
            if (m.In && Way.Then == Ways::Welcomed::Stalls && Clock.Clock - m.StepAt >= LogonStepSeconds(m.Step)) {
                HandOver(m);
                continue;
            }
            if (m.In && Way.Then == Ways::Welcomed::Chooses && m.Step == 0 && Clock.Clock - m.StepAt >= Choosing) {
                m.Step = 1;
                Watch(m);
            }
            const bool stillAsking = Way.AsksFor <= 0 || Clock.Clock - m.FirstAskedAt < Way.AsksFor;
            if (m.Waiting && Way.Retry > 0 && stillAsking && Clock.Clock - m.AskedAt >= Way.Retry) Ask(m);
        }
    }
    // `closed`: by the host (or refused), rather than of its own will.
    void Reopen(Member& m, bool closed) {
        if (!m.Socket || Stopped) return;
        if (closed) ++Closed;
        if (closed && m.In && !m.LoggedOn) ClosedLoggingOn.push_back(m.Address);
        if (closed && m.General >= 1 && m.General <= MaxGenerals) ClosedSeated.push_back(m.Address);
        if (closed && m.GotGame && m.Step == 0 && Way.Then == Ways::Welcomed::Chooses) ++ClosedChoosing;
        m.Socket->disconnect();
        m.Socket->abort();
        m.Socket.release()->deleteLater();
        if (!Way.Reopens && closed) return;
        // One that goes of its own will comes again in the same instant.
        if (!closed) return Open(m);
        QTimer::singleShot(0, &Ticker, [this, &m] {
            if (!Stopped) Open(m);
        });
    }
    int Port;
    const SteppingPacer& Clock;
    std::function<std::string(int)> From;
    Ways Way;
    std::vector<Member> Members;
    // The chain's present one, and those it left as they were.
    std::size_t Current = 0;
    std::vector<std::unique_ptr<QTcpSocket>> Left;
    QTimer Ticker;
    int Opened = 0;
    bool Stopped = false;
    // Names differ from crowd to crowd.
    static inline int Crowds = 0;
    const int Instance = ++Crowds;
};

// Newcomers who come beside a stranger: `Count` of them, `After` seconds on
// the host's clock after he is ready, each asking every `Every` seconds
// (every second, or as a player's program does) for `Span`.
struct Arrivals {
    double After = 0;
    int Count = 6;
    double Span = 20.0;
    double Every = 1.0;
};

class GameHostRoom : public HostFixture {
protected:
    void TearDown() override {
        HostClock.stop();
        HostFixture::TearDown();
    }
    // The host's clock runs on, `step` seconds (a tenth by default) every
    // few milliseconds.
    void RunHostClock(double step = 0.1) {
        HostClock.setInterval(5);
        QObject::connect(&HostClock, &QTimer::timeout, [this, step] { Pacer.Clock += step; });
        HostClock.start();
    }
    // A stranger's observers, eight from each of three addresses of his,
    // logged on after the game's own: with those they hold every id but one.
    void StrangersObserversHoldAllButOneId() {
        const int free = MaxConnections - Held() - 1;
        for (int k = 0; k < free; ++k) {
            RawClient& c = ConnectAny("127.0.6." + std::to_string(1 + k / 8));
            LogOn(c, "spy" + std::to_string(k), 9);
        }
        ASSERT_EQ(Held(), MaxConnections - 1);
    }
    // Newcomers from fresh addresses (127.0.7.`first` and on), each asking to
    // log on at once and, told to wait, again every `every` seconds for
    // `span`; welcomed, each ends its logon as an observer, at once or
    // (`then`) after a while in his windows.
    std::unique_ptr<Crowd> Newcomers(int count, double every, double span, int first = 1,
                                     Ways::Welcomed then = Ways::Welcomed::Watches, Seats* takes = nullptr) {
        return std::make_unique<Crowd>(
            Server->LocalPort(), Pacer, count, [first](int n) { return "127.0.7." + std::to_string(first + n); },
            Ways{.Retry = every, .AsksFor = span, .Then = then, .Reopens = false, .Takes = takes});
    }
    // Every one of `newcomers` (`count` of them, asking for `span`) got in
    // within his asking.
    bool AllGotInWithinTheirAsking(const Crowd& newcomers, int count, double span) {
        const double until = Pacer.Clock + span + 2.0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return newcomers.Welcomed >= count || Pacer.Clock > until; }, kWaitMs));
        EXPECT_EQ(newcomers.Welcomed, count) << ::testing::PrintToString(newcomers.WelcomedAfter);
        for (const double after : newcomers.WelcomedAfter) EXPECT_LE(after, span);
        return newcomers.Welcomed == count;
    }
    // Each of `newcomers` let in still holds his place: none is closed
    // while he logs on, none who took a general at all; one who watches
    // may go later as the newest observer among a crowd of players and
    // observers, for a later newcomer.
    static void ExpectPlacesKept(const Crowd& newcomers) {
        EXPECT_TRUE(newcomers.ClosedLoggingOn.empty()) << ::testing::PrintToString(newcomers.ClosedLoggingOn);
        EXPECT_TRUE(newcomers.ClosedSeated.empty()) << ::testing::PrintToString(newcomers.ClosedSeated);
    }
    // The stranger's connections (`members` of them, from one address) go
    // their `ways`, and `silent` connections of his from three more
    // addresses, opened again whenever closed, say nothing.
    void NewcomersGetInBesideAStranger(Ways ways, double step, const std::function<bool(const Crowd&)>& ready,
                                       const std::vector<Arrivals>& arrivals = {{}}, int members = 1,
                                       int silent = 0);
    QTimer HostClock;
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
    // clock must stand still meanwhile), from a few addresses: just
    // welcomed, or (`choosing`) sent the game, its player choosing his
    // general.
    void FillEveryIdWithLogons(std::vector<std::unique_ptr<RawClient>>& joining, bool choosing) {
        for (int k = 0; k < MaxConnections; ++k) {
            joining.push_back(
                std::make_unique<RawClient>(Server->LocalPort(), "127.0.1." + std::to_string(1 + k / 11)));
            RawClient& c = *joining.back();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Up(c); }, kWaitMs));
            const std::string name = "joiner" + std::to_string(k);
            c.Send(LogOnRequest(name));
            ASSERT_TRUE(c.WaitConfirms(2));
            if (!choosing) continue;
            c.Send(SaveForTransferRequest() + GameTransferRequest(name));
            ASSERT_TRUE(c.WaitConfirms(4));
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
    ASSERT_NO_FATAL_FAILURE(FillEveryIdWithLogons(joining, true));
    RawClient newcomer(Server->LocalPort(), "127.0.3.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Up(newcomer); }, kWaitMs));
    newcomer.Send(LogOnRequest("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(1));
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.");
    EXPECT_EQ(IdOf(newcomer), 0);
    for (const auto& c : joining) EXPECT_TRUE(Up(*c));

    Pacer.Clock += LogonStepSeconds(2) + 1.0;
    newcomer.Clear();
    newcomer.Send(LogOnRequest("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(2)) << newcomer.Received;
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    EXPECT_NE(IdOf(newcomer), 0);
    EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& line) {
        return line.ends_with(" Every Connection Taken: Connection Refused Or Unfinished Closed. ");
    })) << ::testing::PrintToString(Log.Lines);
}

// Every id holds a logon under way that has just been welcomed: a
// newcomer's answer waits while their first round trip runs, and once they
// have stalled it lets him in, a stalled one closed for him. Had they gone
// on, he would be told to wait.
TEST_F(GameHostRoom, ANewcomerIsAnsweredWhenTheLogonsHeWaitsForHaveHadTheirRoundTrip) {
    std::vector<std::unique_ptr<RawClient>> joining;
    ASSERT_NO_FATAL_FAILURE(FillEveryIdWithLogons(joining, false));
    RawClient newcomer(Server->LocalPort(), "127.0.3.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Up(newcomer); }, kWaitMs));
    newcomer.Send(LogOnRequest("newcomer"));
    // Nothing comes while the host's clock stands still.
    QTest::qWait(3 * ConnectionSweepMilliseconds);
    EXPECT_EQ(newcomer.Count("XJ4_CNCT"), 0) << newcomer.Received;
    Pacer.Clock += LogonRoundTripSeconds + 0.1;
    ASSERT_TRUE(newcomer.WaitConfirms(2)) << newcomer.Received;
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    EXPECT_NE(IdOf(newcomer), 0);
    EXPECT_TRUE(Logged("Host: 127.0.1.3 Every Connection Taken: Connection Refused Or Unfinished Closed. "))
        << ::testing::PrintToString(Log.Lines);
    newcomer.Send(GeneralChoiceNotice(9, "newcomer", "XJV 5.00") + PlayerStatusQuery("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(4));

    // The logons left go on with their steps while one more newcomer's
    // answer waits: he is told to wait.
    std::vector<RawClient*> left;
    for (auto& c : joining)
        if (Up(*c)) left.push_back(c.get());
    ASSERT_EQ(left.size(), static_cast<std::size_t>(MaxConnections - 1));
    for (RawClient* c : left) c->Send(SaveForTransferRequest());
    ASSERT_TRUE(AllConfirmed(left, 3));
    RawClient later(Server->LocalPort(), "127.0.3.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Up(later); }, kWaitMs));
    later.Send(LogOnRequest("later"));
    QTest::qWait(3 * ConnectionSweepMilliseconds);
    EXPECT_EQ(later.Count("XJ4_CNCT"), 0) << later.Received;
    for (RawClient* c : left) c->Send(GameTransferRequest("x"));
    ASSERT_TRUE(AllConfirmed(left, 4));
    Pacer.Clock += LogonRoundTripSeconds + 0.1;
    ASSERT_TRUE(later.WaitConfirms(1)) << later.Received;
    EXPECT_EQ(later.Messages().front(), "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.");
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

    RunHostClock();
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
    HostClock.stop();
    ExpectServed(stay);
}

// Four observers watch. Connections from fresh addresses, 48 at a time,
// each asking to log on under a fresh name and going no further, take every
// id that is not a player's or an observer's: no observer goes for them.
// While those logons stall and make way for one another, a newcomer who
// asks gets in, and still no observer goes.
TEST_F(GameHostRoom, LogonsUnderFreshNamesThatNeverFinishCloseNoObserver) {
    std::vector<RawClient*> stay = SeatTwoPlayersAndFourObservers();
    const int flood = 48;
    const int free = MaxConnections - static_cast<int>(stay.size());
    Crowd fresh(
        Server->LocalPort(), Pacer, flood,
        [](int n) { return "127.20." + std::to_string(n / 250 % 250) + "." + std::to_string(1 + n % 250); }, 0);
    // The host's clock stands still: none of their logons stalls. The ids
    // that are free welcome as many, and the others are heard and wait.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fresh.Welcomed == free && Held() == static_cast<int>(stay.size()) + flood; }, kWaitMs))
        << fresh.Welcomed << " " << Held() << ::testing::PrintToString(Log.Lines);
    for (RawClient* c : stay) ASSERT_TRUE(Up(*c)) << ::testing::PrintToString(Log.Lines);

    RunHostClock();
    const auto newcomer = Newcomers(1, 1.0, 20.0);
    EXPECT_TRUE(AllGotInWithinTheirAsking(*newcomer, 1, 20.0)) << ::testing::PrintToString(Log.Lines);
    EXPECT_GT(fresh.Welcomed, free);
    fresh.Stop();
    HostClock.stop();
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
    ASSERT_NO_FATAL_FAILURE(FillEveryIdWithLogons(joining, true));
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

// A hosted game under way, two players and four observers; a stranger's
// observers from three addresses hold every id but one, and one more
// connection of his, or a few (`members`), from a fourth, go their `ways`
// with the host's clock running `step` seconds every few milliseconds;
// once he is ready, his `silent` connections fill what ids are left. From
// when `ready` says so, newcomers from fresh addresses come as `arrivals`
// says: each gets in within his asking, before any later logon of the
// stranger's, and keeps his place, and nobody who was there before the
// stranger goes.
void GameHostRoom::NewcomersGetInBesideAStranger(Ways ways, double step, const std::function<bool(const Crowd&)>& ready,
                                                 const std::vector<Arrivals>& arrivals, int members, int silent) {
    std::vector<RawClient*> stay = SeatTwoPlayersAndFourObservers();
    ASSERT_NO_FATAL_FAILURE(StrangersObserversHoldAllButOneId());
    RunHostClock(step);
    Crowd stranger(Server->LocalPort(), Pacer, members, [](int) { return std::string("127.0.6.4"); }, ways);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready(stranger); }, kWaitMs)) << ::testing::PrintToString(Log.Lines);
    const double readyAt = Pacer.Clock;
    std::unique_ptr<Crowd> quiet;
    if (silent > 0) {
        quiet = std::make_unique<Crowd>(
            Server->LocalPort(), Pacer, silent, [](int n) { return "127.0.3." + std::to_string(1 + n % 3); },
            Ways{.Asks = false});
        ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == HostConnectionIds; }, kWaitMs)) << Held();
    }
    // The first of them take the generals the computer holds.
    Seats seats;
    std::vector<std::unique_ptr<Crowd>> newcomers;
    int first = 1;
    for (const Arrivals& come : arrivals) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Pacer.Clock >= readyAt + come.After; }, kWaitMs));
        newcomers.push_back(Newcomers(come.Count, come.Every, come.Span, first, Ways::Welcomed::Watches, &seats));
        first += come.Count;
    }
    double lastIn = 0;
    for (std::size_t k = 0; k < arrivals.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(AllGotInWithinTheirAsking(*newcomers[k], arrivals[k].Count, arrivals[k].Span))
            << ::testing::PrintToString(Log.Lines);
        for (const double at : newcomers[k]->WelcomedAt) lastIn = std::max(lastIn, at);
    }
    // None of his logons after the first came before them, who asked first.
    for (std::size_t k = 1; k < stranger.WelcomedAt.size(); ++k) EXPECT_GE(stranger.WelcomedAt[k], lastIn) << k;
    stranger.Stop();
    if (quiet) quiet->Stop();
    HostClock.stop();
    for (const auto& crowd : newcomers) ExpectPlacesKept(*crowd);
    for (RawClient* c : stay) EXPECT_TRUE(Up(*c));
    ExpectServed(stay);
}

// His connection holds its id with a logon under way that takes the game at
// once, makes each later step as late as the host allows, and in the last
// closes and connects again at once before it runs out, asking again and
// again. Newcomers come at several points of his logon, the first a few
// seconds after his welcome, and ask as a player's program does: each waits
// for his logon to end, and the id he frees, and whatever room there is
// after it, is theirs, who asked before he came again, though he asks in
// between.
TEST_F(GameHostRoom, ALogonUnderWayThatComesAgainBeforeItRunsOutKeepsNoNewcomerOut) {
    NewcomersGetInBesideAStranger(
        Ways{.Retry = 0.2, .Then = Ways::Welcomed::StepsLate, .GameAtOnce = true}, 0.1,
        [&](const Crowd& late) { return late.Welcomed == 1; },
        {{.After = 2, .Count = 1, .Span = 90, .Every = 15}, {.After = 12, .Count = 1, .Span = 90, .Every = 15},
         {.After = 24, .Count = 1, .Span = 90, .Every = 15}, {.After = 36, .Count = 1, .Span = 90, .Every = 15}});
}

// A chain of his logons: each takes the game at once, makes each later
// step as late as the host allows and ends its logon as an observer in the
// last instant, when the next of his connections, waiting without a word,
// asks, and asks again and again. Newcomers who ask from the chain's first
// round on get in before it.
TEST_F(GameHostRoom, AChainOfLogonsSentTheGameThatHandOverAtEachRoundsEndKeepsNoNewcomerOut) {
    NewcomersGetInBesideAStranger(
        Ways{.Asks = false, .Retry = 0.2, .Then = Ways::Welcomed::EndsLate, .GameAtOnce = true, .HandsOver = true},
        0.1, [&](const Crowd& chain) { return chain.Welcomed == 1; }, {{.After = 0.5, .Span = 60}}, 2);
}

// A chain of his logons, each of which takes the game at once and then
// stalls, its next connection asking the moment it has and again and
// again: the stalled one goes for the newcomers who asked before that one,
// asking as a player's program does, not for him.
TEST_F(GameHostRoom, AChainOfStalledLogonsKeepsNoNewcomerOut) {
    NewcomersGetInBesideAStranger(
        Ways{.Asks = false, .Retry = 0.2, .Then = Ways::Welcomed::Stalls, .GameAtOnce = true, .HandsOver = true},
        0.1, [&](const Crowd& chain) { return chain.Welcomed == 1; }, {{.After = 0.5, .Span = 60, .Every = 15}}, 2);
}

// As his logon that takes the game at once and comes again before it runs
// out holds its id, his silent connections from three more addresses hold
// every waiting id: neither his connection that comes in the instant the
// id frees nor his silent ones take it, though no waiting id is free for
// them; the newcomers who asked first do, asking as a player's program does.
TEST_F(GameHostRoom, ALogonThatComesAgainWhileSilentConnectionsHoldEveryWaitingIdKeepsNoNewcomerOut) {
    NewcomersGetInBesideAStranger(
        Ways{.Retry = 0.2, .Then = Ways::Welcomed::StepsLate, .GameAtOnce = true}, 0.1,
        [&](const Crowd& late) { return late.Welcomed == 1; }, {{.After = 0.5, .Count = 4, .Span = 75, .Every = 15}},
        1, 3 * MaxConnectionsPerAddress);
}

// His connection is a bare one, closed and opened again in the same
// instant every 0.9 seconds without a word, so that it has always just
// come. The host's clock runs only twice as fast as the real one here:
// what comes in the instant between his close and his connection is no
// more likely than it is.
TEST_F(GameHostRoom, AConnectionThatBlinksWithoutAWordKeepsNoNewcomerOut) {
    NewcomersGetInBesideAStranger(Ways{.Asks = false, .Blink = 0.9}, 0.01,
                                  [&](const Crowd&) { return Held() == MaxConnections; });
}

// A hosted game under way, two players and four observers. A stranger
// keeps twelve observers from each of three addresses, each logged on again
// when closed, and twelve connections from each of four more, each asking
// under a fresh name and again every two seconds when told to wait, opened
// again at once when closed. Newcomers from fresh addresses, asking as a
// player's program does every fifteen seconds (for two minutes, as a
// player who connects again would), get in, and none is closed while he is
// in his windows, sent the game, nor before his logon ends.
TEST_F(GameHostRoom, ObserversAndAskersFromSevenAddressesKeepNoNewcomerOut) {
    std::vector<RawClient*> stay = SeatTwoPlayersAndFourObservers();
    RunHostClock();
    Crowd watchers(
        Server->LocalPort(), Pacer, 3 * MaxConnectionsPerAddress,
        [](int n) { return "127.0.8." + std::to_string(1 + n % 3); },
        Ways{.Retry = 2.0, .Then = Ways::Welcomed::Watches});
    Crowd askers(
        Server->LocalPort(), Pacer, 4 * MaxConnectionsPerAddress,
        [](int n) { return "127.0.9." + std::to_string(1 + n % 4); }, 2.0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Held() == HostConnectionIds && askers.ToldToWait + askers.Welcomed > 40; }, kWaitMs))
        << Held() << " " << askers.ToldToWait << " " << askers.Welcomed;
    // They come one after another, a few seconds apart, and each, let in,
    // is a while in his windows before he watches.
    for (int k = 0; k < 4; ++k) {
        const auto newcomer = Newcomers(1, 15.0, 120.0, 1 + k, Ways::Welcomed::Chooses);
        EXPECT_TRUE(AllGotInWithinTheirAsking(*newcomer, 1, 120.0)) << k;
        const double in = Pacer.Clock;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Pacer.Clock > in + Crowd::Choosing + 1.0; }, kWaitMs));
        EXPECT_EQ(newcomer->ClosedChoosing, 0) << k;
        const double at = Pacer.Clock;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Pacer.Clock > at + 4.0; }, kWaitMs));
        ExpectPlacesKept(*newcomer);
    }
    for (RawClient* c : stay) EXPECT_TRUE(Up(*c));
    watchers.Stop();
    askers.Stop();
    HostClock.stop();
    ExpectServed(stay);
}

// Observers hold every id but one, a joiner's logon under way the last. A
// newcomer asks, is told to wait, and asks no more for longer than the host
// counts him ready; the joiner ends his logon, and a later newcomer is let
// in and sent the game. The first newcomer asks again while the later one
// chooses: he asked first, but closes no logon under way; the newest
// observer goes for him, and the later newcomer keeps his place.
TEST_F(GameHostRoom, ANewcomerLetInIsClosedByNoEarlierAskerBeforeHisLogonEnds) {
    const std::string busy = "XJ4_CNCT|Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";
    std::vector<RawClient*> observers;
    for (int k = 0; k < MaxConnections - 1; ++k) {
        RawClient& c = ConnectAny("127.0.1." + std::to_string(1 + k / 11));
        LogOn(c, "watcher" + std::to_string(k), 9);
        observers.push_back(&c);
    }
    RawClient& joiner = ConnectAny("127.0.2.1");
    joiner.Send(LogOnRequest("joiner"));
    ASSERT_TRUE(joiner.WaitConfirms(2));
    joiner.Send(SaveForTransferRequest() + GameTransferRequest("joiner"));
    ASSERT_TRUE(joiner.WaitConfirms(4));

    RawClient& first = ConnectAny("127.0.3.1");
    first.Send(LogOnRequest("first"));
    ASSERT_TRUE(first.WaitConfirms(1));
    ASSERT_EQ(first.Messages().front(), busy);
    Pacer.Clock += LogonRetrySeconds + 1;
    joiner.Send(GeneralChoiceNotice(9, "joiner", "XJV 5.00") + PlayerStatusQuery("joiner"));
    ASSERT_TRUE(joiner.WaitConfirms(6));

    RawClient& later = ConnectAny("127.0.3.2");
    later.Send(LogOnRequest("later"));
    ASSERT_TRUE(later.WaitConfirms(2)) << ::testing::PrintToString(Log.Lines);
    ASSERT_EQ(later.Messages().front(), "XJ4_CNCT|Welcome, later.");
    later.Send(SaveForTransferRequest() + GameTransferRequest("later"));
    ASSERT_TRUE(later.WaitConfirms(4));

    first.Clear();
    first.Send(LogOnRequest("first"));
    ASSERT_TRUE(first.WaitConfirms(2)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(first.Messages().front(), "XJ4_CNCT|Welcome, first.");
    ASSERT_TRUE(Up(later)) << ::testing::PrintToString(Log.Lines);
    later.Send(GeneralChoiceNotice(9, "later", "XJV 5.00") + PlayerStatusQuery("later"));
    ASSERT_TRUE(later.WaitConfirms(6));
    const int id = IdOf(later);
    ASSERT_NE(id, 0);
    EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(id)].State, SlotLoggedOn);
    EXPECT_FALSE(Logged("Host: 127.0.3.2 Every Connection Taken: Latest To Ask Closed. "));
    EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& line) {
        return line.ends_with(" Every Connection Taken: Newest Connection Without A General Closed. ");
    })) << ::testing::PrintToString(Log.Lines);
}

// Every id is held: the game's players and observers, a stranger's
// observers, and a connection that has just come and not yet asked. Bob's
// line drops and his program comes back with his seat key: the one just
// come goes for him, not an observer.
TEST_F(GameHostRoom, AGeneralsPlayerComingBackClosesOneJustComeRatherThanAnObserver) {
    SeatOwnClientTwoPlayersAndObserver();
    RawClient* bob = &ConnectAny();
    bob->KeepsSeatKeys = true;
    Bob->Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[3].Kind.Trimmed() == "c"; }, kWaitMs));
    ASSERT_TRUE(LogOnRaw(*bob, "bob", 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsSeatKey(bob->SeatKey); }, kWaitMs));
    const std::string key = bob->SeatKey;
    Players[3].Kind = "h";
    Players[3].Name = "bob";
    std::vector<RawClient*> stay{Own, Ann, Eve};
    for (RawClient* c : ThreeMoreObservers()) stay.push_back(c);
    ASSERT_NO_FATAL_FAILURE(StrangersObserversHoldAllButOneId());
    bob->Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == MaxConnections - 2; }, kWaitMs));
    // The host's clock stands still from here: the one that comes now has
    // just come when bob asks.
    RawClient silent(Server->LocalPort(), "127.0.2.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == MaxConnections - 1 && Up(silent); }, kWaitMs));
    RawClient spare(Server->LocalPort(), "127.0.2.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == MaxConnections && Up(spare); }, kWaitMs));
    RawClient back(Server->LocalPort(), "127.0.0.3");
    back.KeepsSeatKeys = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return HostHolds(back); }, kWaitMs));
    ASSERT_EQ(IdOf(back), 0);
    back.Send(LogOnRequest("bob", key));
    ASSERT_TRUE(back.WaitConfirms(1)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(back.Messages().front(), "XJ4_CNCT|Welcome, bob.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Up(silent) || !Up(spare); }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.2.2 Too Many Connections Without Logon. Connection Closed. ") ||
                Logged("Host: 127.0.2.1 Too Many Connections Without Logon. Connection Closed. "))
        << ::testing::PrintToString(Log.Lines);
    EXPECT_FALSE(Logged("Every Connection Taken: Newest Connection Without A General Closed. "));
    for (RawClient* c : stay) EXPECT_TRUE(Up(*c));
}

// Observers hold every id, and a newcomer waits for one. Two of the oldest
// observers' programs end, and the host has not yet read their ends when
// the newcomer's logon comes: they are let go for him, and no observer
// who is still there goes.
TEST_F(GameHostRoom, ObserversGoneBeforeTheirEndsAreReadMakeRoomForALogonBeforeAnyWhoStays) {
    std::vector<RawClient*> observers;
    for (int k = 0; k < MaxConnections; ++k) {
        RawClient& c = ConnectAny("127.0.1." + std::to_string(1 + k / 11));
        LogOn(c, "watcher" + std::to_string(k), 9);
        observers.push_back(&c);
    }
    RawClient newcomer(Server->LocalPort(), "127.0.3.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held() == MaxConnections + 1 && Up(newcomer); }, kWaitMs));
    const int waiting = MaxConnections + 1;
    ASSERT_TRUE(Server->Connected(waiting));
    // Their ends reach the host's system; no event of the host runs.
    const std::vector<int> leaving{IdOf(*observers[0]), IdOf(*observers[1])};
    observers[0]->Socket.abort();
    observers[1]->Socket.abort();
    for (int i = 0; i < 500 && Server->GonePeers() != leaving; ++i) ::usleep(2000);
    ASSERT_EQ(Server->GonePeers(), leaving);
    Server->OnDataIn(waiting, LogOnRequest("newcomer"));
    ASSERT_TRUE(newcomer.WaitConfirms(2)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    std::vector<RawClient*> stay(observers.begin() + 2, observers.end());
    for (RawClient* c : stay) EXPECT_TRUE(Up(*c));
    EXPECT_FALSE(ClosedForRoom()) << ::testing::PrintToString(Log.Lines);
    ExpectServed(stay);
}

}  // namespace
}  // namespace host_test

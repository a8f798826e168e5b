// The game host against connections that never log on, read nothing, flood
// the chat or send too much at once: scripted clients on 127.0.0.1 and a
// real clock; the cases of time-outs set one of a second or a few, so each
// ends in a few seconds.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <tuple>

#include "game_host_fixture.h"
#include "platform/qt_pacer.h"

namespace host_test {
namespace {

// A client on a plain socket with a small receive buffer, so a peer that
// stops reading fills up soon.
class PlainClient {
public:
    explicit PlainClient(int port) {
        Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(Socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Connected = ::connect(Socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
        ::fcntl(Socket, F_SETFL, ::fcntl(Socket, F_GETFL) | O_NONBLOCK);
    }
    ~PlainClient() { ::close(Socket); }
    void Send(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(Socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else {
                QCoreApplication::processEvents();
            }
        }
    }
    // Takes what has arrived; false once the host has closed the connection.
    bool Read() {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(Socket, chunk, sizeof chunk, 0);
            if (n > 0) {
                Received.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    // Takes at most `most` characters of what has arrived, as a slow line
    // hands them over.
    void ReadAtMost(std::size_t most) {
        char chunk[4096];
        while (most > 0) {
            const ssize_t n = ::recv(Socket, chunk, std::min(sizeof chunk, most), 0);
            if (n <= 0) return;
            Received.append(chunk, static_cast<std::size_t>(n));
            most -= static_cast<std::size_t>(n);
        }
    }
    int Confirms() const {
        int n = 0;
        for (std::size_t at = Received.find("XJ4_CONF"); at != std::string::npos; at = Received.find("XJ4_CONF", at + 1)) ++n;
        return n;
    }
    bool WaitConfirms(int n) {
        return QTest::qWaitFor([&] { return Read() && Confirms() >= n; }, kWaitMs);
    }
    int Socket = -1;
    bool Connected = false;
    std::string Received;
};

// Counts the timer events this thread takes while it lives: each is a
// wake-up of the host for nothing but time. The host's sweep for time-outs
// is its only timer of that interval; its look at held chat its only
// precise one.
class TimerWakeUps : public QObject {
public:
    TimerWakeUps() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerWakeUps() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Over `ms` of waiting: how many, and how many seconds it really took.
    static std::pair<int, double> Over(int ms) {
        QElapsedTimer span;
        span.start();
        TimerWakeUps counted;
        QTest::qWait(ms);
        return {counted.Count, static_cast<double>(span.elapsed()) / 1000.0};
    }
    // A sweep came, and the host has stopped sweeping since.
    bool SweepsStopped() const { return Sweeps > 0 && Sweep && !Sweep->isActive(); }
    int Count = 0;
    int Sweeps = 0;
    // Looks at held chat that came after close to the longest wait.
    int LongestLooks = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer) return false;
        if (auto* timer = qobject_cast<QTimer*>(watched)) {
            ++Count;
            if (timer->interval() == ConnectionSweepMilliseconds) {
                ++Sweeps;
                Sweep = timer;
            }
            if (timer->timerType() == Qt::PreciseTimer && timer->interval() > HeldChatLongestMilliseconds * 3 / 4)
                ++LongestLooks;
        }
        return false;
    }

private:
    QPointer<QTimer> Sweep;
};

class GameHostGuard : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Time-outs on the real clock. The host and its clients share this
        // thread: on a loaded machine a reader may wait a few seconds for
        // the host to let him read, and is not let go for that.
        InstallPacer(&Clock);
        NetTimeout = 30;
        PromptAnswered = true;
    }

    // The host's clock stands still but where the test moves it on. The
    // allowance grows back with the host's time, so on the real clock a
    // flood read slowly enough by a loaded machine is no flood; on this one
    // it is read at one moment, and passes the allowance by all it sends.
    void HoldTheClock() { InstallPacer(&Pacer); }

    // A raw client logged on as an observer, with nothing received yet.
    RawClient& Observer(int id, const std::string& name, const std::string& from = {}) {
        RawClient& c = Connect(id, from);
        EXPECT_TRUE(LogOnRaw(c, name, 9)) << name;
        c.Clear();
        return c;
    }
    static bool WaitConnected(RawClient& c) {
        return QTest::qWaitFor([&] { return c.Socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs);
    }
    // Waits until all the host had sent `c` before it heard a ring from him
    // has come.
    static bool WaitHeardAll(RawClient& c) {
        const std::string echo = c.SendEcho();
        return QTest::qWaitFor([&] { return c.Count(echo) == 1; }, kWaitMs);
    }
    // Waits until the peer of `c` sees its connection closed.
    static bool WaitClosed(RawClient& c, int ms = kWaitMs) {
        return QTest::qWaitFor([&] { return c.Socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }

    std::vector<std::string> Texts(const RawClient& c) const {
        std::vector<std::string> texts;
        for (const std::string& m : c.Messages()) {
            if (m.rfind("XJ4_TEXT|", 0) == 0) texts.push_back(m.substr(9));
        }
        return texts;
    }

    QtPacer Clock;
};

// Each observer may say a lot at once, but not what ten of them together
// make the host queue for one reader: chat waits for a reader with much
// unread, and past that is not relayed to him; he is never dropped for it,
// the host's own client least of all, and every game notice reaches him.
TEST_F(GameHostGuard, ObserversChatBurstsNeverCostAReaderHisLinkNorAGameNotice) {
    NetTimeout = 30;  // the readers below pause, and are not let go for that
    SetUpSmallBoard();
    CurrentPlayer = 2;
    Host->Tables.TakeFromGame();
    // The host's own client and ann, on turn, read nothing while the
    // observers speak.
    OwnId = 1;
    PlainClient own(Server->LocalPort());
    PlainClient ann(Server->LocalPort());
    for (auto [reader, name, general] : {std::tuple{&own, "hostman", 1}, std::tuple{&ann, "ann", 2}}) {
        ASSERT_TRUE(reader->Connected);
        reader->Send(LogOnRequest(name));
        ASSERT_TRUE(reader->WaitConfirms(2));
        reader->Send(GeneralChoiceNotice(general, name, "XJV 5.00") + PlayerStatusQuery(name));
        ASSERT_TRUE(reader->WaitConfirms(4));
    }
    std::vector<RawClient*> observers;
    for (int i = 0; i < 10; ++i)
        observers.push_back(&Observer(3 + i, "watcher" + std::to_string(i), "127.0.0." + std::to_string(10 + i)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[12].State == SlotLoggedOn; }, kWaitMs));
    // Each observer's whole allowance at once: six lines of 15,900.
    const std::string burst = [] {
        std::string lines;
        for (int i = 0; i < 6; ++i) lines += ChatTextMessage(std::string(15900, 'c'));
        return lines;
    }();
    // Then a question each, answered to him alone once all he said is in.
    for (RawClient* o : observers) o->Send(burst + WhoIsOnRequest("watcher"));
    std::size_t deepest = 0;
    QElapsedTimer clock;
    clock.start();
    const auto answered = [&] {
        return std::all_of(observers.begin(), observers.end(), [](RawClient* o) { return o->Count("XJ4_WHON") == 1; });
    };
    while (!answered() && clock.elapsed() < 3 * kWaitMs) {
        deepest = std::max({deepest, Server->Unsent(1), Server->Unsent(2)});
        QTest::qWait(5);
    }
    ASSERT_TRUE(answered());
    EXPECT_LE(deepest, ChatOnTheWayCharacters + LongestLinkMessage);
    // Ann plays on: her moves reach everybody, the host's own client too.
    const int moves = 20;
    for (int i = 0; i < moves; ++i) {
        ann.Send(i % 2 == 0 ? MoveNotice("XJ4_TRAN", 13, 14, 6, 19, 1) : MoveNotice("XJ4_TRAN", 14, 13, 20, 5, 1));
        ASSERT_TRUE(ann.WaitConfirms(5 + i)) << ::testing::PrintToString(Log.Lines);
    }
    const auto relayed = [](const PlainClient& c) {
        int n = 0;
        for (std::size_t at = c.Received.find("XJ4_TRAN"); at != std::string::npos; at = c.Received.find("XJ4_TRAN", at + 1))
            ++n;
        return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return own.Read() && relayed(own) == moves; }, 3 * kWaitMs)) << relayed(own);
    for (PlainClient* reader : {&own, &ann}) EXPECT_TRUE(reader->Read());
    for (int id : {1, 2}) EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(id)].State, SlotLoggedOn);
    for (const std::string& line : Log.Lines) EXPECT_EQ(line.find("Connection Closed"), std::string::npos) << line;
    for (RawClient* o : observers) EXPECT_EQ(o->Socket.state(), QAbstractSocket::ConnectedState);
}

// A seated player on a slow line (8 kB a second) while ten observers chat
// within their allowance: his confirmations and the relays of his moves
// come behind a few kilobytes of chat at most, never behind all the chat
// queued for him; chat is what gives way, and nobody loses his link.
TEST_F(GameHostGuard, GameMessagesGoToASlowReaderBeforeTheChatQueuedForHim) {
    SetUpSmallBoard();
    OwnId = 1;
    RawClient& own = Connect(1);
    LogOn(own, "hostman", 1);
    PlainClient ann(Server->LocalPort());
    ASSERT_TRUE(ann.Connected);
    ann.Send(LogOnRequest("ann"));
    ASSERT_TRUE(ann.WaitConfirms(2));
    ann.Send(GeneralChoiceNotice(2, "ann", "XJV 5.00") + PlayerStatusQuery("ann"));
    ASSERT_TRUE(ann.WaitConfirms(4));
    std::vector<RawClient*> observers;
    for (int i = 0; i < 10; ++i)
        observers.push_back(&Observer(3 + i, "watcher" + std::to_string(i), "127.0.0." + std::to_string(10 + i)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[12].State == SlotLoggedOn; }, kWaitMs));

    // From here on her line takes 8 kB a second, and each observer says a
    // line of a thousand characters every 300 ms.
    constexpr double LineRate = 8 * 1024;
    const std::string line = ChatTextMessage(std::string(1000, 'c'));
    QElapsedTimer clock;
    clock.start();
    std::size_t taken = 0;
    std::vector<qint64> nextLine(observers.size(), 0);
    const auto runFor = [&](const std::function<bool()>& done, qint64 ms) {
        const qint64 until = clock.elapsed() + ms;
        while (!done() && clock.elapsed() < until) {
            for (std::size_t i = 0; i < observers.size(); ++i) {
                if (clock.elapsed() < nextLine[i]) continue;
                observers[i]->Send(line);
                nextLine[i] = clock.elapsed() + 300;
            }
            const auto due = static_cast<std::size_t>(LineRate * static_cast<double>(clock.elapsed()) / 1000.0);
            const std::size_t before = ann.Received.size();
            if (due > taken) ann.ReadAtMost(due - taken);
            taken += ann.Received.size() - before;
            QTest::qWait(10);
        }
        return done();
    };
    runFor([] { return false; }, 3000);
    // Her moves, each waited for: how much chat came before its confirmation.
    std::size_t mostChatAhead = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t mark = ann.Received.size();
        const int confirmed = ann.Confirms();
        ann.Send(i % 2 == 0 ? MoveNotice("XJ4_TRAN", 13, 14, 6, 19, 1) : MoveNotice("XJ4_TRAN", 14, 13, 20, 5, 1));
        ASSERT_TRUE(runFor([&] { return ann.Confirms() > confirmed; }, 60000)) << ::testing::PrintToString(Log.Lines);
        const std::string since = ann.Received.substr(mark);
        const std::size_t relay = since.find("XJ4_TRAN");
        ASSERT_NE(relay, std::string::npos);
        std::size_t chat = 0;
        for (std::size_t at = since.find("XJ4_TEXT"); at != std::string::npos && at < relay; at = since.find("XJ4_TEXT", at + 1))
            chat += line.size();
        mostChatAhead = std::max(mostChatAhead, chat);
    }
    EXPECT_LE(mostChatAhead, 24u * 1024) << "of chat before a game message";
    EXPECT_NE(ann.Received.find("XJ4_TEXT"), std::string::npos) << "some chat reaches her";
    EXPECT_EQ(ConnectionSlots[2].State, SlotLoggedOn);
    for (RawClient* o : observers) EXPECT_EQ(o->Socket.state(), QAbstractSocket::ConnectedState);
    for (const std::string& l : Log.Lines) EXPECT_EQ(l.find("Connection Closed"), std::string::npos) << l;
}

// A reader who stops reading while chat is held for him is looked at less
// and less often; once his line takes what is on its way again, all the
// chat held for him reaches him, in order.
TEST_F(GameHostGuard, ChatHeldForAReaderWhoStoppedReachesHimOnceHeReadsAgain) {
    NetTimeout = 30;  // he is not let go for the pause
    RawClient& ann = Observer(1, "ann");
    PlainClient stalled(Server->LocalPort());
    ASSERT_TRUE(stalled.Connected);
    stalled.Send(LogOnRequest("stalled"));
    ASSERT_TRUE(stalled.WaitConfirms(2));
    stalled.Send(GeneralChoiceNotice(9, "stalled", "XJV 5.00") + PlayerStatusQuery("stalled"));
    ASSERT_TRUE(stalled.WaitConfirms(4));
    ASSERT_TRUE(stalled.Read());
    const std::size_t mark = stalled.Received.size();
    // From here on he reads nothing while ann says twenty long lines.
    constexpr int Lines = 20;
    std::string said;
    for (int i = 0; i < Lines; ++i) said += ChatTextMessage(std::to_string(100 + i) + std::string(996, 'c'));
    const TimerWakeUps woken;
    ann.Send(said);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Texts(ann).size() == Lines; }, kWaitMs)) << Texts(ann).size();
    // The looks at him back off to the longest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return woken.LongestLooks > 0; }, kWaitMs));
    // Now he costs the host no more than its sweep for his time-out (four
    // times a second) and a look a second: not one every few milliseconds.
    const auto [wakeUps, seconds] = TimerWakeUps::Over(3 * HeldChatLongestMilliseconds);
    EXPECT_LE(wakeUps, 10 + 8 * seconds) << "in " << seconds << " s";
    const auto heard = [&] {
        std::vector<std::string> numbers;
        const std::string got = stalled.Received.substr(mark);
        for (std::size_t at = got.find("ann: \r\n"); at != std::string::npos; at = got.find("ann: \r\n", at + 1))
            numbers.push_back(got.substr(at + 7, 3));
        return numbers;
    };
    // What his line holds, taken without the host running: not all of it,
    // the rest waits in the host.
    ASSERT_TRUE(stalled.Read());
    EXPECT_LT(heard().size(), static_cast<std::size_t>(Lines)) << "none was held back for him";
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.Read() && heard().size() == Lines; }, kWaitMs))
        << heard().size() << " lines " << ::testing::PrintToString(Log.Lines);
    for (int i = 0; i < Lines; ++i) EXPECT_EQ(heard()[static_cast<std::size_t>(i)], std::to_string(100 + i));
    EXPECT_FALSE(Logged("Host: 127.0.0.1 Reads Slowly: Chat Not Relayed To It."));
    EXPECT_EQ(ConnectionSlots[2].State, SlotLoggedOn);
}

// The host sleeps while nothing can fall due; a time-out that starts after
// that still falls due: a player who asks for much and stops reading is let
// go after the time-out.
TEST_F(GameHostGuard, AReaderWhoStopsAfterTheHostWentQuietIsDroppedAfterTheTimeOut) {
    // The game a joining player gets, made large so a few transfers fill a
    // peer that reads nothing.
    std::ofstream(Folder / "savedorbalgame.003", std::ios::binary) << std::string(15000, 'g');
    // The system ends a link whose output waits unacknowledged twice the
    // time-out: long enough for a host late on a loaded machine to drop him
    // first.
    NetTimeout = 10;
    RawClient& ann = Observer(1, "ann");
    PlainClient slow(Server->LocalPort());
    ASSERT_TRUE(slow.Connected);
    slow.Send(LogOnRequest("slow"));
    ASSERT_TRUE(slow.WaitConfirms(2));
    const TimerWakeUps logons;
    slow.Send(GeneralChoiceNotice(9, "slow", "XJV 5.00") + PlayerStatusQuery("slow"));
    ASSERT_TRUE(slow.WaitConfirms(4));
    ASSERT_TRUE(slow.Read());
    // Everybody logged on, nothing on its way: nothing to time, and the
    // host stops sweeping. It wakes for the logons' own ends at most (the
    // observers announced, the log lines written), never four times a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logons.SweepsStopped(); }, kWaitMs));
    const auto [wakeUps, seconds] = TimerWakeUps::Over(3000);
    EXPECT_LE(wakeUps, 4) << "in " << seconds << " s";
    QElapsedTimer clock;
    clock.start();
    std::string transfers;
    for (int i = 0; i < 16; ++i) transfers += GameTransferRequest("slow");
    slow.Send(transfers);
    // Not before the time-out, however late the host gets round to it.
    ASSERT_TRUE(WaitLogged("Host: 127.0.0.1 Not Reading. Connection Closed. ")) << ::testing::PrintToString(Log.Lines);
    EXPECT_GE(clock.elapsed(), 900 * NetTimeout);
    EXPECT_TRUE(WaitLogged("Host: 127.0.0.1 User slow Disconnected. "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !slow.Read(); }, kWaitMs));  // the host closed it
    EXPECT_EQ(ann.Socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(GameHostGuard, AConnectionThatNeverLogsOnIsClosedAfterTheTimeOut) {
    NetTimeout = 1;
    RawClient& ann = Observer(1, "ann");
    const TimerWakeUps woken;
    // From before the connections: the host times them from its own taking.
    QElapsedTimer clock;
    clock.start();
    RawClient& idle = Connect(2);
    RawClient& half = Connect(3);
    half.Send(LogOnRequest("half").substr(0, 20));  // a logon that never ends
    ASSERT_TRUE(WaitClosed(idle));
    ASSERT_TRUE(WaitClosed(half));
    // Not before the time-out; however late the host gets round to it.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_TRUE(WaitLogged("Host: 127.0.0.1 No Logon. Connection Closed. "));
    EXPECT_EQ(ConnectionSlots[2].State, SlotFree);
    // The player who logged on stays while the host sweeps, until nothing
    // is left to time, and is served.
    ASSERT_TRUE(QTest::qWaitFor([&] { return woken.SweepsStopped(); }, kWaitMs));
    EXPECT_EQ(ann.Socket.state(), QAbstractSocket::ConnectedState);
    ann.Clear();
    ann.Send(WhoIsOnRequest("ann"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Count("XJ4_WHON") == 1; }, kWaitMs));
}

// Silent connections fill every id and wait for more; none is refused, none
// is closed for nothing, and a player who asks to log on still gets in: the
// oldest silent one makes room for him.
TEST_F(GameHostGuard, ConnectionsThatNeverLogOnCannotHoldEverySlot) {
    NetTimeout = 60;
    RawClient& ann = Observer(1, "ann");
    // Far more silent connections than there are ids, from a few addresses.
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 40; ++i)
        silent.push_back(std::make_unique<RawClient>(Server->LocalPort(), "127.0.0." + std::to_string(2 + i % 4)));
    const auto held = [&] {
        int count = 0;
        for (int id = 1; id <= HostConnectionIds; ++id) count += Server->Connected(id) ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return held() == 41; }, kWaitMs)) << held();
    for (const std::string& line : Log.Lines) EXPECT_EQ(line.find("[ERROR] Too Many Connections."), std::string::npos);
    // Silent past a moment on the host's clock, the oldest goes first.
    const double silentSince = Clock.Now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Clock.Now() > silentSince + LogonRoundTripSeconds; }, kWaitMs));
    RawClient bob(Server->LocalPort());
    ASSERT_TRUE(WaitConnected(bob));
    ASSERT_TRUE(LogOnRaw(bob, "bob", 9)) << bob.Received << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(bob.Messages().front(), "XJ4_CNCT|Welcome, bob.");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return silent.front()->Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(WaitLogged("Host: 127.0.0.2 Too Many Connections Without Logon. Connection Closed. "));
    EXPECT_EQ(ann.Socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(GameHostGuard, ABurstOfFiveHundredLinesIsRelayedWhole) {
    RawClient& ann = Observer(1, "ann");
    RawClient& watcher = Observer(2, "watcher");
    std::string burst;
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
        const std::string number = std::to_string(i) + " ";
        lines.push_back(number + std::string(100 - number.size(), 'w'));
        burst += ChatTextMessage(lines.back());
    }
    ann.Send(burst);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Texts(watcher).size() >= 500 && Texts(ann).size() >= 500; }, kWaitMs));
    for (RawClient* c : {&ann, &watcher}) ASSERT_TRUE(WaitHeardAll(*c));
    for (RawClient* c : {&ann, &watcher}) {
        const std::vector<std::string> got = Texts(*c);
        ASSERT_EQ(got.size(), 500u);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], "ann: \r\n" + lines[i]);
    }
    EXPECT_FALSE(Logged("Host: 127.0.0.1 [ERROR] Data Too Large. "));
    EXPECT_EQ(ann.Socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(GameHostGuard, AfterAnOversizeMessageTheValidOneArrives) {
    RawClient& watcher = Observer(1, "watcher");
    const std::string huge = ChatTextMessage(std::string(200000, 'h'));
    const std::string text = huge + ChatTextMessage("after the big one");
    // One write, and pieces that split the big one anywhere; each from an
    // address and under a name of its own, so its lines stand apart from the
    // others'.
    int n = 0;
    for (const std::size_t piece : {text.size(), std::size_t{16001}, std::size_t{4093}}) {
        SCOPED_TRACE(piece);
        const std::string from = "127.0.0." + std::to_string(10 + n);
        const std::string name = std::string("ann") + static_cast<char>('a' + n);
        RawClient& ann = Observer(2 + n++, name, from);
        watcher.Clear();
        for (std::size_t at = 0; at < text.size(); at += piece) {
            ann.Send(text.substr(at, piece));
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Texts(watcher).empty(); }, kWaitMs));
        ASSERT_TRUE(WaitHeardAll(watcher));
        EXPECT_EQ(Texts(watcher), std::vector<std::string>{name + ": \r\nafter the big one"});
        EXPECT_TRUE(WaitLogged("Host: " + from + " [ERROR] Data Too Large. "));
        EXPECT_EQ(TimesLogged("Host: " + from + " [ERROR] Data Too Large. "), 1);
        EXPECT_EQ(ann.Socket.state(), QAbstractSocket::ConnectedState);
    }
}

TEST_F(GameHostGuard, ASlowReaderIsDroppedWhileTheOthersConfirmationsStayPrompt) {
    // The game a joining player gets, made large so a few transfers fill a
    // peer that reads nothing.
    std::ofstream(Folder / "savedorbalgame.003", std::ios::binary) << std::string(15000, 'g');
    // The host's clock moves only where the test moves it: the time-out falls
    // due when the test says, however long a loaded machine takes for the
    // host's work on what the slow reader asked. The system ends a link whose
    // output waits unacknowledged twice the time-out on the wall clock: a
    // long time-out keeps that from coming first on a loaded machine.
    HoldTheClock();
    NetTimeout = 60;
    struct Case {
        const char* What;
        int Transfers;  // what the host owes the slow reader
        const char* Line;
        bool AtOnce;  // dropped before the time-out is up
    };
    const std::vector<Case> cases = {
        {"output waits a time-out", 16, "Not Reading. Connection Closed. ", false},
        {"output passes its cap", 60, "Too Much Unread Data. Connection Closed. ", true},
    };
    RawClient& ann = Observer(1, "ann");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        const int droppedBefore = TimesLogged("Host: 127.0.0.1 User slow Disconnected. ");
        PlainClient slow(Server->LocalPort());
        ASSERT_TRUE(slow.Connected);
        slow.Send(LogOnRequest("slow"));
        ASSERT_TRUE(slow.WaitConfirms(2));
        slow.Send(GeneralChoiceNotice(9, "slow", "XJV 5.00"));
        ASSERT_TRUE(slow.WaitConfirms(3));
        slow.Send(PlayerStatusQuery("slow"));
        ASSERT_TRUE(slow.WaitConfirms(4));
        int slowId = 0;
        for (int s = 1; s <= MaxConnections; ++s)
            if (ConnectionSlots[static_cast<std::size_t>(s)].UserName.Text().rfind("slow ", 0) == 0) slowId = s;
        ASSERT_NE(slowId, 0);
        // His join is told once the host's second is over: else his leave,
        // in the same second, is told to nobody.
        Pacer.Clock += 1.0;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return ann.Count("XJ4_LOGW|slow Has Joined The Game As An Observer.") == 1; }, kWaitMs));
        // From now on it reads nothing.
        for (int i = 0; i < k.Transfers; ++i) slow.Send(GameTransferRequest("slow"));
        ann.Clear();
        if (k.AtOnce) {
            // No time passes on the host's clock: he can only be dropped for
            // what waits for him, and ann's notices are confirmed meanwhile.
            int confirmed = 0;
            while (ConnectionSlots[static_cast<std::size_t>(slowId)].State != SlotFree) {
                ann.Send(ThinkingNotice(""));
                ASSERT_TRUE(ann.WaitConfirms(++confirmed)) << confirmed << ::testing::PrintToString(Log.Lines);
            }
        } else {
            // Up to just short of his time-out, ann's notices, each going to
            // him too, are confirmed while his output waits: none of them
            // waits for his time-out. His output waits once the host has
            // taken his asks, however long that takes it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Unsent(slowId) > 0; }, kWaitMs))
                << Server->Undelivered(slowId) << ::testing::PrintToString(Log.Lines);
            for (int i = 1; i <= 9; ++i) {
                Pacer.Clock += NetTimeout / 10.0;
                ann.Send(ThinkingNotice(""));
                ASSERT_TRUE(ann.WaitConfirms(i));
                ASSERT_GT(Server->Unsent(slowId), 0u)
                    << i << " " << Server->Undelivered(slowId) << " "
                    << ConnectionSlots[static_cast<std::size_t>(slowId)].State << ::testing::PrintToString(Log.Lines);
            }
            // Not before the time-out: the host's sweeps find him short of it.
            const TimerWakeUps woken;
            ASSERT_TRUE(QTest::qWaitFor([&] { return woken.Sweeps >= 2; }, kWaitMs));
            EXPECT_EQ(ann.Count("XJ4_LOGW"), 0);
            EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(slowId)].State, SlotLoggedOn);
            Pacer.Clock += NetTimeout;
        }
        // The host's second is over: it tells who left and writes the lines
        // it counted.
        Pacer.Clock += 1.0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Count("XJ4_LOGW") == 1; }, kWaitMs))
            << ::testing::PrintToString(Log.Lines);
        // Why he was dropped tells the two apart.
        EXPECT_TRUE(WaitLogged(std::string("Host: 127.0.0.1 ") + k.Line)) << ::testing::PrintToString(Log.Lines);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return TimesLogged("Host: 127.0.0.1 User slow Disconnected. ") == droppedBefore + 1; }, kWaitMs));
        EXPECT_EQ(ann.Count("XJ4_LOGW|slow Has Left The Game."), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !slow.Read(); }, kWaitMs));  // the host closed it
    }
}

TEST_F(GameHostGuard, AFlooderIsDroppedWhileANewLogonIsAnswered) {
    HoldTheClock();
    RawClient& watcher = Observer(1, "watcher");
    RawClient& flood = Observer(2, "flood");
    watcher.Clear();  // the flooder's join
    std::string lines;
    for (int i = 0; i < 5000; ++i) lines += ChatTextMessage(std::to_string(i) + std::string(96, 'f'));
    flood.Send(lines);
    QElapsedTimer clock;
    clock.start();
    RawClient newcomer(Server->LocalPort());
    ASSERT_TRUE(WaitConnected(newcomer));
    newcomer.Send(LogOnRequest("newcomer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newcomer.Count("XJ4_CNCT") == 1; }, kWaitMs))
        << newcomer.Received << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Count("XJ4_LOGW") == 1; }, kWaitMs))
        << Texts(watcher).size() << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(WaitLogged("Host: 127.0.0.1 Too Many Messages. Connection Closed. "));
    EXPECT_EQ(watcher.Count("XJ4_LOGW|flood Has Left The Game."), 1);
    ASSERT_TRUE(WaitClosed(flood));
    // What the host relayed of the flood waits for the watcher before
    // anything said after it, and reaches him, however the host paces it.
    watcher.Send(ChatTextMessage("after the flood"));
    const std::string after = "watcher: \r\nafter the flood";
    ASSERT_TRUE(WaitWhileComing(
        [&] {
            const std::vector<std::string> texts = Texts(watcher);
            return std::find(texts.begin(), texts.end(), after) != texts.end();
        },
        [&] { return Texts(watcher).size(); }))
        << Texts(watcher).size() << ::testing::PrintToString(Log.Lines);
    const std::vector<std::string> texts = Texts(watcher);
    EXPECT_EQ(texts.back(), after);
    // Normal chat got through before the flood was cut off; most of it did not.
    const std::size_t relayed = texts.size() - 1;
    EXPECT_GT(relayed, 100u);
    EXPECT_LT(relayed, 2000u);
    for (std::size_t i = 0; i < relayed; ++i) EXPECT_EQ(texts[i].rfind("flood: \r\n", 0), 0u) << texts[i];
}

// Text without a header is skipped to the next header whether it reaches
// an empty buffer or follows a message in the same piece: the player stays
// and what follows it arrives.
TEST_F(GameHostGuard, StrayTextIsSkippedHoweverTheNetworkSplitsIt) {
    RawClient& ann = Observer(1, "ann");
    RawClient& watcher = Observer(2, "watcher");
    const std::string first = ChatTextMessage("first");
    const std::string stray = "GET / HTTP/1.1\r\n\r\n";
    const std::string after = ChatTextMessage("after");
    struct Case {
        const char* What;
        std::vector<std::string> Writes;
    };
    const std::vector<Case> cases = {
        {"glued to a message", {first + stray + after}},
        {"reaching an empty buffer", {first, stray + after}},
        {"alone, then the message", {first, stray, after}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        watcher.Clear();
        for (const std::string& w : k.Writes) {
            ann.Send(w);
            QTest::qWait(30);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Texts(watcher).size() == 2; }, kWaitMs))
            << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(Texts(watcher), (std::vector<std::string>{"ann: \r\nfirst", "ann: \r\nafter"}));
        EXPECT_EQ(ann.Socket.state(), QAbstractSocket::ConnectedState);
        EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
    }
    EXPECT_TRUE(WaitLogged("Host: 127.0.0.1 [ERROR] Non-XJV Data Received. Data Discarded. "));
}

// Every message counts against a connection's allowance, whatever it is and
// whether the host acts on it, refuses it or ignores it, and so does stray
// text: a flood of any of them is dropped. A refusal repeated over and over
// is written once, and then how often it came.
TEST_F(GameHostGuard, AFloodOfAnyMessageIsDroppedAndItsRefusalsAreCountedRatherThanWritten) {
    struct Case {
        const char* What;
        std::string Message;
        bool LogsOn;
        std::string Refusal;  // the line each message writes, empty: none
    };
    const std::vector<Case> cases = {
        {"moves out of turn", MoveNotice("XJ4_ASSI", 14, 14, 25, 25, 5), true,
         "Notice Refused: XJ4_ASSI From flood, Whose Turn It Is Not."},
        {"passes out of turn", PassRequest(), true, ""},
        {"logons on a logged-on link", LogOnRequest("flood"), true, "Logon Refused: flood Is Already Logged On."},
        {"logons with a bad name, never logged on", LogOnRequest("fl<o>od"), false,
         "Connection Refused. Invalid User Name."},
        {"unknown tags", FrameMessage("XJ4_ZZZZ", ""), true, ""},
        // Each chat line alone is within the allowance; the stray text in
        // front of each is what passes it.
        {"stray text between chat lines", "junk" + ChatTextMessage("x"), true,
         "[ERROR] Non-XJV Data Received. Data Discarded. "},
    };
    HoldTheClock();
    RawClient& watcher = Observer(1, "watcher");
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        // Each flood from an address and under a name of its own, so its
        // lines stand apart and nobody logs on too often in a row.
        const std::string from = "127.0.0." + std::to_string(10 + n);
        const std::string name = std::string("flood") + static_cast<char>('a' + n++);
        const auto named = [&](std::string text) {
            for (std::size_t at = text.find("flood"); at != std::string::npos; at = text.find("flood", at + name.size()))
                text.replace(at, 5, name);
            return text;
        };
        const std::string prefix = "Host: " + from + " ";
        RawClient& flood = k.LogsOn ? Observer(2, name, from) : Connect(2, from);
        std::string burst;
        const int count = k.Message.starts_with("junk") ? 400 : 3000;
        const std::string message = named(k.Message);
        for (int i = 0; i < count; ++i) burst += message;
        const std::string refusal = named(k.Refusal);
        const double start = Pacer.Clock;
        flood.Send(burst);
        ASSERT_TRUE(WaitClosed(flood)) << ::testing::PrintToString(Log.Lines);
        EXPECT_TRUE(WaitLogged(prefix + "Too Many Messages. Connection Closed. ")) << ::testing::PrintToString(Log.Lines);
        if (refusal.empty()) continue;
        // The host's second is over: it writes what it counted.
        Pacer.Clock += 1.0;
        // Written once in each second the flood lasted, and then how often
        // it came: every refusal stands in the log, as one of far fewer lines.
        const auto written = [&] { return std::count(Log.Lines.begin(), Log.Lines.end(), prefix + refusal); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return TimesLogged(prefix + refusal) > 3 * written(); }, kWaitMs))
            << ::testing::PrintToString(Log.Lines);
        // The host's seconds start with its lines, not with the flood: a flood
        // of T seconds on the host's clock falls in T + 2 of them.
        const double seconds = Pacer.Clock - start + 2;
        EXPECT_LE(written(), seconds);
        const auto lines = std::count_if(Log.Lines.begin(), Log.Lines.end(),
                                         [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        // Three of logging on and two of leaving; the refusal and its count
        // in each second.
        EXPECT_LE(lines, 5 + 2 * seconds) << ::testing::PrintToString(Log.Lines);
    }
    EXPECT_EQ(watcher.Socket.state(), QAbstractSocket::ConnectedState);
}

// The host's own client plays every computer general's turn at full speed:
// however long its burst, it is never counted.
TEST_F(GameHostGuard, TheHostsOwnClientIsNeverCutOff) {
    SetUpSmallBoard();
    OwnId = 1;
    RawClient& own = Connect(1);
    LogOn(own, "hostman", 1);
    RawClient& watcher = Observer(2, "watcher");
    own.Clear();
    std::string burst;
    const int moves = 1500;
    for (int i = 0; i < moves; ++i) {
        // One army from 14 to 13 and back, for general 2 on turn.
        burst += i % 2 == 0 ? MoveNotice("XJ4_TRAN", 13, 14, 6, 19, 1) : MoveNotice("XJ4_TRAN", 14, 13, 20, 5, 1);
        burst += ThinkingNotice("");
    }
    own.Send(burst);
    // However slowly a loaded machine gets through them: a stall ends the
    // wait, not a time.
    const auto confirmed = [&] { return own.Count("XJ4_CONF"); };
    ASSERT_TRUE(WaitWhileComing([&] { return confirmed() == 2 * moves; }, confirmed))
        << confirmed() << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(own.Socket.state(), QAbstractSocket::ConnectedState);
    // The watcher's copies come in at his own pace.
    const auto copies = [&] { return watcher.Count("XJ4_TRAN"); };
    EXPECT_TRUE(WaitWhileComing([&] { return copies() == moves; }, copies)) << copies();
    EXPECT_FALSE(Logged("Host: 127.0.0.1 Too Many Messages. Connection Closed. "));
}

TEST_F(GameHostGuard, TypingPaceChatIsNeverCutOff) {
    RawClient& ann = Observer(1, "ann");
    // A long line every few milliseconds, far faster than anyone types.
    for (int i = 0; i < 60; ++i) {
        ann.Send(ChatTextMessage(std::string(1000, 't')));
        QTest::qWait(5);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Texts(ann).size() == 60; }, kWaitMs))
        << Texts(ann).size() << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(ann.Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(Logged("Host: 127.0.0.1 Too Many Messages. Connection Closed. "));
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// Requests other than chat are counted too: a flood of any of them is cut
// off like a chat flood, and none answers a player who is already in.
TEST_F(GameHostGuard, AFloodOfOtherRequestsIsDroppedAndAStatusQueryAnswersOnlyDuringTheLogon) {
    struct Case {
        const char* What;
        std::string Request;
    };
    const std::vector<Case> cases = {
        {"thinking", ThinkingNotice("In South America")},
        {"save for transfer", SaveForTransferRequest()},
        {"status", PlayerStatusQuery("flood")},
    };
    HoldTheClock();
    RawClient& watcher = Observer(1, "watcher");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each flooder in turn takes the connection the last one left, from
        // an address of its own so that its lines stand apart.
        const std::string from = "127.0.0." + std::to_string(10 + n++);
        RawClient& flood = Observer(2, "flood", from);
        watcher.Clear();
        // One query after the logon: no answer (nor user list to everyone).
        SendAndSettle(flood, PlayerStatusQuery("flood"));
        EXPECT_EQ(flood.Count("XJ4_PSTA"), 0);
        EXPECT_EQ(flood.Count("XJ4_LIST"), 0);
        const int savesBefore = Saves;
        std::string burst;
        for (int i = 0; i < 3000; ++i) burst += c.Request;
        flood.Send(burst);
        ASSERT_TRUE(WaitClosed(flood)) << ::testing::PrintToString(Log.Lines);
        EXPECT_TRUE(WaitLogged("Host: " + from + " Too Many Messages. Connection Closed. "));
        EXPECT_LT(watcher.Count("XJ4_THIN"), 1000);
        EXPECT_LT(Saves - savesBefore, 1000);
    }
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// While others log on and leave again and again (observers from one
// address, a general taken and left from three), each newcomer's logon is
// answered at once with his welcome, never told to wait for theirs.
TEST_F(GameHostGuard, ANewcomerIsWelcomedAtOnceWhileOthersChurn) {
    // The host's clock stands still: the churners' rates bite however slowly
    // a loaded machine lets them churn.
    HoldTheClock();
    PromptAnswered = true;
    RawClient& watcher = Observer(1, "watcher", "127.0.0.2");
    const double start = Pacer.Clock;
    TakeAndLeave observers(
        Server->LocalPort(), 9, 0, [](int) { return std::string("127.0.0.20"); },
        [](int k) { return "churn" + std::to_string(k); });
    TakeAndLeave taker(
        Server->LocalPort(), 4, 0, [](int k) { return "127.0.0." + std::to_string(21 + k % 3); },
        [](int) { return std::string("taker"); });
    // The churn in full swing: both have logged on as often in a row as
    // they may and are told to wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return observers.ToldToWait > 0 && taker.ToldToWait > 0; }, kWaitMs))
        << observers.Cycles << " " << taker.Cycles << ::testing::PrintToString(Log.Lines);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        RawClient newcomer(Server->LocalPort(), "127.0.0." + std::to_string(40 + k));
        ASSERT_TRUE(WaitConnected(newcomer));
        const int toldBefore = observers.ToldToWait + taker.ToldToWait;
        newcomer.Send(LogOnRequest("newcomer" + std::to_string(k)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return newcomer.Count("XJ4_CNCT") == 1; }, kWaitMs));
        EXPECT_EQ(newcomer.Messages().front(), "XJ4_CNCT|Welcome, newcomer" + std::to_string(k) + ".");
        EXPECT_EQ(newcomer.Received.find("Sorry"), std::string::npos) << newcomer.Received;
        // The others went on churning meanwhile.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return observers.ToldToWait + taker.ToldToWait > toldBefore; }, kWaitMs));
    }
    // The churners were let in a few times and then told to wait: no more
    // than their rates allow in a row, as the host's clock stood still.
    ASSERT_EQ(Pacer.Clock, start);
    EXPECT_GE(observers.Cycles, 1);
    EXPECT_LE(observers.Cycles, AddressLogonsInARow);
    EXPECT_GT(observers.ToldToWait, 0);
    EXPECT_LE(taker.Cycles, NameLogonsInARow);
    EXPECT_EQ(watcher.Socket.state(), QAbstractSocket::ConnectedState);
}

}  // namespace
}  // namespace host_test

// The game host on loopback with honest players beside a hostile one: how
// long the player on turn waits from writing a move (checked on the host's
// tables and relayed to everybody) to reading the host's confirmation, and
// how long a newcomer waits from asking to log on until he is welcomed.
// The honest player moves at a brisk pace (a move every 40 ms); the hostile
// one never stops: when the host drops it, it connects again at once.
//
// - SlowReaderAndFlooder: 31 logged-on clients, one of which stops reading
//   and one of which floods the Hot Line room.
// - RefusedMoveFlood: an observer who writes moves out of turn.
// - LogonFlood: a connection that writes logon after logon.
// - RestallingLogon: a stranger who logs on and then says nothing, again
//   as soon as the host has dropped him.
// - RestallingFromNewAddresses: the same, each time from a new address and
//   under a new name, asking again at once when told to wait.
// - ObserverCrowd: a stranger who keeps connecting as observers, forty
//   connections a second from forty addresses, each asking who is on once a
//   second; the honest observers say nothing.
//
// - HonestPlayBesideACrowd: many hostile peers from many addresses, each
//   within its own allowance, together costing the host what one cannot:
//   ten observers spending their whole chat allowance at once (six lines of
//   15,900 characters), together, each time it has come back; 22 observers on two
//   addresses asking for the game to be saved for a transfer at the
//   allowed rate; 30 addresses sending logons with a bad name, each a
//   different line of the log; eight observers from as many addresses
//   logging on and leaving again and again. The first honest observer is
//   the host's own client here; honest_dropped counts the honest
//   connections the host let go (none should be), game_writes the times the
//   game file was written, log_lines the host's status lines, hostile_messages
//   what the crowd sent in all.
//
// Counters: moves median_ms, p99_ms, max_ms; newcomers' logons
// logon_median_ms, logon_max_ms and how often one was told another logon was
// under way (logon_busy; the newcomer then asks again at once); how often
// the hostile peer was dropped and came back (hostile_drops); how many of the
// honest players and observers the host closed (honest_closed).
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_board.h"
#include "netplay/game_host.h"
#include "platform/qt_pacer.h"
#include "platform/qt_tcp.h"
#include "rules/app_state.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MovePauseMs = 40;
constexpr int MovesPerNewcomer = 50;
constexpr int LinesPerTick = 20;

double Percentile(std::vector<double> times, double p) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(times.size() - 1));
    return times[at];
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Lets events run for `ms` milliseconds.
void PumpFor(int ms) {
    const auto start = Clock::now();
    while (Since(start) * 1000 < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A client socket from a loopback address of its own that gathers what it
// reads (or throws it away).
std::unique_ptr<QTcpSocket> Open(quint16 port, int address, std::string* received) {
    auto socket = std::make_unique<QTcpSocket>();
    QTcpSocket* raw = socket.get();
    raw->bind(QHostAddress(QString("127.0.0.%1").arg(address)));
    QObject::connect(raw, &QTcpSocket::readyRead, [raw, received] {
        const QByteArray bytes = raw->readAll();
        if (received) received->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
    raw->connectToHost("127.0.0.1", port);
    raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return socket;
}

void Write(QTcpSocket& socket, const std::string& text) {
    socket.write(text.data(), static_cast<qint64>(text.size()));
    socket.flush();
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The status log and the real clock the host runs on, while it lives.
struct HostSurroundings {
    HostSurroundings() {
        InstallStatusLog(&Log);
        InstallPacer(&Clock);
    }
    ~HostSurroundings() {
        InstallStatusLog(nullptr);
        InstallPacer(nullptr);
    }
    QuietLog Log;
    QtPacer Clock;
};

// The host with its honest players, logged on as its tables hold them: the
// mover (general 2, on turn) and `observers` more, each from an address of
// its own.
class HonestTable {
public:
    // `home`: the observers share the mover's address.
    explicit HonestTable(int observers, bool home = false) : Host(Server) {
        ResetInternetState();
        // The host drops a peer that reads nothing this long, and a logon
        // under way this long twice.
        NetTimeout = 2;
        Server.SetLocalPort(0);
        Server.SetListening(true);
        SetUpHostBenchBoard(Host);
        for (int id = 1; id <= observers + 1; ++id) {
            Clients.push_back(Open(Port(), home ? 2 : 1 + id, id == 1 ? &MoverReceived : nullptr));
            while (!Server.Connected(id)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(id)];
            slot.State = SlotLoggedOn;
            slot.PlayerSlot = static_cast<std::int16_t>(id == 1 ? 2 : 9);
            slot.UserName = "user" + std::to_string(id);
        }
    }

    quint16 Port() const { return static_cast<quint16>(Server.LocalPort()); }

    // One army there or back between the mover's two countries; the seconds
    // until the host's confirmation, or a negative number after 120.
    double Move() {
        if (Toward13) {
            ++Armies13;
            --Armies14;
        } else {
            --Armies13;
            ++Armies14;
        }
        const std::string notice = Toward13 ? MoveNotice("XJ4_TRAN", 13, 14, Armies13, Armies14, 1)
                                            : MoveNotice("XJ4_TRAN", 14, 13, Armies14, Armies13, 1);
        Toward13 = !Toward13;
        MoverReceived.clear();
        const auto start = Clock::now();
        Write(*Clients.front(), notice);
        while (MoverReceived.find(Confirmation()) == std::string::npos) {
            Pump();
            if (Since(start) > 120) return -1;
        }
        return Since(start);
    }

    // A newcomer from an address never seen before asks to log on, again
    // `busyPauseMs` later when told another logon is under way (at once, or
    // as the player's program does: 15 seconds, four asks at most); the
    // seconds until he is welcomed (negative after 30, or once he gave up).
    // He then watches a moment and leaves.
    double NewLogon(int& busy, int busyPauseMs = 5) {
        std::string received;
        auto socket = Open(Port(), 100 + Newcomers % 150, &received);
        const std::string name = "newcomer" + std::to_string(Newcomers++);
        const auto start = Clock::now();
        while (socket->state() != QAbstractSocket::ConnectedState && Since(start) < 30) Pump();
        double welcomed = -1;
        const double giveUp = busyPauseMs > 5 ? 4.0 * busyPauseMs / 1000 : 30;
        int asks = 0;
        while (welcomed < 0 && Since(start) < giveUp && socket->state() == QAbstractSocket::ConnectedState &&
               (busyPauseMs <= 5 || asks++ < 4)) {
            received.clear();
            Write(*socket, LogOnRequest(name));
            while (Count(received, "XJ4_CNCT") == 0 && Since(start) < 30 &&
                   socket->state() == QAbstractSocket::ConnectedState)
                Pump();
            if (received.find("Welcome") != std::string::npos) {
                welcomed = Since(start);
            } else if (received.find("Another Player") != std::string::npos) {
                ++busy;
                PumpFor(busyPauseMs);
            } else {
                break;
            }
        }
        if (welcomed >= 0) {
            Write(*socket, GeneralChoiceNotice(9, name, "XJV 5.00") + PlayerStatusQuery(name));
            const auto done = Clock::now();
            while (Count(received, "XJ4_CONF") < 4 && Since(done) < 5) Pump();
        }
        socket->disconnectFromHost();
        return welcomed;
    }

    HostSurroundings Surroundings;
    QtTcpServer Server;
    GameHost Host;
    std::vector<std::unique_ptr<QTcpSocket>> Clients;
    std::string MoverReceived;

private:
    int Armies13 = 50;
    int Armies14 = 50;
    bool Toward13 = true;
    int Newcomers = 0;
};

enum class Hostile { RefusedMoveFlood, LogonFlood, RestallingLogon, RestallingFromNewAddresses, ObserverCrowd };

// The hostile peer, from an address of its own: it begins again the moment
// the host drops it.
class HostilePeer {
public:
    HostilePeer(quint16 port, Hostile kind) : Port(port), Kind(kind) {
        QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
        Ticker.start(0);
        Connect();
    }
    ~HostilePeer() {
        Ticker.stop();
        if (Socket) Socket->disconnect();
    }
    int Drops = 0;

private:
    void Connect() {
        const bool moving = Kind == Hostile::RestallingFromNewAddresses;
        ++Tries;
        Name = moving ? "stranger" + std::to_string(Tries) : "stranger";
        Socket = Open(Port, moving ? 20 + Tries % 40 : 66, moving ? &Received : nullptr);
        Received.clear();
        QTcpSocket* raw = Socket.get();
        QObject::connect(raw, &QTcpSocket::connected, [this] { Begin(); });
        if (moving) {
            // Told to wait, it asks again at once.
            QObject::connect(raw, &QTcpSocket::readyRead, [this] {
                if (Received.find("Another Player") == std::string::npos) return;
                Received.clear();
                Write(*Socket, LogOnRequest(Name));
            });
        }
        QObject::connect(raw, &QTcpSocket::disconnected, [this] {
            ++Drops;
            // Not inside the socket's own signal; never after this peer.
            QTimer::singleShot(0, &Ticker, [this] {
                Socket->disconnect();
                Socket.release()->deleteLater();
                Connect();
            });
        });
    }
    void Begin() {
        if (Kind == Hostile::RefusedMoveFlood) {
            Write(*Socket, LogOnRequest("mover66") + GeneralChoiceNotice(9, "mover66", "XJV 5.00") +
                               PlayerStatusQuery("mover66"));
        } else if (Kind == Hostile::RestallingLogon || Kind == Hostile::RestallingFromNewAddresses) {
            Write(*Socket, LogOnRequest(Name));
        }
    }
    void Tick() {
        if (!Socket || Socket->state() != QAbstractSocket::ConnectedState || Socket->bytesToWrite() > 64 * 1024) return;
        std::string burst;
        if (Kind == Hostile::RefusedMoveFlood) {
            for (int i = 0; i < LinesPerTick; ++i) burst += MoveNotice("XJ4_ASSI", 14, 14, 50, 50, 1);
        } else if (Kind == Hostile::LogonFlood) {
            for (int i = 0; i < LinesPerTick; ++i) burst += LogOnRequest("flooder");
        }
        if (!burst.empty()) Socket->write(burst.data(), static_cast<qint64>(burst.size()));
    }

    quint16 Port;
    Hostile Kind;
    std::unique_ptr<QTcpSocket> Socket;
    QTimer Ticker;
    int Tries = 0;
    std::string Name;
    std::string Received;
};

// A stranger who keeps connecting as observers from a few addresses and
// speaks now and then, so that none of his connections is ever the silent
// one; every connection the host closes is simply let go.
class ObserverCrowd {
public:
    explicit ObserverCrowd(quint16 port) : Port(port) {
        QObject::connect(&Arrivals, &QTimer::timeout, [this] { Arrive(); });
        Arrivals.start(25);
        QObject::connect(&Talk, &QTimer::timeout, [this] { Speak(); });
        Talk.start(1000);
    }
    ~ObserverCrowd() {
        Arrivals.stop();
        Talk.stop();
        for (auto& socket : Sockets) socket->disconnect();
    }
    int Closed = 0;

private:
    void Arrive() {
        const std::string name = "crowd" + std::to_string(Count);
        auto socket = Open(Port, 60 + Count % 40, nullptr);
        ++Count;
        QTcpSocket* raw = socket.get();
        QObject::connect(raw, &QTcpSocket::connected, [raw, name] {
            Write(*raw, LogOnRequest(name) + GeneralChoiceNotice(9, name, "XJV 5.00") + PlayerStatusQuery(name));
        });
        QObject::connect(raw, &QTcpSocket::disconnected, [this] { ++Closed; });
        Sockets.push_back(std::move(socket));
        // Those the host let go are forgotten.
        std::erase_if(Sockets, [](const std::unique_ptr<QTcpSocket>& s) {
            if (s->state() != QAbstractSocket::UnconnectedState) return false;
            s->disconnect();
            return true;
        });
    }
    void Speak() {
        const std::string who = WhoIsOnRequest("crowd");
        for (auto& socket : Sockets)
            if (socket->state() == QAbstractSocket::ConnectedState) Write(*socket, who);
    }
    quint16 Port;
    QTimer Arrivals;
    QTimer Talk;
    std::vector<std::unique_ptr<QTcpSocket>> Sockets;
    int Count = 0;
};

void Report(benchmark::State& state, const std::vector<double>& moves, const std::vector<double>& logons, int busy) {
    state.counters["median_ms"] = Percentile(moves, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(moves, 0.99) * 1e3;
    state.counters["max_ms"] = Percentile(moves, 1.0) * 1e3;
    if (!logons.empty()) {
        state.counters["logon_median_ms"] = Percentile(logons, 0.5) * 1e3;
        state.counters["logon_max_ms"] = Percentile(logons, 1.0) * 1e3;
        state.counters["logon_busy"] = busy;
    }
}

// A move, timed, then the pause an honest player leaves before the next.
bool TimedMove(benchmark::State& state, HonestTable& table, std::vector<double>& moves) {
    const double seconds = table.Move();
    if (seconds < 0) {
        state.SkipWithError("no confirmation within 120 seconds");
        return false;
    }
    state.SetIterationTime(seconds);
    moves.push_back(seconds);
    PumpFor(MovePauseMs);
    return true;
}

// Timed moves, and a newcomer's logon after every MovesPerNewcomer of them;
// `afterMove` runs after each move.
void PlayWithNewcomers(benchmark::State& state, HonestTable& table, const std::function<void()>& afterMove = {},
                       int busyPauseMs = 5) {
    std::vector<double> moves;
    std::vector<double> logons;
    int busy = 0;
    int gaveUp = 0;
    int n = 0;
    for (auto _ : state) {
        if (!TimedMove(state, table, moves)) break;
        if (afterMove) afterMove();
        if (++n % MovesPerNewcomer != 0) continue;
        const double welcomed = table.NewLogon(busy, busyPauseMs);
        if (welcomed < 0 && busyPauseMs > 5) {
            ++gaveUp;
            continue;
        }
        if (welcomed < 0) {
            state.SkipWithError("a newcomer was not welcomed within 30 seconds");
            break;
        }
        logons.push_back(welcomed);
    }
    Report(state, moves, logons, busy);
    if (busyPauseMs > 5) state.counters["newcomers_gave_up"] = gaveUp;
}

void HonestPlayUnder(benchmark::State& state) {
    const auto kind = static_cast<Hostile>(state.range(0));
    static const char* const Names[] = {"refused-move flood", "logon flood", "re-stalling logon",
                                        "re-stalling logon from new addresses", "observer crowd"};
    state.SetLabel(Names[state.range(0)]);
    HonestTable table(7);
    std::unique_ptr<HostilePeer> hostile;
    std::unique_ptr<ObserverCrowd> crowd;
    if (kind == Hostile::ObserverCrowd) {
        crowd = std::make_unique<ObserverCrowd>(table.Port());
    } else {
        hostile = std::make_unique<HostilePeer>(table.Port(), kind);
    }
    // Its logon has run out once before anything is timed: a stranger who
    // has been at it for a while. The crowd has filled the host.
    if (kind == Hostile::RestallingLogon) {
        const auto start = Clock::now();
        while (hostile->Drops == 0 && Since(start) < 30) PumpFor(10);
    } else {
        PumpFor(kind == Hostile::ObserverCrowd ? 3000 : 1000);
    }
    PlayWithNewcomers(state, table);
    state.counters["hostile_drops"] = hostile ? hostile->Drops : crowd->Closed;
    int honestClosed = 0;
    for (const auto& client : table.Clients)
        honestClosed += client->state() == QAbstractSocket::ConnectedState ? 0 : 1;
    state.counters["honest_closed"] = honestClosed;
}

void SlowReaderAndFlooder(benchmark::State& state) {
    constexpr int SlowReader = 2;  // reads nothing
    constexpr int Flooder = 3;  // writes chat lines as fast as it can
    HonestTable table(0);
    for (int id = 2; id <= MaxConnections - 1; ++id) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = socket.get();
        raw->bind(QHostAddress(QString("127.0.0.%1").arg(1 + id)));
        if (id == SlowReader) {
            // Small buffers at its end: what the host sends it soon waits
            // on the host's side, as with a peer that stopped reading.
            raw->setReadBufferSize(4096);
            raw->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        } else {
            QObject::connect(raw, &QTcpSocket::readyRead, [raw] { raw->readAll(); });
        }
        raw->connectToHost("127.0.0.1", table.Port());
        while (!table.Server.Connected(id)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(id)];
        slot.State = SlotLoggedOn;
        slot.PlayerSlot = 9;
        slot.UserName = "user" + std::to_string(id);
        table.Clients.push_back(std::move(socket));
    }
    QTcpSocket& flooder = *table.Clients[Flooder - 1];
    const std::string line = ChatTextMessage(std::string(60, 'x'));
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, [&] {
        // Only as much as the link takes at once, as a program that writes
        // without end would.
        if (flooder.bytesToWrite() > 64 * 1024) return;
        for (int i = 0; i < LinesPerTick; ++i) flooder.write(line.data(), static_cast<qint64>(line.size()));
    });
    flood.start(0);
    std::vector<double> moves;
    for (auto _ : state) {
        if (!TimedMove(state, table, moves)) break;
    }
    flood.stop();
    Report(state, moves, {}, 0);
    // Whether the host let the two go by the end (1) or still serves them.
    state.counters["slow_reader_dropped"] = table.Server.Connected(SlowReader) ? 0 : 1;
    state.counters["flooder_dropped"] = table.Server.Connected(Flooder) ? 0 : 1;
}

enum class Crowd { ChatBursts, GameRequests, LogLines, ObserverChurn };

// An observer's whole chat allowance comes back in about 24 seconds.
constexpr double ChatBurstSeconds = 25;

// A hostile crowd: `size` peers, each from an address of its own or a few
// sharing one, each coming back the moment the host drops it.
class HostileCrowd {
public:
    HostileCrowd(quint16 port, Crowd kind) : Port(port), Kind(kind) {
        const int size = kind == Crowd::ChatBursts      ? 10
                         : kind == Crowd::GameRequests  ? 22
                         : kind == Crowd::LogLines      ? 30
                                                        : 8;
        Members.resize(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) Connect(i);
        QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
        Ticker.start(Kind == Crowd::ChatBursts ? 250 : 31);
    }
    ~HostileCrowd() {
        Ticker.stop();
        for (Member& m : Members)
            if (m.Socket) m.Socket->disconnect();
    }
    int Drops = 0;
    int Messages = 0;  // sent in all

private:
    struct Member {
        std::unique_ptr<QTcpSocket> Socket;
        std::string Received;
        bool LoggedOn = false;
        int Sent = 0;  // lines or requests so far
        Clock::time_point Since;
    };
    int AddressOf(int i) const {
        // Game requests come from two addresses, eleven each.
        return Kind == Crowd::GameRequests ? 70 + i % 2 : 70 + i;
    }
    std::string NameOf(int i) const { return "crowd" + std::to_string(i); }
    void Connect(int i) {
        Member& m = Members[static_cast<std::size_t>(i)];
        m = Member{};
        m.Socket = Open(Port, AddressOf(i), &m.Received);
        QTcpSocket* raw = m.Socket.get();
        QObject::connect(raw, &QTcpSocket::connected, [this, i] { Begin(i); });
        QObject::connect(raw, &QTcpSocket::disconnected, [this, i] {
            ++Drops;
            QTimer::singleShot(0, &Ticker, [this, i] {
                Member& gone = Members[static_cast<std::size_t>(i)];
                gone.Socket->disconnect();
                gone.Socket.release()->deleteLater();
                Connect(i);
            });
        });
    }
    // A logon as an observer, all in one write.
    void LogOn(int i) {
        Member& m = Members[static_cast<std::size_t>(i)];
        m.Received.clear();
        m.Since = Clock::now();
        Write(*m.Socket, LogOnRequest(NameOf(i)) + GeneralChoiceNotice(9, NameOf(i), "XJV 5.00") +
                             PlayerStatusQuery(NameOf(i)));
        Messages += 3;
    }
    void Begin(int i) {
        if (Kind != Crowd::LogLines) LogOn(i);
    }
    void Tick() {
        for (int i = 0; i < static_cast<int>(Members.size()); ++i) {
            Member& m = Members[static_cast<std::size_t>(i)];
            if (!m.Socket || m.Socket->state() != QAbstractSocket::ConnectedState) continue;
            if (Kind == Crowd::LogLines) {
                // About the allowance's rate: a logon each tick, each with a
                // name of its own.
                Write(*m.Socket, LogOnRequest("bad<" + std::to_string(i) + "-" + std::to_string(m.Sent++) + ">"));
                ++Messages;
                continue;
            }
            if (!m.LoggedOn) {
                if (Count(m.Received, "XJ4_CONF") >= 4) {
                    m.LoggedOn = true;
                } else if (m.Received.find("Sorry") != std::string::npos || Since(m.Since) > 5) {
                    LogOn(i);  // another logon was under way: again
                }
                continue;
            }
            if (Kind == Crowd::ObserverChurn) {
                // In and out again at once.
                m.Socket->disconnectFromHost();
            } else if (Kind == Crowd::GameRequests) {
                // The first tick spends the burst, each later one about
                // what came back meanwhile.
                std::string requests;
                for (int n = m.Sent == 0 ? 700 : 1; n > 0; --n, ++Messages) requests += SaveForTransferRequest();
                Write(*m.Socket, requests);
                ++m.Sent;
            } else if (Kind == Crowd::ChatBursts) {
                // Six long lines at once, all of them together, again each
                // time the allowance is whole again.
                if (Since(m.Since) < ChatBurstSeconds * m.Sent) continue;
                std::string chat;
                for (int n = 0; n < 6; ++n) chat += ChatTextMessage(std::string(15900, 'c'));
                Write(*m.Socket, chat);
                ++m.Sent;
                Messages += 6;
            }
        }
    }

    quint16 Port;
    Crowd Kind;
    std::vector<Member> Members;
    QTimer Ticker;
};

// Valid game tables for the online save: the bench board, written to a
// folder of its own.
class SavedBenchGame {
public:
    SavedBenchGame() : Folder(std::filesystem::temp_directory_path() / "zarvania_bench_host") {
        std::filesystem::create_directories(Folder);
        SavedAppPath = AppPath;
        AppPath = Folder.string();
        InternetMode = 1;
        OnlineSaveSlot = 1;
        TurnNumber = 1;
        Difficulty = 1;
        for (int c = 1; c <= MaxCountries; ++c) Countries[c].Ideology = static_cast<std::int16_t>(1 + c % MaxGenerals);
        for (int g = 1; g <= MaxGenerals; ++g) {
            Player& general = Players[g];
            general.Kind = g == 1 ? PlayerKindHuman : PlayerKindComputer;
            general.Ideology = general.Photo = general.Flag = static_cast<std::int16_t>(g);
        }
        // Each whole write is renamed from a fresh hidden name.
        Watch = ::inotify_init1(IN_NONBLOCK);
        ::inotify_add_watch(Watch, Folder.c_str(), IN_MOVED_FROM);
    }
    ~SavedBenchGame() {
        ::close(Watch);
        InternetMode = 0;
        AppPath = SavedAppPath;
        std::filesystem::remove_all(Folder);
    }
    // The times the game file was written so far; read often enough that
    // the system's queue of events does not overflow.
    int Writes() {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(Watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::string(event->name).starts_with(".savedorbalgame.001.")) ++Written;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return Written;
    }

private:
    std::filesystem::path Folder;
    std::string SavedAppPath;
    int Watch = -1;
    int Written = 0;
};

void HonestPlayBesideACrowd(benchmark::State& state) {
    const auto kind = static_cast<Crowd>(state.range(0));
    static const char* const Names[] = {"observers' chat bursts", "game requests from two addresses",
                                        "bad logons from 30 addresses", "observer churn"};
    state.SetLabel(Names[state.range(0)]);
    HonestTable table(7);
    SavedBenchGame game;
    // The first honest observer is the host's own client.
    table.Host.Hooks.IsOwnClientConnection = [](int id) { return id == 2; };
    int honestDropped = 0;
    for (int id = 1; id <= 8; ++id) {
        QObject::connect(table.Clients[static_cast<std::size_t>(id - 1)].get(), &QTcpSocket::disconnected,
                         [&honestDropped] { ++honestDropped; });
    }
    HostileCrowd crowd(table.Port(), kind);
    PumpFor(1000);
    // The system keeps a bounded queue of the writes' events: read on the way.
    PlayWithNewcomers(state, table, [&game] { game.Writes(); });
    state.counters["hostile_drops"] = crowd.Drops;
    state.counters["hostile_messages"] = crowd.Messages;
    state.counters["honest_dropped"] = honestDropped;
    state.counters["game_writes"] = game.Writes();
    state.counters["log_lines"] = static_cast<double>(table.Surroundings.Log.Lines);
}

enum class Attack { None, SlowLogonsFromNewAddresses, SlowLogonsFromOne, RefusedLogons, StrangersBesideHome, Churn };

// One attacker within the host's allowances, on a timer of its own:
// - slow logons: a logon after another, each step at 85 % of the time the
//   host allows it, the status asked last, the next begun at once, from a
//   new address each time or all from one;
// - refused logons: a connection from each of 80 addresses, a new one every
//   fifth of a second, each asking to log on under a name the host refuses,
//   again every 8 seconds;
// - strangers beside home: single connections from 80 addresses, one every
//   fifth of a second, each logging on to watch, while the honest observers
//   share the players' address;
// - churn: observers logging on and leaving again at once from one address,
//   and a general taken and left again from three, as fast as the host
//   answers.
class Attacker {
public:
    Attacker(quint16 port, Attack kind) : Port(port), Kind(kind) {
        QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
        Ticker.start(Kind == Attack::RefusedLogons || Kind == Attack::StrangersBesideHome ? 200 : 20);
    }
    ~Attacker() {
        Ticker.stop();
        for (auto& m : Members)
            if (m->Socket) m->Socket->disconnect();
    }
    int Logons = 0;  // welcomed
    int ToldToWait = 0;
    int Closed = 0;  // by the host

private:
    struct Member {
        std::unique_ptr<QTcpSocket> Socket;
        std::string Received;
        std::string Name;
        int Step = -1;  // of a slow logon; -1: not welcomed yet
        Clock::time_point Due;
        Clock::time_point Asked;
        bool Churning = false;
    };
    Member& Fresh(int address, const std::string& name) {
        Members.push_back(std::make_unique<Member>());
        Member& m = *Members.back();
        m.Name = name;
        m.Socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = m.Socket.get();
        raw->bind(QHostAddress(QString::fromStdString(AddressOf(address))));
        QObject::connect(raw, &QTcpSocket::readyRead, [raw, &m] {
            const QByteArray bytes = raw->readAll();
            m.Received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        });
        QObject::connect(raw, &QTcpSocket::disconnected, [this, &m] {
            if (!m.Churning) ++Closed;
        });
        raw->connectToHost("127.0.0.1", Port);
        raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m.Due = m.Asked = Clock::now();
        return m;
    }
    static std::string AddressOf(int n) {
        return "127.0." + std::to_string(2 + n / 250) + "." + std::to_string(1 + n % 250);
    }
    static bool Up(const Member& m) { return m.Socket && m.Socket->state() == QAbstractSocket::ConnectedState; }
    void Tick() {
        const auto now = Clock::now();
        // Forget those gone.
        std::erase_if(Members, [](const std::unique_ptr<Member>& m) {
            if (m->Socket && m->Socket->state() != QAbstractSocket::UnconnectedState) return false;
            if (m->Socket) {
                m->Socket->disconnect();
                m->Socket.release()->deleteLater();
            }
            return true;
        });
        switch (Kind) {
            case Attack::SlowLogonsFromNewAddresses:
            case Attack::SlowLogonsFromOne: SlowLogons(now); break;
            case Attack::RefusedLogons: {
                for (auto& each : Members) {
                    Member& m = *each;
                    if (Up(m) && now - m.Asked > std::chrono::seconds(8)) {
                        Write(*m.Socket, LogOnRequest(m.Name));
                        m.Asked = now;
                    }
                }
                Member& m = Fresh(Opened % 80, "bad<" + std::to_string(Opened) + ">");
                ++Opened;
                QTcpSocket* raw = m.Socket.get();
                const std::string logon = LogOnRequest(m.Name);
                QObject::connect(raw, &QTcpSocket::connected, [raw, logon] { Write(*raw, logon); });
                break;
            }
            case Attack::StrangersBesideHome: {
                Member& m = Fresh(Opened % 80, "single" + std::to_string(Opened));
                ++Opened;
                QTcpSocket* raw = m.Socket.get();
                const std::string logon =
                    LogOnRequest(m.Name) + GeneralChoiceNotice(9, m.Name, "XJV 5.00") + PlayerStatusQuery(m.Name);
                QObject::connect(raw, &QTcpSocket::connected, [raw, logon] { Write(*raw, logon); });
                break;
            }
            case Attack::Churn: Churn(); break;
            case Attack::None: break;
        }
    }
    void SlowLogons(Clock::time_point now) {
        if (Members.empty()) {
            const int address = Kind == Attack::SlowLogonsFromOne ? 0 : Opened;
            Member& m = Fresh(address, "stranger");
            ++Opened;
            QTcpSocket* raw = m.Socket.get();
            QObject::connect(raw, &QTcpSocket::connected, [raw] { Write(*raw, LogOnRequest("stranger")); });
            return;
        }
        Member& m = *Members.front();
        if (!Up(m)) return;
        if (m.Step < 0) {
            if (m.Received.find("Welcome") == std::string::npos) return;
            ++Logons;
            m.Step = 0;
            m.Due = now + std::chrono::milliseconds(static_cast<int>(850 * LogonStepSeconds(0)));
            return;
        }
        if (now < m.Due) return;
        static const std::string steps[] = {SaveForTransferRequest(), GameTransferRequest("stranger"),
                                            GeneralChoiceNotice(9, "stranger", "XJV 5.00"), SaveForTransferRequest(),
                                            GameTransferRequest("stranger"), PlayerStatusQuery("stranger")};
        Write(*m.Socket, steps[m.Step]);
        if (++m.Step == 6) {
            // Done: he leaves, and the next begins at once.
            m.Churning = true;
            m.Socket->disconnectFromHost();
            return;
        }
        m.Due = now + std::chrono::milliseconds(static_cast<int>(850 * LogonStepSeconds(m.Step)));
    }
    void Churn() {
        // One churning observer from one address, one taker from three, each
        // back the moment he is done or told to wait.
        for (const int who : {0, 1}) {
            const auto busy = std::find_if(Members.begin(), Members.end(), [who](const std::unique_ptr<Member>& m) {
                return m->Name.starts_with(who == 0 ? "churn" : "taker");
            });
            if (busy != Members.end()) {
                Member& m = **busy;
                if (!Up(m)) continue;
                const bool waiting = m.Received.find("Sorry") != std::string::npos;
                if (!waiting && Count(m.Received, "XJ4_CONF") < 4) continue;
                ++(waiting ? ToldToWait : Logons);
                m.Churning = true;
                m.Socket->abort();
                continue;
            }
            const bool observer = who == 0;
            Member& m = Fresh(observer ? 100 : 101 + Opened % 3, observer ? "churn" + std::to_string(Opened) : "taker");
            ++Opened;
            QTcpSocket* raw = m.Socket.get();
            const std::string logon = LogOnRequest(m.Name) + GeneralChoiceNotice(observer ? 9 : 4, m.Name, "XJV 5.00") +
                                      PlayerStatusQuery(m.Name);
            QObject::connect(raw, &QTcpSocket::connected, [raw, logon] { Write(*raw, logon); });
        }
    }

    quint16 Port;
    Attack Kind;
    QTimer Ticker;
    std::vector<std::unique_ptr<Member>> Members;
    int Opened = 0;
};

void HonestPlayBesideAnAttack(benchmark::State& state) {
    const auto kind = static_cast<Attack>(state.range(0));
    static const char* const Names[] = {"no attack",
                                        "slow logons, a new address each",
                                        "slow logons, all from one address",
                                        "refused logons from 80 addresses",
                                        "strangers beside observers at the players' home",
                                        "observer churn from one address, take-and-leave from three"};
    state.SetLabel(Names[state.range(0)]);
    // The eviction attacks need the host full: a few honest observers, and
    // the stranger fills the rest.
    HonestTable table(4, kind == Attack::StrangersBesideHome);
    table.Host.Hooks.SaveOnlineGame = [] {};
    Players[4].Kind = PlayerKindComputer;
    int honestDropped = 0;
    for (auto& client : table.Clients)
        QObject::connect(client.get(), &QTcpSocket::disconnected, [&honestDropped] { ++honestDropped; });
    std::unique_ptr<Attacker> attacker;
    if (kind != Attack::None) attacker = std::make_unique<Attacker>(table.Port(), kind);
    PumpFor(kind == Attack::RefusedLogons || kind == Attack::StrangersBesideHome ? 8000 : 2000);
    // The newcomer's program asks again 15 seconds after "Another Player Is
    // Logging On", four times at most.
    PlayWithNewcomers(state, table, {}, 15000);
    state.counters["honest_dropped"] = honestDropped;
    if (attacker) {
        state.counters["hostile_logons"] = attacker->Logons;
        state.counters["hostile_told_to_wait"] = attacker->ToldToWait;
        state.counters["hostile_closed"] = attacker->Closed;
    }
}

}  // namespace

BENCHMARK(HonestPlayBesideAnAttack)
    ->DenseRange(0, static_cast<int>(Attack::Churn))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

BENCHMARK(SlowReaderAndFlooder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(HonestPlayUnder)
    ->Arg(static_cast<int>(Hostile::RefusedMoveFlood))
    ->Arg(static_cast<int>(Hostile::LogonFlood))
    ->Arg(static_cast<int>(Hostile::RestallingLogon))
    ->Arg(static_cast<int>(Hostile::RestallingFromNewAddresses))
    ->Arg(static_cast<int>(Hostile::ObserverCrowd))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

BENCHMARK(HonestPlayBesideACrowd)
    ->Arg(static_cast<int>(Crowd::ChatBursts))
    ->Arg(static_cast<int>(Crowd::GameRequests))
    ->Arg(static_cast<int>(Crowd::LogLines))
    ->Arg(static_cast<int>(Crowd::ObserverChurn))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

int main(int argc, char** argv) { return RunHostBenchmarks(argc, argv); }

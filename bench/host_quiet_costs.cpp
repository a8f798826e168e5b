// What the game host costs its machine while nothing happens: how often its
// thread wakes and how much of a core it takes, with 31 logged-on clients in
// a process of their own (so their reading is not counted), each from an
// address of its own.
//
// - IdleHost: nobody says anything.
// - StalledReader: one client, with a 4 kB receive buffer, stops reading;
//   then another says 20 lines of 1,000 characters in the Hot Line room,
//   which the host holds back for the stalled one. Measured once the others
//   have read it all, until shortly before the host would let him go.
// - MinimalServer, MinimalServerWithTimer: a bare Qt server with the same
//   31 connections, without and with one timer of the host's sweep's pace:
//   the least a Qt program with such a timer costs.
//
// Counters: wakeups_per_s (voluntary context switches of the whole
// process), cpu_percent (user and system time of one core), and for the
// stalled reader whether he is still connected at the end (stalled_connected).
// Run it pinned, e.g. taskset -c 5 bench_host_quiet_costs; QUIET_SECONDS
// sets the measured time (20 by default).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_board.h"
#include "netplay/game_host.h"
#include "platform/qt_pacer.h"
#include "platform/qt_tcp.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"

extern char** environ;

namespace {

constexpr int Count = MaxConnections - 1;
constexpr int ChatLines = 20;
constexpr std::size_t ChatLineCharacters = 1000;

double QuietSeconds() {
    const char* set = std::getenv("QUIET_SECONDS");
    const double seconds = set ? std::atof(set) : 20.0;
    return seconds > 0 ? seconds : 20.0;
}

// Lets the program's events run for `seconds`, sleeping while there are none.
void PumpFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- the clients' process ----

// Connects `count` clients to `port`, the first from 127.0.0.2 (with a
// small receive buffer and never read when `stalled`), the others from
// 127.0.0.3 on; reads all the others' connections; on "chat" from its
// standard input the second client says the chat lines. Ends when its
// standard input closes.
int RunClients(int port, int count, bool stalled) {
    std::vector<int> sockets;
    for (int i = 0; i < count; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (i == 0 && stalled) {
            const int small = 4096;
            ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000002u + static_cast<unsigned>(i));
        ::bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return 1;
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof one);
        ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
        sockets.push_back(s);
    }
    std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
    for (int i = stalled ? 1 : 0; i < count; ++i) watched.push_back({sockets[static_cast<std::size_t>(i)], POLLIN, 0});
    char buffer[65536];
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return 1;
        if (watched[0].revents != 0) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) return 0;
            if (std::string(buffer, static_cast<std::size_t>(n)).find("chat") != std::string::npos && count > 1) {
                std::string lines;
                for (int k = 0; k < ChatLines; ++k) lines += ChatTextMessage(std::string(ChatLineCharacters, 'c'));
                const int s = sockets[1];
                ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
                ::send(s, lines.data(), lines.size(), MSG_NOSIGNAL);
                ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
            }
        }
        for (std::size_t k = 1; k < watched.size(); ++k) {
            if (watched[k].revents == 0) continue;
            const ssize_t n = ::recv(watched[k].fd, buffer, sizeof buffer, 0);
            if (n == 0) watched[k].fd = -1;  // closed by the host: no longer watched
        }
    }
}

// The clients' process, started from this program.
class ClientProcess {
public:
    ClientProcess(int port, bool stalled) {
        int in[2];
        if (::pipe(in) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        const std::string portText = std::to_string(port);
        const std::string countText = std::to_string(Count);
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--quiet-clients"),
                                const_cast<char*>(portText.c_str()), const_cast<char*>(countText.c_str()),
                                const_cast<char*>(stalled ? "1" : "0"), nullptr};
        if (posix_spawn(&Pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        Input = in[1];
    }
    ~ClientProcess() {
        ::close(Input);
        if (Pid > 0) ::waitpid(Pid, nullptr, 0);
    }
    void Say(const std::string& word) { (void)!::write(Input, word.data(), word.size()); }

private:
    pid_t Pid = -1;
    int Input = -1;
};

// ---- the measurement ----

struct Usage {
    long Switches = 0;
    double CpuSeconds = 0;
    static Usage Now() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return {usage.ru_nvcsw, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
    }
};

// Lets the program's events run for the quiet time; its wake-ups and CPU.
void MeasureQuiet(benchmark::State& state) {
    const double seconds = QuietSeconds();
    QElapsedTimer clock;
    const Usage before = Usage::Now();
    clock.start();
    PumpFor(seconds);
    const Usage after = Usage::Now();
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(elapsed);
    state.counters["wakeups_per_s"] = static_cast<double>(after.Switches - before.Switches) / elapsed;
    state.counters["cpu_percent"] = 100.0 * (after.CpuSeconds - before.CpuSeconds) / elapsed;
}

// The host with 31 clients logged on; `stalled`: the first stops reading
// and another's chat is held back for him.
void QuietHost(benchmark::State& state, bool stalled) {
    QuietLog log;
    InstallStatusLog(&log);
    // The program's own clock: the host's time-outs and log counts run on it.
    QtPacer clock;
    InstallPacer(&clock);
    ResetInternetState();
    QtTcpServer server;
    GameHost host(server);
    server.SetLocalPort(0);
    server.SetListening(true);
    SetUpHostBenchBoard(host);
    int stalledId = 0;
    {
        ClientProcess clients(server.LocalPort(), stalled);
        const auto allIn = [&] {
            for (int id = 1; id <= Count; ++id)
                if (!server.Connected(id)) return false;
            return true;
        };
        QElapsedTimer clock;
        clock.start();
        while (!allIn() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int id = 1; id <= Count; ++id) {
            ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(id)];
            slot.State = SlotLoggedOn;
            slot.PlayerSlot = 9;
            slot.UserName = "watcher" + std::to_string(id);
            if (server.RemoteHost(id) == "127.0.0.2") stalledId = id;
        }
        if (stalled) {
            clients.Say("chat\n");
            // Until the others have it all and only the stalled one's is held.
            PumpFor(2.0);
        }
        for (auto _ : state) MeasureQuiet(state);
        if (stalled) state.counters["stalled_connected"] = server.Connected(stalledId) ? 1 : 0;
    }
    PumpFor(0.2);
    InstallPacer(nullptr);
    InstallStatusLog(nullptr);
}

void IdleHost(benchmark::State& state) { QuietHost(state, false); }
BENCHMARK(IdleHost)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void StalledReader(benchmark::State& state) { QuietHost(state, true); }
BENCHMARK(StalledReader)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// A bare Qt server that accepts the 31 connections and reads them; with a
// timer of the host's sweep's pace when `timer`.
void MinimalServer(benchmark::State& state, bool timer) {
    QTcpServer server;
    std::vector<QTcpSocket*> accepted;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            accepted.push_back(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, [socket] { socket->readAll(); });
        }
    });
    server.listen(QHostAddress::Any, 0);
    QTimer sweep;
    sweep.setInterval(ConnectionSweepMilliseconds);
    QObject::connect(&sweep, &QTimer::timeout, [] {});
    if (timer) sweep.start();
    {
        ClientProcess clients(server.serverPort(), false);
        QElapsedTimer clock;
        clock.start();
        while (static_cast<int>(accepted.size()) < Count && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (auto _ : state) MeasureQuiet(state);
    }
    PumpFor(0.2);
    qDeleteAll(accepted);
}

void MinimalServerWithoutTimer(benchmark::State& state) { MinimalServer(state, false); }
BENCHMARK(MinimalServerWithoutTimer)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void MinimalServerWithTimer(benchmark::State& state) { MinimalServer(state, true); }
BENCHMARK(MinimalServerWithTimer)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--quiet-clients") == 0)
        return RunClients(std::atoi(argv[2]), std::atoi(argv[3]), std::strcmp(argv[4], "1") == 0);
    return RunHostBenchmarks(argc, argv);
}

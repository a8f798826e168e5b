// The game host under an all-out flood of connections from fresh addresses,
// each from an address the host has never seen (127.1.0.1 and on), a new
// one at once in the place of each that ends (or after a second, when the
// system has not made it by then), for FLOOD_SECONDS (180 by default). Two
// floods, one run each:
// - closed at once: FLOOD_IN_FLIGHT connections at a time (1,024 by
//   default), each closed as soon as it is made;
// - stalled logons: FLOOD_IN_FLIGHT at a time (64 by default), each asking
//   to log on under a fresh name as soon as it is made and then neither
//   reading nor going on, until the host closes it.
// Meanwhile an honest player, seated with general 2 (so no host closes him),
// says a line in the Hot Line room every 100 ms, four observers watch, and
// newcomers' programs come one after another to log on (RunNewcomers).
// The flood and the honest clients run in processes of their own, so only
// the host's own work is in the host's process, and the honest clients
// read the moment anything comes.
//
// Counters:
// - echo_p50_ms, echo_p99_ms, echo_max_ms: from the honest player writing a
//   line to reading it back, relayed by the host; echoes and echoes_lost
//   (lines that never came back);
// - longest_stall_ms: the longest the host's event loop went without running
//   a timer due every millisecond (the gap between two of its ticks);
// - memory_growth_mb: the host process's resident memory at the end less
//   that before the flood; memory_peak_growth_mb: its peak less the same;
// - flood_made: connections the flood made; host_taken: connections the host
//   took (its connected events); observers_closed: how many of the four
//   observers the host closed;
// - host_cpu_s: the host process's CPU time (user and system) over the
//   flood; host_cpu_us_per_connection: that divided by the connections it
//   took (a flood that waits in the host's queue is taken less often);
// - newcomers_in of newcomers, newcomer_connections: the newcomers who got
//   in, and the connections they made; newcomer_wait_p50_s and _max_s: how
//   long one took from his first connection until he was welcomed.
// Run it pinned to a core of its own if the machine is shared, e.g.
// taskset -c 5 bench_host_fresh_address_flood; the flood and the clients
// inherit the mask unless FLOOD_CPUS names others (e.g. FLOOD_CPUS=6,7).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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

using Clock = std::chrono::steady_clock;

constexpr int Watchers = 4;
constexpr int ChatMilliseconds = 100;

double Setting(const char* name, double fallback) {
    const char* set = std::getenv(name);
    const double value = set ? std::atof(set) : fallback;
    return value > 0 ? value : fallback;
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

sockaddr_in Loopback(std::uint32_t address, int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(address);
    return at;
}

// Puts this process on the cores FLOOD_CPUS names ("6,7"), if it names any.
void TakeFloodCpus() {
    const char* set = std::getenv("FLOOD_CPUS");
    if (!set) return;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    std::stringstream list(set);
    for (std::string cpu; std::getline(list, cpu, ',');) CPU_SET(std::atoi(cpu.c_str()), &cpus);
    ::sched_setaffinity(0, sizeof cpus, &cpus);
}

// ---- the flood's process ----

// The n-th fresh address: 127.1.0.1 and on, never 127.0.x.x.
std::uint32_t FreshAddress(std::uint64_t n) {
    const auto last = static_cast<std::uint32_t>(1 + n % 254);
    const auto third = static_cast<std::uint32_t>((n / 254) % 256);
    const auto second = static_cast<std::uint32_t>(1 + (n / (254 * 256)) % 254);
    return (127u << 24) | (second << 16) | (third << 8) | last;
}

// Stalled: each connection asks to log on once it is made and is kept
// until the host closes it; else each is closed once it is made.
int RunFlood(int port, int inFlight, double seconds, bool stalled) {
    TakeFloodCpus();
    // A descriptor for each connection in flight.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    const int poller = ::epoll_create1(0);
    std::uint64_t opened = 0;
    long made = 0;
    long failed = 0;
    struct Attempt {
        int Socket = -1;
        Clock::time_point Since;
    };
    std::vector<Attempt> attempts(static_cast<std::size_t>(inFlight));
    const auto open = [&](std::size_t slot) {
        for (int tries = 0; tries < 16; ++tries) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (s < 0) return;
            const int one = 1;
            ::setsockopt(s, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
            const sockaddr_in from = Loopback(FreshAddress(opened++), 0);
            const sockaddr_in to = Loopback(INADDR_LOOPBACK, port);
            if (::bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
                (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS)) {
                epoll_event watch{};
                watch.events = EPOLLOUT;
                watch.data.u64 = slot;
                ::epoll_ctl(poller, EPOLL_CTL_ADD, s, &watch);
                attempts[slot] = {s, Clock::now()};
                return;
            }
            ::close(s);
            ++failed;
        }
    };
    const auto done = [&](std::size_t slot, bool ok) {
        ::close(attempts[slot].Socket);
        attempts[slot].Socket = -1;
        ++(ok ? made : failed);
    };
    // Made: it asks to log on under a fresh name and then only waits to be
    // closed, reading nothing.
    std::vector<bool> asked(attempts.size());
    const auto ask = [&](std::size_t slot) {
        const std::string logon = LogOnRequest("stall" + std::to_string(opened));
        ::send(attempts[slot].Socket, logon.data(), logon.size(), MSG_NOSIGNAL);
        epoll_event watch{};
        watch.events = EPOLLRDHUP;
        watch.data.u64 = slot;
        ::epoll_ctl(poller, EPOLL_CTL_MOD, attempts[slot].Socket, &watch);
        asked[slot] = true;
        ++made;
    };
    const auto start = Clock::now();
    for (std::size_t slot = 0; slot < attempts.size(); ++slot) open(slot);
    std::vector<epoll_event> ready(1024);
    auto lastLook = Clock::now();
    while (Since(start) < seconds) {
        const int n = ::epoll_wait(poller, ready.data(), static_cast<int>(ready.size()), 10);
        for (int k = 0; k < n; ++k) {
            const auto slot = static_cast<std::size_t>(ready[static_cast<std::size_t>(k)].data.u64);
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(attempts[slot].Socket, SOL_SOCKET, SO_ERROR, &error, &length);
            if (stalled && !asked[slot] && error == 0) {
                ask(slot);
                continue;
            }
            // Closed by the host (a stalled one), or made and closed at once.
            ::close(attempts[slot].Socket);
            attempts[slot].Socket = -1;
            if (!asked[slot]) ++(error == 0 ? made : failed);
            asked[slot] = false;
            open(slot);
        }
        // A connection the system has not made in a second is given up for
        // a fresh one, as a flood would.
        if (Since(lastLook) > 0.1) {
            lastLook = Clock::now();
            for (std::size_t slot = 0; slot < attempts.size(); ++slot) {
                if (asked[slot] || (attempts[slot].Socket >= 0 && Since(attempts[slot].Since) < 1.0)) continue;
                if (attempts[slot].Socket >= 0) done(slot, false);
                open(slot);
            }
        }
    }
    for (Attempt& a : attempts)
        if (a.Socket >= 0) ::close(a.Socket);
    std::printf("made %ld failed %ld\n", made, failed);
    return 0;
}

// ---- the honest clients' process ----

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// The honest player (from 127.0.0.2, general 2) and the observers
// (127.0.0.3 on) log on; "ready" once all are in; then the player chats for
// `seconds`; his echoes at the end.
int RunHonest(int port, double seconds) {
    TakeFloodCpus();
    std::vector<int> sockets;
    std::vector<std::string> received(1 + Watchers);
    for (int k = 0; k <= Watchers; ++k) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in from = Loopback(0x7F000002u + static_cast<std::uint32_t>(k), 0);
        const sockaddr_in to = Loopback(INADDR_LOOPBACK, port);
        if (::bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
            return 1;
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const std::string name = k == 0 ? "honest" : "watcher" + std::to_string(k);
        const std::string logon =
            LogOnRequest(name) + GeneralChoiceNotice(k == 0 ? 2 : 9, name, "XJV 5.00") + PlayerStatusQuery(name);
        ::send(s, logon.data(), logon.size(), MSG_NOSIGNAL);
        ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
        sockets.push_back(s);
    }
    int closed = 0;
    const auto readAll = [&](int waitMs) {
        std::vector<pollfd> watched;
        for (const int s : sockets) watched.push_back({s, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), waitMs) <= 0) return;
        char buffer[65536];
        for (std::size_t k = 0; k < watched.size(); ++k) {
            if (watched[k].revents == 0 || watched[k].fd < 0) continue;
            const ssize_t n = ::recv(watched[k].fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                // The watchers' text is not kept: only whether they stay.
                if (k == 0) received[0].append(buffer, static_cast<std::size_t>(n));
                if (k != 0 && received[k].size() < 16384) received[k].append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                if (k != 0) ++closed;
                sockets[k] = -1;
            }
        }
    };
    const auto loggedOn = Clock::now();
    for (;;) {
        bool all = true;
        for (const std::string& text : received) all = all && Count(text, "XJ4_CONF") >= 4;
        if (all) break;
        if (Since(loggedOn) > 60) return 1;
        readAll(50);
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<double> echoes;
    int said = 0;
    const auto start = Clock::now();
    std::vector<Clock::time_point> saidAt;
    int heard = 0;  // lines heard back so far, in order
    while (Since(start) < seconds) {
        if (sockets[0] >= 0 && Since(start) * 1000 >= static_cast<double>(said) * ChatMilliseconds) {
            const std::string line = ChatTextMessage("tick " + std::to_string(said) + ".");
            saidAt.push_back(Clock::now());
            ::send(sockets[0], line.data(), line.size(), MSG_NOSIGNAL);
            ++said;
        }
        const double nextMs = static_cast<double>(said) * ChatMilliseconds - Since(start) * 1000;
        readAll(std::max(0, static_cast<int>(nextMs)));
        while (heard < said && received[0].find("tick " + std::to_string(heard) + ".") != std::string::npos) {
            echoes.push_back(1000 * std::chrono::duration<double>(Clock::now() - saidAt[static_cast<std::size_t>(heard)]).count());
            ++heard;
        }
        // What was heard is no longer looked through.
        if (received[0].size() > 65536) received[0].erase(0, received[0].size() - 1024);
    }
    std::printf("echoes %zu lost %d p50 %.3f p99 %.3f max %.3f closed %d\n", echoes.size(), said - heard,
                Percentile(echoes, 0.5), Percentile(echoes, 0.99),
                echoes.empty() ? 0.0 : *std::max_element(echoes.begin(), echoes.end()), closed);
    return 0;
}

// ---- the newcomers' process ----

// Newcomers' programs, one after another, each from an address of its own
// (127.0.0.100 on) under a fresh name: it connects, asks to log on at once
// and, told to wait, again every 15 seconds three times, as the program
// does; closed, not answered within a minute or still told to wait, its
// player connects again a second later. Welcomed, it is in and goes, and
// the next comes five seconds later. At the end: how many got in, of how
// many, after how many connections, and how long each took from its first.
int RunNewcomers(int port, double seconds) {
    TakeFloodCpus();
    constexpr double RetrySeconds = 15;
    constexpr int Asks = 4;
    std::vector<double> waits;
    int started = 0;
    int tries = 0;
    const auto start = Clock::now();
    while (Since(start) < seconds) {
        const auto first = Clock::now();
        const std::string name = "newbie" + std::to_string(started);
        const sockaddr_in from = Loopback(0x7F000064u + static_cast<std::uint32_t>(started % 150), 0);
        ++started;
        bool in = false;
        while (!in && Since(start) < seconds) {
            ++tries;
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in to = Loopback(INADDR_LOOPBACK, port);
            timeval limit{10, 0};
            ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            if (::bind(s, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
                ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
                ::close(s);
                ::usleep(1000000);
                continue;
            }
            std::string heard;
            std::size_t read = 0;
            for (int asked = 0; asked < Asks && !in;) {
                const std::string logon = LogOnRequest(name);
                ::send(s, logon.data(), logon.size(), MSG_NOSIGNAL);
                ++asked;
                const auto at = Clock::now();
                bool answered = false;
                bool gone = false;
                while (!answered && !gone && Since(at) < 60) {
                    pollfd ready{s, POLLIN, 0};
                    if (::poll(&ready, 1, 100) <= 0) continue;
                    char buffer[4096];
                    const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        gone = true;
                        break;
                    }
                    heard.append(buffer, static_cast<std::size_t>(n));
                    const std::size_t reply = heard.find("XJ4_CNCT~!", read);
                    if (reply == std::string::npos || heard.find("~@~@", reply) == std::string::npos) continue;
                    read = heard.find("~@~@", reply);
                    answered = true;
                    in = heard.compare(reply + 10, 7, "Welcome") == 0;
                }
                if (gone || !answered) break;
                // Told to wait: it asks again later, unless the link goes.
                if (!in && asked < Asks) {
                    pollfd end{s, POLLIN | POLLRDHUP, 0};
                    ::poll(&end, 1, static_cast<int>(RetrySeconds * 1000));
                    if ((end.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) break;
                }
            }
            ::close(s);
            if (!in) ::usleep(1000000);
        }
        if (!in) break;
        waits.push_back(Since(first));
        ::usleep(5000000);
    }
    std::printf("newcomers in %zu of %d tries %d p50 %.2f max %.2f\n", waits.size(), started, tries,
                Percentile(waits, 0.5), waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end()));
    return 0;
}

// ---- the host's process ----

// A process of this program in another role, its standard output read here.
class Helper {
public:
    explicit Helper(const std::vector<std::string>& arguments) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        std::vector<char*> argv{const_cast<char*>(self.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&Pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        Output = out[0];
        ::fcntl(Output, F_SETFL, ::fcntl(Output, F_GETFL) | O_NONBLOCK);
    }
    ~Helper() {
        if (Pid > 0) {
            ::kill(Pid, SIGTERM);
            ::waitpid(Pid, nullptr, 0);
        }
        ::close(Output);
    }
    // What it has written so far.
    const std::string& Read() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(Output, buffer, sizeof buffer)) > 0;) Text.append(buffer, static_cast<std::size_t>(n));
        return Text;
    }
    bool Ended() {
        if (Pid <= 0) return true;
        if (::waitpid(Pid, nullptr, WNOHANG) != Pid) return false;
        Pid = -1;
        Read();
        return true;
    }

private:
    pid_t Pid = -1;
    int Output = -1;
    std::string Text;
};

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The CPU time this process has used, user and system, in seconds.
double CpuSeconds() {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

double PeakMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The number after `word` in `text`.
double After(const std::string& text, const std::string& word) {
    const std::size_t at = text.find(word + " ");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + word.size() + 1);
}

// Arg 0: connections closed at once; 1: stalled logons under fresh names.
void FreshAddressFlood(benchmark::State& state) {
    const double seconds = Setting("FLOOD_SECONDS", 180);
    const bool stalled = state.range(0) == 1;
    const int inFlight = static_cast<int>(Setting("FLOOD_IN_FLIGHT", stalled ? 64 : 1024));
    state.SetLabel(stalled ? "stalled logons" : "closed at once");
    QuietLog log;
    InstallStatusLog(&log);
    QtPacer pacer;
    InstallPacer(&pacer);
    ResetInternetState();
    {
        QtTcpServer server;
        GameHost host(server);
        long taken = 0;
        const auto connected = server.OnConnected;
        server.OnConnected = [&](int id, int status, const std::string& description) {
            ++taken;
            connected(id, status, description);
        };
        server.SetLocalPort(0);
        server.SetListening(true);
        SetUpHostBenchBoard(host);
        for (int g = 2; g <= MaxGenerals; ++g) Players[static_cast<std::size_t>(g)].Kind = PlayerKindComputer;
        const std::string port = std::to_string(server.LocalPort());
        Helper honest({"--honest", port, std::to_string(seconds)});
        QElapsedTimer waited;
        waited.start();
        while (honest.Read().find("ready") == std::string::npos && !honest.Ended() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        // The loop's pulse: a tick due every millisecond.
        QTimer pulse;
        pulse.setTimerType(Qt::PreciseTimer);
        pulse.setInterval(1);
        auto lastTick = Clock::now();
        double longestGap = 0;
        QObject::connect(&pulse, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastTick).count());
            lastTick = now;
        });
        const double before = ResidentMb();
        const long takenBefore = taken;
        const double cpuBefore = CpuSeconds();
        for (auto _ : state) {
            pulse.start();
            lastTick = Clock::now();
            Helper flood({"--flood", port, std::to_string(inFlight), std::to_string(seconds), stalled ? "stall" : "close"});
            Helper newcomers({"--newcomers", port, std::to_string(seconds)});
            const auto start = Clock::now();
            // The host sleeps until something comes (the pulse wakes it each
            // millisecond at least), so its CPU time is its work's.
            while (!(honest.Ended() && flood.Ended() && newcomers.Ended()) && Since(start) < seconds + 90)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            pulse.stop();
            state.SetIterationTime(Since(start));
            const std::string& echoes = honest.Read();
            state.counters["echo_p50_ms"] = After(echoes, "p50");
            state.counters["echo_p99_ms"] = After(echoes, "p99");
            state.counters["echo_max_ms"] = After(echoes, "max");
            state.counters["echoes"] = After(echoes, "echoes");
            state.counters["echoes_lost"] = After(echoes, "lost");
            state.counters["observers_closed"] = After(echoes, "closed");
            state.counters["flood_made"] = After(flood.Read(), "made");
            const std::string& came = newcomers.Read();
            state.counters["newcomers_in"] = After(came, "in");
            state.counters["newcomers"] = After(came, "of");
            state.counters["newcomer_connections"] = After(came, "tries");
            state.counters["newcomer_wait_p50_s"] = After(came, "p50");
            state.counters["newcomer_wait_max_s"] = After(came, "max");
        }
        state.counters["longest_stall_ms"] = 1000 * longestGap;
        state.counters["memory_growth_mb"] = ResidentMb() - before;
        state.counters["memory_peak_growth_mb"] = PeakMb() - before;
        state.counters["host_taken"] = static_cast<double>(taken - takenBefore);
        state.counters["host_cpu_s"] = CpuSeconds() - cpuBefore;
        if (taken > takenBefore)
            state.counters["host_cpu_us_per_connection"] =
                1e6 * (CpuSeconds() - cpuBefore) / static_cast<double>(taken - takenBefore);
        state.counters["log_lines"] = static_cast<double>(log.Lines);
    }
    InstallPacer(nullptr);
    InstallStatusLog(nullptr);
}

BENCHMARK(FreshAddressFlood)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--flood") == 0)
        return RunFlood(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), std::strcmp(argv[5], "stall") == 0);
    if (argc == 4 && std::strcmp(argv[1], "--honest") == 0) return RunHonest(std::atoi(argv[2]), std::atof(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--newcomers") == 0)
        return RunNewcomers(std::atoi(argv[2]), std::atof(argv[3]));
    return RunHostBenchmarks(argc, argv);
}

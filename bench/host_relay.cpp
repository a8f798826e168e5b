// A move notice relayed by the game host to 31 logged-on clients on
// loopback (the host keeps its 32nd connection free for a newcomer), each
// from an address of its own: from the sender's write until every client
// has its copy and the sender has read the host's confirmation too. Beside
// it, the least a Qt program does for the same: a bare server that writes
// what one client sent to all 31.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host_board.h"
#include "netplay/game_host.h"
#include "platform/qt_tcp.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

namespace {

constexpr int Count = MaxConnections - 1;

// The 31 client ends, each gathering what it reads.
class Clients {
public:
    // Connects every client to `port`; `accepted(id)` is true once the
    // server side of client id is there.
    template <typename Accepted>
    Clients(quint16 port, Accepted accepted) {
        for (int id = 1; id <= Count; ++id) {
            auto socket = std::make_unique<QTcpSocket>();
            QTcpSocket* raw = socket.get();
            raw->bind(QHostAddress(QString("127.0.0.%1").arg(id + 1)));
            QObject::connect(raw, &QTcpSocket::readyRead, [this, raw, id] {
                Received[static_cast<std::size_t>(id)] += raw->readAll().toStdString();
            });
            raw->connectToHost("127.0.0.1", port);
            raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            while (!accepted(id)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            Sockets.push_back(std::move(socket));
        }
    }

    // Writes `notice` from client 1 and waits until every client has read
    // `copy` and client 1 also `confirmation`; the seconds it took.
    double Relay(const std::string& notice, const std::string& copy, const std::string& confirmation) {
        for (std::string& r : Received) r.clear();
        const auto start = std::chrono::steady_clock::now();
        Sockets[0]->write(notice.data(), static_cast<qint64>(notice.size()));
        Sockets[0]->flush();
        const auto has = [](const std::string& r, const std::string& part) {
            return part.empty() || r.find(part) != std::string::npos;
        };
        while (!has(Received[1], confirmation) ||
               std::any_of(Received.begin() + 1, Received.end(), [&](const std::string& r) { return !has(r, copy); })) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::vector<std::unique_ptr<QTcpSocket>> Sockets;
    std::array<std::string, Count + 1> Received;
};

void Report(benchmark::State& state, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["median_us"] = times[times.size() / 2] * 1e6;
}

void RelayToThirtyOne(benchmark::State& state) {
    QuietLog log;
    InstallStatusLog(&log);
    ResetInternetState();
    QtTcpServer server;
    GameHost host(server);
    server.SetLocalPort(0);
    server.SetListening(true);
    SetUpHostBenchBoard(host);

    Clients clients(static_cast<quint16>(server.LocalPort()), [&](int id) {
        if (!server.Connected(id)) return false;
        // Logged on; the first client plays the general on turn.
        ConnectionSlots[static_cast<std::size_t>(id)].State = SlotLoggedOn;
        ConnectionSlots[static_cast<std::size_t>(id)].PlayerSlot = static_cast<std::int16_t>(id == 1 ? 2 : 9);
        return true;
    });

    // One army back and forth between his two countries, a move the host's
    // rules let through every time.
    const std::string there = MoveNotice("XJ4_TRAN", 13, 14, 51, 49, 1);
    const std::string back = MoveNotice("XJ4_TRAN", 14, 13, 50, 50, 1);
    const std::string confirmation = Confirmation();
    std::vector<double> times;
    bool out = true;
    for (auto _ : state) {
        const std::string& notice = out ? there : back;
        out = !out;
        const double seconds = clients.Relay(notice, notice, confirmation);
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    Report(state, times);
    InstallStatusLog(nullptr);
}
BENCHMARK(RelayToThirtyOne)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

void MinimalRelay(benchmark::State& state) {
    QTcpServer server;
    std::vector<QTcpSocket*> accepted;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            accepted.push_back(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] {
                const QByteArray bytes = socket->readAll();
                for (QTcpSocket* to : accepted) to->write(bytes);
            });
        }
    });
    server.listen(QHostAddress::LocalHost, 0);
    Clients clients(server.serverPort(), [&](int id) { return static_cast<int>(accepted.size()) >= id; });

    const std::string notice = MoveNotice("XJ4_SUCC", 12, 14, 3, 5, 2);
    std::vector<double> times;
    for (auto _ : state) {
        const double seconds = clients.Relay(notice, notice, "");
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    Report(state, times);
}
BENCHMARK(MinimalRelay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv) { return RunHostBenchmarks(argc, argv); }

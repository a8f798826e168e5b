// A move notice relayed by the game host to 32 logged-on clients on
// loopback: from the sender's write until the sender has read the host's
// confirmation (its own copy of the notice comes first).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "netplay/game_host.h"
#include "platform/qt_tcp.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

namespace {

class QuietLog : public StatusLog {
public:
    void LogStatus(const std::string&, const std::string&) override {}
};

void RelayToThirtyTwo(benchmark::State& state) {
    QuietLog log;
    InstallStatusLog(&log);
    ResetInternetState();
    CurrentPlayer = 2;
    QtTcpServer server;
    GameHost host(server);
    server.SetLocalPort(0);
    server.SetListening(true);
    // General 2 holds two countries that border each other; the host's
    // tables take them.
    CountryCount = MaxCountries;
    CountryInfos[13].Neighbours[1] = 14;
    CountryInfos[14].Neighbours[1] = 13;
    for (int c : {13, 14}) {
        Countries[c].Owner = 2;
        Countries[c].Armies = 50;
    }
    PlayerCount = MaxGenerals;
    for (int g = 1; g <= MaxGenerals; ++g) Players[g].Status = PlayerInPlay;
    host.Tables.TakeFromGame();

    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::array<std::string, MaxConnections + 1> received;
    for (int id = 1; id <= MaxConnections; ++id) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = socket.get();
        QObject::connect(raw, &QTcpSocket::readyRead, [raw, &received, id] {
            received[static_cast<std::size_t>(id)] += raw->readAll().toStdString();
        });
        raw->connectToHost("127.0.0.1", static_cast<quint16>(server.LocalPort()));
        raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        while (!server.Connected(id)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clients.push_back(std::move(socket));
        // Logged on; the first client plays the general on turn.
        ConnectionSlots[static_cast<std::size_t>(id)].State = SlotLoggedOn;
        ConnectionSlots[static_cast<std::size_t>(id)].PlayerSlot = static_cast<std::int16_t>(id == 1 ? 2 : 9);
    }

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
        for (std::string& r : received) r.clear();
        const auto start = std::chrono::steady_clock::now();
        clients[0]->write(notice.data(), static_cast<qint64>(notice.size()));
        clients[0]->flush();
        while (received[1].find(confirmation) == std::string::npos) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        // Every client has its copy before the next round.
        while (std::any_of(received.begin() + 1, received.end(),
                           [&](const std::string& r) { return r.find(notice) == std::string::npos; })) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["median_us"] = times[times.size() / 2] * 1e6;
    InstallStatusLog(nullptr);
}

}  // namespace

BENCHMARK(RelayToThirtyTwo)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

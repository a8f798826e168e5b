// The game host with 32 logged-on clients on loopback, one of which stops
// reading and one of which floods the Hot Line room: how long the player on
// turn waits from writing a move (checked on the host's tables and relayed
// to everybody) to reading the host's confirmation. Median and 99th
// percentile are reported as counters.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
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

constexpr int Mover = 1;  // plays general 2, on turn
constexpr int SlowReader = 2;  // reads nothing once logged on
constexpr int Flooder = 3;  // writes chat lines as fast as it can
constexpr int FloodLinesPerTick = 20;

double Percentile(std::vector<double> times, double p) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(times.size() - 1));
    return times[at];
}

void MovesWithASlowReaderAndAFlooder(benchmark::State& state) {
    QuietLog log;
    InstallStatusLog(&log);
    ResetInternetState();
    // The host drops a peer that takes nothing this long while data waits.
    NetTimeout = 2;
    QtTcpServer server;
    GameHost host(server);
    server.SetLocalPort(0);
    server.SetListening(true);
    SetUpHostBenchBoard(host);

    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::string moverReceived;
    for (int id = 1; id <= MaxConnections; ++id) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* raw = socket.get();
        if (id == SlowReader) {
            // Small buffers at its end: what the host sends it soon waits
            // on the host's side, as with a peer that stopped reading.
            raw->setReadBufferSize(4096);
            raw->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        } else if (id == Mover) {
            QObject::connect(raw, &QTcpSocket::readyRead, [raw, &moverReceived] {
                moverReceived += raw->readAll().toStdString();
            });
        } else {
            QObject::connect(raw, &QTcpSocket::readyRead, [raw] { raw->readAll(); });
        }
        raw->connectToHost("127.0.0.1", static_cast<quint16>(server.LocalPort()));
        raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        while (!server.Connected(id)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clients.push_back(std::move(socket));
        ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(id)];
        slot.State = SlotLoggedOn;
        slot.PlayerSlot = static_cast<std::int16_t>(id == Mover ? 2 : 9);
        slot.UserName = "user" + std::to_string(id);
    }

    QTcpSocket& flooder = *clients[Flooder - 1];
    const std::string line = ChatTextMessage(std::string(60, 'x'));
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, [&] {
        // Only as much as the link takes at once, as a program that writes
        // without end would.
        if (flooder.bytesToWrite() > 64 * 1024) return;
        for (int i = 0; i < FloodLinesPerTick; ++i) flooder.write(line.data(), static_cast<qint64>(line.size()));
    });
    flood.start(0);

    const std::string confirmation = Confirmation();
    int armies13 = 50;
    int armies14 = 50;
    std::vector<double> times;
    bool toward13 = true;
    for (auto _ : state) {
        // One army back and forth between the mover's two countries.
        if (toward13) {
            ++armies13;
            --armies14;
        } else {
            --armies13;
            ++armies14;
        }
        const std::string notice = toward13 ? MoveNotice("XJ4_TRAN", 13, 14, armies13, armies14, 1)
                                            : MoveNotice("XJ4_TRAN", 14, 13, armies14, armies13, 1);
        toward13 = !toward13;
        moverReceived.clear();
        const auto start = std::chrono::steady_clock::now();
        clients[Mover - 1]->write(notice.data(), static_cast<qint64>(notice.size()));
        clients[Mover - 1]->flush();
        while (moverReceived.find(confirmation) == std::string::npos) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
                state.SkipWithError("no confirmation within 120 seconds");
                break;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    flood.stop();
    state.counters["median_ms"] = Percentile(times, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(times, 0.99) * 1e3;
    state.counters["max_ms"] = Percentile(times, 1.0) * 1e3;
    // Whether the host let the two go by the end (1) or still serves them.
    state.counters["slow_reader_dropped"] = server.Connected(SlowReader) ? 0 : 1;
    state.counters["flooder_dropped"] = server.Connected(Flooder) ? 0 : 1;
    InstallStatusLog(nullptr);
}

}  // namespace

BENCHMARK(MovesWithASlowReaderAndAFlooder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10000);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

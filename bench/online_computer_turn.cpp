// The computer generals' turns of an internet game as the hosting machine's
// own program plays them: seven computer generals (the hosting person's own
// general sits the game out), Normal Mode, headless. The waits slice as
// the program's do (at most 10 ms a slice, on the instant pacer, which
// takes no time and runs nothing), every notice goes through the game link
// to a host that confirms it at once and reads it against its stamp, and a
// general who loses his last country is out at once, as the host's relay
// of his fall would have him. Each iteration is one game from its seed, up
// to its winner or 300 turns; the world load and the deal are left out.
//
// Time: one computer turn, on average over a game; turns: computer turns a
// game. For the instructions of the turns alone, run it under
//   valgrind --tool=callgrind --toggle-collect=PlayComputerGeneralOnline
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "computer/computer_state.h"
#include "computer/self_play.h"
#include "netplay/online_turn.h"
#include "rules/app_state.h"
#include "rules/continent_map_view.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "rules/turn_cycle.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int TurnCap = 300;

class SilentLog : public StatusLog {
public:
    void LogStatus(const std::string&, const std::string&) override {}
};

// The host confirms every notice as it comes, and reads each against the
// stamp of its send.
class HostOnTheLink : public FakeGameLink {
public:
    void ClientSend(const std::string& text) override {
        FakeGameLink::ClientSend(text);
        Sent.clear();
        const std::string_view frame(text);
        const std::size_t at = FrameHeaderText.size() + FrameTagLength + FieldEnd.size();
        const std::string_view tag = frame.substr(FrameHeaderText.size(), FrameTagLength);
        const std::string_view payload = frame.substr(at, frame.size() - at - FrameEnd.size());
        if (Holds().ReadOwnNotice(tag, payload) != OwnNotice::Stands) ++Faults;
    }
    long Faults = 0;
};

// Seven computer generals; the hosting person's own general, the eighth,
// sits the game out.
void DealOnlineGame(std::uint64_t seed) {
    SeedRandomForTest(seed);
    DealSelfPlayGame(SelfPlayRules::Normal, MaxGenerals - 1);
    AttackRepeatCount = 0;
    InternetMode = 1;
    IsHosting = -1;
    MyPlayer = MaxGenerals;
    // As the hosting starts.
    Holds().Reset();
    Holds().Seat(MyPlayer, Holder::HostingPerson);
    for (int g = 1; g < MaxGenerals; ++g) Holds().Seat(g, Holder::Computer);
}

// A general who holds nothing is out, as the host would tell every machine.
void TakeOutTheFallen() {
    for (int g = 1; g <= MaxGenerals; ++g) {
        if (Players[g].Status != PlayerInPlay) continue;
        bool holds = false;
        for (int c = 1; c <= LoadedCountries() && !holds; ++c) holds = Countries[c].Owner == g;
        if (!holds) Players[g].Status = PlayerOut;
    }
}

void OnlineComputerTurns(benchmark::State& state) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    AppPath = error ? std::filesystem::current_path().string() : self.parent_path().string();
    InstantPacer pacer;
    pacer.Records = false;
    RecordingWorldMapView view;
    view.KeepsHistory = false;
    RecordingContinentMapView continent;
    continent.KeepsHistory = false;
    SilentLog log;
    HostOnTheLink link;
    InstallPacer(&pacer);
    InstallWorldMapView(&view);
    InstallContinentMapView(&continent);
    InstallStatusLog(&log);
    InstallGameLink(&link);
    BlitzOn = -1;
    NetBlitzOn = 0;
    SoundOff = 1;
    MusicEffectsOff = 1;
    MusicScoreOff = 1;
    if (!InitWorldData().Ok) {
        state.SkipWithError("the world did not load");
        return;
    }
    std::uint64_t seed = 1;
    std::int64_t turns = 0;
    for (auto _ : state) {
        DealOnlineGame(seed++);
        int played = 0;
        const auto start = std::chrono::steady_clock::now();
        while (Winner == 0 && TurnNumber < TurnCap) {
            NextPlayer();
            if (Winner != 0) break;
            PlayComputerGeneralOnline();
            TakeOutTheFallen();
            ++played;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // The time of one turn, on average over the game.
        state.SetIterationTime(took.count() / std::max(played, 1));
        turns += played;
    }
    state.counters["turns"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
    if (link.Faults != 0) state.SkipWithError("a notice was judged by another send's stamp");
    InstallPacer(nullptr);
    InstallWorldMapView(nullptr);
    InstallContinentMapView(nullptr);
    InstallStatusLog(nullptr);
    InstallGameLink(nullptr);
}

}  // namespace

BENCHMARK(OnlineComputerTurns)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

BENCHMARK_MAIN();

// One whole game of eight computer generals in Normal Mode, headless, with
// the instant pacer: the deal and every turn to the winner. The world load
// is left out of the measured time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "computer/self_play.h"
#include "rules/app_state.h"

namespace {

void WholeComputerGame(benchmark::State& state) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    AppPath = error ? std::filesystem::current_path().string() : self.parent_path().string();
    std::uint64_t seed = 1;
    std::int64_t turns = 0;
    for (auto _ : state) {
        const SelfPlayGame game = PlaySelfPlayGame(SelfPlayRules::Normal, 8, seed++, 5000);
        if (!game.Fault.empty()) {
            state.SkipWithError(game.Fault.c_str());
            break;
        }
        turns += game.Turns;
        state.SetIterationTime(game.Milliseconds / 1000.0);
    }
    state.counters["turns"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(WholeComputerGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();

// A whole continent map repainted in the paint style: every owned country
// filled in its owner's shade, then every country's disc and small flag.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "continentmap/count_map.h"
#include "platform/program_folder.h"
#include "platform/resource_store.h"
#include "rules/app_state.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"

namespace {

void RepaintContinent(benchmark::State& state) {
    const int continent = static_cast<int>(state.range(0));
    AppPath = ProgramFolder();
    if (!InitWorldData().Ok) {
        state.SkipWithError("the world data does not load");
        return;
    }
    for (int g = 1; g <= MaxGenerals; ++g) {
        Players[g].Colour = IdeologyColours[g];
        Players[g].Flag = static_cast<std::int16_t>(g);
    }
    const ContinentInfo& info = Continents[continent];
    for (int c = info.FirstCountry; c <= info.LastCountry; ++c) {
        Countries[c].Owner = static_cast<std::int16_t>(1 + c % MaxGenerals);
        Countries[c].SupportedPlayer = static_cast<std::int16_t>(1 + (c + 3) % MaxGenerals);
    }
    ShownContinentFirst = info.FirstCountry;
    ShownContinentCountries = static_cast<std::int16_t>(info.LastCountry - info.FirstCountry + 1);
    VideoOption = 0;
    CountMap window;
    const QImage bitmap = ResourcePicture(148 + continent);
    for (auto _ : state) {
        state.PauseTiming();
        window.Picture1->SetPicture(bitmap);
        state.ResumeTiming();
        window.RedrawContinent(0);
        benchmark::DoNotOptimize(window.Picture1->Image().constBits());
    }
}
// 3 is Africa, the continent with the most countries.
BENCHMARK(RepaintContinent)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

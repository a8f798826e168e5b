// A whole continent map repainted in the paint style as the player waits for
// it: the continent window shown (offscreen unless QT_QPA_PLATFORM says
// otherwise) with the program's own pacer, the continent bitmap reloaded
// into the map picture, every owned country filled in its owner's shade,
// then every country's disc and small flag. An iteration ends when the
// window has painted what was drawn. Beside it, a minimal Qt window
// repainting a picture of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "bench/shown_windows.h"
#include "continentmap/count_map.h"
#include "platform/program_folder.h"
#include "platform/qt_pacer.h"
#include "platform/resource_store.h"
#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"

namespace {

void ShowOwnedContinent(int continent) {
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
}

void RepaintContinent(benchmark::State& state) {
    const int continent = static_cast<int>(state.range(0));
    ShowOwnedContinent(continent);
    CountMap window;
    ShowAndWait(window);
    // The bitmap as the window holds it after ShowContinent loaded it.
    const QImage bitmap = ResourcePicture(148 + continent);
    for (auto _ : state) {
        window.Picture1->SetPicture(bitmap);
        window.RedrawContinent(0);
        FinishPainting();
    }
    window.hide();
}
// 3 is Africa, the continent with the most countries.
BENCHMARK(RepaintContinent)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void MinimalWindow(benchmark::State& state) {
    MinimalPicture window(ResourcePicture(148 + 3));
    ShowAndWait(window);
    for (auto _ : state) {
        window.repaint();
        FinishPainting();
    }
}
BENCHMARK(MinimalWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QtPacer pacer;
    InstallPacer(&pacer);
    AppPath = ProgramFolder();
    if (!InitWorldData().Ok) {
        std::fprintf(stderr, "the world data does not load\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    InstallPacer(nullptr);
    return 0;
}

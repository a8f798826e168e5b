// Repainting the world map: the whole map with every country owned, and
// one country, in the paint style, on the real window offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "mapdraw/world_map_painting.h"
#include "platform/program_folder.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"
#include "worldmap/cont_map.h"

namespace {

ContMap* Window = nullptr;

void SetUpWorld() {
    AppPath = ProgramFolder();
    if (!InitWorldData().Ok) std::abort();
    for (int s = 1; s <= 2; ++s) {
        Players[s].Status = PlayerInPlay;
        Players[s].Colour = IdeologyColours[s];
        Players[s].Photo = static_cast<std::int16_t>(s);
        Players[s].Flag = static_cast<std::int16_t>(s);
    }
    for (int c = 1; c <= CountryCount; ++c) Countries[c].Owner = static_cast<std::int16_t>(1 + c % 2);
    InternetMode = 0;
    VideoOption = 0;
}

void WholeMap(benchmark::State& state) {
    const WorldMapControls map = Window->MapControls();
    for (auto _ : state) RedrawWorldMap(map);
}
BENCHMARK(WholeMap)->Unit(benchmark::kMillisecond);

void OneCountry(benchmark::State& state) {
    const WorldMapControls map = Window->MapControls();
    int c = 0;
    for (auto _ : state) {
        c = c % CountryCount + 1;
        PaintWorldCountry(map, c, Players[1 + c % 2].Colour, 0);
    }
}
BENCHMARK(OneCountry)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetUpWorld();
    ContMap window;
    window.LayOutFromBitmaps();
    Window = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Repainting the world map as the player waits for it: the world map window
// shown, the program's own pacer, which lets window events run around every
// country in local play, and the map bitmap reloaded first. Every country is
// owned, in the paint style. An iteration ends when the window has painted
// what was drawn. Beside it, a minimal Qt window repainting a 784 × 416
// picture.
//
// The window is offscreen, then the program runs again on the X display
// DISPLAY names, if any (QT_QPA_PLATFORM chooses one platform alone). There
// the mouse pointer rests on the map, as after a click, and an iteration
// ends once the X server has drawn what it was sent.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <cstdlib>

#include "bench/shown_windows.h"
#include "mapdraw/world_map_painting.h"
#include "platform/program_folder.h"
#include "platform/qt_pacer.h"
#include "platform/resource_store.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/pacer.h"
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

// Argument 0: local play, where the painter lets window events run around
// every country; 1: internet play, where it does not.
void WholeMap(benchmark::State& state) {
    InternetMode = static_cast<std::int16_t>(state.range(0));
    const WorldMapControls map = Window->MapControls();
    for (auto _ : state) {
        RedrawWorldMap(map);
        FinishPainting();
    }
    InternetMode = 0;
}
BENCHMARK(WholeMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void OneCountry(benchmark::State& state) {
    const WorldMapControls map = Window->MapControls();
    int c = 0;
    for (auto _ : state) {
        c = c % CountryCount + 1;
        PaintWorldCountry(map, c, Players[1 + c % 2].Colour, 0);
        FinishPainting();
    }
}
BENCHMARK(OneCountry)->Unit(benchmark::kMicrosecond);

void MinimalWindow(benchmark::State& state) {
    MinimalPicture window(ResourcePicture(148));
    ShowAndWait(window);
    for (auto _ : state) {
        window.repaint();
        FinishPainting();
    }
}
BENCHMARK(MinimalWindow)->Unit(benchmark::kMillisecond);

// On a window server, the pointer is put on the map and the window told so.
void PointerOnTheMap(ContMap& window) {
    if (QGuiApplication::platformName() == "offscreen") return;
    QCursor::setPos(window.Picture1->mapToGlobal(window.Picture1->rect().center()));
    for (int k = 0; k < 200 && !window.Picture1->underMouse(); ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList arguments = ProgramArguments(argc, argv);
    const bool platformNamed = ChooseOffscreenUnlessNamed();
    int status = 0;
    {
        QApplication app(argc, argv);
        QtPacer pacer;
        InstallPacer(&pacer);
        SetUpWorld();
        ContMap window;
        window.LayOutFromBitmaps();
        ShowAndWait(window);
        PointerOnTheMap(window);
        Window = &window;
        benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        Window = nullptr;
        InstallPacer(nullptr);
        if (!platformNamed) status = RunAgainOnXDisplay(arguments);
    }
    return status;
}

// Start to the first painted splash, against an empty window on the same
// machine, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

#include "dialogs/initial_form.h"
#include "platform/program_folder.h"

namespace {

void EmptyWindow(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.resize(479, 371);
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(EmptyWindow)->Unit(benchmark::kMillisecond);

void SplashPainted(benchmark::State& state) {
    const std::string folder = ProgramFolder();
    for (auto _ : state) {
        InitialForm splash(folder);
        splash.show();
        benchmark::DoNotOptimize(splash.grab());
    }
}
BENCHMARK(SplashPainted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

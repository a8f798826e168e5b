// The country under the pointer on the world map: the land table worked out
// (as at a first pointer move over the map when nothing has worked it out
// before) and a lookup once it is there, on the loaded world.
//
// Counter: kept_kb, what the table holds in memory once worked out (the
// heap in use after, less before).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <cstdlib>

#include "mapdraw/world_map_lands.h"
#include "platform/program_folder.h"
#include "platform/resource_store.h"
#include "rules/app_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"

namespace {

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What the first table took, worked out before the benchmarks run.
double KeptKb = 0;

void WorkOut(benchmark::State& state) {
    const int country = 1;
    for (auto _ : state) {
        // Changed seeds: the table is worked out again at the next lookup.
        state.PauseTiming();
        CountryInfos[country].WorldSeeds.X[1] ^= 1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(CountryBoundedAtWorldPixel(400, 200));
        state.PauseTiming();
        CountryInfos[country].WorldSeeds.X[1] ^= 1;
        benchmark::DoNotOptimize(CountryBoundedAtWorldPixel(400, 200));
        state.ResumeTiming();
    }
    state.counters["kept_kb"] = KeptKb;
}
BENCHMARK(WorkOut)->Unit(benchmark::kMillisecond);

void Lookup(benchmark::State& state) {
    benchmark::DoNotOptimize(CountryBoundedAtWorldPixel(0, 0));
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountryBoundedAtWorldPixel(x, 200));
        benchmark::DoNotOptimize(CountryAtWorldPixel(x, 200));
        x = (x + 7) % 784;
    }
}
BENCHMARK(Lookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AppPath = ProgramFolder();
    if (!InitWorldData().Ok) return 1;
    // The picture decoded once before, so what the decoder keeps is not
    // counted.
    benchmark::DoNotOptimize(ResourcePicture(148).width());
    const std::size_t before = HeapInUse();
    benchmark::DoNotOptimize(CountryBoundedAtWorldPixel(400, 200));
    KeptKb = static_cast<double>(HeapInUse() - before) / 1024.0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

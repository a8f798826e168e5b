// How long a sound takes to start from its cue, as the player hears it
// after a quiet spell: a fresh sound service, then the cue, until the mixer
// is playing it. An effect (WAVE 101) and a tune (MIDI 106, its soundfont
// loaded at the cue). The sound runs on the dummy driver unless
// SDL_AUDIODRIVER says otherwise; the device's own buffer (1024 frames,
// 23 ms) comes on top on every machine alike.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdlib>
#include <optional>

#include "platform/resource_store.h"
#include "platform/sdl_sound.h"

namespace {

// Times `cue` on a fresh sound service; `started` tells whether it sounds.
template <typename Cue, typename Started>
void AfterQuiet(benchmark::State& state, Cue cue, Started started, const char* failure) {
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<SdlSound> sound;
        sound.emplace(ResourceSound, SdlSound::DefaultSoundFonts());
        state.ResumeTiming();
        cue(*sound);
        state.PauseTiming();
        const bool sounding = started(*sound);
        sound.reset();
        state.ResumeTiming();
        if (!sounding) {
            state.SkipWithError(failure);
            break;
        }
    }
}

void EffectAfterQuiet(benchmark::State& state) {
    AfterQuiet(
        state, [](SdlSound& sound) { sound.PlayWave(101); },
        [](SdlSound& sound) { return sound.CurrentWave() == 101; }, "the effect did not start");
}
BENCHMARK(EffectAfterQuiet)->Unit(benchmark::kMillisecond)->Iterations(20);

void TuneAfterQuiet(benchmark::State& state) {
    AfterQuiet(
        state, [](SdlSound& sound) { sound.PlayMidi(106); },
        [](SdlSound& sound) { return sound.CurrentTune() == 106; }, "the tune did not start (no soundfont?)");
}
BENCHMARK(TuneAfterQuiet)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

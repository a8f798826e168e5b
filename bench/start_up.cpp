// Start-up as the player waits for it, a whole process each time: the game
// beside it (bin/zarvania), started with the paint probe preloaded
// (probe/first_paint_probe.cpp), which reads the clock when a window has
// painted and ends the program. Beside each figure the same for a minimal Qt
// window (minimal/minimal_window.cpp).
//
// - Splash: from the exec of the program to its first painted splash.
// - ClickToWorldMap: from the click on the splash, as soon as it listens, to
//   the painted world map, less the start-up's designed two-second wait.
//
// The windows are offscreen and the sound on the dummy driver unless
// QT_QPA_PLATFORM and SDL_AUDIODRIVER say otherwise. The game runs on its
// own program folder, with the options found there.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The start-up waits two seconds with "Loading..." on the splash before the
// world map comes up: a designed wait, not a cost.
constexpr double kDesignedWaitSeconds = 2.0;
constexpr int kReportTimeoutMs = 60'000;

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

std::filesystem::path ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

struct Program {
    std::string Path;
    std::vector<std::string> Arguments;
    std::string FirstWindow;  // object name of the first window
    std::string NextWindow;   // and of the one a click on it brings
};

Program Game() { return {(ProgramFolder() / "zarvania").string(), {}, "InitialForm", "ContMap"}; }

Program MinimalWindow() {
    return {(ProgramFolder() / "bench_minimal_window").string(), {ZARVANIA_MINIMAL_PICTURE}, "First", "Next"};
}

// Runs `program` with the probe at `stage` and returns the clock readings it
// reported, with the moment of the exec in front; empty on failure.
std::vector<long long> RunProbed(const Program& program, const std::string& stage, std::string& fault) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        fault = "no pipe";
        return {};
    }
    std::vector<std::string> settings = {
        std::string("LD_PRELOAD=") + ZARVANIA_PROBE_LIBRARY,
        "ZARVANIA_PROBE_FD=" + std::to_string(pipeFds[1]),
        "ZARVANIA_PROBE_STAGE=" + stage,
        "ZARVANIA_PROBE_FIRST=" + program.FirstWindow,
        "ZARVANIA_PROBE_NEXT=" + program.NextWindow,
    };
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("LD_PRELOAD=", 0) != 0 && text.rfind("ZARVANIA_PROBE_", 0) != 0) settings.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& s : settings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program.Path};
    args.insert(args.end(), program.Arguments.begin(), program.Arguments.end());
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const long long spawned = MonotonicNanoseconds();
    const int started = posix_spawn(&child, program.Path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (started != 0) {
        close(pipeFds[0]);
        fault = "cannot start " + program.Path;
        return {};
    }
    std::string report;
    pollfd wait{pipeFds[0], POLLIN, 0};
    while (report.find('\n') == std::string::npos) {
        const int ready = poll(&wait, 1, kReportTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        char buffer[256];
        const ssize_t got = ready > 0 ? read(pipeFds[0], buffer, sizeof buffer) : 0;
        if (got <= 0) break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::vector<long long> readings = {spawned};
    std::istringstream in(report);
    for (long long value = 0; in >> value;) readings.push_back(value);
    if (readings.size() < 2) fault = program.Path + " reported no painted window";
    return readings;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Exec to the first painted window.
void FirstWindowPainted(benchmark::State& state, const Program& program) {
    std::vector<double> times;
    for (auto _ : state) {
        std::string fault;
        const std::vector<long long> t = RunProbed(program, "first", fault);
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        const double seconds = static_cast<double>(t[1] - t[0]) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    state.counters["median_ms"] = Median(times) * 1e3;
}

// Click on the first window to the painted next one, less `designedWait`.
void ClickToNextWindow(benchmark::State& state, const Program& program, double designedWait) {
    std::vector<double> times;
    for (auto _ : state) {
        std::string fault;
        const std::vector<long long> t = RunProbed(program, "next", fault);
        if (fault.empty() && t.size() < 3) fault = program.Path + " never painted its next window";
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        const double seconds = static_cast<double>(t[2] - t[1]) / 1e9 - designedWait;
        state.SetIterationTime(std::max(seconds, 0.0));
        times.push_back(seconds);
    }
    state.counters["median_ms"] = Median(times) * 1e3;
}

void GameSplash(benchmark::State& state) { FirstWindowPainted(state, Game()); }
void MinimalFirstWindow(benchmark::State& state) { FirstWindowPainted(state, MinimalWindow()); }
void GameClickToWorldMap(benchmark::State& state) { ClickToNextWindow(state, Game(), kDesignedWaitSeconds); }
void MinimalClickToNextWindow(benchmark::State& state) { ClickToNextWindow(state, MinimalWindow(), 0.0); }

BENCHMARK(GameSplash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(MinimalFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(GameClickToWorldMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(MinimalClickToNextWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

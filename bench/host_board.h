#pragma once
// What the game host benchmarks share: a status log that keeps nothing, a
// board on which the general on turn may move, and their main. Header only.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>

#include "netplay/game_host.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

// Counts the lines, keeps none.
class QuietLog : public StatusLog {
public:
    void LogStatus(const std::string&, const std::string&) override { ++Lines; }
    long Lines = 0;
};

// General 2, on turn, holds two countries that border each other, 50 armies
// each; the host's tables take the board.
inline void SetUpHostBenchBoard(GameHost& host) {
    CountryCount = MaxCountries;
    for (int c = 1; c <= MaxCountries; ++c) {
        CountryInfos[c] = CountryInfo{};
        Countries[c] = CountryState{};
    }
    CountryInfos[13].Neighbours[1] = 14;
    CountryInfos[14].Neighbours[1] = 13;
    for (int c : {13, 14}) {
        Countries[c].Owner = 2;
        Countries[c].Armies = 50;
    }
    PlayerCount = MaxGenerals;
    for (int g = 1; g <= MaxGenerals; ++g) Players[g].Status = PlayerInPlay;
    // As the hosting starts: general 1 the hosting person's, every other
    // one the computer's until a player takes him.
    Holds().Reset();
    Holds().Seat(1, Holder::HostingPerson);
    for (int g = 2; g <= MaxGenerals; ++g) Holds().Seat(g, Holder::Computer);
    CurrentPlayer = 2;
    host.Tables.TakeFromGame();
}

// Runs the benchmarks with a Qt event loop at hand (the host's timers and
// sockets need one).
inline int RunHostBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What the game host spends on judging one move notice on its tables, the
// chance of a battle's end included: a conquest and a withdrawal of 99
// armies on 99 in Normal Mode and in Real World Simulation (whose battle
// strengths sum over every country of both owners), beside a transfer,
// whose rules look at no dice. Each judgement runs as a request runs it,
// with the host's tables swapped into the shared ones and back. Beside them
// the judgement of a general's luck over the whole game, after up to a
// thousand battles.
#include <benchmark/benchmark.h>

#include <string>

#include "host_board.h"
#include "netplay/game_host.h"
#include "netplay/host_move_rules.h"
#include "platform/qt_tcp.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"

namespace {

// The text after the tag's "~!", before the frame's end.
std::string PayloadOf(const std::string& notice) { return notice.substr(22, notice.size() - 26); }

// The bench board with general 3's country 15 of 99 armies beside general
// 2's 14, which holds 99 too; every country of general 2 is rich.
void SetUpBattleBoard(GameHost& host, bool realWorld) {
    SetUpHostBenchBoard(host);
    RealWorldMode = realWorld ? -1 : 0;
    CountryInfos[14].Neighbours[2] = 15;
    CountryInfos[15].Neighbours[1] = 14;
    Countries[14].Armies = 99;
    Countries[15].Owner = 3;
    Countries[15].Armies = 99;
    for (int c : {13, 14}) Countries[c].Wealth = 60;
    Countries[15].Wealth = 20;
    host.Tables.TakeFromGame();
}

void Judge(benchmark::State& state, const std::string& notice) {
    QuietLog log;
    InstallStatusLog(&log);
    ResetInternetState();
    QtTcpServer server;
    GameHost host(server);
    SetUpBattleBoard(host, state.range(0) != 0);
    const std::string tag = notice.substr(12, 8);
    const std::string payload = PayloadOf(notice);
    std::string why;
    for (auto _ : state) {
        why = host.Tables.Run([&] { return MoveRuleBroken(tag, payload, host.Tables.Moves()); });
        benchmark::DoNotOptimize(why);
    }
    if (!why.empty()) state.SkipWithError(why.c_str());
    RealWorldMode = 0;
    InstallStatusLog(nullptr);
}

// A general's luck over the whole game with one more battle, after as many
// battles as the argument, each an ordinary conquest of 10 losing 12.
void JudgeLuckOverTheGame(benchmark::State& state) {
    BattleLuck luck;
    ClaimedBattle battle;
    battle.DefenderLoss = 3.0 / 7;
    battle.AttackerLosses = 12;
    battle.DefenderLosses = battle.Defenders = 10;
    battle.Conquest = true;
    for (int n = 0; n < state.range(0); ++n) luck = WithBattle(luck, battle);
    std::string why;
    for (auto _ : state) {
        why = LuckOverTheGameBroken(WithBattle(luck, battle));
        benchmark::DoNotOptimize(why);
    }
    if (!why.empty()) state.SkipWithError(why.c_str());
}

void JudgeConquest(benchmark::State& state) { Judge(state, MoveNotice("XJ4_SUCC", 15, 14, 0, 2, 97)); }
void JudgeWithdrawal(benchmark::State& state) { Judge(state, MoveNotice("XJ4_WITH", 15, 14, 20, 1, 98)); }
void JudgeTransfer(benchmark::State& state) { Judge(state, MoveNotice("XJ4_TRAN", 13, 14, 51, 98, 1)); }

}  // namespace

// Argument: 0 Normal Mode, 1 Real World Simulation.
BENCHMARK(JudgeConquest)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);
BENCHMARK(JudgeWithdrawal)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);
BENCHMARK(JudgeTransfer)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);
// Argument: the battles he fought before.
BENCHMARK(JudgeLuckOverTheGame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) { return RunHostBenchmarks(argc, argv); }

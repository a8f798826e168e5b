// What the game host spends on judging one move notice on its tables, the
// chance of a battle's end included: a conquest and a withdrawal of 99
// armies on 99 in Normal Mode and in Real World Simulation (whose battle
// strengths sum over every country of both owners), beside a transfer,
// whose rules look at no dice. Each judgement runs as a request runs it,
// with the host's tables swapped into the shared ones and back. Beside them
// the judgement of a general's luck over the whole game, after up to a
// thousand battles.
//
// And what the judgement stops, on battles as a general fights them (one of
// 1 to 10 defenders, attacked from 2 to 2D + 2 armies more, fought until
// the defender falls or the attacker is down to one army; a round takes
// the defender's army 3 times in 7 or, with the tie, 4 times in 7):
// - LoadedDice: dice loaded by a factor (each round's odds of the
//   defender's loss that many times the dice's; 1: honest): how many of 200
//   generals were refused within 5,000 battles, after how many battles
//   (median, the 10th and 90th of a hundred), and how many fewer armies the
//   loading cost him a defender's army;
// - CheaterWhoKnowsTheJudgement: a general who claims every battle a
//   conquest for the fewest losses the judgement takes, and fights honestly
//   only where it takes none: his losses a defender's army beside an honest
//   general's, over games of 100, 1,000 and 5,000 battles; and how many
//   battles a prober lasts (every conquest claimed for no loss, and the
//   first refusal closes his link).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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

// A battle as a general fights it, on dice loaded by `factor`.
struct FoughtBattle {
    ClaimedBattle Claim;
    int Attackers = 0;
};

FoughtBattle Fight(std::mt19937_64& dice, double factor) {
    std::uniform_int_distribution<int> defenders(1, 10);
    FoughtBattle fought;
    ClaimedBattle& battle = fought.Claim;
    battle.DefenderLoss = std::bernoulli_distribution(0.5)(dice) ? 3.0 / 7 : 4.0 / 7;
    battle.Defenders = defenders(dice);
    fought.Attackers = battle.Defenders + std::uniform_int_distribution<int>(2, 2 * battle.Defenders + 2)(dice);
    const double p = battle.DefenderLoss;
    const double loaded = factor * p / (factor * p + 1 - p);
    std::bernoulli_distribution round(loaded);
    int attackers = fought.Attackers;
    while (battle.DefenderLosses < battle.Defenders && attackers > 1) {
        if (round(dice)) {
            ++battle.DefenderLosses;
        } else {
            ++battle.AttackerLosses;
            --attackers;
        }
    }
    battle.Conquest = battle.DefenderLosses == battle.Defenders;
    return fought;
}

double Percentile(std::vector<int> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void LoadedDice(benchmark::State& state) {
    const double factor = static_cast<double>(state.range(0)) / 100;
    constexpr int Generals = 200;
    constexpr int MostBattles = 5000;
    std::vector<int> lasted;
    long lost = 0;
    long taken = 0;
    long honestLost = 0;
    long honestTaken = 0;
    for (auto _ : state) {
        std::mt19937_64 dice(1);
        for (int g = 0; g < Generals; ++g) {
            BattleLuck luck;
            for (int n = 1; n <= MostBattles; ++n) {
                const ClaimedBattle battle = Fight(dice, factor).Claim;
                luck = WithBattle(luck, battle);
                lost += battle.AttackerLosses;
                taken += battle.DefenderLosses;
                if (!LuckOverTheGameBroken(luck).empty()) {
                    lasted.push_back(n);
                    break;
                }
            }
        }
        std::mt19937_64 honest(2);
        for (int n = 0; n < 100000; ++n) {
            const ClaimedBattle battle = Fight(honest, 1.0).Claim;
            honestLost += battle.AttackerLosses;
            honestTaken += battle.DefenderLosses;
        }
    }
    state.counters["refused"] = static_cast<double>(lasted.size());
    state.counters["battles_p10"] = Percentile(lasted, 0.1);
    state.counters["battles_median"] = Percentile(lasted, 0.5);
    state.counters["battles_p90"] = Percentile(lasted, 0.9);
    const double rate = static_cast<double>(lost) / static_cast<double>(std::max(taken, 1L));
    const double honestRate = static_cast<double>(honestLost) / static_cast<double>(honestTaken);
    state.counters["losses_saved_pct"] = 100 * (1 - rate / honestRate);
}

void CheaterWhoKnowsTheJudgement(benchmark::State& state) {
    const int battles = static_cast<int>(state.range(0));
    constexpr int Games = 20;
    long cheaterLost = 0;
    long cheaterTaken = 0;
    long honestLost = 0;
    long honestTaken = 0;
    std::vector<int> proberLasted;
    for (auto _ : state) {
        std::mt19937_64 dice(3);
        for (int game = 0; game < Games; ++game) {
            BattleLuck cheater;
            BattleLuck prober;
            bool proberIn = true;
            for (int n = 1; n <= battles; ++n) {
                const FoughtBattle fought = Fight(dice, 1.0);
                honestLost += fought.Claim.AttackerLosses;
                honestTaken += fought.Claim.DefenderLosses;
                // The fewest losses the judgement takes for a conquest.
                ClaimedBattle claim = fought.Claim;
                for (int l = 0; l <= fought.Attackers - 2; ++l) {
                    ClaimedBattle lie = fought.Claim;
                    lie.AttackerLosses = l;
                    lie.DefenderLosses = lie.Defenders;
                    lie.Conquest = true;
                    if (LuckOverTheGameBroken(WithBattle(cheater, lie)).empty()) {
                        claim = lie;
                        break;
                    }
                }
                cheater = WithBattle(cheater, claim);
                cheaterLost += claim.AttackerLosses;
                cheaterTaken += claim.DefenderLosses;
                if (proberIn) {
                    ClaimedBattle lie = fought.Claim;
                    lie.AttackerLosses = 0;
                    lie.DefenderLosses = lie.Defenders;
                    lie.Conquest = true;
                    prober = WithBattle(prober, lie);
                    if (!LuckOverTheGameBroken(prober).empty()) {
                        proberIn = false;
                        proberLasted.push_back(n);
                    }
                }
            }
        }
    }
    const double honest = static_cast<double>(honestLost) / static_cast<double>(honestTaken);
    const double cheater = static_cast<double>(cheaterLost) / static_cast<double>(cheaterTaken);
    state.counters["honest_losses_a_defender"] = honest;
    state.counters["cheater_losses_a_defender"] = cheater;
    state.counters["cheater_saves_pct"] = 100 * (1 - cheater / honest);
    state.counters["prober_battles_median"] = Percentile(proberLasted, 0.5);
    state.counters["prober_battles_max"] = Percentile(proberLasted, 1.0);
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

// Argument: the loading factor, in hundredths (100: honest dice).
BENCHMARK(LoadedDice)->Arg(100)->Arg(110)->Arg(120)->Arg(130)->Arg(150)->Arg(200)->Arg(300)->Iterations(1)->Unit(
    benchmark::kMillisecond);
// Argument: the battles of each game.
BENCHMARK(CheaterWhoKnowsTheJudgement)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunHostBenchmarks(argc, argv); }

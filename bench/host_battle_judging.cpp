// What the game host spends on judging one move notice on its tables, the
// chance of a battle's end included: a conquest and a withdrawal of 99
// armies on 99 in Normal Mode and in Real World Simulation (whose battle
// strengths sum over every country of both owners), beside a transfer,
// whose rules look at no dice. Each judgement runs as a request runs it,
// with the host's tables swapped into the shared ones and back. Beside them
// the judgement of a claim by a general's player over the whole game
// (JudgeLuckOverTheGame), after 0 to 100,000 honest battles.
//
// And what the judgement stops, on battles as a general fights them, of two
// mixes: big garrisons (1 to 10 defenders) and small ones (1 to 3, the
// conquests that fill most of a game), each attacked from 2 to 2D + 2
// armies more and fought until the defender falls or the attacker is down
// to one army; a round takes the defender's army 3 times in 7 or, with the
// tie, 4 times in 7:
// - LoadedDice: dice loaded by a factor (each round's odds of the
//   defender's loss that many times the dice's; 1: honest): how many of 200
//   generals were refused within 5,000 battles, after how many battles
//   (median, the 10th and 90th of a hundred), and how many fewer armies the
//   loading cost him a defender's army;
// - OccasionalBigLiar: a general who fights honestly but claims, once every
//   100 battles, a garrison of 40 taken for no loss (once in 260 trillion):
//   how many of the 10 lies of each of 100 games of 1,000 battles were
//   taken, and at which battle he was refused;
// - HonestDiceAgainstTheLine: what honest dice risk against the line of the
//   single battle (a tail chance below one in a billion): exactly, over every
//   end of a battle fought out, for each mix and for the worst of all
//   battles of 2 to 99 attackers on 1 to 99 defenders, a battle and a game of
//   100 and 1,000 battles; and counted, on 2,000,000 battles fought out of
//   2 to 99 armies on 1 to 99;
// - CheaterWhoKnowsTheJudgement: a general who claims every battle a
//   conquest for the fewest losses the judgement takes, and fights honestly
//   only where it takes none: his losses a defender's army beside an honest
//   general's, over games of 100, 1,000 and 5,000 battles; and how many
//   battles a prober lasts (every conquest claimed for no loss, and the
//   first refusal closes his link).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// The two mixes of battles.
enum Mix { BigGarrisons, SmallGarrisons };

// A battle as a general fights it, on dice loaded by `factor`.
struct FoughtBattle {
    ClaimedBattle Claim;
    int Attackers = 0;
};

FoughtBattle Fight(std::mt19937_64& dice, double factor, Mix mix = BigGarrisons) {
    std::uniform_int_distribution<int> defenders(1, mix == BigGarrisons ? 10 : 3);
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

// A claim by a general's player judged over the whole game, after as many
// honest battles of his as the argument (each a big garrison's): the
// battle added to his record and judged, as the host does for each notice.
void JudgeLuckOverTheGame(benchmark::State& state) {
    BattleLuck luck;
    std::mt19937_64 dice(5);
    for (int n = 0; n < state.range(0); ++n) luck = WithBattle(luck, Fight(dice, 1.0).Claim);
    ClaimedBattle battle;
    battle.DefenderLoss = 3.0 / 7;
    battle.AttackerLosses = 12;
    battle.DefenderLosses = battle.Defenders = 10;
    battle.Conquest = true;
    std::string why;
    for (auto _ : state) {
        why = LuckOverTheGameBroken(WithBattle(luck, battle));
        benchmark::DoNotOptimize(why);
    }
    if (!why.empty()) state.SkipWithError(why.c_str());
}

double Percentile(std::vector<int> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void LoadedDice(benchmark::State& state) {
    const double factor = static_cast<double>(state.range(0)) / 100;
    const Mix mix = state.range(1) == 0 ? BigGarrisons : SmallGarrisons;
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
                const ClaimedBattle battle = Fight(dice, factor, mix).Claim;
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
            const ClaimedBattle battle = Fight(honest, 1.0, mix).Claim;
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
    state.counters["losses_a_defender"] = rate;
    state.counters["honest_losses_a_defender"] = honestRate;
    state.counters["losses_saved_pct"] = 100 * (1 - rate / honestRate);
}

void OccasionalBigLiar(benchmark::State& state) {
    const Mix mix = state.range(0) == 0 ? BigGarrisons : SmallGarrisons;
    constexpr int Games = 100;
    constexpr int Battles = 1000;
    constexpr int Every = 100;
    long lies = 0;
    long liesTaken = 0;
    std::vector<int> refusedAt;
    for (auto _ : state) {
        std::mt19937_64 dice(4);
        for (int game = 0; game < Games; ++game) {
            BattleLuck luck;
            for (int n = 1; n <= Battles; ++n) {
                ClaimedBattle battle = Fight(dice, 1.0, mix).Claim;
                const bool lie = n % Every == 0;
                if (lie) {
                    battle = ClaimedBattle{};
                    battle.DefenderLoss = 3.0 / 7;
                    battle.Defenders = battle.DefenderLosses = 40;
                    battle.Conquest = true;
                    ++lies;
                }
                luck = WithBattle(luck, battle);
                if (!LuckOverTheGameBroken(luck).empty()) {
                    refusedAt.push_back(n);
                    break;
                }
                if (lie) ++liesTaken;
            }
        }
    }
    state.counters["lies_told"] = static_cast<double>(lies);
    state.counters["lies_taken"] = static_cast<double>(liesTaken);
    state.counters["refused"] = static_cast<double>(refusedAt.size());
    state.counters["refused_at_median"] = Percentile(refusedAt, 0.5);
    state.counters["refused_at_max"] = Percentile(refusedAt, 1.0);
}

// The chance that an honest battle of `attackers` on `defenders`, fought
// out (until the defender falls or the attacker is down to one army),
// ends below the line of the single battle, over every end it can have.
double BelowTheLine(double p, int attackers, int defenders) {
    const double line = std::log(1e-9);
    // reach[l][k]: the rounds came to l attacker's and k defender's losses.
    std::vector<double> reach(static_cast<std::size_t>(attackers * (defenders + 1)), 0.0);
    const auto at = [&](int l, int k) -> double& { return reach[static_cast<std::size_t>(l * (defenders + 1) + k)]; };
    at(0, 0) = 1.0;
    double below = 0.0;
    for (int l = 0; l < attackers; ++l) {
        for (int k = 0; k <= defenders; ++k) {
            const double here = at(l, k);
            if (here == 0.0) continue;
            const bool conquest = k == defenders;
            if (conquest || l == attackers - 1) {
                if (BattleLuckLogChance(p, l, k, conquest, defenders) < line) below += here;
                continue;
            }
            at(l, k + 1) += here * p;
            at(l + 1, k) += here * (1.0 - p);
        }
    }
    return below;
}

double AtLeastOnce(double perBattle, int battles) { return -std::expm1(battles * std::log1p(-perBattle)); }

void HonestDiceAgainstTheLine(benchmark::State& state) {
    double big = 0;
    double small = 0;
    double worst = 0;
    double everyBattle = 0;
    long counted = 0;
    long countedBelow = 0;
    for (auto _ : state) {
        // Each mix's battles, each as likely as the mix makes it.
        for (const double p : {3.0 / 7, 4.0 / 7}) {
            for (int d = 1; d <= 10; ++d)
                for (int a = d + 2; a <= 3 * d + 2; ++a) {
                    const double chance = BelowTheLine(p, a, d);
                    big += chance / (2.0 * 10 * (2 * d + 1));
                    if (d <= 3) small += chance / (2.0 * 3 * (2 * d + 1));
                }
            for (int a = 2; a <= 99; ++a)
                for (int d = 1; d <= 99; ++d) {
                    const double chance = BelowTheLine(p, a, d);
                    worst = std::max(worst, chance);
                    everyBattle += chance / (2.0 * 98 * 99);
                }
        }
        std::mt19937_64 dice(6);
        for (; counted < 2000000; ++counted) {
            ClaimedBattle battle;
            battle.DefenderLoss = std::bernoulli_distribution(0.5)(dice) ? 3.0 / 7 : 4.0 / 7;
            int attackers = std::uniform_int_distribution<int>(2, 99)(dice);
            battle.Defenders = std::uniform_int_distribution<int>(1, 99)(dice);
            std::bernoulli_distribution round(battle.DefenderLoss);
            while (battle.DefenderLosses < battle.Defenders && attackers > 1) {
                if (round(dice)) {
                    ++battle.DefenderLosses;
                } else {
                    ++battle.AttackerLosses;
                    --attackers;
                }
            }
            battle.Conquest = battle.DefenderLosses == battle.Defenders;
            countedBelow += WithBattle(BattleLuck{}, battle).Margins.Battle < 0 ? 1 : 0;
        }
    }
    state.counters["big_a_battle"] = big;
    state.counters["big_a_game_of_1000"] = AtLeastOnce(big, 1000);
    state.counters["small_a_battle"] = small;
    state.counters["small_a_game_of_1000"] = AtLeastOnce(small, 1000);
    state.counters["2_99_on_1_99_a_battle"] = everyBattle;
    state.counters["2_99_on_1_99_a_game_of_100"] = AtLeastOnce(everyBattle, 100);
    state.counters["2_99_on_1_99_a_game_of_1000"] = AtLeastOnce(everyBattle, 1000);
    state.counters["worst_battle"] = worst;
    state.counters["worst_a_game_of_1000"] = AtLeastOnce(worst, 1000);
    state.counters["fought_out_counted"] = static_cast<double>(counted);
    state.counters["fought_out_below"] = static_cast<double>(countedBelow);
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
BENCHMARK(JudgeLuckOverTheGame)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kNanosecond);

// Arguments: the loading factor, in hundredths (100: honest dice); the mix
// (0 big garrisons, 1 small).
BENCHMARK(LoadedDice)
    ->ArgsProduct({{100, 110, 120, 130, 150, 200, 300}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Argument: the mix.
BENCHMARK(OccasionalBigLiar)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HonestDiceAgainstTheLine)->Iterations(1)->Unit(benchmark::kMillisecond);
// Argument: the battles of each game.
BENCHMARK(CheaterWhoKnowsTheJudgement)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunHostBenchmarks(argc, argv); }

#include "netplay/host_move_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "netplay/client_notices.h"
#include "rules/battle_odds.h"
#include "rules/battle_round.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/invasion.h"
#include "rules/world_tables.h"

namespace {

constexpr int MostArmies = 99;

std::string Country(int c) { return "Country " + std::to_string(c); }

bool His(int c) { return IsLoadedCountry(c) && Countries[c].Owner == CurrentPlayer; }

int ArmiesOf(int c) { return IsLoadedCountry(c) ? Countries[c].Armies : 0; }

// A neighbour, which takes in the country across a continent link.
bool Borders(int from, int to) {
    if (!IsLoadedCountry(from) || !IsLoadedCountry(to) || from == to) return false;
    const CountryInfo& info = CountryInfos[from];
    for (int i = 1; i <= MaxNeighbours; ++i)
        if (info.Neighbours[i] == to) return true;
    return info.OverseasNeighbour == to;
}

// A step of a gateway path of `from`, or between two successive steps of
// one: the computer generals march their armies along these.
bool OnGatewayPath(int from, int to) {
    for (int c : {from, to}) {
        if (!IsLoadedCountry(c)) return false;
        for (int k = 1; k <= MaxGatewayPaths; ++k) {
            const CountryPath& path = CountryInfos[c].GatewayPaths[k];
            int previous = c;
            for (int s = 1; s <= MaxPathSteps; ++s) {
                const int step = path.Steps[s];
                if (step == 0) continue;
                if ((previous == from && step == to) || (previous == to && step == from)) return true;
                previous = step;
            }
        }
    }
    return false;
}

// Why general on turn may not invade `c` now; empty when he may.
std::string InvasionBroken(int c) {
    if (AllowAirSea == 0) return "Invasions Are Off In This Game";
    if (His(c)) return "Invades His Own " + Country(c);
    if (NewArmies <= 0 || NewArmies != TurnStartArmies) return "Invades After Placing New Armies";
    if (NewArmies < ArmiesOf(c) + 1) return "Invades With Too Few New Armies";
    return {};
}

// The landing an invasion of `c` announces, when one of the two modes gives
// exactly the counts of the notice.
bool LandingMatches(int c, const MoveNoticeFields& move) {
    const int defenders = ArmiesOf(c);
    const int left = NewArmies - defenders;
    for (const std::int16_t mode : {AirInvasion, SeaInvasion}) {
        if (mode == SeaInvasion && IsLandLocked(CountryInfos[c].Name.Text())) continue;
        const InvasionLanding landing = LandInvasion(left, mode);
        if (move.ArmiesA == landing.Landed && move.ArmiesB == landing.Landed &&
            move.Count == defenders + landing.Lost)
            return true;
    }
    return false;
}

// A battle of B on A: from his own country of two armies or more on a
// neighbour of another owner.
std::string BattleBroken(int a, int b, bool sameOwnerAllowed) {
    if (!His(b)) return "Attacks From " + Country(b) + ", Which Is Not His";
    if (His(a) && !sameOwnerAllowed) return "Attacks His Own " + Country(a);
    if (!Borders(b, a)) return Country(a) + " Does Not Border " + Country(b);
    if (ArmiesOf(b) < 2) return "Attacks From " + Country(b) + " With Fewer Than 2 Armies";
    return {};
}

// Armies moved from B into A, `Count` of them: none created, B keeps one.
std::string MovedArmiesBroken(const MoveNoticeFields& move) {
    if (move.ArmiesA > MostArmies) return "Fills " + Country(move.CountryA) + " Beyond 99";
    if (move.ArmiesA - ArmiesOf(move.CountryA) > move.Count)
        return Country(move.CountryA) + " Gains More Than Was Moved";
    if (move.ArmiesB > ArmiesOf(move.CountryB) - move.Count)
        return Country(move.CountryB) + " Keeps More Than It Held";
    if (move.ArmiesB < 1) return "Leaves " + Country(move.CountryB) + " Empty";
    return {};
}

// What the attacker kept and lost in a battle.
// Sixteen records at a time: for each general one of his player's battles
// (his last player's, kept until another takes him; the computer's hold
// keeps it) and one of the host's own client's. A game in which no general
// changes players keeps no more; each new player of a general starts a
// record of his own, each adding FalseAlarmsPerRecord to the game's.
static_assert(FalseAlarmsPerRecord == FalseAlarmsPerGame / (2 * MaxGenerals));

std::string AttackerArmiesBroken(const MoveNoticeFields& move) {
    const int held = ArmiesOf(move.CountryB);
    if (move.ArmiesB < 1 || move.ArmiesB > held) return Country(move.CountryB) + " Keeps More Than It Held";
    if (move.Count > held - move.ArmiesB) return "Counts More Losses Than " + Country(move.CountryB) + " Had";
    return {};
}

ClaimedBattle BattleOf(const MoveNoticeFields& move, bool conquest) {
    const int a = move.CountryA;
    const int b = move.CountryB;
    ClaimedBattle battle;
    battle.DefenderLoss =
        DefenderLossChance(BattleRoundDice(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)));
    battle.AttackerLosses = ArmiesOf(b) - move.ArmiesB;
    battle.Defenders = ArmiesOf(a);
    battle.DefenderLosses = conquest ? std::max(battle.Defenders, 1) : battle.Defenders - move.ArmiesA;
    battle.Conquest = conquest;
    return battle;
}

std::string ConquestBroken(const MoveNoticeFields& move, const TurnMoves& moves) {
    const int a = move.CountryA;
    if (a == move.CountryB) {
        if (std::string why = InvasionBroken(a); !why.empty()) return why;
        if (!LandingMatches(a, move)) return "Lands Other Armies Than His New Armies Allow";
        return {};
    }
    if (std::string why = BattleBroken(a, move.CountryB, moves.CameBySurrender[a]); !why.empty()) return why;
    if (move.ArmiesA != 0) return "Takes " + Country(a) + " Without Emptying It";
    return AttackerArmiesBroken(move);
}

std::string WithdrawalBroken(const MoveNoticeFields& move) {
    if (std::string why = BattleBroken(move.CountryA, move.CountryB, false); !why.empty()) return why;
    // A defender that held none still holds none.
    if (move.ArmiesA < std::min(1, ArmiesOf(move.CountryA)) || move.ArmiesA > ArmiesOf(move.CountryA))
        return "Leaves " + Country(move.CountryA) + " Other Armies Than A Lost Battle Can";
    return AttackerArmiesBroken(move);
}

std::string OccupationBroken(const MoveNoticeFields& move, const TurnMoves& moves) {
    const int a = move.CountryA;
    const int b = move.CountryB;
    if (moves.ConqueredFrom[a] != b || !His(a) || !His(b))
        return "Occupies " + Country(a) + ", Which " + Country(b) + " Did Not Just Conquer";
    return MovedArmiesBroken(move);
}

std::string TransferBroken(const MoveNoticeFields& move, const TurnMoves& moves) {
    const int a = move.CountryA;
    const int b = move.CountryB;
    if (b == 0) {
        // The acknowledgement of an invasion: it moves nothing.
        if (moves.Invaded != a || !His(a) || move.ArmiesA != ArmiesOf(a))
            return "Acknowledges An Invasion Of " + Country(a) + " That Did Not Happen";
        return {};
    }
    if (!His(a) || !His(b) || a == b) return "Transfers Between " + Country(b) + " And " + Country(a) + ", Not Both His";
    const bool sameContinent = CountryInfos[a].Continent == CountryInfos[b].Continent;
    if (!Borders(b, a) && !(AllowLongTransfers != 0 && sameContinent) && !OnGatewayPath(b, a))
        return Country(a) + " Does Not Border " + Country(b);
    return MovedArmiesBroken(move);
}

std::string AssignmentBroken(const MoveNoticeFields& move) {
    const int a = move.CountryA;
    const int b = move.CountryB;
    if (!His(a)) return "Assigns To " + Country(a) + ", Which Is Not His";
    if (move.Count > NewArmies) return "Assigns More Than His " + std::to_string(NewArmies) + " New Armies";
    // Both counts land on A when it is named twice.
    if (b == a && move.ArmiesB != move.ArmiesA) return "Names " + Country(a) + " Twice With Two Counts";
    if (move.ArmiesA - ArmiesOf(a) > move.Count) return Country(a) + " Gains More Than Was Assigned";
    // A giving country named beside an assignment must stand as it is.
    if (b != 0 && b != a && move.ArmiesB != ArmiesOf(b)) return "Changes " + Country(b) + ", Which Gives Nothing";
    return {};
}

std::optional<MoveKind> KindOf(std::string_view tag) {
    if (tag == "XJ4_SUCC") return MoveKind::Conquest;
    if (tag == "XJ4_WITH") return MoveKind::Withdrawal;
    if (tag == "XJ4_TRAN") return MoveKind::Transfer;
    if (tag == "XJ4_OCCU") return MoveKind::Occupation;
    if (tag == "XJ4_ASSI") return MoveKind::Assignment;
    return std::nullopt;
}

}  // namespace

std::string MoveRuleBroken(std::string_view tag, std::string_view payload, const TurnMoves& moves) {
    if (!IsGeneralSlot(CurrentPlayer) || Players[CurrentPlayer].Status != PlayerInPlay)
        return "Moves While No General Is On Turn";
    if (tag == "XJ4_ATAC") {
        const auto attack = ReadAttackNotice(payload);
        if (!attack) return "Unreadable";
        if (attack->first == attack->second) return InvasionBroken(attack->first);
        return BattleBroken(attack->first, attack->second, false);
    }
    const std::optional<MoveKind> kind = KindOf(tag);
    const std::optional<MoveNoticeFields> move = ReadMoveNotice(tag, payload);
    if (!kind || !move) return "Unreadable";
    if (!IsLoadedCountry(move->CountryA) || (move->CountryB != 0 && !IsLoadedCountry(move->CountryB)))
        return "Names No Country";
    switch (*kind) {
        case MoveKind::Conquest: return ConquestBroken(*move, moves);
        case MoveKind::Withdrawal: return WithdrawalBroken(*move);
        case MoveKind::Transfer: return TransferBroken(*move, moves);
        case MoveKind::Occupation: return OccupationBroken(*move, moves);
        case MoveKind::Assignment: return AssignmentBroken(*move);
    }
    return "Unreadable";
}

void ApplyHostMove(std::string_view tag, std::string_view payload, TurnMoves& moves) {
    const std::optional<MoveKind> kind = KindOf(tag);
    const std::optional<MoveNoticeFields> move = kind ? ReadMoveNotice(tag, payload) : std::nullopt;
    if (!move) return;  // an attack notice changes no table
    const int a = move->CountryA;
    const int b = move->CountryB;
    if (*kind == MoveKind::Assignment) NewArmies = static_cast<std::int16_t>(NewArmies - move->Count);
    if (*kind == MoveKind::Conquest) {
        if (a == b) {
            // An invasion spends the whole bank.
            NewArmies = 0;
            moves.Invaded = static_cast<std::int16_t>(a);
        } else {
            moves.ConqueredFrom[a] = static_cast<std::int16_t>(b);
            moves.TakenFrom[a] = Countries[a].Owner;
        }
    }
    SetMoveTables(*move, *kind);
}

void ApplyHostSurrender(int from, int to, TurnMoves& moves) {
    if (!IsGeneralSlot(from)) return;
    for (int c = 1; c <= LoadedCountries(); ++c)
        if (Countries[c].Owner == from && to == CurrentPlayer) moves.CameBySurrender[c] = true;
    SetSurrenderTables(from, to);
}

std::optional<ClaimedBattle> ClaimedBattleOf(std::string_view tag, std::string_view payload) {
    if (tag != "XJ4_SUCC" && tag != "XJ4_WITH") return std::nullopt;
    const std::optional<MoveNoticeFields> move = ReadMoveNotice(tag, payload);
    if (!move || move->CountryA == move->CountryB) return std::nullopt;
    return BattleOf(*move, tag == "XJ4_SUCC");
}

BattleLuck WithBattle(BattleLuck luck, const ClaimedBattle& battle) {
    ++luck.Claims;
    // An end the dice cannot give at all is no luck but a lie.
    const bool possible =
        BattleEndChance(battle.DefenderLoss, battle.AttackerLosses, battle.DefenderLosses, battle.Conquest) > 0;
    luck.LastLogChance = possible ? BattleLuckLogChance(battle.DefenderLoss, battle.AttackerLosses,
                                                        battle.DefenderLosses, battle.Conquest, battle.Defenders)
                                  : -std::numeric_limits<double>::infinity();
    luck.Luck -= luck.LastLogChance;
    AddBattleToLuckRatios(luck.Ratios, battle.DefenderLoss, battle.AttackerLosses, battle.DefenderLosses);
    luck.Margins = LuckMarginsOf(luck);
    luck.LeastMargin = std::min(luck.LeastMargin, luck.Margins.Least());
    return luck;
}

LuckMargins LuckMarginsOf(const BattleLuck& luck) {
    return JudgeLuck(luck.Claims, luck.Luck, luck.LastLogChance, luck.Ratios, FalseAlarmsPerRecord,
                     LeastBattleChance);
}

std::string LuckOverTheGameBroken(const BattleLuck& luck) {
    const LuckMargins& margins = luck.Margins;
    if (margins.Battle < 0) return "Claims A Battle Its Dice Allow Less Than Once In A Billion";
    if (margins.Least() < 0) return "Claims More Luck This Game Than Honest Dice Give Once In A Billion Games";
    return {};
}

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "netplay/host_tables.h"

// The rules of the six move notices ("XJ4_ATAC", "XJ4_SUCC", "XJ4_WITH",
// "XJ4_TRAN", "XJ4_OCCU", "XJ4_ASSI"), judged for the general on turn
// against the host's tables. Every function here runs inside
// HostTables::Run: the shared tables are the host's board.
//
// A notice carries the counts after the move, as the sender's tables hold
// them. Those may be lower than the host's (the sender lost armies in a
// battle it never announced) but never higher, so the rules bound every
// count from above by what the host's tables allow, and a move never
// creates an army: a receiver gains at most what was moved, a giver keeps at
// most what it held less what was moved.
//
// The end a battle notice claims is judged apart (WithBattle,
// LuckOverTheGameBroken): each
// program throws its own dice, which the host cannot see, so it judges how
// likely its battle rules make the ends a general claims, on the armies of
// its tables, the battle alone and all his player's battles of the game
// together (JudgeLuck). A battle end honest dice give less than once in a
// billion is refused at any battle, whatever came before it, and all his
// battles together are refused less than once in a billion games, however
// long, so a refused end is taken for a lie.

// Empty when the notice keeps the rules; else what it breaks, for the log.
// `payload` has been read with the catalogue's strict readers already.
std::string MoveRuleBroken(std::string_view tag, std::string_view payload, const TurnMoves& moves);

// A notice that keeps the rules, carried out on the host's tables as every
// client will carry it out, and noted for the moves that may follow it.
void ApplyHostMove(std::string_view tag, std::string_view payload, TurnMoves& moves);

// A relayed surrender carried out on the host's tables as every client will.
void ApplyHostSurrender(int from, int to, TurnMoves& moves);

// A battle of B on A as a conquest or withdrawal notice claims its end, on
// the host's tables before it is carried out: the attacker keeps ArmiesB,
// the defender ArmiesA (a conquest empties it; one that held none falls on
// the first round it loses).
struct ClaimedBattle {
    double DefenderLoss = 0;  // the chance of each round, from its dice
    int AttackerLosses = 0;
    int DefenderLosses = 0;
    int Defenders = 0;  // before the battle
    bool Conquest = false;
};
// The battle a notice claims; nothing for any other notice (an invasion
// fights none). Inside HostTables::Run.
std::optional<ClaimedBattle> ClaimedBattleOf(std::string_view tag, std::string_view payload);

// A general's luck with one more battle, judged (BattleLuck::Margins).
BattleLuck WithBattle(BattleLuck luck, const ClaimedBattle& battle);
// Where a general's battles so far stand against the line (JudgeLuck), the
// false-alarm chance of a whole game shared out over the records it keeps:
// each general's battles, and apart from them those the host's own client
// announced for him.
LuckMargins LuckMarginsOf(const BattleLuck& luck);
// Empty when the general's battles so far stand inside the line, as
// WithBattle judged them; else why not, for the log.
std::string LuckOverTheGameBroken(const BattleLuck& luck);

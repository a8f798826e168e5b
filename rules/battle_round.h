#pragma once
#include <cstdint>
#include <string>

// One round of a battle between two bordering countries (or a gateway and
// the country it links to on another continent). The attacking country
// belongs to CurrentPlayer; the defending one to another general or to
// nobody. The round takes one army from the side that loses it, keeps both
// generals' casualty and liquidation counters, shows the round on the
// continent map when a human attacks, and hands an emptied defending country
// to the attacker with 0 armies (the caller moves armies in).
//
// `outcome`: set to 1 when the round took the defender's last army (a
// defender that held none falls on the first round it loses), to 2 when it
// left the attacker with exactly one army; otherwise left as it was.
// `eliminated`: written only by a round that empties the defender: -1 when
// that was the last country of its general (SurrenderFrom := that general,
// SurrenderTo := CurrentPlayer), else 0. Callers pass SurrenderPending.
//
// Country numbers outside the world, the same country twice, or no current
// general: nothing happens.
void FightRound(std::int16_t defender, std::int16_t attacker, std::int16_t& outcome,
                std::int16_t& eliminated);

// The dice of one round of FightRound as the tables stand: each side throws
// a whole number from 0 to its range less one, every value equally likely;
// the higher throw takes an army from the other side, and a tie takes the
// defender's when TieTakesDefender is set, else the attacker's. Normal Mode
// throws 0..6 each, a tie going to the attacker whose country shares the
// ideology of the general the defender's people back; Real World Simulation
// widens each side's range by its battle strength, and every tie goes to the
// attacker.
struct RoundDice {
    std::int64_t AttackerRange = 7;
    std::int64_t DefenderRange = 7;
    bool TieTakesDefender = false;
};
RoundDice BattleRoundDice(std::int16_t defender, std::int16_t attacker);

// The chance, exactly as the dice give it, that one round takes an army from
// the defender.
double DefenderLossChance(const RoundDice& dice);

// The army line of the side panel: "Armies      :" and the armies written
// with a leading blank when not negative; with showGarrison 1 it goes on
// with two blanks and the garrison in brackets: "Armies      : 12  (3)".
std::string BattleArmiesCaption(std::int16_t armies, std::int16_t garrison,
                                std::int16_t showGarrison);

// Writes that line into the attacker half of the side panel (side 1) or the
// defender half (any other side).
void ShowBattleArmies(std::int16_t side, std::int16_t armies, std::int16_t garrison,
                      std::int16_t showGarrison);

// The explosion on the continent map with its top-left corner at (top, left)
// twips: four frames of 0.08 seconds, or with FastBlast 1 the third frame
// alone for 0.03 seconds; then the explosion sound unless SoundOff is set.
void ShowBlast(std::int32_t top, std::int32_t left);

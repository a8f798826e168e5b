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

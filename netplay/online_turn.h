#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rules/game_messages.h"

// The online turn start on every player's program, the host's own included:
// the host's values are taken as they come (nothing is recomputed), the
// online turn panel shows them, the revolts are applied, the turn music
// plays, and the turn goes to the player whose general it is.

// What the turn start needs of pieces that live elsewhere.
struct OnlineTurnHooks {
    // The client's handling of a surrender notice ("from~!to~!"), used for
    // the surrender the host forced at a turn start.
    std::function<void(std::string_view payload)> ApplySurrender;
    // Runs `step` once the current event has returned and `milliseconds`
    // have passed (the computer general's turn waits for confirmations,
    // which must not happen inside the link's own data handler). Without
    // it, a timer.
    std::function<void(int milliseconds, std::function<void()> step)> Defer;
};
OnlineTurnHooks& CurrentOnlineTurnHooks();

// The checked turn start of a relayed "XJ4_PASS" payload (the text after the
// tag's "~!"): 20 + k fields and the relay's empty field, k at most the
// countries of the world, every number in its range. Nothing otherwise.
std::optional<TurnStart> ReadRelayedTurnStart(std::string_view payload);

// BeginOnlineTurn: applies a relayed turn start. A payload that fails the
// check changes nothing and logs one "Revu:" line. False then.
bool BeginOnlineTurn(std::string_view payload);
// Closes the panel: this player's own turn begins (the "&Okay" button), or
// the world map is left in the state of another general's turn (Timer1)
// and the background music moves on.
void EndOnlineTurnPanel();

// The "XJ4_PASS" route of the client dispatch: BeginOnlineTurn, then the
// 4-second close of the panel unless the turn is this player's (on the host
// too), and on the host the computer general's turn.
bool ApplyTurnStart(std::string_view payload);
// The click of ComOrbalTurn and the tick of the world map's Timer1.
void OnlineTurnButtonClicked();
void OnlineTurnTimerTick();

// On the hosting machine, a computer general's online turn: his whole turn
// with its notices sent to the host, then the pass request. Nothing when this
// machine is no host, the current general is no computer general, or the
// link is down; a general already out only passes. No pass when his player
// took him meanwhile: the turn is his player's, or his next holder's.
void PlayComputerGeneralOnline();
// The same for the general on turn now, once the current event has
// returned and this machine's own client is free: no act of it under way
// and no notice waiting for its confirmation (a turn started in their
// waits would play on the game as they left it). It is woken when they
// end. Nothing once the game has gone past this turn or the general has
// changed hands by then.
void PlayComputerGeneralLater();

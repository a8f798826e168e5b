#pragma once
#include <array>
#include <cstdint>

#include "rules/game_state.h"
#include "rules/waits.h"
#include "rules/world_tables.h"

// What the computer general keeps and shares while he plays. His staging
// country and base (ComputerStage, ComputerBase), the snapshot of the
// continents he held whole and the attack history live with the world
// tables; the repeat count of his attacks and the variables of one turn
// live here.

// How many times in a row the same attack was made, for all computer
// generals. Only the attack loop and the re-basing steps reset it; a new
// game does not.
extern std::int16_t AttackRepeatCount;

// The values the computer general keeps for the whole program, added to a
// snapshot of its state (rules/state_snapshot.h).
class StateSnapshot;
void AddComputerState(StateSnapshot& snapshot);

inline constexpr int MaxStagingEntries = 40;

// The variables of one computer turn: created all 0 when the turn starts,
// shared by its steps, gone when it ends.
struct ComputerTurn {
    // Entries 1..40: the countries to attack from, in the order the attack
    // loop takes them, and the foreign country each was added against (0 =
    // none; read only to refuse a second entry for the same country or foe).
    std::array<std::int16_t, MaxStagingEntries + 1> StagingList{};
    std::array<std::int16_t, MaxStagingEntries + 1> StagingFoes{};
    std::int16_t StagingCount = 0;  // entries set; new ones go after it
    std::int16_t StagingIndex = 0;  // the entry taken last, 0 = none yet
    std::int16_t TargetCountry = 0;  // the country to attack next, 0 = none
    std::int16_t MoveCount = 0;  // armies of the next move
    std::int16_t BaseContinentHeld = 0;  // flag, set by OwnsBaseContinent
    std::int16_t ListRebuilt = 0;  // 1 once the attack loop rebuilt the list
    std::int16_t RebaseCount = 0;  // re-basings tried by the attack loop
    std::int16_t RebaseFlag = 0;  // flag: the target came from a re-basing
    std::int16_t RandomStarts = 0;  // random starts of PickRandomBase this turn
};

// A country is his when CurrentPlayer owns it; another general's when its
// owner is neither CurrentPlayer nor nobody.
inline bool IsHis(int country) { return Countries[country].Owner == CurrentPlayer; }
inline bool IsOtherGenerals(int country) {
    const std::int16_t owner = Countries[country].Owner;
    return owner != 0 && owner != CurrentPlayer;
}

// The armies a country must keep (or get) to be held safely: 1 where its
// people support the current general, else its occupation armies.
std::int16_t Need(int country);

// True when the computer turn must stop: internet play with the game link
// down, or with the computer's hold on the general on turn ended (the
// ledger of holds: a player took him back, or the game went past his
// turn). Never in local play.
bool LinkCheckFails();

// Internet play, the link up, and the general on turn taken back by a
// player meanwhile (he may have left him to the computer again since):
// nothing more is done or told for him in this turn. The game host gave
// this machine back the game it relayed the moment he was taken: what the
// computer had not told by then is gone.
bool HandedBack();

// The online pause after a battle or a conquest: it lets the others see
// it, and ends at once when the general has been taken back.
void PauseUnlessHandedBack(double seconds);

// Lets pending window events run once; nothing for a turn whose hold has
// ended. The computer's turn does so hundreds of times: one call, no more.
inline void RunPendingEvents() { RunEventsOnce(); }

// The current general's staging country and base. Outside a general's
// turn (CurrentPlayer not 1..8) a scratch value that no table keeps.
std::int16_t& StageCountry();
std::int16_t& BaseCountry();

// Does the current general hold every country of his base's continent?
// Sets BaseContinentHeld (-1 held whole, 0 not); a base of 0 gives 0.
void OwnsBaseContinent(ComputerTurn& turn);

// Does `player` hold every country of continent `continent`? The test stops
// at the first country that is not his; a continent with no data is not held.
bool HoldsContinentWhole(int continent, int player);

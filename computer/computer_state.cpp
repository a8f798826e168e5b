#include "computer/computer_state.h"

#include "rules/game_link.h"
#include "rules/hold_ledger.h"
#include "rules/state_snapshot.h"
#include "rules/waits.h"

std::int16_t AttackRepeatCount = 0;

namespace {
std::int16_t Scratch = 0;
}

void AddComputerState(StateSnapshot& snapshot) {
    snapshot.Add("AttackRepeatCount", AttackRepeatCount);
    snapshot.Add("Scratch", Scratch);
}

std::int16_t Need(int country) {
    const CountryState& state = Countries[country];
    return state.SupportedPlayer == CurrentPlayer ? std::int16_t{1} : state.OccupationArmies;
}

bool LinkCheckFails() {
    if (InternetMode != 1) return false;
    // A player who came back and took his general plays the rest of the
    // turn: the computer's hold on him has ended.
    return !GameLinkConnected() || Holds().ActorEnded();
}

bool HandedBack() {
    // He came back, or came back and passed already: the turn went on.
    return InternetMode == 1 && GameLinkConnected() && Holds().ActorEnded();
}

// A wait ends at once when the hold it waits for has ended.
void PauseUnlessHandedBack(double seconds) { WaitSeconds(seconds); }

std::int16_t& StageCountry() {
    if (!IsGeneralSlot(CurrentPlayer)) return Scratch = 0;
    return ComputerStage[static_cast<std::size_t>(CurrentPlayer)];
}

std::int16_t& BaseCountry() {
    if (!IsGeneralSlot(CurrentPlayer)) return Scratch = 0;
    return ComputerBase[static_cast<std::size_t>(CurrentPlayer)];
}

bool HoldsContinentWhole(int continent, int player) {
    if (continent < 1 || continent > MaxContinents) return false;
    const ContinentInfo& info = Continents[static_cast<std::size_t>(continent)];
    if (info.FirstCountry < 1 || info.LastCountry > MaxCountries || info.FirstCountry > info.LastCountry) return false;
    for (int c = info.FirstCountry; c <= info.LastCountry; ++c) {
        if (Countries[static_cast<std::size_t>(c)].Owner != player) return false;
    }
    return true;
}

void OwnsBaseContinent(ComputerTurn& turn) {
    const int base = BaseCountry();
    const bool held = base >= 1 && base <= MaxCountries &&
                      HoldsContinentWhole(CountryInfos[static_cast<std::size_t>(base)].Continent, CurrentPlayer);
    turn.BaseContinentHeld = held ? std::int16_t{-1} : std::int16_t{0};
}

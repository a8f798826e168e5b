#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/game_setup_file.h"

// What the new-game dialog's clicks and choosers do to the set-up, apart
// from the widgets that show it. k is a slot's control index 0..7.

// Ticks or clears slot k. Ticking by a click (bumpPhoto) first moves the
// slot's photo on past every photo another ticked slot holds, up to the last.
void TickSlot(GameSetup& setup, int k, bool ticked, bool bumpPhoto);

// Gives slot k ideology index `chosen`; the first slot that held it takes
// slot k's old one, so the eight slots keep eight different ideologies.
void ChooseIdeology(GameSetup& setup, int k, int chosen);

// Slot k flies the flag of country index `countryIndex` (country number - 1),
// or, with -1, the flag of its own ideology.
void ChooseFlag(GameSetup& setup, int k, int countryIndex);

enum class NameChoice { Default, Refused, Taken };
// The name typed for slot k, its blanks trimmed: nothing gives the default
// name, one or two characters are refused (the name stays), more are taken,
// as the set-up file holds them: at most MaxSetupText characters.
NameChoice ChooseName(GameSetup& setup, int k, std::string_view typed);

// True when a ticked slot holds photo number `photo`.
bool PhotoInUse(const GameSetup& setup, int photo);

// Human becomes Computer and anything else Human; slot 1 and every slot in
// internet play keep their type. True when the type changed.
bool ToggleType(GameSetup& setup, int k, bool internet);

// Every slot back to its design values; slots 1 and 2 keep their tick, the
// options stay.
void ResetAll(GameSetup& setup, bool internet);

// The option buttons. Real World Simulation also makes all countries start
// neutral, and refuses All Conquered while it is on (false then).
void SelectRealWorldMode(GameSetup& setup, bool realWorld);
bool SelectAllConquered(GameSetup& setup, bool conquered);

// One entry of the base and flag chooser's country list.
struct CountryEntry {
    std::string Name;  // trimmed
    int Index = 0;  // country number - 1
};
// The loaded countries, in alphabetical order of their names (case apart).
std::vector<CountryEntry> SortedCountryEntries();

// The first country whose trimmed name is `caption` exactly, 0 for the random
// base or a caption that names no country.
int BaseCountryOf(const std::string& caption);


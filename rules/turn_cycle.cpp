/*
 * Runs the start of each general's turn. NextPlayer finds the next general not out and declares a
 * winner when only one remains; otherwise it advances TurnNumber and calls BeginTurn. BeginTurn
 * first lets occupied countries revolt unless RevolutionMode is 2, then turns the general's
 * holdings into NewArmies and continent bonuses. It then either shows the local turn panel or, in
 * internet games and for computer generals under blitz, only records the earnings and sets status
 * labels. The work reads and writes the shared world tables and game values; RevoltCountry carries
 * a pass's outcome back to BeginTurn.
 */
#include "rules/turn_cycle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "rules/game_state.h"
#include "rules/general_counters.h"
#include "rules/number_text.h"
#include "rules/random.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

// The last country that revolted in the current pass, 0 when the pass changed nothing; BeginTurn
// repeats passes while it is non-zero.
std::int16_t RevoltCountry = 0;

namespace {

constexpr int RevoltPicture = 141;
constexpr int RevoltSound = 101;
constexpr int TurnJingle = 110;
constexpr double RevoltNoticeSeconds = 4.5;

Player& General(int slot) { return Players[static_cast<std::size_t>(slot)]; }
CountryState& Country(int k) { return Countries[static_cast<std::size_t>(k)]; }

// PlayerCount is limited to 0..MaxGenerals, so the slot loops never index past the Players table.
int Slots() { return std::clamp<int>(PlayerCount, 0, MaxGenerals); }

bool IsComputer(const Player& general) { return general.Kind.Text() == PlayerKindComputer; }

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
std::int16_t ClampToInt16(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(),
                                                        std::numeric_limits<std::int16_t>::max()));
}

// The people are named after the ideology of the general the country calls in; an ideology outside
// 1..MaxGenerals gives no name.
std::string RevoltText(int cur, int home, int k) {
    const std::int16_t ideology = General(home).Ideology;
    const std::string people =
        ideology >= 1 && ideology <= MaxGenerals ? IdeologyNames[static_cast<std::size_t>(ideology)] : "";
    const std::string country = CountryInfos[static_cast<std::size_t>(k)].Name.Trimmed();
    return "Eureka, General " + General(cur).Name.Trimmed() + "! The " + people + "s of " + country +
           " have found your rule so revolting that they have revolted! " + country +
           " has called in General " + General(home).Name.Trimmed() + ".";
}

// The menus stay off from the moment the notice appears until it closes after the wait; the effect
// plays only while SoundOff is 0.
void ShowRevolt(int cur, int home, int k) {
    WorldMapView& view = CurrentWorldMapView();
    view.EnableMainMenus(false);
    view.ShowRevoltNotice(RevoltText(cur, home, k), RevoltPicture);
    if (SoundOff == 0) PlayWave(RevoltSound);
    view.Refresh();
    WaitSeconds(RevoltNoticeSeconds);
    view.CloseRevoltNotice();
    view.EnableMainMenus(true);
}

// One revolt check of general `cur`: every country he holds with fewer
// armies than its occupation needs goes back to the general its people
// support, as long as he keeps at least one country.
void RevoltPass(int cur) {
    // Cleared first, so a pass that changes nothing ends BeginTurn's repeat loop.
    RevoltCountry = 0;
    // A check scheduled for a later turn skips the whole pass; an entry of 0 is due whenever
    // TurnNumber is not negative.
    if (RevoltTurns[static_cast<std::size_t>(cur)] > TurnNumber) return;
    // Clearing the entry makes every later pass in the same BeginTurn run as well, and lets
    // BeginTurn schedule the next check afterwards.
    RevoltTurns[static_cast<std::size_t>(cur)] = 0;
    WorldMapView& view = CurrentWorldMapView();
    const int countries = LoadedCountries();
    for (int k = 1; k <= countries; ++k) {
        RunEventsOnce();
        CountryState& country = Country(k);
        const int home = country.SupportedPlayer;
        // Skipped are countries he does not own, countries without a valid supported general or
        // supporting him, and countries holding at least their occupation armies.
        if (country.Owner != cur || home < 1 || home > MaxGenerals || home == cur ||
            country.Armies >= country.OccupationArmies)
            continue;
        // Counted afresh, and only for a country that would revolt: a revolt
        // earlier in this pass may have left him one country.
        int owned = 0;
        for (int j = 1; j <= countries; ++j)
            if (Country(j).Owner == cur) ++owned;
        // His last country stays his even when it would revolt.
        if (owned <= 1) continue;

        ShowRevolt(cur, home, k);

        RevoltCountry = static_cast<std::int16_t>(k);
        Player& homeGeneral = General(home);
        country.Owner = static_cast<std::int16_t>(home);
        country.Colour = homeGeneral.Colour;
        country.Ideology = homeGeneral.Ideology;
        // The country restarts with 5 armies, and the same 5 are added to the home general's
        // Recruited count.
        country.Armies = 5;
        view.PaintWorldCountry(k, homeGeneral.Colour);
        view.RefreshMap();
        CountUp(homeGeneral.Recruited, 5);
        view.Refresh();
    }
    // Repaints once more even when nothing revolted.
    view.RefreshMap();
}

void ScheduleRevoltCheck(int cur) {
    int inPlay = 0;
    for (int s = 1; s <= Slots(); ++s)
        if (General(s).Status == PlayerInPlay) ++inPlay;
    Reseed();
    const double r = RandomFraction();
    RevoltTurns[static_cast<std::size_t>(cur)] =
        ClampToInt16(TurnNumber + static_cast<long long>(std::floor(3.0 * inPlay * r + 1.0)));
}

// One general's holdings: the countries he owns, their summed PopIndex (in real-world mode only),
// and which continents he holds whole.
struct Holdings {
    int Owned = 0;
    long long PopSum = 0;
    std::array<bool, MaxContinents + 1> Whole{};
};

Holdings CountHoldings(int cur) {
    Holdings holdings;
    for (int c = 1; c <= MaxContinents; ++c) {
        const ContinentInfo& continent = Continents[static_cast<std::size_t>(c)];
        // A continent's bounds are clamped to the loaded countries, and an empty range is never
        // counted as whole.
        const int first = std::max<int>(continent.FirstCountry, 1);
        const int last = std::min<int>(continent.LastCountry, LoadedCountries());
        bool whole = first <= last;
        for (int k = first; k <= last; ++k) {
            RunEventsOnce();
            if (Country(k).Owner == cur) {
                ++holdings.Owned;
                if (RealWorldMode) holdings.PopSum += Country(k).PopIndex;
            } else {
                whole = false;
            }
        }
        // Whole continents earn their bonus only outside real-world mode.
        holdings.Whole[static_cast<std::size_t>(c)] = whole && RealWorldMode == 0;
    }
    return holdings;
}

// The bonus is added to NewArmies first, so the earnings, the Recruited count and TurnStartArmies
// all include it.
void RecordEarnings(int cur, int bonus) {
    NewArmies = ClampToInt16(static_cast<long long>(NewArmies) + bonus);
    ArmiesEarned[static_cast<std::size_t>(cur)] = NewArmies;
    CountUp(General(cur).Recruited, NewArmies);
    TurnStartArmies = NewArmies;
}

// A non-zero keepBank means NewArmies was carried over. The panel then shows it as saved armies
// and nothing is recorded again.
void ShowLocalTurn(int cur, std::int16_t keepBank, const Holdings& holdings, int bonus) {
    WorldMapView& view = CurrentWorldMapView();
    const Player& general = General(cur);
    view.ShowLocalTurnFrame(true);
    ShowLocalTurnPanel(-1);
    if (!IsComputer(general)) view.ShowLocalTurnButton();
    view.SetLocalTurnTop("Your turn, General " + general.Name.Trimmed() + ".");
    if (NewArmies > 0) {
        view.SetLocalArmiesHeading("New Armies");
        if (keepBank == 0) {
            // The Countries row shows NewArmies before the bonus. With 12 countries it shows 6;
            // with one whole continent of bonus 3, the total row then shows 9.
            view.SetLocalCountriesRow("Countries", NumberText(holdings.Owned), NumberText(NewArmies));
            int row = 0;
            for (int c = 1; c <= MaxContinents; ++c) {
                if (!holdings.Whole[static_cast<std::size_t>(c)]) continue;
                const ContinentInfo& continent = Continents[static_cast<std::size_t>(c)];
                view.SetLocalContinentRow(row++, continent.Name.Trimmed(), NumberText(continent.Bonus));
            }
            // RecordEarnings runs after the continent rows and before the total row, so the total
            // includes the bonus. The dashed line and the total take the two rows after the last
            // continent.
            RecordEarnings(cur, bonus);
            view.SetLocalContinentRow(row, std::string(25, '-'), std::string(6, '-'));
            view.SetLocalContinentRow(row + 1, "Total Armies Raised", NumberText(NewArmies));
        } else {
            view.SetLocalContinentRow(0, "Saved New Armies", NumberText(NewArmies));
        }
    } else if (keepBank == 0) {
        // With no armies from countries the bonus is still recorded, but no rows are shown.
        RecordEarnings(cur, bonus);
    }
    view.Refresh();
    // The turn jingle plays only for human generals and only while music effects are on.
    if (!IsComputer(general) && MusicEffectsOff == 0) PlayMidi(TurnJingle);
}

}  // namespace

void NextPlayer() {
    WorldMapView& view = CurrentWorldMapView();
    view.SetBusyPointer(true);
    const int slots = Slots();
    // A current general outside the slots starts the search from the first.
    int x = CurrentPlayer >= 1 && CurrentPlayer <= slots ? CurrentPlayer : 0;
    bool found = false;
    // One round of the slots ends at the current general again when he is
    // the only one left, and finds nobody when no general is in play.
    for (int step = 1; step <= slots && !found; ++step) {
        // Steps round 1..slots; with 4 slots, 4 goes to 1.
        x = x % slots + 1;
        if (General(x).Status != PlayerOut) found = true;
    }
    // With nobody in play, or no slots at all, CurrentPlayer and the turn are left unchanged.
    if (!found) {
        view.SetBusyPointer(false);
        return;
    }
    CurrentPlayer = static_cast<std::int16_t>(x);

    // Winner ends as the only general still in play, or 0 when two or more remain.
    int inPlay = 0;
    for (int s = 1; s <= slots; ++s) {
        if (General(s).Status != PlayerOut) {
            ++inPlay;
            Winner = static_cast<std::int16_t>(s);
        }
    }
    if (inPlay > 1) Winner = 0;
    view.SetBusyPointer(false);
    // Once there is a winner the turn number does not advance and no turn begins.
    if (Winner > 0) return;

    TurnNumber = ClampToInt16(TurnNumber + 1);
    BeginTurn(0);
}

// How many armies keep a country from revolting under general g: 1 when revolutions are off (mode
// 2), when it supports no valid general or supports g himself, and when the index is out of range.
// Otherwise it is its occupation armies, at least 1.
std::int16_t ArmiesAgainstRevolt(int country, int g) {
    if (country < 1 || country > MaxCountries) return 1;
    const CountryState& state = Countries[static_cast<std::size_t>(country)];
    const int home = state.SupportedPlayer;
    if (RevolutionMode == 2 || home < 1 || home > MaxGenerals || home == g) return 1;
    return std::max<std::int16_t>(state.OccupationArmies, 1);
}

void BeginTurn(std::int16_t keepBank) {
    const int cur = CurrentPlayer;
    // A current general outside 1..MaxGenerals starts no turn.
    if (cur < 1 || cur > MaxGenerals) return;
    WorldMapView& view = CurrentWorldMapView();

    if (RevolutionMode != 2) {
        // Passes repeat until one makes no revolt; every pass after the first runs because the
        // first cleared the general's RevoltTurns entry.
        do RevoltPass(cur);
        while (RevoltCountry > 0);
        // A new check is scheduled only when a pass ran and cleared the entry; a check still
        // pending for a later turn is left alone.
        if (RevoltTurns[static_cast<std::size_t>(cur)] == 0) ScheduleRevoltCheck(cur);
    }

    const Player& general = General(cur);
    view.SetPhotoPicture(general.Photo - 1);
    view.LoadFlagPicture(general.Flag - 1);
    view.Refresh();

    const Holdings holdings = CountHoldings(cur);
    // Fresh armies come from the summed PopIndex in real-world mode and otherwise from half the
    // owned countries, rounded down (9 countries give 4). With keepBank set, the banked NewArmies
    // stays.
    if (keepBank == 0)
        NewArmies = RealWorldMode ? ClampToInt16(holdings.PopSum) : ClampToInt16(holdings.Owned / 2);
    int bonus = 0;
    for (int c = 1; c <= MaxContinents; ++c)
        if (holdings.Whole[static_cast<std::size_t>(c)]) bonus += Continents[static_cast<std::size_t>(c)].Bonus;

    // Internet games and computer generals under blitz skip the panel: the earnings are still
    // recorded, and the status labels show XX in place of the numbers.
    if (InternetMode == 1 || (IsComputer(general) && BlitzOn)) {
        SetStatusLabels("General " + general.Name.Trimmed() + "'s turn", "XX", "XX", "XX", "XX");
        if (keepBank == 0) RecordEarnings(cur, bonus);
        view.SetBusyPointer(false);
        view.ShowStatusLabels(true);
        return;
    }
    ShowLocalTurn(cur, keepBank, holdings, bonus);
}

/*
 * Plays one battle round and shows it. FightRound builds the dice with BattleRoundDice and throws
 * both sides with Roll, then takes an army from the losing side and keeps both generals'
 * Liquidated and Casualties counters. When a human attacks, it also draws the round through the
 * current continent map view. An emptied defender is checked for its general's elimination and
 * handed to CurrentPlayer. DefenderLossChance counts the pairs of throws that FightRound's rule
 * decides, so the two must change together.
 */
#include "rules/battle_round.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "rules/continent_map_view.h"
#include "rules/game_state.h"
#include "rules/general_counters.h"
#include "rules/number_text.h"
#include "rules/owner_strength.h"
#include "rules/random.h"
#include "rules/rounding.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

namespace {

// Wave number that ShowBlast hands to PlayWave after each explosion.
constexpr int kBlastSound = 102;


// Element 0 of Players is empty, so "nobody" reads as ideology and colour 0.
std::int16_t IdeologyOf(int general) { return IsGeneralSlot(general) ? Players[general].Ideology : 0; }
std::int32_t ColourOf(int general) { return IsGeneralSlot(general) ? Players[general].Colour : 0; }

// floor(range × draw): 0 .. range - 1.
std::int64_t Roll(std::int64_t range) {
    const auto roll = static_cast<std::int64_t>(std::floor(static_cast<double>(range) * RandomFraction()));
    // The clamp keeps the throw in range even for a draw of 1, and makes any range below 1 throw
    // 0; with range 7, a draw of 0.999 gives floor(6.993) = 6.
    return std::clamp<std::int64_t>(roll, 0, std::max<std::int64_t>(range - 1, 0));
}

std::int32_t WholeTwips(double value) {
    // Not a number becomes 0, and the rounded value is clamped to the 32-bit range before the
    // cast, so a far-off position cannot overflow it.
    if (std::isnan(value)) return 0;
    const double whole = RoundHalfEven(value);
    return static_cast<std::int32_t>(std::clamp(whole, -2147483648.0, 2147483647.0));
}

// The garrison figure beside the armies: shown only when revolutions show
// occupation armies; 1 when the people back the attacking general himself.
struct GarrisonLine {
    std::int16_t Garrison = 0;
    std::int16_t Show = 0;
};
GarrisonLine GarrisonOf(int country, int conqueror) {
    // Show 0 makes BattleArmiesCaption leave the bracketed garrison off.
    if (RevolutionMode != 1) return {};
    const CountryState& state = Countries[country];
    return {state.SupportedPlayer == conqueror ? std::int16_t{1} : state.OccupationArmies, 1};
}

// Centres an explosion frame on the country's button of the continent map.
// A country whose button is not loaded is not on the shown continent, so
// there is nowhere to draw.
void BlastOnButton(int country) {
    ContinentMapView& view = CurrentContinentMapView();
    TwipsRect button;
    // Buttons count from 1 at the shown continent's first country: with ShownContinentFirst 10,
    // country 12 is element 3.
    if (!view.CountryButton(country - ShownContinentFirst + 1, button)) return;
    const TwipsSize frame = view.BlastFrameSize();
    // Taking off half the size difference lines up both centres: a button at Top 1000, Height 300
    // with a 480-twip frame gives 910, and 910 + 240 = 1000 + 150.
    const double top = button.Top - (static_cast<double>(frame.Height) - button.Height) / 2.0;
    const double left = button.Left - (static_cast<double>(frame.Width) - button.Width) / 2.0;
    ShowBlast(WholeTwips(top), WholeTwips(left));
}

// Centres it on the arrow toward the other continent.
void BlastOnArrow() {
    const TwipsSize frame = CurrentContinentMapView().BlastFrameSize();
    // This puts the frame's centre on (ContArrowX, ContArrowY), 240 twips off each for a 480-twip
    // frame.
    ShowBlast(WholeTwips(ContArrowY - frame.Height / 2.0), WholeTwips(ContArrowX - frame.Width / 2.0));
}

}  // namespace

std::string BattleArmiesCaption(std::int16_t armies, std::int16_t garrison,
                                std::int16_t showGarrison) {
    std::string caption = "Armies      :" + NumberText(armies);
    if (showGarrison == 1) caption += "  (" + std::to_string(garrison) + ")";
    return caption;
}

void ShowBattleArmies(std::int16_t side, std::int16_t armies, std::int16_t garrison,
                      std::int16_t showGarrison) {
    CurrentContinentMapView().SetArmiesCaption(side, BattleArmiesCaption(armies, garrison, showGarrison));
}

void ShowBlast(std::int32_t top, std::int32_t left) {
    ContinentMapView& view = CurrentContinentMapView();
    if (FastBlast == 1) {
        view.ShowBlastFrame(top, left, 2);
        WaitSeconds(0.03);
    } else {
        for (int frame = 0; frame <= 3; ++frame) {
            view.ShowBlastFrame(top, left, frame);
            WaitSeconds(0.08);
        }
    }
    if (SoundOff == 0) PlayWave(kBlastSound);
    // Hidden in both paths, so no frame stays on the map after the round.
    view.HideBlast();
}

RoundDice BattleRoundDice(std::int16_t defender, std::int16_t attacker) {
    RoundDice dice;
    if (RealWorldMode != 0) {
        const std::int64_t sA = BattleStrength(attacker);
        const std::int64_t sD = BattleStrength(defender);
        const std::int64_t d = std::llabs(sA - sD);
        const std::int64_t bonus = d == 0 ? 6 : 3;
        // Strengths 10 and 4 give d = 6, bonus 3, and ranges 5 + 6 + 3 + 2 = 16 and 2 + 6 + 3 + 2
        // = 13.
        dice.AttackerRange = sA / 2 + d + bonus + 2;
        dice.DefenderRange = sD / 2 + d + bonus + 2;
        dice.TieTakesDefender = true;
    } else {
        // Normal Mode keeps RoundDice's 7 and 7; people who back no general compare as ideology 0.
        dice.TieTakesDefender = IsLoadedCountry(attacker) && IsLoadedCountry(defender) &&
                                Countries[attacker].Ideology == IdeologyOf(Countries[defender].SupportedPlayer);
    }
    return dice;
}

double DefenderLossChance(const RoundDice& dice) {
    // Roll clamps a range below 1 to the single value 0.
    const std::int64_t a = std::max<std::int64_t>(dice.AttackerRange, 1);
    const std::int64_t d = std::max<std::int64_t>(dice.DefenderRange, 1);
    // The pairs whose attacker's throw is the higher: a throw r beats the
    // defender's min(r, d) throws below it.
    const std::int64_t m = std::min(a, d);
    // Attacker throws 0 .. m - 1 beat r throws each, m (m - 1) / 2 in all; each throw from m up,
    // which exists only when a > d, beats all d; the m equal pairs are ties. Normal dice give 21
    // of 49, or 28 with TieTakesDefender; ranges 16 and 13 with TieTakesDefender give 78 + 39 + 13
    // = 130 of 208.
    std::int64_t wins = m * (m - 1) / 2 + (a - m) * d;
    if (dice.TieTakesDefender) wins += m;
    return static_cast<double>(wins) / (static_cast<double>(a) * static_cast<double>(d));
}

void FightRound(std::int16_t defender, std::int16_t attacker, std::int16_t& outcome,
                std::int16_t& eliminated) {
    if (!IsLoadedCountry(defender) || !IsLoadedCountry(attacker) || defender == attacker) return;
    // The round belongs to the general who started it, whatever the waits of
    // the explosion let happen meanwhile.
    const std::int16_t conqueror = CurrentPlayer;
    if (!IsGeneralSlot(conqueror)) return;

    Reseed();
    const RoundDice dice = BattleRoundDice(defender, attacker);
    const std::int64_t rollA = Roll(dice.AttackerRange);
    const std::int64_t rollD = Roll(dice.DefenderRange);
    const bool defenderLoses = rollA > rollD || (rollA == rollD && dice.TieTakesDefender);

    // Only a human attacker's rounds touch the view and wait on the explosion.
    const bool human = Players[conqueror].Kind.Text() != PlayerKindComputer;
    const std::int16_t owner = Countries[defender].Owner;
    bool emptied = false;
    if (defenderLoses) {
        CountryState& country = Countries[defender];
        const bool armyFell = country.Armies > 0;
        // A defender already at 0 stays at 0 and is emptied all the same, but only an army that
        // really fell is counted.
        country.Armies = armyFell ? static_cast<std::int16_t>(country.Armies - 1) : std::int16_t{0};
        if (country.Armies == 0) {
            outcome = 1;
            emptied = true;
        }
        if (armyFell) {
            CountUp(Players[conqueror].Liquidated);
            if (IsGeneralSlot(owner)) CountUp(Players[owner].Casualties);
        }
        if (human) {
            const GarrisonLine line = GarrisonOf(defender, conqueror);
            ShowBattleArmies(0, country.Armies, line.Garrison, line.Show);
            ContinentMapView& view = CurrentContinentMapView();
            // The status box in halves: the country's colour left, the colour of the general its
            // people back right, 0 when none.
            view.FillAttackeeStatus(100, 30, 250, 170, country.Colour);
            view.FillAttackeeStatus(300, 30, 450, 170, ColourOf(country.SupportedPlayer));
            if (CountryInfos[defender].Continent == CountryInfos[attacker].Continent) {
                BlastOnButton(defender);
            } else {
                BlastOnArrow();
            }
        }
    } else {
        CountryState& country = Countries[attacker];
        const bool armyFell = country.Armies > 0;
        country.Armies = armyFell ? static_cast<std::int16_t>(country.Armies - 1) : std::int16_t{0};
        // Only a fall from 2 to 1 sets 2; an attacker at 1 or 0 leaves outcome as it was.
        if (armyFell && country.Armies == 1) outcome = 2;
        if (armyFell) {
            CountUp(Players[conqueror].Casualties);
            if (IsGeneralSlot(owner)) CountUp(Players[owner].Liquidated);
        }
        if (human) {
            const GarrisonLine line = GarrisonOf(attacker, conqueror);
            ShowBattleArmies(1, country.Armies, line.Garrison, line.Show);
            // The attacker's explosion stays on its own button even across continents; an unloaded
            // button draws nothing.
            BlastOnButton(attacker);
        }
    }
    if (!emptied) return;

    // Was that the loser's last country? Asked before the country changes hands.
    const std::int16_t loser = Countries[defender].Owner;
    // Only a real general can be eliminated. The loop stops at his first other country, and never
    // runs for nobody.
    eliminated = IsGeneralSlot(loser) ? -1 : 0;
    const int last = LoadedCountries();
    for (int i = 1; i <= last && eliminated != 0; ++i) {
        if (i != defender && Countries[i].Owner == loser) eliminated = 0;
    }
    if (eliminated != 0) {
        SurrenderFrom = loser;
        SurrenderTo = conqueror;
    }

    CountryState& taken = Countries[defender];
    if (taken.Armies != 0) return;  // armies came in during the explosion
    taken.Owner = conqueror;
    taken.Ideology = Players[conqueror].Ideology;
    taken.Colour = Players[conqueror].Colour;
}

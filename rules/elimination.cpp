/*
 * Carries out the end of a beaten general on the shared country and player tables. HandOver moves
 * his countries and supporters to one winner, and ShareAmongAll deals them round robin over the
 * generals still in play. GiveCountry sets each country's owner, colour and ideology and repaints
 * it. DeposeGeneral checks its arguments, runs one of the two under the busy pointer, then shows
 * the notice and waits. FinishElimination first returns the main window to its between-turns
 * state, then deposes in mode 0 with the pending surrender's pair.
 */
#include "rules/elimination.h"

#include <string>
#include <vector>

#include "rules/continent_map_view.h"
#include "rules/game_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_top_line.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int DepositionPicture = 139;
constexpr int DepositionTune = 111;
constexpr int ButtonsLocalWaiting = 3;
// The -1 that the game's flags hold for true, as DeposePending takes it below.
constexpr std::int16_t True = -1;

// Countries change hands one at a time in country order, and a country's supporters switch to the
// winner before GiveCountry runs. The loser takes the winner's ideology only after the loop, so
// each country already got the winner's colour and ideology from GiveCountry.
void HandOver(int loser, int winner) {
    for (int k = 1; k <= LoadedCountries(); ++k) {
        CountryState& country = Countries[k];
        if (country.Owner == loser) {
            if (country.SupportedPlayer == loser) country.SupportedPlayer = static_cast<std::int16_t>(winner);
            GiveCountry(k, winner);
        } else if (country.SupportedPlayer == loser) {
            country.SupportedPlayer = static_cast<std::int16_t>(winner);
        }
        // Events get one run after each country, whether the loser owned it or not.
        RunEventsOnce();
    }
    Players[loser].Ideology = Players[winner].Ideology;
}

// The loser's supporters are dealt round robin over the others in play, in
// country order; every country he owned takes a turn of the counter and
// goes back to the general its people support, with one army.
void ShareAmongAll(int loser) {
    std::vector<int> receivers;
    // Only slots 1..PlayerCount, capped at MaxGenerals, whose status is in play can receive; the
    // loser never does.
    for (int g = 1; g <= PlayerCount && g <= MaxGenerals; ++g)
        if (Players[g].Status == PlayerInPlay && g != loser) receivers.push_back(g);
    std::size_t k = 0;
    // With nobody to receive them the supporters stay as they are.
    const auto nextReceiver = [&](std::int16_t current) {
        if (receivers.empty()) return current;
        // k cycles through 1..size: with receivers {2, 4, 5}, successive calls give 2, 4, 5, 2 and
        // so on.
        k = k % receivers.size() + 1;
        return static_cast<std::int16_t>(receivers[k - 1]);
    };
    for (int n = 1; n <= LoadedCountries(); ++n) {
        CountryState& country = Countries[n];
        if (country.Owner == loser) {
            const std::int16_t receiver = nextReceiver(country.SupportedPlayer);
            if (country.SupportedPlayer == loser) country.SupportedPlayer = receiver;
            // The country goes to whoever its people now support. That can be a general other than
            // the receiver, or nobody (0), which leaves it neutral through GiveCountry.
            GiveCountry(n, country.SupportedPlayer);
            // Every country taken from the loser is left with exactly one army, whoever gets it.
            country.Armies = 1;
        } else if (country.SupportedPlayer == loser) {
            country.SupportedPlayer = nextReceiver(country.SupportedPlayer);
        }
        RunEventsOnce();
    }
}

}  // namespace

bool IsGeneralInPlay(int general) {
    // Short-circuits: Players is read only once the slot test and the PlayerCount bound have
    // passed.
    return IsGeneralSlot(general) && general <= PlayerCount && Players[general].Status == PlayerInPlay;
}

bool IsSurrenderInPlay(int from, int to) {
    // SharedByAll is accepted as a target without being a general; a surrender to oneself never
    // is.
    return IsGeneralInPlay(from) && to != from && (to == SharedByAll || IsGeneralInPlay(to));
}

void GiveCountry(int k, int general) {
    CountryState& country = Countries[k];
    country.Owner = static_cast<std::int16_t>(general);
    if (IsGeneralSlot(general)) {
        country.Colour = Players[general].Colour;
        country.Ideology = Players[general].Ideology;
    } else {
        // A country whose people support nobody goes back to nobody; it keeps
        // its government's ideology.
        country.Colour = NeutralColour;
    }
    // The repaint uses the colour just set, so a country given to nobody is painted NeutralColour.
    CurrentWorldMapView().PaintWorldCountry(k, country.Colour);
}

void DeposeGeneral(std::int16_t loser, std::int16_t winner, std::int16_t mode) {
    // Bad arguments return before the pointer or any table changes.
    if (!IsGeneralSlot(loser) || !(IsGeneralSlot(winner) || winner == SharedByAll) || (mode != 0 && mode != 1))
        return;
    WorldMapView& view = CurrentWorldMapView();
    view.SetBusyPointer(true);
    if (winner == SharedByAll) {
        ShareAmongAll(loser);
    } else {
        HandOver(loser, winner);
    }
    view.RefreshMap();

    const Player& general = Players[loser];
    view.ShowRevoltNotice(std::string(NewLine) + "General " + general.Name.Trimmed() +
                              ", your disappointed followers have found just the place for you.",
                          DepositionPicture);
    view.Refresh();
    // A computer general's deposition gets no tune and no extra second; the tune also needs
    // MusicEffectsOff to be 0.
    if (general.Kind.Text() != PlayerKindComputer) {
        if (MusicEffectsOff == 0) PlayMidi(DepositionTune);
        WaitSeconds(1.0);
    }
    // The notice stands for its time with the window alive but deaf: no
    // click or key acts until it is over.
    if (mode == 0) {
        // Mode 0 waits 2 seconds with the local-turn button up; mode 1 waits 6 seconds without it.
        view.ShowLocalTurnButton();
        view.Refresh();
        WaitRefusingInput(2.0);
    } else {
        WaitRefusingInput(6.0);
    }
    view.SetBusyPointer(false);
    // Mode 1 removes the notice itself; mode 0 leaves it up and sets DeposePending for the
    // local-turn button to finish.
    if (mode == 1) {
        view.CloseRevoltNotice();
    } else {
        DeposePending = True;
    }
}

void FinishElimination() {
    // The continent map is closed and the continents disabled before the world map takes the
    // waiting buttons, with menus off and the status lines cleared.
    CurrentContinentMapView().CloseContinentMap(0);
    EnableContinents(0);
    WorldMapView& view = CurrentWorldMapView();
    view.SetMainButtons(ButtonsLocalWaiting);
    view.EnableMainMenus(false);
    CurrentStatusTopLine().SetStatusTop("");
    SetStatusLabels("", "XX", "XX", "XX", "XX");
    // SurrenderPending is cleared before the deposition, which still reads SurrenderFrom and
    // SurrenderTo. If those are out of range, DeposeGeneral does nothing after the panel reset.
    SurrenderPending = 0;
    DeposeGeneral(SurrenderFrom, SurrenderTo, 0);
}

/*
 * Shows the two victory boxes over a freshly refreshed world map: the congratulation naming
 * Winner, then the world-conquered message after its tune.
 */
#include "rules/victory.h"

#include <string>

#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int ConqueredTune = 108;

}  // namespace

void ShowVictory() {
    CurrentWorldMapView().Refresh();
    // A Winner outside the general slots leaves the name empty, and the box is still shown.
    const std::string name = IsGeneralSlot(Winner) ? TrimBlanks(Players[Winner].Name.Text()) : std::string();
    AskQuery("CONGRATULATIONS, Emperor " + name + "!", "Thanks");
}

void ShowWorldConquered() {
    WorldMapView& view = CurrentWorldMapView();
    view.Refresh();
    view.SetBusyPointer(true);
    if (MusicEffectsOff == 0) PlayMidi(ConqueredTune);
    view.SetBusyPointer(false);
    AskQuery("With no further opposition, ZARVAN!", "Hey!");
}

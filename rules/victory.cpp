#include "rules/victory.h"

#include <string>

#include "rules/game_state.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int ConqueredTune = 108;

std::string TrimBoth(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void ShowVictory() {
    CurrentWorldMapView().Refresh();
    const std::string name = IsGeneralSlot(Winner) ? TrimBoth(Players[Winner].Name.Text()) : std::string();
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

/*
 * Checks a new-game set-up and turns it into game state. StartGameRefusal returns the first
 * problem found as a message, or an empty string. StartNewGame refuses whenever that message is
 * not empty; otherwise it copies the options, fills Players, deals the world and saves the set-up.
 * BeginLocalGame then prepares the map view and starts the first turn, through the registered pass
 * hook or through NextPlayer.
 */
#include "dialogs/start_game.h"

#include <filesystem>
#include <utility>

#include "dialogs/game_setup_edits.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/new_world_deal.h"
#include "rules/turn_cycle.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int ButtonsLocalWaiting = 3;

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation.
std::function<void()>& LocalPass() {
    static std::function<void()> pass;
    return pass;
}

// Slot indexes count from 0 but are shown from 1: slot 0 reads "Player 1".
std::string SlotCaption(int k) { return "Player " + std::to_string(k + 1); }

}  // namespace

std::string StartGameRefusal(const GameSetup& setup) {
    if (LoadedCountries() == 0) return "The world data is not loaded, so no game can start.";
    int ticked = 0;
    for (const SlotSetup& slot : setup.Slots) ticked += slot.Ticked ? 1 : 0;
    // With nobody in play the deal could never find a supporter; with one
    // general no turn can begin.
    if (ticked == 0) return "No player is ticked. Tick at least two players to start a game.";
    if (ticked == 1) return "Only one player is ticked. Tick at least two players to start a game.";
    // Each ticked pair is compared once. A base that maps to country 0 never clashes. Ticked slots
    // 2 and 5 on the same base give "Player 3 and Player 6 both start from ...".
    for (int k = 0; k < SetupSlots; ++k) {
        const SlotSetup& slot = setup.Slots[static_cast<std::size_t>(k)];
        const int base = BaseCountryOf(slot.Base);
        if (!slot.Ticked || base == 0) continue;
        for (int j = k + 1; j < SetupSlots; ++j) {
            const SlotSetup& other = setup.Slots[static_cast<std::size_t>(j)];
            if (other.Ticked && BaseCountryOf(other.Base) == base)
                return SlotCaption(k) + " and " + SlotCaption(j) + " both start from " + slot.Base +
                       ". Choose another base for one of them.";
        }
    }
    return "";
}

void FillGeneralsFromSetup(const GameSetup& setup) {
    // The game keeps these options as -1 for on and 0 for off.
    AllowAirSea = setup.AllowAirSea ? -1 : 0;
    AllowSurrenders = setup.AllowSurrenders ? -1 : 0;
    AllowLongTransfers = setup.AllowLongTransfers ? -1 : 0;
    // Every general starts out of play, so an unticked slot leaves its general out.
    Players.fill(Player{});
    for (int g = 1; g <= MaxGenerals; ++g) Players[static_cast<std::size_t>(g)].Status = PlayerOut;
    for (int g = 1; g <= MaxGenerals; ++g) {
        const SlotSetup& slot = setup.Slots[static_cast<std::size_t>(g - 1)];
        if (!slot.Ticked) continue;
        Player& general = Players[static_cast<std::size_t>(g)];
        general.Status = PlayerInPlay;
        general.Name = slot.Name;
        GeneralNames[static_cast<std::size_t>(g)] = slot.Name;
        // The set-up's choices count from 0, while the game's count from 1.
        general.Ideology = static_cast<std::int16_t>(slot.Ideology + 1);
        general.Flag = static_cast<std::int16_t>(slot.Flag + 1);
        general.Photo = static_cast<std::int16_t>(slot.Photo + 1);
        general.Kind = slot.Type == TypeComputer ? PlayerKindComputer : PlayerKindHuman;
        general.BaseCountry = static_cast<std::int16_t>(BaseCountryOf(slot.Base));
    }
}

bool StartNewGame(const GameSetup& setup, bool internet) {
    // A refused set-up returns false before any global changes.
    if (!StartGameRefusal(setup).empty()) return false;
    Difficulty = setup.Difficulty;
    RevolutionMode = setup.RevolutionMode;
    RealWorldMode = setup.RealWorldMode;
    AllConquered = setup.AllConquered;
    FillGeneralsFromSetup(setup);
    SetUpNewWorld();

    const std::string path = PreferencesFilePath(internet);
    std::error_code error;
    // Errors are left in `error` and ignored, like the save of the set-up file below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string fault;
    // The game starts either way; only the remembered set-up is lost.
    SaveGameSetupFile(path, setup, fault);

    CurrentWorldMapView().SetBusyPointer(true);
    // No general holds the turn until BeginLocalGame hands it over.
    CurrentPlayer = 0;
    return true;
}

void BeginLocalGame() {
    TurnNumber = 0;
    GameRunning = -1;
    WorldMapView& view = CurrentWorldMapView();
    view.EnableContinents(false);
    view.ShowStatusLabels(false);
    view.SetMainButtons(ButtonsLocalWaiting);
    view.EnableMainMenus(false);
    view.RedrawWorldMap();

    int first = 0;
    // The first general not out of play, in number order; 0 when every general is out.
    for (int g = 1; g <= MaxGenerals && first == 0; ++g)
        if (Players[static_cast<std::size_t>(g)].Status != PlayerOut) first = g;
    const bool computerFirst = first != 0 && Players[static_cast<std::size_t>(first)].Kind.Text() == PlayerKindComputer;
    // Nothing on screen could start a computer general's turn: the pass
    // hands the turn over itself (CurrentPlayer is still 0) and plays on.
    if (computerFirst && LocalPass()) {
        // The hook is copied before the call, so the call still runs even if it replaces the hook
        // through SetLocalPassHook.
        const std::function<void()> pass = LocalPass();
        pass();
    } else {
        NextPlayer();
    }
    view.SetBusyPointer(false);
}

void SetLocalPassHook(std::function<void()> pass) { LocalPass() = std::move(pass); }

bool LocalPassHookSet() { return static_cast<bool>(LocalPass()); }

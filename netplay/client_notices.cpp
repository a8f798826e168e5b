#include "netplay/client_notices.h"

#include <algorithm>
#include <vector>

#include "netplay/online_save.h"
#include "rules/continent_map_view.h"
#include "rules/dialog_answers.h"
#include "rules/elimination.h"
#include "rules/fixed_text.h"
#include "rules/general_counters.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/number_text.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int ButtonsNetBusy = 5;
constexpr int ButtonsNetMyTurn = 6;
constexpr int ButtonsNetOtherTurn = 7;
constexpr std::int16_t SurrenderNoticeMode = 3;
constexpr std::int16_t InvasionNoticeMode = 4;
constexpr double SurrenderNoticeSeconds = 4.0;
constexpr double InvasionNoticeSeconds = 8.0;

std::string GeneralName(int g) { return IsGeneralSlot(g) ? TrimBlanks(Players[g].Name.Text()) : std::string(); }
std::string CountryName(int c) { return IsLoadedCountry(c) ? CountryInfos[c].Name.Trimmed() : std::string(); }

void ShowStatusText(const std::string& text) { SetStatusLabels(text, "", "", "", ""); }

// Every notice on the hosting machine ends with the host's slot saved, so a
// restarted host resumes where its players are.
void SaveHostSlot() {
    if (IsHosting != 0) SaveOnlineGame();
}

// Shared by all: the surrendering general's countries and supporters are
// dealt in country order to the others in play, in turn. Returns the
// receiver chosen last (0: none).
int ShareAmongAll(int from, const std::function<void()>& afterCountry) {
    std::vector<int> receivers;
    for (int g = 1; g <= PlayerCount && g <= MaxGenerals; ++g)
        if (g != from && Players[g].Status == PlayerInPlay) receivers.push_back(g);
    std::size_t j = 0;
    int chosen = 0;
    const auto next = [&] {
        if (receivers.empty()) return 0;
        j = j % receivers.size() + 1;
        return receivers[j - 1];
    };
    for (int c = 1; c <= LoadedCountries(); ++c) {
        CountryState& country = Countries[c];
        if (country.Owner == from) {
            chosen = next();
            if (country.SupportedPlayer == from) country.SupportedPlayer = static_cast<std::int16_t>(chosen);
            GiveCountry(c, country.SupportedPlayer);
            country.Armies = 1;
        } else if (country.SupportedPlayer == from) {
            chosen = next();
            country.SupportedPlayer = static_cast<std::int16_t>(chosen);
        }
        if (afterCountry) afterCountry();
    }
    return chosen;
}

// One receiver: every country keeps its armies.
void HandOver(int from, int to) {
    for (int c = 1; c <= LoadedCountries(); ++c) {
        CountryState& country = Countries[c];
        if (country.Owner == from) {
            if (country.SupportedPlayer == from) country.SupportedPlayer = static_cast<std::int16_t>(to);
            GiveCountry(c, to);
        } else if (country.SupportedPlayer == from) {
            country.SupportedPlayer = static_cast<std::int16_t>(to);
        }
    }
}

}  // namespace

void SetMoveTables(const MoveNoticeFields& move, MoveKind kind) {
    const int a = move.CountryA;
    const int b = move.CountryB;
    if (IsLoadedCountry(a)) Countries[a].Armies = static_cast<std::int16_t>(move.ArmiesA);
    if (IsLoadedCountry(b)) Countries[b].Armies = static_cast<std::int16_t>(move.ArmiesB);
    const int g = CurrentPlayer;
    if (kind != MoveKind::Conquest || !IsGeneralSlot(g) || !IsLoadedCountry(a)) return;
    CountryState& country = Countries[a];
    country.Owner = static_cast<std::int16_t>(g);
    country.Ideology = Players[g].Ideology;
    country.Colour = Players[g].Colour;
}

int SetSurrenderTables(int from, int to, const std::function<void()>& afterCountry) {
    if (!IsGeneralSlot(from)) return 0;
    int receiver = to;
    if (to == SharedByAll) {
        receiver = ShareAmongAll(from, afterCountry);
    } else if (IsGeneralSlot(to)) {
        HandOver(from, to);
    }
    Players[from].Ideology = IsGeneralSlot(receiver) ? Players[receiver].Ideology : std::int16_t{0};
    Players[from].Status = PlayerOut;
    int inPlay = 0;
    int last = 0;
    for (int g = 1; g <= PlayerCount && g <= MaxGenerals; ++g) {
        if (Players[g].Status != PlayerInPlay) continue;
        ++inPlay;
        last = g;
    }
    Winner = static_cast<std::int16_t>(inPlay == 1 ? last : 0);
    return receiver;
}

void ShowAttackNotice(int target, int source) {
    const std::string text = source == target ? "INVADING: " + CountryName(target)
                                              : "Attacking " + CountryName(target) + " From " + CountryName(source);
    ShowStatusText(text);
    CurrentWorldMapView().ShowAttackArrows(source, target);
}

void ApplyRemoteMove(const MoveNoticeFields& move, MoveKind kind, bool ownEcho, const ClientNoticeWindows& windows) {
    WorldMapView& view = CurrentWorldMapView();
    view.RefreshMap();
    const int a = move.CountryA;
    const int b = move.CountryB;
    const std::string n = NumberText(move.Count);
    view.HideAttackArrows();
    SetMoveTables(move, kind);

    const int g = CurrentPlayer;
    const std::string general = GeneralName(g);
    std::string text;
    switch (kind) {
        case MoveKind::Withdrawal:
            text = general + " Withdrew From " + CountryName(a) + " After Losing" + n + " Armies";
            break;
        case MoveKind::Transfer:
            text = general + " Has Transferred " + n + " Armies To " + CountryName(a);
            break;
        case MoveKind::Occupation:
            text = general + " Has Occupied " + CountryName(a) + " With" + n + " Armies";
            break;
        case MoveKind::Assignment:
            text = general + " Has Assigned " + n + " New Armies To " + CountryName(a);
            // The machine that placed them took them from its bank already;
            // every other keeps the bank of the turn right, so a player who
            // drops and comes back, or the computer that plays his turn on,
            // finds only what is left of it. What the computer placed for a
            // general before his player came back is not his program's own.
            if (!ownEcho) NewArmies = static_cast<std::int16_t>(std::max(0, NewArmies - move.Count));
            break;
        case MoveKind::Conquest:
            text = general + (a == b ? " INVADED " : " Conquered ") + CountryName(a) + " Losing" + n + " Armies";
            // An invasion spends the whole bank of the turn: every machine
            // empties it as the invader's did, so whoever plays the turn on
            // has nothing left to place.
            if (a == b) NewArmies = 0;
            if (IsGeneralSlot(g) && IsLoadedCountry(a)) {
                if (!ownEcho) CountUp(Players[g].Liquidated, move.Count);
                view.PaintWorldCountry(a, Countries[a].Colour);
                view.RefreshMap();
            }
            break;
    }
    ShowStatusText(text);

    // The invader's own program has shown its own notice already.
    if (kind == MoveKind::Conquest && a == b && general != TrimBlanks(UserName) && windows.ShowNotice) {
        view.SetBusyPointer(false);
        windows.ShowNotice(InvasionNoticeMode,
                           "General " + general + " Has Invaded " + CountryName(a) + "...", InvasionNoticeSeconds);
    }
    SaveHostSlot();
}

void ApplySurrender(int from, int to, const ClientNoticeWindows& windows) {
    // Countries handed to a general who is not in the game would belong to
    // nobody who plays, and the loser would take an ideology of none.
    if (!IsSurrenderInPlay(from, to)) {
        LogStatus("XJV: A Surrender Naming A General Not In Play Was Ignored.", "Revu:");
        return;
    }
    SurrenderFrom = static_cast<std::int16_t>(from);
    SurrenderTo = static_cast<std::int16_t>(to);
    WorldMapView& view = CurrentWorldMapView();
    EnableContinents(0);
    view.SetMainButtons(ButtonsNetBusy);
    view.EnableMainMenus(false);

    if (windows.ShowNotice) {
        const std::string text = to == SharedByAll
                                     ? "General " + GeneralName(from) + " Has Surrendered..."
                                     : "General " + GeneralName(from) + " Has Surrendered To General " +
                                           GeneralName(to) + "...";
        windows.ShowNotice(SurrenderNoticeMode, text, SurrenderNoticeSeconds);
    }

    view.ShowStatusLabels(false);
    SetSurrenderTables(from, to, [] { RunEventsOnce(); });
    view.RefreshMap();
    view.ShowStatusLabels(true);

    if (CountMapOpen != 0 && windows.ContinentMapSurrendered) windows.ContinentMapSurrendered();

    EnableContinents(-1);
    view.SetMainButtons(CurrentPlayer == MyPlayer ? ButtonsNetMyTurn : ButtonsNetOtherTurn);
    view.EnableMainMenus(true);
    if (from != MyPlayer && CurrentPlayer == MyPlayer) view.EnablePass(true);
    view.Refresh();
    SurrenderFrom = 0;
    SurrenderTo = 0;
    if (Winner > 0 && CountMapOpen != 0) CurrentContinentMapView().CloseContinentMap(0);
    SaveHostSlot();
}

void ShowGameWinner(int winner, const ClientNoticeWindows& windows) {
    if (!IsGeneralSlot(winner)) return;
    LogStatus("Hail Emperor " + GeneralName(winner) + "!", "Revu:");
    LogStatus("You'll Need To Disconnect To Start A New Game.", "Revu:");
    ShowStatusText("Click On 'Disconnect' To End This Game.");
    WorldMapView& view = CurrentWorldMapView();
    EnableContinents(0);
    // The game is over: no attack is under way any more.
    view.HideAttackArrows();
    view.EnableMainMenus(true);
    view.SetMainButtons(ButtonsNetOtherTurn);
    view.EnablePass(false);
    Winner = static_cast<std::int16_t>(winner);
    view.SetPhotoPicture(Players[winner].Photo - 1);
    view.LoadFlagPicture(Players[winner].Flag - 1);
    if (ObserverMode == 0 && windows.ShowWinnerScreen) {
        TurnFormMode = GameWonFace;
        windows.ShowWinnerScreen();
    }
    GameRunning = 0;
}

#include "netplay/online_turn.h"

#include <QTimer>
#include <algorithm>

#include "computer/computer_turn.h"
#include "netplay/online_save.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/general_counters.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/number_text.h"
#include "rules/online_turn_view.h"
#include "rules/saved_game.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "rules/turn_panel.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int ButtonsNetBusy = 5;
constexpr int ButtonsNetMyTurn = 6;
constexpr int ButtonsNetOtherTurn = 7;
constexpr int RevoltSound = 101;
constexpr int TurnJingle = 110;
constexpr int FirstBackgroundPiece = 111;  // + MusicTrack 1..6
constexpr int BackgroundPieces = 6;
constexpr int RevoltArmies = 5;
constexpr int OtherTurnPanelMilliseconds = 4000;
constexpr int FieldsBesideRevolts = 20;
const std::string CrLf = "\r\n";

// The number as the army columns write it: a blank before it unless negative.
std::string Column(long long n) { return NumberText(n); }

void ShowArmyColumns(const TurnStart& start) {
    std::string names, numbers;
    const auto line = [&](const std::string& name, const std::string& number) {
        names += name + CrLf;
        numbers += number + CrLf;
    };
    if (start.Loaded) {
        if (start.Earned > 0) {
            line("", "");
            line("New Armies Saved:", Column(start.Earned));
        }
    } else if (RealWorldMode != 0) {
        line(std::to_string(start.CountriesHeld) + " Countries", Column(start.Earned));
        for (int i = 0; i < 3; ++i) line("", "");
        line("Total New Armies:", Column(start.Earned + start.BonusTotal));
    } else {
        line(std::to_string(start.CountriesHeld) + " Countries", Column(start.Earned));
        line("", "");
        line("Continents:", "");
        bool any = false;
        for (int c = 1; c <= MaxContinents; ++c) {
            if (start.ContinentHeld[c - 1] != 1) continue;
            any = true;
            line("  " + Continents[c].Name.Text(), Column(start.ContinentBonus[c - 1]));
        }
        if (!any) line("  None", "");
        line("", "");
        line("Total New Armies:", Column(start.Earned + start.BonusTotal));
    }
    // Lines are separated, not ended, by CR LF.
    if (names.size() >= 2) names.resize(names.size() - 2);
    if (numbers.size() >= 2) numbers.resize(numbers.size() - 2);
    CurrentOnlineTurnView().SetArmyColumns(names, numbers);
}

std::string RevoltLine(int country) {
    const int supported = Countries[country].SupportedPlayer;
    const int ideology = IsGeneralSlot(supported) ? Players[supported].Ideology : 0;
    const std::string people = IsGeneralSlot(ideology) ? IdeologyNames[ideology] : "";
    return "The " + people + "'s of " + TrimBlanks(CountryInfos[country].Name.Text()) + " Revolted" + CrLf;
}

}  // namespace

OnlineTurnHooks& CurrentOnlineTurnHooks() {
    static OnlineTurnHooks hooks;
    return hooks;
}

std::optional<TurnStart> ReadRelayedTurnStart(std::string_view payload) {
    std::optional<TurnStart> start = ReadTurnStart(payload);
    if (!start) return std::nullopt;
    const std::size_t k = start->Revolted.size();
    const std::vector<std::string> fields = SplitFields(payload);
    // 20 + k fields, the relay's empty field, and nothing after its "~!".
    if (k > static_cast<std::size_t>(LoadedCountries()) || fields.size() != FieldsBesideRevolts + k + 2 ||
        !fields[FieldsBesideRevolts + k].empty() || !fields.back().empty())
        return std::nullopt;
    for (const int country : start->Revolted)
        if (!IsLoadedCountry(country)) return std::nullopt;
    if (start->Turn < 0 || start->CountriesHeld > LoadedCountries() || start->Earned < -32768) return std::nullopt;
    if ((start->SurrenderFrom == 0) != (start->SurrenderTo == 0)) return std::nullopt;
    if (start->SurrenderFrom > 0 && start->SurrenderFrom == start->SurrenderTo) return std::nullopt;
    return start;
}

bool BeginOnlineTurn(std::string_view payload) {
    const std::optional<TurnStart> read = ReadRelayedTurnStart(payload);
    if (!read) {
        LogStatus("XJV: A Turn Start That Could Not Be Read Was Ignored.", "Revu:");
        return false;
    }
    const TurnStart& start = *read;
    WorldMapView& map = CurrentWorldMapView();
    OnlineTurnView& panel = CurrentOnlineTurnView();
    // A close still pending from a turn that passed within its 4 seconds
    // must not end this turn's panel; events run before this turn is shown.
    panel.StopCloseTimer();

    CurrentPlayer = static_cast<std::int16_t>(start.General);
    TurnNumber = static_cast<std::int16_t>(start.Turn);
    const int k = static_cast<int>(start.Revolted.size());
    const Player& general = Players[CurrentPlayer];
    const std::string name = TrimBlanks(general.Name.Text());

    if (TrimBlanks(UserName) == name && CurrentPlayer == MyPlayer && PlayerTurns < 32767) ++PlayerTurns;

    SetStatusLabels("General " + TrimRight(general.Name.Text()) + "'s turn", "", "", "", "");
    LogStatus("General " + TrimRight(general.Name.Text()) + "'s turn...", "Revu:");
    // No attack goes on into another turn; one a player's return cut short
    // was never told its end.
    map.HideAttackArrows();
    map.Refresh();
    map.SetBusyPointer(true);
    map.SetPhotoPicture(general.Photo - 1);
    map.LoadFlagPicture(general.Flag - 1);
    map.Refresh();

    // Every machine reads the pair once; none keeps it for the next turn.
    SurrenderFrom = 0;
    SurrenderTo = 0;

    int inPlay = 0;
    std::int16_t last = 0;
    for (int g = 1; g <= std::clamp<int>(PlayerCount, 0, MaxGenerals); ++g) {
        if (Players[g].Status != PlayerInPlay) continue;
        ++inPlay;
        last = static_cast<std::int16_t>(g);
    }
    map.ShowArmiesPointer(false);
    Winner = inPlay == 1 ? last : 0;
    // The game is over: the winner notice that follows ends it on screen.
    if (Winner > 0) return true;

    map.SetMainButtons(ButtonsNetBusy);
    map.EnableMainMenus(false);
    EnableContinents(0);
    map.ShowStatusLabels(true);
    panel.SetTurnPictures(general.Photo - 1, general.Flag - 1);

    std::string top = "Your Turn, General " + name + ".  ";
    if (!start.Loaded) panel.SetArmiesCaption("Earned Armies");
    panel.SetArmyColumns("", "");
    std::string natives = "State Of The Natives" + CrLf + CrLf;
    panel.SetNativeState(natives);
    panel.ShowBlast(false);
    panel.ShowTurnButton(false, false);
    panel.ShowOnlineTurnFrame(true);

    const int strongest = FindStrongestCountry(CurrentPlayer);
    top += CrLf + "Your forces are currently concentrated in " +
           (strongest > 0 ? TrimBlanks(CountryInfos[strongest].Name.Text()) : std::string()) + ".";
    panel.SetTurnTop(top);
    ShowArmyColumns(start);

    if (k == 0) {
        natives += "No Revolutions.";
    } else {
        for (const int country : start.Revolted) natives += RevoltLine(country);
        panel.ShowBlast(true);
        if (SoundOff != 1) PlayWave(RevoltSound);
    }
    panel.SetNativeState(natives);

    NewArmies = static_cast<std::int16_t>(std::clamp(start.Earned + start.BonusTotal, -32768, 32767));
    TurnStartArmies = NewArmies;

    map.ShowStatusLabels(false);
    for (const int country : start.Revolted) {
        CountryState& state = Countries[country];
        const int owner = state.SupportedPlayer;
        if (!IsGeneralSlot(owner)) continue;
        Player& supported = Players[owner];
        state.Owner = static_cast<std::int16_t>(owner);
        state.Colour = supported.Colour;
        state.Ideology = supported.Ideology;
        state.Armies = RevoltArmies;
        map.PaintWorldCountry(country, supported.Colour);
        // The host counted these when it decided them, on the same tables.
        if (IsHosting == 0) CountUp(supported.Recruited, RevoltArmies);
    }
    map.RefreshMap();
    map.ShowStatusLabels(true);

    if (MusicEffectsOff != 1) PlayMidi(TurnJingle);
    map.SetBusyPointer(false);

    if (CurrentPlayer == MyPlayer) {
        panel.ShowTurnButton(true, false);
        panel.BringWindowForward();
        panel.ShowTurnButton(true, true);
    } else {
        panel.ShowTurnButton(false, false);
    }

    // The surrender the host forced, carried out here as a surrender notice.
    if (start.SurrenderFrom > 0 && CurrentOnlineTurnHooks().ApplySurrender)
        CurrentOnlineTurnHooks().ApplySurrender(std::to_string(start.SurrenderFrom) + "~!" +
                                                std::to_string(start.SurrenderTo) + "~!");

    if (IsHosting != 0) SaveOnlineGame();
    return true;
}

void EndOnlineTurnPanel() {
    WorldMapView& map = CurrentWorldMapView();
    OnlineTurnView& panel = CurrentOnlineTurnView();
    panel.ShowOnlineTurnFrame(false);
    map.SetBusyPointer(false);
    map.EnableMainMenus(true);
    if (CurrentPlayer == MyPlayer) {
        map.SetMainButtons(ButtonsNetMyTurn);
        EnableContinents(-1);
        map.EnablePass(true);
        panel.PointToArmies(CurrentPlayer);
    } else {
        map.SetMainButtons(ButtonsNetOtherTurn);
        EnableContinents(0);
        map.Refresh();
        MusicTrack = static_cast<std::int16_t>(MusicTrack % BackgroundPieces + 1);
        if (MusicScoreOff != 1) PlayMidi(FirstBackgroundPiece + MusicTrack);
    }
    map.SetBusyPointer(false);
}

void OnlineTurnButtonClicked() {
    CurrentOnlineTurnView().ShowTurnButton(false, false);
    EndOnlineTurnPanel();
}

void OnlineTurnTimerTick() {
    CurrentOnlineTurnView().StopCloseTimer();
    EndOnlineTurnPanel();
}

bool ApplyTurnStart(std::string_view payload) {
    if (!BeginOnlineTurn(payload)) return false;
    OnlineTurnView& panel = CurrentOnlineTurnView();
    // The host's panel closes too: he may bump a stalled player or leave.
    if (CurrentPlayer != MyPlayer) panel.StartCloseTimer(OtherTurnPanelMilliseconds);
    if (IsHosting != 0 && Winner == 0 && IsGeneralSlot(CurrentPlayer) &&
        Holds().HolderOf(CurrentPlayer) == Holder::Computer)
        PlayComputerGeneralLater();
    return true;
}

void PlayComputerGeneralOnline() {
    if (InternetMode != 1 || IsHosting == 0 || AppClosing || !GameLinkConnected()) return;
    const int g = CurrentPlayer;
    if (!IsGeneralSlot(g) || Holds().HolderOf(g) != Holder::Computer || Winner > 0) return;
    // The pass is the turn's too: a player who takes the general back
    // before it reaches the host keeps his turn.
    const ComputerTurnOfCurrentGeneral thisTurn;
    if (Players[g].Status == PlayerInPlay) PlayComputerTurn(0, 0);
    // The turn may have ended the game, or the link, meanwhile; or the
    // general's player came back and plays on himself, or left him to the
    // computer again, whose next turn on him plays the rest and passes.
    if (AppClosing || !GameLinkConnected() || Winner > 0 || !thisTurn.Stands()) return;
    SendConfirmed(PassRequest(), "Passing Turn...");
}

namespace {

void Later(int milliseconds, std::function<void()> step) {
    const auto& defer = CurrentOnlineTurnHooks().Defer;
    if (defer) {
        defer(milliseconds, std::move(step));
    } else {
        QTimer::singleShot(milliseconds, std::move(step));
    }
}

void PlayWhenFree(std::int16_t g, std::int16_t turn, Hold hold) {
    if (CurrentPlayer != g || TurnNumber != turn || !Holds().Stands(hold)) return;
    if (!Holds().OwnProgramFree()) {
        // Woken once the act or the send that holds the program ends, and
        // started from the event loop, never inside their ends.
        Holds().WhenOwnProgramFree([=] { Later(0, [=] { PlayWhenFree(g, turn, hold); }); });
        return;
    }
    PlayComputerGeneralOnline();
}

}  // namespace

void PlayComputerGeneralLater() {
    const std::int16_t g = CurrentPlayer;
    if (!IsGeneralSlot(g)) return;
    const std::int16_t turn = TurnNumber;
    const Hold hold = Holds().Of(g);
    Later(0, [=] { PlayWhenFree(g, turn, hold); });
}

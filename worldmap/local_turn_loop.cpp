/*
 * Runs the world map's local turns. Pass either runs the computer generals' loop through
 * RunLocalPass or, in internet mode, sends a pass request the host must confirm. The local-turn
 * button either starts a human general's turn or finishes a deposition that Surrender began: it
 * puts that general out and checks whether a single general is left. A won game ends in
 * ShowGameWon, which paints the conquest, shows the victory forms and closes the game. The
 * handlers share the game globals (CurrentPlayer, Winner, SurrenderFrom, SurrenderTo,
 * GameRunning), so the order of their writes matters.
 */
#include "worldmap/local_turn_loop.h"

#include <QApplication>
#include <algorithm>

#include "computer/pass_loop.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/save_form.h"
#include "dialogs/start_game.h"
#include "dialogs/turn_form.h"
#include "mapdraw/world_map_painting.h"
#include "rules/app_state.h"
#include "rules/dialog_answers.h"
#include "rules/elimination.h"
#include "rules/game_close.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_top_line.h"
#include "rules/turn_panel.h"
#include "rules/victory.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"

namespace {
// Flags in the shared game state take -1 for true, as BlitzOn and GameUnderway are set below.
constexpr std::int16_t True = -1;
// With MusicTrack cycling 1 to 6, the pieces played are resources 112 to 117.
constexpr int FirstBackgroundPiece = 111;  // + MusicTrack 1..6
constexpr int BackgroundPieces = 6;
// The pause after the conquest is painted and before the game-won form appears.
constexpr double WinnerPauseSeconds = 2.0;

// The slot is checked before Players is indexed; a human is a general whose Kind text equals
// PlayerKindHuman.
bool IsHuman(int general) {
    return IsGeneralSlot(general) && Players[general].Kind.Text() == PlayerKindHuman;
}

// The only general still in play, 0 while two or more (or none) are.
std::int16_t LastGeneralInPlay() {
    std::int16_t last = 0;
    int left = 0;
    // The loop is capped at MaxGenerals even if PlayerCount is larger. Example: of three generals,
    // 1 and 3 out, left ends at 1 and the result is 2; with 2 and 3 in play left is 2 and the
    // result is 0.
    const int count = std::min<int>(PlayerCount, MaxGenerals);
    for (int g = 1; g <= count; ++g) {
        if (Players[g].Status == PlayerOut) continue;
        ++left;
        last = static_cast<std::int16_t>(g);
    }
    return left == 1 ? last : 0;
}
}  // namespace

LocalTurnLoop::LocalTurnLoop(ContMap& window) : Window(window) {
    connect(Window.ComPass, &PushButton::Click, this, &LocalTurnLoop::ComPassClick);
    connect(Window.ComLocalTurn, &PushButton::Click, this, &LocalTurnLoop::ComLocalTurnClick);
    connect(Window.ComBlitz, &PushButton::Click, this, &LocalTurnLoop::ComBlitzClick);
    connect(Window.ComSurrender, &PushButton::Click, this, &LocalTurnLoop::ComSurrenderClick);
    // A new game whose first general is a computer general starts here.
    SetLocalPassHook([this] { ComPassClick(); });
}

// Clears the hook so a later first-turn pass cannot call into a destroyed loop.
LocalTurnLoop::~LocalTurnLoop() { SetLocalPassHook({}); }

// Undoes both busy pointers, the map view's and the screen's, which the handlers set separately.
void LocalTurnLoop::DefaultPointer() {
    CurrentWorldMapView().SetBusyPointer(false);
    SetScreenPointerNormal();
}

void LocalTurnLoop::ComPassClick() {
    CurrentWorldMapView().ShowArmiesPointer(false);
    // Pass is disabled before any work, so a second press cannot start another pass while one
    // runs.
    Window.ComPass->setEnabled(false);
    if (InternetMode == 1) {
        // Without the host's confirmation the session has ended already.
        if (!InternetPass()) return;
    } else {
        LocalPass();
    }
    // A close asked for during the pass is carried out only once the pass has returned, not in the
    // middle of the loop.
    if (AppClosing) Window.Unload();
}

void LocalTurnLoop::NextBackgroundPiece() {
    // No piece after a win or with music effects off. MusicTrack wraps: 6 % 6 + 1 gives 1 and
    // resource 112; 3 gives 4 and resource 115.
    if (Winner != 0 || MusicEffectsOff != 0) return;
    MusicTrack = static_cast<std::int16_t>(MusicTrack % BackgroundPieces + 1);
    Window.repaint();
    if (MusicScoreOff == 0) PlayMidi(FirstBackgroundPiece + MusicTrack);
}

void LocalTurnLoop::LocalPass() {
    WorldMapView& view = CurrentWorldMapView();
    // Clears any surrender pair, then locks the map (continents, labels, menus, waiting buttons)
    // while the computer generals play; NextBackgroundPiece is the loop's callback for a change of
    // music.
    SurrenderFrom = 0;
    SurrenderTo = 0;
    view.SetBusyPointer(true);
    EnableContinents(0);
    view.ShowStatusLabels(false);
    view.SetMainButtons(ButtonsLocalWaiting);
    view.EnableMainMenus(false);
    // Resetting the caption ends any Start state that InternetPass tests for.
    Window.ComPass->SetCaption("Pass");
    const PassResult result = RunLocalPass([this] { NextBackgroundPiece(); });
    if (result == PassResult::GameWon) ShowGameWon();
    DefaultPointer();
}

bool LocalTurnLoop::InternetPass() {
    // A Start caption marks the first press of an internet game: CurrentPlayer steps back one
    // (never below 0), the game is flagged underway and the intro music stops.
    if (Window.ComPass->Caption() == "Start") {
        CurrentWorldMapView().SetBusyPointer(true);
        if (CurrentPlayer > 0) --CurrentPlayer;
        GameUnderway = True;
        StopMidi();
    }
    Window.ComPass->SetCaption("Pass");
    CurrentWorldMapView().SetBusyPointer(true);
    // SendConfirmed waits on the pacer's monotonic clock and ends the
    // session itself when the host does not answer; the button stays off.
    if (!SendConfirmed(PassRequest(), "Passing Turn...")) return false;
    DefaultPointer();
    return true;
}

void LocalTurnLoop::HideLocalTurnPanel() {
    Window.ComLocalTurn->hide();
    CurrentWorldMapView().ShowLocalTurnFrame(false);
    ShowLocalTurnPanel(0);
}

void LocalTurnLoop::ComLocalTurnClick() {
    WorldMapView& view = CurrentWorldMapView();
    HideLocalTurnPanel();
    if (IsHuman(CurrentPlayer)) EnableContinents(True);
    // With no deposition pending this starts the current general's turn; otherwise it completes
    // the surrender that ComSurrenderClick began through DeposeGeneral.
    if (DeposePending == 0) {
        PointToArmies(Window.MapControls(), CurrentPlayer);
        SetStatusLabels("General " + Players[CurrentPlayer].Name.Trimmed() + "'s turn", "XX", "XX", "XX", "XX");
    } else {
        ShowLocalTurnPanel(0);
        view.CloseRevoltNotice();
        DeposePending = 0;
        if (IsGeneralSlot(SurrenderFrom)) Players[SurrenderFrom].Status = PlayerOut;
        if (SurrenderFrom == CurrentPlayer) {
            // He gave up in his own turn: the turn goes on to the next general.
            ComPassClick();
            // The pass may have ended the game or the app; then this turn screen must not be
            // restored.
            if (GameRunning == 0 || AppClosing) return;
        }
        // Winner is nonzero only when exactly one general is left; otherwise the turn screen below
        // comes back.
        Winner = LastGeneralInPlay();
        if (Winner > 0) {
            ShowGameWon();
            DefaultPointer();
            return;
        }
    }
    EnableContinents(True);
    view.ShowStatusLabels(true);
    view.SetMainButtons(ButtonsLocalTurn);
    view.EnableMainMenus(true);
    view.RefreshMap();
}

void LocalTurnLoop::ComBlitzClick() {
    CurrentWorldMapView().ShowArmiesPointer(false);
    if (BlitzOn == 0) {
        BlitzOn = True;
        Window.ComBlitz->SetCaption("Blitz On");
    } else {
        BlitzOn = 0;
        Window.ComBlitz->SetCaption("Blitz Off");
    }
    // A press during a pass takes effect at the loop's next test of BlitzOn;
    // the hint over the button tells the new state at once.
    if (Window.ComBlitz->underMouse()) emit Window.ComBlitz->MouseOver();
}

void LocalTurnLoop::ComSurrenderClick() {
    WorldMapView& view = CurrentWorldMapView();
    view.ShowArmiesPointer(false);
    if (GameRunning == 0) {
        ShowMessageBox("That's a bit premature... A game hasn't been started yet!");
        return;
    }
    SetScreenPointerBusy();
    // The save form in its surrender face fills SurrenderFrom, SurrenderTo, SurrenderConfirm and
    // SaveFormOk, zeroed first so a cancelled form leaves nothing from an earlier press.
    SaveFormMode = SurrenderFace;
    SurrenderFrom = 0;
    SurrenderTo = 0;
    SurrenderConfirm = 0;
    SaveFormOk = 0;
    ShowSaveForm(&Window);

    // In internet mode the local deposition below never runs: only a SurrenderConfirm of 2 sends
    // the notice, and the pair is cleared after, except when the send failed and the session has
    // ended.
    if (InternetMode != 0) {
        if (SurrenderConfirm == 2) {
            // Only this machine's own general may be given up from here.
            if (SurrenderFrom != MyPlayer || CurrentPlayer != MyPlayer) {
                DefaultPointer();
                ShowMessageBox("Only your own general can surrender, and only in his turn.");
            } else if (!SendConfirmed(SurrenderNotice(SurrenderFrom, SurrenderTo), "Rats.  Surrendering...")) {
                SurrenderConfirm = 0;
                return;
            } else {
                DefaultPointer();
                // A surrender that left one general ended the game.
                if (Winner == 0) ComPassClick();
            }
        }
        SurrenderFrom = 0;
        SurrenderConfirm = 0;
        return;
    }
    if (SaveFormOk == 0) {
        DefaultPointer();
        return;
    }
    Window.repaint();
    EnableContinents(0);
    view.SetMainButtons(ButtonsLocalWaiting);
    view.EnableMainMenus(false);
    CurrentStatusTopLine().SetStatusTop("");
    SetStatusLabels("", "XX", "XX", "XX", "XX");
    // Locally it is always the current general who surrenders, whatever the form put in
    // SurrenderFrom.
    SurrenderFrom = CurrentPlayer;
    SurrenderTo = SaveFormChoice;
    // The notice stays with the local-turn button; its press puts him out.
    DeposeGeneral(SurrenderFrom, SurrenderTo, 0);
    DefaultPointer();
}

void LocalTurnLoop::ShowGameWon() {
    WorldMapView& view = CurrentWorldMapView();
    Window.setEnabled(true);
    // A continent map is closed with the force-unload flag set, so its close really unloads it.
    if (CountMapOpen != 0) {
        CountMapForceUnload = 1;
        if (QWidget* continent = TopLevelWindowNamed("CountMap")) continent->close();
        CountMapOpen = 0;
        CountMapForceUnload = 0;
    }
    view.SetMainButtons(ButtonsLocalWaiting);
    view.EnableMainMenus(false);
    const std::int16_t winner = Winner;
    if (IsGeneralSlot(winner)) {
        // Photo and Flag are stored one higher than the picture index the view takes.
        view.SetPhotoPicture(Players[winner].Photo - 1);
        view.LoadFlagPicture(Players[winner].Flag - 1);
    }
    ShowVictory();
    ShowWorldConquered();

    view.ShowStatusLabels(false);
    if (IsGeneralSlot(winner)) {
        const std::int32_t colour = Players[winner].Colour;
        const int countries = LoadedCountries();
        // Each country the winner does not own is painted in his colour one at a time, with events
        // run after each, so the fill is seen to spread.
        for (int c = 1; c <= countries; ++c) {
            if (Countries[c].Owner != winner) {
                view.PaintWorldCountry(c, colour);
                view.RefreshMap();
            }
            RunEventsOnce();
        }
    }
    view.RefreshMap();
    view.ShowStatusLabels(true);
    // The tables stay as they are until CloseGame reloads the world: the
    // map's hover handlers read them during the waits below.
    WaitSeconds(WinnerPauseSeconds);

    TurnFormMode = GameWonFace;
    ShowTurnForm(true, &Window);
    AskQuery(std::string("Thanks For Playing") + NewLine + "Zarvania!", "Okay");

    Window.repaint();
    // GameRunning is cleared before CloseGame; the window is left on the no-game buttons with Pass
    // disabled.
    GameRunning = 0;
    CloseGame();
    view.SetMainButtons(ButtonsNoGame);
    EnableContinents(0);
    SetStatusLabels("", "", "", "", "");
    view.EnableMainMenus(true);
    Window.ComPass->setEnabled(false);
    if (Window.isEnabled()) Window.ComFocus->setFocus();
    DefaultPointer();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

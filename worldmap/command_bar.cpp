/*
 * Turns each of the seven command-bar states into enabled and visible flags for the world map's
 * bottom buttons, and puts them on the window's controls. GetMainButtonState builds a
 * MainButtonState of True (-1) and False (0) values from the state alone, except that Host and
 * Headquarters also read the global IsHosting. SetMainButtons applies that table through two
 * helpers that write a property only when it differs, and also keeps ComHost disabled while
 * IPPort1 reports a live link. EnableMainMenus switches the three menu buttons together.
 */
#include "worldmap/command_bar.h"

#include <QWidget>

#include "platform/tcp_control.h"
#include "rules/game_state.h"
#include "worldmap/cont_map.h"

namespace {
// The header's True; any non-zero value passed to the helpers below counts as true.
constexpr std::int32_t T = -1;
constexpr std::int32_t F = 0;

void SetVisible(QWidget& control, std::int32_t wanted) {
    const bool visible = wanted != 0;
    // isHidden() equal to the wanted visibility means the two disagree, so only then is setVisible
    // called.
    if (control.isHidden() == visible) control.setVisible(visible);
}

void SetEnabled(QWidget& control, std::int32_t wanted) {
    const bool enabled = wanted != 0;
    // isEnabledTo(parent) reads the control's own flag, ignoring whether an ancestor is disabled,
    // so a control greyed only through its parent is not rewritten.
    if (control.isEnabledTo(control.parentWidget()) != enabled) control.setEnabled(enabled);
}
}  // namespace

MainButtonState GetMainButtonState(std::int32_t state) {
    MainButtonState s;
    // Out of range, every field keeps its default of False.
    if (state < ButtonsNoGame || state > ButtonsNetOtherTurn) return s;
    const bool local = state == ButtonsNoGame || state == ButtonsLocalWaiting || state == ButtonsLocalTurn;
    // States 5, 6 and 7, the internet states with a link.
    const bool inGame = state >= ButtonsNetBusy;
    const bool waiting = state == ButtonsLocalWaiting;
    const std::int32_t hosting = IsHosting != 0 ? T : F;
    s.PassEnabled = state == ButtonsLocalTurn ? T : F;
    s.HotLineEnabled = T;
    s.HotLineVisible = local ? F : T;
    s.NewLocalGameEnabled = waiting ? F : T;
    s.NewLocalGameVisible = local ? T : F;
    s.HelpEnabled = waiting ? F : T;
    s.SurrenderEnabled = (waiting || state == ButtonsNetBusy || state == ButtonsNetOtherTurn) ? F : T;
    // Blitz can be switched while the computers play, too.
    s.BlitzEnabled = T;
    s.BlitzVisible = local ? T : F;
    s.WebEnabled = T;
    s.WebVisible = local ? F : T;
    s.GameModeEnabled = (waiting || state == ButtonsNetBusy || state == ButtonsNetOtherTurn) ? F : T;
    // Hosting starts only in internet mode with no game and no link.
    s.HostEnabled = state == ButtonsInternetIdle && !hosting ? T : F;
    // State 2 always shows Host; states 5..7 show it only when not hosting. For example, state 6
    // with IsHosting set hides Host and shows Headquarters in the same place.
    s.HostVisible = state == ButtonsInternetIdle ? T : inGame ? (hosting ? F : T) : F;
    s.HQEnabled = T;
    s.HQVisible = inGame ? hosting : F;
    s.ConnectEnabled = state == ButtonsNetBusy ? F : T;
    s.ConnectVisible = local ? F : T;
    s.TerrorEnabled = waiting ? F : T;
    s.TerrorVisible = local ? T : F;
    return s;
}

void SetMainButtons(ContMap& window, std::int32_t state) {
    const MainButtonState s = GetMainButtonState(state);
    SetEnabled(*window.ComPass, s.PassEnabled);
    SetVisible(*window.ComHotLine, s.HotLineVisible);
    SetEnabled(*window.ComHotLine, s.HotLineEnabled);
    SetVisible(*window.ComNewLocalGame, s.NewLocalGameVisible);
    SetEnabled(*window.ComNewLocalGame, s.NewLocalGameEnabled);
    SetEnabled(*window.ComHelp, s.HelpEnabled);
    SetEnabled(*window.ComSurrender, s.SurrenderEnabled);
    SetVisible(*window.ComBlitz, s.BlitzVisible);
    SetEnabled(*window.ComBlitz, s.BlitzEnabled);
    SetVisible(*window.ComWeb, s.WebVisible);
    SetEnabled(*window.ComWeb, s.WebEnabled);
    SetEnabled(*window.ComGameMode, s.GameModeEnabled);
    SetVisible(*window.ComHost, s.HostVisible);
    // A missing IPPort1 counts as no link.
    const bool linked = window.IPPort1 != nullptr && window.IPPort1->Connected();
    SetEnabled(*window.ComHost, s.HostEnabled != F && !linked ? T : F);
    SetVisible(*window.ComHQ, s.HQVisible);
    SetEnabled(*window.ComHQ, s.HQEnabled);
    SetVisible(*window.ComConnect, s.ConnectVisible);
    SetEnabled(*window.ComConnect, s.ConnectEnabled);
    SetVisible(*window.ComTerror, s.TerrorVisible);
    SetEnabled(*window.ComTerror, s.TerrorEnabled);
}

void EnableMainMenus(ContMap& window, std::int16_t flag) {
    const bool enable = flag != 0;
    window.ComMenuFile->setEnabled(enable);
    window.ComMenuInternet->setEnabled(enable);
    window.ComMenuHelp->setEnabled(enable);
}

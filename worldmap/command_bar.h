#pragma once
#include <cstdint>

class ContMap;

// The seven screen states of the world map's command bar.
enum ButtonState : std::int32_t {
    ButtonsNoGame = 1,
    ButtonsInternetIdle = 2,
    ButtonsLocalWaiting = 3,
    ButtonsLocalTurn = 4,
    ButtonsNetBusy = 5,
    ButtonsNetMyTurn = 6,
    ButtonsNetOtherTurn = 7,
};

// What the bar shows in one state (True = -1, False = 0).
struct MainButtonState {
    std::int32_t PassEnabled = 0;
    std::int32_t HotLineEnabled = 0, HotLineVisible = 0;
    std::int32_t NewLocalGameEnabled = 0, NewLocalGameVisible = 0;
    std::int32_t HelpEnabled = 0;
    std::int32_t SurrenderEnabled = 0;
    std::int32_t BlitzEnabled = 0, BlitzVisible = 0;
    std::int32_t WebEnabled = 0, WebVisible = 0;
    std::int32_t GameModeEnabled = 0;
    std::int32_t HostEnabled = 0, HostVisible = 0;
    std::int32_t HQEnabled = 0, HQVisible = 0;
    std::int32_t ConnectEnabled = 0, ConnectVisible = 0;
    std::int32_t TerrorEnabled = 0, TerrorVisible = 0;
    bool operator==(const MainButtonState&) const = default;
};

// The fixed table; Host and Headquarters in states 5..7 follow IsHosting.
// A state outside 1..7 gives all False.
MainButtonState GetMainButtonState(std::int32_t state);

// Puts the bar of `window` into `state`, writing each property only where
// it differs; ComHost is enabled only while the game link is down too.
void SetMainButtons(ContMap& window, std::int32_t state);

// ComMenuFile, ComMenuInternet and ComMenuHelp on (non-zero) or off.
void EnableMainMenus(ContMap& window, std::int16_t flag);

#pragma once
#include <QObject>
#include <functional>
#include <string>

class ContMap;

// Windows of internet play that live elsewhere and must come and go with
// the mode and with a broken session. Unset, a hook does nothing.
struct InternetModeHooks {
    // Loads the Hot Line room hidden (its load starts its keep-alive); a
    // room already loaded is only hidden.
    std::function<void()> HideRoomForm;
    // Unloads the Hot Line room (RoomFormOpen is cleared by its unload).
    std::function<void()> UnloadRoomForm;
    // Unloads the Headquarters window; called only while HQOpen is set.
    std::function<void()> UnloadHQRoomForm;
    // Really unloads the continent map window (not just hides it); called
    // only while CountMapOpen is set, with CountMapForceUnload set.
    std::function<void()> UnloadContinentMap;
};

// The world map window's two modes, local play and internet play, and the
// end of an internet session: the Internet menu's MenuGameOrbalon and the
// Game Mode button switch the mode; DisconnectSession ends a broken session;
// the game link's disconnected event ends it when the link goes down.
//
// Made once the window's TCP controls are final: it takes the disconnected
// event of the window's IPPort1 and the clicks of ComGameMode and of the
// hidden MenuInternetConnect, and becomes the menus' SwitchGameMode.
class InternetModeSwitch : public QObject {
    Q_OBJECT
public:
    explicit InternetModeSwitch(ContMap& window);
    ~InternetModeSwitch() override;

    // The click of MenuGameOrbalon: into internet mode or back to local play,
    // unless a running game is kept ("Abandon Current Game?" not answered Yes).
    void MenuGameOrbalonClick();
    // The Game Mode button: hides the army pointer, then switches.
    void ComGameModeClick();
    // The hidden "&Connect To Host" item: internet mode first, then the
    // Connect button's click.
    void MenuInternetConnectClick();

    // Ends the internet session after a failure: shows `prompt`, saves the
    // online game, closes the link and a listening server, unloads the chat
    // windows and the continent map, closes the game and leaves the window
    // idle in internet mode, ready to connect again. A program that does
    // not host closes its link before the prompt.
    void DisconnectSession(const std::string& prompt);
    // The game link went down (`description` says why). During a logon the
    // ending is left to the logon, which tells it in turn with what it had
    // received; after the player's own Disconnect the idle screen is left to
    // that button.
    void GameLinkDisconnected(int status, const std::string& description);

    InternetModeHooks Hooks;

private:
    void EnterInternetMode();
    void ReturnToLocalMode();
    void FocusAway();
    void ShutDownHost();
    // DisconnectSession's close of the game link, within a second.
    void LetGoOfGameLink();
    void UnloadContinentMap();

    ContMap& Window;
    // Set while DisconnectSession runs: a disconnected event meanwhile leaves
    // the ending to it, so the game is closed and saved once.
    bool SessionEnding = false;
    // Set once DisconnectSession closed the link itself.
    bool ClosedOwnLink = false;
    bool EventRunning = false;
};

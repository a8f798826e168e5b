#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class ClubRequests;
class ContMap;

// Windows of other folders the Connect button opens or closes. Unset, a
// hook does nothing (a dialog hook then counts as cancelled, a watched
// window as left alone).
struct ClientConnectHooks {
    // The internet player dialog shown modally in the face InternetDialogMode
    // asks for; it leaves 0 there when cancelled.
    std::function<void()> ShowPlayerDialog;
    // The internet status window in `face`, shown modeless and top-most and
    // watched until its answer button hides itself or 20 seconds pass.
    std::function<void(std::int16_t face)> WatchStatusForm;
    // The game host's own welcome, shown modally until it closes.
    std::function<void()> ShowHostWelcome;
    // The Hot Line room loaded hidden with its transcript and message box
    // emptied; and unloaded.
    std::function<void()> HideRoomForm;
    std::function<void()> UnloadRoomForm;
    // The Headquarters window: unloaded (only while HQOpen is set), and
    // shown modeless with the focus in its message box.
    std::function<void()> UnloadHQRoomForm;
    std::function<void()> ShowHQRoomForm;
};

// The Connect button of the world map window in its two faces, and the
// logon that follows a connect. Not connected, a click reads the player
// profile, lets the player set up and choose a game host, checks the
// network, the host and the user name, looks a host name up through the club
// server, connects (three attempts) and logs on: the game is transferred and
// loaded, a general chosen and announced, the game transferred again, the
// player's status asked and the screen set for whoever's turn it is.
// Connected, a click offers to abandon (and save) a running game, closes the
// link and a listening server, closes the game and leaves the window idle.
//
// Made once the window's TCP controls are final: it takes the clicks of
// ComConnect and the connected event of IPPort1. Failures after the connect
// end through DisconnectSession of the rules' game link.
class ClientConnection : public QObject {
    Q_OBJECT
public:
    // `club` looks host names up; without one a name cannot be looked up.
    ClientConnection(ContMap& window, ClubRequests* club);
    ~ClientConnection() override;

    // The click of ComConnect.
    void ComConnectClick();
    // The game host's own client: with IsHosting set, HostAddress holding the
    // host's own address and the server listening, connects the client link
    // to it and logs on as general 1. Does nothing while the link is up.
    void LogOnHostClient();
    // The player's profile read, or set up in the player dialog when there is
    // none; false when the player cancels. Hosting asks for it first.
    bool EnsurePlayerProfile();
    // The logon sequence on a connected link; called by the click.
    void ClientLogOn();

    // True while this program is logged on to a game host: the logon went
    // through and the link is still up.
    bool LoggedOnToGameHost() const;
    // Counts the logons begun, so each logon to a game host has a number of
    // its own.
    std::uint32_t LogonNumber() const { return Logons; }

    ClientConnectHooks Hooks;

private:
    void ConnectFace();
    void DisconnectFace();
    bool ReadProfileOrSetUp(bool chooseHost);
    bool SetRemoteHost();
    void ConnectedEvent(int status, const std::string& description);
    void ResetToInternetIdle();
    void ClosingStep();

    // The logon's steps; false once the sequence has ended.
    bool LogOnWithRetries();
    bool TransferGameFromHost();
    bool LoadTransferredGame();
    // Logs `announcement` (when there is one), sends `text` and waits for
    // the host's confirmation; nothing of it on a link that has gone.
    bool SendAndConfirm(const std::string& announcement, const std::string& text);
    bool LinkLost() const;
    // Logs the loss of the link during the logon, once, where the logon has
    // told what came before it.
    void TellLinkLoss();
    // Ends the logon: `logLine` logged, and DisconnectSession with `prompt`
    // and, after a blank line, why (`why`, or the link's loss, logged first).
    bool Fail(const std::string& logLine, const std::string& prompt, const std::string& why = {});
    void ChooseGeneral();
    void ShowWelcome();
    void SetTurnState();

    ContMap& Window;
    ClubRequests* Club;
    bool Running = false;
    bool LoggedOn = false;
    std::uint32_t Logons = 0;
};

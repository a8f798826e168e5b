#pragma once
#include <string>
#include <vector>

// The rules reach the game host only through this seam: the player's client
// link of internet play. The internet side installs the real link; until
// then, and in tests, a fake stands in.

// Every message on a game link starts with this header.
inline constexpr char ProtocolHeader[] = "XZARVAN50.0:";

class GameLink {
public:
    virtual ~GameLink() = default;
    // True while the link to the game host is up.
    virtual bool Connected() = 0;
    // Sends the whole text; success shows only in the host's confirmation,
    // which its receiver hands to ConfirmationCame.
    virtual void ClientSend(const std::string& text) = 0;
    // Ends the internet game after a failure: tells the user `prompt`, saves
    // the game, closes the link and the game.
    virtual void DisconnectSession(const std::string& prompt) = 0;
};

// A link that talks to nobody. It keeps what is sent, and the host's
// confirmation can be scripted: given as soon as a text is sent, or never.
class FakeGameLink : public GameLink {
public:
    enum class Confirm { OnSend, Never };

    bool Connected() override { return IsConnected; }
    void ClientSend(const std::string& text) override;
    void DisconnectSession(const std::string& prompt) override;

    bool IsConnected = true;
    Confirm Confirms = Confirm::OnSend;
    std::vector<std::string> Sent;  // texts sent while connected, in order
    std::vector<std::string> Disconnects;  // prompts of DisconnectSession, in order
};

// The link in use. Until one is installed, a program-wide fake that is not
// connected.
GameLink& CurrentGameLink();
// Installs `link` (not owned); nullptr goes back to the unconnected fake.
void InstallGameLink(GameLink* link);

// The calls of the rules, on the installed link.
bool GameLinkConnected();
void ClientSend(const std::string& text);
void DisconnectSession(const std::string& prompt);

// The confirmed send of a game notice: logs `announcement` ("Revu:"), clears
// AckReceived, sends, and lets events run until the host's "XJ4_CONF" for
// this notice has come or NetTimeout seconds have passed. Confirmed on a
// link still up: logs "Host: Okay." and returns true. Otherwise the online
// session ends once, with "Message Did Not Transfer Properly.
// Disconnecting." logged first unless `logFailure` is false (the surrender
// notices of the computer generals and the continent map skip the line); a
// program that is closing, or whose link went down meanwhile (the session
// has ended already), ends nothing, and neither does a send for a hold that
// ended meanwhile (the host sets its notice aside). Code acting for a hold
// that has ended sends nothing, and nothing is announced or sent on a link
// that has gone: false at once.
bool SendConfirmed(const std::string& notice, const std::string& announcement, bool logFailure = true,
                   void (*afterSend)() = nullptr);
// A confirmed send is waiting for its confirmation.
bool ConfirmedSendUnderWay();
// The host's "XJ4_CONF" came: it answers the oldest confirmed send still
// open, and sets AckReceived for the logon's steps, which read the flag.
void ConfirmationCame();
// A new link (or none): nothing sent before is answered any more.
void ForgetOpenSends();

// Sends and waits for the confirmation as above, without logging or ending
// anything (nothing on a link that has gone): the caller clears AckReceived
// before and reads it after.
void SendAndWaitConfirm(const std::string& text);

// Tells the host this player is busy ("In " + a continent's name) or no longer
// ("") as a confirmed notice, with the busy pointer meanwhile. Nothing
// outside internet mode, nor on a link that has gone.
void NotifyHostThinking(const std::string& where);

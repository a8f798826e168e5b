#include "rules/game_link.h"

#include "rules/app_state.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"

namespace {
FakeGameLink MakeDefaultLink() {
    FakeGameLink link;
    link.IsConnected = false;
    return link;
}
FakeGameLink DefaultLink = MakeDefaultLink();
GameLink* Installed = nullptr;
}  // namespace

void FakeGameLink::ClientSend(const std::string& text) {
    // What the real link does when it is down.
    if (!IsConnected) {
        LogStatus("XJV: Can't Send, Not Connected.", "Revu: ");
        return;
    }
    Sent.push_back(text);
    if (Confirms == Confirm::OnSend) AckReceived = -1;
}

void FakeGameLink::DisconnectSession(const std::string& prompt) {
    Disconnects.push_back(prompt);
    IsConnected = false;
}

GameLink& CurrentGameLink() { return Installed ? *Installed : DefaultLink; }

void InstallGameLink(GameLink* link) { Installed = link; }

bool GameLinkConnected() { return CurrentGameLink().Connected(); }

void ClientSend(const std::string& text) { CurrentGameLink().ClientSend(text); }

void DisconnectSession(const std::string& prompt) { CurrentGameLink().DisconnectSession(prompt); }

namespace {
constexpr char kNotTransferred[] = "Message Did Not Transfer Properly.  Disconnecting.";

// Ends early when the link goes down: no confirmation can come any more.
bool WaitForConfirmation() {
    return WaitUntil([] { return AckReceived != 0 || !GameLinkConnected(); }, NetTimeout) && AckReceived != 0;
}

int SendsWaiting = 0;

struct SendWaiting {
    SendWaiting() { ++SendsWaiting; }
    ~SendWaiting() { --SendsWaiting; }
    SendWaiting(const SendWaiting&) = delete;
    SendWaiting& operator=(const SendWaiting&) = delete;
};
}  // namespace

bool ConfirmedSendUnderWay() { return SendsWaiting > 0; }

bool SendConfirmed(const std::string& notice, const std::string& announcement, bool logFailure,
                   void (*afterSend)()) {
    LogStatus(announcement, "Revu:");
    const SendWaiting waiting;
    AckReceived = 0;
    ClientSend(notice);
    if (afterSend) afterSend();
    if (WaitForConfirmation()) {
        LogStatus("Okay.", "Host:");
        return true;
    }
    // A program that is closing ends the link itself; no prompt for it. A
    // link that went down meanwhile ended the session already, through its
    // disconnected event or the player's own Disconnect (the host may
    // disconnect while its client plays a computer general's turn).
    if (AppClosing || !GameLinkConnected()) return false;
    if (logFailure) LogStatus(kNotTransferred, "Revu:");
    DisconnectSession(kNotTransferred);
    return false;
}

void SendAndWaitConfirm(const std::string& text) {
    const SendWaiting waiting;
    ClientSend(text);
    WaitForConfirmation();
}

void NotifyHostThinking(const std::string& where) {
    if (InternetMode != 1) return;
    CurrentWorldMapView().SetBusyPointer(true);
    if (SendConfirmed(ThinkingNotice(where), "Notifying Host...")) CurrentWorldMapView().SetBusyPointer(false);
}

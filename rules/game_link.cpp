#include "rules/game_link.h"

#include <cstdint>

#include "rules/app_state.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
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
    if (Confirms == Confirm::OnSend) ConfirmationCame();
}

void FakeGameLink::DisconnectSession(const std::string& prompt) {
    Disconnects.push_back(prompt);
    IsConnected = false;
}

GameLink& CurrentGameLink() { return Installed ? *Installed : DefaultLink; }

void InstallGameLink(GameLink* link) { Installed = link; }

bool GameLinkConnected() { return CurrentGameLink().Connected(); }

void ClientSend(const std::string& text) {
    GameLink& link = CurrentGameLink();
    // On the hosting machine, what goes out is stamped: its host reads the
    // stamps in the order of the sends.
    if (IsHosting != 0 && link.Connected()) Holds().StampOwnNotice(text);
    link.ClientSend(text);
}

void DisconnectSession(const std::string& prompt) { CurrentGameLink().DisconnectSession(prompt); }

namespace {
constexpr char kNotTransferred[] = "Message Did Not Transfer Properly.  Disconnecting.";

// The host confirms the notices of a link one by one in the order they
// came: each confirmation answers the oldest confirmed send still open,
// whether its sender still waits for it or has given up (its hold ended),
// so a confirmation is never taken for a later send's.
std::uint64_t SendsMade = 0;
std::uint64_t SendsConfirmed = 0;

// Ends early when the link goes down (no confirmation can come any more)
// or, as every wait, when the hold the sender acts for has ended.
bool WaitForConfirmation(std::uint64_t send) {
    const auto confirmed = [send] { return SendsConfirmed >= send; };
    WaitUntil([&] { return confirmed() || !GameLinkConnected(); }, NetTimeout);
    if (confirmed()) return true;
    if (!GameLinkConnected()) ForgetOpenSends();
    return false;
}

}  // namespace

bool ConfirmedSendUnderWay() { return Holds().ConfirmationsAwaited() > 0; }

void ConfirmationCame() {
    if (SendsConfirmed < SendsMade) ++SendsConfirmed;
    AckReceived = -1;
}

void ForgetOpenSends() { SendsConfirmed = SendsMade; }

bool SendConfirmed(const std::string& notice, const std::string& announcement, bool logFailure,
                   void (*afterSend)()) {
    // Nothing is sent for a hold that has ended, nor announced on a link
    // that has gone: its session has ended already.
    if (Holds().ActorEnded() || !GameLinkConnected()) return false;
    LogStatus(announcement, "Revu:");
    const HoldLedger::ConfirmationAwaited waiting;
    AckReceived = 0;
    const std::uint64_t send = ++SendsMade;
    ClientSend(notice);
    if (afterSend) afterSend();
    const bool confirmed = WaitForConfirmation(send);
    // A confirmation read only after the link's end (it came behind a
    // window that held its message, say the winner screen) is not told
    // after that end, nor acted on: the session is over.
    if (confirmed && GameLinkConnected()) {
        LogStatus("Okay.", "Host:");
        return true;
    }
    // A program that is closing ends the link itself; no prompt for it. A
    // link that went down meanwhile ended the session already, through its
    // disconnected event or the player's own Disconnect (the host may
    // disconnect while its client plays a computer general's turn). A hold
    // that ended meanwhile leaves its notice to the host, which sets it
    // aside.
    if (AppClosing || !GameLinkConnected() || Holds().ActorEnded()) return false;
    if (logFailure) LogStatus(kNotTransferred, "Revu:");
    // The session ends: nothing sent on its link is answered any more.
    ForgetOpenSends();
    DisconnectSession(kNotTransferred);
    return false;
}

void SendAndWaitConfirm(const std::string& text) {
    if (!GameLinkConnected()) return;
    const HoldLedger::ConfirmationAwaited waiting;
    const std::uint64_t send = ++SendsMade;
    ClientSend(text);
    WaitForConfirmation(send);
}

void NotifyHostThinking(const std::string& where) {
    if (InternetMode != 1 || !GameLinkConnected()) return;
    CurrentWorldMapView().SetBusyPointer(true);
    if (SendConfirmed(ThinkingNotice(where), "Notifying Host...")) CurrentWorldMapView().SetBusyPointer(false);
}

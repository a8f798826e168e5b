#include "rules/game_link.h"

#include "rules/game_state.h"
#include "rules/status_log.h"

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

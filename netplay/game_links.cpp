#include "netplay/game_links.h"

#include "netplay/link_sends.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/waits.h"

ClientGameLink::ClientGameLink(TcpClientControl& client) : Client(client) {
    Client.OnDataIn = [this](const std::string& text) {
        ReceiveOnGameLink(text, [this](std::string_view tag, std::string_view payload) {
            if (tag == "XJ4_CONF") {
                AckReceived = -1;
                return;
            }
            if (Dispatch) Dispatch(tag, payload);
        });
    };
}

ClientGameLink::~ClientGameLink() { Client.OnDataIn = nullptr; }

void ClientGameLink::ClientSend(const std::string& text) { ::ClientSend(Client, text); }

void ClientGameLink::DisconnectSession(const std::string& prompt) {
    if (OnDisconnectSession) {
        OnDisconnectSession(prompt);
        return;
    }
    ResetClientLink(Client);
}

GameHostLink::GameHostLink(TcpServerControl& server) : Server(server) {
    Server.OnDataIn = [this](int id, const std::string& text) {
        if (AdmitPiece && !AdmitPiece(id, text.size())) return;
        ReceiveOnGameHost(Server, id, text, {Dispatch, [this](int slot) { ClearSlot(slot); }, Note, Discarded});
    };
    Server.OnSent = [this](int id) {
        if (id >= 1 && id <= MaxConnections) LastOutput[static_cast<std::size_t>(id)] = CurrentPacer().Now();
    };
}

GameHostLink::~GameHostLink() {
    Server.OnDataIn = nullptr;
    Server.OnSent = nullptr;
}

void GameHostLink::HostSendTo(const std::string& text, int id) {
    if (id < 1 || id > MaxConnections) return;
    // Output that begins to wait is timed from now, not from the last time
    // something went out.
    if (Server.Unsent(id) == 0) LastOutput[static_cast<std::size_t>(id)] = CurrentPacer().Now();
    if (::HostSendTo(Server, text, id) == HostSendOutcome::Full && OnOutputFull) OnOutputFull(id);
}

void GameHostLink::ForgetConnection(int id) {
    if (id < 1 || id > MaxConnections) return;
    HostReceiveBuffers[static_cast<std::size_t>(id)].clear();
}

bool GameHostLink::OutputStalled(int id, double seconds) const {
    if (id < 1 || id > MaxConnections || Server.Unsent(id) == 0) return false;
    return CurrentPacer().Now() - LastOutput[static_cast<std::size_t>(id)] > seconds;
}

void GameHostLink::ClearSlot(int id) {
    if (ClearConnectionSlot) {
        ClearConnectionSlot(id);
        return;
    }
    if (id < 1 || id > MaxConnections) return;
    ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(id)];
    slot.PeerAddress = "";
    slot.UserName = "";
    slot.PlayerSlot = 0;
}

bool ResolveRemoteHost(TcpClientControl& client, const std::string& host, double seconds) {
    client.SetRemoteHost(host);
    if (host.empty()) return false;
    return WaitUntil([&client] { return client.RemoteHost() != "0.0.0.0"; }, seconds) && !client.RemoteHost().empty();
}

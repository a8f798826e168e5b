#include "netplay/game_links.h"

#include <QTimer>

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

GameHostLink::GameHostLink(TcpServerControl& server) : Server(server), HeldChatTimer(std::make_unique<QTimer>()) {
    HeldChatTimer->setInterval(HeldChatMilliseconds);
    QObject::connect(HeldChatTimer.get(), &QTimer::timeout, [this] { HandOverHeldChat(); });
    Server.OnDataIn = [this](int id, const std::string& text) {
        if (AdmitPiece && !AdmitPiece(id, text.size())) return;
        ReceiveOnGameHost(Server, id, text, {Dispatch, [this](int slot) { ClearSlot(slot); }, Note, Discarded});
    };
    Server.OnSent = [this](int id) {
        if (id < 1 || id > MaxConnections) return;
        LastOutput[static_cast<std::size_t>(id)] = CurrentPacer().Now();
        HandOver(id);
    };
}

GameHostLink::~GameHostLink() {
    Server.OnDataIn = nullptr;
    Server.OnSent = nullptr;
}

void GameHostLink::HostSendTo(const std::string& text, int id) {
    if (id < 1 || id > MaxConnections) return;
    Waiting& waiting = Queued[static_cast<std::size_t>(id)];
    // Behind what already waits for the own client, in order.
    if (!waiting.Backlog.empty()) {
        waiting.Backlog += text;
        return;
    }
    // Output that begins to wait is timed from now, not from the last time
    // something went out.
    if (Server.Unsent(id) == 0) LastOutput[static_cast<std::size_t>(id)] = CurrentPacer().Now();
    std::size_t taken = 0;
    if (::HostSendTo(Server, text, id, &taken) != HostSendOutcome::Full) return;
    if (Own(id)) {
        waiting.Backlog = text.substr(taken);
    } else if (OnOutputFull) {
        OnOutputFull(id);
    }
}

bool GameHostLink::ChatMayGo(int id, const Waiting& waiting) const {
    return waiting.Backlog.empty() && Server.Undelivered(id) < ChatOnTheWayCharacters;
}

void GameHostLink::SendChat(const std::string& text, int id) {
    if (id < 1 || id > MaxConnections || !Server.Connected(id)) return;
    Waiting& waiting = Queued[static_cast<std::size_t>(id)];
    HandOver(id);
    if (waiting.Chat.empty() && ChatMayGo(id, waiting)) {
        HostSendTo(text, id);
    } else if (waiting.ChatCharacters + text.size() <= HeldChatCharacters) {
        waiting.Chat.push_back(text);
        waiting.ChatCharacters += text.size();
        if (!HeldChatTimer->isActive()) HeldChatTimer->start();
    } else if (ChatDropped) {
        ChatDropped(id);
    }
}

void GameHostLink::HandOverHeldChat() {
    bool held = false;
    for (int id = 1; id <= MaxConnections; ++id) {
        Waiting& waiting = Queued[static_cast<std::size_t>(id)];
        if (waiting.Chat.empty()) continue;
        if (!Server.Connected(id)) {
            waiting = Waiting{};
            continue;
        }
        HandOver(id);
        held = held || !waiting.Chat.empty();
    }
    if (!held) HeldChatTimer->stop();
}

void GameHostLink::HandOver(int id) {
    Waiting& waiting = Queued[static_cast<std::size_t>(id)];
    // A send may raise the sent event again from inside.
    if (waiting.Handing || !Server.Connected(id)) return;
    waiting.Handing = true;
    if (!waiting.Backlog.empty()) {
        std::string backlog;
        backlog.swap(waiting.Backlog);
        std::size_t taken = 0;
        if (::HostSendTo(Server, backlog, id, &taken) == HostSendOutcome::Full) waiting.Backlog = backlog.substr(taken);
    }
    while (!waiting.Chat.empty() && ChatMayGo(id, waiting)) {
        const std::string line = std::move(waiting.Chat.front());
        waiting.Chat.pop_front();
        waiting.ChatCharacters -= line.size();
        HostSendTo(line, id);
    }
    waiting.Handing = false;
}

void GameHostLink::ForgetConnection(int id) {
    if (id < 1 || id > MaxConnections) return;
    HostReceiveBuffers[static_cast<std::size_t>(id)].clear();
    Queued[static_cast<std::size_t>(id)] = Waiting{};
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

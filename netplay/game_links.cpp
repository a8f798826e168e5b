/*
 * Two links carry the game's text over TCP. ClientGameLink turns what a client receives into
 * tagged messages and hands them on. GameHostLink sits on the host's server and keeps per-id
 * state: a receive buffer, an output queue and the time output last moved. Waiting ids above
 * MaxConnections have buffers of their own, and MoveConnection carries their state to a slot id
 * and records where it went, so Followed can report later messages under the new id. Held chat is
 * released by one single-shot timer, armed for the earliest look that is due, with each reader's
 * pace slowing while his line takes nothing.
 */
#include "netplay/game_links.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "netplay/link_sends.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/waits.h"

// Incoming text is split into tagged messages. One tag is consumed here by ConfirmationCame and
// never reaches Dispatch; with no Dispatch set, every other message is dropped.
ClientGameLink::ClientGameLink(TcpClientControl& client) : Client(client) {
    Client.OnDataIn = [this](const std::string& text) {
        ReceiveOnGameLink(text, [this](std::string_view tag, std::string_view payload) {
            if (tag == "XJ4_CONF") {
                ConfirmationCame();
                return;
            }
            if (Dispatch) Dispatch(tag, payload);
        });
    };
}

// Clearing the handler stops the client from calling into a link that no longer exists.
ClientGameLink::~ClientGameLink() { Client.OnDataIn = nullptr; }

void ClientGameLink::ClientSend(const std::string& text) { ::ClientSend(Client, text); }

// A set OnDisconnectSession does the whole job; only without one is the client link reset here.
void ClientGameLink::DisconnectSession(const std::string& prompt) {
    if (OnDisconnectSession) {
        OnDisconnectSession(prompt);
        return;
    }
    ResetClientLink(Client);
}

namespace {
// Milliseconds on a steady clock, whatever pacer the program runs on: the
// looks at held chat are real timer events.
std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

GameHostLink::GameHostLink(TcpServerControl& server) : Server(server), HeldChatTimer(std::make_unique<QTimer>()) {
    HeldChatTimer->setSingleShot(true);
    // Never early: a look that came before its time would only be put off.
    HeldChatTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(HeldChatTimer.get(), &QTimer::timeout, [this] { HandOverHeldChat(); });
    // A waiting connection may move to an id of its own while the messages
    // of one piece are handed on: the rest of them follow it.
    Receiving.Dispatch = [this](int id, std::string_view tag, std::string_view payload) {
        if (Dispatch) Dispatch(Followed(id), tag, payload);
    };
    Receiving.ClearSlot = [this](int id) { ClearSlot(Followed(id)); };
    Receiving.Note = [this](int id, const std::string& message) {
        if (Note) {
            Note(Followed(id), message);
        } else {
            LogStatus(message, "Host: " + Server.RemoteHost(Followed(id)));
        }
    };
    Receiving.Discarded = [this](int id, std::size_t characters) {
        if (Discarded) Discarded(Followed(id), characters);
    };
    Server.OnDataIn = [this](int id, const std::string& text) {
        ReceiveBuffer* buffer = BufferOf(id);
        // Text for an id with no buffer, or refused by AdmitPiece, is dropped before any parsing.
        if (buffer == nullptr || (AdmitPiece && !AdmitPiece(id, text.size()))) return;
        ReceiveOnGameHost(Server, id, *buffer, text, Receiving);
    };
    Server.OnSent = [this](int id) {
        if (id < 1 || id > HostConnectionIds) return;
        // Stamping each send is what OutputStalled measures from.
        LastOutput[static_cast<std::size_t>(id)] = CurrentPacer().Now();
        HandOver(id);
        // His line takes what waits: the chat still held may go soon.
        if (!Queued[static_cast<std::size_t>(id)].Chat.empty()) LookSoon(id);
    };
}

GameHostLink::~GameHostLink() {
    Server.OnDataIn = nullptr;
    Server.OnSent = nullptr;
}

void GameHostLink::HostSendTo(const std::string& text, int id) {
    if (id < 1 || id > HostConnectionIds) return;
    Waiting& waiting = Queued[static_cast<std::size_t>(id)];
    // Behind what already waits for the own client, in order.
    if (!waiting.Backlog.empty()) {
        // Appending keeps the own client's output in order behind the backlog; only the own client
        // ever gets one.
        waiting.Backlog += text;
        return;
    }
    // Output that begins to wait is timed from now, not from the last time
    // something went out.
    if (Server.Unsent(id) == 0) LastOutput[static_cast<std::size_t>(id)] = CurrentPacer().Now();
    std::size_t taken = 0;
    const HostSendOutcome outcome = ::HostSendTo(Server, text, id, &taken);
    waiting.SentSinceLook += taken;
    // OutputWaiting is called only for other connections whose output is still unsent.
    if (OutputWaiting && !Own(id) && Server.Unsent(id) > 0) OutputWaiting(id);
    if (outcome != HostSendOutcome::Full) return;
    // A full line keeps the own client's rest as backlog; for anyone else OnOutputFull decides.
    if (Own(id)) {
        waiting.Backlog = text.substr(taken);
    } else if (OnOutputFull) {
        OnOutputFull(id);
    }
}

bool GameHostLink::ChatMayGo(int id, const Waiting& waiting) const {
    // Chat may go only with no backlog ahead of it and less than ChatOnTheWayCharacters still
    // undelivered.
    return waiting.Backlog.empty() && Server.Undelivered(id) < ChatOnTheWayCharacters;
}

void GameHostLink::SendChat(const std::string& text, int id) {
    if (id < 1 || id > MaxConnections || !Server.Connected(id)) return;
    Waiting& waiting = Queued[static_cast<std::size_t>(id)];
    HandOver(id);
    if (waiting.Chat.empty() && ChatMayGo(id, waiting)) {
        HostSendTo(text, id);
    } else if (waiting.ChatCharacters + text.size() <= HeldChatCharacters) {
        const bool first = waiting.Chat.empty();
        waiting.Chat.push_back(text);
        waiting.ChatCharacters += text.size();
        // A reader held back anew is looked at soon; one held back already
        // keeps his pace.
        if (first) {
            // This snapshot is the baseline for the moved test in HandOverHeldChat.
            waiting.LookedUndelivered = Server.Undelivered(id);
            waiting.SentSinceLook = 0;
            LookSoon(id);
        }
    } else if (ChatDropped) {
        ChatDropped(id);
    }
}

// Held chat of disconnected ids is thrown away. Each due reader gets a handover, and his pace is
// set from what happened since the last look.
void GameHostLink::HandOverHeldChat() {
    const std::int64_t now = SteadyMilliseconds();
    for (int id = 1; id <= MaxConnections; ++id) {
        Waiting& waiting = Queued[static_cast<std::size_t>(id)];
        if (waiting.Chat.empty()) continue;
        if (!Server.Connected(id)) {
            waiting = Waiting{};
            continue;
        }
        // A look due within one millisecond counts as due.
        if (waiting.NextLook > now + 1) continue;  // not due yet
        const std::size_t lines = waiting.Chat.size();
        // Taken by his line since the last look: less on its way now than
        // was then, with what was handed over since.
        const bool moved = Server.Undelivered(id) < waiting.LookedUndelivered + waiting.SentSinceLook;
        HandOver(id);
        if (waiting.Chat.empty()) continue;
        waiting.LookedUndelivered = Server.Undelivered(id);
        waiting.SentSinceLook = 0;
        // Progress resets the pace. A reader that takes nothing waits twice as long each time, up
        // to HeldChatLongestMilliseconds: with a base of 250 and a cap of 2000, that is 250, 500,
        // 1000, 2000, 2000.
        waiting.LookMilliseconds = moved || waiting.Chat.size() < lines
                                       ? HeldChatMilliseconds
                                       : std::min(2 * waiting.LookMilliseconds, HeldChatLongestMilliseconds);
        waiting.NextLook = now + waiting.LookMilliseconds;
    }
    ArmHeldChatTimer();
}

void GameHostLink::LookSoon(int id) {
    Waiting& waiting = Queued[static_cast<std::size_t>(id)];
    // A reader looked at soon starts again from the base pace.
    waiting.LookMilliseconds = HeldChatMilliseconds;
    const std::int64_t now = SteadyMilliseconds();
    // Sooner, never later than a look already due.
    if (waiting.NextLook <= now || waiting.NextLook > now + HeldChatMilliseconds)
        waiting.NextLook = now + HeldChatMilliseconds;
    ArmHeldChatTimer();
}

void GameHostLink::ArmHeldChatTimer() {
    bool held = false;
    std::int64_t first = 0;
    // Every id is scanned, waiting ones too; the earliest NextLook among those holding chat
    // decides the timer.
    for (const Waiting& waiting : Queued) {
        if (waiting.Chat.empty()) continue;
        first = held ? std::min(first, waiting.NextLook) : waiting.NextLook;
        held = true;
    }
    if (!held) {
        HeldChatTimer->stop();
        return;
    }
    // A look already overdue fires at once instead of with a negative wait.
    const auto wait = static_cast<int>(std::max<std::int64_t>(0, first - SteadyMilliseconds()));
    // Only ever sooner than it is due already, so looks never slide.
    if (HeldChatTimer->isActive() && HeldChatTimer->remainingTime() <= wait) return;
    HeldChatTimer->start(wait);
}

void GameHostLink::HandOver(int id) {
    Waiting& waiting = Queued[static_cast<std::size_t>(id)];
    // A send may raise the sent event again from inside.
    if (waiting.Handing || !Server.Connected(id)) return;
    waiting.Handing = true;
    // Swapping the backlog out lets the send take it whole; only what the line refused is put
    // back.
    if (!waiting.Backlog.empty()) {
        std::string backlog;
        backlog.swap(waiting.Backlog);
        std::size_t taken = 0;
        const HostSendOutcome outcome = ::HostSendTo(Server, backlog, id, &taken);
        waiting.SentSinceLook += taken;
        if (outcome == HostSendOutcome::Full) waiting.Backlog = backlog.substr(taken);
    }
    // Lines go in order through HostSendTo, and stop as soon as a backlog or a full line forbids
    // more.
    while (!waiting.Chat.empty() && ChatMayGo(id, waiting)) {
        const std::string line = std::move(waiting.Chat.front());
        waiting.Chat.pop_front();
        waiting.ChatCharacters -= line.size();
        HostSendTo(line, id);
    }
    waiting.Handing = false;
}

ReceiveBuffer* GameHostLink::BufferOf(int id) {
    if (id >= 1 && id <= MaxConnections) return &HostReceiveBuffers[static_cast<std::size_t>(id)];
    if (id > MaxConnections && id <= HostConnectionIds)
        return &WaitingReceived[static_cast<std::size_t>(id - MaxConnections - 1)];
    return nullptr;
}

int GameHostLink::Followed(int id) const {
    // Slot ids, and ids out of range, are never redirected; a waiting id that has not moved stays
    // itself.
    if (id <= MaxConnections || id > HostConnectionIds) return id;
    const int to = MovedTo[static_cast<std::size_t>(id - MaxConnections - 1)];
    return to != 0 ? to : id;
}

void GameHostLink::ForgetConnection(int id) {
    ReceiveBuffer* buffer = BufferOf(id);
    if (buffer == nullptr) return;
    buffer->clear();
    Queued[static_cast<std::size_t>(id)] = Waiting{};
    // Clearing the forwarding lets the waiting id serve a new connection under its own number.
    if (id > MaxConnections) MovedTo[static_cast<std::size_t>(id - MaxConnections - 1)] = 0;
}

void GameHostLink::MoveConnection(int from, int to) {
    ReceiveBuffer* left = BufferOf(from);
    ReceiveBuffer* taken = BufferOf(to);
    // Only a move from a waiting id to a slot id is done; any other pair is ignored.
    if (left == nullptr || taken == nullptr || from <= MaxConnections || to > MaxConnections) return;
    *taken = std::move(*left);
    left->clear();
    Queued[static_cast<std::size_t>(to)] = std::move(Queued[static_cast<std::size_t>(from)]);
    Queued[static_cast<std::size_t>(from)] = Waiting{};
    // The stall clock moves with the connection, so a stall already under way is still seen.
    LastOutput[static_cast<std::size_t>(to)] = LastOutput[static_cast<std::size_t>(from)];
    MovedTo[static_cast<std::size_t>(from - MaxConnections - 1)] = to;
}

bool GameHostLink::OutputStalled(int id, double seconds) const {
    // A connection stalls only with output unsent and none taken for longer than `seconds`.
    if (id < 1 || id > HostConnectionIds || Server.Unsent(id) == 0) return false;
    return CurrentPacer().Now() - LastOutput[static_cast<std::size_t>(id)] > seconds;
}

void GameHostLink::ClearSlot(int id) {
    if (ClearConnectionSlot) {
        ClearConnectionSlot(id);
        return;
    }
    // Without a hook, only the address, name and player slot of a slot id are cleared.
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

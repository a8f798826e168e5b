// The game host's watch over its connections: one that never logs on, reads
// nothing or floods the chat or other requests is closed like any other
// leave, and no such connection keeps a player out.
#include <QTimer>
#include <algorithm>

#include "netplay/game_host.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"

namespace {

bool ValidId(int id) { return id >= 1 && id <= MaxConnections; }

std::size_t At(int id) { return static_cast<std::size_t>(id); }

// A time-out of at least a second, whatever the set-up file says.
double TimeOut() { return std::max<double>(NetTimeout, 1.0); }

}  // namespace

void GameHost::HostSendTo(const std::string& text, int id) {
    if (ValidId(id) && Watch[At(id)].Leaving) return;
    Link.HostSendTo(text, id);
}

void GameHost::SendChatTo(const std::string& text, int id) {
    if (ValidId(id) && Watch[At(id)].Leaving) return;
    Link.SendChat(text, id);
}

bool GameHost::Charge(int id, double characters) {
    ConnectionWatch& watch = Watch[At(id)];
    // The host's own client plays the computer generals at full speed.
    if (IsOwnClient(id)) return true;
    const double now = CurrentPacer().Now();
    watch.ChatAllowance =
        std::min(ChatBurstCharacters, watch.ChatAllowance + (now - watch.ChatCountedAt) * ChatCharactersPerSecond);
    watch.ChatCountedAt = now;
    if (watch.ChatAllowance < characters) {
        DropLater(id, "Too Many Messages. Connection Closed. ");
        return false;
    }
    watch.ChatAllowance -= characters;
    return true;
}

bool GameHost::AdmitMessage(int id, std::string_view tag, std::string_view payload) {
    if (!ValidId(id)) return false;
    ConnectionWatch& watch = Watch[At(id)];
    if (watch.Leaving) return false;
    if (tag == "XJ4LOGON") watch.LogonAskedAt = CurrentPacer().Now();
    const double framed = static_cast<double>(FrameHeaderText.size() + FrameTagLength + FieldEnd.size() +
                                              payload.size() + FrameEnd.size());
    return Charge(id, std::max(ChatMessageCost, framed));
}

void GameHost::ChargeDiscarded(int id, std::size_t characters) {
    if (!ValidId(id) || Watch[At(id)].Leaving) return;
    Charge(id, std::max(ChatMessageCost, static_cast<double>(characters)));
}

void GameHost::Note(const std::string& message, const std::string& prefix) {
    Notes.Write(message, prefix, CurrentPacer().Now());
    if (Notes.Counting() && !NotesTimer->isActive()) NotesTimer->start();
}

void GameHost::FlushNotes() {
    Notes.Flush(CurrentPacer().Now());
    if (!Notes.Counting()) NotesTimer->stop();
}

bool GameHost::AddressFull(int id) {
    const std::string address = Server.RemoteHost(id);
    int others = 0;
    for (int s = 1; s <= MaxConnections; ++s) {
        if (s != id && Server.Connected(s) && !Watch[At(s)].Leaving && Server.RemoteHost(s) == address) ++others;
    }
    if (others < MaxConnectionsPerAddress) return false;
    CloseNow(id, "Too Many Connections From This Address. Connection Closed. ");
    return true;
}

void GameHost::MakeRoomFor(int id) {
    // One that holds no general, as the host ranks them for going first.
    struct Candidate {
        int Id = 0;
        int AddressHolds = 0;  // connections from its address
        bool Watching = false;  // logged on; else still trying to
        double Since = 0;
    };
    // Who keeps coming to crowd the host is the newest, and most often from
    // an address that already holds several. Of those from equally full
    // addresses, one who only watches goes before one still trying to log
    // on, and the observers who have stayed longest stay longest.
    const auto goesBefore = [](const Candidate& a, const Candidate& b) {
        if (a.AddressHolds != b.AddressHolds) return a.AddressHolds > b.AddressHolds;
        if (a.Watching != b.Watching) return a.Watching;
        return a.Since > b.Since;
    };
    const double now = CurrentPacer().Now();
    int idle = 0;  // the oldest that never asked to log on, though it had time to
    Candidate crowding;
    for (int s = 1; s <= MaxConnections; ++s) {
        if (!Server.Connected(s)) return;  // an id is still free
        const ConnectionWatch& watch = Watch[At(s)];
        if (s == id || watch.Leaving || IsOwnClient(s)) continue;
        const ConnectionSlot& slot = ConnectionSlots[At(s)];
        if (slot.State == SlotFree && watch.LogonAskedAt < 0 && now - watch.ConnectedAt > LogonRoundTripSeconds) {
            if (idle == 0 || watch.ConnectedAt < Watch[At(idle)].ConnectedAt) idle = s;
            continue;
        }
        // A seat is a player's, and a logon under way is answered in time.
        const bool seated = slot.PlayerSlot >= 1 && slot.PlayerSlot <= PlayerCount && slot.PlayerSlot <= MaxGenerals;
        if (slot.State == SlotLoggingOn || (slot.State == SlotLoggedOn && seated)) continue;
        Candidate candidate{s, 0, slot.State == SlotLoggedOn, watch.ConnectedAt};
        const std::string address = Server.RemoteHost(s);
        for (int t = 1; t <= MaxConnections; ++t)
            if (Server.Connected(t) && !Watch[At(t)].Leaving && Server.RemoteHost(t) == address)
                ++candidate.AddressHolds;
        if (crowding.Id == 0 || goesBefore(candidate, crowding)) crowding = candidate;
    }
    // Like any other leave: an observer's is announced.
    if (idle != 0) {
        CloseNow(idle, "Too Many Connections Without Logon. Connection Closed. ");
    } else if (crowding.Id != 0) {
        CloseNow(crowding.Id, "Every Connection Taken: Newest Connection Without A General Closed. ");
    }
}

void GameHost::CloseNow(int id, const std::string& why) {
    Note(why, Peer(id));
    Watch[At(id)].Leaving = true;
    Abort(id);
    OnDisconnected(id);
}

void GameHost::DropLater(int id, const std::string& why) {
    if (!ValidId(id)) return;
    ConnectionWatch& watch = Watch[At(id)];
    if (watch.Leaving) return;
    watch.Leaving = true;
    Note(why, Peer(id));
    // Not inside the handler that found it: that may be reading this very
    // connection's messages or sending to every slot in turn.
    PendingDrops.emplace_back(id, Generation[At(id)]);
    DropTimer->start();
}

void GameHost::RunPendingDrops() {
    while (!PendingDrops.empty()) {
        const auto [id, generation] = PendingDrops.front();
        PendingDrops.erase(PendingDrops.begin());
        // Gone meanwhile by itself: its disconnected event did the leave.
        if (Generation[At(id)] != generation || !Server.Connected(id)) continue;
        Abort(id);
        OnDisconnected(id);
    }
}

void GameHost::Abort(int id) {
    Server.SetLinger(false);
    Server.Disconnect(id);
    Server.SetLinger(true);
}

void GameHost::SweepConnections() {
    AnswerHeldLogons();
    DropStalledLogons();
    FlushNotes();
    const double now = CurrentPacer().Now();
    bool open = false;
    for (int s = 1; s <= MaxConnections; ++s) {
        if (!Server.Connected(s)) continue;
        open = true;
        const ConnectionWatch& watch = Watch[At(s)];
        if (watch.Leaving) continue;
        if (ConnectionSlots[At(s)].State == SlotFree) {
            const double deadline = watch.LogonAskedAt < 0
                                        ? watch.ConnectedAt + TimeOut()
                                        : watch.LogonAskedAt + std::max(TimeOut(), LogonRetrySeconds);
            if (now > deadline) {
                DropLater(s, "No Logon. Connection Closed. ");
                continue;
            }
        }
        // The host's own client reads as its program's events run; it is
        // never let go for what it has not read yet.
        if (!IsOwnClient(s) && Link.OutputStalled(s, TimeOut())) DropLater(s, "Not Reading. Connection Closed. ");
    }
    if (!open) SweepTimer->stop();
}

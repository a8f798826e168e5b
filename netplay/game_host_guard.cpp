// The game host's watch over its connections: one that never logs on, reads
// nothing or floods the chat or other requests is closed like any other
// leave, and no such connection keeps a player out.
#include <QTimer>
#include <algorithm>

#include "netplay/game_host.h"
#include "netplay/game_host_slots.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"

using namespace game_host;

namespace {

// A time-out of at least a second, whatever the set-up file says.
double TimeOut() { return std::max<double>(NetTimeout, 1.0); }

}  // namespace

void GameHost::HostSendTo(const std::string& text, int id) {
    if (KnownId(id) && Watch[At(id)].Leaving) return;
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
    watch.Chat.Characters =
        std::min(ChatBurstCharacters, watch.Chat.Characters + (now - watch.Chat.CountedAt) * ChatCharactersPerSecond);
    watch.Chat.CountedAt = now;
    if (watch.Chat.Characters < characters) {
        DropLater(id, "Too Many Messages. Connection Closed. ");
        return false;
    }
    watch.Chat.Characters -= characters;
    return true;
}

bool GameHost::AdmitMessage(int id, std::string_view tag, std::string_view payload) {
    if (!KnownId(id)) return false;
    ConnectionWatch& watch = Watch[At(id)];
    if (watch.Leaving) return false;
    if (tag == "XJ4LOGON" && !watch.Held.Payload) {
        watch.Logon.AskedAt = CurrentPacer().Now();
        // Its place among the newcomers is its first ask's that its rates
        // let through (HostHandleLogon); one they hold back goes behind
        // those who asked meanwhile.
        if (!watch.Logon.Placed) watch.Logon.AskedAs = ++Heard;
    }
    const double framed = static_cast<double>(FrameHeaderText.size() + FrameTagLength + FieldEnd.size() +
                                              payload.size() + FrameEnd.size());
    return Charge(id, std::max(ChatMessageCost, framed));
}

void GameHost::ChargeDiscarded(int id, std::size_t characters) {
    if (!KnownId(id) || Watch[At(id)].Leaving) return;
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

void GameHost::AddressFull(int id) {
    ConnectionWatch& watch = Watch[At(id)];
    int others = 0;
    int beyond = 0;
    // Those waiting for an id count too.
    for (int s = 1; s <= HostConnectionIds; ++s) {
        const ConnectionWatch& other = Watch[At(s)];
        if (s == id || !Server.Connected(s) || other.Leaving || other.Address != watch.Address) continue;
        ++others;
        if (other.BeyondAddressCap) ++beyond;
    }
    watch.BeyondAddressCap = others >= MaxConnectionsPerAddress && !IsOwnClient(id);
    // One beyond the cap for each general's player at most: more can only
    // crowd the host, whoever they claim to be.
    if (watch.BeyondAddressCap && beyond >= GeneralsPlayers()) DropLater(id, TooManyFromThisAddress);
}

void GameHost::CloseNow(int id, const std::string& why) {
    Note(why, Peer(id));
    Watch[At(id)].Leaving = true;
    Abort(id);
    OnDisconnected(id);
}

void GameHost::DropLater(int id, const std::string& why) {
    if (!KnownId(id)) return;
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

bool GameHost::Timed(int id) const {
    const ConnectionWatch& watch = Watch[At(id)];
    if (!Server.Connected(id) || watch.Leaving) return false;
    if (StateOf(id) != SlotLoggedOn || watch.Held.Payload) return true;
    return !IsOwnClient(id) && Server.Unsent(id) > 0;
}

void GameHost::WakeSweep() {
    if (!SweepTimer->isActive()) SweepTimer->start();
}

void GameHost::SweepConnections() {
    AnswerHeldLogons();
    DropStalledLogons();
    FlushNotes();
    const double now = CurrentPacer().Now();
    bool timed = false;
    // Those waiting for an id too.
    for (int s = 1; s <= HostConnectionIds; ++s) {
        if (!Server.Connected(s)) continue;
        timed = timed || Timed(s);
        const ConnectionWatch& watch = Watch[At(s)];
        if (watch.Leaving) continue;
        if (StateOf(s) == SlotFree) {
            // A returning player's program asks at once.
            if (watch.BeyondAddressCap && watch.Logon.AskedAt < 0 && now - watch.ConnectedAt > LogonRoundTripSeconds) {
                DropLater(s, TooManyFromThisAddress);
                continue;
            }
            const double deadline = watch.Logon.AskedAt < 0
                                        ? watch.ConnectedAt + TimeOut()
                                        : watch.Logon.AskedAt + std::max(TimeOut(), LogonRetrySeconds);
            if (now > deadline) {
                DropLater(s, "No Logon. Connection Closed. ");
                continue;
            }
        }
        // The host's own client reads as its program's events run; it is
        // never let go for what it has not read yet.
        if (!IsOwnClient(s) && Link.OutputStalled(s, TimeOut())) DropLater(s, "Not Reading. Connection Closed. ");
    }
    // Nothing left that could fall due: the host sleeps until a connection
    // comes, a request arrives or output begins to wait (WakeSweep).
    if (!timed) SweepTimer->stop();
}

// Who gives way when every connection id is taken. A connection that comes
// then, or while another waits, waits under an id above them
// (WaitingConnections of those) and is heard like any other: its logon is
// checked, rated and, past its rate, told to wait as ever. Only once its
// logon is accepted does it need an id of its own: a free one, if those who
// waited before it have theirs, or one made free for it; it moves there.
// When every waiting id is taken too, the server asks before it refuses a
// newcomer at the door. Who goes, each time, is room_order.h's to say from
// what the host tells it of each connection here (RoomHolders); the host
// lets go of those whose peer has gone first, and closes the one it names.
#include <algorithm>
#include <cmath>

#include "netplay/game_host.h"
#include "netplay/game_host_slots.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"

using namespace game_host;

namespace {

std::string WhyClosed(RoomReason why) {
    switch (why) {
        case RoomReason::NeverAsked: return "Too Many Connections Without Logon. Connection Closed. ";
        case RoomReason::GaveUp: return "Every Connection Taken: Connection Refused Or Unfinished Closed. ";
        case RoomReason::MadeWay: return "Every Connection Taken: Latest To Ask Closed. ";
        case RoomReason::Churning: return "Every Connection Taken: Connection That Keeps Logging On Closed. ";
        case RoomReason::Newest: return "Every Connection Taken: Newest Connection Without A General Closed. ";
    }
    return {};
}

bool AnyFree(const TcpServerControl& server, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (!server.Connected(id)) return true;
    return false;
}

}  // namespace

void GameHost::Describe(int s, RoomHolder& h) const {
    const double now = CurrentPacer().Now();
    const auto churned = [&](const LogonRates& rates, const std::string& key) {
        const LogonRates::Rate* rate = key.empty() ? nullptr : rates.Find(key);
        return rate != nullptr && now - rate->ToldToWaitAt <= ChurnSeconds;
    };
    const ConnectionWatch& watch = Watch[At(s)];
    h = RoomHolder{};
    h.Id = s;
    h.Waiting = WaitingId(s);
    h.Address = watch.Address;
    h.Since = watch.CameAs;
    const int playerSlot = ValidId(s) ? SlotOf(s).PlayerSlot : 0;
    const bool claims = watch.Logon.Claims != 0;
    const auto asked = [&] {
        h.Stands = Standing::Asked;
        h.Since = watch.Logon.AskedAs;
    };
    const auto gaveUp = [&] { h.Stands = Standing::Idle; };
    // A seat is a player's, whatever his logon's step.
    if (IsOwnClient(s) || (playerSlot >= 1 && playerSlot <= PlayerCount && playerSlot <= MaxGenerals)) {
        h.Stands = Standing::Player;
        return;
    }
    switch (StateOf(s)) {
        case SlotLoggedOn:
            // One ended without any choice, not even to watch: no
            // player's program ends it so.
            if (playerSlot != 9) {
                gaveUp();
                break;
            }
            h.Stands = Standing::Observer;
            h.Churns = churned(AddressLogons, watch.Address) || churned(NameLogons, SlotName(s));
            break;
        case SlotLoggingOn:
            if (claims) {
                h.Stands = Standing::Player;
            } else if (LogonStalled(s)) {
                gaveUp();
            } else {
                asked();
                h.SentTheGame = watch.Kept.GameSent;
                h.EndsSoon = watch.Logon.StepAt + LogonStepSeconds(watch.Logon.Step) - now <= LogonRoundTripSeconds;
            }
            break;
        default:
            if (watch.Logon.AskedAt < 0) {
                h.Stands = Standing::Idle;
                h.NeverAsked = true;
                h.JustCome = now - watch.ConnectedAt <= LogonRoundTripSeconds;
                break;
            }
            if (watch.Logon.Refused || now - watch.ConnectedAt > LogonOverdueSeconds) {
                gaveUp();
                break;
            }
            if (claims) {
                h.Stands = Standing::Player;
                h.Since = watch.Logon.AskedAs;
                if (!watch.Logon.ByKey) h.ClaimsGeneral = watch.Logon.Claims;
            } else {
                asked();
            }
            // Told to wait, it asks again in its time (whether its rates
            // let it in then, RoomHolders tells); one held for an old
            // link's answer is answered as soon as that comes.
            h.Ready = h.Waiting && (watch.Held.Payload || now - watch.Logon.AskedAt <= LogonRetrySeconds);
    }
}

void GameHost::KeepReadyWithinRates() {
    const double now = CurrentPacer().Now();
    std::vector<RoomHolder*> ready;
    for (RoomHolder& h : Holders)
        if (h.Ready && !Watch[At(h.Id)].Held.Payload) ready.push_back(&h);
    std::sort(ready.begin(), ready.end(), [](const RoomHolder* a, const RoomHolder* b) { return a->Since < b->Since; });
    // What each rate lets in now, spent in the order they asked.
    using Left = std::vector<std::pair<const std::string*, double>>;
    Left names;
    Left addresses;
    const auto leftOf = [now](Left& left, const LogonRates& rates, const std::string& key) -> double& {
        for (auto& [k, n] : left)
            if (*k == key) return n;
        return left.emplace_back(&key, std::floor(rates.LogonsNow(key, now))).second;
    };
    for (RoomHolder* h : ready) {
        const ConnectionWatch& watch = Watch[At(h->Id)];
        // A general's player waits for his name's rate alone.
        double& name = leftOf(names, NameLogons, watch.Logon.Name);
        double* address = h->Stands == Standing::Player ? nullptr : &leftOf(addresses, AddressLogons, watch.Address);
        if (name < 1 || (address != nullptr && *address < 1)) {
            h->Ready = false;
            continue;
        }
        name -= 1;
        if (address != nullptr) *address -= 1;
    }
}

std::span<const RoomHolder> GameHost::RoomHolders(int first, int last) {
    Holders.clear();
    for (int s = 1; s <= HostConnectionIds; ++s) {
        const ConnectionWatch& watch = Watch[At(s)];
        // A claim on a general by name counts only if none came before it,
        // wherever that one is.
        const bool inRange = s >= first && s <= last;
        if (!inRange && (watch.Logon.Claims == 0 || watch.Logon.ByKey)) continue;
        if (!Server.Connected(s) || watch.Leaving) continue;
        Describe(s, Holders.emplace_back());
        if (!inRange && Holders.back().ClaimsGeneral == 0) Holders.pop_back();
    }
    KeepReadyWithinRates();
    return Holders;
}

void GameHost::LetGoGonePeers() {
    for (const int s : Server.GonePeers()) {
        // Gone before its end was read: what it sent last can no longer be
        // answered, and it leaves like any other.
        if (!KnownId(s) || Watch[At(s)].Leaving || IsOwnClient(s) || !Server.Connected(s)) continue;
        Watch[At(s)].Leaving = true;
        Abort(s);
        OnDisconnected(s);
    }
}

void GameHost::MakeRoomAtTheDoor() {
    LetGoGonePeers();
    if (AnyFree(Server, MaxConnections + 1, HostConnectionIds)) return;
    const RoomMaker maker = GivesWayAtTheDoor(RoomHolders(MaxConnections + 1, HostConnectionIds));
    if (maker.Id != 0) CloseNow(maker.Id, WhyClosed(maker.Why));
}

RoomMaker GameHost::RoomForLogon(int id, Standing comer) {
    LetGoGonePeers();
    int free = 0;
    for (int s = 1; s <= MaxConnections; ++s) free += Server.Connected(s) ? 0 : 1;
    return GivesWayForLogon(RoomHolders(1, HostConnectionIds),
                            {.Id = id, .Stands = comer, .AskedAs = Watch[At(id)].Logon.AskedAs}, free);
}

int GameHost::TakeAnId(int id, const RoomMaker& room) {
    // Like any other leave: an observer's is announced.
    if (room.Id != 0 && Server.Connected(room.Id) && !Watch[At(room.Id)].Leaving)
        CloseNow(room.Id, WhyClosed(room.Why));
    for (int s = 1; s <= MaxConnections; ++s) {
        if (Server.Connected(s) || !Server.MoveWaiting(id, s)) continue;
        Link.MoveConnection(id, s);
        Watch[At(s)] = std::move(Watch[At(id)]);
        Watch[At(id)] = ConnectionWatch{};
        // Whatever still names either id and its last generation is moot.
        ++Generation[At(id)];
        ++Generation[At(s)];
        FreeForLogon(s);
        return s;
    }
    return 0;
}

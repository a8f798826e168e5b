// Who gives way when every connection id is taken. A connection that comes
// then, or while another waits, waits under an id above them
// (WaitingConnections of those) and is heard like any other: its logon is
// checked, rated and, past its rate, told to wait as ever. Only once its
// logon is accepted does it need an id of its own: a free one, or one made
// free for it, beyond what those who wait before it take; it moves there.
// One that holds an id of its own and asks while others wait before it
// keeps it only where they need it not. When every waiting id is taken
// too, the server asks before it takes a newcomer: somebody may go for
// him, or he waits in the server's queue until an id frees. Who goes, each
// time, is room_order.h's to say from what the host tells it of each
// connection here (RoomHolders); the host lets go of those whose peer has
// gone first, and closes the one it names.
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

std::span<const RoomHolder> GameHost::RoomHolders(int first, int last) {
    Holders.clear();
    Facts.clear();
    const double now = CurrentPacer().Now();
    for (int s = 1; s <= HostConnectionIds; ++s) {
        const ConnectionWatch& watch = Watch[At(s)];
        // A claim on a general by name counts only if none came before it,
        // wherever that one is.
        const bool inRange = s >= first && s <= last;
        if (!inRange && (watch.Logon.Claims == 0 || watch.Logon.ByKey)) continue;
        if (!Server.Connected(s) || watch.Leaving) continue;
        const int playerSlot = ValidId(s) ? SlotOf(s).PlayerSlot : 0;
        const ConnectionFacts& facts = Facts.emplace_back(ConnectionFacts{
            .Id = s,
            .Waiting = WaitingId(s),
            .Address = watch.Address,
            .SlotName = ValidId(s) ? SlotName(s) : std::string(),
            .CameAs = watch.CameAs,
            .ConnectedAt = watch.ConnectedAt,
            .Seated = IsOwnClient(s) || (playerSlot >= 1 && playerSlot <= PlayerCount && playerSlot <= MaxGenerals),
            .State = StateOf(s),
            .PlayerSlot = playerSlot,
            .Logon = &watch.Logon,
            .Held = watch.Held.Payload.has_value(),
            .HeldForOldLink = watch.Held.Payload.has_value() && watch.Held.For != 0,
        });
        Holders.push_back(DescribeHolder(facts, {AddressLogons, NameLogons}, now));
        if (!inRange && Holders.back().ClaimsGeneral == 0) {
            Holders.pop_back();
            Facts.pop_back();
        }
    }
    KeepReadyWithinRates(Holders, Facts, {AddressLogons, NameLogons}, now);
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

RoomMaker GameHost::RoomForLogon(int id, Standing comer, bool describe) {
    if (describe) {
        LetGoGonePeers();
        RoomHolders(1, HostConnectionIds);
    }
    int free = 0;
    for (int s = 1; s <= MaxConnections; ++s) free += Server.Connected(s) ? 0 : 1;
    return GivesWayForLogon(
        Holders, {.Id = id, .Stands = comer, .AskedAs = Watch[At(id)].Logon.AskedAs, .Waiting = WaitingId(id)}, free);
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

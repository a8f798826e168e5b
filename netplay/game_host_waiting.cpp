// Connections that come while every connection id is taken. Such a one
// waits under an id above them (WaitingConnections of those) and is heard
// like any other: its logon is checked, rated and, past its rate, told to
// wait as ever. Only once its logon is accepted does it need an id of its
// own: then one is made free for it the way room is always made (ranked by
// how its holder behaves, seated players, logons under way and the host's
// own client never), and it moves there. So nobody who has logged on goes
// for a connection that has not asked to log on, and a newcomer who asks
// gets in even when observers hold every id. When no id can be made free
// for him he is told another player is logging on, and asks again. A
// waiting connection that never asks is closed after the time-out like any
// other, and when the waiting ids run out the one that came first of those
// that have not asked goes.
#include "netplay/game_host.h"
#include "netplay/game_host_slots.h"
#include "rules/internet_state.h"

using namespace game_host;

void GameHost::KeepAWaitingIdFree(int id) {
    const auto anyFree = [this] {
        for (int w = MaxConnections + 1; w <= HostConnectionIds; ++w)
            if (!Server.Connected(w)) return true;
        return false;
    };
    if (anyFree()) return;
    LetGoGonePeers(MaxConnections + 1, HostConnectionIds);
    if (anyFree()) return;
    // Those that asked to log on (and were not refused) wait their turn.
    int first = 0;
    for (int w = MaxConnections + 1; w <= HostConnectionIds; ++w) {
        const ConnectionWatch& watch = Watch[At(w)];
        if (w == id || watch.Leaving || IsOwnClient(w)) continue;
        if (watch.Logon.AskedAt >= 0 && !watch.Logon.Refused) continue;
        if (first == 0 || watch.ConnectedAt < Watch[At(first)].ConnectedAt) first = w;
    }
    if (first != 0) CloseNow(first, "Too Many Connections Without Logon. Connection Closed. ");
}

bool GameHost::RoomForLogon(int id) {
    if (FreeId() != 0) return true;
    LetGoGonePeers(1, MaxConnections);
    return FreeId() != 0 || WhoMakesRoom(id, true).Id != 0;
}

int GameHost::TakeAnId(int id) {
    MakeRoomFor(id, true);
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

/*
 * Records netplay's keep-alive globals and the game host's held state in a snapshot, each under a
 * fixed name. The timer, the logon queue and the held observer notices go in only as whether the
 * timer is active and how long the two queues are.
 */
#include "netplay/host_state_snapshot.h"

#include <QTimer>

#include "netplay/game_host.h"
#include "netplay/keep_alive.h"
#include "rules/state_snapshot.h"

void AddNetplayState(StateSnapshot& snapshot) {
    snapshot.Add("KeepAliveMinutes", KeepAliveMinutes);
    snapshot.Add("KeepAliveHostIndex", KeepAliveHostIndex);
    snapshot.Add("KeepAliveHosts", KeepAliveHosts);
}

void AddHostGameState(StateSnapshot& snapshot, const GameHost& host) {
    // Held() bundles the board, the turn's moves, both luck records, their players and the
    // Taken/In flags into one value that compares with ==.
    snapshot.Add("GameHost.Tables", host.Tables.Held());
    snapshot.Add("GameHost.FollowUps", host.FollowUps);
    snapshot.Add("GameHost.Shown", host.Shown);
    snapshot.Add("GameHost.RunningFollowUps", host.RunningFollowUps);
    // Only whether the timer runs is recorded, not its interval.
    snapshot.Add("GameHost.FollowUpTimer", host.FollowUpTimer->isActive());
    snapshot.Add("GameHost.Leaves", host.Leaves);
    snapshot.Add("GameHost.SeatKeys", host.SeatKeys);
    snapshot.Add("GameHost.SeatKeyTokens", host.SeatKeyTokens);
    snapshot.Add("GameHost.LogonQueue", host.LogonQueue.size());
    snapshot.Add("GameHost.PendingDrops", host.PendingDrops);
    snapshot.Add("GameHost.HeldObserverNotices", host.HeldObserverNotices.size());
    snapshot.Add("GameHost.UserListHeld", host.UserListHeld);
}

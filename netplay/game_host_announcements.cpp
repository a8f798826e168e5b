// Observers' joins and leaves: each tells every player, and gives everyone a
// new user list. A stranger who makes observers come and go by the hundred
// would have every player's program told three times for each; past a few
// a second they are told together, once a second.
#include <QTimer>
#include <algorithm>

#include "netplay/game_host.h"
#include "rules/game_messages.h"

void GameHost::AnnounceObserver(const std::string& name, bool joined, const std::string& text) {
    if (!ObserversTimer->isActive()) {
        ObserverNotices = 0;
        ObserversTimer->start();
    }
    if (HeldObserverNotices.empty() && ObserverNotices < ObserverNoticesPerSecond) {
        ++ObserverNotices;
        HostBroadcast(JoinLeaveNotice(text));
        return;
    }
    HeldObserverNotices.push_back({name, joined, text});
}

void GameHost::AnnounceObservers() {
    std::vector<ObserverNotice> held;
    held.swap(HeldObserverNotices);
    ObserverNotices = 0;
    // One who came and went within the batch was never announced.
    for (auto leave = held.begin(); leave != held.end();) {
        const auto join = std::find_if(held.begin(), leave, [&](const ObserverNotice& n) {
            return n.Joined && n.Name == leave->Name;
        });
        if (leave->Joined || join == leave) {
            ++leave;
            continue;
        }
        const auto at = join - held.begin();
        held.erase(leave);
        held.erase(held.begin() + at);
        leave = held.begin() + at;
    }
    for (const bool joined : {true, false}) {
        const auto count =
            std::count_if(held.begin(), held.end(), [&](const ObserverNotice& n) { return n.Joined == joined; });
        if (count == 0) continue;
        if (count > ObserversNamedApart) {
            HostBroadcast(JoinLeaveNotice(std::to_string(count) + (joined ? " Observers Have Joined The Game."
                                                                          : " Observers Have Left The Game.")));
            continue;
        }
        for (const ObserverNotice& n : held)
            if (n.Joined == joined) HostBroadcast(JoinLeaveNotice(n.Text));
    }
    if (held.empty() && !UserListHeld) return;
    UserListHeld = false;
    BroadcastUserList();
    // The next second starts with this batch.
    ObserverNotices = ObserverNoticesPerSecond;
    ObserversTimer->start();
}

#include "rules/army_moves.h"

#include <algorithm>
#include <string>

#include "rules/app_state.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/number_text.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int kMostArmies = 99;

std::string CountryName(int n) { return CountryInfos[n].Name.Trimmed(); }

const char* NoticeTag(std::int16_t kind) {
    switch (kind) {
        case MoveKindOccupy: return "XJ4_OCCU";
        case MoveKindAssign: return "XJ4_ASSI";
        default: return "XJ4_TRAN";
    }
}

void MoveLocally(std::int16_t from, std::int16_t to, std::int16_t kind, int count) {
    const bool assign = kind == MoveKindAssign;
    CountryState& receiver = Countries[assign ? from : to];
    CountryState& giver = Countries[from];
    if (BlitzOn == 0) {
        const std::string heading =
            assign ? "Re-enforcing " + CountryName(from) + " From New Recruit Bank"
                   : "Transferring To " + CountryName(to) + " From " + CountryName(from);
        SetStatusLabels(heading, "", "", "", "");
    }
    for (int step = 0; step < count; ++step) {
        // Checked before every step: the events of the last one may have
        // changed the tables.
        if (receiver.Armies >= kMostArmies) break;
        std::int16_t& pool = assign ? NewArmies : giver.Armies;
        if (pool <= 0) break;
        --pool;
        ++receiver.Armies;
        if (BlitzOn == 0) {
            SetStatusLabels("XX", "XX", "XX", NumberText(receiver.Armies), NumberText(pool));
        }
        WaitSeconds(0.0);  // lets the status lines repaint
    }
    if (BlitzOn == 0) {
        WaitSeconds(1.5);
        SetStatusLabels("Thinking...", "", "", "", "");
    }
}

void MoveOnline(std::int16_t from, std::int16_t to, std::int16_t kind, int count) {
    const bool assign = kind == MoveKindAssign;
    CountryState& receiver = Countries[assign ? from : to];
    std::int16_t& pool = assign ? NewArmies : Countries[from].Armies;
    // The same limits as a local move, so no table holds more than 99 or
    // less than 0; the notice reports what really moved.
    const int room = kMostArmies - std::max<int>(receiver.Armies, 0);
    const int moved = std::clamp(std::min(count, room), 0, std::max<int>(pool, 0));
    pool = static_cast<std::int16_t>(pool - moved);
    receiver.Armies = static_cast<std::int16_t>(receiver.Armies + moved);
    if (assign) {
        Tatee = from;
    } else {
        Tater = from;
        Tatee = to;
    }
    NetMoveAmount = static_cast<std::int16_t>(moved);
    CurrentWorldMapView().SetBusyPointer(true);
    if (!GameLinkConnected()) return;

    const auto armiesOf = [](int n) { return IsLoadedCountry(n) ? Countries[n].Armies : 0; };
    // An assignment has no giving country: naming the last giver would have
    // every client set that country to what this machine holds, whatever
    // the host's tables say, and the host refuses such a change.
    const int giver = assign ? 0 : Tater;
    const std::string notice = MoveNotice(NoticeTag(kind), Tatee, giver, armiesOf(Tatee), armiesOf(giver), NetMoveAmount);
    if (SendConfirmed(notice, "Sending Notice Of Transfer...")) WaitSeconds(NetBlitzOn != 0 ? 0.4 : 1.5);
}

}  // namespace

void ComputerMoveArmies(std::int16_t from, std::int16_t to, std::int16_t kind, std::int16_t count) {
    if (kind != MoveKindOccupy && kind != MoveKindAssign && kind != MoveKindTransfer) return;
    const int receiver = kind == MoveKindAssign ? from : to;
    if (!IsLoadedCountry(receiver)) return;
    if (kind != MoveKindAssign && (!IsLoadedCountry(from) || from == to)) return;
    if (Countries[receiver].Armies >= kMostArmies) return;
    const int armies = std::max<int>(count, 0);
    if (InternetMode != 0 && Holds().ActorEnded()) return;
    if (InternetMode == 0) {
        MoveLocally(from, to, kind, armies);
    } else {
        MoveOnline(from, to, kind, armies);
    }
}

#include "netplay/room_order.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// When one goes, by how it stands: the earlier turn first; Never never.
enum class Turn { NeverAsked, GaveUp, JustCome, Asked, Churning, Observer, Never };

// A claim on a general by name, after another's on him, is only a
// newcomer's: he cannot be both.
Standing Counted(const RoomHolder& h, std::span<const RoomHolder> all) {
    if (h.Stands != Standing::Player || h.ClaimsGeneral == 0) return h.Stands;
    for (const RoomHolder& other : all) {
        if (other.Id == h.Id || other.Stands != Standing::Player || other.ClaimsGeneral != h.ClaimsGeneral) continue;
        if (other.Since < h.Since || (other.Since == h.Since && other.Id < h.Id)) return Standing::Asked;
    }
    return Standing::Player;
}

Turn TurnOf(const RoomHolder& h, std::span<const RoomHolder> all) {
    switch (Counted(h, all)) {
        case Standing::Player: return Turn::Never;
        case Standing::Observer: return h.Churns ? Turn::Churning : Turn::Observer;
        case Standing::Asked: return Turn::Asked;
        case Standing::Idle: break;
    }
    if (!h.NeverAsked) return Turn::GaveUp;
    if (!h.JustCome) return Turn::NeverAsked;
    // Just come, it has a moment to ask; unless its address has others
    // that do not ask either.
    for (const RoomHolder& other : all)
        if (other.Id != h.Id && other.Address == h.Address && other.Stands == Standing::Idle && other.NeverAsked)
            return Turn::NeverAsked;
    return Turn::JustCome;
}

RoomReason ReasonOf(Turn turn) {
    switch (turn) {
        case Turn::GaveUp: return RoomReason::GaveUp;
        case Turn::Asked: return RoomReason::MadeWay;
        case Turn::Churning: return RoomReason::Churning;
        case Turn::Observer: return RoomReason::Newest;
        default: return RoomReason::NeverAsked;
    }
}

struct Candidate {
    const RoomHolder* Holder = nullptr;
    Turn Goes = Turn::Never;
};

// Within a turn: of those that never asked in their time, the oldest has
// had the longest to; of newcomers, the latest asker; of the others (those
// just come among them), the newest.
bool GoesBefore(const Candidate& a, const Candidate& b) {
    if (a.Goes != b.Goes) return a.Goes < b.Goes;
    const double as = a.Holder->Since;
    const double bs = b.Holder->Since;
    if (as != bs) return a.Goes == Turn::NeverAsked ? as < bs : as > bs;
    return a.Holder->Id > b.Holder->Id;
}

RoomMaker Answer(const std::optional<Candidate>& first) {
    if (!first) return {};
    return {first->Holder->Id, ReasonOf(first->Goes)};
}

}  // namespace

RoomMaker GivesWayAtTheDoor(std::span<const RoomHolder> holders) {
    std::vector<Candidate> candidates;
    for (const RoomHolder& h : holders) {
        if (!h.Waiting) continue;
        const Turn turn = TurnOf(h, holders);
        if (turn <= Turn::Asked) candidates.push_back({&h, turn});
    }
    const auto fromItsAddress = [&](const Candidate& c) {
        return std::count_if(candidates.begin(), candidates.end(),
                             [&](const Candidate& o) { return o.Holder->Address == c.Holder->Address; });
    };
    std::optional<Candidate> first;
    long most = 0;
    for (const Candidate& c : candidates) {
        const long count = fromItsAddress(c);
        if (!first || count > most || (count == most && GoesBefore(c, *first))) {
            first = c;
            most = count;
        }
    }
    return Answer(first);
}

RoomMaker GivesWayForLogon(std::span<const RoomHolder> holders, Standing comer) {
    if (comer != Standing::Player && comer != Standing::Asked) return {};
    std::optional<Candidate> first;
    // One just come, or for a newcomer another newcomer, holds an id he
    // does not close.
    bool unfinished = false;
    for (const RoomHolder& h : holders) {
        if (h.Waiting) continue;
        const Turn turn = TurnOf(h, holders);
        if (turn == Turn::Never) continue;
        if (turn == Turn::JustCome || (comer == Standing::Asked && turn == Turn::Asked)) {
            unfinished = true;
            continue;
        }
        const Candidate c{&h, turn};
        if (!first || GoesBefore(c, *first)) first = c;
    }
    // A newcomer closes an observer only among a crowd of players and
    // observers; otherwise he waits for those to end.
    if (comer == Standing::Asked && first && first->Goes >= Turn::Churning && unfinished) return {};
    return Answer(first);
}

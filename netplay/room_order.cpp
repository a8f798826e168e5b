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

// For each holder, how many holders at its address `counts` counts: one
// sort by address, so a crowd of holders costs no more than its size.
template <typename Counts>
std::vector<int> PerAddress(std::span<const RoomHolder> holders, Counts counts) {
    std::vector<int> order(holders.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return holders[static_cast<std::size_t>(a)].Address < holders[static_cast<std::size_t>(b)].Address;
    });
    std::vector<int> at(holders.size());
    for (std::size_t first = 0; first < order.size();) {
        const std::string_view address = holders[static_cast<std::size_t>(order[first])].Address;
        std::size_t last = first;
        int n = 0;
        for (; last < order.size() && holders[static_cast<std::size_t>(order[last])].Address == address; ++last)
            n += counts(static_cast<std::size_t>(order[last])) ? 1 : 0;
        for (std::size_t k = first; k < last; ++k) at[static_cast<std::size_t>(order[k])] = n;
        first = last;
    }
    return at;
}

// How each holder stands in the order.
std::vector<Turn> TurnsOf(std::span<const RoomHolder> holders) {
    const auto silent = [&](std::size_t k) {
        return holders[k].Stands == Standing::Idle && holders[k].NeverAsked;
    };
    const std::vector<int> silentAt = PerAddress(holders, silent);
    std::vector<Turn> turns(holders.size(), Turn::Never);
    for (std::size_t k = 0; k < holders.size(); ++k) {
        const RoomHolder& h = holders[k];
        Turn& turn = turns[k];
        switch (Counted(h, holders)) {
            case Standing::Player: turn = Turn::Never; continue;
            case Standing::Observer: turn = h.Churns ? Turn::Churning : Turn::Observer; continue;
            case Standing::Asked: turn = Turn::Asked; continue;
            case Standing::Idle: break;
        }
        if (!h.NeverAsked) {
            turn = Turn::GaveUp;
        } else if (!h.JustCome) {
            turn = Turn::NeverAsked;
        } else {
            // Just come, it has a moment to ask; unless its address has
            // others that do not ask either.
            turn = silentAt[k] > 1 ? Turn::NeverAsked : Turn::JustCome;
        }
    }
    return turns;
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
    const HeardAs as = a.Holder->Since;
    const HeardAs bs = b.Holder->Since;
    if (as != bs) return a.Goes == Turn::NeverAsked ? as < bs : as > bs;
    return a.Holder->Id > b.Holder->Id;
}

RoomMaker Answer(const std::optional<Candidate>& first) {
    if (!first) return {};
    return {first->Holder->Id, ReasonOf(first->Goes)};
}

// `h` heard before `comer` asked: it asked first, or came first.
bool Before(const RoomHolder& h, const RoomComer& comer) { return h.Since < comer.AskedAs; }

}  // namespace

RoomMaker GivesWayAtTheDoor(std::span<const RoomHolder> holders) {
    const std::vector<Turn> turns = TurnsOf(holders);
    const auto candidate = [&](std::size_t k) { return holders[k].Waiting && turns[k] <= Turn::Asked; };
    const std::vector<int> fromItsAddress = PerAddress(holders, candidate);
    std::optional<Candidate> first;
    int most = 0;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        if (!candidate(k)) continue;
        const Candidate c{&holders[k], turns[k]};
        const int count = fromItsAddress[k];
        if (!first || count > most || (count == most && GoesBefore(c, *first))) {
            first = c;
            most = count;
        }
    }
    return Answer(first);
}

RoomMaker GivesWayForLogon(std::span<const RoomHolder> holders, const RoomComer& comer, int freeIds) {
    const bool newcomer = comer.Stands == Standing::Asked;
    if (!newcomer && comer.Stands != Standing::Player) return {};
    const std::vector<Turn> turns = TurnsOf(holders);
    // Those who wait for an id too and take one before him: a general's
    // player before any newcomer, newcomers in the order they first asked.
    int before = 0;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        const RoomHolder& h = holders[k];
        if (!h.Waiting || !h.Ready || h.Id == comer.Id) continue;
        const bool player = turns[k] == Turn::Never;
        if (player ? (newcomer || Before(h, comer)) : (newcomer && turns[k] == Turn::Asked && Before(h, comer)))
            ++before;
    }
    if (freeIds > before) return {.FreeId = true};
    std::optional<Candidate> first;
    // One who asked, or came, before the newcomer, and a logon under way
    // that has been sent the game (its player in his windows), hold ids he
    // does not close while they may still go on; whether all of those end
    // soon.
    bool unfinished = false;
    bool soon = true;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        const RoomHolder& h = holders[k];
        if (h.Waiting || turns[k] == Turn::Never) continue;
        const bool goesOn = turns[k] == Turn::JustCome || turns[k] == Turn::Asked;
        if (newcomer && goesOn && (Before(h, comer) || h.SentTheGame)) {
            unfinished = true;
            soon = soon && (turns[k] == Turn::JustCome || h.EndsSoon);
            continue;
        }
        const Candidate c{&h, turns[k]};
        if (!first || GoesBefore(c, *first)) first = c;
    }
    // A newcomer closes an observer only among a crowd of players and
    // observers (an id that is free is another's); otherwise he waits for
    // those to end.
    const bool waits = !first || (newcomer && first->Goes >= Turn::Churning && (unfinished || freeIds > 0));
    if (waits) return {.Soon = unfinished && soon && freeIds == 0};
    return Answer(first);
}

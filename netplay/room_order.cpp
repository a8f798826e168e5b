#include "netplay/room_order.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "rules/internet_state.h"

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

double LogonStepSeconds(int step) {
    const bool afterGame = step == 2 || step == 5;
    const bool afterWindow = step == 2 || step == 3;
    return LogonRoundTripSeconds + (afterGame ? GameTransferSeconds : 0.0) + (afterWindow ? StatusWindowSeconds : 0.0);
}

bool LogonStepOverdue(int step, double stepAt, double now, double beyond) {
    return now - stepAt > LogonStepSeconds(step) + beyond;
}

RoomHolder DescribeHolder(const ConnectionFacts& f, const RoomRates& rates, double now) {
    const LogonProgress& logon = *f.Logon;
    const auto churned = [&](const LogonRates& table, std::string_view key) {
        const LogonRates::Rate* rate = key.empty() ? nullptr : table.Find(std::string(key));
        return rate != nullptr && now - rate->ToldToWaitAt <= ChurnSeconds;
    };
    RoomHolder h;
    h.Id = f.Id;
    h.Waiting = f.Waiting;
    h.Address = f.Address;
    h.Name = logon.Name;
    h.Since = f.CameAs;
    const auto asked = [&] {
        h.Stands = Standing::Asked;
        h.Since = logon.AskedAs;
    };
    // A seat is a player's, whatever his logon's step.
    if (f.Seated) {
        h.Stands = Standing::Player;
        return h;
    }
    switch (f.State) {
        case SlotLoggedOn:
            // One ended without any choice, not even to watch: no
            // player's program ends it so.
            if (f.PlayerSlot != 9) break;
            h.Stands = Standing::Observer;
            h.Churns = churned(rates.Addresses, f.Address) || churned(rates.Names, f.SlotName);
            return h;
        case SlotLoggingOn:
            if (logon.Claims != 0) {
                h.Stands = Standing::Player;
            } else if (!LogonStepOverdue(logon.Step, logon.StepAt, now)) {
                asked();
                h.UnderWay = true;
                h.EndsSoon = logon.StepAt + LogonStepSeconds(logon.Step) - now <= LogonRoundTripSeconds;
            }
            return h;
        default:
            if (logon.AskedAt < 0) {
                h.NeverAsked = true;
                h.JustCome = now - f.ConnectedAt <= LogonRoundTripSeconds;
                return h;
            }
            if (logon.Refused || now - f.ConnectedAt > LogonOverdueSeconds) break;
            if (logon.Claims != 0) {
                h.Stands = Standing::Player;
                h.Since = logon.AskedAs;
                if (!logon.ByKey) h.ClaimsGeneral = logon.Claims;
            } else {
                asked();
            }
            // Told to wait, it asks again in its time (whether its rates
            // let it in then, KeepReadyWithinRates tells); one whose ask is
            // held is answered as soon as its time comes.
            h.Ready = h.Waiting && (f.Held || now - logon.AskedAt <= LogonRetrySeconds);
            h.Answerable = h.Ready && f.Held;
            return h;
    }
    // It gave up.
    h.Stands = Standing::Idle;
    return h;
}

void KeepReadyWithinRates(std::span<RoomHolder> holders, std::span<const ConnectionFacts> facts,
                          const RoomRates& rates, double now) {
    std::vector<std::size_t> ready;
    for (std::size_t k = 0; k < holders.size() && k < facts.size(); ++k)
        if (holders[k].Ready && !facts[k].HeldForOldLink) ready.push_back(k);
    std::stable_sort(ready.begin(), ready.end(),
                     [&](std::size_t a, std::size_t b) { return holders[a].Since < holders[b].Since; });
    // What each rate lets in now, spent in the order they asked.
    using Left = std::vector<std::pair<std::string_view, double>>;
    Left names;
    Left addresses;
    const auto leftOf = [now](Left& left, const LogonRates& table, std::string_view key) -> double& {
        for (auto& [k, n] : left)
            if (k == key) return n;
        return left.emplace_back(key, std::floor(table.LogonsNow(std::string(key), now))).second;
    };
    for (const std::size_t k : ready) {
        RoomHolder& h = holders[k];
        double& name = leftOf(names, rates.Names, h.Name);
        double* address = h.Stands == Standing::Player ? nullptr : &leftOf(addresses, rates.Addresses, h.Address);
        if (name < 1 || (address != nullptr && *address < 1)) {
            h.Ready = false;
            h.Answerable = false;
            continue;
        }
        name -= 1;
        if (address != nullptr) *address -= 1;
    }
}

RoomMaker GivesWayAtTheDoor(std::span<const RoomHolder> holders) {
    const std::vector<Turn> turns = TurnsOf(holders);
    // Those that wait and may go, counted at their addresses: not a
    // general's player, not one just come.
    const auto counted = [&](std::size_t k) {
        return holders[k].Waiting && turns[k] <= Turn::Asked && turns[k] != Turn::JustCome;
    };
    const std::vector<int> fromItsAddress = PerAddress(holders, counted);
    // One whose ask the host holds goes only from an address that holds
    // others that wait, and after them.
    const auto held = [&](std::size_t k) { return turns[k] == Turn::Asked && holders[k].Answerable; };
    std::optional<Candidate> first;
    bool firstHeld = false;
    int most = 0;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        if (!counted(k) || (held(k) && fromItsAddress[k] < 2)) continue;
        const Candidate c{&holders[k], turns[k]};
        const int count = fromItsAddress[k];
        const bool goesFirst =
            !first || count > most ||
            (count == most && (held(k) != firstHeld ? !held(k) : GoesBefore(c, *first)));
        if (!goesFirst) continue;
        first = c;
        firstHeld = held(k);
        most = count;
    }
    return Answer(first);
}

RoomMaker GivesWayForLogon(std::span<const RoomHolder> holders, const RoomComer& comer, int freeIds) {
    const bool newcomer = comer.Stands == Standing::Asked;
    if (!newcomer && comer.Stands != Standing::Player) return {};
    const std::vector<Turn> turns = TurnsOf(holders);
    // Those who wait for an id too and take room before him: a general's
    // player before any newcomer, newcomers in the order they first asked;
    // and whether the host may answer each of them at once.
    int before = 0;
    bool answerable = true;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        const RoomHolder& h = holders[k];
        if (!h.Waiting || !h.Ready || h.Id == comer.Id) continue;
        const bool player = turns[k] == Turn::Never;
        if (player ? (newcomer || Before(h, comer)) : (newcomer && turns[k] == Turn::Asked && Before(h, comer))) {
            ++before;
            answerable = answerable && h.Answerable;
        }
    }
    if (comer.Waiting && freeIds > before) return {.FreeId = true};
    // Who may go for him, the first to go first. A newcomer waits for one
    // who asked, or came, before him and may still go on, and closes no
    // logon under way; whether all he waits for end soon.
    std::vector<Candidate> goes;
    std::optional<Candidate> observer;
    bool unfinished = false;
    bool soon = true;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        const RoomHolder& h = holders[k];
        const Turn turn = turns[k];
        if (h.Waiting || turn == Turn::Never || h.Id == comer.Id) continue;
        if (newcomer && turn == Turn::Asked && h.UnderWay) {
            if (Before(h, comer)) {
                unfinished = true;
                soon = soon && h.EndsSoon;
            }
            continue;
        }
        if (newcomer && (turn == Turn::JustCome || turn == Turn::Asked) && Before(h, comer)) {
            // Told to wait, he asks again in his own time.
            unfinished = true;
            soon = soon && turn == Turn::JustCome;
            continue;
        }
        const Candidate c{&h, turn};
        if (newcomer && turn >= Turn::Churning) {
            if (!observer || GoesBefore(c, *observer)) observer = c;
            continue;
        }
        goes.push_back(c);
    }
    std::sort(goes.begin(), goes.end(), GoesBefore);
    // A newcomer closes an observer only among a crowd of players,
    // observers and logons of later askers, with no id free for another.
    if (observer && goes.empty() && !unfinished && freeIds == 0) goes.push_back(*observer);
    // The room there is goes to those before him first.
    const int rooms = freeIds + static_cast<int>(goes.size());
    if (!comer.Waiting && rooms >= before) return {.FreeId = true};
    if (comer.Waiting && rooms > before) return Answer(goes.front());
    return {.Soon = (before > 0 || unfinished) && answerable && soon};
}

void OrderHeldAnswers(std::vector<HeldAnswer>& due) {
    std::stable_sort(due.begin(), due.end(), [](const HeldAnswer& a, const HeldAnswer& b) {
        return a.ForRoom != b.ForRoom ? b.ForRoom : a.Place < b.Place;
    });
}

/*
 * Answers the computer general's board questions from the world tables: neighbour and gateway
 * lists, the continents a general holds whole, the one he has lost since his last check, and which
 * of his gateways face hostile armies. Both list builders go through CopyUsedSlots, so a list's
 * length is the number of used slots rather than the position of the last one. The continent and
 * gateway scans call RunPendingEvents at each step, so window events keep running during long
 * searches.
 */
#include "computer/board_queries.h"

#include "computer/computer_state.h"
#include "rules/game_state.h"

namespace {

// The number of used slots among slots 1.. of the array.
template <std::size_t Slots>
int UsedSlots(const std::array<std::int16_t, Slots>& slots) {
    // Slot 0 is skipped, and any value of 1 or more counts wherever it lies: slots 1..3 holding 5,
    // 0, 7 give 2.
    int used = 0;
    for (std::size_t i = 1; i < Slots; ++i) {
        if (slots[i] >= 1) ++used;
    }
    return used;
}

// Copies slots 1..(number of used slots) by position.
template <std::size_t Slots>
void CopyUsedSlots(BoardList& list, const std::array<std::int16_t, Slots>& slots, std::int16_t& count) {
    const int used = UsedSlots(slots);
    // Zeroing first means no entry past the count keeps a value from an earlier list.
    list.fill(0);
    for (int i = 1; i <= used; ++i) list[static_cast<std::size_t>(i)] = slots[static_cast<std::size_t>(i)];
    count = static_cast<std::int16_t>(used);
}

}  // namespace

void ListContinentGateways(BoardList& list, std::int16_t continent, std::int16_t& count) {
    std::array<std::int16_t, MaxContinentLinks + 1> slots{};
    if (continent >= 1 && continent <= MaxContinents) {
        // An out-of-range continent leaves every slot 0, so the copy below gives an empty list
        // with count 0.
        for (int k = 1; k <= MaxContinentLinks; ++k) slots[k] = Continents[continent].Links[k].GatewayCountry;
    }
    CopyUsedSlots(list, slots, count);
}

void ListNeighbours(BoardList& list, std::int16_t country, std::int16_t& count) {
    if (country >= 1 && country <= MaxCountries) {
        CopyUsedSlots(list, CountryInfos[country].Neighbours, count);
    } else {
        list.fill(0);
        count = 0;
    }
}

int NeighbourCount(std::int16_t country) {
    // Out of range gives 0, the same count ListNeighbours reports.
    return country >= 1 && country <= MaxCountries ? UsedSlots(CountryInfos[country].Neighbours) : 0;
}

void ListOwnedContinents(std::int16_t player, BoardList& list, std::int16_t& count) {
    std::array<std::int16_t, MaxContinents + 1> held{};
    int found = 0;
    for (int c = 1; c <= MaxContinents; ++c) {
        if (HoldsContinentWhole(c, player)) held[++found] = static_cast<std::int16_t>(c);
        RunPendingEvents();
    }
    count = static_cast<std::int16_t>(found);
    if (found == 0) return;
    list.fill(0);
    for (int i = 1; i <= found; ++i) list[i] = held[i];
}

void FindLostContinent(std::int16_t player, std::int16_t& lost) {
    if (!IsGeneralSlot(player)) return;
    std::array<std::int16_t, MaxContinents + 1> now{};
    int held = 0;
    for (int c = 1; c <= MaxContinents; ++c) {
        if (HoldsContinentWhole(c, player)) {
            // now holds c for a continent held whole and 0 otherwise, the same form as the
            // snapshot. Continent 3 held last time (3) and not now (0) gives 0 < 3, so it is
            // reported.
            now[c] = static_cast<std::int16_t>(c);
            ++held;
        }
        RunPendingEvents();
    }
    if (held == 0) return;
    for (int c = 1; c <= MaxContinents; ++c) {
        // The first match is the lowest continent. lost is written only on a match, so otherwise
        // the caller's value stands.
        if (now[c] < OwnedContinentSnapshot[c][player]) {
            lost = static_cast<std::int16_t>(c);
            break;
        }
    }
    for (int c = 1; c <= MaxContinents; ++c) OwnedContinentSnapshot[c][player] = now[c];
}

void RateGatewayThreats(std::int16_t n, const BoardList& continents, GatewayTable& gateway,
                        GatewayTable& threat, std::int16_t& any) {
    any = 0;
    // n is clamped to 0..MaxContinents, so a negative n rates nothing and a larger one stops at
    // the table's last row.
    const int rows = n < 0 ? 0 : n > MaxContinents ? MaxContinents : n;
    BoardList gateways{};
    BoardList near{};
    BoardList far{};
    for (int k = 1; k <= rows; ++k) {
        std::int16_t gatewayCount = 0;
        ListContinentGateways(gateways, continents[k], gatewayCount);
        for (int j = 1; j <= gatewayCount; ++j) {
            const std::int16_t g = gateways[j];
            if (g >= 1 && IsHis(g)) {
                // Every hit overwrites the last: the threat that stays is
                // the last one found, not the largest.
                auto hit = [&](std::int16_t country) {
                    gateway[k][j] = g;
                    threat[k][j] = Countries[country].Armies;
                    any = -1;
                };
                std::int16_t nearCount = 0;
                ListNeighbours(near, g, nearCount);
                // A hostile neighbour is a hit, and its own neighbours are then not searched.
                // Otherwise the countries two steps from the gateway are checked; these include
                // the gateway itself, which is never a hit because it is his.
                for (int i = 1; i <= nearCount; ++i) {
                    const std::int16_t m = near[i];
                    if (IsOtherGenerals(m)) {
                        hit(m);
                        continue;
                    }
                    std::int16_t farCount = 0;
                    ListNeighbours(far, m, farCount);
                    for (int f = 1; f <= farCount; ++f) {
                        if (IsOtherGenerals(far[f])) hit(far[f]);
                    }
                }
            }
            RunPendingEvents();
        }
    }
}

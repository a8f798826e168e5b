#pragma once
#include <array>
#include <cstdint>

#include "rules/world_tables.h"

// The questions the computer general asks about the board. Lists are
// entries 1..count of a fixed array (entry 0 unused); a list builder
// replaces the whole array, zeroing what lies beyond the count.
using BoardList = std::array<std::int16_t, MaxNeighbours + 1>;

// Threat tables of RateGatewayThreats: (position in the continent list
// 0..6, gateway slot 0..6).
using GatewayTable = std::array<std::array<std::int16_t, 7>, MaxContinents + 1>;

// The gateways of `continent`: count = the link slots whose gateway is 1 or
// more, and entries 1..count are link slots 1..count. Like the neighbour
// list it copies slots by position, so an empty slot before a used one
// shows as a 0 and the last used slot is missed. No continent: empty list.
void ListContinentGateways(BoardList& list, std::int16_t continent, std::int16_t& count);

// The neighbours of `country`, by the same rule over its fifteen slots.
void ListNeighbours(BoardList& list, std::int16_t country, std::int16_t& count);

// The count ListNeighbours gives for `country`, without the copy: its list
// is slots 1..count of CountryInfos[country].Neighbours. For scans that
// look at the neighbours of many countries.
int NeighbourCount(std::int16_t country);

// The continents `player` holds whole, ascending. With none, count is 0 and
// the list is left as it was.
void ListOwnedContinents(std::int16_t player, BoardList& list, std::int16_t& count);

// Reports in `lost` the lowest continent `player` held whole at his last
// check and holds no longer, then renews his column of
// OwnedContinentSnapshot. When he holds no continent whole nothing is
// reported and his column stays, so a loss is reported later.
void FindLostContinent(std::int16_t player, std::int16_t& lost);

// For each continent(k), k = 1..n, and each of its gateways j that the
// current general holds: gateway(k, j) = the gateway and threat(k, j) = the
// armies of the last hostile country found next to it, or next to one of
// its neutral or own neighbours; `any` = -1 when some gateway is
// threatened, else 0. The caller zeroes both tables first.
void RateGatewayThreats(std::int16_t n, const BoardList& continents, GatewayTable& gateway,
                        GatewayTable& threat, std::int16_t& any);

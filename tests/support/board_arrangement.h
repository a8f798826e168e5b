#pragma once
// Boards set by hand on the loaded world, for tests that bring a game's end
// in reach.
#include <cstdint>
#include <utility>

#include "rules/game_state.h"
#include "rules/world_tables.h"

// The first country with a neighbour on its own continent, and that
// neighbour; {0, 0} when the world has none.
inline std::pair<int, int> NeighboursOnOneContinent() {
    for (int c = 1; c <= LoadedCountries(); ++c)
        for (int n = 1; n <= MaxNeighbours; ++n) {
            const int m = CountryInfos[c].Neighbours[n];
            if (IsLoadedCountry(m) && CountryInfos[m].Continent == CountryInfos[c].Continent) return {c, m};
        }
    return {0, 0};
}

// Country `c` becomes general `owner`'s, in his colours, with `armies`.
inline void GiveCountry(int c, int owner, int armies) {
    CountryState& country = Countries[c];
    country.Owner = static_cast<std::int16_t>(owner);
    country.SupportedPlayer = static_cast<std::int16_t>(owner);
    country.Colour = Players[owner].Colour;
    country.Ideology = Players[owner].Ideology;
    country.Armies = static_cast<std::int16_t>(armies);
}

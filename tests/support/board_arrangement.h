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

// General `strong` holds a country S with 60 armies and ten far countries
// with 3; around S, on its continent, lie general `weak`'s last country,
// with one army, and general 1's with two; general 1 holds the rest with
// three. Everybody's people stay calm. Returns S, 0 when the world has no
// country with three neighbours on its continent.
inline int ArrangeAStageBesideALastCountry(int strong, int weak) {
    for (int c = 1; c <= LoadedCountries(); ++c) GiveCountry(c, 1, 3);
    int stage = 0;
    for (int c = 1; c <= LoadedCountries() && stage == 0; ++c) {
        int near = 0;
        for (int n = 1; n <= MaxNeighbours; ++n) {
            const int m = CountryInfos[c].Neighbours[n];
            near += IsLoadedCountry(m) && CountryInfos[m].Continent == CountryInfos[c].Continent ? 1 : 0;
        }
        if (near >= 3) stage = c;
    }
    if (stage == 0) return 0;
    GiveCountry(stage, strong, 60);
    bool weakPlaced = false;
    for (int n = 1; n <= MaxNeighbours; ++n) {
        const int m = CountryInfos[stage].Neighbours[n];
        if (!IsLoadedCountry(m) || CountryInfos[m].Continent != CountryInfos[stage].Continent) continue;
        GiveCountry(m, weakPlaced ? 1 : weak, weakPlaced ? 2 : 1);
        weakPlaced = true;
    }
    int far = 0;
    for (int c = LoadedCountries(); c >= 1 && far < 10; --c)
        if (CountryInfos[c].Continent != CountryInfos[stage].Continent) {
            GiveCountry(c, strong, 3);
            ++far;
        }
    for (int c = 1; c <= LoadedCountries(); ++c) Countries[c].OccupationArmies = 1;
    return stage;
}

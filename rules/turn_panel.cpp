/*
 * Forwards two switches to the current world map view, turning the numeric flags into bools, and
 * finds a player's strongest country by scanning the loaded countries.
 */
#include "rules/turn_panel.h"

#include <algorithm>

#include "rules/world_map_view.h"
#include "rules/world_tables.h"

void ShowLocalTurnPanel(std::int16_t visible) { CurrentWorldMapView().ShowLocalTurnPanel(visible != 0); }

void EnableContinents(std::int16_t enable) { CurrentWorldMapView().EnableContinents(enable != 0); }

std::int16_t FindStrongestCountry(std::int16_t player) {
    std::int16_t best = 0;
    std::int16_t result = 0;
    const int last = LoadedCountries();
    for (int k = 1; k <= last; ++k) {
        const CountryState& country = Countries[static_cast<std::size_t>(k)];
        // Only a strictly larger army count replaces the best, so the first of equals wins: armies
        // 3, 5, 5 give country 2.
        if (country.Owner == player && country.Armies > best) {
            best = country.Armies;
            result = static_cast<std::int16_t>(k);
        }
    }
    return result;
}

#include "rules/world_map_hits.h"

#include "rules/game_state.h"
#include "rules/world_tables.h"

int CountryAtWorldPoint(int x, int y) {
    const int last = LoadedCountries();
    for (int c = 1; c <= last; ++c) {
        const int cx = CountryInfos[c].WorldSeeds.X[1];
        const int cy = CountryInfos[c].WorldSeeds.Y[1];
        if (cx - 75 < x && x < cx + 60 && cy - 75 < y && y < cy + 60) return c;
    }
    return 0;
}

std::string CountryHintText(int country) {
    if (country < 1 || country > LoadedCountries()) return {};
    std::string text = CountryInfos[country].Name.Trimmed();
    if (GameRunning == 0) return text;
    const int armies = Countries[country].Armies;
    return text + " - " + std::to_string(armies) + (armies < 2 ? " Army" : " Armies");
}

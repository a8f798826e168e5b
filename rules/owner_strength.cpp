/*
 * Derives an owner's mechanised, infantry and air shares from the integer averages of wealth and
 * air index over every country that owner holds. When there is no owner, or the owner holds
 * nothing, the given country alone is used. BattleStrength adds the mechanised and air shares.
 */
#include "rules/owner_strength.h"

#include <algorithm>
#include <cstdint>

#include "rules/rounding.h"
#include "rules/world_tables.h"

void ComputeOwnerBars(std::int16_t country, std::int32_t& mech, std::int32_t& inf,
                      std::int32_t& air, std::int16_t& total) {
    const bool known = country >= 1 && country <= MaxCountries;
    const std::int16_t owner = known ? Countries[country].Owner : 0;
    const int last = LoadedCountries();

    // Wide sums: a large world could pass 16 bits.
    std::int64_t n = 0, wealth = 0, airIndex = 0;
    if (owner >= 1) {
        for (int i = 1; i <= last; ++i) {
            if (Countries[i].Owner != owner) continue;
            ++n;
            wealth += Countries[i].Wealth;
            airIndex += CountryInfos[i].AirIndex;
        }
    }
    if (n == 0) {
        n = 1;
        wealth = known ? Countries[country].Wealth : 0;
        airIndex = known ? CountryInfos[country].AirIndex : 0;
    }
    // Both averages are whole numbers, truncated before the conversion.
    const double w = static_cast<double>(wealth / n);
    const double a = static_cast<double>(airIndex / n);

    // Example: average wealth 35, air 50 gives mech 4 (3.5 to even), air 1 (from 0.6), infantry 6,
    // then mech 3: total 10. An unknown country gives mech 1, infantry 10, air 1: total 12.
    std::int64_t m = static_cast<std::int64_t>(RoundHalfEven(w / 100.0 * 10.0));
    std::int64_t ai = static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(m) * 0.3 * (a / 100.0)));
    if (ai < 1) ai = 1;
    std::int64_t in = 10 - m;
    if (in < 1) in = 1;
    m -= ai;
    if (m < 1) m = 1;

    mech = static_cast<std::int32_t>(m);
    inf = static_cast<std::int32_t>(in);
    air = static_cast<std::int32_t>(ai);
    total = static_cast<std::int16_t>(std::min<std::int64_t>(m + in + ai, INT16_MAX));
}

std::int32_t BattleStrength(std::int16_t country) {
    std::int32_t mech = 0, inf = 0, air = 0;
    std::int16_t total = 0;
    ComputeOwnerBars(country, mech, inf, air, total);
    return mech + air;
}

#pragma once
#include <cstdint>
#include <string>

// What the country panels of the continent map write, worked out from the
// world tables; the window puts it into its controls.

// The name as a panel half shows it: without trailing blanks, and
// "Dominican Republic" cut to "Dominican Repub." to fit the line.
std::string PanelCountryName(const std::string& name);

// Gross product per head as "$###,###.00": groups of three digits, nothing
// before the point when the whole part is 0 ("$.50"), rounded to cents.
// Empty when there is no population to divide by (or the quotient is not a
// number).
std::string PerCapitaText(float gdp, float population);

// A whole number with groups of three digits and at least one digit
// ("1,234,567", "0").
std::string GroupedNumberText(double value);

// Widths in twips of the three bars of a country owner's army mix
// (mechanised, infantry, air), together 2300 twips.
struct OwnerBarWidths {
    double Mech = 0.0;
    double Inf = 0.0;
    double Air = 0.0;
};
OwnerBarWidths ComputeOwnerBarWidths(std::int16_t country);

// The order buttons a pick of `country` offers the current general: Assign
// on his own country while he has new armies; Seaborne and Airborne on
// another's while nothing of the turn's new armies has been placed and air
// and sea invasions are allowed.
struct OfferedOrders {
    bool Assign = false;
    bool Invasion = false;
};
OfferedOrders OrdersOffered(std::int16_t country);

// Garrison and whether to show it on the army line of a panel half: with
// the occupation armies shown, 1 where the people support the current
// general, else the armies needed to prevent a revolution.
void PanelGarrison(std::int16_t country, std::int16_t& garrison, std::int16_t& showGarrison);

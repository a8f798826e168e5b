/*
 * Turns world-table values into the texts, bar widths, order buttons and garrison figure of the
 * continent map's country panels, reading the tables afresh on each call. The money and number
 * texts share Grouped for their digit groups, and both give an empty text for a value they cannot
 * show.
 */
#include "mapdraw/country_panels.h"

#include <cmath>
#include <cstdint>

#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/owner_strength.h"
#include "rules/world_tables.h"

namespace {

constexpr double kBarsLength = 2300.0;  // twips
constexpr std::size_t kNameCut = 15;

// Digits of a whole number, with a comma between groups of three.
std::string Grouped(std::uint64_t whole) {
    const std::string digits = std::to_string(whole);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to write are a multiple of three: 1234567 (7 digits)
        // gets one before indices 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Far beyond any value the tables hold, and inside a 64-bit whole number.
constexpr double kLargest = 1e17;

}  // namespace

std::string PanelCountryName(const std::string& name) {
    const std::string trimmed = TrimRight(name);
    if (trimmed == "Dominican Republic") return trimmed.substr(0, kNameCut) + ".";
    return trimmed;
}

std::string PerCapitaText(float gdp, float population) {
    if (population == 0.0f) return "";
    const float quotient = gdp / population;
    // Quotients of 1e15 or more are refused, so the cents below, under 1e17, fit a 64-bit whole
    // number.
    if (!std::isfinite(quotient) || std::fabs(quotient) >= kLargest / 100) return "";
    const double cents = std::round(std::fabs(static_cast<double>(quotient)) * 100.0);
    const auto total = static_cast<std::uint64_t>(cents);
    const std::uint64_t whole = total / 100;
    const std::uint64_t fraction = total % 100;
    // The minus sign is written only where nonzero cents remain after rounding, so -0.001 gives
    // "$.00".
    std::string text = quotient < 0 && total != 0 ? "-$" : "$";
    if (whole != 0) text += Grouped(whole);
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

std::string GroupedNumberText(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= kLargest) return "";
    const double rounded = std::round(value);
    const std::string sign = rounded < 0 ? "-" : "";
    return sign + Grouped(static_cast<std::uint64_t>(std::fabs(rounded)));
}

OwnerBarWidths ComputeOwnerBarWidths(std::int16_t country) {
    std::int32_t mech = 0, inf = 0, air = 0;
    std::int16_t total = 0;
    ComputeOwnerBars(country, mech, inf, air, total);
    // A total of 0 or less would divide by nothing, so all widths stay 0; counts 1, 1, 2 with
    // total 4 give 575, 575 and 1150.
    if (total <= 0) return {};
    return {mech * kBarsLength / total, inf * kBarsLength / total, air * kBarsLength / total};
}

OfferedOrders OrdersOffered(std::int16_t country) {
    OfferedOrders offer;
    if (!IsLoadedCountry(country) || NewArmies <= 0) return offer;
    if (Countries[country].Owner == CurrentPlayer) {
        offer.Assign = true;
    } else {
        // NewArmies still equal to TurnStartArmies means none of this turn's armies has been
        // placed.
        offer.Invasion = NewArmies == TurnStartArmies && AllowAirSea != 0;
    }
    return offer;
}

void PanelGarrison(std::int16_t country, std::int16_t& garrison, std::int16_t& showGarrison) {
    garrison = 0;
    showGarrison = 0;
    if (RevolutionMode != 1 || !IsLoadedCountry(country)) return;
    showGarrison = 1;
    const CountryState& state = Countries[country];
    garrison = state.SupportedPlayer == CurrentPlayer ? 1 : state.OccupationArmies;
}

/*
 * Works out what lands of a general's new armies after an air or sea invasion, and checks a
 * trimmed country name against a built-in list of countries without a coastline.
 */
#include "rules/invasion.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "rules/fixed_text.h"
#include "rules/rounding.h"

namespace {

// Kept in the program, not in the world data.
constexpr std::array<std::string_view, 28> kLandLocked = {
    "Bolivia", "Paraguay", "Mali", "Niger", "Burkina", "Chad", "Uganda",
    "Zambia", "Central Africa", "Botswana", "Zimbabwe", "Mongolia", "Tajikistan", "Kyrgyzstan",
    "Nepal", "Tibet", "Uzbekistan", "Turkmenistan", "Azerbaijan", "Iraq", "Afghanistan",
    "Laos", "Switzerland", "Cechoslovakia", "Belarus", "Hungary", "Luxembourg", "Austria",
};

}  // namespace

InvasionLanding LandInvasion(std::int32_t newArmies, std::int16_t mode) {
    const double n = newArmies;
    // The sea keeps nine tenths and the air three quarters; for 10 new armies the sea leaves 9,
    // the air 7.5, which rounds to 8.
    const double left = mode == SeaInvasion ? n - n / 10.0 : n - n / 4.0;
    const auto landed = static_cast<std::int32_t>(std::max(RoundHalfEven(left), 1.0));
    InvasionLanding result;
    // Lost is counted before the cap of 99, so armies cut off there appear in neither field; zero
    // or fewer new armies still land 1 and lose 0.
    result.Lost = std::max(newArmies - landed, 0);
    result.Landed = std::min(landed, MostLandedArmies);
    return result;
}

bool IsLandLocked(const std::string& name) {
    const std::string trimmed = TrimBlanks(name);
    return std::find(kLandLocked.begin(), kLandLocked.end(), trimmed) != kLandLocked.end();
}

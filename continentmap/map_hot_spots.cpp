/*
 * Hit-tests the pointer against the shown continent's painted country names and flags, and works
 * out where the hover panel and its arrow sit beside a country button. Both searches share
 * ScanShown, which walks the shown countries and stops at the first hit.
 */
#include "continentmap/map_hot_spots.h"

#include "platform/twips.h"
#include "rules/window_state.h"

namespace {
constexpr double P = Tx;  // twips per pixel across
constexpr double Q = Ty;  // and down
// The arrow picture's natural size in twips: the offsets below are pixels of
// it, scaled as the picture is stretched.
constexpr double kReferenceWidth = 199 * Tx;
constexpr double kReferenceHeight = 62 * Ty;

// Tries ShownContinentCountries countries from ShownContinentFirst on, skipping any that are not
// loaded; with first 10 and count 3 it tries 10, 11 and 12.
template <typename Visit>
HotSpot ScanShown(Visit visit) {
    for (int i = 1; i <= ShownContinentCountries; ++i) {
        const int c = ShownContinentFirst + i - 1;
        if (!IsLoadedCountry(c)) continue;
        const HotSpotKind kind = visit(CountryInfos[c]);
        if (kind != HotSpotKind::None) return {kind, static_cast<std::int16_t>(c)};
    }
    return {};
}
}  // namespace

bool InCountryName(const CountryInfo& info, double x, double y) {
    return info.LabelLeft < x && x < info.LabelRight && info.LabelTop < y && y < info.LabelBottom;
}

bool InCountryFlag(const CountryInfo& info, double x, double y) {
    return info.PinX - 7 * P < x && x < info.PinX + 8 * P && info.PinY - 4 * Q < y &&
           y < info.PinY + 6 * Q;
}

HotSpot PointedHotSpot(double x, double y) {
    return ScanShown([&](const CountryInfo& info) {
        if (InCountryName(info, x, y)) return HotSpotKind::Name;
        if (InCountryFlag(info, x, y)) return HotSpotKind::Flag;
        return HotSpotKind::None;
    });
}

HotSpot ReleasedOnName(double x, double y) {
    return ScanShown([&](const CountryInfo& info) {
        return InCountryName(info, x, y) ? HotSpotKind::Name : HotSpotKind::None;
    });
}

TwipsBox FlagOutline(const CountryInfo& info) {
    // One pixel larger on each side than the flag's hit box: -8 to +9 pixels across and -5 to +7
    // down.
    return {info.PinX - 8 * P, info.PinY - 5 * Q, 17 * P, 12 * Q};
}

HoverPanelPlace PlaceHoverPanel(double buttonLeft, double buttonTop, double buttonWidth,
                                double buttonHeight, double mapWidth) {
    HoverPanelPlace place;
    place.ArrowTop = buttonTop - HoverArrowHeight / 2 + buttonHeight / 2;
    const double dy = 5 * P * HoverArrowHeight / kReferenceHeight;
    if (mapWidth / 2 > buttonLeft) {
        place.Arrow = 2;
        place.ArrowLeft = buttonLeft + buttonWidth;
        // The pixel offsets scale by 2985 / (199 * Tx), so P cancels: 40 pixels give 600 twips
        // here and 5 pixels give 75 twips below, whatever the pixel size.
        place.FrameLeft = place.ArrowLeft + 40 * P * HoverArrowWidth / kReferenceWidth;
    } else {
        place.Arrow = 1;
        place.ArrowLeft = buttonLeft - HoverArrowWidth;
        place.FrameLeft = place.ArrowLeft + 5 * P * HoverArrowWidth / kReferenceWidth;
    }
    place.FrameTop = place.ArrowTop + dy;
    return place;
}

// 1234.5 rounds to 1234 and halves to 617; 1235 halves to 617 as well.
int HalfWhole(double twips) { return RoundToEven(twips) / 2; }

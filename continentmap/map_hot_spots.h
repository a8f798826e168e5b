#pragma once
#include <cstdint>

#include "rules/world_tables.h"

// Where the pointer is on the continent map: the painted names and flags of
// the shown continent, and where the hover panel goes beside a button. All
// positions are twips of the map picture.

// Strictly inside the rectangle of the country's painted name.
bool InCountryName(const CountryInfo& info, double x, double y);
// Strictly inside the box of the country's small flag.
bool InCountryFlag(const CountryInfo& info, double x, double y);

enum class HotSpotKind { None, Name, Flag };
struct HotSpot {
    HotSpotKind Kind = HotSpotKind::None;
    std::int16_t Country = 0;
};

// What the pointer points at: the shown continent's countries in number
// order, each one's name before its flag, the first hit winning.
HotSpot PointedHotSpot(double x, double y);
// The name hit by a release, searched over all the shown countries before
// any flag; None when no name holds the point.
HotSpot ReleasedOnName(double x, double y);

// The outline drawn round a flag: from 8 pixels left of and 5 above its pin
// point, 17 x 12 pixels.
struct TwipsBox {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};
TwipsBox FlagOutline(const CountryInfo& info);

// The information panel's place beside a country button: in the left-
// pointing arrow to the button's right when the button's Left lies left of
// half the map's width, else in the right-pointing arrow to its left.
struct HoverPanelPlace {
    std::int16_t Arrow = 0;  // 1 the right-pointing arrow, 2 the left-pointing one
    double ArrowLeft = 0;
    double ArrowTop = 0;
    double FrameLeft = 0;
    double FrameTop = 0;
};
constexpr double HoverArrowWidth = 2985;  // the arrow pictures as stretched, twips
constexpr double HoverArrowHeight = 930;
HoverPanelPlace PlaceHoverPanel(double buttonLeft, double buttonTop, double buttonWidth,
                                double buttonHeight, double mapWidth);

// A length rounded to a whole twip (a half to the even neighbour) and halved
// with the remainder dropped: how the highlight is centred on a button.
int HalfWhole(double twips);

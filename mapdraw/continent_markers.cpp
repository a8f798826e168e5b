/*
 * Draws who holds what on the shown continent's map: a shade flood fill for each owned country, a
 * pin for each country with its supporter's colour and a flag, and the army counts.
 * RedrawContinent drives the drawing, either as pins in three passes over all countries or as a
 * fill followed by flat pins. PixelScale switches the picture to pixel units for each drawing call
 * and back again. Colours come from the owning or supported general in Players, or black when
 * there is none, and ShadeOf pairs each ideology colour with its shade.
 */
#include "mapdraw/continent_markers.h"

#include <QString>
#include <array>
#include <string>

#include "mapdraw/flood_fill.h"
#include "mapdraw/kept_pictures.h"
#include "platform/colour_value.h"
#include "platform/game_text.h"
#include "platform/picture_box.h"
#include "platform/twips.h"
#include "rules/number_text.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

namespace {

constexpr int kFirstSmallFlag = 524;  // small flag f is bitmap 524 + f
constexpr double kCountPoints = 8.0;

// Marker offsets and radii are twips drawn as n \ T pixels, on both axes.
int Px(int twips) { return twips / RoundToEven(Tx); }

// The countries of the shown continent that exist in the tables.
template <typename Visit>
void ForEachShownCountry(Visit visit) {
    // Visits countries ShownContinentFirst through first + count - 1, skipping numbers missing
    // from the tables.
    const int first = ShownContinentFirst;
    for (int i = 0; i < ShownContinentCountries; ++i) {
        const int c = first + i;
        if (IsLoadedCountry(c)) visit(static_cast<std::int16_t>(c));
    }
}

// Switches a picture to pixels for the life of a painter and back again.
class PixelScale {
public:
    // The scale is restored in the destructor, so an early return from a drawing call still puts
    // the old scale back.
    explicit PixelScale(PictureBox& box) : Box(box), Saved(box.CurrentScale()) {
        Box.SetScaleMode(ScaleMode::Pixels);
    }
    ~PixelScale() { Box.SetScaleMode(Saved); }
    PixelScale(const PixelScale&) = delete;
    PixelScale& operator=(const PixelScale&) = delete;

private:
    PictureBox& Box;
    ScaleMode Saved;
};

void FilledCircle(PictureBox& box, double x, double y, int radius, std::int32_t colour) {
    // The outline takes the fill colour too, so the circle is one solid colour.
    const QColor qt = ColourToQt(colour);
    box.SetFillColor(qt);
    box.DrawCircle(x, y, radius, qt);
}

}  // namespace

std::int32_t ShadeOf(std::int32_t colour) {
    const std::array<std::int32_t, MaxGenerals> colours{IdeologyColour1, IdeologyColour2, IdeologyColour3,
                                                        IdeologyColour4, IdeologyColour5, IdeologyColour6,
                                                        IdeologyColour7, IdeologyColour8};
    const std::array<std::int32_t, MaxGenerals> shades{IdeologyShade1, IdeologyShade2, IdeologyShade3,
                                                       IdeologyShade4, IdeologyShade5, IdeologyShade6,
                                                       IdeologyShade7, IdeologyShade8};
    // Colours pair with shades by index. A colour outside the eight gives MarkerBlack, and a
    // colour listed twice takes its first shade.
    for (size_t k = 0; k < colours.size(); ++k) {
        if (colours[k] == colour) return shades[k];
    }
    return MarkerBlack;
}

std::int32_t OwnerColour(int country) {
    // An unloaded country, or an owner outside the general slots, gives black.
    if (!IsLoadedCountry(country)) return MarkerBlack;
    const int owner = Countries[country].Owner;
    return IsGeneralSlot(owner) ? Players[owner].Colour : MarkerBlack;
}

std::int32_t SupporterColour(int country) {
    if (!IsLoadedCountry(country)) return MarkerBlack;
    const int supported = Countries[country].SupportedPlayer;
    return IsGeneralSlot(supported) ? Players[supported].Colour : MarkerBlack;
}

void RedrawContinent(ContinentPictures pictures, std::int16_t mode) {
    PictureBox& map = pictures.Map;
    // AutoRedraw keeps the drawing in the picture's image across repaints.
    map.SetAutoRedraw(true);
    if (VideoOption != 0) {
        // Every base before any shadow, every shadow before any pin, so that
        // no marker's base covers another's pin.
        for (std::int16_t pass = 0; pass <= 2; ++pass) {
            ForEachShownCountry([&](std::int16_t c) { DrawContinentPin(pictures, c, OwnerColour(c), pass); });
        }
    } else {
        // Mode 0 fills the countries first; any other mode, or VideoOption set, leaves the fills
        // as they are.
        if (mode == 0) ForEachShownCountry([&](std::int16_t c) { FloodFillCountry(map, c, OwnerColour(c), 0); });
        // The fills reach the screen before the pins are drawn over them.
        map.Refresh();
        ForEachShownCountry([&](std::int16_t c) { DrawContinentPin(pictures, c, OwnerColour(c), 0); });
    }
    map.SetAutoRedraw(false);
    // On the screen at once: a country that changed hands never shows its
    // old owner until something else repaints the map.
    map.Refresh();
}

// The colour and last arguments are not used: the fill is always the owner's shade, and an unowned
// country is left unfilled. Seeds are read from index 1 up to MaxSeedPoints or the first X of 0,
// and each fill stops at BorderColour.
void FloodFillCountry(PictureBox& map, std::int16_t country, std::int32_t, std::int16_t) {
    if (!IsLoadedCountry(country)) return;
    const int owner = Countries[country].Owner;
    if (!IsGeneralSlot(owner)) return;
    PixelScale pixels(map);
    map.SetFillStyle(FillStyle::Solid);
    map.SetFillColor(ColourToQt(ShadeOf(Players[owner].Colour)));
    const QColor border = ColourToQt(BorderColour);
    const SeedPoints& seeds = CountryInfos[country].ContinentSeeds;
    for (int k = 1; k <= MaxSeedPoints && seeds.X[k] != 0; ++k) {
        FloodFillPicture(map, TwipsToPixelsRounded(seeds.X[k]), TwipsToPixelsRounded(seeds.Y[k]), border);
    }
}

void DrawContinentPin(ContinentPictures pictures, std::int16_t country, std::int32_t colour,
                      std::int16_t pass) {
    if (!IsLoadedCountry(country)) return;
    PictureBox& map = pictures.Map;
    const CountryInfo& info = CountryInfos[country];
    const CountryState& state = Countries[country];
    // Unowned countries get only the pass-0 base, with no shadow or head.
    const bool owned = IsGeneralSlot(state.Owner);
    PixelScale pixels(map);
    map.SetFillStyle(FillStyle::Solid);
    const double x = TwipsToPixelsExact(info.ButtonX);
    const double y = TwipsToPixelsExact(info.ButtonY);

    if (pass == 0) {
        // A magenta disc of radius Px(45) under a supporter disc of radius Px(30) leaves a magenta
        // rim; x + 1 shifts both one pixel to the right.
        FilledCircle(map, x + 1, y, Px(45), MarkerMagenta);
        FilledCircle(map, x + 1, y, Px(30), SupporterColour(country));
        // An owned country shows its owner's flag, an unowned one the small flag numbered as the
        // country itself; for example, flag 3 is bitmap 527.
        const int flag = owned ? Players[state.Owner].Flag : country;
        const QImage& small = KeptPicture(kFirstSmallFlag + flag);
        // With no bitmap, the base discs stay without a flag.
        if (small.isNull()) return;
        pictures.BlitFlag.SetAutoSize(true);
        pictures.BlitFlag.SetPicture(small);
        const int u = TwipsToPixelsTruncated(info.PinX);
        const int v = TwipsToPixelsTruncated(info.PinY);
        // The flag's top-left sits 7 pixels left of and 4 above the pin point; DrawArmyCounts' box
        // covers the same corner.
        map.CopyPicture(pictures.BlitFlag.Image(), u - 7, v - 4);
    } else if (pass == 1 && owned) {
        map.SetDrawWidth(1);
        // The shadow is a line to a point Px(225) right and Px(30) down, ended by a black dot.
        const double endX = x + Px(225);
        const double endY = y + Px(30);
        map.DrawLine(x, y, endX, endY, ColourToQt(MarkerBlack));
        FilledCircle(map, endX, endY, Px(30), MarkerBlack);
    } else if (pass == 2 && owned) {
        map.SetDrawWidth(1);
        // The head is a grey stalk up to a shade disc, with the owner's colour disc above it and a
        // small white highlight.
        map.DrawLine(x, y, x + Px(60), y - Px(180), ColourToQt(MarkerLightGrey));
        FilledCircle(map, x + Px(75), y - Px(180), Px(57), ShadeOf(colour));
        FilledCircle(map, x + Px(75), y - Px(195), Px(40), colour);
        FilledCircle(map, x + Px(60), y - Px(210), Px(8), MarkerWhite);
    }
}

void DrawArmyCounts(PictureBox& map) {
    PixelScale pixels(map);
    map.SetAutoRedraw(true);
    ForEachShownCountry([&](std::int16_t c) {
        const CountryInfo& info = CountryInfos[c];
        const int u = TwipsToPixelsTruncated(info.PinX);
        const int v = TwipsToPixelsTruncated(info.PinY);
        const QColor black = ColourToQt(MarkerBlack);
        map.SetForeColor(black);
        map.SetFillColor(black);
        // A black box from (u - 7, v - 4) to (u + 8, v + 7), over the flag's corner and under the
        // count.
        map.DrawBox(u - 7, v - 4, u + 8, v + 7, black, BoxKind::Filled);
        const std::int16_t armies = Countries[c].Armies;
        const std::string digits = std::to_string(armies);
        // A single digit starts 3 pixels further right, so 5 armies print at u - 4 and 12 at u -
        // 7; a minus sign counts as a character.
        map.SetCurrentX(digits.size() == 1 ? u - 4 : u - 7);
        map.SetCurrentY(v - 5);
        // The count takes the supporter's colour, or black when there is none.
        map.SetForeColor(ColourToQt(SupporterColour(c)));
        map.SetFontSize(kCountPoints);
        map.SetFontBold(false);
        // As numbers print: a blank for the sign before the digits, one after.
        map.PrintText(TextFromGame(NumberText(armies) + " "));
    });
    map.SetAutoRedraw(false);
}

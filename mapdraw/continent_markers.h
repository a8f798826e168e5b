#pragma once
#include <cstdint>

class PictureBox;

// The painting of one continent map: owned countries filled in their
// owner's shade (the paint style) or marked with pins (the pins styles),
// each country's small flag at its label point, and on request the army
// counts. Everything comes from the world tables; the painters keep nothing.
// The countries painted are those of the shown continent,
// ShownContinentFirst .. ShownContinentFirst + ShownContinentCountries - 1.

// The two pictures of the continent map window the painters draw on.
struct ContinentPictures {
    PictureBox& Map;  // Picture1: the continent bitmap and every mark
    PictureBox& BlitFlag;  // PicBlitFlag: scratch picture of the small flags
};

// Colours of the markers (32-bit RGB values, red lowest).
inline constexpr std::int32_t MarkerMagenta = 128 | (128 << 16);
inline constexpr std::int32_t MarkerLightGrey = 192 | (192 << 8) | (192 << 16);
inline constexpr std::int32_t MarkerWhite = 0xFFFFFF;
inline constexpr std::int32_t MarkerBlack = 0;

// The shade paired with an ideology colour; black for any other colour.
std::int32_t ShadeOf(std::int32_t colour);
// Player.Colour of the country's owner, or of the general its people
// support; 0 (black) for nobody or a number outside the tables.
std::int32_t OwnerColour(int country);
std::int32_t SupporterColour(int country);

// Mode 0 repaints everything; mode 1, after the caller filled one country,
// draws the markers again without filling any country.
void RedrawContinent(ContinentPictures pictures, std::int16_t mode);

// Fills an owned country from each of its continent seeds (at most 20, the
// list ending at the first X of 0) with the shade of its owner's colour, up
// to the border colour. A country nobody owns keeps the look of the bitmap.
// `colour` and `pass` are not used: the colour comes from the owner.
void FloodFillCountry(PictureBox& map, std::int16_t country, std::int32_t colour = 0,
                      std::int16_t pass = 0);

// One layer of a country's marker: 0 the magenta ring, the supporter disc
// and the small flag; 1 the pin's shadow; 2 the needle and the head in
// `colour` over its shade. Layers 1 and 2 only for an owned country.
void DrawContinentPin(ContinentPictures pictures, std::int16_t country, std::int32_t colour,
                      std::int16_t pass);

// Every country's army count in a black box at its label point, in its
// supporter colour.
void DrawArmyCounts(PictureBox& map);

// Painting the continent map on the real window: fills, marker layers,
// small flags and army counts.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <map>
#include <unordered_map>
#include <vector>

#include "continent_fixture.h"
#include "mapdraw/continent_markers.h"
#include "platform/colour_value.h"
#include "platform/resource_store.h"
#include "platform/twips.h"

namespace {

// Masks off the alpha byte so a table colour, converted through ColourToQt, compares equal to a
// pixel read with At whatever alpha either carries.
QRgb Rgb(std::int32_t colour) { return ColourToQt(colour).rgb() & 0xFFFFFF; }
// Reads one pixel as a bare 24-bit RGB value; every pixel check in this file goes through it so
// alpha never takes part.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Whether the image holds `picture` unchanged with its top left at (x, y).
bool Holds(const QImage& image, const QImage& picture, int x, int y) {
    // Converting first gives flat.pixel the same RGB32 layout as the map, whatever format the
    // resource picture was loaded in; the caller must place the whole picture inside the image.
    const QImage flat = picture.convertToFormat(QImage::Format_RGB32);
    for (int py = 0; py < flat.height(); ++py)
        for (int px = 0; px < flat.width(); ++px)
            if (At(image, x + px, y + py) != (flat.pixel(px, py) & 0xFFFFFF)) return false;
    return true;
}

// Adds a white single-country canvas to the window fixture so marker offsets can be checked pixel
// by pixel.
class ContinentMarkersTest : public ContinentWindowTest {
protected:
    // One country alone on a white picture, its country point at (200, 200)
    // pixels and its label point at (400, 200).
    int OneCountry() {
        // Country 7 is overwritten in place; 3000 twips gives 200 pixels and 6000 gives 400, which
        // is where the pixel offsets in these tests come from.
        const int c = 7;
        CountryInfos[c].ButtonX = 3000;
        CountryInfos[c].ButtonY = 3000;
        CountryInfos[c].PinX = 6000;
        CountryInfos[c].PinY = 3000;
        // One shown country, so a redraw touches only this country's markers and leaves the rest
        // of the canvas white.
        ShownContinentFirst = c;
        ShownContinentCountries = 1;
        // Same 575 by 445 size as the reference box in the army count test, so whole images can be
        // compared.
        QImage white(575, 445, QImage::Format_RGB32);
        white.fill(Qt::white);
        Window->Picture1->SetPicture(white);
        return c;
    }
    // The window's live picture; a reference into it, so it shows whatever the last redraw or fill
    // left.
    const QImage& Map() const { return Window->Picture1->Image(); }
};

// Checks that each of the eight ideology colours maps to its own non-zero shade, and that any
// colour outside the table, here RGB 1, 2, 3, maps to 0.
TEST_F(ContinentMarkersTest, TheShadeOfEachIdeologyColourIsItsPairAndOtherwiseBlack) {
    const std::int32_t colours[] = {IdeologyColour1, IdeologyColour2, IdeologyColour3, IdeologyColour4,
                                    IdeologyColour5, IdeologyColour6, IdeologyColour7, IdeologyColour8};
    const std::int32_t shades[] = {IdeologyShade1, IdeologyShade2, IdeologyShade3, IdeologyShade4,
                                   IdeologyShade5, IdeologyShade6, IdeologyShade7, IdeologyShade8};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(ShadeOf(colours[k]), shades[k]) << k + 1;
        EXPECT_NE(shades[k], 0) << k + 1;
    }
    EXPECT_EQ(ShadeOf(RgbColour(1, 2, 3)), 0);
}

// General 3 owns it with 5 armies and general 5 supports it; VideoOption 2 is the style expected
// to draw all three layers.
TEST_F(ContinentMarkersTest, AnOwnedCountryGetsAllThreeLayersAtTheirPixelOffsets) {
    const int c = OneCountry();
    Own(c, 3, 5);
    Countries[c].SupportedPlayer = 5;
    const std::int32_t colour = Players[3].Colour;
    VideoOption = 2;
    Window->RedrawContinent(0);
    const QImage& map = Map();
    // Layer 0: the magenta ring (radius 3) around the supporter disc (radius
    // 2), a pixel right of the point, where shadow and needle leave them.
    EXPECT_EQ(At(map, 200, 201), Rgb(Players[5].Colour));
    // Supporter disc of radius 2 centred at (201, 200), one pixel right of the point; (202, 202)
    // still lies inside it.
    EXPECT_EQ(At(map, 202, 202), Rgb(Players[5].Colour));
    // The magenta ring of radius 3 round (201, 200): (198, 200) is its left edge and (201, 203)
    // its bottom, so (201, 204) just below must stay white.
    EXPECT_EQ(At(map, 198, 200), Rgb(MarkerMagenta));
    EXPECT_EQ(At(map, 201, 203), Rgb(MarkerMagenta));
    EXPECT_EQ(At(map, 201, 204), Rgb(0xFFFFFF));
    // The owner's small flag at (u - 7, v - 4).
    EXPECT_TRUE(Holds(map, ResourcePicture(524 + Players[3].Flag), 393, 196));
    // Layer 1: the shadow, a line to (x + 15, y + 2) and a black disc there.
    EXPECT_EQ(At(map, 215, 202), Rgb(0));
    // (215, 204) lies on the black shadow disc at (215, 202), and (208, 201) lies on the line from
    // the point to it.
    EXPECT_EQ(At(map, 215, 204), Rgb(0));
    EXPECT_EQ(At(map, 208, 201), Rgb(0));
    // Layer 2: the needle toward (x + 4, y - 12), the shade disc at
    // (x + 5, y - 12) radius 3, the colour disc at (x + 5, y - 13) radius 2,
    // the white highlight at (x + 4, y - 14).
    EXPECT_EQ(At(map, 202, 194), Rgb(MarkerLightGrey));
    // Shade disc centred (205, 188) radius 3: (205, 191) is its bottom edge and (208, 188) its
    // right edge, outside the colour disc.
    EXPECT_EQ(At(map, 205, 191), Rgb(ShadeOf(colour)));
    EXPECT_EQ(At(map, 208, 188), Rgb(ShadeOf(colour)));
    // Colour disc centred (205, 187) radius 2 reaches (205, 185); (204, 186) is overpainted by the
    // white highlight.
    EXPECT_EQ(At(map, 205, 187), Rgb(colour));
    EXPECT_EQ(At(map, 205, 185), Rgb(colour));
    EXPECT_EQ(At(map, 204, 186), Rgb(MarkerWhite));
}

// Styles 1 and 3 both run; OneCountry repaints the white canvas each round, so the second style
// starts from a clean picture.
TEST_F(ContinentMarkersTest, ANeutralCountryGetsOnlyItsBaseAndItsOwnFlag) {
    for (const int style : {1, 3}) {
        SCOPED_TRACE(style);
        const int c = OneCountry();
        Countries[c].Owner = 0;
        Countries[c].SupportedPlayer = 2;
        VideoOption = static_cast<std::int16_t>(style);
        Window->RedrawContinent(0);
        const QImage& map = Map();
        // Supporter disc and ring at the same offsets as for an owned country; (201, 197) is the
        // ring's top edge.
        EXPECT_EQ(At(map, 201, 200), Rgb(Players[2].Colour));
        EXPECT_EQ(At(map, 201, 197), Rgb(MarkerMagenta));
        // With no owner the flag is the country's own picture, 524 + c, instead of 524 plus an
        // owner's flag number.
        EXPECT_TRUE(Holds(map, ResourcePicture(524 + c), 393, 196));
        // No shadow, needle or head.
        for (const QPoint p : {QPoint(215, 202), QPoint(202, 194), QPoint(205, 191), QPoint(205, 187)})
            EXPECT_EQ(At(map, p.x(), p.y()), Rgb(0xFFFFFF)) << p.x() << ", " << p.y();
    }
}

// One-digit counts start 4 pixels left of the label point and the two-digit 10 starts 7 left; a
// count of 0 is still printed.
TEST_F(ContinentMarkersTest, ArmyCountsPrintInTheSupporterColourInsideTheBlackBox) {
    struct Case {
        int Armies;
        int Left;  // where the print starts, from u
    };
    for (const Case& test : {Case{7, -4}, Case{0, -4}, Case{10, -7}}) {
        SCOPED_TRACE(test.Armies);
        const int c = OneCountry();
        Own(c, 1, test.Armies);
        Countries[c].SupportedPlayer = 4;
        const QColor supporter = ColourToQt(Players[4].Colour);
        Window->DrawArmyCounts();
        const QImage& map = Map();

        // The same text printed by hand at the expected place on a black box.
        PictureBox reference;
        // The reference is built through the same PictureBox calls: a filled black box from (393,
        // 196) to (408, 207), that is u - 7 to u + 8 and v - 4 to v + 7 for u = 400, v = 200.
        reference.resize(575, 445);
        reference.SetBackColor(Qt::white);
        reference.SetScaleMode(ScaleMode::Pixels);
        reference.SetFontName(Window->Picture1->PrintFont().family());
        reference.SetFontSize(8);
        reference.DrawBox(393, 196, 408, 207, Qt::black, BoxKind::Filled);
        reference.SetCurrentX(400 + test.Left);
        reference.SetCurrentY(195);
        reference.SetForeColor(supporter);
        // The spaces round the number are part of the printed text, so their background must match
        // too.
        reference.PrintText(QString(" %1 ").arg(test.Armies));
        // Whole-image equality pins font, position and colour to the pixel.
        EXPECT_EQ(map, reference.Image());

        // Everything printed lies in the box: white all round it.
        int inked = 0;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x) {
                const bool inBox = x >= 393 && x <= 408 && y >= 196 && y <= 207;
                if (inBox) {
                    // Counts non-black pixels in the box; more than three shows the digits were
                    // really printed and the box is not just black.
                    inked += At(map, x, y) != 0;
                } else {
                    EXPECT_EQ(At(map, x, y), Rgb(0xFFFFFF)) << x << ", " << y;
                }
            }
        EXPECT_GT(inked, 3);
    }
}

// The committed mask of continent n's map: per pixel the country, or 0 for
// sea, borders, name plates and land of other continents.
std::vector<int> ContinentMask(int continent) {
    // Each grey value v from 1 to 252 stands for country FirstCountry + v - 1, so grey 1 is the
    // continent's first country; 0 and 253 to 255 count as no country.
    const QImage image(QStringLiteral(ZARVANIA_SOURCE_DIR "/tests/data/continent_map_%1_mask.png").arg(continent));
    std::vector<int> owner;
    // An image that failed to load or is not 8-bit grey gives an empty mask, which the callers'
    // size assertions then reject.
    if (image.format() != QImage::Format_Grayscale8) return owner;
    owner.reserve(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int value = line[x];
            owner.push_back(value == 0 || value >= 253 ? 0 : Continents[continent].FirstCountry + value - 1);
        }
    }
    return owner;
}

// The pixels layer 0 covers on a continent: every disc's bounding square
// and every small flag.
std::vector<bool> LayerZeroPixels(int continent, int width, int height) {
    // Row-major, one flag per pixel; the pixels it marks are left out of the fill checks because
    // markers cover them.
    std::vector<bool> marked(static_cast<size_t>(width) * height, false);
    const auto mark = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) marked[static_cast<size_t>(y) * width + x] = true;
    };
    for (int c = Continents[continent].FirstCountry; c <= Continents[continent].LastCountry; ++c) {
        const CountryInfo& info = CountryInfos[c];
        // Disc centre is one pixel right of the exact button point; the 9 by 9 square round it
        // covers the radius 3 ring.
        const double cx = TwipsToPixelsExact(info.ButtonX) + 1;
        const double cy = TwipsToPixelsExact(info.ButtonY);
        for (int y = static_cast<int>(cy) - 4; y <= static_cast<int>(cy) + 4; ++y)
            for (int x = static_cast<int>(cx) - 4; x <= static_cast<int>(cx) + 4; ++x) mark(x, y);
        // The flag area is a 16 by 12 box from (u - 7, v - 4), with u and v truncated like the
        // drawing code.
        const int u = TwipsToPixelsTruncated(info.PinX);
        const int v = TwipsToPixelsTruncated(info.PinY);
        for (int y = v - 4; y < v + 8; ++y)
            for (int x = u - 7; x < u + 9; ++x) mark(x, y);
    }
    return marked;
}

// How many 4-connected pieces each country has in the mask.
std::map<int, int> PiecesByCountry(const std::vector<int>& mask, int width) {
    // Iterative 4-connected flood fill with an explicit stack; each new unseen country pixel
    // starts and counts one more piece.
    std::map<int, int> pieces;
    std::vector<bool> seen(mask.size(), false);
    for (size_t start = 0; start < mask.size(); ++start) {
        const int c = mask[start];
        if (c == 0 || seen[start]) continue;
        ++pieces[c];
        std::vector<size_t> open{start};
        seen[start] = true;
        while (!open.empty()) {
            const size_t at = open.back();
            open.pop_back();
            const size_t x = at % width;
            // A neighbour that would wrap across a row edge or run above row 0 falls back to at,
            // which is already seen; the step below is caught by the size check.
            const size_t steps[] = {x > 0 ? at - 1 : at, x + 1 < static_cast<size_t>(width) ? at + 1 : at,
                                    at >= static_cast<size_t>(width) ? at - width : at, at + width};
            for (const size_t next : steps) {
                if (next < mask.size() && mask[next] == c && !seen[next]) {
                    seen[next] = true;
                    open.push_back(next);
                }
            }
        }
    }
    return pieces;
}

// Counts seeds in the 1-based arrays up to the first zero X, and at most MaxSeedPoints.
int SeedCount(int c) {
    int k = 0;
    while (k < MaxSeedPoints && CountryInfos[c].ContinentSeeds.X[k + 1] != 0) ++k;
    return k;
}

// Picture 151 is continent 3's map, 148 + 3 as in Open; bare keeps it unpainted for comparison.
TEST_F(ContinentMarkersTest, PaintStyleFillsOwnedCountriesInTheirOwnersShadeAndModeOneFillsNothing) {
    ChooseContinent(3);
    Window->Picture1->SetPicture(ResourcePicture(151));
    const QImage bare = Window->Picture1->Image();
    const std::vector<int> mask = ContinentMask(3);
    ASSERT_EQ(mask.size(), static_cast<size_t>(bare.width()) * bare.height());
    const std::vector<bool> marked = LayerZeroPixels(3, bare.width(), bare.height());
    std::map<int, int> owners;
    for (int c = First(3); c <= Last(3); ++c) {
        // Supporters cycle through generals 1 to 8; country 9 gets general 2 both as supporter
        // and, being owned, as owner.
        Countries[c].SupportedPlayer = static_cast<std::int16_t>(1 + c % 8);
        if (c % 3 == 0) continue;  // every third country stays neutral
        Own(c, 1 + c % 8, 3);
        owners[c] = 1 + c % 8;
    }
    VideoOption = 0;
    Window->RedrawContinent(0);
    const QImage painted = Window->Picture1->Image();
    std::map<int, int> wrong;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x) {
            const size_t at = static_cast<size_t>(y) * bare.width() + x;
            // Pixels under markers are skipped; every other pixel must be its owner's shade if
            // owned, otherwise unchanged from bare.
            if (marked[at]) continue;
            const int c = mask[at];
            const QRgb expected =
                owners.count(c) ? Rgb(ShadeOf(Players[owners[c]].Colour)) : At(bare, x, y);
            wrong[c] += At(painted, x, y) != expected;
        }
    for (const auto& [c, pixels] : wrong)
        EXPECT_EQ(pixels, 0) << (c == 0 ? std::string("sea, borders and plates") : CountryInfos[c].Name.Trimmed());
    for (int c = First(3); c <= Last(3); ++c) {
        // Layer 0 on every country, no pins.
        EXPECT_TRUE(Holds(painted, ResourcePicture(524 + (owners.count(c) ? Players[owners[c]].Flag : c)),
                          TwipsToPixelsTruncated(CountryInfos[c].PinX) - 7,
                          TwipsToPixelsTruncated(CountryInfos[c].PinY) - 4))
            << CountryInfos[c].Name.Trimmed();
    }

    // A new owner in the tables; mode 1 redraws the markers only.
    const int changed = First(3) + 1;
    // Only the tables change; mode 1 must redraw the markers but leave the fills, so the seed
    // keeps its old colour.
    Own(changed, 8, 3);
    Window->RedrawContinent(1);
    const SeedPoints& seeds = CountryInfos[changed].ContinentSeeds;
    const QPoint seed(TwipsToPixelsRounded(seeds.X[1]), TwipsToPixelsRounded(seeds.Y[1]));
    EXPECT_EQ(At(Map(), seed.x(), seed.y()), At(painted, seed.x(), seed.y()));
    EXPECT_NE(At(Map(), seed.x(), seed.y()), Rgb(ShadeOf(Players[8].Colour)));
    // ... and its new owner's flag.
    EXPECT_TRUE(Holds(Map(), ResourcePicture(524 + Players[8].Flag),
                      TwipsToPixelsTruncated(CountryInfos[changed].PinX) - 7,
                      TwipsToPixelsTruncated(CountryInfos[changed].PinY) - 4));
}

// The marks go on first so each fill later runs across a picture that already has them, and must
// still stop at its own border.
TEST_F(ContinentMarkersTest, EveryCountryOfEveryContinentFillsExactlyItsOwnPixelsAlsoUnderTheMarks) {
    VideoOption = 0;
    for (int continent = 1; continent <= MaxContinents; ++continent) {
        SCOPED_TRACE(NameOf(continent));
        ChooseContinent(continent);
        for (int c = First(continent); c <= Last(continent); ++c) Countries[c].SupportedPlayer = 1;
        // The markers first, so that each fill runs under them.
        Window->Picture1->SetPicture(ResourcePicture(148 + continent));
        Window->RedrawContinent(1);
        const QImage marks = Window->Picture1->Image();
        const int width = marks.width();
        const std::vector<int> mask = ContinentMask(continent);
        ASSERT_EQ(mask.size(), static_cast<size_t>(width) * marks.height());
        const std::vector<bool> marked = LayerZeroPixels(continent, width, marks.height());
        const std::map<int, int> pieces = PiecesByCountry(mask, width);

        // Each country in a shade of its own that the picture does not use:
        // general 1's shade is changed before each fill.
        std::vector<bool> used(1 << 24, false);
        for (int y = 0; y < marks.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(marks.constScanLine(y));
            for (int x = 0; x < width; ++x) used[line[x] & 0xFFFFFF] = true;
        }
        std::map<QRgb, int> filledBy;
        std::int32_t next = 1;
        for (int c = First(continent); c <= Last(continent); ++c) {
            while (used[Rgb(next)]) ++next;
            IdeologyShade1 = next;
            filledBy[Rgb(next++)] = c;
            Own(c, 1, 1);
            Window->FloodFillCountry(static_cast<std::int16_t>(c));
        }
        const QImage& filled = Map();
        const std::unordered_map<QRgb, int> fillerOf(filledBy.begin(), filledBy.end());
        std::map<int, int> leaked, missed, own;
        for (size_t at = 0; at < mask.size(); ++at) {
            const int x = static_cast<int>(at % width);
            const int y = static_cast<int>(at / width);
            const auto by = fillerOf.find(reinterpret_cast<const QRgb*>(filled.constScanLine(y))[x] & 0xFFFFFF);
            const int filler = by == fillerOf.end() ? 0 : by->second;
            // Leaks count anywhere, even under marks, since the mask still names the country
            // there; misses count only unmarked pixels.
            if (filler != 0 && filler != mask[at]) ++leaked[filler];
            if (mask[at] != 0 && !marked[at]) {
                ++own[mask[at]];
                missed[mask[at]] += filler != mask[at];
            }
        }
        for (int c = First(continent); c <= Last(continent); ++c) {
            const std::string name = CountryInfos[c].Name.Trimmed();
            EXPECT_EQ(leaked[c], 0) << name << " fills pixels of others";
            // Islands beyond the seeds may stay unfilled, a few at most.
            if (pieces.count(c) && pieces.at(c) > SeedCount(c)) {
                // With more pieces than seeds, up to 3 percent may be missed: with 1000 own
                // pixels, 30 at most.
                EXPECT_LE(missed[c] * 100, own[c] * 3) << name << " leaves pixels of its own";
            } else {
                EXPECT_EQ(missed[c], 0) << name << " leaves pixels of its own";
            }
        }
    }
}

// VideoOption 1 leaves the seed pixel as on bare and draws the colour disc at (x + 5, y - 13),
// rounded half to even.
TEST_F(ContinentMarkersTest, PaintTwoDrawsTheFullPinsInsteadOfFills) {
    ChooseContinent(3);
    Window->Picture1->SetPicture(ResourcePicture(151));
    const QImage bare = Window->Picture1->Image();
    const int c = First(3);
    Own(c, 2, 4);
    VideoOption = 1;
    Window->RedrawContinent(0);
    const SeedPoints& seeds = CountryInfos[c].ContinentSeeds;
    const QPoint seed(TwipsToPixelsRounded(seeds.X[1]), TwipsToPixelsRounded(seeds.Y[1]));
    EXPECT_EQ(At(Map(), seed.x(), seed.y()), At(bare, seed.x(), seed.y()));
    const double x = TwipsToPixelsExact(CountryInfos[c].ButtonX);
    const double y = TwipsToPixelsExact(CountryInfos[c].ButtonY);
    EXPECT_EQ(At(Map(), RoundToEven(x + 5), RoundToEven(y - 13)), Rgb(Players[2].Colour));
}

TEST_F(ContinentMarkersTest, FillSeedsRoundHalfToEvenWhileTheLabelPointTruncates) {
    const int c = OneCountry();
    Own(c, 1, 1);
    // A picture of black borders with one open pixel at (101, 15): a seed
    // at (1508, 218) twips, (100.53, 14.53) pixels, reaches it only when
    // rounded; truncated it would lie on a border and fill nothing.
    QImage walls(575, 445, QImage::Format_RGB32);
    walls.fill(Qt::black);
    walls.setPixel(101, 15, qRgb(255, 255, 255));
    Window->Picture1->SetPicture(walls);
    SeedPoints& seeds = CountryInfos[c].ContinentSeeds;
    // Clearing the seeds leaves seed 1 as the only one, since SeedCount stops at the first zero X.
    seeds = {};
    seeds.X[1] = 1508;
    seeds.Y[1] = 218;
    Window->FloodFillCountry(static_cast<std::int16_t>(c));
    EXPECT_EQ(At(Map(), 101, 15), Rgb(ShadeOf(Players[1].Colour)));

    // The label point truncates: 6014 twips is 400.9 px, drawn from 400 - 7.
    CountryInfos[c].PinX = 6014;
    CountryInfos[c].PinY = 3014;
    QImage white(575, 445, QImage::Format_RGB32);
    white.fill(Qt::white);
    Window->Picture1->SetPicture(white);
    VideoOption = 0;
    Window->RedrawContinent(1);
    EXPECT_TRUE(Holds(Map(), ResourcePicture(524 + Players[1].Flag), 393, 196));
}

TEST_F(ContinentMarkersTest, AFillStopsAfterTwentySeeds) {
    const int c = OneCountry();
    Own(c, 1, 1);
    // Twenty-one separate cells, one seed in each.
    QImage cells(575, 445, QImage::Format_RGB32);
    cells.fill(Qt::black);
    SeedPoints& seeds = CountryInfos[c].ContinentSeeds;
    // Cell k is the single white pixel (10k, 10) in black; seed 150k twips is 10k pixels. Seeds
    // are written only up to MaxSeedPoints.
    for (int k = 1; k <= 21; ++k) {
        cells.setPixel(10 * k, 10, qRgb(255, 255, 255));
        if (k <= MaxSeedPoints) {
            seeds.X[k] = static_cast<std::int16_t>(150 * k);
            seeds.Y[k] = 150;
        }
    }
    Window->Picture1->SetPicture(cells);
    Window->FloodFillCountry(static_cast<std::int16_t>(c));
    int filled = 0;
    for (int k = 1; k <= 21; ++k) filled += At(Map(), 10 * k, 10) == Rgb(ShadeOf(Players[1].Colour));
    // Twenty cells fill and the last at (210, 10) stays white.
    EXPECT_EQ(filled, 20);
    EXPECT_EQ(At(Map(), 210, 10), Rgb(0xFFFFFF));
}

}  // namespace

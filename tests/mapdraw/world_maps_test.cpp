// The committed world: data files, map pictures and label masks checked
// together, with the program's own loader and flood fill.
#include <gtest/gtest.h>

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mapdraw/flood_fill.h"
#include "platform/program_folder.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "resources/world/generated/landlocked_names.h"
#include "resources/world/generated/world_hot_spots.h"
#include "rules/app_state.h"
#include "rules/world_data.h"

namespace {

constexpr int WorldMapPicture = 148;  // continent n's map is 148 + n
// The world picture and its mask must both measure this size; the black-pixel test asserts it for
// each before comparing.
constexpr int WorldMapWidth = 784;
constexpr int WorldMapHeight = 416;
// Every continent picture and mask must be this size, and every button, name, flag and arrow box
// must fit inside it.
constexpr int ContinentMapWidth = 575;
constexpr int ContinentMapHeight = 445;
// Compared only after masking with 0xFFFFFF, so the alpha byte of a picture pixel never decides
// whether it is black.
const QRgb Black = qRgb(0, 0, 0);

// What a mask says of a pixel: a country number, or one of these.
constexpr int Sea = 0;
constexpr int Unclaimed = -1;  // on a continent map also the land of other continents
constexpr int Border = -2;     // pure black in the picture
constexpr int Plate = -3;      // inside of a name plate or a link arrow

// A decoded mask: Owner holds Sea, Unclaimed, Border, Plate or a country number; Pieces counts
// only owners above zero. It stays empty (Width 0) when the file cannot be read, which SetUp then
// reports as a size mismatch with the picture.
struct MapMask {
    int Width = 0;
    int Height = 0;
    std::vector<int> Owner;  // per pixel, row by row
    std::map<int, int> Pieces;  // country -> its 4-connected pieces
    // Has no bounds check, so callers must keep x and y inside Width by Height.
    int At(int x, int y) const { return Owner[static_cast<size_t>(y) * Width + x]; }
};

// World mask: 16-bit, the country number; continent mask: 8-bit, the
// country's place on its continent counted from 1.
MapMask ReadMask(const QString& file, int firstCountry) {
    const QImage image(file);
    MapMask mask;
    // A missing file and a file of the wrong grey depth both give the empty mask rather than
    // failing here.
    if (image.isNull()) return mask;
    const bool world = firstCountry == 0;
    if (image.format() != (world ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8)) return mask;
    mask.Width = image.width();
    mask.Height = image.height();
    mask.Owner.resize(static_cast<size_t>(mask.Width) * mask.Height);
    // The three highest values are reserved for Unclaimed, Border and Plate, so on a continent a
    // grey value v maps to firstCountry + v - 1; with FirstCountry 40, v = 3 gives country 42.
    const int top = world ? 0xFFFF : 0xFF;
    for (int y = 0; y < mask.Height; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < mask.Width; ++x) {
            // A Grayscale16 row is read as contiguous 16-bit values; an 8-bit row is read byte by
            // byte.
            const int value = world ? reinterpret_cast<const quint16*>(line)[x] : line[x];
            int& owner = mask.Owner[static_cast<size_t>(y) * mask.Width + x];
            owner = value == 0 ? Sea
                    : value == top ? Unclaimed
                    : value == top - 1 ? Border
                    : value == top - 2 ? Plate
                    : world ? value
                            : firstCountry + value - 1;
        }
    }
    // Pieces: a fill from one seed covers one of them.
    std::vector<bool> seen(mask.Owner.size(), false);
    // Scanning in index order, each positive pixel not yet seen starts a new piece; an explicit
    // stack rather than recursion keeps large regions from exhausting the call stack.
    for (size_t start = 0; start < mask.Owner.size(); ++start) {
        const int country = mask.Owner[start];
        // Sea, unclaimed land, borders and plates are all zero or below, so none of them forms a
        // piece.
        if (country <= 0 || seen[start]) continue;
        ++mask.Pieces[country];
        std::vector<size_t> open{start};
        seen[start] = true;
        while (!open.empty()) {
            const size_t at = open.back();
            open.pop_back();
            const int x = static_cast<int>(at % mask.Width);
            const int y = static_cast<int>(at / mask.Width);
            // Only the four side neighbours join a piece, so two parts of a country touching at a
            // corner alone count as two pieces.
            const std::pair<int, int> steps[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : steps) {
                if (nx < 0 || ny < 0 || nx >= mask.Width || ny >= mask.Height) continue;
                const size_t next = static_cast<size_t>(ny) * mask.Width + nx;
                if (!seen[next] && mask.Owner[next] == country) {
                    seen[next] = true;
                    open.push_back(next);
                }
            }
        }
    }
    return mask;
}

// Names are trimmed, so lookups by name and fault messages match the plain name without padding.
std::string Name(const WorldData& world, int country) { return world.CountryInfos[country].Name.Trimmed(); }

std::string Describe(const WorldData& world, int owner) {
    switch (owner) {
        case Sea: return "sea";
        case Unclaimed: return "unclaimed land";
        case Border: return "a black border";
        case Plate: return "a name plate or link arrow";
        default: return Name(world, owner);
    }
}

// Seeds are numbered from 1; the list ends at the first X of 0 or after MaxSeedPoints, and twips
// are rounded to pixels.
std::vector<QPoint> SeedPixels(const SeedPoints& seeds) {
    std::vector<QPoint> pixels;
    for (int k = 1; k <= MaxSeedPoints && seeds.X[k] != 0; ++k)
        pixels.emplace_back(TwipsToPixelsRounded(seeds.X[k]), TwipsToPixelsRounded(seeds.Y[k]));
    return pixels;
}

// What stands on the continent map over the bare picture: in the paint
// style every country's disc (at its country point, drawn after the fills,
// so a later fill runs over it) and its small flag or, while the army
// counts are shown, the black count box in its place at the label point.
enum class Marks { None, Flags, CountBoxes };

// Used only to label traces, one label per kind of marks.
const char* MarksName(Marks marks) {
    return marks == Marks::None ? "bare" : marks == Marks::Flags ? "with flags" : "with army counts";
}

// Paints the marks of `first`..`last` and returns the pixels they cover.
std::vector<bool> PaintMarks(QImage& image, const WorldData& world, int first, int last, Marks marks) {
    // One flag per image pixel, row by row; with no marks it stays all false, so FillFaults skips
    // no pixel.
    std::vector<bool> covered(static_cast<size_t>(image.width()) * image.height(), false);
    if (marks == Marks::None) return covered;
    // Clips to the picture, so a mark running off the edge neither draws nor marks anything there.
    auto paint = [&](int x, int y, QRgb colour) {
        if (!image.rect().contains(x, y)) return;
        image.setPixel(x, y, colour);
        covered[static_cast<size_t>(y) * image.width() + x] = true;
    };
    for (int n = first; n <= last; ++n) {
        const CountryInfo& info = world.CountryInfos[n];
        // The magenta disc, radius 45 twips, centred a pixel right of the
        // exact country point: taken as its whole bounding square.
        const double cx = TwipsToPixelsExact(info.ButtonX) + 1.0;
        const double cy = TwipsToPixelsExact(info.ButtonY);
        // The square spans floor(c - r) to floor(c + r) inclusive on each axis: with cx 100.4 and
        // radius 3, columns 97 to 103.
        const int radius = TwipsToPixelsTruncated(45);
        for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(std::floor(cy + radius)); ++y)
            for (int x = static_cast<int>(std::floor(cx - radius)); x <= static_cast<int>(std::floor(cx + radius)); ++x)
                paint(x, y, qRgb(128, 0, 128));
        // The pin point is truncated to pixels, unlike the seeds, which are rounded.
        const int u = TwipsToPixelsTruncated(info.PinX);
        const int v = TwipsToPixelsTruncated(info.PinY);
        if (marks == Marks::Flags) {
            // Country n's flag picture is resource 524 + n, drawn with its top left 7 pixels left
            // of and 4 above the pin.
            const QImage flag = ResourcePicture(524 + n).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < flag.height(); ++y)
                for (int x = 0; x < flag.width(); ++x) paint(u - 7 + x, v - 4 + y, flag.pixel(x, y));
        } else {
            // The count box covers columns u-7..u+8 and rows v-4..v+7, 16 by 12 pixels, the same
            // area as the flag box in the layout test.
            for (int y = v - 4; y <= v + 7; ++y)
                for (int x = u - 7; x <= u + 8; ++x) paint(x, y, Black);
        }
    }
    return covered;
}

// Fills every country of `first`..`last` from each of its seeds, each
// country in a colour of its own that the picture does not use, and
// compares the picture with the mask, away from the marks. Returns one line
// per fault: a seed off its country, a fill that reaches what is not its
// country's, a country its fills do not cover (at least 97 % of it when it
// has more pieces than seeds).
std::vector<std::string> FillFaults(QImage image, const MapMask& mask, const std::vector<bool>& marked,
                                    const WorldData& world, int first, int last, bool worldMap) {
    std::vector<std::string> faults;
    // Every colour in the picture, without alpha, so no fill colour can be mistaken for a colour
    // already drawn.
    QSet<QRgb> used;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) used.insert(line[x] & 0xFFFFFF);
    }
    QHash<QRgb, int> filledBy;
    std::map<int, int> seedCount;
    // next starts at 1 and only rises, so each country gets the smallest value neither drawn in
    // the picture nor given out yet, and pure black, the fill boundary, is never used.
    for (int n = first, next = 1; n <= last; ++n) {
        while (used.contains(static_cast<QRgb>(next)) || filledBy.contains(static_cast<QRgb>(next))) ++next;
        const QRgb colour = static_cast<QRgb>(next);
        filledBy.insert(colour, n);
        const CountryInfo& info = world.CountryInfos[n];
        // The world map is checked against the world seeds, a continent map against the continent
        // seeds.
        const std::vector<QPoint> seeds = SeedPixels(worldMap ? info.WorldSeeds : info.ContinentSeeds);
        seedCount[n] = static_cast<int>(seeds.size());
        if (seeds.empty()) faults.push_back(Name(world, n) + ": no seed");
        for (size_t k = 0; k < seeds.size(); ++k) {
            const QPoint p = seeds[k];
            const std::string seed =
                Name(world, n) + ": seed " + std::to_string(k + 1) + " at (" + std::to_string(p.x()) + ", " +
                std::to_string(p.y()) + ")";
            // A seed is filled only after passing every check in order: on the picture, on its own
            // country in the mask, and not on black.
            if (!image.rect().contains(p)) {
                faults.push_back(seed + " is off the picture");
            } else if (mask.At(p.x(), p.y()) != n) {
                faults.push_back(seed + " lies on " + Describe(world, mask.At(p.x(), p.y())));
            } else if ((image.pixel(p) & 0xFFFFFF) == (Black & 0xFFFFFF)) {
                faults.push_back(seed + " lies under a count box or the black of a flag");
            } else {
                // The fill colour is made opaque, and the fill stops at black.
                FloodFill(image, p, 0xFF000000u | colour, Black);
            }
        }
    }
    std::map<int, int> total, uncovered;
    // Counts, per pair of filling country and mask owner, the pixels a fill took that the mask
    // gives to someone or something else.
    std::map<std::pair<int, int>, int> reached;  // (filled by, mask says) -> pixels
    for (int y = 0; y < mask.Height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < mask.Width; ++x) {
            // Marked pixels count neither as reached nor as uncovered, since the marks hide the
            // picture there.
            if (marked[static_cast<size_t>(y) * mask.Width + x]) continue;
            const int owner = mask.At(x, y);
            // A pixel no fill reached keeps a picture colour that is not in filledBy and so reads
            // as 0.
            const int by = filledBy.value(line[x] & 0xFFFFFF, 0);
            if (by != 0 && by != owner) ++reached[{by, owner}];
            // Only countries of this map get totals; a fill reaching another map's country is
            // already counted in reached.
            if (owner >= first && owner <= last) {
                ++total[owner];
                if (by != owner) ++uncovered[owner];
            }
        }
    }
    for (const auto& [which, pixels] : reached) {
        faults.push_back(Name(world, which.first) + ": its fill reaches " + std::to_string(pixels) +
                         " pixels of " + Describe(world, which.second));
    }
    for (int n = first; n <= last; ++n) {
        // A country with no unmarked pixel on the mask is reported once, and its coverage is not
        // checked.
        if (total[n] == 0) {
            faults.push_back(Name(world, n) + ": not on the map");
            continue;
        }
        const int covered = total[n] - uncovered[n];
        // With more pieces than seeds some piece cannot be filled, so 97 % is enough: of 1000
        // pixels, 970 covered gives 97000 >= 97000 and passes, 969 fails; integer products avoid
        // rounding a division.
        const bool piecesLeftOver = mask.Pieces.count(n) && mask.Pieces.at(n) > seedCount[n];
        const bool enough = piecesLeftOver ? covered * 100 >= total[n] * 97 : covered == total[n];
        if (!enough) {
            faults.push_back(Name(world, n) + ": its fills cover " + std::to_string(covered) + " of its " +
                             std::to_string(total[n]) + " pixels (" + std::to_string(seedCount[n]) + " seeds, " +
                             std::to_string(mask.Pieces.count(n) ? mask.Pieces.at(n) : 0) + " pieces)");
        }
    }
    return faults;
}

// A rectangle on a continent map in pixels, [Left, Right) x [Top, Bottom).
struct Box {
    std::string What;
    // Doubles, since buttons, names and arrows come from exact twips conversions.
    double Left, Top, Right, Bottom;
};

// Edges are half-open, so boxes that only share an edge do not overlap: a.Right 10 and b.Left 10
// gives 10 < 10, false.
bool Overlap(const Box& a, const Box& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Countries are numbered from 1, so 0 means no country of that name.
int CountryNamed(const WorldData& world, std::string_view name) {
    for (int n = 1; n <= MaxCountries; ++n) {
        if (Name(world, n) == name) return n;
    }
    return 0;
}

// Whether continent n's hot spot on the world map holds a point (twips).
bool InHotSpot(int continent, int x, int y) {
    // Hot spots are in twips with half-open edges, indexed by continent number.
    const worldgen::WorldHotSpot& spot = worldgen::WorldHotSpots[continent];
    return x >= spot.Left && x < spot.Left + spot.Width && y >= spot.Top && y < spot.Top + spot.Height;
}

// The continent a click at a point opens: the first hot spot in the stacking
// order that holds it, 0 when none does.
int HotSpotOpening(int x, int y) {
    // Where hot spots overlap, the stacking order decides which continent a point opens.
    for (int continent : worldgen::WorldHotSpotStacking) {
        if (InHotSpot(continent, x, y)) return continent;
    }
    return 0;
}

// Everything is loaded once per suite into static members shared by all the tests below, which
// read it but do not change it.
class WorldMapsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        World = std::make_unique<WorldData>();
        // The result is kept and asserted in SetUp, so a load failure fails each test with its
        // message.
        Loaded = ReadWorldData(ProgramFolder(), *World);
        for (int map = 0; map <= MaxContinents; ++map) {
            // Converted to RGB32 so pixel() and scan lines read 32-bit colours, as the fills and
            // comparisons expect.
            Pictures[map] = ResourcePicture(WorldMapPicture + map).convertToFormat(QImage::Format_RGB32);
            const QString file = map == 0 ? QStringLiteral("world_map_mask.png")
                                          : QStringLiteral("continent_map_%1_mask.png").arg(map);
            // Map 0 passes 0 as first country, which ReadMask takes to mean the 16-bit world mask.
            Masks[map] = ReadMask(QStringLiteral(ZARVANIA_SOURCE_DIR "/tests/data/") + file,
                                  map == 0 ? 0 : World->Continents[map].FirstCountry);
        }
    }
    static void TearDownTestSuite() {
        // Resetting the statics frees the pictures, masks and world after the last test of the
        // suite.
        World.reset();
        Pictures = {};
        Masks = {};
    }

    void SetUp() override {
        ASSERT_TRUE(Loaded.Ok) << Loaded.Message;
        // A failed assertion here ends the test before its body runs, so no test reads a missing
        // picture or a mask of the wrong size.
        for (int map = 0; map <= MaxContinents; ++map) {
            ASSERT_FALSE(Pictures[map].isNull()) << MapName(map);
            ASSERT_EQ(QSize(Masks[map].Width, Masks[map].Height), Pictures[map].size()) << MapName(map) << " mask";
        }
    }

    static std::string MapName(int map) {
        return map == 0 ? "world map" : World->Continents[map].Name.Trimmed() + " map";
    }
    // The world map covers every country; a continent map only its FirstCountry..LastCountry
    // range.
    static int First(int map) { return map == 0 ? 1 : World->Continents[map].FirstCountry; }
    static int Last(int map) { return map == 0 ? MaxCountries : World->Continents[map].LastCountry; }

    static inline std::unique_ptr<WorldData> World;
    static inline WorldDataResult Loaded;
    static inline std::array<QImage, MaxContinents + 1> Pictures;  // 0 the world map, n continent n's
    static inline std::array<MapMask, MaxContinents + 1> Masks;
};

// InitWorldData reads from AppPath and fills the program's global state, so the path is swapped in
// and restored right after the call, before any expectation.
TEST_F(WorldMapsTest, InitWorldDataLoadsTheCommittedFilesWithoutAMessage) {
    const std::string savedAppPath = AppPath;
    AppPath = ProgramFolder();
    const WorldDataResult result = InitWorldData();
    AppPath = savedAppPath;
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.Message, "");
    // CountryCount is set by the load and must reach the full country count.
    EXPECT_EQ(CountryCount, MaxCountries);
}

TEST_F(WorldMapsTest, PicturesAndMasksAgreeOnEveryBlackPixel) {
    for (int map = 0; map <= MaxContinents; ++map) {
        SCOPED_TRACE(MapName(map));
        const QImage& picture = Pictures[map];
        const MapMask& mask = Masks[map];
        const QSize size =
            map == 0 ? QSize(WorldMapWidth, WorldMapHeight) : QSize(ContinentMapWidth, ContinentMapHeight);
        ASSERT_EQ(picture.size(), size);
        ASSERT_EQ(QSize(mask.Width, mask.Height), size);
        int disagreeing = 0;
        for (int y = 0; y < mask.Height; ++y)
            for (int x = 0; x < mask.Width; ++x)
                disagreeing += ((picture.pixel(x, y) & 0xFFFFFF) == 0) != (mask.At(x, y) == Border);
        EXPECT_EQ(disagreeing, 0);
    }
}

TEST_F(WorldMapsTest, EverySeedFillsExactlyItsCountryAlsoUnderTheMarks) {
    for (int map = 0; map <= MaxContinents; ++map) {
        // Each continent map is checked bare, with flags and with count boxes, since the marks can
        // cover seeds and split regions.
        for (Marks marks : {Marks::None, Marks::Flags, Marks::CountBoxes}) {
            if (map == 0 && marks != Marks::None) continue;  // the world map shows no marks
            SCOPED_TRACE(MapName(map) + ", " + MarksName(marks));
            // Painted on a copy, so the shared picture stays bare for the next case and test.
            QImage picture = Pictures[map];
            const std::vector<bool> marked = PaintMarks(picture, *World, First(map), Last(map), marks);
            for (const std::string& fault :
                 FillFaults(picture, Masks[map], marked, *World, First(map), Last(map), map == 0)) {
                ADD_FAILURE() << fault;
            }
        }
    }
}

// The test takes continent map 4 as holding both France and Spain; each planted fault must be
// caught by FillFaults.
TEST_F(WorldMapsTest, TheFillCheckFindsAMovedSeedAndAGapInABorder) {
    const int map = 4;
    const int france = CountryNamed(*World, "France");
    const int spain = CountryNamed(*World, "Spain");
    ASSERT_NE(france, 0);
    ASSERT_NE(spain, 0);
    // No pixel is treated as marked, so the whole picture is compared.
    const std::vector<bool> unmarked(Masks[map].Owner.size(), false);

    // France's first seed moved onto Spain's.
    auto moved = std::make_unique<WorldData>(*World);
    moved->CountryInfos[france].ContinentSeeds.X[1] = World->CountryInfos[spain].ContinentSeeds.X[1];
    moved->CountryInfos[france].ContinentSeeds.Y[1] = World->CountryInfos[spain].ContinentSeeds.Y[1];
    // With France's seed on Spain's, the mask owner there is Spain, which gives the message the
    // check below looks for.
    const auto movedFaults = FillFaults(Pictures[map], Masks[map], unmarked, *moved, First(map), Last(map), false);
    EXPECT_TRUE(std::any_of(movedFaults.begin(), movedFaults.end(), [](const std::string& fault) {
        return fault.starts_with("France: seed 1 at") && fault.ends_with("lies on Spain");
    })) << ::testing::PrintToString(movedFaults);

    // One border pixel between France and Spain whitened.
    QImage gap = Pictures[map];
    const MapMask& mask = Masks[map];
    bool opened = false;
    // Finds the first border pixel whose left and right neighbours are France and Spain in either
    // order; the set comparison ignores which side is which.
    for (int y = 0; y < mask.Height && !opened; ++y) {
        for (int x = 1; x + 1 < mask.Width && !opened; ++x) {
            const std::set<int> sides{mask.At(x - 1, y), mask.At(x + 1, y)};
            if (mask.At(x, y) == Border && sides == std::set<int>{france, spain}) {
                // A white pixel joins the two regions, so one fill leaks into the other country
                // and is reported as reaching its pixels.
                gap.setPixel(x, y, qRgb(255, 255, 255));
                opened = true;
            }
        }
    }
    ASSERT_TRUE(opened);
    const auto gapFaults = FillFaults(gap, mask, unmarked, *World, First(map), Last(map), false);
    EXPECT_TRUE(std::any_of(gapFaults.begin(), gapFaults.end(), [](const std::string& fault) {
        return fault.find("its fill reaches") != std::string::npos &&
               (fault.ends_with("pixels of France") || fault.ends_with("pixels of Spain"));
    })) << ::testing::PrintToString(gapFaults);
}

// Continent maps only, since the world map shows no buttons, names, flags or arrows.
TEST_F(WorldMapsTest, ButtonsNamesFlagsAndArrowsLieInsideTheMapApart) {
    for (int map = 1; map <= MaxContinents; ++map) {
        SCOPED_TRACE(MapName(map));
        std::vector<Box> boxes;
        for (int n = First(map); n <= Last(map); ++n) {
            const CountryInfo& info = World->CountryInfos[n];
            const std::string name = Name(*World, n);
            // The transparent button: 15 x 13 pixels, 6 left of and 5 above the exact point.
            const double bx = TwipsToPixelsExact(info.ButtonX) - 6;
            const double by = TwipsToPixelsExact(info.ButtonY) - 5;
            boxes.push_back({name + " button", bx, by, bx + 15, by + 13});
            boxes.push_back({name + " name", TwipsToPixelsExact(info.LabelLeft), TwipsToPixelsExact(info.LabelTop),
                             TwipsToPixelsExact(info.LabelRight), TwipsToPixelsExact(info.LabelBottom)});
            // The flag and, while the counts show, the count box over it.
            const int u = TwipsToPixelsTruncated(info.PinX);
            const int v = TwipsToPixelsTruncated(info.PinY);
            // The flag box is 16 by 12 pixels, the same area the count box paints in PaintMarks.
            boxes.push_back({name + " flag", u - 7.0, v - 4.0, u + 9.0, v + 8.0});
        }
        for (int k = 1; k <= MaxContinentLinks; ++k) {
            const ContinentLink& link = World->Continents[map].Links[k];
            // A slot with no gateway country is empty and has no arrow.
            if (link.GatewayCountry == 0) continue;
            const double x = TwipsToPixelsExact(link.ArrowX);
            const double y = TwipsToPixelsExact(link.ArrowY);
            boxes.push_back({"link arrow " + std::to_string(k), x, y, x + 21, y + 21});  // 315 twips
        }
        for (const Box& box : boxes) {
            // Also requires each box to have positive width and height.
            EXPECT_TRUE(box.Left >= 0 && box.Top >= 0 && box.Right <= ContinentMapWidth &&
                        box.Bottom <= ContinentMapHeight && box.Left < box.Right && box.Top < box.Bottom)
                << box.What << " at " << box.Left << ", " << box.Top << " .. " << box.Right << ", " << box.Bottom;
        }
        // Every pair is compared once, so any two overlapping items fail, whatever their kinds.
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i].What << " overlaps " << boxes[j].What;
            }
        }
    }
}

// A country across the map's edge from its continent lies outside its
// continent's hot spot, on its own land, which opens the continent instead.
TEST_F(WorldMapsTest, EveryLabelPointOpensItsOwnContinent) {
    // Every name in the generated lists must be a real country, so a misspelled entry fails rather
    // than being quietly ignored.
    std::set<std::string> exceptions(worldgen::WorldHotSpotExceptions.begin(), worldgen::WorldHotSpotExceptions.end());
    for (const std::string& name : exceptions) EXPECT_NE(CountryNamed(*World, name), 0) << name;
    std::set<std::string> byLand(worldgen::WorldHotSpotsByLand.begin(), worldgen::WorldHotSpotsByLand.end());
    for (const std::string& name : byLand) EXPECT_NE(CountryNamed(*World, name), 0) << name;
    ASSERT_FALSE(Masks[0].Owner.empty());
    for (int n = 1; n <= MaxCountries; ++n) {
        const CountryInfo& info = World->CountryInfos[n];
        // The first world seed is the label point; it stays in twips, since the hot spots are in
        // twips.
        const int x = info.WorldSeeds.X[1];
        const int y = info.WorldSeeds.Y[1];
        if (byLand.count(Name(*World, n))) {
            EXPECT_FALSE(InHotSpot(info.Continent, x, y))
                << Name(*World, n) << " at (" << x << ", " << y << ") lies inside its continent's hot spot";
            // Only here is the point rounded to pixels, to read the world mask.
            EXPECT_EQ(Masks[0].At(TwipsToPixelsRounded(x), TwipsToPixelsRounded(y)), n)
                << Name(*World, n) << " at (" << x << ", " << y << ") is not on its own land";
        } else if (exceptions.count(Name(*World, n))) {
            EXPECT_TRUE(InHotSpot(info.Continent, x, y))
                << Name(*World, n) << " at (" << x << ", " << y << ") lies outside its continent's hot spot";
        } else {
            // Any other country's point must open its own continent through the stacking order.
            EXPECT_EQ(HotSpotOpening(x, y), info.Continent) << Name(*World, n) << " at (" << x << ", " << y << ")";
        }
    }
}

TEST_F(WorldMapsTest, TheTenLinksJoinTheirCountriesInTheirSlots) {
    struct Link {
        int Continent;
        int Slot;
        const char* Gateway;
        int FarContinent;
        const char* Far;
    };
    // Every gateway appears again as the far country of the reverse link in the far continent, so
    // each crossing is checked from both ends.
    const Link links[] = {
        {1, 1, "United States", 5, "Japan"},     {1, 2, "Greenland", 4, "Iceland"},
        {1, 3, "Panama", 2, "Colombia"},         {2, 1, "Colombia", 1, "Panama"},
        {2, 2, "Brazil", 3, "Liberia"},          {2, 3, "Peru", 6, "French Polynesia"},
        {3, 1, "Morocco", 4, "Gibraltar"},       {3, 2, "Egypt", 5, "Israel"},
        {3, 3, "Mauritius", 6, "Australia"},     {3, 4, "Liberia", 2, "Brazil"},
        {4, 1, "Iceland", 1, "Greenland"},       {4, 2, "Ukraine", 5, "Russia"},
        {4, 3, "Gibraltar", 3, "Morocco"},       {5, 1, "Russia", 4, "Ukraine"},
        {5, 2, "Japan", 1, "United States"},     {5, 3, "Indonesia", 6, "Papua New Guinea"},
        {5, 4, "Israel", 3, "Egypt"},            {6, 1, "Papua New Guinea", 5, "Indonesia"},
        {6, 2, "French Polynesia", 2, "Peru"},   {6, 3, "Australia", 3, "Mauritius"},
    };
    // The slots named in the table; every other slot must equal a default link.
    std::set<std::pair<int, int>> used;
    for (const Link& link : links) {
        SCOPED_TRACE(std::string(link.Gateway) + " -> " + link.Far);
        used.insert({link.Continent, link.Slot});
        const ContinentLink& record = World->Continents[link.Continent].Links[link.Slot];
        EXPECT_EQ(Name(*World, record.GatewayCountry), link.Gateway);
        EXPECT_EQ(Name(*World, record.FarCountry), link.Far);
        // The far country must lie on the continent the table names.
        EXPECT_EQ(World->CountryInfos[record.FarCountry].Continent, link.FarContinent);
    }
    for (int c = 1; c <= MaxContinents; ++c) {
        for (int k = 1; k <= MaxContinentLinks; ++k) {
            if (!used.count({c, k})) {
                EXPECT_EQ(World->Continents[c].Links[k], ContinentLink{}) << c << ", " << k;
            }
        }
    }
}

TEST_F(WorldMapsTest, NamesArePrintableUniqueAndTheNeededOnesExist) {
    std::set<std::string> names;
    for (int n = 1; n <= MaxCountries; ++n) {
        const std::string name = Name(*World, n);
        EXPECT_FALSE(name.empty()) << n;
        // Only ASCII 0x20 to 0x7E passes; bytes of 0x80 and above fall outside it whether char is
        // signed or not.
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) << name;
        // insert reports false for a name already seen, so each duplicate fails once.
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    for (const char* needed : {"China", "Dominican Republic"}) EXPECT_TRUE(names.count(needed)) << needed;
}

TEST_F(WorldMapsTest, PopulationWealthAndAirFollowTheRules) {
    // Indexed by continent number; slot 0 is unused.
    std::array<int, MaxContinents + 1> middleWealth{};
    for (int n = 1; n <= MaxCountries; ++n) {
        const CountryInfo& info = World->CountryInfos[n];
        // China is the one country allowed a population index above 99.
        if (Name(*World, n) != "China") {
            EXPECT_LE(DerivePopIndex(info.Population), 99) << Name(*World, n);
        }
        EXPECT_GE(info.AirIndex, 0) << Name(*World, n);
        EXPECT_LE(info.AirIndex, 14720) << Name(*World, n);
        const int wealth = DeriveWealth(info.GDP, info.Population);
        // Each continent needs at least two countries of middle wealth, 20 to 40 inclusive.
        if (wealth >= 20 && wealth <= 40) ++middleWealth[info.Continent];
    }
    for (int c = 1; c <= MaxContinents; ++c) EXPECT_GE(middleWealth[c], 2) << World->Continents[c].Name.Trimmed();
}

TEST_F(WorldMapsTest, NoLandLockedCountryCanBeInvadedBySea) {
    // The countries of our world with no coast of their own.
    const char* landLocked[] = {
        "Bolivia", "Paraguay",
        "Botswana", "Burkina Faso", "Burundi", "Central African Republic", "Chad", "Eswatini", "Ethiopia",
        "Lesotho", "Malawi", "Mali", "Niger", "Rwanda", "South Sudan", "Uganda", "Zambia", "Zimbabwe",
        "Andorra", "Austria", "Belarus", "Czech Republic", "Hungary", "Kosovo", "Liechtenstein", "Luxembourg",
        "Moldova", "North Macedonia", "San Marino", "Serbia", "Slovakia", "Switzerland",
        "Afghanistan", "Armenia", "Azerbaijan", "Bhutan", "Kazakhstan", "Kyrgyzstan", "Laos", "Mongolia",
        "Nepal", "Tajikistan", "Turkmenistan", "Uzbekistan",
    };
    // Every land-locked country listed must be a country of the world and appear in the generated
    // list the game uses to refuse invasion by sea.
    const auto& refused = worldgen::LandLockedNames;
    for (const char* name : landLocked) {
        EXPECT_NE(CountryNamed(*World, name), 0) << name << " is not a country of the world";
        EXPECT_NE(std::find(refused.begin(), refused.end(), name), refused.end()) << name;
    }
}

}  // namespace

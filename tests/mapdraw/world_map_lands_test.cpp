// The country under a pixel of the world map picture, worked out from the
// loaded countries' seeds on the bare map.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <algorithm>
#include <deque>
#include <functional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "mapdraw/flood_fill.h"
#include "mapdraw/world_map_lands.h"
#include "platform/colour_value.h"
#include "platform/program_folder.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"
#include "support/world_mask.h"

namespace {

class WorldMapLands : public ::testing::Test {
protected:
    void SetUp() override {
        SavedAppPath = AppPath;
        AppPath = ProgramFolder();
        const WorldDataResult loaded = InitWorldData();
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
    }
    void TearDown() override { AppPath = SavedAppPath; }

    static int Named(const std::string& name) {
        for (int c = 1; c <= MaxCountries; ++c)
            if (CountryInfos[c].Name.Trimmed() == name) return c;
        return 0;
    }
    static QPoint LabelPixel(int c) {
        return {TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.X[1]),
                TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.Y[1])};
    }
    static int At(QPoint p) { return CountryAtWorldPixel(p.x(), p.y()); }

    std::string SavedAppPath;
};

TEST_F(WorldMapLands, LandNamesItsCountryFarFromItsPointAndTheSeaNoneAndOffThePictureNone) {
    const int saudi = Named("Saudi Arabia");
    const int russia = Named("Russia");
    ASSERT_GT(saudi, 0);
    ASSERT_GT(russia, 0);
    // Every country at its own point.
    for (int c = 1; c <= MaxCountries; ++c) EXPECT_EQ(At(LabelPixel(c)), c) << CountryInfos[c].Name.Trimmed();
    // Far from the point: the west of Saudi Arabia, Russia's far east, from
    // the map's mask.
    const QImage mask(QString(ZARVANIA_SOURCE_DIR) + "/tests/data/world_map_mask.png");
    ASSERT_EQ(mask.format(), QImage::Format_Grayscale16);
    const auto maskAt = [&mask](int x, int y) { return reinterpret_cast<const quint16*>(mask.constScanLine(y))[x]; };
    QPoint west(mask.width(), 0);
    QPoint east(-1, 0);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            if (maskAt(x, y) == saudi && x < west.x()) west = {x, y};
            if (maskAt(x, y) == russia && x > east.x()) east = {x, y};
        }
    EXPECT_EQ(At(west), saudi);
    EXPECT_EQ(At(east), russia);
    EXPECT_EQ(maskAt(5, 405), 0);  // the southern ocean
    EXPECT_EQ(At({5, 405}), 0);
    for (const QPoint off : {QPoint(-1, 100), QPoint(100, -1), QPoint(mask.width(), 100), QPoint(100, mask.height())})
        EXPECT_EQ(At(off), 0);
}

// The lands follow the seeds loaded now, as after loading another world.
TEST_F(WorldMapLands, LandFollowsTheSeedsWhenTheyChange) {
    const int a = Named("France");
    const int b = Named("Japan");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const QPoint france = LabelPixel(a);
    ASSERT_EQ(At(france), a);
    std::swap(CountryInfos[a].WorldSeeds, CountryInfos[b].WorldSeeds);
    EXPECT_EQ(At(france), b);
    std::swap(CountryInfos[a].WorldSeeds, CountryInfos[b].WorldSeeds);
    EXPECT_EQ(At(france), a);
    const SeedPoints seeds = CountryInfos[a].WorldSeeds;
    CountryInfos[a].WorldSeeds = {};
    EXPECT_EQ(At(france), 0);
    CountryInfos[a].WorldSeeds = seeds;
}

// The lines of the map against its mask: a line pixel beside a country's
// land belongs to the nearest land, and to nothing as land alone; lines
// joined to those belong to some land, islets drawn all in line that touch
// no land to none. The land and sea beside the lines stay as they were.
// (Land here is what the fills reach: a country's pieces beyond its seeds
// are not its land.)
TEST_F(WorldMapLands, ALinePixelBelongsToTheLandBesideItAndLoneIsletsToNone) {
    const std::vector<int> values = WorldMaskValues();
    ASSERT_FALSE(values.empty()) << "the world mask does not read";
    const auto index = [](QPoint p) { return static_cast<std::size_t>(p.y()) * WorldMaskWidth + p.x(); };
    const auto isLine = [&](QPoint p) {
        return p.x() >= 0 && p.y() >= 0 && p.x() < WorldMaskWidth && p.y() < WorldMaskHeight &&
               values[index(p)] == WorldMaskLine;
    };
    // Each lookup compares the loaded seeds: each pixel is asked once.
    std::vector<int> land(values.size(), -1);
    std::vector<int> bounds(values.size(), -1);
    const auto landAt = [&](QPoint p) {
        int& known = land[index(p)];
        if (known < 0) known = At(p);
        return known;
    };
    const auto boundedAt = [&](QPoint p) {
        int& known = bounds[index(p)];
        if (known < 0) known = CountryBoundedAtWorldPixel(p.x(), p.y());
        return known;
    };
    struct Faults {
        int Pixels = 0;
        QPoint First;
        void Note(QPoint p) {
            if (Pixels++ == 0) First = p;
        }
    };
    Faults wrong, landOnLine, joinedNobodys, isletsSomebodys, besideChanged;
    // The lines beside land, then those joined to them, corners too.
    std::vector<bool> joined(values.size(), false);
    std::deque<QPoint> open;
    for (const WorldLinePixel& line : WorldLinePixels(landAt)) {
        joined[index(line.At)] = true;
        open.push_back(line.At);
        const int bounded = boundedAt(line.At);
        if (std::find(line.Nearest.begin(), line.Nearest.end(), bounded) == line.Nearest.end()) wrong.Note(line.At);
    }
    ASSERT_GT(open.size(), 11000u);
    while (!open.empty()) {
        const QPoint p = open.front();
        open.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q(p.x() + dx, p.y() + dy);
                if (!isLine(q) || joined[index(q)]) continue;
                joined[index(q)] = true;
                open.push_back(q);
            }
    }
    int islets = 0;
    std::vector<bool> beside(values.size(), false);
    for (int y = 0; y < WorldMaskHeight; ++y)
        for (int x = 0; x < WorldMaskWidth; ++x) {
            const QPoint p(x, y);
            if (!isLine(p)) continue;
            const int bounded = boundedAt(p);
            if (landAt(p) != 0) landOnLine.Note(p);
            if (joined[index(p)] && bounded == 0) joinedNobodys.Note(p);
            if (!joined[index(p)]) {
                ++islets;
                if (bounded != 0) isletsSomebodys.Note(p);
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint q(x + dx, y + dy);
                    if (q.x() < 0 || q.y() < 0 || q.x() >= WorldMaskWidth || q.y() >= WorldMaskHeight || isLine(q) ||
                        beside[index(q)])
                        continue;
                    beside[index(q)] = true;
                    if (boundedAt(q) != landAt(q)) besideChanged.Note(q);
                }
        }
    for (const auto& [what, faults] :
         {std::pair<const char*, const Faults&>{"line pixels beside land given to land not nearest", wrong},
          {"line pixels taken for land", landOnLine},
          {"line pixels joined to land nobody's", joinedNobodys},
          {"pixels of lone islets a country's", isletsSomebodys},
          {"pixels beside the lines not as they were", besideChanged}})
        EXPECT_EQ(faults.Pixels, 0) << what << ", the first at (" << faults.First.x() << ", " << faults.First.y()
                                    << ")";
    EXPECT_GT(islets, 0);
}

// The lands as they were first worked out, plainly and at full size: the
// picture filled from every country's seeds in turn, then the lines given
// to their land by a shortest-path search over every pixel with a priority
// queue, the nearest first and, as near, the lowest pixel; a line pixel
// keeps the land of the first that reached it nearest.
struct PlainLands {
    int Width = 0;
    std::vector<int> Land;
    std::vector<int> Bounded;
    std::vector<bool> Lines;
};

PlainLands WorkOutPlainly() {
    QImage map = ResourcePicture(148).convertToFormat(QImage::Format_RGB32);
    const int width = map.width();
    const int height = map.height();
    PlainLands lands;
    lands.Width = width;
    lands.Land.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const QRgb border = ColourToQt(BorderColour).rgb();
    std::vector<FillSpan> spans;
    for (int c = 1; c <= LoadedCountries(); ++c) {
        const SeedPoints& seeds = CountryInfos[c].WorldSeeds;
        for (std::size_t k = 1; k <= MaxSeedPoints && seeds.X[k] != 0; ++k) {
            spans.clear();
            FloodFill(map, QPoint(TwipsToPixelsRounded(seeds.X[k]), TwipsToPixelsRounded(seeds.Y[k])),
                      border ^ 0xFFFFFFu, border, &spans);
            for (const FillSpan& span : spans)
                for (int x = span.Left; x <= span.Right; ++x)
                    lands.Land[static_cast<std::size_t>(span.Y) * static_cast<std::size_t>(width) + x] = c;
        }
    }
    lands.Bounded = lands.Land;
    const QImage bare = ResourcePicture(148).convertToFormat(QImage::Format_RGB32);
    std::vector<bool>& lines = lands.Lines;
    lines.assign(lands.Land.size(), false);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
        for (int x = 0; x < width; ++x)
            lines[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = ((row[x] ^ border) & 0xFFFFFFu) == 0;
    }
    const auto line = [&](int x, int y) { return lines[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; };
    using Reach = std::pair<int, std::size_t>;
    std::priority_queue<Reach, std::vector<Reach>, std::greater<>> front;
    std::vector<int> distance(lands.Land.size(), -1);
    const auto spread = [&](int x, int y, int from, int country) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height || !line(nx, ny)) continue;
                const std::size_t at = static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) + nx;
                const int reach = from + (dx != 0 && dy != 0 ? 7 : 5);
                if (distance[at] >= 0 && distance[at] <= reach) continue;
                distance[at] = reach;
                lands.Bounded[at] = country;
                front.push({reach, at});
            }
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const int c = lands.Land[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x])
                spread(x, y, 0, c);
    while (!front.empty()) {
        const auto [reach, at] = front.top();
        front.pop();
        if (reach != distance[at]) continue;
        spread(static_cast<int>(at % static_cast<std::size_t>(width)),
               static_cast<int>(at / static_cast<std::size_t>(width)), reach, lands.Bounded[at]);
    }
    return lands;
}

// The lands kept small answer as the plain ones: of the
// world as loaded, and of seeds that make a country fill over another's
// land (a later one's, which takes it back, and an earlier one's), sit on a
// line or lie off the picture.
TEST_F(WorldMapLands, EveryPixelAnswersAsThePlainWorkingOut) {
    const int france = Named("France");
    const int japan = Named("Japan");
    ASSERT_GT(france, 0);
    ASSERT_GT(japan, 0);
    const auto addSeed = [](int c, QPoint twips) {
        SeedPoints& seeds = CountryInfos[c].WorldSeeds;
        std::size_t k = 1;
        while (k < MaxSeedPoints && seeds.X[k] != 0) ++k;
        seeds.X[k] = static_cast<std::int16_t>(twips.x());
        seeds.Y[k] = static_cast<std::int16_t>(twips.y());
    };
    const auto seedOf = [](int c) { return QPoint(CountryInfos[c].WorldSeeds.X[1], CountryInfos[c].WorldSeeds.Y[1]); };
    const std::vector<WorldLinePixel> lines = WorldLinePixels();
    ASSERT_FALSE(lines.empty());
    const QPoint onLine(lines.front().At.x() * 15, lines.front().At.y() * 15);
    struct Case {
        const char* What;
        std::function<void()> Change;
    };
    const std::vector<Case> cases = {
        {"the world as loaded", [] {}},
        {"countries seeded in each other's land, on a line and off the picture",
         [&] {
             addSeed(france, seedOf(japan));
             addSeed(france, onLine);
             addSeed(japan, seedOf(france));
             addSeed(japan, QPoint(30000, 3000));
         }},
    };
    const SeedPoints franceSeeds = CountryInfos[france].WorldSeeds;
    const SeedPoints japanSeeds = CountryInfos[japan].WorldSeeds;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        CountryInfos[france].WorldSeeds = franceSeeds;
        CountryInfos[japan].WorldSeeds = japanSeeds;
        k.Change();
        const PlainLands plain = WorkOutPlainly();
        const int height = static_cast<int>(plain.Land.size()) / plain.Width;
        // Each lookup compares the loaded seeds, so not every pixel is
        // asked: the lines and the pixels beside them, where the lands
        // meet, and every fifth pixel of every fifth row elsewhere, as a
        // fill takes a whole region.
        const auto index = [&](int x, int y) {
            return static_cast<std::size_t>(y) * static_cast<std::size_t>(plain.Width) + static_cast<std::size_t>(x);
        };
        const auto nearLine = [&](int x, int y) {
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(plain.Width - 1, x + 1); ++nx)
                    if (plain.Lines[index(nx, ny)]) return true;
            return false;
        };
        int wrongLand = 0;
        int wrongBounded = 0;
        int asked = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < plain.Width; ++x) {
                if ((x % 5 != 0 || y % 5 != 0) && !nearLine(x, y)) continue;
                ++asked;
                const std::size_t at = index(x, y);
                const bool land = CountryAtWorldPixel(x, y) != plain.Land[at];
                const bool bounded = CountryBoundedAtWorldPixel(x, y) != plain.Bounded[at];
                wrongLand += land ? 1 : 0;
                wrongBounded += bounded ? 1 : 0;
                if ((land || bounded) && first.x() < 0) first = {x, y};
            }
        EXPECT_GT(asked, 50000);
        EXPECT_EQ(wrongLand, 0) << "the first at (" << first.x() << ", " << first.y() << ")";
        EXPECT_EQ(wrongBounded, 0) << "the first at (" << first.x() << ", " << first.y() << ")";
    }
}

}  // namespace

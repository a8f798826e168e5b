#include "mapdraw/world_map_lands.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/colour_value.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/world_tables.h"

namespace {
constexpr int WorldMapPicture = 148;

// The answers are kept small, as they stay in memory for the program's
// life: each row as runs of one country (the lines given to the land they
// bound, so a run ends only where the land does), and one bit a pixel for
// the lines themselves, which are no country's land.
struct Lands {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> RowRuns;  // row y's runs are RowRuns[y] .. RowRuns[y + 1] - 1
    std::vector<std::uint16_t> RunEnds;  // the column just past each run
    std::vector<std::uint8_t> RunCountries;  // countries fit a byte
    std::vector<bool> Line;  // per pixel, row by row: of the drawn lines
    // What they were worked out from, besides the picture.
    std::vector<SeedPoints> Seeds;  // element c - 1 for country c
    std::int32_t Border = 0;
    bool Made = false;

    // Asked at every mouse move, so it compares in place, a country's
    // seeds at once: their bytes are all they hold.
    bool Current() const {
        static_assert(std::has_unique_object_representations_v<SeedPoints>);
        const auto loaded = static_cast<std::size_t>(LoadedCountries());
        if (!Made || Border != BorderColour || Seeds.size() != loaded) return false;
        for (std::size_t c = 1; c <= loaded; ++c)
            if (std::memcmp(&CountryInfos[c].WorldSeeds, &Seeds[c - 1], sizeof(SeedPoints)) != 0) return false;
        return true;
    }

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x);
    }

    // The country of the run that holds (x, y), lines given to their land.
    int Bounded(int x, int y) const {
        if (!Inside(x, y)) return 0;
        const auto first = RunEnds.begin() + RowRuns[static_cast<std::size_t>(y)];
        const auto last = RunEnds.begin() + RowRuns[static_cast<std::size_t>(y) + 1];
        const auto run = std::upper_bound(first, last, static_cast<std::uint16_t>(x));
        return run == last ? 0 : RunCountries[static_cast<std::size_t>(run - RunEnds.begin())];
    }
    int Land(int x, int y) const { return Inside(x, y) && !Line[Index(x, y)] ? Bounded(x, y) : 0; }

    void WorkOut() {
        static_assert(MaxCountries <= 255);
        const auto loaded = static_cast<std::size_t>(LoadedCountries());
        Seeds.assign(loaded, {});
        for (std::size_t c = 1; c <= loaded; ++c) Seeds[c - 1] = CountryInfos[c].WorldSeeds;
        Border = BorderColour;
        Made = true;
        FindLines();
        // One byte a pixel while the work lasts: the country of each pixel
        // of land, then of each pixel of the lines.
        std::vector<std::uint8_t> country(Line.size(), 0);
        FillLands(country, loaded);
        GiveLinesToTheirLand(country);
        KeepRuns(country);
    }

    // The pixels of the border colour (compared on red, green and blue),
    // read from the picture, which goes again at once.
    void FindLines() {
        QImage map = ResourcePicture(WorldMapPicture);
        if (map.format() != QImage::Format_RGB32 && map.format() != QImage::Format_ARGB32 &&
            map.format() != QImage::Format_ARGB32_Premultiplied)
            map.convertTo(QImage::Format_RGB32);
        Width = std::min(map.width(), 0xFFFF);
        Height = map.height();
        Line.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), false);
        const QRgb border = ColourToQt(Border).rgb() & 0xFFFFFFu;
        for (int y = 0; y < Height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(map.constScanLine(y));
            for (int x = 0; x < Width; ++x) Line[Index(x, y)] = (row[x] & 0xFFFFFFu) == border;
        }
    }

    // Each country's land is what a border-mode fill from its world seeds
    // reaches, as the painters fill it: every pixel 4-connected to the seed
    // that is not of the lines; a seed off the picture or on a line fills
    // nothing, and later countries fill over earlier ones. A fill always
    // takes a whole region, so a region is all one country or none, and a
    // fill walks the pixels not its own yet.
    void FillLands(std::vector<std::uint8_t>& country, std::size_t loaded) const {
        struct Span {
            int X;
            int Y;
        };
        std::vector<Span> pending;
        for (std::size_t c = 1; c <= loaded; ++c) {
            const auto own = static_cast<std::uint8_t>(c);
            const auto open = [&](int x, int y) {
                const std::size_t at = Index(x, y);
                return !Line[at] && country[at] != own;
            };
            const SeedPoints& seeds = Seeds[c - 1];
            for (std::size_t k = 1; k <= MaxSeedPoints && seeds.X[k] != 0; ++k) {
                const int sx = TwipsToPixelsRounded(seeds.X[k]);
                const int sy = TwipsToPixelsRounded(seeds.Y[k]);
                if (!Inside(sx, sy) || !open(sx, sy)) continue;
                pending.assign(1, {sx, sy});
                while (!pending.empty()) {
                    const Span from = pending.back();
                    pending.pop_back();
                    if (!open(from.X, from.Y)) continue;
                    int left = from.X;
                    while (left > 0 && open(left - 1, from.Y)) --left;
                    int right = from.X;
                    while (right + 1 < Width && open(right + 1, from.Y)) ++right;
                    std::fill(country.begin() + static_cast<std::ptrdiff_t>(Index(left, from.Y)),
                              country.begin() + static_cast<std::ptrdiff_t>(Index(right, from.Y)) + 1, own);
                    // One seed for each open stretch above and below.
                    for (const int y : {from.Y - 1, from.Y + 1}) {
                        if (y < 0 || y >= Height) continue;
                        for (int x = left; x <= right; ++x)
                            if (open(x, y) && (x == left || !open(x - 1, y))) pending.push_back({x, y});
                    }
                }
            }
        }
    }

    // A pixel of the coast and border lines belongs to the land nearest to
    // it along the lines: a line beside a country's land is that country's
    // (for two lands as near, the first beside it: above, left, right,
    // below, then the corners in the same order); where lines meet, or a
    // line runs thick, the land the shortest way along them. Islets drawn
    // all in line, touching no country's land, stay with the sea. Distances
    // count 5 a step across and 7 corner to corner.
    //
    // The lines are reached nearest first, a distance at a time, and each
    // distance in pixel order; a line pixel takes the land of the first
    // that reached it at its distance. Steps are 5 or 7 long, so the
    // pixels reached lie at most 7 ahead: eight lists in turn hold them.
    void GiveLinesToTheirLand(std::vector<std::uint8_t>& country) const {
        struct Reach {
            std::uint32_t At;
            std::uint8_t Country;
        };
        std::array<std::vector<Reach>, 8> ahead;
        const auto reached = [&](std::size_t at) { return country[at] != 0; };
        // The lines beside the land.
        constexpr int Across[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        constexpr int Corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        const auto landBeside = [&](int x, int y, const int (&steps)[4][2]) -> std::uint8_t {
            for (const auto& step : steps) {
                const int nx = x + step[0];
                const int ny = y + step[1];
                if (!Inside(nx, ny)) continue;
                const std::size_t at = Index(nx, ny);
                if (!Line[at] && country[at] != 0) return country[at];
            }
            return 0;
        };
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                if (!Line[Index(x, y)]) continue;
                if (const std::uint8_t c = landBeside(x, y, Across)) {
                    ahead[5].push_back({static_cast<std::uint32_t>(Index(x, y)), c});
                } else if (const std::uint8_t d = landBeside(x, y, Corners)) {
                    ahead[7].push_back({static_cast<std::uint32_t>(Index(x, y)), d});
                }
            }
        std::vector<Reach> now;
        for (int distance = 5;; ++distance) {
            now.swap(ahead[static_cast<std::size_t>(distance % 8)]);
            ahead[static_cast<std::size_t>(distance % 8)].clear();
            if (now.empty()) {
                if (std::all_of(ahead.begin(), ahead.end(), [](const auto& list) { return list.empty(); })) break;
                continue;
            }
            std::stable_sort(now.begin(), now.end(), [](const Reach& a, const Reach& b) { return a.At < b.At; });
            for (const Reach& r : now) {
                if (reached(r.At)) continue;
                country[r.At] = r.Country;
                const int x = static_cast<int>(r.At % static_cast<std::uint32_t>(Width));
                const int y = static_cast<int>(r.At / static_cast<std::uint32_t>(Width));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if ((dx == 0 && dy == 0) || !Inside(nx, ny)) continue;
                        const std::size_t at = Index(nx, ny);
                        if (!Line[at] || reached(at)) continue;
                        const int step = dx != 0 && dy != 0 ? 7 : 5;
                        ahead[static_cast<std::size_t>((distance + step) % 8)].push_back(
                            {static_cast<std::uint32_t>(at), r.Country});
                    }
            }
            now.clear();
        }
    }

    // The rows as runs, the work table's bytes given back.
    void KeepRuns(const std::vector<std::uint8_t>& country) {
        std::size_t runs = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (x + 1 == Width || country[Index(x, y)] != country[Index(x + 1, y)]) ++runs;
        RowRuns.assign(static_cast<std::size_t>(Height) + 1, 0);
        RunEnds.clear();
        RunEnds.shrink_to_fit();
        RunEnds.reserve(runs);
        RunCountries.clear();
        RunCountries.shrink_to_fit();
        RunCountries.reserve(runs);
        for (int y = 0; y < Height; ++y) {
            RowRuns[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(RunEnds.size());
            for (int x = 0; x < Width; ++x) {
                if (x + 1 != Width && country[Index(x, y)] == country[Index(x + 1, y)]) continue;
                RunEnds.push_back(static_cast<std::uint16_t>(x + 1));
                RunCountries.push_back(country[Index(x, y)]);
            }
        }
        RowRuns[static_cast<std::size_t>(Height)] = static_cast<std::uint32_t>(RunEnds.size());
    }
};

Lands& KeptLands() {
    static Lands lands;
    return lands;
}

Lands& CurrentLands() {
    Lands& lands = KeptLands();
    if (!lands.Current()) lands.WorkOut();
    return lands;
}
}  // namespace

void WorkOutWorldLands() { CurrentLands(); }

bool WorldLandsWorkedOut() { return KeptLands().Current(); }

int CountryAtWorldPixel(int x, int y) { return CurrentLands().Land(x, y); }

int CountryBoundedAtWorldPixel(int x, int y) { return CurrentLands().Bounded(x, y); }

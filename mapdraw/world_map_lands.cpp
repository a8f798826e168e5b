#include "mapdraw/world_map_lands.h"

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <type_traits>
#include <utility>
#include <vector>

#include "mapdraw/flood_fill.h"
#include "platform/colour_value.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/world_tables.h"

namespace {
constexpr int WorldMapPicture = 148;

struct Lands {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Owner;  // per pixel, row by row; countries fit a byte
    // The same, with each pixel of the lines given to the land it bounds.
    std::vector<std::uint8_t> Bounded;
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

    void WorkOut() {
        static_assert(MaxCountries <= 255);
        const auto loaded = static_cast<std::size_t>(LoadedCountries());
        Seeds.assign(loaded, {});
        for (std::size_t c = 1; c <= loaded; ++c) Seeds[c - 1] = CountryInfos[c].WorldSeeds;
        Border = BorderColour;
        Made = true;
        QImage map = ResourcePicture(WorldMapPicture).convertToFormat(QImage::Format_RGB32);
        Width = map.width();
        Height = map.height();
        Owner.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
        const QRgb border = ColourToQt(Border).rgb();
        // Any colour but the border's: a border-mode fill walks a region
        // whatever colour it has. Later countries fill over earlier ones, as
        // the painters' do.
        const QRgb fill = border ^ 0xFFFFFFu;
        std::vector<FillSpan> spans;
        for (std::size_t c = 1; c <= loaded; ++c) {
            const SeedPoints& seeds = Seeds[c - 1];
            for (std::size_t k = 1; k <= MaxSeedPoints && seeds.X[k] != 0; ++k) {
                spans.clear();
                FloodFill(map, QPoint(TwipsToPixelsRounded(seeds.X[k]), TwipsToPixelsRounded(seeds.Y[k])), fill,
                          border, &spans);
                for (const FillSpan& span : spans) {
                    std::uint8_t* row = Owner.data() + static_cast<std::size_t>(span.Y) * static_cast<std::size_t>(Width);
                    std::fill(row + span.Left, row + span.Right + 1, static_cast<std::uint8_t>(c));
                }
            }
        }
        GiveLinesToTheirLand(map, border);
    }

    // A pixel of the coast and border lines belongs to the land nearest to
    // it along the lines: a line beside a country's land is that country's
    // (for two lands as near, either); where lines meet, or a line runs
    // thick, the land the shortest way along them. Islets drawn all in line,
    // touching no country's land, stay with the sea. Distances count 5 a
    // step across and 7 corner to corner.
    void GiveLinesToTheirLand(const QImage& map, QRgb border) {
        Bounded = Owner;
        const auto index = [this](int x, int y) {
            return static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x);
        };
        std::vector<bool> line(Owner.size(), false);
        for (int y = 0; y < Height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(map.constScanLine(y));
            for (int x = 0; x < Width; ++x) line[index(x, y)] = ((row[x] ^ border) & 0xFFFFFFu) == 0;
        }
        using Reach = std::pair<int, std::size_t>;  // distance, pixel
        std::priority_queue<Reach, std::vector<Reach>, std::greater<>> front;
        std::vector<int> distance(Owner.size(), -1);
        // Every step from (x, y) onto a line pixel not yet reached nearer.
        const auto spread = [&](int x, int y, int from, std::uint8_t country) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
                    const std::size_t at = index(nx, ny);
                    if (!line[at]) continue;
                    const int reach = from + (dx != 0 && dy != 0 ? 7 : 5);
                    if (distance[at] >= 0 && distance[at] <= reach) continue;
                    distance[at] = reach;
                    Bounded[at] = country;
                    front.push({reach, at});
                }
        };
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (const std::uint8_t country = Owner[index(x, y)]) spread(x, y, 0, country);
        while (!front.empty()) {
            const auto [reach, at] = front.top();
            front.pop();
            if (reach != distance[at]) continue;  // reached nearer since
            spread(static_cast<int>(at % static_cast<std::size_t>(Width)),
                   static_cast<int>(at / static_cast<std::size_t>(Width)), reach, Bounded[at]);
        }
    }
};

Lands& CurrentLands() {
    static Lands lands;
    if (!lands.Current()) lands.WorkOut();
    return lands;
}

int Lookup(const std::vector<std::uint8_t>& table, int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return table[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}
}  // namespace

int CountryAtWorldPixel(int x, int y) {
    const Lands& lands = CurrentLands();
    return Lookup(lands.Owner, lands.Width, lands.Height, x, y);
}

int CountryBoundedAtWorldPixel(int x, int y) {
    const Lands& lands = CurrentLands();
    return Lookup(lands.Bounded, lands.Width, lands.Height, x, y);
}

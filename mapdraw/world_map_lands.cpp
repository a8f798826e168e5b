#include "mapdraw/world_map_lands.h"

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    // What they were worked out from, besides the picture.
    std::vector<SeedPoints> Seeds;  // element c - 1 for country c
    std::int32_t Border = 0;
    bool Made = false;

    // Asked at every mouse move, so it compares in place.
    bool Current() const {
        const auto loaded = static_cast<std::size_t>(LoadedCountries());
        if (!Made || Border != BorderColour || Seeds.size() != loaded) return false;
        for (std::size_t c = 1; c <= loaded; ++c)
            if (!(CountryInfos[c].WorldSeeds == Seeds[c - 1])) return false;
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
    }
};
}  // namespace

int CountryAtWorldPixel(int x, int y) {
    static Lands lands;
    if (!lands.Current()) lands.WorkOut();
    if (x < 0 || y < 0 || x >= lands.Width || y >= lands.Height) return 0;
    return lands.Owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(lands.Width) + static_cast<std::size_t>(x)];
}

// The country under a pixel of the world map picture, worked out from the
// loaded countries' seeds on the bare map.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <string>
#include <utility>

#include "mapdraw/world_map_lands.h"
#include "platform/program_folder.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"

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

}  // namespace

// The world map's continent hot spots in the assembled program, on the
// generated world: every click goes to the window through the window system
// and reaches a hot spot only as the window's own routing lets it.
#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <string>
#include <vector>

#include "assembled_program.h"
#include "rules/game_state.h"
#include "rules/world_tables.h"
#include "support/world_mask.h"

namespace {

class WorldMapHotSpots : public AssembledProgramTest {
protected:
    WorldMapHotSpots() : AssembledProgramTest(true) {}

    BoxAnswerer Answerer;
};

TEST_F(WorldMapHotSpots, AClickAtEveryCountrysLabelPointOpensItsOwnContinent) {
    StartLocalGame();
    ASSERT_EQ(CurrentPlayer, 1);
    ClickThroughWindow(Window->ComLocalTurn);
    ASSERT_TRUE(Window->ContinentImages[1]->isEnabled());
    int checked = 0;
    for (int c = 1; c <= MaxCountries; ++c) {
        const std::string name = CountryInfos[c].Name.Trimmed();
        SCOPED_TRACE(name);
        const int continent = CountryInfos[c].Continent;
        const QPoint at = LabelPointOf(c);
        QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, at);
        CountMap* map = LoadedCountMap();
        if (!map || !map->isVisible()) {
            const QWidget* under = Window->childAt(at);
            ADD_FAILURE() << "opened nothing; under the point: "
                          << (under ? under->objectName().toStdString() : std::string("nothing"));
            continue;
        }
        EXPECT_EQ(map->LabelContName->text().toStdString(), Continents[continent].Name.Trimmed());
        EXPECT_EQ(ShownContinentFirst, Continents[continent].FirstCountry);
        ClickThroughWindow(map->Com_To_World_Map);
        ASSERT_FALSE(map->isVisible());
        ASSERT_TRUE(Window->isEnabled());
        ++checked;
    }
    EXPECT_EQ(checked, MaxCountries);
}

// Not only near its label point: a click anywhere on a country mostly opens
// its own continent too (the middle of Greenland, Siberia, Patagonia).
TEST_F(WorldMapHotSpots, MostOfEveryContinentsLandOpensIt) {
    StartLocalGame();
    ClickThroughWindow(Window->ComLocalTurn);
    const std::vector<int> mask = WorldMask();
    ASSERT_EQ(mask.size(), static_cast<std::size_t>(WorldMaskWidth) * WorldMaskHeight);
    std::array<int, 7> land{};
    std::array<int, 7> own{};
    for (int y = 0; y < WorldMaskHeight; ++y)
        for (int x = 0; x < WorldMaskWidth; ++x) {
            const int c = mask[static_cast<std::size_t>(y) * WorldMaskWidth + x];
            if (c == 0) continue;
            const auto continent = static_cast<std::size_t>(CountryInfos[c].Continent);
            ++land[continent];
            // The widget a click there reaches.
            if (Window->childAt(Window->Picture1->mapTo(Window, QPoint(x, y))) == Window->ContinentImages[continent])
                ++own[continent];
        }
    for (std::size_t k = 1; k <= 6; ++k) {
        SCOPED_TRACE(Continents[k].Name.Trimmed());
        ASSERT_GT(land[k], 0);
        EXPECT_GE(100.0 * own[k] / land[k], 85.0);
    }
}

}  // namespace

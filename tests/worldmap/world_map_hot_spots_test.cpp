// The world map's continent hot spots in the assembled program, on the
// generated world: every click goes to the window through the window system
// and reaches a hot spot only as the window's own routing lets it.
#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "assembled_program.h"
#include "platform/twips.h"
#include "rules/game_state.h"
#include "rules/world_tables.h"

namespace {

class WorldMapHotSpots : public AssembledProgramTest {
protected:
    WorldMapHotSpots() : AssembledProgramTest(true) {}

    // The window's point of country c's label point on the map.
    QPoint LabelPointOf(int c) const {
        const QPoint inMap(TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.X[1]),
                           TwipsToPixelsRounded(CountryInfos[c].WorldSeeds.Y[1]));
        return Window->Picture1->mapTo(Window, inMap);
    }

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

}  // namespace

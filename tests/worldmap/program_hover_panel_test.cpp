// The continent window's hover panel in the assembled program: the pointer
// moved through the window system rests on a country button until the panel
// shows, then leaves the window, or the window closes and opens again.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>

#include "assembled_program.h"
#include "rules/game_state.h"
#include "rules/world_tables.h"

namespace {

class ProgramHoverPanel : public AssembledProgramTest {
protected:
    ProgramHoverPanel() : AssembledProgramTest(true) {}

    // General 1's turn in a local game, his continent opened from the army
    // pointer.
    CountMap* OpenHisContinent() {
        StartLocalGame();
        EXPECT_EQ(CurrentPlayer, 1);
        ClickThroughWindow(Window->ComLocalTurn);
        EXPECT_TRUE(Window->LabelPoint->isVisible());
        ClickThroughWindow(Window->LabelPoint);
        CountMap* map = LoadedCountMap();
        EXPECT_TRUE(map && map->isVisible());
        return map;
    }

    // The pointer rests on country button i until the panel shows.
    static bool RestOn(CountMap& map, int i) {
        QLabel* button = map.CountryButton(i);
        if (!button) return false;
        QTest::mouseMove(map.windowHandle(), button->mapTo(&map, button->rect().center()));
        return QTest::qWaitFor([&map] { return PanelShown(map); }, 3000);
    }

    static bool PanelShown(const CountMap& map) {
        return map.FrameIndIntel->isVisibleTo(&map) || map.ImageArrowLeft->isVisibleTo(&map) ||
               map.ImageArrowRight->isVisibleTo(&map);
    }

    BoxAnswerer Answerer;
};

TEST_F(ProgramHoverPanel, ThePanelGoesWhenThePointerLeavesTheWindowAndWhenTheWindowCloses) {
    CountMap* map = OpenHisContinent();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(RestOn(*map, 1));
    // Out of the window, onto the world map beneath: the counts the panel
    // shows would no longer be watched.
    QTest::mouseMove(Window->windowHandle(), QPoint(2, 2));
    EXPECT_FALSE(PanelShown(*map)) << "after the pointer left the window";

    ASSERT_TRUE(RestOn(*map, 1));
    const int continent = CountryInfos[ShownContinentFirst].Continent;
    ClickThroughWindow(map->Com_To_World_Map);
    ASSERT_FALSE(map->isVisible());
    // The same continent again from its hot spot, the pointer kept off the map.
    QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, LabelPointOf(ShownContinentFirst));
    map = LoadedCountMap();
    ASSERT_TRUE(map && map->isVisible());
    ASSERT_EQ(CountryInfos[ShownContinentFirst].Continent, continent);
    EXPECT_FALSE(PanelShown(*map)) << "after the window closed and opened again";
}

}  // namespace

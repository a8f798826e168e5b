#include <gtest/gtest.h>

#include "rules/world_map_view.h"

TEST(WorldMapView, XXLeavesACaptionAndEmptyClearsIt) {
    RecordingWorldMapView view;
    InstallWorldMapView(&view);
    SetStatusLabels("Thinking...", "Peru", "Chile", " 3", " 7");
    SetStatusLabels("", "XX", "XX", "XX", "XX");
    SetStatusLabels("XX", "xx", "XX ", "XX", "XX");
    InstallWorldMapView(nullptr);
    EXPECT_EQ(view.LabelStatusBottom, "");
    EXPECT_EQ(view.Label_Comp_Attackee, "xx");
    EXPECT_EQ(view.Label_Comp_Attacker, "XX ");
    EXPECT_EQ(view.Label_Attackee_Armies, " 3");
    EXPECT_EQ(view.Label_Attacker_Armies, " 7");
    EXPECT_EQ(view.StatusCalls.size(), 3u);
}

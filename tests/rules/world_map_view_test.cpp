/*
 * Checks how the world map view turns requests into single writes on the window. SetStatusLabels
 * treats the exact text "XX" as "keep" and writes every other caption, ShowLocalTurnPanel empties
 * each of its labels once, and EnableContinents switches, hides the hover marks, then repaints.
 * WriteLog overrides the protected write hooks and Refresh to log each call in order, then
 * forwards it to RecordingWorldMapView so the recorded label state stays current.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/world_map_view.h"

namespace {

// Sees only the single writes that reach a view, as the real window does.
class WriteLog : public RecordingWorldMapView {
public:
    // One entry per caption actually written, in call order, with the caption it went to.
    std::vector<std::pair<StatusCaption, std::string>> Captions;
    struct PanelWrite {
        LocalTurnLabel Label;
        int Row;
        std::string Caption;
        bool Visible;
    };
    std::vector<PanelWrite> Panel;
    std::vector<std::string> Steps;

    void Refresh() override {
        Steps.push_back("refresh");
        RecordingWorldMapView::Refresh();
    }

protected:
    void WriteStatusCaption(StatusCaption which, const std::string& text) override {
        Captions.emplace_back(which, text);
        RecordingWorldMapView::WriteStatusCaption(which, text);
    }
    void WriteLocalTurnLabel(LocalTurnLabel label, int row, const std::string& caption, bool visible) override {
        Panel.push_back({label, row, caption, visible});
        RecordingWorldMapView::WriteLocalTurnLabel(label, row, caption, visible);
    }
    void WriteContinentsEnabled(bool enable) override {
        Steps.push_back(enable ? "enable" : "disable");
        RecordingWorldMapView::WriteContinentsEnabled(enable);
    }
    void HideHoverMarks() override {
        Steps.push_back("hide marks");
        RecordingWorldMapView::HideHoverMarks();
    }
};

// Only the exact two capitals keep a caption: lowercase, a trailing space, mixed case, empty and
// any other text are written. Each text is tried in each of the five argument places with XX
// everywhere else, so exactly one write must appear, to the caption whose enum value equals the
// place.
TEST(WorldMapView, OnlyExactXXKeepsACaption) {
    struct Case {
        std::string Text;
        bool Written;
    };
    const Case cases[] = {{"XX", false}, {"", true}, {"xx", true}, {"XX ", true}, {"Xx", true}, {"Peru", true}};
    for (int place = 0; place < 5; ++place) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(place) + " '" + c.Text + "'");
            WriteLog view;
            std::string args[5] = {"XX", "XX", "XX", "XX", "XX"};
            args[place] = c.Text;
            view.SetStatusLabels(args[0], args[1], args[2], args[3], args[4]);
            if (c.Written) {
                ASSERT_EQ(view.Captions.size(), 1u);
                EXPECT_EQ(static_cast<int>(view.Captions[0].first), place);
                EXPECT_EQ(view.Captions[0].second, c.Text);
            } else {
                EXPECT_TRUE(view.Captions.empty());
            }
            EXPECT_EQ(KeepsStatusCaption(c.Text), !c.Written);
        }
    }
}

TEST(WorldMapView, XXLeavesACaptionAndEmptyClearsIt) {
    RecordingWorldMapView view;
    InstallWorldMapView(&view);
    // The first call sets all five captions and the second empties only the bottom one. The third
    // keeps that empty bottom caption while writing "xx" and "XX " verbatim. The army captions
    // keep " 3" and " 7" from the first call.
    SetStatusLabels("Thinking...", "Peru", "Chile", " 3", " 7");
    SetStatusLabels("", "XX", "XX", "XX", "XX");
    SetStatusLabels("XX", "xx", "XX ", "XX", "XX");
    // Uninstalled before the local view goes out of scope, so the global hook does not outlive it.
    InstallWorldMapView(nullptr);
    EXPECT_EQ(view.LabelStatusBottom, "");
    EXPECT_EQ(view.Label_Comp_Attackee, "xx");
    EXPECT_EQ(view.Label_Comp_Attacker, "XX ");
    EXPECT_EQ(view.Label_Attackee_Armies, " 3");
    EXPECT_EQ(view.Label_Attacker_Armies, " 7");
    // StatusCalls counts calls, not writes, so it is three even though the later calls write fewer
    // captions.
    EXPECT_EQ(view.StatusCalls.size(), 3u);
}

TEST(WorldMapView, LocalTurnPanelEmptiesEachOfItsTwentyThreeLabelsOnce) {
    for (bool visible : {true, false}) {
        WriteLog view;
        view.ShowLocalTurnPanel(visible);
        // A label is identified by its kind and row, so a set of those pairs as large as the write
        // count shows that no label was written twice.
        ASSERT_EQ(static_cast<int>(view.Panel.size()), LocalTurnPanelLabels);
        std::set<std::pair<int, int>> labels;
        for (const auto& write : view.Panel) {
            EXPECT_EQ(write.Caption, "");
            EXPECT_EQ(write.Visible, visible);
            labels.insert({static_cast<int>(write.Label), write.Row});
        }
        EXPECT_EQ(static_cast<int>(labels.size()), LocalTurnPanelLabels);  // no label twice
        for (int row = 0; row < LocalTurnPanelRows; ++row) {
            EXPECT_TRUE(labels.count({static_cast<int>(LocalTurnLabel::ContList), row})) << row;
            EXPECT_TRUE(labels.count({static_cast<int>(LocalTurnLabel::ContNum), row})) << row;
        }
        EXPECT_EQ(view.Panel.back().Label, LocalTurnLabel::ArmiesHeading);
    }
}

TEST(WorldMapView, EnableContinentsSwitchesThenHidesTheMarksThenRepaints) {
    for (bool enable : {true, false}) {
        WriteLog view;
        view.EnableContinents(enable);
        const std::vector<std::string> expected{enable ? "enable" : "disable", "hide marks", "refresh"};
        EXPECT_EQ(view.Steps, expected);
    }
}

}  // namespace

// Blitz through the assembled program: the bar's button is switched while
// the computer generals play, and their next turns follow it.
#include <gtest/gtest.h>

#include <QTest>

#include <map>
#include <string>

#include "assembled_program.h"
#include "platform/push_button.h"
#include "rules/game_state.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"
#include "worldmap/cont_map.h"

namespace {

class ProgramBlitz : public AssembledProgramTest {
protected:
    ProgramBlitz() : AssembledProgramTest(true) {}

    // The player points at Blitz and clicks it, as the loop lets events run.
    void PressBlitz() {
        const QPoint at = Window->ComBlitz->mapTo(Window, Window->ComBlitz->rect().center());
        QTest::mouseMove(Window->windowHandle(), at);
        QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, at);
    }

    static bool IsComputer(int general) {
        return general >= 1 && general <= MaxGenerals && Players[general].Kind.Text() == PlayerKindComputer;
    }

    BoxAnswerer Answerer;
};

// The pause before a computer general's turn, with his turn-start panel, is
// measured on the program's own clock: 3.5 seconds with Blitz off, none with
// it on. Blitz pressed during one general's pause rules the next general's
// turn; pressed again during a computer's own turn, the one after.
TEST_F(ProgramBlitz, SwitchedWhileTheComputersPlayItRulesTheirNextTurn) {
    PressBlitz();
    ASSERT_EQ(BlitzOn, 0);
    ASSERT_EQ(Window->ComBlitz->Caption(), "Blitz Off");
    StartLocalGame();
    ASSERT_EQ(CurrentPlayer, 1);
    ClickThroughWindow(Window->ComLocalTurn);
    ASSERT_TRUE(Window->ComPass->isEnabled());
    for (int g = 2; g <= 8; ++g) ASSERT_TRUE(IsComputer(g)) << g;

    // Seconds of the program's clock each general's turn-start panel stood.
    std::map<int, double> paused;
    double last = Pacer.Clock;
    bool offAgain = false;
    std::string hintOn;
    std::string hintOff;
    std::string tipOn;
    Pacer.OnSlice = [&] {
        const double now = Pacer.Clock;
        const bool panel = Window->FrameLocalTurn->isVisibleTo(Window);
        if (panel && IsComputer(CurrentPlayer)) paused[CurrentPlayer] += now - last;
        last = now;
        // Blitz on in general 2's pause, off again in general 4's own turn
        // (the menus are on only while a computer general plays).
        const bool playing = Window->ComMenuFile->isEnabled();
        if (CurrentPlayer == 2 && panel && BlitzOn == 0 && hintOn.empty()) {
            PressBlitz();
            hintOn = Window->LabelStatusTop->text().toStdString();
            tipOn = Window->ComBlitz->toolTip().toStdString();
        } else if (CurrentPlayer == 4 && playing && BlitzOn != 0 && !offAgain) {
            offAgain = true;
            PressBlitz();
            hintOff = Window->LabelStatusTop->text().toStdString();
        }
    };
    ClickThroughWindow(Window->ComPass);
    Pacer.OnSlice = nullptr;

    // The round went on to the human again.
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(BlitzOn, 0);
    EXPECT_EQ(Window->ComBlitz->Caption(), "Blitz Off");
    EXPECT_TRUE(offAgain) << "Blitz stayed off after the press in general 2's pause";
    // The press does not cut the pause already under way.
    EXPECT_NEAR(paused[2], 3.5, 0.05);
    EXPECT_EQ(paused[3], 0.0);
    EXPECT_EQ(paused[4], 0.0);
    for (int g = 5; g <= 8; ++g) EXPECT_NEAR(paused[g], 3.5, 0.05) << "general " << g;
    // The hint over the button, and its tip, tell the new state at once.
    EXPECT_EQ(hintOn, "Click to SHOW Computer Player Army Status during play");
    EXPECT_EQ(tipOn, hintOn);
    EXPECT_EQ(hintOff, "Click to HIDE Computer Player Army Status during play");
}

}  // namespace

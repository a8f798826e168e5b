/*
 * Checks the panel shown at the start of an online turn. A turn-start message is applied through
 * ApplyTurnStart, and the tests then read the panel's labels, button, timer and sounds, plus the
 * country changes the message makes. SetUp puts generals 1, 3 and 5 in play, gives countries 1 to
 * 21 to general 3, marks countries 12 and 15 with supported players, and clears the tunes the
 * window played when shown. MyPlayer and IsHosting, set before each message, decide whether the
 * Okay button or the 4000 ms timer appears.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "netplay/online_turn.h"
#include "rules/internet_state.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "world_map_fixture.h"
#include "worldmap/online_turn_panel.h"

namespace {

// A turn-start message whose native state reads "No Revolutions." and whose turn the panel names
// as Charlie's, that is general 3's.
const std::string Quiet = "3~!17~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!0~!~!";
// A turn-start message with revolts; once applied, country 12 goes to general 5 with 5 armies and
// country 15 to general 1.
const std::string TwoRevolts = "3~!17~!2~!12~!15~!30~!15~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!~!";

class OnlineTurnPanelTest : public WorldMapWindowTest {
protected:
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        LoadFixtureWorld();
        InternetMode = 1;
        IsHosting = 0;
        SoundOff = 0;
        MusicEffectsOff = 0;
        MusicScoreOff = 0;
        MusicTrack = 0;
        InstallSoundPlayer(&Sound);
        Panel = std::make_unique<OnlineTurnPanel>(*Window);
        InstallOnlineTurnView(Panel.get());
        PlayerCount = MaxGenerals;
        for (int g = 1; g <= MaxGenerals; ++g) Players[g].Status = PlayerOut;
        // Every slot is marked out first, so only generals 1, 3 and 5 take part.
        for (int g : {1, 3, 5}) Enter(g, PlayerKindHuman, g, g);
        Players[3].Name = "Charlie";
        for (int k = 1; k <= MaxCountries; ++k) {
            Countries[k].Owner = 0;
            Countries[k].Armies = 1;
        }
        for (int k = 1; k <= 21; ++k) Countries[k].Owner = 3;
        // The supported players set here are the generals the revolt message hands these countries
        // to.
        Countries[12].SupportedPlayer = 5;
        Countries[12].OccupationArmies = 9;
        Countries[15].SupportedPlayer = 1;
        Window->show();
        // The world map's own greeting on its first showing is not the panel's.
        Sound.Tunes.clear();
    }
    void TearDown() override {
        InstallOnlineTurnView(nullptr);
        Panel.reset();
        InstallSoundPlayer(nullptr);
        // MyPlayer goes back to 9, which matches no general in play here.
        MyPlayer = 9;
        WorldMapWindowTest::TearDown();
    }
    RecordingSoundPlayer Sound;
    std::unique_ptr<OnlineTurnPanel> Panel;
};

TEST_F(OnlineTurnPanelTest, OwnTurnPanelAndItsOkayButton) {
    MyPlayer = 3;
    ASSERT_TRUE(ApplyTurnStart(Quiet));
    EXPECT_TRUE(Panel->FrameOrbalTurn->isVisible());
    EXPECT_EQ(Panel->LabelTurnTop->text().toStdString().rfind("Your Turn, General Charlie.  \n", 0), 0u);
    EXPECT_EQ(Panel->LabelNativeState->text(), "State Of The Natives\n\nNo Revolutions.");
    EXPECT_EQ(Panel->LabelArmiesCount->text(), " 15\n\n\n 2\n\n 17");
    EXPECT_FALSE(Panel->ImageBlast->isVisible());
    EXPECT_TRUE(Panel->ComOrbalTurn->isVisible());
    EXPECT_TRUE(Panel->ComOrbalTurn->isEnabled());
    EXPECT_EQ(Panel->ComOrbalTurn->text(), "&Okay");
    // On its own turn the panel waits for the button, so no timer runs.
    EXPECT_FALSE(Panel->Timer1->isActive());
    ASSERT_FALSE(Sound.Tunes.empty());
    EXPECT_EQ(Sound.Tunes.front(), 110);
    EXPECT_EQ(Panel->LabelTurnTop->textFormat(), Qt::PlainText);

    QTest::mouseClick(Panel->ComOrbalTurn, Qt::LeftButton);
    EXPECT_FALSE(Panel->FrameOrbalTurn->isVisible());
    EXPECT_TRUE(Window->ComPass->isEnabled());
}

TEST_F(OnlineTurnPanelTest, AnotherGeneralsPanelClosesAfterFourSeconds) {
    MyPlayer = 1;
    ASSERT_TRUE(ApplyTurnStart(TwoRevolts));
    EXPECT_TRUE(Panel->FrameOrbalTurn->isVisible());
    EXPECT_FALSE(Panel->ComOrbalTurn->isVisible());
    EXPECT_TRUE(Panel->ImageBlast->isVisible());
    EXPECT_EQ(Sound.Waves, std::vector<int>{101});
    EXPECT_EQ(Countries[12].Owner, 5);
    EXPECT_EQ(Countries[12].Armies, 5);
    EXPECT_EQ(Countries[15].Owner, 1);
    EXPECT_NE(Panel->LabelNativeState->text().indexOf("'s of Country 12 Revolted"), -1);
    ASSERT_TRUE(Panel->Timer1->isActive());
    EXPECT_EQ(Panel->Timer1->interval(), 4000);

    // The tick itself, brought forward rather than waited for; it comes
    // however long a loaded machine takes (the case's time limit ends a
    // wait for one that never does).
    Panel->Timer1->start(1);
    while (Panel->FrameOrbalTurn->isVisible()) QTest::qWait(5);
    EXPECT_FALSE(Panel->Timer1->isActive());
    EXPECT_FALSE(Window->ComPass->isEnabled());
    EXPECT_EQ(Sound.Tunes.back(), 112);
}

TEST_F(OnlineTurnPanelTest, ObserverGetsNoButtonAndTheHostsPanelOfAnotherTurnClosesToo) {
    MyPlayer = 9;
    ASSERT_TRUE(ApplyTurnStart(Quiet));
    EXPECT_FALSE(Panel->ComOrbalTurn->isVisible());
    EXPECT_TRUE(Panel->Timer1->isActive());
    // Stopped so that its tick cannot fire during the host part of the test.
    Panel->Timer1->stop();

    // As host, on another general's turn, the panel again closes on the 4000 ms timer; IsHosting
    // is put back to 0 at the end.
    IsHosting = -1;
    MyPlayer = 1;
    OnlineSaveSlot = 1;
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Ideology = 1;
    ASSERT_TRUE(ApplyTurnStart(Quiet));
    EXPECT_TRUE(Panel->FrameOrbalTurn->isVisible());
    ASSERT_TRUE(Panel->Timer1->isActive());
    EXPECT_EQ(Panel->Timer1->interval(), 4000);
    IsHosting = 0;
}

}  // namespace

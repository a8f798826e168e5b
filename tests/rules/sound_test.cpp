/*
 * Checks that PlayWave, PlayMidi and StopMidi reach the installed sound player, and that with none
 * installed they play nothing and report false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/sound.h"

namespace {

TEST(SoundSeam, CallsGoToTheInstalledPlayerWhichKeepsOneTune) {
    RecordingSoundPlayer player;
    InstallSoundPlayer(&player);
    PlayWave(101);
    EXPECT_FALSE(StopMidi());
    EXPECT_TRUE(PlayMidi(106));
    EXPECT_TRUE(PlayMidi(107));
    EXPECT_EQ(player.PlayingTune, 107);
    EXPECT_TRUE(StopMidi());
    EXPECT_FALSE(StopMidi());
    // With MIDI failing, PlayMidi still records the tune and still stops the old one first, but
    // returns false and leaves PlayingTune at 0.
    player.MidiWorks = false;
    EXPECT_FALSE(PlayMidi(108));
    EXPECT_EQ(player.PlayingTune, 0);
    InstallSoundPlayer(nullptr);

    EXPECT_EQ(player.Waves, (std::vector<int>{101}));
    EXPECT_EQ(player.Tunes, (std::vector<int>{106, 107, 108}));
    // Every PlayMidi stops the old tune first.
    EXPECT_EQ(player.StopCount, 6);
}

// The earlier test uninstalled its player, so nothing is installed here.
TEST(SoundSeam, WithoutAnInstalledPlayerTheGameIsSilent) {
    PlayWave(101);
    EXPECT_FALSE(PlayMidi(106));
    EXPECT_FALSE(StopMidi());
}

}  // namespace

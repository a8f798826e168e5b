/*
 * Forwards the game's sound calls to an installable player; until one is installed a silent player
 * answers false and keeps nothing. The recording player models a single tune: a new start or a
 * stop always clears the one before.
 */
#include "rules/sound.h"

namespace {
// Keeps nothing, so a long headless game does not pile up records.
class SilentSoundPlayer : public SoundPlayer {
public:
    void PlayWave(int) override {}
    bool PlayMidi(int) override { return false; }
    bool StopMidi() override { return false; }
};

SilentSoundPlayer SilentPlayer;
SoundPlayer* Installed = nullptr;
}  // namespace

void RecordingSoundPlayer::PlayWave(int number) { Waves.push_back(number); }

// StopMidi runs and is counted even when MidiWorks is false, so a failed start leaves no tune
// playing while the request is still recorded.
bool RecordingSoundPlayer::PlayMidi(int number) {
    StopMidi();
    Tunes.push_back(number);
    if (!MidiWorks) return false;
    PlayingTune = number;
    return true;
}

bool RecordingSoundPlayer::StopMidi() {
    ++StopCount;
    const bool wasPlaying = PlayingTune != 0;
    PlayingTune = 0;
    return wasPlaying;
}

SoundPlayer& CurrentSoundPlayer() { return Installed ? *Installed : SilentPlayer; }

void InstallSoundPlayer(SoundPlayer* player) { Installed = player; }

void PlayWave(int number) { CurrentSoundPlayer().PlayWave(number); }

bool PlayMidi(int number) { return CurrentSoundPlayer().PlayMidi(number); }

bool StopMidi() { return CurrentSoundPlayer().StopMidi(); }

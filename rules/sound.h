#pragma once
#include <vector>

// The rules reach the speakers only through this seam: numbered WAVE
// effects (101..105) and MIDI tunes (106..123). One effect and one tune at a
// time; a new one replaces the old. A number without a sound, or a machine
// without audio, is silence, never an error.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the effect and returns at once; it plays on in the background.
    virtual void PlayWave(int number) = 0;
    // Stops any tune, then starts this one; true when it started.
    virtual bool PlayMidi(int number) = 0;
    // True when a tune was there to stop.
    virtual bool StopMidi() = 0;
};

// A player that makes no sound and records what was asked, keeping the one
// tune "playing" as the real player would.
class RecordingSoundPlayer : public SoundPlayer {
public:
    void PlayWave(int number) override;
    bool PlayMidi(int number) override;
    bool StopMidi() override;

    // What PlayMidi answers; false acts as a machine without a soundfont.
    bool MidiWorks = true;
    std::vector<int> Waves;  // every effect asked for, in order
    std::vector<int> Tunes;  // every tune asked for, in order
    int StopCount = 0;       // StopMidi calls, including those inside PlayMidi
    int PlayingTune = 0;     // the tune playing now, 0 when none
};

// The player in use. Until one is installed, a program-wide silent one.
SoundPlayer& CurrentSoundPlayer();
// Installs `player` (not owned); nullptr goes back to the silent player.
void InstallSoundPlayer(SoundPlayer* player);

// The calls of the game, on the installed player.
void PlayWave(int number);
bool PlayMidi(int number);
bool StopMidi();

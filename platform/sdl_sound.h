#pragma once
#include <QByteArray>
#include <functional>
#include <string>
#include <vector>

#include "rules/sound.h"

struct Mix_Chunk;
struct _Mix_Music;

// Effects and tunes through SDL2_mixer, played from memory: effects on one
// mixer channel, tunes as the mixer's one music (FluidSynth with a General
// MIDI soundfont). Without an audio device, or for tunes without a
// soundfont, it stays silent: PlayMidi answers false and nothing is printed.
// Only one SdlSound may be alive at a time: the mixer is program-wide.
class SdlSound : public SoundPlayer {
public:
    // The bytes of WAVE or MIDI number n; empty when there is none.
    using SoundLookup = std::function<QByteArray(int number)>;

    // Opens the audio device. `soundFonts` are tried in order; the first
    // readable one plays the tunes.
    explicit SdlSound(SoundLookup lookup, std::vector<std::string> soundFonts = DefaultSoundFonts());
    // The program's own sounds from the resource store.
    SdlSound();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void PlayWave(int number) override;
    bool PlayMidi(int number) override;
    bool StopMidi() override;

    bool AudioOpen() const { return Open; }
    // The soundfont the tunes use; empty when none was found.
    const std::string& SoundFont() const { return ChosenSoundFont; }
    // The number of the effect or tune sounding now, 0 when silent.
    int CurrentWave() const;
    int CurrentTune() const;

    // The small TimGM6mb first (quick to load at every tune), then the
    // system's General MIDI soundfonts.
    static std::vector<std::string> DefaultSoundFonts();

private:
    SoundLookup Lookup;
    std::string ChosenSoundFont;
    bool SubsystemUp = false;
    bool Open = false;
    Mix_Chunk* Wave = nullptr;
    int WaveNumber = 0;
    _Mix_Music* Music = nullptr;
    // The mixer may read a tune from these bytes while it plays.
    QByteArray MidiBuffer;
    int TuneNumber = 0;
};

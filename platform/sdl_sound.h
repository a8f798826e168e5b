#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules/sound.h"

struct Mix_Chunk;
struct _Mix_Music;
class TuneSynth;

// Effects and tunes through SDL2_mixer, played from memory: effects on one
// mixer channel, tunes as the mixer's one music, by FluidSynth with a General
// MIDI soundfont (a synthesizer of the program's own where the device takes
// 16-bit stereo, sounding as the mixer's would). Without an audio device, or
// for tunes without a soundfont, it stays silent: PlayMidi answers false and
// nothing is printed.
//
// The audio device is opened when something plays and closed again after a
// quiet spell, so an idle program neither mixes silence nor keeps the audio
// system awake. A tune's synthesizer, with the part of the soundfont the
// tune can sound, is loaded when the tune starts and freed as soon as it
// ends or is stopped. The quiet spell is watched by a Qt timer, so it ends
// only while the event loop runs.
// Only one SdlSound may be alive at a time: the mixer is program-wide.
class SdlSound : public SoundPlayer {
public:
    // The bytes of WAVE or MIDI number n; empty when there is none.
    using SoundLookup = std::function<QByteArray(int number)>;

    // How long nothing must play before the device is closed.
    static constexpr int DefaultQuietMilliseconds = 5000;

    // `soundFonts` are tried in order; the first readable one plays the
    // tunes. Nothing is opened yet.
    explicit SdlSound(SoundLookup lookup, std::vector<std::string> soundFonts = DefaultSoundFonts(),
                      int quietMilliseconds = DefaultQuietMilliseconds);
    // The program's own sounds from the resource store.
    SdlSound();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void PlayWave(int number) override;
    bool PlayMidi(int number) override;
    bool StopMidi() override;

    // The audio device is open now.
    bool AudioOpen() const { return Open; }
    // The device could not be opened; the program stays silent from then on.
    bool AudioUnavailable() const { return Unavailable; }
    // A tune's synthesizer is loaded now.
    bool TuneLoaded() const { return Music != nullptr || Tune != nullptr; }
    // The soundfont the tunes use; empty when none was found.
    const std::string& SoundFont() const { return ChosenSoundFont; }
    // The number of the effect or tune sounding now, 0 when silent.
    int CurrentWave() const;
    int CurrentTune() const;

    // The small TimGM6mb first (quick to load at every tune), then the
    // system's General MIDI soundfonts.
    static std::vector<std::string> DefaultSoundFonts();

private:
    bool OpenDevice();
    void CloseDevice();
    // Frees what has finished playing; closes the device after the quiet spell.
    void CheckQuiet();
    void ReleaseWave();
    void ReleaseTune();
    // The loaded tune has not ended yet.
    bool TunePlaying() const;

    SoundLookup Lookup;
    std::string ChosenSoundFont;
    int QuietMilliseconds;
    bool Open = false;
    bool Unavailable = false;
    Mix_Chunk* Wave = nullptr;
    int WaveNumber = 0;
    // The tune on the program's own synthesizer, or on the mixer's.
    std::unique_ptr<TuneSynth> Tune;
    _Mix_Music* Music = nullptr;
    // The mixer may read a tune from these bytes while it plays.
    QByteArray MidiBuffer;
    int TuneNumber = 0;
    // A tune was started and not stopped since, though it may have ended.
    bool TuneStarted = false;
    QTimer QuietCheck;
    QElapsedTimer QuietSince;
};

#pragma once
#include <fluidsynth/types.h>

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// One tune played by FluidSynth, rendered exactly as the mixer's own MIDI
// music renders it (16-bit stereo, a block of the device's buffer at a time,
// at full volume, up to the block in which the tune ends), but on a
// synthesizer of the voices the program's tunes need, not the 256 it makes
// room for unasked: each voice it holds costs memory while the tune plays.
// The synthesizer's output depends on the size of its blocks.
class TuneSynth {
public:
    // The tunes the program carries sound 74 voices at once at the most.
    static constexpr int Voices = 128;

    // Nothing plays when the soundfont or the tune does not load.
    TuneSynth(const std::string& soundFont, const QByteArray& midi, int sampleRate, int blockFrames);
    ~TuneSynth();
    TuneSynth(const TuneSynth&) = delete;
    TuneSynth& operator=(const TuneSynth&) = delete;

    bool Loaded() const { return Player != nullptr; }
    // Fills `bytes` bytes of 16-bit stereo frames: the tune, then silence
    // once it has ended. On the audio thread.
    void Render(std::uint8_t* out, int bytes);
    // The tune has ended and its last block has been played.
    bool Ended() const { return Finished.load(); }

private:
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
    fluid_player_t* Player = nullptr;
    std::vector<std::int16_t> Block;
    std::size_t Served = 0;
    std::atomic<bool> Finished{false};
};

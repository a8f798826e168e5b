/*
 * Builds the FluidSynth settings, synthesizer and MIDI player in that order, and on any failure
 * stops with no player, so Loaded stays false and Render gives silence. Render serves interleaved
 * 16-bit stereo from one block at a time, rendering a new block only when every sample of the last
 * one has gone out, so the synthesizer always renders whole blocks of the requested size.
 */
#include "platform/tune_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>

namespace {
// The mixer's MIDI music at full volume.
constexpr float kFullGain = 1.2f;
}  // namespace

TuneSynth::TuneSynth(const std::string& soundFont, const QByteArray& midi, int sampleRate, int blockFrames) {
    Settings = new_fluid_settings();
    if (!Settings) return;
    fluid_settings_setnum(Settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(Settings, "synth.polyphony", Voices);
    Synth = new_fluid_synth(Settings);
    if (!Synth || fluid_synth_sfload(Synth, soundFont.c_str(), 1) == FLUID_FAILED) return;
    fluid_player_t* player = new_fluid_player(Synth);
    if (!player) return;
    if (fluid_player_add_mem(player, midi.constData(), static_cast<size_t>(midi.size())) != FLUID_OK) {
        delete_fluid_player(player);
        return;
    }
    fluid_synth_set_gain(Synth, kFullGain);
    fluid_player_set_loop(player, 1);
    if (fluid_player_play(player) != FLUID_OK) {
        delete_fluid_player(player);
        return;
    }
    Player = player;
    // Two samples a frame, and at least one frame, so a zero or negative block size still gives a
    // block of 2 samples.
    Block.resize(2 * static_cast<std::size_t>(std::max(blockFrames, 1)));
    // Marked as fully served, so the first Render renders a fresh block.
    Served = Block.size();
}

TuneSynth::~TuneSynth() {
    if (Player) {
        fluid_player_stop(Player);
        delete_fluid_player(Player);
    }
    if (Synth) delete_fluid_synth(Synth);
    if (Settings) delete_fluid_settings(Settings);
}

void TuneSynth::Render(std::uint8_t* out, int bytes) {
    auto* frames = reinterpret_cast<std::int16_t*>(out);
    std::size_t wanted = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    while (wanted > 0) {
        if (Served == Block.size()) {
            // Checked only at a block boundary, so a block already rendered plays out before the
            // silence; Player is tested first, since a tune that did not load has none.
            if (!Player || Finished.load() || fluid_player_get_status(Player) != FLUID_PLAYER_PLAYING) {
                Finished = true;
                // Once ended, Finished stays set, so every later call fills with zeros without
                // asking the player.
                std::memset(frames, 0, wanted * sizeof(std::int16_t));
                return;
            }
            fluid_synth_write_s16(Synth, static_cast<int>(Block.size() / 2), Block.data(), 0, 2, Block.data(), 1, 2);
            Served = 0;
        }
        const std::size_t step = std::min(wanted, Block.size() - Served);
        std::memcpy(frames, Block.data() + Served, step * sizeof(std::int16_t));
        Served += step;
        frames += step;
        wanted -= step;
    }
}

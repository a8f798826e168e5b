#include "platform/sdl_sound.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <cstdio>

#include "platform/resource_store.h"

namespace {
// Every effect plays on this channel, so a new one cuts the old one off.
constexpr int kWaveChannel = 0;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its failures straight to standard error: a machine without a
// sound card would get a screenful at every start, for a game that then
// plays silent anyway. SDL loads the same library, so the handler holds.
void QuietenAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    const auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaError);
    // Never closed: the handler must stay for every later ALSA call.
}

bool Readable(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}
}  // namespace

SdlSound::SdlSound() : SdlSound(ResourceSound) {}

SdlSound::SdlSound(SoundLookup lookup, std::vector<std::string> soundFonts)
    : Lookup(std::move(lookup)) {
    for (const auto& path : soundFonts) {
        if (Readable(path)) {
            ChosenSoundFont = path;
            break;
        }
    }
    // The game's own window system is Qt: SDL must leave the signals alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SubsystemUp = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
    Open = true;
    if (!ChosenSoundFont.empty()) Mix_SetSoundFonts(ChosenSoundFont.c_str());
}

SdlSound::~SdlSound() {
    if (Open) {
        StopMidi();
        Mix_HaltChannel(kWaveChannel);
        if (Wave) Mix_FreeChunk(Wave);
        Mix_CloseAudio();
    }
    if (SubsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::PlayWave(int number) {
    if (!Open) return;
    // A new effect ends the one still playing, even when the new one turns
    // out to be silence.
    Mix_HaltChannel(kWaveChannel);
    if (Wave) Mix_FreeChunk(Wave);
    Wave = nullptr;
    WaveNumber = 0;
    const QByteArray bytes = Lookup ? Lookup(number) : QByteArray();
    // Effects are RIFF WAVE data only. The mixer would also decode a whole
    // tune into an effect, rendering it all before PlayWave returns.
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return;
    // The mixer decodes into its own buffer, so the bytes may go afterwards.
    Wave = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
    if (!Wave) return;
    if (Mix_PlayChannel(kWaveChannel, Wave, 0) < 0) return;
    WaveNumber = number;
}

bool SdlSound::PlayMidi(int number) {
    StopMidi();
    if (!Open || ChosenSoundFont.empty()) return false;
    MidiBuffer = Lookup ? Lookup(number) : QByteArray();
    // FluidSynth takes any bytes and fails only while playing: check first.
    if (!MidiBuffer.startsWith("MThd")) {
        MidiBuffer.clear();
        return false;
    }
    SDL_RWops* source =
        SDL_RWFromConstMem(MidiBuffer.constData(), static_cast<int>(MidiBuffer.size()));
    // Only MIDI: other kinds of music would stream from the buffer as they play.
    Music = Mix_LoadMUSType_RW(source, MUS_MID, 1);
    if (!Music) {
        MidiBuffer.clear();
        return false;
    }
    if (Mix_PlayMusic(Music, 0) != 0) {
        StopMidi();
        return false;
    }
    TuneNumber = number;
    return true;
}

bool SdlSound::StopMidi() {
    if (!Music) return false;
    Mix_HaltMusic();
    Mix_FreeMusic(Music);
    Music = nullptr;
    MidiBuffer.clear();
    TuneNumber = 0;
    return true;
}

int SdlSound::CurrentWave() const {
    return Open && Wave && Mix_Playing(kWaveChannel) ? WaveNumber : 0;
}

int SdlSound::CurrentTune() const { return Open && Music && Mix_PlayingMusic() ? TuneNumber : 0; }

std::vector<std::string> SdlSound::DefaultSoundFonts() {
    return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
            "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

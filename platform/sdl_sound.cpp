#include "platform/sdl_sound.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>

#include "platform/resource_store.h"
#include "platform/soundfont_subset.h"
#include "platform/tune_synth.h"

namespace {
// Every effect plays on this channel, so a new one cuts the old one off.
constexpr int kWaveChannel = 0;
// Frames of the device's buffer: 23 ms at 44.1 kHz.
constexpr int kDeviceFrames = 1024;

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

// The longest pause between two looks at whether anything still plays.
constexpr int kLongestCheckMs = 1000;

// A tune's synthesizer frees many megabytes in small pieces, which the C
// library would otherwise keep for itself.
void GiveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Bytes as a file of the program's own memory, gone when it goes: named by a
// path any reader can open, and never on a disk.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray& bytes) {
        if (bytes.isEmpty()) return;
        Descriptor = memfd_create("zarvania-soundfont", MFD_CLOEXEC);
        if (Descriptor < 0) return;
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t step = write(Descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
            if (step <= 0) {
                Close();
                return;
            }
            written += step;
        }
    }
    ~MemoryFile() { Close(); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool Open() const { return Descriptor >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(Descriptor); }

private:
    void Close() {
        if (Descriptor >= 0) close(Descriptor);
        Descriptor = -1;
    }
    int Descriptor = -1;
};

// The device's callback asking for the tune's next frames.
void RenderTune(void* tune, Uint8* stream, int bytes) { static_cast<TuneSynth*>(tune)->Render(stream, bytes); }

bool Readable(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}
}  // namespace

SdlSound::SdlSound() : SdlSound(ResourceSound) {}

SdlSound::SdlSound(SoundLookup lookup, std::vector<std::string> soundFonts, int quietMilliseconds)
    : Lookup(std::move(lookup)), QuietMilliseconds(quietMilliseconds) {
    for (const auto& path : soundFonts) {
        if (Readable(path)) {
            ChosenSoundFont = path;
            break;
        }
    }
    // The game's own window system is Qt: SDL must leave the signals alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QuietCheck.setInterval(std::clamp(quietMilliseconds / 4, 10, kLongestCheckMs));
    QObject::connect(&QuietCheck, &QTimer::timeout, [this] { CheckQuiet(); });
}

SdlSound::~SdlSound() { CloseDevice(); }

bool SdlSound::OpenDevice() {
    if (Open) return true;
    if (Unavailable) return false;
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Unavailable = true;
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kDeviceFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Unavailable = true;
        return false;
    }
    Open = true;
    if (!ChosenSoundFont.empty()) Mix_SetSoundFonts(ChosenSoundFont.c_str());
    QuietSince.invalidate();
    QuietCheck.start();
    return true;
}

void SdlSound::CloseDevice() {
    QuietCheck.stop();
    if (!Open) return;
    Mix_HaltChannel(kWaveChannel);
    ReleaseWave();
    ReleaseTune();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Open = false;
    GiveBackFreedMemory();
}

void SdlSound::ReleaseWave() {
    if (Wave) Mix_FreeChunk(Wave);
    Wave = nullptr;
    WaveNumber = 0;
}

void SdlSound::ReleaseTune() {
    if (!TuneLoaded()) return;
    // The synthesizer goes with it, soundfont and all.
    if (Tune) {
        // Waits for the device's callback to let go of it.
        Mix_HookMusic(nullptr, nullptr);
        Tune.reset();
    }
    if (Music) {
        Mix_HaltMusic();
        Mix_FreeMusic(Music);
        Music = nullptr;
    }
    MidiBuffer.clear();
    TuneNumber = 0;
    GiveBackFreedMemory();
}

void SdlSound::CheckQuiet() {
    if (!Open) {
        QuietCheck.stop();
        return;
    }
    if (TuneLoaded() && !TunePlaying()) ReleaseTune();
    const bool waveSounding = Wave && Mix_Playing(kWaveChannel);
    if (Wave && !waveSounding) ReleaseWave();
    if (TuneLoaded() || waveSounding) {
        QuietSince.invalidate();
        return;
    }
    if (!QuietSince.isValid()) {
        QuietSince.start();
        return;
    }
    if (QuietSince.elapsed() >= QuietMilliseconds) CloseDevice();
}

void SdlSound::PlayWave(int number) {
    // A new effect ends the one still playing, even when the new one turns
    // out to be silence.
    if (Open) {
        Mix_HaltChannel(kWaveChannel);
        ReleaseWave();
    }
    const QByteArray bytes = Lookup ? Lookup(number) : QByteArray();
    // Effects are RIFF WAVE data only. The mixer would also decode a whole
    // tune into an effect, rendering it all before PlayWave returns.
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return;
    if (!OpenDevice()) return;
    QuietSince.invalidate();
    // The mixer decodes into its own buffer, so the bytes may go afterwards.
    Wave = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
    if (!Wave) return;
    if (Mix_PlayChannel(kWaveChannel, Wave, 0) < 0) return;
    WaveNumber = number;
}

bool SdlSound::PlayMidi(int number) {
    StopMidi();
    if (ChosenSoundFont.empty()) return false;
    MidiBuffer = Lookup ? Lookup(number) : QByteArray();
    // FluidSynth takes any bytes and fails only while playing: check first.
    if (!MidiBuffer.startsWith("MThd") || !OpenDevice()) {
        MidiBuffer.clear();
        return false;
    }
    QuietSince.invalidate();
    // The synthesizer reads its soundfont as the tune is loaded and holds
    // all of it until the tune ends: given only what this tune can sound, it
    // holds a fraction, and sounds the same. A tune whose programs cannot be
    // read, or a soundfont that cannot be cut, plays from the whole file.
    const MemoryFile tuneFont(SoundFontSubset(ChosenSoundFont, TunePrograms(MidiBuffer)));
    const std::string font = tuneFont.Open() ? tuneFont.Path() : ChosenSoundFont;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format == AUDIO_S16SYS && channels == 2) {
        auto tune = std::make_unique<TuneSynth>(font, MidiBuffer, rate, kDeviceFrames);
        if (!tune->Loaded()) {
            MidiBuffer.clear();
            return false;
        }
        Tune = std::move(tune);
        Mix_HookMusic(RenderTune, Tune.get());
    } else {
        // A device of other frames: the mixer's own MIDI music converts.
        Mix_SetSoundFonts(font.c_str());
        SDL_RWops* source = SDL_RWFromConstMem(MidiBuffer.constData(), static_cast<int>(MidiBuffer.size()));
        // Only MIDI: other kinds of music would stream from the buffer as they play.
        Music = Mix_LoadMUSType_RW(source, MUS_MID, 1);
        Mix_SetSoundFonts(ChosenSoundFont.c_str());
        if (!Music) {
            MidiBuffer.clear();
            return false;
        }
        if (Mix_PlayMusic(Music, 0) != 0) {
            ReleaseTune();
            return false;
        }
    }
    TuneNumber = number;
    TuneStarted = true;
    return true;
}

bool SdlSound::StopMidi() {
    // A tune that ended by itself was freed already, but it is still the
    // one there to stop.
    const bool started = TuneStarted;
    TuneStarted = false;
    ReleaseTune();
    return started;
}

int SdlSound::CurrentWave() const {
    return Open && Wave && Mix_Playing(kWaveChannel) ? WaveNumber : 0;
}

int SdlSound::CurrentTune() const { return Open && TunePlaying() ? TuneNumber : 0; }

bool SdlSound::TunePlaying() const {
    if (Tune) return !Tune->Ended();
    return Music && Mix_PlayingMusic();
}

std::vector<std::string> SdlSound::DefaultSoundFonts() {
    return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
            "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

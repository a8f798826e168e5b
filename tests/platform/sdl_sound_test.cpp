#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/resource_store.h"
#include "platform/sdl_sound.h"
#include "platform/soundfont_subset.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

namespace {

void PutLittle32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void PutLittle16(QByteArray& bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

// A short tone as a RIFF WAVE, 16-bit mono PCM.
QByteArray ToneWave(double seconds) {
    const quint32 rate = 22050;
    const auto samples = static_cast<quint32>(rate * seconds);
    QByteArray bytes("RIFF");
    PutLittle32(bytes, 36 + samples * 2);
    bytes.append("WAVEfmt ");
    PutLittle32(bytes, 16);
    PutLittle16(bytes, 1);  // PCM
    PutLittle16(bytes, 1);  // mono
    PutLittle32(bytes, rate);
    PutLittle32(bytes, rate * 2);
    PutLittle16(bytes, 2);
    PutLittle16(bytes, 16);
    bytes.append("data");
    PutLittle32(bytes, samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        PutLittle16(bytes, static_cast<quint16>(static_cast<qint16>(8000 * std::sin(i * 0.06))));
    return bytes;
}

// A standard MIDI file holding one note of about two seconds, or of about a
// quarter of a second.
QByteArray OneNoteMidi(int note, bool brief = false) {
    const char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    const char track[] = {'M', 'T', 'r', 'k', 0, 0, 0, 13,
                          0, char(0x90), char(note), 100,                                 // note on
                          brief ? char(0x80) : char(0x83), brief ? char(0x30) : char(0),  // 48 or 384 ticks
                          char(0x80), char(note), 0,                                      // later off
                          0, char(0xFF), 0x2F, 0};                                        // end of track
    return QByteArray(header, sizeof header) + QByteArray(track, sizeof track);
}

// Sounds of a few seconds play in real time on the dummy driver: a loaded
// machine may take far longer to get to their ends.
constexpr int kSoundEndsMs = 60000;

// 101..105 effects of half a second, 106..123 tunes of two seconds, 124 no
// sound at all, 125 an effect and 126 a tune of a quarter of a second.
QByteArray TestSounds(int number) {
    if (number >= 101 && number <= 105) return ToneWave(0.5);
    if (number >= 106 && number <= 123) return OneNoteMidi(48 + number - 106);
    if (number == 125) return ToneWave(0.25);
    if (number == 126) return OneNoteMidi(60, true);
    if (number == 124) return QByteArray("not a sound at all");
    return {};
}

TEST(SdlSound, EffectStartsFromMemoryAndAnUnknownNumberPlaysNothing) {
    SdlSound sound(TestSounds);
    sound.PlayWave(101);
    ASSERT_TRUE(sound.AudioOpen());
    EXPECT_EQ(sound.CurrentWave(), 101);
    sound.PlayWave(103);
    EXPECT_EQ(sound.CurrentWave(), 103);
    // A tune is no effect: the mixer would render all of it first.
    for (int unknown : {0, 999, 124, 106}) {
        sound.PlayWave(unknown);
        EXPECT_EQ(sound.CurrentWave(), 0) << unknown;
    }
}

TEST(SdlSound, ASecondTuneReplacesTheFirstAndStopSaysWhetherOneWasThere) {
    SdlSound sound(TestSounds);
    ASSERT_FALSE(sound.SoundFont().empty()) << "no General MIDI soundfont installed";
    EXPECT_FALSE(sound.StopMidi());
    EXPECT_TRUE(sound.PlayMidi(106));
    ASSERT_TRUE(sound.AudioOpen());
    EXPECT_EQ(sound.CurrentTune(), 106);
    EXPECT_TRUE(sound.PlayMidi(110));
    EXPECT_EQ(sound.CurrentTune(), 110);
    EXPECT_TRUE(sound.StopMidi());
    EXPECT_EQ(sound.CurrentTune(), 0);
    EXPECT_FALSE(sound.StopMidi());
    // A missing tune or bytes that are no MIDI file: silence.
    EXPECT_FALSE(sound.PlayMidi(999));
    EXPECT_FALSE(sound.PlayMidi(124));
    EXPECT_FALSE(sound.PlayMidi(101));
    EXPECT_EQ(sound.CurrentTune(), 0);
}

TEST(SdlSound, WithoutASoundfontTunesFailQuietly) {
    testing::internal::CaptureStderr();
    {
        SdlSound sound(TestSounds, {"/nonexistent/GM.sf2", ""});
        EXPECT_TRUE(sound.SoundFont().empty());
        EXPECT_FALSE(sound.PlayMidi(106));
        EXPECT_FALSE(sound.StopMidi());
        sound.PlayWave(101);
        EXPECT_EQ(sound.CurrentWave(), 101);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Sets SDL_AUDIODRIVER for one test and puts it back after.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        const char* before = std::getenv("SDL_AUDIODRIVER");
        HadOne = before != nullptr;
        if (before) Saved = before;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (HadOne)
            setenv("SDL_AUDIODRIVER", Saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool HadOne = false;
    std::string Saved;
};

TEST(SdlSound, WithoutAnAudioDeviceEverythingIsSilentAndHarmless) {
    AudioDriver driver("no-such-driver");
    testing::internal::CaptureStderr();
    SdlSound sound(TestSounds);
    sound.PlayWave(101);
    EXPECT_FALSE(sound.AudioOpen());
    EXPECT_TRUE(sound.AudioUnavailable());
    EXPECT_EQ(sound.CurrentWave(), 0);
    EXPECT_FALSE(sound.PlayMidi(106));
    EXPECT_FALSE(sound.StopMidi());
    sound.PlayWave(102);
    EXPECT_EQ(sound.CurrentWave(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SdlSound, TheSoundSystemPrintsNothingWhereverItRuns) {
    // On a machine without a sound card ALSA would complain at length.
    AudioDriver driver("alsa");
    testing::internal::CaptureStderr();
    {
        SdlSound sound(TestSounds);
        sound.PlayWave(101);
        sound.PlayMidi(106);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// What SDL's disk driver wrote, without the silence before and after.
QByteArray Sounded(const QString& file) {
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly)) return {};
    const QByteArray frames = written.readAll();
    const char* bytes = frames.constData();
    const auto silent = [bytes](qsizetype at) { return bytes[at] == 0 && bytes[at + 1] == 0; };
    qsizetype first = 0;
    while (first + 1 < frames.size() && silent(first)) first += 2;
    qsizetype end = frames.size() - frames.size() % 2;
    while (end > first && silent(end - 2)) end -= 2;
    return frames.mid(first, end - first);
}

// Plays `tune` to its end on SDL's disk driver, many times faster than it
// sounds, and gives what was sounded: through SdlSound, or through the
// mixer's own MIDI music with the whole soundfont `font`. The driver rests
// a millisecond a buffer: unpaced, it would write silence as fast as it can
// while a synthesizer loads, a loaded machine's seconds of it.
class DiskRecording {
public:
    explicit DiskRecording(std::string font) : Font(std::move(font)), Driver("disk") {
        qputenv("SDL_DISKAUDIODELAY", "1");
    }
    ~DiskRecording() {
        qunsetenv("SDL_DISKAUDIODELAY");
        qunsetenv("SDL_DISKAUDIOFILE");
    }
    QByteArray Ours(const QByteArray& tune) {
        RecordTo("ours");
        {
            SdlSound sound([&tune](int) { return tune; }, {Font}, 50);
            EXPECT_TRUE(sound.PlayMidi(1));
            EXPECT_TRUE(QTest::qWaitFor([&] { return sound.CurrentTune() == 0; }, kTuneEndMs));
        }
        return Sounded(File);
    }
    QByteArray Mixers(const QByteArray& tune) {
        RecordTo("mixers");
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
        EXPECT_EQ(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024), 0);
        Mix_SetSoundFonts(Font.c_str());
        Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(tune.constData(), static_cast<int>(tune.size())), MUS_MID, 1);
        EXPECT_NE(music, nullptr);
        if (music) {
            EXPECT_EQ(Mix_PlayMusic(music, 0), 0);
            EXPECT_TRUE(QTest::qWaitFor([] { return !Mix_PlayingMusic(); }, kTuneEndMs));
            Mix_FreeMusic(music);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Sounded(File);
    }

private:
    // Rendering is not paced by the clock, but a loaded machine renders slowly.
    static constexpr int kTuneEndMs = 4 * kSoundEndsMs;
    void RecordTo(const char* name) {
        File = Folder.filePath(QString("%1%2.raw").arg(name).arg(++Files));
        qputenv("SDL_DISKAUDIOFILE", File.toLocal8Bit());
    }
    std::string Font;
    AudioDriver Driver;
    QTemporaryDir Folder;
    QString File;
    int Files = 0;
};

// A tune sounds as the mixer's own MIDI music plays it with the whole
// soundfont: not one sample point differs. The tune that sounds the most
// notes at once.
TEST(SdlSound, ATuneSoundsAsTheMixersOwnMusicPlaysItWithTheWholeSoundfont) {
    const std::string font = SdlSound::DefaultSoundFonts().front();
    if (!QFile::exists(QString::fromStdString(font))) GTEST_SKIP() << "no TimGM6mb soundfont installed";
    const QByteArray tune = ResourceSound(113);
    ASSERT_TRUE(tune.startsWith("MThd"));
    DiskRecording recording(font);
    const QByteArray ours = recording.Ours(tune);
    EXPECT_GT(ours.size(), 4 * 44100 * 5);
    EXPECT_TRUE(ours == recording.Mixers(tune));
}

// The synthesizer plays tunes whose programs the soundfont's cut cannot
// read: such a tune still sounds, from the whole soundfont.
TEST(SdlSound, ATuneWhoseProgramsDoNotReadSoundsFromTheWholeSoundfont) {
    const std::string font = SdlSound::DefaultSoundFonts().front();
    if (!QFile::exists(QString::fromStdString(font))) GTEST_SKIP() << "no TimGM6mb soundfont installed";
    QByteArray tune = OneNoteMidi(60);
    tune[21] = 100;  // the track's length reaches past the end of the file
    ASSERT_TRUE(TunePrograms(tune).empty());
    DiskRecording recording(font);
    const QByteArray ours = recording.Ours(tune);
    EXPECT_GT(ours.size(), 4 * 44100);
    EXPECT_TRUE(ours == recording.Mixers(tune));
}

// The device is opened by the first sound and closed after the quiet spell;
// the next sound opens it again.
TEST(SdlSound, TheDeviceIsOpenOnlyWhileSoundsPlayAndAQuietSpellAfter) {
    SdlSound sound(TestSounds, SdlSound::DefaultSoundFonts(), 300);
    EXPECT_FALSE(sound.AudioOpen());
    // Numbers without a sound open nothing.
    for (int silent : {0, 999, 124, 106}) sound.PlayWave(silent);
    EXPECT_FALSE(sound.PlayMidi(124));
    EXPECT_FALSE(sound.AudioOpen());

    QElapsedTimer clock;
    clock.start();
    sound.PlayWave(101);
    ASSERT_TRUE(sound.AudioOpen());
    EXPECT_EQ(sound.CurrentWave(), 101);
    // Half a second of sound and then the quiet spell: open all along. The
    // device closes no sooner than the spell after the effect was last seen
    // sounding, however late each look comes.
    qint64 lastSounding = 0;
    while (sound.CurrentWave() == 101) {
        lastSounding = clock.elapsed();
        QTest::qWait(10);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!sound.AudioOpen(), kSoundEndsMs);
    EXPECT_GE(clock.elapsed(), 500 + 300);
    EXPECT_GE(clock.elapsed() - lastSounding, 300);

    sound.PlayWave(125);
    EXPECT_TRUE(sound.AudioOpen());
    EXPECT_EQ(sound.CurrentWave(), 125);
    QTRY_VERIFY_WITH_TIMEOUT(!sound.AudioOpen(), kSoundEndsMs);
}

TEST(SdlSound, ATunesSynthesizerIsFreedWhenItEndsOrStops) {
    SdlSound sound(TestSounds, SdlSound::DefaultSoundFonts(), 300);
    ASSERT_FALSE(sound.SoundFont().empty()) << "no General MIDI soundfont installed";
    EXPECT_FALSE(sound.TuneLoaded());
    ASSERT_TRUE(sound.PlayMidi(126));
    EXPECT_TRUE(sound.TuneLoaded());
    EXPECT_EQ(sound.CurrentTune(), 126);
    // A quarter of a second of music, which rings on for some seconds:
    // freed at its end, the device later.
    QTRY_VERIFY_WITH_TIMEOUT(!sound.TuneLoaded(), kSoundEndsMs);
    EXPECT_EQ(sound.CurrentTune(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!sound.AudioOpen(), kSoundEndsMs);
    // It was not stopped, so there is still a tune to stop, once.
    EXPECT_TRUE(sound.StopMidi());
    EXPECT_FALSE(sound.StopMidi());

    ASSERT_TRUE(sound.PlayMidi(106));
    EXPECT_TRUE(sound.TuneLoaded());
    EXPECT_TRUE(sound.StopMidi());
    EXPECT_FALSE(sound.TuneLoaded());
    EXPECT_EQ(sound.CurrentTune(), 0);
}

}  // namespace

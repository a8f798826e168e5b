#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QtEndian>
#include <fluidsynth.h>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/resource_store.h"
#include "platform/soundfont_subset.h"

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) bytes.append(static_cast<char>(v));
    return bytes;
}

QByteArray MidiFile(const std::vector<QByteArray>& tracks) {
    QByteArray file = Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<int>(tracks.size()), 0, 96});
    for (const QByteArray& track : tracks) {
        file += "MTrk";
        char size[4];
        qToBigEndian(static_cast<quint32>(track.size()), size);
        file += QByteArray(size, 4) + track;
    }
    return file;
}

// Programs 40 on channel 1 and 5 on the drum channel, between notes in
// running status, a tempo and a system exclusive message; 73 on a second
// track.
QByteArray TwoTrackTune() {
    const QByteArray first = Bytes({0, 0xC0, 40, 0, 0x90, 60, 100, 10, 62, 100, 0, 0xFF, 0x51, 3, 7, 0xA1, 0x20,
                                    0, 0xF0, 3, 0x7E, 0x7F, 0xF7, 0x81, 0x00, 0xC9, 5, 0, 0x99, 36, 90,
                                    0, 0xFF, 0x2F, 0});
    const QByteArray second = Bytes({0, 0xC1, 73, 0, 0x91, 64, 80, 0, 0xFF, 0x2F, 0});
    return MidiFile({first, second});
}

TEST(TunePrograms, EveryProgramChangedToAndTheFirstOne) {
    EXPECT_EQ(TunePrograms(TwoTrackTune()), (std::set<int>{0, 5, 40, 73}));
    EXPECT_EQ(TunePrograms(MidiFile({Bytes({0, 0x90, 60, 100, 0, 0xFF, 0x2F, 0})})), std::set<int>{0});
}

TEST(TunePrograms, BytesThatDoNotReadWholeGiveNothing) {
    const QByteArray tune = TwoTrackTune();
    QByteArray dataByteHigh = MidiFile({Bytes({0, 0xC0, 0x85})});
    QByteArray noStatus = MidiFile({Bytes({0, 40, 1})});
    QByteArray longMeta = MidiFile({Bytes({0, 0xFF, 0x01, 0x7F, 'a'})});
    QByteArray longTrack = tune;
    longTrack[21] = 0x7F;  // the first track's length reaches past the end
    for (const QByteArray& bytes : {tune.left(tune.size() - 3), dataByteHigh, noStatus, longMeta, longTrack,
                                    QByteArray("not a tune at all"), QByteArray()})
        EXPECT_TRUE(TunePrograms(bytes).empty()) << bytes.toHex().toStdString();
}

// ---- A small SoundFont 2, built field by field ----

void Put16(QByteArray& bytes, int value) {
    char raw[2];
    qToLittleEndian(static_cast<quint16>(value), raw);
    bytes.append(raw, 2);
}
void Put32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}
QByteArray Name(const char* name) {
    QByteArray field(name);
    field.resize(20, '\0');
    return field;
}
QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray chunk(id, 4);
    Put32(chunk, static_cast<quint32>(body.size()));
    return chunk + body;
}

struct Sample {
    quint32 Start, End, LoopStart, LoopEnd;
    int Link, Type;
};
struct Preset {
    int Program, Bank, Instrument;
};

// Instruments each sound one sample; the sample points count up from 1.
QByteArray SoundFont(const std::vector<Preset>& presets, const std::vector<int>& instrumentSamples,
                     const std::vector<Sample>& samples, quint32 points) {
    QByteArray phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr, smpl;
    for (std::size_t k = 0; k < presets.size(); ++k) {
        phdr += Name("preset");
        Put16(phdr, presets[k].Program);
        Put16(phdr, presets[k].Bank);
        Put16(phdr, static_cast<int>(k));
        Put32(phdr, 0), Put32(phdr, 0), Put32(phdr, 0);
        Put16(pbag, static_cast<int>(k)), Put16(pbag, 0);
        Put16(pgen, 41), Put16(pgen, presets[k].Instrument);
    }
    phdr += Name("EOP"), Put16(phdr, 0), Put16(phdr, 0), Put16(phdr, static_cast<int>(presets.size()));
    Put32(phdr, 0), Put32(phdr, 0), Put32(phdr, 0);
    Put16(pbag, static_cast<int>(presets.size())), Put16(pbag, 0);
    pgen += QByteArray(4, '\0');
    for (std::size_t k = 0; k < instrumentSamples.size(); ++k) {
        inst += Name("instrument"), Put16(inst, static_cast<int>(k));
        Put16(ibag, static_cast<int>(k)), Put16(ibag, 0);
        Put16(igen, 53), Put16(igen, instrumentSamples[k]);
    }
    inst += Name("EOI"), Put16(inst, static_cast<int>(instrumentSamples.size()));
    Put16(ibag, static_cast<int>(instrumentSamples.size())), Put16(ibag, 0);
    igen += QByteArray(4, '\0');
    pmod = imod = QByteArray(10, '\0');
    for (const Sample& s : samples) {
        shdr += Name("sample");
        Put32(shdr, s.Start), Put32(shdr, s.End), Put32(shdr, s.LoopStart), Put32(shdr, s.LoopEnd);
        Put32(shdr, 22050);
        shdr += Bytes({60, 0});
        Put16(shdr, s.Link), Put16(shdr, s.Type);
    }
    shdr += Name("EOS") + QByteArray(26, '\0');
    for (quint32 k = 0; k < points; ++k) Put16(smpl, static_cast<int>(k + 1));
    const QByteArray pdta = QByteArray("pdta") + Chunk("phdr", phdr) + Chunk("pbag", pbag) + Chunk("pmod", pmod) +
                            Chunk("pgen", pgen) + Chunk("inst", inst) + Chunk("ibag", ibag) + Chunk("imod", imod) +
                            Chunk("igen", igen) + Chunk("shdr", shdr);
    QByteArray info = QByteArray("INFO") + Chunk("ifil", Bytes({2, 0, 1, 0}));
    const QByteArray body = QByteArray("sfbk") + Chunk("LIST", info) +
                            Chunk("LIST", QByteArray("sdta") + Chunk("smpl", smpl)) + Chunk("LIST", pdta);
    return Chunk("RIFF", body);
}

// What a subset file holds, read back.
struct Read {
    std::vector<std::pair<int, int>> Presets;  // program, bank
    std::vector<int> PresetInstruments;
    std::vector<int> InstrumentSamples;
    std::vector<Sample> Samples;
    QByteArray Points;
};
quint32 At32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
int At16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
Read ReadBack(const QByteArray& file) {
    std::map<QByteArray, QByteArray> chunks;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = At32(file, at + 4);
        if (id == "LIST") {
            at += 12;
            continue;
        }
        chunks[id] = file.mid(at + 8, size);
        at += 8 + size + size % 2;
    }
    Read read;
    const QByteArray& phdr = chunks["phdr"];
    for (qsizetype at = 0; at + 38 < phdr.size(); at += 38) read.Presets.push_back({At16(phdr, at + 20), At16(phdr, at + 22)});
    for (qsizetype at = 0; at + 4 < chunks["pgen"].size(); at += 4) read.PresetInstruments.push_back(At16(chunks["pgen"], at + 2));
    for (qsizetype at = 0; at + 4 < chunks["igen"].size(); at += 4) read.InstrumentSamples.push_back(At16(chunks["igen"], at + 2));
    const QByteArray& shdr = chunks["shdr"];
    for (qsizetype at = 0; at + 46 < shdr.size(); at += 46)
        read.Samples.push_back({At32(shdr, at + 20), At32(shdr, at + 24), At32(shdr, at + 28), At32(shdr, at + 32),
                                At16(shdr, at + 42), At16(shdr, at + 44)});
    read.Points = chunks["smpl"];
    return read;
}

class SoundFontSubsetTest : public ::testing::Test {
protected:
    std::string Write(const QByteArray& bytes) {
        const std::string path = Folder.filePath(QString("font%1.sf2").arg(++Files)).toStdString();
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        return path;
    }
    QTemporaryDir Folder;
    int Files = 0;
};

TEST_F(SoundFontSubsetTest, KeepsThePresetsOfTheProgramsInEveryBankWithTheirInstrumentsAndSamples) {
    // Samples of 100 points 300 apart; 2 and 3 a stereo pair whose loop
    // reaches 80 points past its end.
    const std::vector<Sample> samples = {{100, 200, 110, 190, 0, 1},
                                         {400, 500, 410, 490, 0, 1},
                                         {700, 800, 710, 880, 3, 4},
                                         {1000, 1100, 1010, 1090, 2, 2}};
    const std::vector<Preset> presets = {{0, 0, 0}, {9, 0, 2}, {5, 0, 1}, {5, 8, 1}};
    const std::string path = Write(SoundFont(presets, {0, 2, 1}, samples, 1300));
    const Read read = ReadBack(SoundFontSubset(path, {0, 5}));

    EXPECT_EQ(read.Presets, (std::vector<std::pair<int, int>>{{0, 0}, {5, 0}, {5, 8}}));
    EXPECT_EQ(read.PresetInstruments, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(read.InstrumentSamples, (std::vector<int>{0, 1}));
    ASSERT_EQ(read.Samples.size(), 3u);
    EXPECT_EQ(read.Samples[1].Link, 2);
    EXPECT_EQ(read.Samples[2].Link, 1);
    // Each sample with its loop and 64 points either side, as in the file.
    const std::vector<Sample> kept = {samples[0], samples[2], samples[3]};
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const Sample& was = kept[k];
        const Sample& now = read.Samples[k];
        EXPECT_EQ(now.End - now.Start, was.End - was.Start) << k;
        EXPECT_EQ(now.LoopStart - now.Start, was.LoopStart - was.Start) << k;
        EXPECT_EQ(now.LoopEnd - now.Start, was.LoopEnd - was.Start) << k;
        const quint32 last = std::max(was.End, was.LoopEnd) + 64;
        for (quint32 p = was.Start - 64; p < last; ++p)
            ASSERT_EQ(At16(read.Points, 2 * (now.Start + p - was.Start)), static_cast<int>(p + 1)) << k << " " << p;
    }
}

TEST_F(SoundFontSubsetTest, AFileThatDoesNotReadWholeAndSoundGivesNothing) {
    const std::vector<Sample> samples = {{100, 200, 110, 190, 0, 1}};
    EXPECT_FALSE(SoundFontSubset(Write(SoundFont({{0, 0, 0}}, {0}, samples, 300)), {0}).isEmpty());
    // An instrument, a sample, a sample's end out of reach; a ROM sample.
    EXPECT_TRUE(SoundFontSubset(Write(SoundFont({{0, 0, 3}}, {0}, samples, 300)), {0}).isEmpty());
    EXPECT_TRUE(SoundFontSubset(Write(SoundFont({{0, 0, 0}}, {4}, samples, 300)), {0}).isEmpty());
    EXPECT_TRUE(SoundFontSubset(Write(SoundFont({{0, 0, 0}}, {0}, {{100, 400, 110, 190, 0, 1}}, 300)), {0}).isEmpty());
    EXPECT_TRUE(SoundFontSubset(Write(SoundFont({{0, 0, 0}}, {0}, {{100, 200, 110, 190, 0, 0x8001}}, 300)), {0}).isEmpty());
    const QByteArray whole = SoundFont({{0, 0, 0}}, {0}, samples, 300);
    EXPECT_TRUE(SoundFontSubset(Write(whole.left(whole.size() - 50)), {0}).isEmpty());
    EXPECT_TRUE(SoundFontSubset(Write("RIFF"), {0}).isEmpty());
    EXPECT_TRUE(SoundFontSubset("/nonexistent/GM.sf2", {0}).isEmpty());
}

// A cut without a preset would play the tune silent: a tune whose programs
// do not read (none), or whose programs the soundfont lacks, gets nothing.
TEST_F(SoundFontSubsetTest, ACutThatWouldKeepNoPresetGivesNothing) {
    const std::string path = Write(SoundFont({{0, 0, 0}, {5, 0, 0}}, {0}, {{100, 200, 110, 190, 0, 1}}, 300));
    EXPECT_FALSE(SoundFontSubset(path, {5}).isEmpty());
    QByteArray tune("MThd");
    tune += QByteArray::fromHex("000000060000000100604d54726b0000007f00c005");  // a track longer than the file
    ASSERT_TRUE(TunePrograms(tune).empty());
    EXPECT_TRUE(SoundFontSubset(path, TunePrograms(tune)).isEmpty());
    EXPECT_TRUE(SoundFontSubset(path, {7, 40}).isEmpty());
}

// Sets the 16-bit field at `offset` of record `k` of the table `id` of a
// soundfont built above (no sample point spells a table's name).
void SetWord(QByteArray& font, const char* id, int recordSize, int k, int offset, int value) {
    const qsizetype at = font.indexOf(QByteArray(id, 4)) + 8 + static_cast<qsizetype>(k) * recordSize + offset;
    char raw[2];
    qToLittleEndian(static_cast<quint16>(value), raw);
    font[at] = raw[0];
    font[at + 1] = raw[1];
}

// A damaged soundfont whose samples, or whose presets' or instruments' zones,
// overlap would be cut into many copies of the same data, the sample points
// once for every sample: it is not cut at all.
TEST_F(SoundFontSubsetTest, ADamagedFileIsNotCutIntoMoreThanItHolds) {
    constexpr int kCount = 40;
    constexpr quint32 kPoints = 10000;
    // Programs 0 and 1 in turn, in kCount banks, each on an instrument and a
    // sample of its own.
    const auto font = [&](const std::function<Sample(int)>& sample) {
        std::vector<Preset> presets;
        std::vector<int> instruments;
        std::vector<Sample> samples;
        for (int k = 0; k < kCount; ++k) {
            presets.push_back({k % 2, k, k});
            instruments.push_back(k);
            samples.push_back(sample(k));
        }
        return SoundFont(presets, instruments, samples, kPoints);
    };
    const auto apart = [](int k) {
        const quint32 start = 100 + 200 * static_cast<quint32>(k);
        return Sample{start, start + 40, start + 5, start + 35, 0, 1};
    };
    const QByteArray sound = font(apart);
    ASSERT_FALSE(SoundFontSubset(Write(sound), {0}).isEmpty());

    // Each preset of program 0, and each instrument it sounds, has every zone
    // of those before it.
    QByteArray presetsShareZones = sound;
    for (int k = 0; k < kCount; k += 2) SetWord(presetsShareZones, "phdr", 38, k, 24, 0);
    QByteArray instrumentsShareZones = sound;
    for (int k = 0; k < kCount; k += 2) SetWord(instrumentsShareZones, "inst", 22, k, 20, 0);
    const std::vector<std::pair<const char*, QByteArray>> damaged = {
        {"every sample all the points", font([](int) { return Sample{0, kPoints, 10, 20, 0, 1}; })},
        {"every loop all the points",
         font([&](int k) { return Sample{apart(k).Start, apart(k).End, 0, kPoints, 0, 1}; })},
        {"presets sharing zones", presetsShareZones},
        {"instruments sharing zones", instrumentsShareZones},
    };
    for (const auto& [what, bytes] : damaged) EXPECT_TRUE(SoundFontSubset(Write(bytes), {0}).isEmpty()) << what;
}

// A synthesizer of its own for a test, with or without a soundfont.
class Synth {
public:
    explicit Synth(double rate = 44100) {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        Settings = new_fluid_settings();
        fluid_settings_setnum(Settings, "synth.sample-rate", rate);
        Instance = new_fluid_synth(Settings);
    }
    ~Synth() {
        delete_fluid_synth(Instance);
        delete_fluid_settings(Settings);
    }
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    bool Load(const std::string& font) { return (FontId = fluid_synth_sfload(Instance, font.c_str(), 1)) != FLUID_FAILED; }
    // The soundfont's presets: bank and program, and the preset's name.
    std::map<std::pair<int, int>, std::string> Presets() const {
        std::map<std::pair<int, int>, std::string> presets;
        fluid_sfont_t* font = fluid_synth_get_sfont_by_id(Instance, FontId);
        if (!font) return presets;
        fluid_sfont_iteration_start(font);
        while (fluid_preset_t* preset = fluid_sfont_iteration_next(font))
            presets[{fluid_preset_get_banknum(preset), fluid_preset_get_num(preset)}] = fluid_preset_get_name(preset);
        return presets;
    }
    // Plays `tune` to its end, as fast as it goes, and gives what sounded;
    // `events`, when given, takes the tune's events instead of the synthesizer.
    std::vector<short> Play(const QByteArray& tune, handle_midi_event_func_t events = nullptr, void* data = nullptr) {
        fluid_player_t* player = new_fluid_player(Instance);
        if (events) fluid_player_set_playback_callback(player, events, data);
        fluid_player_add_mem(player, tune.constData(), static_cast<size_t>(tune.size()));
        fluid_player_play(player);
        std::vector<short> out;
        std::vector<short> block(2 * 4096);
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
            fluid_synth_write_s16(Instance, 4096, block.data(), 0, 2, block.data(), 1, 2);
            if (!events) out.insert(out.end(), block.begin(), block.end());
        }
        delete_fluid_player(player);
        return out;
    }

private:
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Instance = nullptr;
    int FontId = FLUID_FAILED;
};

// Each tune the program carries asks its part of the soundfont for every
// program the synthesizer's own player sets while it plays the tune; the
// part loads, and holds those programs' presets of every bank as the whole
// soundfont does. Rendered whole from the whole soundfont and from its own
// part, a tune that the mixer comparison (SdlSound) does not play sounds the
// same: not one sample point differs.
TEST_F(SoundFontSubsetTest, EveryTuneSoundsTheSameFromItsPartOfTheSoundfont) {
    const std::string whole = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::ifstream(whole)) GTEST_SKIP() << "no TimGM6mb soundfont installed";
    Synth wholeSynth;
    ASSERT_TRUE(wholeSynth.Load(whole));
    const auto wholePresets = wholeSynth.Presets();
    for (int number = 106; number <= 123; ++number) {
        SCOPED_TRACE(number);
        const QByteArray tune = ResourceSound(number);
        ASSERT_TRUE(tune.startsWith("MThd"));
        // Every channel starts on program 0.
        std::set<int> played{0};
        const auto programChanges = [](void* data, fluid_midi_event_t* event) {
            if (fluid_midi_event_get_type(event) == 0xC0)
                static_cast<std::set<int>*>(data)->insert(fluid_midi_event_get_program(event));
            return FLUID_OK;
        };
        // Without a soundfont nothing sounds: the events alone, at a low rate.
        Synth silent(8000);
        silent.Play(tune, programChanges, &played);
        EXPECT_EQ(TunePrograms(tune), played);

        const QByteArray part = SoundFontSubset(whole, TunePrograms(tune));
        ASSERT_FALSE(part.isEmpty());
        EXPECT_LT(part.size(), 6 * 1024 * 1024 / 3);
        Synth partSynth;
        ASSERT_TRUE(partSynth.Load(Write(part)));
        auto expected = wholePresets;
        std::erase_if(expected, [&](const auto& preset) { return played.count(preset.first.second) == 0; });
        EXPECT_EQ(partSynth.Presets(), expected);
        if (number != 111) continue;
        const std::vector<short> fromWhole = wholeSynth.Play(tune);
        EXPECT_GT(fromWhole.size(), 2u * 44100);
        EXPECT_TRUE(partSynth.Play(tune) == fromWhole);
    }
}

}  // namespace

/*
 * Checks that the resource store returns data for every picture number, sound number and design
 * name the program uses, and nothing elsewhere. Pictures are checked by size at the ends and
 * middle of each numbered range. Sounds are checked by their header bytes and by SDL_mixer loading
 * each one from memory. Design names are gathered by scanning the program's sources, so a newly
 * requested name that is not carried fails here.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <QSize>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "platform/resource_store.h"

namespace {

// An inclusive span of picture numbers, First through Last, whose pictures all share the drawn
// Size.
struct PictureRange {
    int First;
    int Last;
    QSize Size;
};

// Every numbered bitmap the windows load, at the size they are drawn.
const PictureRange kPictureRanges[] = {
    {104, 104, {634, 27}},  {105, 105, {1024, 65}}, {106, 106, {1024, 134}},
    {107, 107, {1024, 57}}, {119, 119, {50, 33}},   {130, 135, {584, 27}},
    {138, 141, {210, 174}}, {142, 142, {403, 288}}, {147, 147, {74, 80}},
    {312, 524, {48, 31}},   {525, 737, {16, 11}},   {738, 761, {74, 80}},
    {762, 785, {40, 40}},   {789, 789, {700, 65}},
};

TEST(ResourceNumbers, EveryRangeLoadsAtItsSizeAndEndsWhereItShould) {
    for (const PictureRange& range : kPictureRanges) {
        // Tests each range's first, middle and last number; the midpoint uses integer division, so
        // 312..524 gives 418.
        for (int number : {range.First, (range.First + range.Last) / 2, range.Last}) {
            const QImage picture = ResourcePicture(number);
            ASSERT_FALSE(picture.isNull()) << number;
            EXPECT_EQ(picture.size(), range.Size) << number;
        }
    }
    // Just outside the ranges nothing is carried.
    for (int number : {103, 108, 118, 120, 136, 137, 143, 146, 311, 790}) {
        EXPECT_TRUE(ResourcePicture(number).isNull()) << number;
    }
    // These numbers sit between ranges yet are carried; only their presence is checked, not their
    // size.
    for (int number : {128, 129, 786, 787, 788}) EXPECT_FALSE(ResourcePicture(number).isNull()) << number;
}

TEST(ResourceNumbers, LargeAndSmallFlagOfOneCountryMatch) {
    // Flag f is 311 + f large and 524 + f small: the same flag in two sizes,
    // so their average colours agree.
    for (int flag : {1, 57, 205, 206, 213}) {
        // Smoothly scaling both sizes down to 4x4 averages each region, so pictures of different
        // sizes become comparable pixel for pixel.
        const QImage large = ResourcePicture(311 + flag).scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage small = ResourcePicture(524 + flag).scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_FALSE(large.isNull());
        ASSERT_FALSE(small.isNull());
        int difference = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const QColor a = large.pixelColor(x, y);
                const QColor b = small.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
            }
        }
        // The sum covers 16 pixels times 3 channels, so dividing by 48 gives the mean gap per
        // channel, which must stay below 60 on the 0..255 scale.
        EXPECT_LT(difference / 48, 60) << "flag " << flag;
    }
}

// Reads four bytes from `at`, low byte first. Each byte is cast to uint8 so a negative char cannot
// sign-extend, and the top byte is widened to uint32 so shifting it by 24 cannot overflow int.
std::uint32_t LittleEndian32(const QByteArray& bytes, int at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

TEST(ResourceNumbers, SoundsAreRiffPcmAndTunesStandardMidi) {
    for (int number = 101; number <= 105; ++number) {
        const QByteArray wave = ResourceSound(number);
        // The size check keeps the reads at offsets 4 through 23 within the buffer.
        ASSERT_GE(wave.size(), 44) << number;
        EXPECT_TRUE(wave.startsWith("RIFF")) << number;
        EXPECT_EQ(wave.mid(8, 8), QByteArray("WAVEfmt ")) << number;
        // In a WAVE header, byte 20 is the low byte of the format code, and 1 means PCM.
        EXPECT_EQ(static_cast<std::uint8_t>(wave[20]), 1) << "PCM " << number;
        // The RIFF size field counts everything after the "RIFF" tag and the field itself, which
        // is the file length minus 8.
        EXPECT_EQ(LittleEndian32(wave, 4), static_cast<std::uint32_t>(wave.size() - 8)) << number;
    }
    for (int number = 106; number <= 123; ++number) {
        const QByteArray tune = ResourceSound(number);
        ASSERT_GE(tune.size(), 22) << number;
        // A 22-byte minimum covers the 14-byte MThd header and an 8-byte track chunk header. The
        // 8-byte prefix includes the header length of 6 as a big-endian value.
        EXPECT_TRUE(tune.startsWith(QByteArray("MThd\0\0\0\x06", 8))) << number;
        EXPECT_NE(tune.indexOf("MTrk"), -1) << number;
    }
    EXPECT_TRUE(ResourceSound(100).isEmpty());
    EXPECT_TRUE(ResourceSound(124).isEmpty());
}

TEST(ResourceNumbers, MixerLoadsEverySoundFromMemory) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (int number = 101; number <= 105; ++number) {
        QByteArray bytes = ResourceSound(number);
        // Passing 1 makes SDL free the RWops; the QByteArray stays alive until the call has
        // finished reading it.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), bytes.size()), 1);
        EXPECT_NE(chunk, nullptr) << number << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
    for (int number = 106; number <= 123; ++number) {
        QByteArray bytes = ResourceSound(number);
        Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(bytes.constData(), bytes.size()), MUS_MID, 1);
        EXPECT_NE(music, nullptr) << number << ": " << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(ResourceNumbers, DesignPicturesByName) {
    for (const char* name : {"blast_0", "blast_3", "icon", "button_return", "pointer_attack_left", "link_own_4"}) {
        EXPECT_FALSE(DesignPicture(name).isNull()) << name;
    }
}

}  // namespace

TEST(DesignPictures, EveryPictureTheSourcesAskForByNameIsCarried) {
    namespace fs = std::filesystem;
    // Captures only literal names in DesignPicture("...") calls; names built at run time are not
    // found.
    const std::regex asked(R"re(DesignPicture\("([a-z_0-9]+)"\))re");
    std::set<std::string> names;
    for (const char* folder : {"app", "club", "continentmap", "dialogs", "mapdraw", "netplay", "platform", "worldmap"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZARVANIA_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            for (auto it = std::sregex_iterator(text.begin(), text.end(), asked); it != std::sregex_iterator(); ++it)
                names.insert((*it)[1].str());
        }
    }
    // Guards against a wrong source path yielding no names, which would let the test pass
    // vacuously.
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names)
        EXPECT_FALSE(DesignPicture(QString::fromStdString(name)).isNull()) << name;
}

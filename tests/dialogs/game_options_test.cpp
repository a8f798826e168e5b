// The options file, the game options dialog and the splash's ticks.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/config_form.h"
#include "dialogs/game_options.h"
#include "dialogs/splash_animation.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_link.h"
#include "rules/pacer.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"

namespace {

// The file is read in binary, so "\r\n" endings survive. A missing file yields an empty string,
// because nothing can be copied from the unopened buffer.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode with truncation writes exactly the given bytes, bare "\n" included, over any old
// content.
void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// SetUp installs an instant pacer and a recording sound player and zeroes the option globals.
// TearDown also removes any game link a test installed and sets ToolTipsOn back to -1.
class GameOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPacer(&Pacer);
        InstallSoundPlayer(&Sound);
        MusicEffectsOff = SoundOff = VideoOption = MusicScoreOff = 0;
        ToolTipsOn = 0;
    }
    void TearDown() override {
        InstallPacer(nullptr);
        InstallSoundPlayer(nullptr);
        InstallGameLink(nullptr);
        MusicEffectsOff = SoundOff = VideoOption = MusicScoreOff = 0;
        ToolTipsOn = -1;
    }
    // The file sits in the temporary program folder the fixture creates, so each test starts
    // without it.
    std::string Path() const { return Folder.Path().string() + "/gameconfig.kzd"; }

    TemporaryProgramFolder Folder;
    InstantPacer Pacer;
    RecordingSoundPlayer Sound;
};

// Leading blanks are skipped and the sign must touch the digits, so "- 4" gives 0. Exponents are
// read, and halves round to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Anything outside -32768
// to 32767, or no number at all, gives 0.
TEST(ReadOptionValue, LeadingNumberRoundedHalfToEvenAndSixteenBitsOrZero) {
    const std::pair<std::string, int> cases[] = {
        {" 0", 0}, {" 1", 1}, {"-1", -1}, {"2", 2}, {"  3abc", 3}, {"abc", 0}, {"", 0}, {"2.5", 2},
        {"3.5", 4}, {"-2.5", -2}, {"1e2", 100}, {"32767", 32767}, {"32768", 0}, {"-32768", -32768},
        {"-32769", 0}, {"99999999999999999999", 0}, {"1e999", 0}, {"+7", 7}, {".5", 0}, {"1.5x", 2},
        {"\t4", 4}, {"- 4", 0},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ReadOptionValue(text), want) << "'" << text << "'";
}

TEST_F(GameOptionsTest, StartUpReadCreatesTheDefaultsOrReadsTheFile) {
    struct Case {
        const char* Name;
        const char* File;  // nullptr: no file
        int Effects, Sound, Style, Score, Tips;
        const char* After;  // the file afterwards, nullptr: as it was
    };
    // The defaults file has six CRLF lines, with AppPath as the third line and 1 as the last.
    const std::string defaults = " 0\r\n 0\r\n" + AppPath + "\r\n 0\r\n 0\r\n 1\r\n";
    // Only the missing and empty cases rewrite the file. Every other file stays byte for byte,
    // even when its values are rejected. Missing lines, words and out-of-range values read as 0,
    // while -1 and 2 pass through unchanged.
    const Case cases[] = {
        {"missing", nullptr, 0, 0, 0, 0, 1, defaults.c_str()},
        {"empty", "", 0, 0, 0, 0, 1, defaults.c_str()},
        {"normal", " 1\r\n 0\r\n/x\r\n 3\r\n 1\r\n 0\r\n", 1, 0, 3, 1, 0, nullptr},
        {"two in line 1", " 2\r\n 2\r\n/x\r\n 2\r\n 2\r\n-1\r\n", 2, 2, 2, 2, -1, nullptr},
        {"style 1", " 0\r\n 0\r\n/x\r\n 1\r\n 0\r\n 1\r\n", 0, 0, 1, 0, 1, nullptr},
        {"short", " 1\r\n 1\r\n", 1, 1, 0, 0, 0, nullptr},
        {"not numbers", "on\r\noff\r\n/x\r\npaint\r\nyes\r\nno\r\n", 0, 0, 0, 0, 0, nullptr},
        {"beyond 16 bits", "70000\r\n 0\r\n/x\r\n 65536\r\n 0\r\n 1\r\n", 0, 0, 0, 0, 1, nullptr},
        {"style out of range", " 0\r\n 0\r\n/x\r\n 9\r\n 0\r\n 1\r\n", 0, 0, 0, 0, 1, nullptr},
        {"LF only", " 1\n 1\n/x\n 2\n 1\n 0\n", 1, 1, 2, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Path());
        if (c.File) Write(Path(), c.File);
        // Setting every global to 77 first means an expected 0 proves the value was assigned, not
        // left over.
        MusicEffectsOff = SoundOff = VideoOption = MusicScoreOff = ToolTipsOn = 77;
        LoadGameOptions();
        EXPECT_EQ(MusicEffectsOff, c.Effects);
        EXPECT_EQ(SoundOff, c.Sound);
        EXPECT_EQ(VideoOption, c.Style);
        EXPECT_EQ(MusicScoreOff, c.Score);
        EXPECT_EQ(ToolTipsOn, c.Tips);
        EXPECT_EQ(Slurp(Path()), c.After ? std::string(c.After) : std::string(c.File));
    }
}

// A comma inside the folder line must survive a write followed by a read, with the whole options
// value comparing equal.
TEST_F(GameOptionsTest, AFolderWithACommaComesBackWhole) {
    GameOptions options;
    options.FolderLine = "/home/a, b/games";
    options.VideoOption = 2;
    ASSERT_TRUE(WriteGameOptionsFile(Path(), options));
    EXPECT_EQ(ReadGameOptionsFile(Path()), options);
}

// A directory standing at the file's path makes the write fail. Pressing "&Okay" must still set
// VideoOption 3 for OptionPins2 and SoundOff 1.
TEST_F(GameOptionsTest, AFailedWriteLeavesNoTraceButTheSettingsHold) {
    // A folder where the file should be: the write cannot replace it.
    std::filesystem::create_directories(Path() + "/inside");
    EXPECT_FALSE(WriteGameOptionsFile(Path(), GameOptions{}));
    ConfigForm form;
    form.show();
    QTest::mouseClick(form.OptionPins2, Qt::LeftButton);
    QTest::mouseClick(form.OptionSoundOff, Qt::LeftButton);
    QTest::mouseClick(form.ComOkay, Qt::LeftButton);
    EXPECT_EQ(VideoOption, 3);
    EXPECT_EQ(SoundOff, 1);
    EXPECT_TRUE(std::filesystem::is_directory(Path() + "/inside"));
    // The only entry expected in the folder is the directory standing at Path().
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder.Path())) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

// Selected names one button per group, and each must report Value -1. Written is the file that
// "&Okay" produces when nothing was clicked.
struct DialogCase {
    const char* Name;
    const char* File;
    const char* Selected[5];  // the selected button of each group
    const char* Written;  // after "&Okay" unchanged
};

// The file decides which buttons start selected, and "&Okay" writes them back normalised. Tips 1
// is written as -1, a 2 in the effects, sound or score line is written as 0, style 7 shows
// OptionPins1 and is written as 2, and no file writes an empty folder line. OptionPaint2 stays
// hidden even when it is the selected button.
TEST_F(GameOptionsTest, DialogSelectsTheFilesButtonsAndOkayWritesThem) {
    const DialogCase cases[] = {
        {"defaults", " 0\r\n 0\r\n/p\r\n 0\r\n 0\r\n 1\r\n",
         {"OptionMusicEffectsOn", "OptionSoundOn", "OptionPaint1", "OptionMusicScoreOn", "OptionToolTipsOn"},
         " 0\r\n 0\r\n/p\r\n 0\r\n 0\r\n-1\r\n"},
        {"all off", " 1\r\n 1\r\n/p\r\n 3\r\n 1\r\n 0\r\n",
         {"OptionMusicEffectsOff", "OptionSoundOff", "OptionPins2", "OptionMusicScoreOff", "OptionToolTipsOff"},
         " 1\r\n 1\r\n/p\r\n 3\r\n 1\r\n 0\r\n"},
        {"twos", " 2\r\n 2\r\n/p\r\n 1\r\n 2\r\n 2\r\n",
         {"OptionMusicEffectsOn", "OptionSoundOn", "OptionPaint2", "OptionMusicScoreOn", "OptionToolTipsOn"},
         " 0\r\n 0\r\n/p\r\n 1\r\n 0\r\n-1\r\n"},
        {"style 7", " 0\r\n 0\r\n/p\r\n 7\r\n 0\r\n 0\r\n",
         {"OptionMusicEffectsOn", "OptionSoundOn", "OptionPins1", "OptionMusicScoreOn", "OptionToolTipsOff"},
         " 0\r\n 0\r\n/p\r\n 2\r\n 0\r\n 0\r\n"},
        {"unreadable", nullptr,
         {"OptionMusicEffectsOn", "OptionSoundOn", "OptionPaint1", "OptionMusicScoreOn", "OptionToolTipsOff"},
         " 0\r\n 0\r\n\r\n 0\r\n 0\r\n 0\r\n"},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Path());
        if (c.File) Write(Path(), c.File);
        ConfigForm form;
        // ConfigFormOpen is -1 while a form is constructed and drops to 0 once "&Okay" hides it.
        EXPECT_EQ(ConfigFormOpen, -1);
        for (const char* name : c.Selected) {  // by their established names
            auto* button = form.findChild<PushButton*>(name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->Value(), -1) << name;
        }
        EXPECT_TRUE(form.OptionPaint2->isHidden());
        form.show();
        QTest::mouseClick(form.ComOkay, Qt::LeftButton);
        EXPECT_EQ(Slurp(Path()), c.Written);
        EXPECT_EQ(ConfigFormOpen, 0);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(GameOptionsTest, ClickedChoicesReachTheFileAndTheGlobals) {
    Write(Path(), " 0\r\n 0\r\n/p\r\n 0\r\n 0\r\n 1\r\n");
    ConfigForm form;
    form.show();
    // Wave 103 plays once when the form is opened with SoundOff 0.
    EXPECT_EQ(Sound.Waves, std::vector<int>{103});
    for (PushButton* button : {form.OptionMusicEffectsOff, form.OptionSoundOff, form.OptionPins2,
                               form.OptionMusicScoreOff, form.OptionToolTipsOff})
        QTest::mouseClick(button, Qt::LeftButton);
    // Clicking OptionPins2 selects it and deselects OptionPaint1 in the same group.
    EXPECT_EQ(form.OptionPins2->Value(), -1);
    EXPECT_EQ(form.OptionPaint1->Value(), 0);
    EXPECT_EQ(VideoOption, 0);  // nothing changes before "&Okay"
    QTest::mouseClick(form.ComOkay, Qt::LeftButton);
    // After "&Okay" the file holds the all-off lines, and the globals below match them.
    EXPECT_EQ(Slurp(Path()), " 1\r\n 1\r\n/p\r\n 3\r\n 1\r\n 0\r\n");
    EXPECT_EQ(MusicEffectsOff, 1);
    EXPECT_EQ(SoundOff, 1);
    EXPECT_EQ(VideoOption, 3);
    EXPECT_EQ(MusicScoreOff, 1);
    EXPECT_EQ(ToolTipsOn, 0);
}

// While the link is connected, Frame3 is hidden. With SoundOff 1, constructing the form plays no
// wave.
TEST_F(GameOptionsTest, VideoOptionsHideWhileLinkedAndTheOpeningSoundFollowsSoundOff) {
    FakeGameLink link;
    link.IsConnected = true;
    InstallGameLink(&link);
    SoundOff = 1;
    ConfigForm form;
    EXPECT_TRUE(form.Frame3->isHidden());
    EXPECT_TRUE(Sound.Waves.empty());
    link.IsConnected = false;
    ConfigForm unlinked;
    EXPECT_FALSE(unlinked.Frame3->isHidden());
}

// Starting from ShakeTick 1, the tick count stays at least 1 before each of 60 ticks. After that
// it is 0, both offsets are back at 0, and the horizontal offset never went beyond 3 either way.
TEST(SplashAnimation, LogoShakesSixtyTicksAndEndsWhereItStarted) {
    SplashAnimation splash;
    splash.ShakeTick = 1;
    int maxDx = 0;
    for (int tick = 0; tick < 60; ++tick) {
        ASSERT_GE(splash.ShakeTick, 1) << tick;
        splash.Tick(417, nullptr);
        maxDx = std::max(maxDx, std::abs(splash.LogoDx));
    }
    EXPECT_EQ(splash.ShakeTick, 0);
    EXPECT_EQ(splash.LogoDx, 0);
    EXPECT_EQ(splash.LogoDy, 0);
    EXPECT_EQ(maxDx, 3);
}

// In a 400-wide box a 100-wide caption centres at (400 - 100) / 2 = 150. It arrives white and
// upright, holds there through tick 120, and moves right from tick 121 in italic, no longer white.
// It ends with caption 1 at -80, the negative of the callback's 80.
TEST(SplashAnimation, CaptionSlidesInHoldsToTick120AndSlidesOut) {
    SplashAnimation splash;
    splash.CaptionWidth = 100;
    splash.CaptionLeft = -100;
    const int box = 400;
    const int centre = (box - 100) / 2;
    int tick = 0;
    int arrived = 0;
    int left = 0;
    while (tick < 400 && !splash.CaptionChanged) {
        const int before = splash.CaptionLeft;
        splash.Tick(box, [](int) { return 80; });
        ++tick;
        if (splash.CaptionHeld && arrived == 0) {
            arrived = tick;
            EXPECT_EQ(splash.CaptionLeft, centre);
            EXPECT_FALSE(splash.CaptionItalic);
            EXPECT_TRUE(splash.CaptionWhite);
        }
        if (arrived && tick <= 120 && tick > arrived) {
            EXPECT_EQ(splash.CaptionLeft, centre) << tick;
        }
        if (tick == 122) {
            EXPECT_GT(splash.CaptionLeft, before);
            EXPECT_TRUE(splash.CaptionItalic);
            EXPECT_FALSE(splash.CaptionWhite);
        }
        if (tick == 121) left = splash.CaptionLeft;
    }
    EXPECT_GT(arrived, 1);
    EXPECT_GT(left, centre);  // tick 121 is the first of the slide-out
    EXPECT_TRUE(splash.CaptionChanged);
    EXPECT_EQ(splash.ShownCaption, 1);
    EXPECT_EQ(splash.CaptionLeft, -80);
    EXPECT_EQ(splash.CaptionTicks, 0);
}

// The first ten caption changes run 1 to 8 and then start over with 1 and 2. Caption 8's text
// equals caption 0's.
TEST(SplashAnimation, CaptionEightRepeatsTheOpeningLineAndIsFollowedByOne) {
    SplashAnimation splash;
    std::vector<int> shown;
    for (int tick = 0; tick < 20000 && shown.size() < 10; ++tick) {
        splash.Tick(300, [](int) { return 50; });
        if (splash.CaptionChanged) shown.push_back(splash.ShownCaption);
    }
    const std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 1, 2};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(SplashCaption(8), SplashCaption(0));
    EXPECT_EQ(SplashCaption(7), "Ruvu Vudador Says: Click This Window To Start!");
    EXPECT_EQ(SplashCaption(6), "May You Always Occupy Fully... HAIL!");
}

}  // namespace

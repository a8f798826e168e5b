// The program's start-up, end to end on the real windows offscreen, with a
// temporary program folder holding only the world data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dialogs/initial_form.h"
#include "mapdraw/world_map_lands.h"
#include "platform/form_dressing.h"
#include "platform/program_folder.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/fixture_world.h"
#include "rules/pacer.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"
#include "rules/world_map_view.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_shadow.h"
#include "worldmap/cont_map_view.h"
#include "worldmap/start_up.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so "\r\n" line ends stay exact for the byte-for-byte
// comparisons below.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The instant pacer that also runs the window events and lets a test act at
// a given slice.
class ScriptedPacer : public InstantPacer {
public:
    // Runs the instant pacer's slice, then the window events when the slice asks for them, so the
    // real dialogs react while start-up waits; the hook gets the 1-based count of slices so far.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (deliverEvents) QCoreApplication::processEvents();
        ++Slices;
        if (OnSlice) OnSlice(Slices);
    }
    int Slices = 0;
    std::function<void(int)> OnSlice;
};

// Finds the splash among the top-level windows; null once it has been deleted or before it exists.
InitialForm* Splash() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<InitialForm*>(widget)) return splash;
    return nullptr;
}

class StartUp : public ::testing::Test {
protected:
    // Only the two world data files are copied into the temporary folder, so every settings file
    // start-up needs is created fresh by start-up itself.
    void SetUp() override {
        const fs::path world = fs::path(ProgramFolder()) / "resource";
        fs::create_directories(Folder.Path() / "resource");
        for (const char* file : {"scountry.kzd", "sworld.kzd"})
            fs::copy_file(world / file, Folder.Path() / "resource" / file);
        InstallPacer(&Pacer);
        InstallSoundPlayer(&Sound);
        InstallWorldMapView(&View);
        MapActivated = 0;
        IntroMusicStopped = 0;
        BlitzOn = 0;
        CountMapOpen = -1;
        LargeScreen = 0;
        // The hook's folder keeps a trailing slash; the test below checks that AppPath is stored
        // without it.
        Hooks.ProgramFolder = Folder.Path().string() + "/";
        // The continent map is not really loaded; the call is only recorded, so the test can check
        // it happens once.
        Hooks.LoadContinentMap = [this] { Calls.push_back("continent map"); };
        ResetInternetState();
        DefaultGamePort = 0;
        NetTimeout = 0;
        // Each value below is a deliberate leftover that start-up must overwrite or clear; the
        // test checks each one afterwards.
        UserName = "untouched";
        AccessRestrictions.assign(3, "untouched");
        AccessRestrictionCount = 2;
        ConnectionSlots[5].State = SlotLoggedOn;
        HostReceiveBuffers[32].Text = "left over";
        // Only these two font names count as installed, which decides the fixed and text fonts
        // start-up picks.
        Hooks.FontAccepted = [](const QString& name) { return name == "FixedSys" || name == "Times Roman"; };
    }
    // Uninstalls the view first because it refers to the fixture's window, then resets the sound
    // options and internet state that start-up wrote.
    void TearDown() override {
        InstallWorldMapView(nullptr);
        InstallPacer(nullptr);
        InstallSoundPlayer(nullptr);
        MapActivated = 0;
        IntroMusicStopped = 0;
        LargeScreen = 0;
        MusicEffectsOff = SoundOff = VideoOption = MusicScoreOff = 0;
        ToolTipsOn = -1;
        ResetInternetState();
    }

    TemporaryProgramFolder Folder;
    ScriptedPacer Pacer;
    RecordingSoundPlayer Sound;
    ContMap Window;
    // Members are built in declaration order, so Window already exists when the view and the
    // shadow are given it.
    ContMapView View{Window};
    ContMapShadow Shadow{Window};
    StartUpHooks Hooks;
    std::vector<std::string> Calls;
};

TEST_F(StartUp, WaitsForTheSplashThenLaysTheProgramOut) {
    int keyAt = 0;
    int timerSlices = 0;
    double clockAtKey = 0.0;
    bool loadingSeen = false;
    bool earlyClick = false;
    // Runs at every pacer slice: clicks during the wait before the timer, lets the timer run for
    // three slices, presses Space on the fourth, then watches for the "Loading..." label.
    Pacer.OnSlice = [&](int slice) {
        InitialForm* splash = Splash();
        if (!splash) return;
        if (!splash->Timer1->isActive() && keyAt == 0) {
            // The one-second wait before the timer: a click does nothing.
            QTest::mouseClick(splash->Picture1, Qt::LeftButton);
            earlyClick = true;
            EXPECT_FALSE(splash->Ended()) << slice;
        } else if (keyAt == 0 && ++timerSlices < 4) {
            EXPECT_FALSE(splash->Ended()) << slice;
        } else if (keyAt == 0) {
            QTest::keyClick(splash, Qt::Key_Space);
            keyAt = slice;
            clockAtKey = Pacer.Clock;
        } else if (splash->Label2->text() == "Loading...") {
            // While loading, only the label may show: the splash picture must already be hidden.
            loadingSeen = splash->Label2->isVisibleTo(splash) && splash->Picture1->isHidden();
        }
    };
    // The lands known so far are another world's: none.
    CountryCount = 0;
    // With no countries known the worked-out lands are empty, so a true result later can only come
    // from start-up.
    WorkOutWorldLands();
    const WorldDataResult world = RunStartUp(Window, Shadow, Hooks);
    ASSERT_TRUE(world.Ok) << world.Message;
    // The world map's lands are worked out while the program loads, before
    // the map shows and plays its jingle, and before anyone points at it.
    EXPECT_TRUE(WorldLandsWorkedOut());
    EXPECT_TRUE(earlyClick);
    // At least one waiting slice, three timer slices and the key slice come before the key, so
    // keyAt exceeds 4.
    EXPECT_GT(keyAt, 4);
    EXPECT_TRUE(loadingSeen);
    EXPECT_GE(Pacer.Clock - clockAtKey, 2.0);  // "Loading..." for two seconds
    // Runs pending deferred deletions, so a splash freed with a deferred delete is really gone
    // before it is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Splash(), nullptr);
    EXPECT_EQ(AppPath, Folder.Path().string());  // no trailing slash

    // Files.
    const fs::path folder = Folder.Path();
    EXPECT_TRUE(fs::is_directory(folder / "qzdfiles"));
    // The default game settings file: six lines with "\r\n" ends, the third being the program
    // folder.
    EXPECT_EQ(Slurp(folder / "gameconfig.kzd"), " 0\r\n 0\r\n" + folder.string() + "\r\n 0\r\n 0\r\n 1\r\n");
    for (const char* file : {"accessrestrictions.kzd", "orbalplayer.kzd"}) {
        EXPECT_TRUE(fs::exists(folder / "qzdfiles" / file)) << file;
        EXPECT_EQ(fs::file_size(folder / "qzdfiles" / file), 0u) << file;
    }
    // An empty access file gives a list holding only the empty entry at index 0, and a count of 0.
    EXPECT_EQ(AccessRestrictions, std::vector<std::string>(1));
    EXPECT_EQ(AccessRestrictionCount, 0);
    EXPECT_EQ(UserName, "");
    // Internet play's defaults, then the host set-up file written with them.
    EXPECT_EQ(DefaultGamePort, 2084);
    EXPECT_EQ(GamePort, 2084);
    EXPECT_EQ(ClubPort, 77);
    EXPECT_EQ(NetTimeout, 60);
    EXPECT_EQ(VersionText, "XJV 5.00");
    EXPECT_EQ(ConnectionSlots[5].State, SlotFree);
    EXPECT_EQ(HostReceiveBuffers[32].Text, "");
    EXPECT_TRUE(fs::exists(folder / "qzdfiles" / "hostsetup.cfg"));

    // The window.
    EXPECT_EQ(Window.pos(), QPoint(0, 0));
    EXPECT_EQ(Window.width(), 797);
    // The window ends 2 pixels below the bottom of PicBots.
    EXPECT_EQ(Window.height(), Window.PicBots->y() + Window.PicBots->height() + 2);
    EXPECT_EQ(LargeScreen, -1);
    EXPECT_EQ(BlitzOn, -1);
    EXPECT_EQ(Window.ComBlitz->Caption(), "Blitz On");
    // Continent images 1 to 6 start disabled because no game is running.
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(Window.ContinentImages[n]->isEnabled()) << n;
    EXPECT_EQ(CountMapOpen, 0);
    EXPECT_EQ(Window.LabelTitleBar->text(), "(Local Game Mode)");
    EXPECT_TRUE(Shadow.isVisible());
    EXPECT_EQ(Calls, std::vector<std::string>{"continent map"});
    EXPECT_EQ(FixedFontName, "FixedSys");
    EXPECT_EQ(TextFontName, "Times Roman");
    EXPECT_EQ(Window.Picture1->PrintFont().family(), "Times Roman");
    // Opening sound and music, stopped when the splash ended.
    EXPECT_EQ(Sound.Waves, std::vector<int>{101});
    EXPECT_EQ(Sound.Tunes, std::vector<int>{109});
    EXPECT_EQ(Sound.PlayingTune, 0);
}

TEST_F(StartUp, SettingsFilesOfAnEarlierRunAreRead) {
    const fs::path settings = Folder.Path() / "qzdfiles";
    fs::create_directories(settings);
    // Each file is written with "\r\n" line ends, as start-up itself writes them.
    std::ofstream(settings / "hostsetup.cfg", std::ios::binary) << " 3000\r\n 80\r\n 30\r\nclub.example.org\r\n\r\n";
    std::ofstream(settings / "orbalplayer.kzd", std::ios::binary) << "Zed\r\nzed@example.org\r\n";
    std::ofstream(settings / "accessrestrictions.kzd", std::ios::binary) << "10.0.0.9\r\nbadguy\r\n";
    // The fourth line's 2 becomes VideoOption; with these values the test expects both the sound
    // and the music effects to be off.
    std::ofstream(Folder.Path() / "gameconfig.kzd", std::ios::binary) << " 1\r\n 1\r\n/x\r\n 2\r\n 1\r\n 0\r\n";
    // Clicks the label as soon as the splash timer runs, ending the splash at its earliest
    // possible moment.
    Pacer.OnSlice = [](int) {
        InitialForm* splash = Splash();
        if (splash && splash->Timer1->isActive()) QTest::mouseClick(splash->Label1, Qt::LeftButton);
    };
    ASSERT_TRUE(RunStartUp(Window, Shadow, Hooks).Ok);
    EXPECT_EQ(NetTimeout, 30);
    EXPECT_EQ(GamePort, 3000);
    EXPECT_EQ(UserName, "Zed");
    EXPECT_EQ(AccessRestrictionCount, 2);
    EXPECT_EQ(AccessRestrictions[2], "badguy");
    EXPECT_EQ(VideoOption, 2);
    EXPECT_TRUE(Sound.Waves.empty());  // sound off
    EXPECT_TRUE(Sound.Tunes.empty());  // music effects off
}

TEST_F(StartUp, FirstActivationGreetsOnceAndLaterOnesOnlyRepaint) {
    // The same greeting is checked with music effects on and off; only the jingle depends on it.
    for (int effectsOff : {0, 1}) {
        SCOPED_TRACE(effectsOff);
        MapActivated = 0;
        MusicEffectsOff = static_cast<std::int16_t>(effectsOff);
        // A fresh recorder per round, so the tune counts below see only this round's activations.
        Sound = RecordingSoundPlayer{};
        // The buttons are set opposite to the no-game bar, so the checks below can see that the
        // first activation lays the bar out.
        Window.ComHelp->hide();
        Window.ComHotLine->show();
        Window.show();
        Window.activateWindow();
        // The window system activates it once; the second round asks directly.
        if (!QTest::qWaitForWindowActive(&Window, 1000) || MapActivated == 0) Window.Activated();
        EXPECT_EQ(MapActivated, 1);
        EXPECT_EQ(Window.LabelStatusBottom->text(), "To Start A New Game, Click The NEW GAME Button.");
        EXPECT_EQ(Sound.Tunes, effectsOff ? std::vector<int>{} : std::vector<int>{106});
        EXPECT_FALSE(Window.ComHelp->isHidden());
        EXPECT_TRUE(Window.ComHotLine->isHidden());  // the no-game bar
        EXPECT_FALSE(Window.ComNewLocalGame->isHidden());
        // A later activation must leave the status text and play no second jingle.
        Window.LabelStatusBottom->setText("later");
        Window.Activated();
        EXPECT_EQ(Window.LabelStatusBottom->text(), "later");
        EXPECT_EQ(Sound.Tunes.size(), effectsOff ? 0u : 1u);
        Window.hide();
    }
}

TEST(StartUpFiles, AccessListReadsEveryLineAndDropsBlankOnes) {
    TemporaryProgramFolder folder;
    const std::string path = folder.Path().string() + "/access.kzd";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= 600; ++i) out << (i == 3 ? "" : i == 4 ? "   " : "10.0.0." + std::to_string(i)) << "\r\n";
        out << " padded name ";  // the last line, with no line end
    }
    const std::vector<std::string> list = ReadAccessRestrictions(path);
    ASSERT_EQ(list.size(), 600u);
    EXPECT_EQ(list[0], "");
    EXPECT_EQ(list[1], "10.0.0.1");
    EXPECT_EQ(list[3], "10.0.0.5");
    EXPECT_EQ(list[598], "10.0.0.600");
    // The last line is kept even without a line end, and its spaces are not trimmed.
    EXPECT_EQ(list[599], " padded name ");
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_TRUE(AccessEntryUsable(list[i])) << i;
    EXPECT_FALSE(AccessEntryUsable(""));
    EXPECT_FALSE(AccessEntryUsable(" \t "));

    const std::string empty = folder.Path().string() + "/empty.kzd";
    // A missing file reads as just the empty entry at index 0, and reading it creates the file
    // with no content.
    EXPECT_EQ(ReadAccessRestrictions(empty).size(), 1u);
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(fs::file_size(empty), 0u);

    // A line without end, longer than any name or address, is cut.
    const std::string longLine = folder.Path().string() + "/long.kzd";
    std::ofstream(longLine, std::ios::binary) << std::string(100000, 'x');
    const std::vector<std::string> cut = ReadAccessRestrictions(longLine);
    // The 100000-character line becomes one entry after the empty one at index 0, cut to at most
    // 1024 characters.
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_LE(cut[1].size(), 1024u);
}

TEST(StartUpFiles, UserNameIsTheProfilesFirstLineOnly) {
    TemporaryProgramFolder folder;
    const std::string path = folder.Path().string() + "/orbalplayer.kzd";
    std::ofstream(path, std::ios::binary) << "General Zed\r\nzed@example.org\r\nsecret\r\n";
    // Only the first line counts; the lines after it are never read into the name.
    EXPECT_EQ(ReadUserName(path), "General Zed");
    const std::string missing = folder.Path().string() + "/none.kzd";
    // A missing profile gives an empty name, and reading it creates the file.
    EXPECT_EQ(ReadUserName(missing), "");
    EXPECT_TRUE(fs::exists(missing));
}

TEST(StartUpFiles, FontProbeTakesTheFirstAcceptedNameOrKeepsTheOldOne) {
    const std::vector<QString> fixed{"Courier New", "FixedSys", "Terminal"};
    struct Case {
        QStringList Accepted;
        QString Want;
    };
    // The pick follows the order of the candidate list, not the accepted list: with both Courier
    // New and FixedSys accepted, Courier New wins because it comes first; with none accepted the
    // old name stays.
    const Case cases[] = {
        {{"Courier New", "FixedSys"}, "Courier New"},
        {{"FixedSys"}, "FixedSys"},
        {{"Terminal"}, "Terminal"},
        {{}, "Old Font"},
    };
    for (const Case& c : cases) {
        const std::function<bool(const QString&)> accepted = [&](const QString& name) {
            return c.Accepted.contains(name);
        };
        EXPECT_EQ(ChooseFont(fixed, "Old Font", accepted), c.Want);
    }
}

TEST(Splash, ClickBeforeTheTimerRunsDoesNothingAndAClickAfterEndsIt) {
    InstantPacer pacer;
    InstallPacer(&pacer);
    RecordingSoundPlayer sound;
    InstallSoundPlayer(&sound);
    TemporaryProgramFolder folder;
    {
        InitialForm splash(folder.Path().string());
        splash.show();
        // Before Activate, neither a click nor a key ends the splash.
        QTest::mouseClick(splash.Picture1, Qt::LeftButton);
        QTest::keyClick(&splash, Qt::Key_A);
        EXPECT_FALSE(splash.Ended());
        splash.Activate();
        EXPECT_TRUE(splash.Timer1->isActive());
        // Activate runs its one-second wait through the pacer before the timer starts.
        EXPECT_EQ(pacer.Steps.empty(), false);  // the one-second wait ran first
        QTest::mouseClick(splash.Label1, Qt::LeftButton);
        EXPECT_TRUE(splash.Ended());
        EXPECT_FALSE(splash.Timer1->isActive());
        EXPECT_EQ(sound.PlayingTune, 0);
        // A second click does nothing more.
        const int stops = sound.StopCount;
        QTest::mouseClick(splash.PicLogo, Qt::LeftButton);
        EXPECT_EQ(sound.StopCount, stops);
    }
    // The splash's block has already closed, so it is destroyed before the pacer and sound player
    // it uses are uninstalled.
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
}

}  // namespace

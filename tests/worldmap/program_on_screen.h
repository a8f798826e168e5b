#pragma once
// The assembled program offscreen as a player meets it: on a temporary
// program folder holding the world data, with the real modal boxes, a pacer
// that takes no time but lets the window events run in every wait, sound
// recorded, and the splash passed with a key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/program_assembly.h"
#include "continentmap/count_map.h"
#include "dialogs/initial_form.h"
#include "dialogs/qt_modal_driver.h"
#include "event_pacer.h"
#include "program_state_reset.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"

// The event pacer that also passes the splash with a key during the start-up.
class EventsPacer : public EventPacer {
public:
    EventsPacer() {
        OnSlice = [this] { PassSplash(); };
    }
    bool StartedUp = false;
    // Sees the splash in every wait of the start-up while it is shown.
    std::function<void(InitialForm&)> SplashShown;

private:
    void PassSplash() {
        if (StartedUp) return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* splash = qobject_cast<InitialForm*>(widget);
            if (!splash || !splash->isVisible()) continue;
            if (SplashShown) SplashShown(*splash);
            if (splash->Timer1->isActive() && !splash->Ended()) QTest::keyClick(splash, Qt::Key_Space);
        }
    }
};

class ProgramOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGeneratedWorld(Folder.Path());
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (Folder.Path() / "config").string().c_str());
        InstallPacer(&Pacer);
        InstallSoundPlayer(&Sound);
        InstallModalDriver(&Boxes);
        ResetSharedProgramState();
        SeedRandomForTest(5);

        Program = std::make_unique<ProgramAssembly>(Folder.Path().string() + "/");
        ASSERT_TRUE(Program->World.Ok) << Program->World.Message;
        Window = &Program->Window;
        Pacer.StartedUp = true;
        // The options file the start-up wrote has the sound on: quiet here.
        SoundOff = MusicEffectsOff = MusicScoreOff = 1;
    }

    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != Window) widget->hide();
        Window = nullptr;
        Program.reset();
        InstallModalDriver(nullptr);
        InstallSoundPlayer(nullptr);
        InstallPacer(nullptr);
        SeedRandomFromSystem();
        GameRunning = 0;
        Winner = 0;
        AppClosing = false;
        MapActivated = 0;
        IntroMusicStopped = 0;
        InternetMode = 0;
        MusicEffectsOff = SoundOff = VideoOption = MusicScoreOff = 0;
        ResetInternetState();
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    TemporaryProgramFolder Folder;
    QByteArray SavedConfigHome;
    EventsPacer Pacer;
    RecordingSoundPlayer Sound;
    QtModalDriver Boxes;
    std::unique_ptr<ProgramAssembly> Program;
    ContMap* Window = nullptr;
};

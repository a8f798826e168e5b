/*
 * Builds the world map window and its view offscreen, installs that view and the instant pacer,
 * and clears the globals it touches. The test's own code then loads a world: the program folder's
 * one, or a fixture written to a temporary folder. SetUp saves AppPath and TearDown restores it.
 * TearDown also uninstalls the view before destroying it and the window, and clears the same
 * globals again.
 */
#pragma once
// A real world map window offscreen, its view installed, the instant pacer
// and a world loaded: the committed generated one or the small fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/form_dressing.h"
#include "platform/program_folder.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_state.h"
#include "rules/pacer.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_view.h"

class WorldMapWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPacer(&Pacer);
        SavedAppPath = AppPath;
        Window = std::make_unique<ContMap>();
        // The view is built on the window, so it is reset before the window in TearDown.
        View = std::make_unique<ContMapView>(*Window);
        InstallWorldMapView(View.get());
        InternetMode = 0;
        CurrentPlayer = 0;
        VideoOption = 0;
        IsHosting = 0;
        AppClosing = false;
    }

    void TearDown() override {
        // The global view pointer is cleared first, so no installed pointer is left to the freed
        // view.
        InstallWorldMapView(nullptr);
        View.reset();
        Window.reset();
        InstallPacer(nullptr);
        AppPath = SavedAppPath;
        InternetMode = 0;
        CurrentPlayer = 0;
        VideoOption = 0;
        IsHosting = 0;
        // LargeScreen is only reset here, which undoes any change a test made to it.
        LargeScreen = 0;
        AppClosing = false;
    }

    // The committed world of the program folder.
    void LoadGeneratedWorld() {
        AppPath = ProgramFolder();
        const WorldDataResult loaded = InitWorldData();
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
    }

    // The fixture world in a temporary folder; its countries' spots can be
    // moved by the test.
    void LoadFixtureWorld() {
        Folder = std::make_unique<TemporaryProgramFolder>();
        const auto fixture = std::make_unique<WorldData>(MakeFixtureWorld());
        // A fatal failure here ends only this helper, so callers should check it with
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(WriteWorldData(Folder->Path().string(), *fixture).Ok);
        const WorldDataResult loaded = InitWorldData();
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
    }

    // Puts slot s in play, with ideology s and colour IdeologyColours[s]; s must index both
    // tables.
    void Enter(int s, const char* kind, int photo, int flag) {
        Player& general = Players[s];
        general.Status = PlayerInPlay;
        general.Kind = kind;
        general.Ideology = static_cast<std::int16_t>(s);
        general.Colour = IdeologyColours[s];
        general.Photo = static_cast<std::int16_t>(photo);
        general.Flag = static_cast<std::int16_t>(flag);
    }

    // Writes seed index 1, the slot the hot-spot tests read as a country's point on the world map.
    void SetSpot(int country, int x, int y) {
        CountryInfos[country].WorldSeeds.X[1] = static_cast<std::int16_t>(x);
        CountryInfos[country].WorldSeeds.Y[1] = static_cast<std::int16_t>(y);
    }

    InstantPacer Pacer;
    std::string SavedAppPath;
    std::unique_ptr<TemporaryProgramFolder> Folder;
    std::unique_ptr<ContMap> Window;
    std::unique_ptr<ContMapView> View;
};

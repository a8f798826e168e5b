#pragma once
// A fixture for the rules of play: the fixture world in the tables, every
// seam replaced by its recording fake, the instant pacer and a clean game
// state; all of it put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rules/app_state.h"
#include "rules/continent_map_view.h"
#include "rules/fixture_world.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const std::unique_ptr<WorldData> world = std::make_unique<WorldData>(MakeFixtureWorld());
        CountryInfos = world->CountryInfos;
        Continents = world->Continents;
        ResetState();
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        InstallWorldMapView(&WorldView);
        InstallContinentMapView(&ContinentView);
        InstallSoundPlayer(&Sound);
        InstallGameLink(&Link);
        SeedRandomForTest(7);
    }

    void TearDown() override {
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        InstallWorldMapView(nullptr);
        InstallContinentMapView(nullptr);
        InstallSoundPlayer(nullptr);
        InstallGameLink(nullptr);
        SeedRandomFromSystem();
        ResetState();
        CountryCount = 0;
        ContinentCount = 0;
    }

    static void ResetState() {
        Countries.fill({});
        Players.fill({});
        CountryCount = MaxCountries;
        ContinentCount = MaxContinents;
        CurrentPlayer = 0;
        NewArmies = 0;
        TurnStartArmies = 0;
        TurnNumber = 0;
        Winner = 0;
        SurrenderPending = 0;
        SurrenderFrom = 0;
        SurrenderTo = 0;
        RevolutionMode = 0;
        RealWorldMode = 0;
        InternetMode = 0;
        NetTimeout = 60;
        AckReceived = 0;
        NetMoveAmount = 0;
        NetBlitzOn = 0;
        BlitzOn = 0;
        FastBlast = 0;
        Tater = 0;
        Tatee = 0;
        ContArrowX = 0.0f;
        ContArrowY = 0.0f;
        ShownContinentFirst = 0;
        ShownContinentCountries = 0;
        SoundOff = 0;
        AppClosing = false;
    }

    // General g with his kind ("h" or "c"), ideology and colour.
    static void General(int g, const char* kind, int ideology, std::int32_t colour) {
        Players[g].Kind = kind;
        Players[g].Ideology = static_cast<std::int16_t>(ideology);
        Players[g].Colour = colour;
    }

    // Country n held by `owner` (0 = nobody) with `armies`; its ideology and
    // colour are the owner's.
    static void Hold(int n, int owner, int armies) {
        Countries[n].Owner = static_cast<std::int16_t>(owner);
        Countries[n].Armies = static_cast<std::int16_t>(armies);
        Countries[n].Ideology = owner ? Players[owner].Ideology : 0;
        Countries[n].Colour = owner ? Players[owner].Colour : NeutralColour;
    }

    // Seconds the waits took on the instant pacer.
    double Waited() const { return Pacer.Clock; }

    InstantPacer Pacer;
    RecordingStatusLog Log;
    RecordingWorldMapView WorldView;
    RecordingContinentMapView ContinentView;
    RecordingSoundPlayer Sound;
    FakeGameLink Link;
};

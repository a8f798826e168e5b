#pragma once
// A loaded fixture world with every seam of a turn recorded: the world map
// view, the pacer and the sound player, and a fixed seed. Header only.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixture_world.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/turn_cycle.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

inline constexpr const char* FixtureGeneralNames[MaxGenerals + 1] = {
    "", "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallWorldMapView(&View);
        InstallPacer(&Pacer);
        InstallSoundPlayer(&Sound);
        LoadWorld(false);
    }

    // The committed generated world (or the fixture world again) in the
    // program folder, then NewGame on it.
    void LoadWorld(bool generated) {
        if (generated) {
            CopyGeneratedWorld(Folder.Path());
        } else {
            const auto fixture = std::make_unique<WorldData>(MakeFixtureWorld());
            ASSERT_TRUE(WriteWorldData(Folder.Path().string(), *fixture).Ok);
        }
        NewGame();
    }

    // A freshly loaded world with every slot empty, nothing recorded yet and
    // seed 1; for tests that run one case after another.
    void NewGame() {
        const WorldDataResult loaded = InitWorldData();
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
        View = RecordingWorldMapView{};
        Pacer = InstantPacer{};
        Sound = RecordingSoundPlayer{};
        SeedRandomForTest(1);

        CurrentPlayer = 0;
        PlayerCount = MaxGenerals;
        NewArmies = 0;
        TurnStartArmies = 0;
        TurnNumber = 0;
        Winner = 0;
        RevolutionMode = 0;
        RealWorldMode = 0;
        AllConquered = 0;
        Difficulty = 1;
        AllowAirSea = 0;
        AllowSurrenders = 0;
        AllowLongTransfers = 0;
        InternetMode = 0;
        BlitzOn = 0;
        SoundOff = 0;
        MusicEffectsOff = 0;
        RevoltCountry = 0;
        AppClosing = false;
        for (int s = 1; s <= MaxGenerals; ++s) Players[s].Status = PlayerOut;
    }

    void TearDown() override {
        InstallWorldMapView(nullptr);
        InstallPacer(nullptr);
        InstallSoundPlayer(nullptr);
        SeedRandomFromSystem();
        AppClosing = false;
    }

    // Takes slot `s` into the game as the new-game dialog would; his
    // ideology is his slot unless given.
    void Enter(int s, const char* kind = PlayerKindHuman, int base = 0, int ideology = 0) {
        Player& general = Players[s];
        general.Status = PlayerInPlay;
        general.Name = FixtureGeneralNames[s];
        general.Kind = kind;
        general.Ideology = static_cast<std::int16_t>(ideology ? ideology : s);
        general.Photo = static_cast<std::int16_t>(s);
        general.Flag = static_cast<std::int16_t>(20 + s);
        general.BaseCountry = static_cast<std::int16_t>(base);
        general.Colour = general.Ideology <= MaxGenerals ? IdeologyColours[general.Ideology] : 0;
    }

    // Gives country k to general s (0 for nobody) with the people supporting `supporter`.
    void Hold(int k, int s, int armies, int threshold, int supporter) {
        CountryState& country = Countries[k];
        country.Owner = static_cast<std::int16_t>(s);
        country.Armies = static_cast<std::int16_t>(armies);
        country.OccupationArmies = static_cast<std::int16_t>(threshold);
        country.SupportedPlayer = static_cast<std::int16_t>(supporter);
        country.Ideology = Players[supporter].Ideology;
        country.Colour = s ? Players[s].Colour : NeutralColour;
    }

    int CountriesOf(int s) const {
        int owned = 0;
        for (int k = 1; k <= MaxCountries; ++k)
            if (Countries[k].Owner == s) ++owned;
        return owned;
    }

    TemporaryProgramFolder Folder;
    RecordingWorldMapView View;
    InstantPacer Pacer;
    RecordingSoundPlayer Sound;
};

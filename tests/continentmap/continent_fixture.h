#pragma once
// The continent map window on the committed generated world, with every
// seam it calls recorded: the pacer, the world map view, the game link and
// the status log. Header only.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>
#include <string>

#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "worldmap/cont_map.h"
#include "platform/program_folder.h"
#include "rules/app_state.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

// The fake game link whose host hands the turn to general NextGeneral while
// this machine waits for the confirmation of the next notice carrying Tag.
class TurnMovingLink : public FakeGameLink {
public:
    void ClientSend(const std::string& text) override {
        FakeGameLink::ClientSend(text);
        if (Tag.empty() || text.find(Tag) == std::string::npos) return;
        Tag.clear();
        CurrentPlayer = NextGeneral;
    }
    std::string Tag;
    std::int16_t NextGeneral = 2;
};

class ContinentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedAppPath = AppPath;
        AppPath = ProgramFolder();
        const WorldDataResult loaded = InitWorldData();
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
        InstallPacer(&Pacer);
        InstallWorldMapView(&WorldView);
        InstallGameLink(&Link);
        InstallStatusLog(&Log);
        Link.IsConnected = false;
        InternetMode = 0;
        CurrentPlayer = 1;
        NewArmies = 0;
        TurnStartArmies = 0;
        AllowAirSea = 0;
        RevolutionMode = 0;
        RealWorldMode = 0;
        NetTimeout = 60;
        VideoOption = 0;
        ShowArmyNumbers = 0;
        PreselectButton = 0;
        CountMapOpen = 0;
        NewContinentView = 0;
        LastSelectedCountry = -1;
        LastTargetCountry = -1;
        AttackableCount = 0;
        Tater = 0;
        Tatee = 0;
        AppClosing = false;
        for (int g = 1; g <= MaxGenerals; ++g) {
            Players[g].Status = PlayerInPlay;
            Players[g].Ideology = static_cast<std::int16_t>(g);
            Players[g].Colour = IdeologyColours[g];
            Players[g].Flag = static_cast<std::int16_t>(200 + g);
        }
        for (int c = 1; c <= MaxCountries; ++c) Countries[c].Colour = NeutralColour;
        Window = std::make_unique<CountMap>();
        WorldMap = std::make_unique<ContMap>();
        WorldMap->show();
        Window->SetWorldMapWindow(WorldMap.get());
    }

    void TearDown() override {
        Window.reset();
        WorldMap.reset();
        FlushDeletes();
        InstallPacer(nullptr);
        InstallWorldMapView(nullptr);
        InstallGameLink(nullptr);
        InstallStatusLog(nullptr);
        AppPath = SavedAppPath;
    }

    static int First(int continent) { return Continents[continent].FirstCountry; }
    static int Last(int continent) { return Continents[continent].LastCountry; }
    static std::string NameOf(int continent) { return Continents[continent].Name.Trimmed(); }

    // What the callers of ShowContinent set first.
    static void ChooseContinent(int continent) {
        ShownContinentFirst = static_cast<std::int16_t>(First(continent));
        ShownContinentCountries = static_cast<std::int16_t>(Last(continent) - First(continent) + 1);
    }

    // The world map's continent image: opens the window.
    void Open(int continent) {
        ChooseContinent(continent);
        Window->ShowContinent(NameOf(continent), 148 + continent, 0);
    }

    // An exit of the window: clears it and rebuilds it quietly.
    void SwitchQuietly(int continent) {
        Window->CloseContinentMap(1);
        ChooseContinent(continent);
        Window->ShowContinent(NameOf(continent), 148 + continent, 1);
    }

    // Removed controls go at the next turn of the event loop.
    static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static int CountryNamed(const std::string& name) {
        for (int c = 1; c <= MaxCountries; ++c) {
            if (CountryInfos[c].Name.Trimmed() == name) return c;
        }
        return 0;
    }

    void Own(int country, int general, int armies) {
        Countries[country].Owner = static_cast<std::int16_t>(general);
        Countries[country].Colour = Players[general].Colour;
        Countries[country].Armies = static_cast<std::int16_t>(armies);
    }

    std::string SavedAppPath;
    InstantPacer Pacer;
    RecordingWorldMapView WorldView;
    TurnMovingLink Link;
    RecordingStatusLog Log;
    std::unique_ptr<CountMap> Window;
    std::unique_ptr<ContMap> WorldMap;  // the real world map window
};

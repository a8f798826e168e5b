#pragma once
// A small, valid world for tests, and a temporary program folder to hold it.
// Header only, so any test program can include it as "rules/fixture_world.h".
#include <filesystem>
#include <random>
#include <string>

#include "rules/app_state.h"
#include "rules/world_data.h"
#include "rules/world_records.h"

// Continents 1..6 own these country ranges in the fixture world.
inline constexpr int FixtureFirstCountry[MaxContinents + 2] = {0, 1, 41, 56, 111, 156, 197, MaxCountries + 1};

// Every country borders the one before and after it on its own continent;
// the last country of each continent has the first of the next one as its
// overseas neighbour, through link 1 of its continent.
inline WorldData MakeFixtureWorld() {
    static constexpr const char* Names[MaxContinents + 1] = {
        "", "North America", "South America", "Africa", "Europe", "Asia", "Oceania"};
    WorldData world;
    for (int c = 1; c <= MaxContinents; ++c) {
        ContinentInfo& continent = world.Continents[c];
        continent.Name = Names[c];
        continent.FirstCountry = static_cast<std::int16_t>(FixtureFirstCountry[c]);
        continent.LastCountry = static_cast<std::int16_t>(FixtureFirstCountry[c + 1] - 1);
        continent.Bonus = static_cast<std::int16_t>(c + 1);
        const int far = c == MaxContinents ? 1 : FixtureFirstCountry[c + 1];
        continent.Links[1] = ContinentLink{};
        continent.Links[1].GatewayCountry = continent.LastCountry;
        continent.Links[1].FarCountry = static_cast<std::int16_t>(far);
        continent.Links[1].ArrowX = 100;
        continent.Links[1].ArrowY = 200;
        continent.Links[1].Direction = 2;
        for (int n = continent.FirstCountry; n <= continent.LastCountry; ++n) {
            CountryInfo& info = world.CountryInfos[n];
            info.Name = "Country " + std::to_string(n);
            info.Capital = "Capital " + std::to_string(n);
            info.Continent = static_cast<std::int16_t>(c);
            info.ButtonX = static_cast<std::int16_t>(10 * n);
            info.ButtonY = 300;
            info.LabelLeft = 10;
            info.LabelTop = 20;
            info.LabelRight = 400;
            info.LabelBottom = 500;
            info.Population = 1.0e6f * static_cast<float>(n);
            info.GDP = 1.0e10f * static_cast<float>(n);
            info.AirIndex = static_cast<std::int16_t>(n * 50);
            int slot = 1;
            if (n > continent.FirstCountry) info.Neighbours[slot++] = static_cast<std::int16_t>(n - 1);
            if (n < continent.LastCountry) info.Neighbours[slot++] = static_cast<std::int16_t>(n + 1);
            if (n == continent.LastCountry) {
                info.OverseasNeighbour = static_cast<std::int16_t>(far);
                info.Neighbours[slot++] = static_cast<std::int16_t>(far);
            }
            // Path 1 walks toward the gateway, the continent's last country.
            for (int s = 1; s <= MaxPathSteps && n + s <= continent.LastCountry; ++s)
                info.GatewayPaths[1].Steps[s] = static_cast<std::int16_t>(n + s);
            info.ContinentSeeds.X[1] = info.ButtonX;
            info.ContinentSeeds.Y[1] = 300;
            info.WorldSeeds.X[1] = static_cast<std::int16_t>(5 * n);
            info.WorldSeeds.Y[1] = 150;
            info.PointerX = info.ButtonX;
            info.PointerY = 310;
            info.PinX = info.ButtonX;
            info.PinY = 320;
        }
    }
    return world;
}

// A fresh folder under the system's temporary folder, removed at the end;
// also the program folder (AppPath) while it lives.
class TemporaryProgramFolder {
public:
    TemporaryProgramFolder() {
        std::random_device random;
        Path_ = std::filesystem::temp_directory_path() /
                ("zarvania-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(Path_);
        SavedAppPath_ = AppPath;
        AppPath = Path_.string();
    }
    ~TemporaryProgramFolder() {
        AppPath = SavedAppPath_;
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    TemporaryProgramFolder(const TemporaryProgramFolder&) = delete;
    TemporaryProgramFolder& operator=(const TemporaryProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return Path_; }

private:
    std::filesystem::path Path_;
    std::string SavedAppPath_;
};

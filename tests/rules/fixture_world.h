#pragma once
// A small, valid world for tests, and a temporary program folder to hold it.
// Header only, so any test program can include it as "rules/fixture_world.h".
#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "rules/app_state.h"
#include "rules/world_data.h"
#include "rules/world_records.h"

// Continents 1..6 own these country ranges in the fixture world.
inline constexpr int FixtureFirstCountry[MaxContinents + 2] = {0, 1, 41, 56, 111, 156, 197, MaxCountries + 1};

// Every country borders the one before and after it on its own continent,
// and every eighth one (the first, the ninth, ...) also borders the last, so
// no country lies more than a few steps from either gateway. The continents
// form a ring: link 1 runs from each continent's last country to the first
// of the next one, link 2 back from its first country to the last of the
// one before; each gateway has the country across as its overseas neighbour.
inline WorldData MakeFixtureWorld() {
    static constexpr const char* Names[MaxContinents + 1] = {
        "", "North America", "South America", "Africa", "Europe", "Asia", "Oceania"};
    auto firstOf = [](int c) { return FixtureFirstCountry[(c + MaxContinents - 1) % MaxContinents + 1]; };
    auto lastOf = [&](int c) { return firstOf(c + 1) == 1 ? MaxCountries : firstOf(c + 1) - 1; };
    WorldData world;
    for (int c = 1; c <= MaxContinents; ++c) {
        ContinentInfo& continent = world.Continents[c];
        continent.Name = Names[c];
        continent.FirstCountry = static_cast<std::int16_t>(firstOf(c));
        continent.LastCountry = static_cast<std::int16_t>(lastOf(c));
        continent.Bonus = static_cast<std::int16_t>(c + 1);
        const int first = continent.FirstCountry;
        const int last = continent.LastCountry;
        const int across[3] = {0, firstOf(c + 1), lastOf(c - 1)};
        for (int k = 1; k <= 2; ++k) {
            ContinentLink& link = continent.Links[k];
            link.GatewayCountry = static_cast<std::int16_t>(k == 1 ? last : first);
            link.FarCountry = static_cast<std::int16_t>(across[k]);
            link.ArrowX = static_cast<std::int16_t>(100 * k);
            link.ArrowY = 200;
            link.Direction = static_cast<std::int16_t>(k == 1 ? 2 : 4);
        }
        auto isHub = [&](int n) { return (n - first) % 8 == 0 && n != last; };
        for (int n = first; n <= last; ++n) {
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
            auto add = [&](int other) { info.Neighbours[slot++] = static_cast<std::int16_t>(other); };
            if (n > first) add(n - 1);
            if (n < last) add(n + 1);
            if (isHub(n) && n + 1 != last) add(last);
            if (n == last) {
                for (int hub = first; hub < last - 1; hub += 8) add(hub);
            }
            for (int k = 1; k <= 2; ++k) {
                if (n == continent.Links[k].GatewayCountry) {
                    info.OverseasNeighbour = static_cast<std::int16_t>(across[k]);
                    add(across[k]);
                }
            }
            info.ContinentSeeds.X[1] = info.ButtonX;
            info.ContinentSeeds.Y[1] = 300;
            info.WorldSeeds.X[1] = static_cast<std::int16_t>(5 * n);
            info.WorldSeeds.Y[1] = 150;
            info.PointerX = info.ButtonX;
            info.PointerY = 310;
            info.PinX = info.ButtonX;
            info.PinY = 320;
        }
        // Path k: the shortest walk on the continent to the gateway of link k.
        for (int k = 1; k <= 2; ++k) {
            const int gateway = continent.Links[k].GatewayCountry;
            std::array<int, MaxCountries + 1> toward{};  // the next step toward the gateway
            std::vector<int> open{gateway};
            toward[gateway] = gateway;
            for (std::size_t i = 0; i < open.size(); ++i) {
                for (int other : world.CountryInfos[open[i]].Neighbours) {
                    if (other < first || other > last || toward[other] != 0) continue;
                    toward[other] = open[i];
                    open.push_back(other);
                }
            }
            for (int n = first; n <= last; ++n) {
                for (int at = n, s = 1; at != gateway; at = toward[at], ++s)
                    world.CountryInfos[n].GatewayPaths[k].Steps[s] = static_cast<std::int16_t>(toward[at]);
            }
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

// The committed generated world in `folder`/resource, over any world there.
inline void CopyGeneratedWorld(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path world = fs::path(ZARVANIA_SOURCE_DIR) / "resources" / "world";
    fs::create_directories(folder / "resource");
    for (const char* file : {"scountry.kzd", "sworld.kzd"})
        fs::copy_file(world / file, folder / "resource" / file, fs::copy_options::overwrite_existing);
}

/*
 * Loads the two world data files, checks them and installs them into the static world tables, then
 * empties the live game tables. ReadWorldData reads each file at its fixed size, unpacks both into
 * one WorldData and validates the pair, touching no global table. InitWorldData calls InstallWorld
 * only after that succeeds. InstallWorld copies the names, the palette and the country and
 * continent records and converts each raw air index. ResetLiveTables then derives wealth and
 * population indices from the installed country records, so it must run after InstallWorld.
 * WriteWorldData runs the other way, packing the world into both files.
 */
#include "rules/world_data.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "rules/app_state.h"
#include "rules/world_tables.h"
#include "rules/whole_file.h"
#include "rules/world_validator.h"
#include "rules/fixed_text.h"

namespace {

namespace fs = std::filesystem;

// Indexed by general number, 1..MaxGenerals; entry 0 is not a general.
constexpr const char* DefaultNames[MaxGenerals + 1] = {
    "", "Player 1", "'Revu' Diraziv", "Peril L. Port", "Data Buss",
    "Floppy Dreiv", "Baad Sektor", "Cap Slocke", "Sharey Ware"};

constexpr const char* Ideologies[MaxGenerals + 1] = {
    "", "Populist", "Militarist", "Socialist", "Realist", "Pacifist", "Optimist", "Pessimist", "Feminist"};

// The palette: colour and shade of each ideology, the neutral grey and the
// border black of the flood fills.
constexpr std::int32_t PaletteColours[MaxGenerals + 1] = {
    0,
    RgbColour(222, 69, 73),
    RgbColour(127, 198, 66),
    RgbColour(98, 151, 164),
    RgbColour(255, 255, 126),
    RgbColour(153, 214, 172),
    RgbColour(255, 203, 47),
    RgbColour(178, 133, 102),
    RgbColour(202, 128, 169)};
// Entries 1..8 hold a darker shade of the matching PaletteColours entry: every component is lower.
constexpr std::int32_t PaletteShades[MaxGenerals + 1] = {
    0,
    RgbColour(213, 36, 40),
    RgbColour(96, 155, 47),
    RgbColour(75, 120, 131),
    RgbColour(206, 206, 0),
    RgbColour(102, 193, 130),
    RgbColour(230, 172, 0),
    RgbColour(140, 98, 70),
    RgbColour(184, 84, 139)};
constexpr std::int32_t PaletteNeutral = RgbColour(120, 120, 120);
constexpr std::int32_t PaletteBorder = RgbColour(0, 0, 0);

std::int16_t ClampedPlusOne(double value) {
    if (std::isnan(value)) return 1;
    const double result = std::floor(value) + 1.0;
    return static_cast<std::int16_t>(std::clamp(result, double{std::numeric_limits<std::int16_t>::min()},
                                                double{std::numeric_limits<std::int16_t>::max()}));
}

// Both data files sit in the resource subfolder of the program folder.
std::string FilePath(const std::string& programFolder, const char* name) {
    return programFolder + "/resource/" + name;
}

// The path is passed through Utf8ToLatin1 for the message; `fault` comes from the reader or the
// validator.
WorldDataResult Failure(const std::string& path, const std::string& fault) {
    return {false, "The world data file " + Utf8ToLatin1(path) + " cannot be used: " + fault + "."};
}

}  // namespace

std::string CountryDataFilePath(const std::string& programFolder) {
    return FilePath(programFolder, CountryDataFileName);
}

std::string ContinentDataFilePath(const std::string& programFolder) {
    return FilePath(programFolder, ContinentDataFileName);
}

WorldDataResult ReadWorldData(const std::string& programFolder, WorldData& world) {
    const std::string countryPath = CountryDataFilePath(programFolder);
    const std::string continentPath = ContinentDataFilePath(programFolder);
    std::vector<std::uint8_t> countryBytes;
    std::vector<std::uint8_t> continentBytes;
    std::string fault;
    // The country file is read first, so when both files are bad only its fault is reported. Each
    // file must have exactly its fixed size.
    if (!ReadFileExactly(countryPath, CountryDataFileSize, countryBytes, fault)) return Failure(countryPath, fault);
    if (!ReadFileExactly(continentPath, ContinentDataFileSize, continentBytes, fault))
        return Failure(continentPath, fault);

    // first<N>() gives the fixed-extent span the unpackers take. It relies on the exact-size reads
    // above having filled the vectors.
    UnpackCountryDataFile(std::span(countryBytes).first<CountryDataFileSize>(), world);
    UnpackContinentDataFile(std::span(continentBytes).first<ContinentDataFileSize>(), world);
    // Validation sees both unpacked files together. The check names the file at fault, and any
    // name other than the continent file is reported against the country file.
    const WorldCheck check = ValidateWorld(world);
    if (!check.Ok) {
        return Failure(check.FileName == ContinentDataFileName ? continentPath : countryPath, check.Fault);
    }
    return {true, {}};
}

WorldDataResult WriteWorldData(const std::string& programFolder, const WorldData& world) {
    std::error_code error;
    // The error_code form reports failure instead of throwing, and a folder that already exists is
    // not an error.
    fs::create_directories(programFolder + "/resource", error);
    if (error) return {false, "The folder " + programFolder + "/resource cannot be made: " + error.message() + "."};
    std::string fault;
    const std::string countryPath = CountryDataFilePath(programFolder);
    // The country file is written first, so if the continent write then fails, the new country
    // file stays in place beside the old continent file.
    if (!WriteFileReplacing(countryPath, PackCountryDataFile(world), fault))
        return {false, "The world data file " + Utf8ToLatin1(countryPath) + " cannot be written: " + fault + "."};
    const std::string continentPath = ContinentDataFilePath(programFolder);
    if (!WriteFileReplacing(continentPath, PackContinentDataFile(world), fault))
        return {false, "The world data file " + Utf8ToLatin1(continentPath) + " cannot be written: " + fault + "."};
    return {true, {}};
}

// The division is done in double. Example: GDP 71662 with population 1 gives 100 × 71662 / 1 /
// 35831 = 200, then 201. A NaN population fails the > test and gives 1, like zero or below.
std::int16_t DeriveWealth(float gdp, float population) {
    if (!(population > 0.0f)) return 1;
    return ClampedPlusOne(100.0 * double{gdp} / double{population} / 35831.0);
}

// Example: a population of 1273111000 gives exactly 100, then 101; half of that gives 50, then 51.
std::int16_t DerivePopIndex(float population) {
    if (!(population > 0.0f)) return 1;
    return ClampedPlusOne(double{population} / 1273111000.0 * 100.0);
}

// Example: a raw value of 14720 gives 100, then 101; a raw value of 0 gives 1; any negative raw
// value gives 0 or below.
std::int16_t DeriveAirIndex(std::int16_t rawAirIndex) { return ClampedPlusOne(static_cast<double>(rawAirIndex) / 14720.0 * 100.0); }

namespace {

// The constant tables, the palette and the static world with its derived
// air index.
void InstallWorld(const WorldData& world) {
    // All MaxGenerals + 1 entries are copied, entry 0 included.
    for (int g = 0; g <= MaxGenerals; ++g) {
        DefaultGeneralNames[g] = DefaultNames[g];
        IdeologyNames[g] = Ideologies[g];
        IdeologyColours[g] = PaletteColours[g];
    }
    // The single colour and shade values repeat entries 1..8 of the palette tables.
    IdeologyColour1 = PaletteColours[1];
    IdeologyColour2 = PaletteColours[2];
    IdeologyColour3 = PaletteColours[3];
    IdeologyColour4 = PaletteColours[4];
    IdeologyColour5 = PaletteColours[5];
    IdeologyColour6 = PaletteColours[6];
    IdeologyColour7 = PaletteColours[7];
    IdeologyColour8 = PaletteColours[8];
    IdeologyShade1 = PaletteShades[1];
    IdeologyShade2 = PaletteShades[2];
    IdeologyShade3 = PaletteShades[3];
    IdeologyShade4 = PaletteShades[4];
    IdeologyShade5 = PaletteShades[5];
    IdeologyShade6 = PaletteShades[6];
    IdeologyShade7 = PaletteShades[7];
    IdeologyShade8 = PaletteShades[8];
    BorderColour = PaletteBorder;
    NeutralColour = PaletteNeutral;

    // The counts are set to the table sizes, so every slot of the loaded world is in use.
    CountryCount = MaxCountries;
    ContinentCount = MaxContinents;
    CountryInfos = world.CountryInfos;
    Continents = world.Continents;
    // This runs on the copy just taken from `world`, so each install derives the air index once
    // from the raw file value.
    for (int n = 1; n <= MaxCountries; ++n) CountryInfos[n].AirIndex = DeriveAirIndex(CountryInfos[n].AirIndex);
}

}  // namespace

void ResetLiveTables() {
    for (int g = 0; g <= MaxGenerals; ++g) GeneralNames[g] = DefaultNames[g];
    // Each country state goes back to its defaults before wealth and population index are derived
    // again from the CountryInfos in force.
    Countries.fill(CountryState{});
    for (int n = 1; n <= MaxCountries; ++n) {
        const CountryInfo& info = CountryInfos[n];
        Countries[n].Wealth = DeriveWealth(info.GDP, info.Population);
        Countries[n].PopIndex = DerivePopIndex(info.Population);
    }
    Players.fill(Player{});
    RevoltTurns.fill(0);
    ComputerStage.fill(0);
    ComputerBase.fill(0);
    ArmiesEarned.fill(0);
    for (auto& row : OwnedContinentSnapshot) row.fill(0);
    AttackHistory.Clear();
    for (auto& row : TimesConquered) row.fill(0);
    AttackableList.fill(0);
}

WorldDataResult InitWorldData() {
    // The world is read and checked whole before any static table changes,
    // so a bad file leaves the loaded world as it was. The live tables are
    // emptied either way: closing a game must never leave its generals,
    // owners or revolt dates behind.
    auto world = std::make_unique<WorldData>();
    const WorldDataResult result = ReadWorldData(AppPath, *world);
    if (result.Ok) InstallWorld(*world);
    ResetLiveTables();
    return result;
}

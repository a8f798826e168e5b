/*
 * Drives the world loader end to end: each fixture test writes a copy of the fixture world into a
 * temporary program folder as resource/scountry.kzd and resource/sworld.kzd, calls InitWorldData,
 * and inspects the global tables it fills. The static tables (CountryInfos, Continents, the
 * counts, names and palette) come from the files. The live game tables (Countries, Players and the
 * histories) are emptied and have their indexes derived again on every call, even a refused one.
 * The derivation formulas are checked on their own first, and the same numbers then tie the loaded
 * values back to them. Because all tables are globals, tests plant leftovers before a load and put
 * back any game values they change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "fixture_world.h"
#include "rules/game_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"
#include "rules/world_validator.h"

namespace {

namespace fs = std::filesystem;

// Each derivation is wrapped in a lambda so one table can hold calls to different functions, and
// What names the failing row. The air rows put raw 0..14720 on a 1..101 scale: 7360, half of
// 14720, gives 51. Results outside the int16 range saturate at 32767 or -32768 instead of
// wrapping. A population of zero or below gives 1 for both indexes rather than being divided by.
TEST(DerivedValues, FollowTheFormulasAndClamp) {
    struct Case {
        const char* What;
        std::function<std::int16_t()> Derive;
        std::int16_t Expected;
    };
    const Case cases[] = {
        {"population 0", [] { return DerivePopIndex(0.0f); }, 1},
        {"negative population", [] { return DerivePopIndex(-5.0f); }, 1},
        {"population just above the divisor", [] { return DerivePopIndex(1273111040.0f); }, 101},
        // 1273110976 lies halfway between two floats and rounds up to the one
        // above; the float just below the divisor is 1273110912.
        {"population just below the divisor", [] { return DerivePopIndex(std::nextafter(1273111040.0f, 0.0f)); },
         100},
        {"population too large for 16 bits", [] { return DerivePopIndex(1.0e15f); }, 32767},
        {"raw air 0", [] { return DeriveAirIndex(0); }, 1},
        {"raw air 14720", [] { return DeriveAirIndex(14720); }, 101},
        {"raw air 7360", [] { return DeriveAirIndex(7360); }, 51},
        // 100 × 3.5e11 / 5e7 / 35831 = 19.53..., so 19 + 1.
        {"wealth by hand", [] { return DeriveWealth(3.5e11f, 5.0e7f); }, 20},
        {"wealth of population 0", [] { return DeriveWealth(3.5e11f, 0.0f); }, 1},
        {"wealth of negative population", [] { return DeriveWealth(3.5e11f, -1.0f); }, 1},
        {"wealth too large for 16 bits", [] { return DeriveWealth(3.0e38f, 1.0f); }, 32767},
        {"wealth too small for 16 bits", [] { return DeriveWealth(-3.0e38f, 1.0f); }, -32768},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Derive(), c.Expected) << c.What;
}

// Each test starts from its own copy of the fixture world and an empty temporary folder. Nothing
// reaches disk until Write is called, which is how the last test sees a folder with no resource
// files.
class WorldDataTest : public ::testing::Test {
protected:
    // The fixture is validated up front so that a refused load in a later test can only come from
    // the damage that test makes, not from the fixture itself.
    void SetUp() override {
        World = std::make_unique<WorldData>(MakeFixtureWorld());
        ASSERT_TRUE(ValidateWorld(*World).Ok) << ValidateWorld(*World).Fault;
    }
    // Writes World as it stands, so edits a test makes to World before calling this end up in the
    // files InitWorldData reads.
    void Write() { ASSERT_TRUE(WriteWorldData(Folder.Path().string(), *World).Ok); }

    TemporaryProgramFolder Folder;
    // World keeps the raw file values after the load, which lets tests compare the derived live
    // values against their inputs.
    std::unique_ptr<WorldData> World;
};

TEST_F(WorldDataTest, LoadsTheWorldAndEmptiesTheLiveTables) {
    Write();
    // Leftovers of a game in every element, so that emptying one is not
    // mistaken for a table that was never written.
    Countries.fill(CountryState{3, 4, 5, 6, 7, 99, RgbColour(1, 2, 3), 99});
    for (Player& player : Players) player.Name = "Left over";
    GeneralNames.fill(FixedText<18>("Left over"));
    DefaultGeneralNames.fill("Left over");
    IdeologyNames.fill("Left over");
    IdeologyColours.fill(RgbColour(1, 2, 3));
    NeutralColour = BorderColour = IdeologyColour4 = IdeologyShade4 = RgbColour(1, 2, 3);
    // The counts are zeroed so the 205 and 6 read back can only have come from the files.
    CountryCount = ContinentCount = 0;

    // A successful load leaves Message empty; a message is expected only with a failure.
    const WorldDataResult result = InitWorldData();
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_TRUE(result.Message.empty());

    EXPECT_EQ(CountryCount, 205);
    EXPECT_EQ(ContinentCount, 6);
    // Slot 0 of each indexed table is unused: countries run 1..MaxCountries and generals
    // 1..MaxGenerals, so slot 0 keeps its default after the load.
    EXPECT_EQ(Countries[0], CountryState{});
    for (int n = 1; n <= MaxCountries; ++n) {
        EXPECT_EQ(Countries[n].Owner, 0) << n;
        EXPECT_EQ(Countries[n].Armies, 0) << n;
        EXPECT_EQ(Countries[n].Colour, 0) << n;
    }
    for (int g = 0; g <= MaxGenerals; ++g) EXPECT_EQ(Players[g], Player{}) << g;
    EXPECT_EQ(CountryInfos[0], CountryInfo{});
    EXPECT_EQ(CountryInfos[17].Name.Trimmed(), "Country 17");
    // Country 205, the last, belongs to continent 6, the last, as the continent ranges must cover
    // every country.
    EXPECT_EQ(CountryInfos[205].Continent, 6);
    EXPECT_EQ(Continents[3].Name.Trimmed(), "Africa");
    EXPECT_EQ(Continents[3].Links[1].FarCountry, FixtureFirstCountry[4]);

    // GeneralNames hold fixed 18-character texts padded with spaces: Text() shows the padding
    // ("Player 1" plus ten spaces), while Trimmed() drops it.
    EXPECT_EQ(GeneralNames[1].Text(), "Player 1          ");
    EXPECT_EQ(GeneralNames[2].Text(), "'Revu' Diraziv    ");
    EXPECT_EQ(GeneralNames[0].Trimmed(), "");
    EXPECT_EQ(DefaultGeneralNames[0], "");
    EXPECT_EQ(IdeologyNames[0], "");
    EXPECT_EQ(IdeologyColours[0], 0);

    // The names and the palette, as the eight ideologies and new-game slots
    // have them, and the scalar copies of the colours and shades.
    struct General {
        const char* DefaultName;
        const char* Ideology;
        std::int32_t Colour;
        std::int32_t Shade;
    };
    const General expected[MaxGenerals + 1] = {
        {},
        {"Player 1", "Populist", RgbColour(222, 69, 73), RgbColour(213, 36, 40)},
        {"'Revu' Diraziv", "Militarist", RgbColour(127, 198, 66), RgbColour(96, 155, 47)},
        {"Peril L. Port", "Socialist", RgbColour(98, 151, 164), RgbColour(75, 120, 131)},
        {"Data Buss", "Realist", RgbColour(255, 255, 126), RgbColour(206, 206, 0)},
        {"Floppy Dreiv", "Pacifist", RgbColour(153, 214, 172), RgbColour(102, 193, 130)},
        {"Baad Sektor", "Optimist", RgbColour(255, 203, 47), RgbColour(230, 172, 0)},
        {"Cap Slocke", "Pessimist", RgbColour(178, 133, 102), RgbColour(140, 98, 70)},
        {"Sharey Ware", "Feminist", RgbColour(202, 128, 169), RgbColour(184, 84, 139)},
    };
    // The named scalar constants are gathered into arrays indexed like the generals, with 0 in
    // slot 0, so the loop below can compare them by g.
    const std::int32_t colourScalars[MaxGenerals + 1] = {0, IdeologyColour1, IdeologyColour2, IdeologyColour3,
                                                         IdeologyColour4, IdeologyColour5, IdeologyColour6,
                                                         IdeologyColour7, IdeologyColour8};
    const std::int32_t shadeScalars[MaxGenerals + 1] = {0, IdeologyShade1, IdeologyShade2, IdeologyShade3,
                                                        IdeologyShade4, IdeologyShade5, IdeologyShade6,
                                                        IdeologyShade7, IdeologyShade8};
    for (int g = 1; g <= MaxGenerals; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(DefaultGeneralNames[g], expected[g].DefaultName);
        EXPECT_EQ(GeneralNames[g].Trimmed(), expected[g].DefaultName);
        EXPECT_EQ(IdeologyNames[g], expected[g].Ideology);
        EXPECT_EQ(IdeologyColours[g], expected[g].Colour);
        EXPECT_EQ(colourScalars[g], expected[g].Colour);
        EXPECT_EQ(shadeScalars[g], expected[g].Shade);
    }
    // Reads IdeologyColour4 back channel by channel to check that RgbColour and the channel
    // accessors agree on where each channel sits. It is the only palette entry with both red and
    // green at 255.
    EXPECT_EQ(ColourRed(IdeologyColour4), 255);
    EXPECT_EQ(ColourGreen(IdeologyColour4), 255);
    EXPECT_EQ(ColourBlue(IdeologyColour4), 126);
    EXPECT_EQ(NeutralColour, RgbColour(120, 120, 120));
    EXPECT_EQ(BorderColour, RgbColour(0, 0, 0));
}

// Sets known raw inputs before writing. Country 10 has no population. Country 11 sits at the
// population whose index is 101 and has no GDP. Countries 12 and 13 hold the two ends of the air
// range. Country 14 repeats the hand-worked wealth case that gives 20.
TEST_F(WorldDataTest, DerivesTheIndexesOfEveryCountry) {
    World->CountryInfos[10].Population = 0.0f;
    World->CountryInfos[11].Population = 1273111040.0f;
    World->CountryInfos[11].GDP = 0.0f;
    World->CountryInfos[12].AirIndex = 14720;
    World->CountryInfos[13].AirIndex = 0;
    World->CountryInfos[14].Population = 5.0e7f;
    World->CountryInfos[14].GDP = 3.5e11f;
    Write();
    ASSERT_TRUE(InitWorldData().Ok);
    EXPECT_EQ(Countries[10].PopIndex, 1);
    EXPECT_EQ(Countries[10].Wealth, 1);
    EXPECT_EQ(Countries[11].PopIndex, 101);
    EXPECT_EQ(Countries[11].Wealth, 1);
    // The live CountryInfos holds the derived air value in place of the raw one, so the raw 14720
    // written to the file reads back as 101.
    EXPECT_EQ(CountryInfos[12].AirIndex, 101);
    EXPECT_EQ(CountryInfos[13].AirIndex, 1);
    EXPECT_EQ(Countries[14].Wealth, 20);
    // World still holds every raw air value, so each loaded country must equal the derivation of
    // its own raw value.
    for (int n = 1; n <= MaxCountries; ++n) {
        EXPECT_EQ(CountryInfos[n].AirIndex, DeriveAirIndex(World->CountryInfos[n].AirIndex)) << n;
    }
}

TEST_F(WorldDataTest, RunningItTwiceGivesTheSameTables) {
    Write();
    ASSERT_TRUE(InitWorldData().Ok);
    // Whole-table copies taken by value after the first load, to compare against after the second.
    const auto infos = CountryInfos;
    const auto countries = Countries;
    const auto continents = Continents;
    ASSERT_TRUE(InitWorldData().Ok);
    EXPECT_EQ(CountryInfos, infos);  // the air index is derived from the raw file value again
    EXPECT_EQ(Countries, countries);
    EXPECT_EQ(Continents, continents);
}

// Plants game state in every live table the reset is meant to clear, then loads again. Each table
// must return to zero or its default, while PopIndex and Wealth come back to the values derived
// the first time.
TEST_F(WorldDataTest, ResetEmptiesEveryLiveTableAndDerivesAgain) {
    Write();
    ASSERT_TRUE(InitWorldData().Ok);
    // Kept before the damage below overwrites them, so the reload has to derive them again rather
    // than keep 99.
    const std::int16_t popIndex = Countries[7].PopIndex;
    const std::int16_t wealth = Countries[7].Wealth;

    Countries[7] = CountryState{3, 4, 5, 6, 7, 99, RgbColour(1, 2, 3), 99};
    CountryInfos[7].AirIndex = 5000;
    Players[2].Name = "Someone";
    Players[2].Status = PlayerOut;
    // This must return to the general's default name from the world data, not to an empty text.
    GeneralNames[3] = "Changed";
    RevoltTurns[1] = 4;
    ComputerStage[2] = 8;
    ComputerBase[3] = 9;
    ArmiesEarned[4] = 10;
    OwnedContinentSnapshot[2][5] = 2;
    AttackHistory(3, 1) = 11;
    TimesConquered[4][7] = 21;
    AttackableList[6] = 12;
    CurrentPlayer = 3;
    TurnNumber = 12;

    ASSERT_TRUE(InitWorldData().Ok);
    EXPECT_EQ(Countries[7].Owner, 0);
    EXPECT_EQ(Countries[7].Ideology, 0);
    EXPECT_EQ(Countries[7].SupportedPlayer, 0);
    EXPECT_EQ(Countries[7].OccupationArmies, 0);
    EXPECT_EQ(Countries[7].Armies, 0);
    EXPECT_EQ(Countries[7].Colour, 0);
    EXPECT_EQ(Countries[7].PopIndex, popIndex);
    EXPECT_EQ(Countries[7].Wealth, wealth);
    EXPECT_EQ(CountryInfos[7].AirIndex, DeriveAirIndex(World->CountryInfos[7].AirIndex));
    EXPECT_EQ(Players[2], Player{});
    EXPECT_EQ(GeneralNames[3].Trimmed(), "Peril L. Port");
    EXPECT_EQ(RevoltTurns[1], 0);
    EXPECT_EQ(ComputerStage[2], 0);
    EXPECT_EQ(ComputerBase[3], 0);
    EXPECT_EQ(ArmiesEarned[4], 0);
    EXPECT_EQ(OwnedContinentSnapshot[2][5], 0);
    EXPECT_EQ(AttackHistory(3, 1), 0);
    EXPECT_EQ(TimesConquered[4][7], 0);
    EXPECT_EQ(AttackableList[6], 0);
    // The game values are the closing of a game's business, not the reset's.
    EXPECT_EQ(CurrentPlayer, 3);
    EXPECT_EQ(TurnNumber, 12);
    // These globals survive the reset, so the test puts them back itself to keep later tests from
    // starting mid-game.
    CurrentPlayer = 0;
    TurnNumber = 0;
}

// Every file of the folder, with its content.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
    // Keys are full paths, and folders are stored with the marker "<folder>" since they have no
    // content. A folder created, removed or put in place of a file therefore changes the map.
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path()] = entry.is_regular_file()
                                  ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                                  : std::string("<folder>");
    }
    return files;
}

// Shrinks the file by exactly one byte, which the loader reports against the expected size. The
// country file goes from 89790 bytes (205 records of 438) to 89789, and the continent file from
// 4434 (6 records of 739) to 4433.
void Truncate(const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 1); }

// Each case either damages a copy of the world before it is written, so the fault lies in the
// file's content, or damages the files after writing, so the fault lies in their presence, size or
// kind. The load must fail naming the blamed file and the fault, and must change nothing on disk.
// It must keep the static tables already loaded while still emptying and re-deriving the live
// ones.
TEST_F(WorldDataTest, ABadWorldIsRefusedKeepingTheLoadedWorldButTheGameIsStillReset) {
    const fs::path countryFile = Folder.Path() / "resource" / "scountry.kzd";
    const fs::path continentFile = Folder.Path() / "resource" / "sworld.kzd";
    struct Case {
        const char* What;
        std::function<void(WorldData&)> Damage;
        std::function<void()> DamageFiles;
        fs::path Blamed;
        const char* Fault;
    };
    // The cases show the checker's bounds. Pins and continent seeds must lie inside the 8625 x
    // 6675 twip continent map, and world seeds inside the 11760 x 6240 map, so a coordinate equal
    // to the width or height is already off. Continents must cover 1..205 without overlap or gap,
    // so with continent 2 ending at 55, continent 3 must start at 56. A bonus runs from 0 to its
    // continent's country count, 15 for continent 2 with countries 41..55.
    const Case cases[] = {
        {"missing country file", nullptr, [&] { fs::remove(countryFile); }, countryFile, "missing"},
        {"missing continent file", nullptr, [&] { fs::remove(continentFile); }, continentFile, "missing"},
        {"country file one byte short", nullptr, [&] { Truncate(countryFile); }, countryFile,
         "89789 bytes long, not 89790"},
        {"continent file one byte short", nullptr, [&] { Truncate(continentFile); }, continentFile,
         "4433 bytes long, not 4434"},
        {"country file a folder", nullptr,
         [&] {
             // The file is replaced by an empty folder of the same name. The folder is taken away
             // at the end of the case so the next WriteWorldData can write the file again.
             fs::remove(countryFile);
             fs::create_directory(countryFile);
         },
         countryFile, "not a file"},
        {"continent 7", [](WorldData& w) { w.CountryInfos[12].Continent = 7; }, nullptr, countryFile,
         "country 12 (\"Country 12\") is on continent 7"},
        {"continent of another range", [](WorldData& w) { w.CountryInfos[12].Continent = 2; }, nullptr,
         countryFile, "whose countries are 41..55"},
        {"neighbour 300", [](WorldData& w) { w.CountryInfos[30].Neighbours[4] = 300; }, nullptr, countryFile,
         "neighbour 4 is 300"},
        {"negative neighbour", [](WorldData& w) { w.CountryInfos[30].Neighbours[1] = -1; }, nullptr, countryFile,
         "neighbour 1 is -1"},
        {"overseas neighbour 206", [](WorldData& w) { w.CountryInfos[3].OverseasNeighbour = 206; }, nullptr,
         countryFile, "overseas neighbour is 206"},
        {"path step 999", [](WorldData& w) { w.CountryInfos[3].GatewayPaths[2].Steps[15] = 999; }, nullptr,
         countryFile, "step 15 of gateway path 2 is 999"},
        {"population not a number", [](WorldData& w) { w.CountryInfos[3].Population = std::nanf(""); }, nullptr,
         countryFile, "not a number"},
        {"negative pin", [](WorldData& w) { w.CountryInfos[3].PinY = -1; }, nullptr, countryFile,
         "country 3 (\"Country 3\") has its pin point at (30, -1), off the continent map of 8625 x 6675 twips"},
        {"negative world seed", [](WorldData& w) { w.CountryInfos[3].WorldSeeds.Y[20] = -3; }, nullptr,
         countryFile, "seed point 20 at (0, -3), off the world map"},
        {"world seed past the map's right edge", [](WorldData& w) { w.CountryInfos[3].WorldSeeds.X[1] = 11760; },
         nullptr, countryFile, "seed point 1 at (11760, 150), off the world map of 11760 x 6240 twips"},
        {"continent seed below the map", [](WorldData& w) { w.CountryInfos[3].ContinentSeeds.Y[1] = 6675; },
         nullptr, countryFile, "seed point 1 at (30, 6675), off the continent map"},
        {"label rectangle past the map", [](WorldData& w) { w.CountryInfos[3].LabelRight = 9000; }, nullptr,
         countryFile, "label rectangle's bottom right at (9000, 500)"},
        {"raw air statistic past its range", [](WorldData& w) { w.CountryInfos[3].AirIndex = 14721; }, nullptr,
         countryFile, "has the air statistic 14721, not 0..14720"},
        {"negative raw air statistic", [](WorldData& w) { w.CountryInfos[3].AirIndex = -1; }, nullptr,
         countryFile, "has the air statistic -1"},
        {"overlapping continents", [](WorldData& w) { w.Continents[3].FirstCountry = 50; }, nullptr,
         continentFile, "continent 3 starts at country 50, not 56"},
        {"gap between continents", [](WorldData& w) { w.Continents[2].LastCountry = 54; }, nullptr,
         continentFile, "continent 3 starts at country 56, not 55"},
        {"continents short of 205", [](WorldData& w) { w.Continents[6].LastCountry = 204; }, nullptr,
         continentFile, "end at country 204"},
        {"continent past 205", [](WorldData& w) { w.Continents[6].LastCountry = 206; }, nullptr, continentFile,
         "ends at country 206"},
        {"wrong continent name", [](WorldData& w) { w.Continents[5].Name = "Asiaa"; }, nullptr, continentFile,
         "continent 5 is named \"Asiaa\""},
        {"link to country 400", [](WorldData& w) { w.Continents[4].Links[2].FarCountry = 400; }, nullptr,
         continentFile, "link 2 names country 400"},
        {"negative continent bonus", [](WorldData& w) { w.Continents[2].Bonus = -3; }, nullptr, continentFile,
         "continent 2 has a bonus of -3, not 0..15"},
        {"continent bonus above its countries", [](WorldData& w) { w.Continents[2].Bonus = 16; }, nullptr,
         continentFile, "continent 2 has a bonus of 16"},
        {"link arrow off the map", [](WorldData& w) { w.Continents[4].Links[1].ArrowY = 6675; }, nullptr,
         continentFile, "link 1 has its arrow at (100, 6675), off the continent map"},
        {"link arrow direction 5", [](WorldData& w) { w.Continents[4].Links[1].Direction = 5; }, nullptr,
         continentFile, "arrow direction 5"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh copy for each case, so no damage carries over. The files are rewritten too,
        // which restores any file the previous case removed or shortened.
        auto world = std::make_unique<WorldData>(*World);
        if (c.Damage) c.Damage(*world);
        ASSERT_TRUE(WriteWorldData(Folder.Path().string(), *world).Ok);
        if (c.DamageFiles) c.DamageFiles();

        // The static world the failed load must leave as it was, and the
        // live tables of a game it must empty all the same.
        CountryCount = -1;
        CountryInfos[5].AirIndex = -7;
        // This population in the loaded static table derives to PopIndex 101. Seeing 101 after the
        // failure therefore shows the live tables were derived from the tables already in memory,
        // not from the refused files.
        CountryInfos[5].Population = 1273111040.0f;
        IdeologyColours[2] = 1234;
        Countries[5] = CountryState{3, 4, 5, 6, 42, 99, RgbColour(1, 2, 3), 99};
        Players[1].Name = "Still here";
        Players[1].Status = PlayerInPlay;
        GeneralNames[1] = "Left over";
        RevoltTurns[1] = 9;
        ComputerStage[2] = 17;
        // Even an entry at first index -1 of the attack history must be emptied by the reset.
        AttackHistory(-1, 2) = 4;
        // Taken after writing and damaging, right before the load, so any file the loader creates,
        // deletes or rewrites shows up as a difference.
        const auto before = Snapshot(Folder.Path());

        const WorldDataResult result = InitWorldData();
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.Message.find(c.Blamed.string()), std::string::npos) << result.Message;
        EXPECT_NE(result.Message.find(c.Fault), std::string::npos) << result.Message;
        EXPECT_EQ(Snapshot(Folder.Path()), before);
        EXPECT_EQ(CountryCount, -1);
        EXPECT_EQ(CountryInfos[5].AirIndex, -7);
        EXPECT_EQ(IdeologyColours[2], 1234);
        EXPECT_EQ(Countries[5].Owner, 0);
        EXPECT_EQ(Countries[5].Armies, 0);
        EXPECT_EQ(Countries[5].Colour, 0);
        EXPECT_EQ(Countries[5].PopIndex, 101);  // derived again from the world still loaded
        EXPECT_EQ(Players[1], Player{});
        EXPECT_EQ(GeneralNames[1].Trimmed(), "Player 1");
        EXPECT_EQ(RevoltTurns[1], 0);
        EXPECT_EQ(ComputerStage[2], 0);
        EXPECT_EQ(AttackHistory(-1, 2), 0);

        // Only the folder case leaves something WriteWorldData cannot overwrite, so the folder is
        // removed here before the next case.
        if (fs::is_directory(countryFile)) fs::remove(countryFile);
    }
}

// With no Write, the temporary folder has no resource folder at all. The load must fail naming the
// country file and must not create the folder while looking for it.
TEST_F(WorldDataTest, AMissingResourceFolderIsNotCreated) {
    const WorldDataResult result = InitWorldData();
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Message.find("scountry.kzd"), std::string::npos);
    EXPECT_FALSE(fs::exists(Folder.Path() / "resource"));
}

}  // namespace

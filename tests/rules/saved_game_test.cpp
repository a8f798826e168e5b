/*
 * Checks SaveGame, LoadGame and LoadHostedGame against real files in a temporary program folder.
 * It covers the saved game's byte layout, the save-and-load round trip, and internet play's
 * separate rank file. It also checks that refused loads and failed saves leave memory and the
 * slot's files as they were. The fixture writes the fixture world, loads it with InitWorldData,
 * deals a game whose fields all differ, and resets the internet and ranking globals around each
 * test. LiveState snapshots everything a load can change, so comparing two snapshots shows whether
 * a load touched anything. The byte helpers read and patch little-endian fields by offset.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fixture_world.h"
#include "rules/game_state.h"
#include "rules/saved_game.h"
#include "rules/saved_game_records.h"
#include "rules/status_log.h"
#include "rules/world_map_view.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file. A file that cannot be opened gives an empty vector, because the stream
    // iterator starts at end of file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    // trunc makes the written bytes the whole file, even when the old file was longer.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::int32_t IntAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    // Little-endian: byte i fills bits 8i to 8i+7, so bytes 01 02 read as 0x0201 = 513.
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
    // Two-byte fields are sign-extended through int16, so FF FF reads as -1 rather than 65535;
    // .at() throws if the field runs past the end of the file.
    return size == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
}

void PutInt16At(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int16_t value) {
    // Low byte first, the order IntAt reads.
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutInt32At(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
}

std::string Padded(std::string text, std::size_t length) {
    // Pads with blanks or cuts to the length, the form of the file's fixed text fields.
    text.resize(length, ' ');
    return text;
}

std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length) {
    // The bytes are taken raw with no trimming, so padding blanks must match too.
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

// Every table and value a load may change, to tell "untouched" from "changed".
struct LiveState {
    std::array<CountryState, MaxCountries + 1> Countries = ::Countries;
    std::array<Player, MaxGenerals + 1> Players = ::Players;
    std::array<FixedText<18>, MaxGenerals + 1> GeneralNames = ::GeneralNames;
    std::array<std::int16_t, MaxGenerals + 1> RevoltTurns = ::RevoltTurns;
    std::array<std::int16_t, MaxGenerals + 1> ComputerStage = ::ComputerStage;
    std::array<std::int16_t, MaxGenerals + 1> ComputerBase = ::ComputerBase;
    // Nineteen scalars in a fixed order; two snapshots match only if every one of them matches.
    std::vector<std::int16_t> Values = {PlayerCount,   RevolutionMode, RealWorldMode,      AllConquered,
                                        ReservedOption, CurrentPlayer, NewArmies,          TurnNumber,
                                        ReservedWord1, AllowAirSea,    AllowSurrenders,    AllowLongTransfers,
                                        PlayerTurns,   Difficulty,     ReservedWord2,      ReservedWord3,
                                        GameUnderway,  SendRankings,   FinishCounter};
    std::array<RankInfo, MaxGenerals + 1> RankRecords = ::RankRecords;
    std::string GameId = ::GameId;
    // The defaulted comparison checks every member above.
    bool operator==(const LiveState&) const = default;
};

class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is written into the folder before InitWorldData reads it; an ASSERT failure
        // here stops the test before any game is dealt.
        ASSERT_TRUE(WriteWorldData(Folder.Path().string(), MakeFixtureWorld()).Ok);
        ASSERT_TRUE(InitWorldData().Ok);
        InstallWorldMapView(&View);
        InternetMode = 0;
        IsHosting = 0;
        SendRankings = 0;
        GameUnderway = 0;
        GameId.clear();
        FinishCounter = 0;
        RankRecords.fill(RankInfo{});
        DealFixtureGame();
    }
    void TearDown() override {
        InstallWorldMapView(nullptr);
        InternetMode = 0;
        IsHosting = 0;
        SendRankings = 0;
        GameUnderway = 0;
        GameId.clear();
        FinishCounter = 0;
        RankRecords.fill(RankInfo{});
    }

    // A game of seven generals and one empty slot, with values that differ
    // from field to field wherever their ranges allow. No general's colour
    // is his ideology's, so a load can show that it rebuilds them. General 6
    // surrendered with nobody to receive him, which leaves him no ideology.
    static void DealFixtureGame() {
        // Eight slots, but only generals 1 to 7 are filled.
        PlayerCount = 8;
        for (int g = 1; g <= 7; ++g) {
            Player& p = Players[g];
            p.Name = "General " + std::to_string(g);
            p.Kind = g % 2 ? PlayerKindHuman : PlayerKindComputer;
            p.Status = g == 6 ? PlayerOut : PlayerInPlay;
            // Ideology 9 - g gives general 1 ideology 8 and general 7 ideology 2; general 6 gets
            // 0.
            p.Ideology = static_cast<std::int16_t>(g == 6 ? 0 : 9 - g);
            p.Photo = static_cast<std::int16_t>(g + 10);
            p.BaseCountry = static_cast<std::int16_t>(20 * g);
            p.Colour = RgbColour(g, g, g);
            p.Reserved1 = static_cast<std::int16_t>(100 + g);
            p.Reserved2 = static_cast<std::int16_t>(200 + g);
            p.Reserved3 = static_cast<std::int16_t>(300 + g);
            p.Casualties = 1000 + g;
            p.Recruited = 2000 + g;
            p.Liquidated = 3000 + g;
            p.Flag = static_cast<std::int16_t>(200 + g);
            p.ReservedText = "Text " + std::to_string(g);
            GeneralNames[g] = "Set-up \xE9 " + std::to_string(g);  // é, one byte
        }
        Players[8] = Player{};
        // The empty slot is out but keeps a colour, which the round trip shows a load leaves
        // alone.
        Players[8].Status = PlayerOut;
        Players[8].Colour = RgbColour(1, 2, 3);
        GeneralNames[8] = "Empty";
        for (int n = 1; n <= MaxCountries; ++n) {
            CountryState& c = Countries[n];
            // Owner n % 8 makes countries 8, 16 and so on neutral with NeutralColour; the
            // supporter (n + 3) % 9 runs 0 to 8.
            c.Owner = static_cast<std::int16_t>(n % 8);
            c.Ideology = static_cast<std::int16_t>(1 + n % 8);
            c.SupportedPlayer = static_cast<std::int16_t>((n + 3) % 9);
            c.OccupationArmies = static_cast<std::int16_t>(200 + n);
            // n % 100 keeps every army count below 100; the damage cases below plant 150, which a
            // load refuses.
            c.Armies = static_cast<std::int16_t>(n % 100);
            c.Colour = c.Owner == 0 ? NeutralColour : RgbColour(n, 2, 3);
        }
        RevolutionMode = 1;
        RealWorldMode = -1;
        AllConquered = 0;
        ReservedOption = 77;
        CurrentPlayer = 4;
        NewArmies = 23;
        TurnNumber = 45;
        for (int g = 1; g <= MaxGenerals; ++g) {
            ComputerStage[g] = static_cast<std::int16_t>(30 + g);
            ComputerBase[g] = static_cast<std::int16_t>(60 + g);
            RevoltTurns[g] = static_cast<std::int16_t>(90 + g);
        }
        ReservedWord1 = -5;
        AllowAirSea = -1;
        AllowSurrenders = 0;
        AllowLongTransfers = -1;
        PlayerTurns = 12;
        Difficulty = 2;
        ReservedWord2 = 1234;
        ReservedWord3 = -4321;
    }

    fs::path File(const std::string& name) const { return Folder.Path() / name; }

    void Save(std::int16_t slot) {
        // Asserts that the save worked and reported no message; the ASSERT ends only this helper,
        // and the caller keeps running.
        const SavedGameResult result = SaveGame(slot);
        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_TRUE(result.Message.empty());
    }

    TemporaryProgramFolder Folder;
    RecordingWorldMapView View;
};

TEST_F(SavedGameTest, LocalSaveWritesEveryFieldAtItsOffset) {
    // What an older, longer file of the slot held does not survive the save.
    WriteBytes(File("savednormalgame.003"), std::vector<std::uint8_t>(4000, 0xAA));
    Save(3);
    // Outside internet play only savednormalgame.NNN is written; the "orbal" game file and the
    // rank file belong to internet saves.
    EXPECT_FALSE(fs::exists(File("savedorbalgame.003")));
    EXPECT_FALSE(fs::exists(File("savedrankinfo.003")));
    const std::vector<std::uint8_t> bytes = ReadBytes(File("savednormalgame.003"));
    // 3582 bytes: 205 countries of 14 bytes end at 2870; 25 two-byte values end at 2920; 8
    // generals of 61 bytes end at 3408; 8 set-up names of 18 bytes end at 3552; 8 revolt turns and
    // 7 more two-byte values end at 3582.
    ASSERT_EQ(bytes.size(), 3582u);

    struct Field {
        const char* What;
        std::size_t Offset;
        int Size;
        std::int32_t Expected;
    };
    const Field fields[] = {
        {"country 1 owner", 0, 2, 1},
        {"country 1 ideology", 2, 2, 2},
        {"country 1 supporter", 4, 2, 4},
        {"country 1 occupation armies", 6, 2, 201},
        {"country 1 armies", 8, 2, 1},
        {"country 1 colour", 10, 4, RgbColour(1, 2, 3)},
        {"country 205 owner", 2856, 2, 205 % 8},
        {"country 205 armies", 2864, 2, 5},
        {"country 205 colour", 2866, 4, RgbColour(205, 2, 3)},
        {"country 8 colour (neutral)", 7 * 14 + 10, 4, NeutralColour},
        {"PlayerCount", 2870, 2, 8},
        {"RevolutionMode", 2872, 2, 1},
        {"RealWorldMode", 2874, 2, -1},
        {"AllConquered", 2876, 2, 0},
        {"ReservedOption", 2878, 2, 77},
        {"CurrentPlayer", 2880, 2, 4},
        {"NewArmies", 2882, 2, 23},
        {"TurnNumber", 2884, 2, 45},
        {"ComputerStage 1", 2886, 2, 31},
        {"ComputerStage 8", 2900, 2, 38},
        {"ComputerBase 1", 2902, 2, 61},
        {"ComputerBase 8", 2916, 2, 68},
        {"ReservedWord1", 2918, 2, -5},
        {"general 1 status", 2920 + 19, 2, 0},
        {"general 1 ideology", 2920 + 21, 2, 8},
        {"general 1 photo", 2920 + 23, 2, 11},
        {"general 1 base", 2920 + 25, 2, 20},
        {"general 1 colour", 2920 + 27, 4, RgbColour(1, 1, 1)},
        {"general 1 reserved 3", 2920 + 35, 2, 301},
        {"general 1 casualties", 2920 + 37, 4, 1001},
        {"general 1 recruited", 2920 + 41, 4, 2001},
        {"general 1 liquidated", 2920 + 45, 4, 3001},
        {"general 1 flag", 2920 + 49, 2, 201},
        {"general 6 status", 2920 + 5 * 61 + 19, 2, 5},
        {"general 7 flag", 2920 + 6 * 61 + 49, 2, 207},
        {"general 8 colour", 2920 + 7 * 61 + 27, 4, RgbColour(1, 2, 3)},
        {"RevoltTurns 1", 3552, 2, 91},
        {"RevoltTurns 8", 3566, 2, 98},
        {"AllowAirSea", 3568, 2, -1},
        {"AllowSurrenders", 3570, 2, 0},
        {"AllowLongTransfers", 3572, 2, -1},
        {"PlayerTurns", 3574, 2, 12},
        {"Difficulty", 3576, 2, 2},
        {"ReservedWord2", 3578, 2, 1234},
        {"ReservedWord3", 3580, 2, -4321},
    };
    // Within a country record, the five two-byte fields are followed by a four-byte colour at 10.
    // Within a general's record, the name takes bytes 0 to 17 and the kind byte 18, and two- and
    // four-byte fields follow from 19 to 50 with a 10-byte text at 51. PlayerOut is written as 5.
    for (const Field& f : fields) EXPECT_EQ(IntAt(bytes, f.Offset, f.Size), f.Expected) << f.What;

    struct Text {
        const char* What;
        std::size_t Offset;
        std::string Expected;
    };
    const Text texts[] = {
        {"general 1 name", 2920, Padded("General 1", 18)},
        {"general 1 kind", 2920 + 18, "h"},
        {"general 2 kind", 2920 + 61 + 18, "c"},
        {"general 1 reserved text", 2920 + 51, Padded("Text 1", 10)},
        {"general 8 name (empty slot)", 2920 + 7 * 61, std::string(18, ' ')},
        {"set-up name 1, Latin-1", 3408, Padded("Set-up \xE9 1", 18)},
        {"set-up name 8", 3408 + 7 * 18, Padded("Empty", 18)},
    };
    for (const Text& t : texts) EXPECT_EQ(TextAt(bytes, t.Offset, t.Expected.size()), t.Expected) << t.What;
}

TEST_F(SavedGameTest, SaveThenLoadGivesBackEverySavedField) {
    // The save writes turn 1 for a game at turn 0 and raises the live TurnNumber to match.
    TurnNumber = 0;
    Save(3);
    EXPECT_EQ(TurnNumber, 1);  // the live value changes too
    EXPECT_EQ(IntAt(ReadBytes(File("savednormalgame.003")), 2884, 2), 1);
    // Snapshot taken after the save, so it holds the turn number the file holds.
    const LiveState saved;

    // A fresh world and other values everywhere the load must overwrite.
    ASSERT_TRUE(InitWorldData().Ok);
    for (int n = 1; n <= MaxCountries; ++n) Countries[n].OccupationArmies = 7;
    PlayerCount = 5;
    RevolutionMode = 0;
    RealWorldMode = 0;
    ReservedOption = 0;
    CurrentPlayer = 1;
    NewArmies = 0;
    TurnNumber = 9;
    ReservedWord1 = ReservedWord2 = ReservedWord3 = 0;
    AllowAirSea = AllowLongTransfers = 0;
    AllowSurrenders = -1;
    PlayerTurns = 0;
    Difficulty = 1;
    GameUnderway = -1;

    const SavedGameResult result = LoadGame(3);
    ASSERT_TRUE(result.Ok) << result.Message;
    // A local load redraws the world map once and leaves GameUnderway at 0.
    EXPECT_EQ(View.WorldMapRedraws, 1);
    EXPECT_EQ(GameUnderway, 0);

    LiveState loaded;
    // Colours follow the ideologies, whatever the file held; general 6 and
    // the empty slot have no ideology and keep their colours.
    for (int g = 1; g <= 7; ++g) {
        if (g == 6) continue;
        EXPECT_EQ(loaded.Players[g].Colour, IdeologyColours[9 - g]) << g;
        loaded.Players[g].Colour = saved.Players[g].Colour;
    }
    EXPECT_EQ(loaded.Players[6].Colour, RgbColour(6, 6, 6));
    EXPECT_EQ(loaded.Players[8].Colour, RgbColour(1, 2, 3));
    EXPECT_EQ(loaded.Countries[8].Colour, NeutralColour);
    EXPECT_EQ(loaded.Countries[1].Colour, RgbColour(1, 2, 3));
    EXPECT_EQ(GeneralNames[1].Trimmed(), "Set-up \xE9 1");
    // With the colours aligned, equality shows every other saved field came back as written.
    EXPECT_TRUE(loaded == saved);
    EXPECT_EQ(loaded.Countries, saved.Countries);  // PopIndex and Wealth as the world load derived them
    EXPECT_EQ(loaded.Players, saved.Players);
    EXPECT_EQ(loaded.Values, saved.Values);
}

TEST_F(SavedGameTest, InternetSaveWritesTheRankFileWithTheGameIdFittedToTwenty) {
    struct Case {
        const char* GameId;
        const char* Stored;
    };
    const Case cases[] = {
        {"Short", "Short               "},
        {"Exactly twenty chars", "Exactly twenty chars"},
        {"Longer than twenty characters", "Longer than twenty c"},
    };
    InternetMode = 1;
    SendRankings = -1;
    RankRecords[2].UserName = "someone";
    RankRecords[2].Kind = "h";
    RankRecords[2].TurnsPlayed = 14;
    RankRecords[2].MostHumans = 3;
    RankRecords[2].FinishPosition = 2;
    RankRecords[2].Winner = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.GameId);
        GameId = c.GameId;
        FinishCounter = 6;
        Save(3);
        EXPECT_FALSE(fs::exists(File("savednormalgame.003")));
        // The internet game file has the same 3582-byte layout, under the name savedorbalgame.
        EXPECT_EQ(fs::file_size(File("savedorbalgame.003")), 3582u);
        const std::vector<std::uint8_t> ranks = ReadBytes(File("savedrankinfo.003"));
        // 1071 bytes are nine records of 119; the first holds the finish counter at 13 and the
        // game id at 21, and record g + 1 holds general g.
        ASSERT_EQ(ranks.size(), 1071u);
        EXPECT_EQ(TextAt(ranks, 21, 20), c.Stored);
        EXPECT_EQ(IntAt(ranks, 13, 2), 6);
        const std::size_t third = 2 * 119;  // record 3 holds general 2
        // A 12-byte blank-padded user name, the kind byte, then turns played, most humans, finish
        // position and winner at 13, 15, 17 and 19; bytes 41 to 118 stay blank.
        EXPECT_EQ(TextAt(ranks, third, 13), "someone     h");
        EXPECT_EQ(IntAt(ranks, third + 13, 2), 14);
        EXPECT_EQ(IntAt(ranks, third + 15, 2), 3);
        EXPECT_EQ(IntAt(ranks, third + 17, 2), 2);
        EXPECT_EQ(IntAt(ranks, third + 19, 2), -1);
        EXPECT_EQ(TextAt(ranks, third + 41, 78), std::string(78, ' '));

        // The hosting machine takes the rank file back with the game.
        const auto expected = RankRecords;
        // The hosting machine's load takes back the records, game id, finish counter and
        // SendRankings, sets GameUnderway to -1, does not redraw, and deletes the rank file.
        IsHosting = -1;
        SendRankings = 0;
        FinishCounter = 0;
        GameId = "other";
        RankRecords.fill(RankInfo{});
        const SavedGameResult result = LoadGame(3);
        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_EQ(RankRecords, expected);
        EXPECT_EQ(GameId, c.Stored);  // all twenty characters, blanks included
        EXPECT_EQ(FinishCounter, 6);
        EXPECT_EQ(SendRankings, -1);
        EXPECT_EQ(GameUnderway, -1);
        EXPECT_EQ(View.WorldMapRedraws, 0);
        // The rank file is deleted once read; the next round's save writes it again.
        EXPECT_FALSE(fs::exists(File("savedrankinfo.003")));
    }
}

TEST_F(SavedGameTest, InternetLoadWithoutHostingDropsTheRankFileAndKeepsTheRecords) {
    InternetMode = 1;
    SendRankings = -1;
    GameId = "kept";
    Save(4);
    ASSERT_TRUE(fs::exists(File("savedrankinfo.004")));
    SendRankings = 0;
    FinishCounter = 9;
    RankRecords[1].UserName = "live";
    const auto records = RankRecords;

    // Without hosting, the rank file is deleted unread, so the live records, SendRankings,
    // FinishCounter and GameId stay.
    const SavedGameResult result = LoadGame(4);
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_FALSE(fs::exists(File("savedrankinfo.004")));
    EXPECT_EQ(RankRecords, records);
    EXPECT_EQ(SendRankings, 0);
    EXPECT_EQ(FinishCounter, 9);
    EXPECT_EQ(GameId, "kept");
}

TEST_F(SavedGameTest, InternetSaveWithoutRankingsRemovesAnOlderRankFile) {
    InternetMode = 1;
    SendRankings = -1;
    Save(5);
    ASSERT_TRUE(fs::exists(File("savedrankinfo.005")));
    SendRankings = 0;
    // With SendRankings at 0, the save writes the game and removes the rank file the first save
    // left.
    Save(5);
    EXPECT_TRUE(fs::exists(File("savedorbalgame.005")));
    EXPECT_FALSE(fs::exists(File("savedrankinfo.005")));
}

TEST_F(SavedGameTest, SlotHundredLoadsTheTransferredGameAndLeavesRankFilesAlone) {
    InternetMode = 1;
    SendRankings = -1;
    Save(1);
    const LiveState saved;
    fs::create_directory(File("qzdfiles"));
    fs::copy_file(File("savedorbalgame.001"), File("qzdfiles/tempgame.kzd"));
    const std::vector<std::uint8_t> rankFile = ReadBytes(File("savedrankinfo.001"));
    // Also one under the name slot 100 would give a rank file.
    fs::copy_file(File("savedrankinfo.001"), File("savedrankinfo.00100"));

    ASSERT_TRUE(InitWorldData().Ok);
    IsHosting = -1;
    SendRankings = 0;
    // Slot 100 reads qzdfiles/tempgame.kzd; both rank files stay byte for byte, and SendRankings
    // stays 0 even though this machine is hosting.
    const SavedGameResult result = LoadGame(100);
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(Countries, saved.Countries);
    EXPECT_EQ(GeneralNames, saved.GeneralNames);
    EXPECT_EQ(TurnNumber, 45);
    EXPECT_EQ(GameUnderway, -1);
    EXPECT_EQ(SendRankings, 0);
    EXPECT_EQ(ReadBytes(File("savedrankinfo.001")), rankFile);
    EXPECT_EQ(ReadBytes(File("savedrankinfo.00100")), rankFile);
}

TEST_F(SavedGameTest, ADamagedGameIsRefusedAndTouchesNothing) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* What;
        std::int16_t Slot;
        std::function<void(Bytes&)> Damage;  // nullptr: no file at all
        const char* Fault;
    };
    const std::size_t general1 = 2920;
    const Case cases[] = {
        {"missing file", 3, nullptr, "it is missing"},
        {"one byte short", 3, [](Bytes& b) { b.pop_back(); }, "it is 3581 bytes long, not 3582"},
        {"one byte long", 3, [](Bytes& b) { b.push_back(0); }, "it is 3583 bytes long, not 3582"},
        {"nine generals", 3, [](Bytes& b) { PutInt16At(b, 2870, 9); }, "it holds 9 generals, not 8"},
        {"nine generals and their length", 3,
         [](Bytes& b) {
             PutInt16At(b, 2870, 9);
             // SavedGameSizeFor(9) is 85 bytes more than 3582, one general's 61-byte record,
             // set-up name, revolt turn, stage and base. The file is still measured against eight
             // generals, so it fails on length.
             b.resize(SavedGameSizeFor(9));
         },
         "it is 3667 bytes long, not 3582"},
        {"owner 12", 3, [](Bytes& b) { PutInt16At(b, 14 * 16, 12); }, "the owner of country 17 is 12, not 0 to 8"},
        {"armies 150", 3, [](Bytes& b) { PutInt16At(b, 14 * 16 + 8, 150); }, "the armies of country 17 is 150"},
        {"country ideology 0", 3, [](Bytes& b) { PutInt16At(b, 2, 0); }, "the ideology of country 1 is 0"},
        {"supporter 9", 3, [](Bytes& b) { PutInt16At(b, 4, 9); }, "the supported general of country 1 is 9"},
        {"colour past white", 3, [](Bytes& b) { b[13] = 1; }, "the colour of country 1 is 16974337"},
        {"photo 0", 3, [=](Bytes& b) { PutInt16At(b, general1 + 23, 0); }, "the photo of general 1 is 0, not 1 to 24"},
        {"ideology 0 in play", 3, [=](Bytes& b) { PutInt16At(b, general1 + 21, 0); },
         "the ideology of general 1 is 0, not 1 to 8"},
        {"ideology 9 when out", 3, [=](Bytes& b) { PutInt16At(b, general1 + 5 * 61 + 21, 9); },
         "the ideology of general 6 is 9, not 0 to 8"},
        {"flag 214", 3, [=](Bytes& b) { PutInt16At(b, general1 + 49, 214); }, "the flag of general 1 is 214"},
        {"kind x", 3, [=](Bytes& b) { b[general1 + 18] = 'x'; }, "the kind of general 1 is \"x\""},
        {"blank kind in play", 3, [=](Bytes& b) { b[general1 + 18] = ' '; }, "the kind of general 1 is \" \""},
        {"status 3", 3, [=](Bytes& b) { PutInt16At(b, general1 + 19, 3); }, "the status of general 1 is 3"},
        {"base 206", 3, [=](Bytes& b) { PutInt16At(b, general1 + 25, 206); }, "the base country of general 1 is 206"},
        {"recruited at the 32-bit maximum", 3, [=](Bytes& b) { PutInt32At(b, general1 + 41, 2147483647); },
         "the recruited armies of general 1 is 2147483647, not 0 to 1000000000"},
        {"casualties past the bound", 3, [=](Bytes& b) { PutInt32At(b, general1 + 37, 1000000001); },
         "the casualties of general 1 is 1000000001"},
        {"negative liquidated", 3, [=](Bytes& b) { PutInt32At(b, general1 + 45, -1); },
         "the liquidated armies of general 1 is -1"},
        {"stage 206", 3, [](Bytes& b) { PutInt16At(b, 2886, 206); }, "the stage country of general 1 is 206"},
        {"current general 9", 3, [](Bytes& b) { PutInt16At(b, 2880, 9); }, "the current general is 9"},
        {"turn 0", 3, [](Bytes& b) { PutInt16At(b, 2884, 0); }, "the turn number is 0"},
        {"revolution mode 3", 3, [](Bytes& b) { PutInt16At(b, 2872, 3); }, "the revolution mode is 3"},
        {"flag option 1", 3, [](Bytes& b) { PutInt16At(b, 3568, 1); }, "is 1, not 0 or -1"},
        {"difficulty 3", 3, [](Bytes& b) { PutInt16At(b, 3576, 3); }, "the difficulty is 3, not 1 to 2"},
        {"transferred game with owner 12", 100, [](Bytes& b) { PutInt16At(b, 14 * 16, 12); },
         "the owner of country 17 is 12"},
        {"transferred game one byte short", 100, [](Bytes& b) { b.pop_back(); }, "3581 bytes long"},
    };

    // The good file gives every case its starting bytes. The world is then reloaded and some live
    // values changed, so any write by a refused load would differ from `before`.
    Save(3);
    const Bytes good = ReadBytes(File("savednormalgame.003"));
    fs::create_directory(File("qzdfiles"));
    ASSERT_TRUE(InitWorldData().Ok);
    Countries[17].Armies = 42;
    Players[1].Name = "Still here";
    TurnNumber = 3;
    GameUnderway = -1;
    const LiveState before;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const fs::path file = c.Slot == 100 ? File("qzdfiles/tempgame.kzd") : File("savednormalgame.003");
        // The file is removed first, so the missing-file case has none; every other case writes
        // its own damaged copy.
        fs::remove(file);
        if (c.Damage) {
            Bytes bytes = good;
            c.Damage(bytes);
            WriteBytes(file, bytes);
        }
        const SavedGameResult result = LoadGame(c.Slot);
        EXPECT_FALSE(result.Ok);
        // The result message names the full path, while the log message names the file alone,
        // never the folder.
        EXPECT_NE(result.Message.find(file.string()), std::string::npos) << result.Message;
        EXPECT_NE(result.Message.find(c.Fault), std::string::npos) << result.Message;
        // The status log's form names the file alone.
        EXPECT_NE(result.LogMessage.find(c.Fault), std::string::npos) << result.LogMessage;
        EXPECT_NE(result.LogMessage.find(file.filename().string()), std::string::npos) << result.LogMessage;
        EXPECT_EQ(result.LogMessage.find(Folder.Path().string()), std::string::npos) << result.LogMessage;
        // After every refused load, memory matches the snapshot and the map was not redrawn.
        EXPECT_TRUE(LiveState{} == before);
        EXPECT_EQ(View.WorldMapRedraws, 0);
    }
}

TEST_F(SavedGameTest, AFailedInternetLoadKeepsTheRankFile) {
    InternetMode = 1;
    IsHosting = -1;
    SendRankings = -1;
    Save(2);
    std::vector<std::uint8_t> game = ReadBytes(File("savedorbalgame.002"));
    const std::vector<std::uint8_t> ranks = ReadBytes(File("savedrankinfo.002"));
    // Offset 8 is country 1's armies; 150 makes the load refuse the game.
    PutInt16At(game, 8, 150);
    WriteBytes(File("savedorbalgame.002"), game);
    ASSERT_TRUE(InitWorldData().Ok);
    SendRankings = 0;
    const LiveState before;

    const SavedGameResult result = LoadGame(2);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Message.find(File("savedorbalgame.002").string()), std::string::npos) << result.Message;
    EXPECT_NE(result.Message.find("the armies of country 1 is 150"), std::string::npos) << result.Message;
    EXPECT_TRUE(LiveState{} == before);
    // The refused internet load leaves the rank file byte for byte.
    EXPECT_EQ(ReadBytes(File("savedrankinfo.002")), ranks);
}

TEST_F(SavedGameTest, ADamagedRankFileLoadsTheGameWithoutItsRankings) {
    InternetMode = 1;
    IsHosting = -1;
    SendRankings = -1;
    GameId = "saved game";
    Save(2);
    const LiveState saved;
    const std::vector<std::uint8_t> ranks = ReadBytes(File("savedrankinfo.002"));

    struct Case {
        const char* What;
        std::function<void(std::vector<std::uint8_t>&)> Damage;
        const char* Fault;
    };
    const Case cases[] = {
        {"one byte short", [](auto& bytes) { bytes.pop_back(); }, "1070 bytes long, not 1071"},
        {"winner flag 2", [](auto& bytes) { PutInt16At(bytes, 119 + 19, 2); }, "the winner flag of record 2 is 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> damaged = ranks;
        c.Damage(damaged);
        WriteBytes(File("savedrankinfo.002"), damaged);
        ASSERT_TRUE(InitWorldData().Ok);
        SendRankings = 0;
        GameId = "live";
        RankRecords[1].UserName = "live";
        const auto records = RankRecords;
        RecordingStatusLog log;
        // The log is installed only around the load, so its one line comes from the load.
        InstallStatusLog(&log);
        const SavedGameResult result = LoadGame(2);
        InstallStatusLog(nullptr);

        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_EQ(Countries, saved.Countries);
        EXPECT_EQ(Players[1].Name, saved.Players[1].Name);
        EXPECT_EQ(CurrentPlayer, 4);
        EXPECT_EQ(GameUnderway, -1);
        EXPECT_EQ(RankRecords, records);
        EXPECT_EQ(GameId, "live");
        EXPECT_EQ(SendRankings, 0);
        ASSERT_EQ(log.Lines.size(), 1u);
        EXPECT_NE(log.Lines[0].find("Revu: The game was loaded without its rankings"), std::string::npos)
            << log.Lines[0];
        EXPECT_NE(log.Lines[0].find(c.Fault), std::string::npos) << log.Lines[0];
        // The log names the file, never the machine's folders.
        EXPECT_NE(log.Lines[0].find("savedrankinfo.002"), std::string::npos) << log.Lines[0];
        EXPECT_EQ(log.Lines[0].find(Folder.Path().string()), std::string::npos) << log.Lines[0];
        // The game still loads, but the damaged rank file is deleted, and the live records, game
        // id and SendRankings stay as they were.
        EXPECT_FALSE(fs::exists(File("savedrankinfo.002")));
    }
}

// The game a machine is about to host: read with its rankings before hosting
// has begun, and the rank file stays until the next save writes it anew.
TEST_F(SavedGameTest, AGameLoadedToHostBringsItsRankingsAndKeepsTheRankFile) {
    // LoadHostedGame reads the rankings even though IsHosting is 0, and, unlike the hosting
    // LoadGame, it keeps the rank file.
    InternetMode = 1;
    SendRankings = -1;
    GameId = "club game 7";
    FinishCounter = 3;
    RankRecords[2].Kind = "h";
    RankRecords[2].UserName = "ann";
    RankRecords[2].FinishPosition = 3;
    Save(4);
    const auto records = RankRecords;
    const std::vector<std::uint8_t> rankFile = ReadBytes(File("savedrankinfo.004"));
    const LiveState saved;

    ASSERT_TRUE(InitWorldData().Ok);
    IsHosting = 0;
    SendRankings = 0;
    GameId.clear();
    FinishCounter = 0;
    RankRecords.fill(RankInfo{});
    const SavedGameResult result = LoadHostedGame(4);
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(Countries, saved.Countries);
    EXPECT_EQ(RankRecords, records);
    // The stored game id comes back blank-padded to 20 characters.
    EXPECT_EQ(GameId, "club game 7         ");
    EXPECT_EQ(FinishCounter, 3);
    EXPECT_EQ(SendRankings, -1);
    EXPECT_EQ(GameUnderway, -1);
    EXPECT_EQ(ReadBytes(File("savedrankinfo.004")), rankFile);

    // The first save writes it again, with the game.
    RankRecords[2].TurnsPlayed = 8;
    Save(4);
    // 2 * 119 + 13 is the turns-played field of the third record, general 2's.
    EXPECT_EQ(IntAt(ReadBytes(File("savedrankinfo.004")), 2 * 119 + 13, 2), 8);  // general 2

    // A game without a rank file ranks from nothing, whatever another game
    // left in the records; the host's option stays as it was.
    fs::remove(File("savedrankinfo.004"));
    SendRankings = 0;
    RankRecords[5].Kind = "h";
    GameId = "other";
    FinishCounter = 6;
    // Without a rank file the load empties the records, game id and finish counter, but
    // SendRankings keeps the value set before it.
    ASSERT_TRUE(LoadHostedGame(4).Ok);
    EXPECT_EQ(RankRecords, (std::array<RankInfo, MaxGenerals + 1>{}));
    EXPECT_EQ(GameId, "");
    EXPECT_EQ(FinishCounter, 0);
    EXPECT_EQ(SendRankings, 0);

    // Only internet slots 1..8 are hosted.
    EXPECT_FALSE(LoadHostedGame(100).Ok);
    InternetMode = 0;
    // Slot 100 is refused, and so is any slot outside internet mode.
    EXPECT_FALSE(LoadHostedGame(4).Ok);
}

// Internet play saves after every notice: a ranking out of range must not
// stop it.
TEST_F(SavedGameTest, RankingsTheLoadWouldRefuseAreLeftOutAndTheGameIsSaved) {
    InternetMode = 1;
    SendRankings = -1;
    GameId = "old game";
    Save(3);
    // The record of general 4 is record 5, the one the log line names.
    RankRecords[4].MostHumans = 9;
    GameId = "new game";
    Countries[1].Armies = 50;
    RecordingStatusLog log;
    InstallStatusLog(&log);
    const SavedGameResult result = SaveGame(3);
    InstallStatusLog(nullptr);

    ASSERT_TRUE(result.Ok) << result.Message;
    // The game itself is saved: country 1's armies at offset 8 read 50.
    EXPECT_EQ(IntAt(ReadBytes(File("savedorbalgame.003")), 8, 2), 50);
    // The old rank file would pair the old game's rankings with this one.
    EXPECT_FALSE(fs::exists(File("savedrankinfo.003")));
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("Revu: The rankings were not saved with the game: the most humans of record 5 is 9"),
              std::string::npos)
        << log.Lines[0];
}

TEST_F(SavedGameTest, AFailedInternetSaveKeepsTheOldGameAndItsRankFileTogether) {
    InternetMode = 1;
    SendRankings = -1;
    for (const bool hadRankFile : {true, false}) {
        SCOPED_TRACE(hadRankFile ? "with an old rank file" : "without one");
        fs::remove(File("savedrankinfo.003"));
        if (hadRankFile) {
            GameId = "old game";
            Save(3);
            // Only the old rank file is left from this save, so the failing save below meets it
            // alone.
            fs::remove(File("savedorbalgame.003"));
        }
        const auto before = hadRankFile ? ReadBytes(File("savedrankinfo.003")) : std::vector<std::uint8_t>{};
        // The game file cannot be written: a folder stands in its place.
        fs::create_directories(File("savedorbalgame.003") / "inside");
        GameId = "new game";

        const SavedGameResult result = SaveGame(3);
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.Message.find(File("savedorbalgame.003").string()), std::string::npos) << result.Message;
        // The failed save leaves an old rank file as it was and creates none when there was none.
        if (hadRankFile) {
            EXPECT_EQ(ReadBytes(File("savedrankinfo.003")), before);
        } else {
            EXPECT_FALSE(fs::exists(File("savedrankinfo.003")));
        }
        // Removing the blocking folder lets the next round save normally and the directory check
        // below see only files.
        fs::remove_all(File("savedorbalgame.003"));
    }
    // No temporary file is left behind either.
    for (const auto& entry : fs::directory_iterator(Folder.Path()))
        EXPECT_TRUE(entry.path().filename() == "resource" || entry.path().filename() == "savedrankinfo.003")
            << entry.path();
}

TEST_F(SavedGameTest, AFailedSaveKeepsTheSlotsLastSave) {
    Save(3);
    const fs::path file = File("savednormalgame.003");
    const std::vector<std::uint8_t> last = ReadBytes(file);
    Countries[1].Armies = 50;

    struct Case {
        const char* What;
        std::function<void()> Arrange;
        std::function<void()> Undo;
        const char* Fault;
    };
    const Case cases[] = {
        {"a game the load would refuse", [] { Countries[2].Armies = 150; }, [] { Countries[2].Armies = 2; },
         "the armies of country 2 is 150"},
        {"no game dealt", [] { PlayerCount = 0; }, [] { PlayerCount = 8; }, "it holds 0 generals, not 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Arrange();
        const SavedGameResult result = SaveGame(3);
        c.Undo();
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.Message.find(file.string()), std::string::npos) << result.Message;
        EXPECT_NE(result.Message.find(c.Fault), std::string::npos) << result.Message;
        // Neither refused save changed the slot's file.
        EXPECT_EQ(ReadBytes(file), last);
    }
    Save(3);
    // The last save succeeds and writes country 1's 50 armies, so the file now differs.
    EXPECT_NE(ReadBytes(file), last);
}

// Saves slot 3 as the unprivileged user "nobody" in a forked child, for a
// root test run, where folder permissions would not bite. The child's exit
// code is 0 when the save failed, 1 when it succeeded, 2 when it could not
// drop its rights.
int SaveAsNobody() {
    const pid_t child = fork();
    if (child == 0) {
        // The group is dropped before the user, since a process that is no longer root can no
        // longer change its group; _exit leaves without running the parent's exit handlers in the
        // child.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(SaveGame(3).Ok ? 1 : 0);
    }
    int status = 0;
    // -1 when the fork fails, the wait fails, or the child did not exit normally.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SavedGameTest, ASaveIntoAReadOnlyFolderFailsAndKeepsTheLastSave) {
    Save(3);
    const fs::path file = File("savednormalgame.003");
    const std::vector<std::uint8_t> last = ReadBytes(file);
    Countries[1].Armies = 50;

    // Read and execute only, for owner, group and others: no one may create files in the folder.
    fs::permissions(Folder.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // If a file can still be created, the process ignores permissions, so the save is tried in a
    // child as nobody and must fail there.
    const bool ignoresPermissions = std::ofstream(File("probe")).good();
    if (ignoresPermissions) {
        fs::remove(File("probe"));
        EXPECT_EQ(SaveAsNobody(), 0);
    } else {
        const SavedGameResult result = SaveGame(3);
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.Message.find("cannot be written"), std::string::npos) << result.Message;
    }
    // Owner write is added back, and the slot's file must still hold the last save.
    fs::permissions(Folder.Path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(file), last);
}

TEST_F(SavedGameTest, RefusesSlotsThatHoldNoGame) {
    for (const std::int16_t slot : {0, -1, 9, 100}) {
        SCOPED_TRACE(slot);
        const SavedGameResult result = SaveGame(slot);
        EXPECT_FALSE(result.Ok);
        // Saving to slots 0, -1, 9 and 100 is refused with this exact message; loading from slots
        // 0, 9 and 99 is also refused.
        EXPECT_EQ(result.Message, "There is no saved game slot " + std::to_string(slot) + ".");
    }
    for (const std::int16_t slot : {0, 9, 99}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(LoadGame(slot).Ok);
    }
    // No refused call created a file; only the resource entry stays in the folder.
    for (const auto& entry : fs::directory_iterator(Folder.Path())) EXPECT_EQ(entry.path().filename(), "resource");
}

}  // namespace

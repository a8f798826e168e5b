/*
 * Checks the hall of fame table and the victory messages against files in a temporary program
 * folder and recording views. HallOfFameTest crowns general 3 in SetUp, and each test writes a
 * table file, calls HallOfFame, then reads back both the file's raw bytes and the lines the winner
 * view recorded. WriteTable and ReadTable go through PackHallOfFame and UnpackHallOfFame, so both
 * sides share one byte layout. An inode taken before and after a call tells a rewritten file from
 * one left untouched. Victory drives ShowVictory and ShowWorldConquered through a scripted modal
 * driver and a recording sound player.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture_world.h"
#include "rules/game_state.h"
#include "rules/hall_of_fame.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/victory.h"
#include "rules/winner_view.h"
#include "rules/world_tables.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// The tests expect the newly entered row in White and every other table row in Yellow.
constexpr std::int32_t White = RgbColour(255, 255, 255);
constexpr std::int32_t Yellow = RgbColour(255, 255, 0);

// Reads the whole file. A file that cannot be opened gives an empty vector, because the stream
// yields nothing.
Bytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter vector, or an empty one, replaces all the old content instead of
// overwriting only a prefix.
void WriteBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file replaced through a rename gets a new inode; one left alone keeps it.
ino_t Inode(const fs::path& file) {
    // Zero-initialised. The function returns 0 when stat fails, for example on a missing file.
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Installs the recording winner view for each test. Both SetUp and TearDown clear every player, so
// the general crowned here does not carry into other suites.
class HallOfFameTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallWinnerView(&View);
        Players.fill(Player{});
        Winner = 3;
        // The default winner has 12 casualties, 400 recruited and 90 liquidated. These are the
        // values tests look for in row 1 and in the drawn columns.
        Crown("Alpha", 12, 400, 90);
    }
    void TearDown() override {
        InstallWinnerView(nullptr);
        Players.fill(Player{});
        Winner = 0;
    }
    // Writes only the name and three counts of the Winner slot. Tests call it again between
    // HallOfFame calls to enter another winner into the same file.
    void Crown(const std::string& name, std::int32_t casualties, std::int32_t recruited, std::int32_t liquidated) {
        Player& winner = Players[Winner];
        winner.Name = name;
        winner.Casualties = casualties;
        winner.Recruited = recruited;
        winner.Liquidated = liquidated;
    }
    // A table file whose rows hold these casualties (recruited 100 each),
    // the rest empty.
    void WriteTable(const std::vector<std::int32_t>& casualties) {
        // Starts from the new table, so rows past the given casualties keep their default
        // contents. Rows are 1-based: {5, 9} gives row 1 "Old 1" with 5 and row 2 "Old 2" with 9.
        HallOfFameTable table = NewHallOfFameTable();
        for (std::size_t i = 0; i < casualties.size(); ++i) {
            table[i + 1].Name = "Old " + std::to_string(i + 1);
            table[i + 1].Casualties = casualties[i];
            table[i + 1].Recruited = 100;
        }
        WriteBytes(File(), PackHallOfFame(table));
    }
    // Reads the file back through the same layout PackHallOfFame wrote, so rows can be compared
    // field by field.
    HallOfFameTable ReadTable() const {
        HallOfFameTable table{};
        UnpackHallOfFame(ReadBytes(File()), table);
        return table;
    }
    // The damaged-file message must name this same file, emperors.hof.
    fs::path File() const { return Folder.Path() / "emperors.hof"; }

    TemporaryProgramFolder Folder;
    RecordingWinnerView View;
};

// Runs once with no file and once with an empty file, and both must act as a new table. The winner
// takes row 1 and rows 2 to 10 keep their new-table contents. The folder then holds exactly one
// entry, the table itself.
TEST_F(HallOfFameTest, TheFirstWinnerTakesRowOneOverNineArdelRows) {
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "no file");
        fs::remove(File());
        if (emptyFile) WriteBytes(File(), {});
        const HallOfFameResult result = HallOfFame(0);
        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_EQ(result.Place, 1);
        // 260 bytes is the whole ten-row table. Its first 14 bytes are row 1's name, padded with
        // spaces.
        ASSERT_EQ(fs::file_size(File()), 260u);
        const Bytes bytes = ReadBytes(File());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 14), "Alpha         ");
        const HallOfFameTable table = ReadTable();
        EXPECT_EQ(table[1].Casualties, 12);
        EXPECT_EQ(table[1].Recruited, 400);
        EXPECT_EQ(table[1].Liquidated, 90);
        for (int row = 2; row <= 10; ++row) EXPECT_EQ(table[row], NewHallOfFameTable()[row]) << row;
        EXPECT_EQ(table[2].Name.Text(), "Ardel         ");
        EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator{}), 1);
    }
}

TEST_F(HallOfFameTest, AWinnerGoesAboveTheFirstRowWithAsManyCasualtiesOrAnEmptyOne) {
    struct Case {
        const char* What;
        std::vector<std::int32_t> Table;
        std::int32_t Casualties;
        int Place;
        std::vector<std::int32_t> After;  // the casualties of rows 1.. after the entry
    };
    // For 12 against 5, 9, 12, 20, the winner passes the rows with 5 and 9 and stops above the
    // equal 12 in row 3. The old 12 and 20 shift to rows 4 and 5, and row 6 stays empty at 0. In a
    // full table, 29 goes above 30 into row 10 and the old 30 drops out.
    const Case cases[] = {
        {"12 against 5, 9, 12, 20", {5, 9, 12, 20}, 12, 3, {5, 9, 12, 12, 20, 0}},
        {"a tie goes above", {5, 9}, 9, 2, {5, 9, 9, 0}},
        {"behind all, into the first empty row", {5, 9}, 40, 3, {5, 9, 40, 0}},
        {"0 casualties takes row 1", {5, 9}, 0, 1, {0, 5, 9, 0}},
        {"the last row of a full table", {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, 29, 10,
         {3, 6, 9, 12, 15, 18, 21, 24, 27, 29}},
    };
    // The cases share one file. WriteTable truncates, so each case starts from its own table only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteTable(c.Table);
        Crown("Alpha", c.Casualties, 400, 90);
        const HallOfFameResult result = HallOfFame(0);
        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_EQ(result.Place, c.Place);
        const HallOfFameTable table = ReadTable();
        for (std::size_t i = 0; i < c.After.size(); ++i) EXPECT_EQ(table[i + 1].Casualties, c.After[i]) << i + 1;
        // Place is 1-based, the same as the table's row index.
        EXPECT_EQ(table[c.Place].Name.Trimmed(), "Alpha");
    }
}

// An emperor who lost no army but raised some holds his row: he is no
// empty row for the next winner to take.
TEST_F(HallOfFameTest, AnEmperorWithNoCasualtiesKeepsHisPlace) {
    // Row 1 has 0 casualties but 300 recruited, so it is not an empty row. Alpha with 5 goes below
    // it to place 2. Beta with 0 ties it and goes above, into row 1.
    HallOfFameTable table = NewHallOfFameTable();
    table[1].Name = "Flawless";
    table[1].Recruited = 300;
    WriteBytes(File(), PackHallOfFame(table));
    Crown("Alpha", 5, 400, 90);
    EXPECT_EQ(HallOfFame(0).Place, 2);
    EXPECT_EQ(ReadTable()[1].Name.Trimmed(), "Flawless");

    Crown("Beta", 0, 10, 1);
    EXPECT_EQ(HallOfFame(0).Place, 1);
    EXPECT_EQ(ReadTable()[2].Name.Trimmed(), "Flawless");
}

// Ten rows hold 3 to 30 and the winner has 31. No row has as many casualties and none is empty, so
// Place is 0. The unchanged bytes and inode show the file was not rewritten. The table is still
// drawn, with all ten rows in Yellow.
TEST_F(HallOfFameTest, AWinnerBehindAFullTableIsNotEnteredAndTheFileIsLeftAlone) {
    WriteTable({3, 6, 9, 12, 15, 18, 21, 24, 27, 30});
    const Bytes before = ReadBytes(File());
    const ino_t inode = Inode(File());
    Crown("Alpha", 31, 400, 90);
    const HallOfFameResult result = HallOfFame(0);
    EXPECT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(result.Place, 0);
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(Inode(File()), inode);
    ASSERT_EQ(View.Lines.size(), 17u);
    for (std::size_t i = 7; i < 17; ++i) EXPECT_EQ(View.Lines[i].Colour, Yellow) << i;
}

TEST_F(HallOfFameTest, NamesAreStoredAsTheirFirstFourteenLatinOneBytes) {
    Crown("Maximilianus Rex I", 12, 400, 90);  // 18 characters
    ASSERT_TRUE(HallOfFame(0).Ok);
    Bytes bytes = ReadBytes(File());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 14), "Maximilianus R");
    EXPECT_EQ(View.Lines[7].Pieces[0].Text, "Gen. Maximilianus R");

    // Starts again from no file, so the second winner enters a new table.
    fs::remove(File());
    Crown("\xC9mile", 12, 400, 90);  // É, one byte a character
    ASSERT_TRUE(HallOfFame(0).Ok);
    bytes = ReadBytes(File());
    // The single byte 0xC9 is stored as that one byte, not re-encoded. The rest of the 14 is
    // padded with spaces.
    EXPECT_EQ(bytes[0], 0xC9);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 14), "mile         ");
    EXPECT_EQ(View.Lines[7].Pieces[0].Text, "Gen. \xC9mile");
}

TEST_F(HallOfFameTest, ADamagedFileIsLeftUntouchedAndTheFaultReported) {
    for (const std::size_t size : {100u, 261u}) {
        SCOPED_TRACE(size);
        Bytes damaged(size, 0x41);
        WriteBytes(File(), damaged);
        const ino_t inode = Inode(File());
        const HallOfFameResult result = HallOfFame(0);
        EXPECT_FALSE(result.Ok);
        // The file as the game names it, in the program folder.
        EXPECT_TRUE(result.Message.starts_with("The hall of fame emperors.hof cannot be used: ")) << result.Message;
        EXPECT_NE(result.Message.find("it is " + std::to_string(size) + " bytes long, not 260"), std::string::npos)
            << result.Message;
        EXPECT_EQ(ReadBytes(File()), damaged);
        EXPECT_EQ(Inode(File()), inode);
        // Still drawn: the whole records it holds, and the winner.
        ASSERT_EQ(View.Lines.size(), 17u);
        EXPECT_EQ(View.Lines[7].Pieces[0].Text, "Gen. Alpha");
        EXPECT_EQ(View.Lines[8].Pieces[0].Text, "Gen. AAAAAAAAAAAAAA");
        EXPECT_EQ(View.Lines[11].Pieces[0].Text, size == 100 ? "Gen. Ardel" : "Gen. AAAAAAAAAAAAAA");
    }
    fs::remove(File());
    // A directory in the file's place is reported as not a file, and it is neither removed nor
    // replaced.
    fs::create_directory(File());
    const HallOfFameResult result = HallOfFame(0);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Message.find("it is not a file"), std::string::npos) << result.Message;
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(HallOfFameTest, TheTableIsDrawnWithTheNewRowInWhite) {
    WriteTable({5, 9, 12, 20});
    Crown("Alpha", 12, 400, 90);
    ASSERT_TRUE(HallOfFame(0).Ok);
    EXPECT_FALSE(View.LabelWinVisible);
    EXPECT_EQ(View.ImageWin, 789);
    EXPECT_EQ(View.ImageBots, 107);
    EXPECT_TRUE(View.ImageBotsVisible);
    ASSERT_EQ(View.Lines.size(), 17u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(View.Lines[i].Pieces.empty()) << i;
    EXPECT_EQ(View.Lines[3].Pieces, (std::vector<ColumnText>{{25, "Emperors Of Note"}}));
    EXPECT_EQ(View.Lines[3].Colour, White);
    EXPECT_EQ(View.Lines[3].FontSize, 8.25);
    EXPECT_TRUE(View.Lines[4].Pieces.empty());
    EXPECT_EQ(View.Lines[5].Pieces,
              (std::vector<ColumnText>{{7, "     Name               Recruited  Casualties  Liquidated"}}));
    EXPECT_EQ(View.Lines[5].Colour, Yellow);
    EXPECT_TRUE(View.Lines[6].Pieces.empty());
    EXPECT_EQ(View.Lines[9].Pieces,
              (std::vector<ColumnText>{{9, "Gen. Alpha"}, {32, " 400"}, {42, " 12"}, {52, " 90"}}));
    EXPECT_EQ(View.Lines[10].Pieces,
              (std::vector<ColumnText>{{9, "Gen. Old 3"}, {32, " 100"}, {42, " 12"}, {52, " 0"}}));
    EXPECT_EQ(View.Lines[16].Pieces,
              (std::vector<ColumnText>{{9, "Gen. Ardel"}, {32, " 0"}, {42, " 0"}, {52, " 0"}}));
    for (std::size_t i = 7; i < 17; ++i) EXPECT_EQ(View.Lines[i].Colour, i == 9 ? White : Yellow) << i;
}

// HallOfFame(1) only shows the table. It enters nobody, though the fixture set a Winner, so Place
// is 0, every row is Yellow and an existing file keeps its bytes and inode.
TEST_F(HallOfFameTest, ViewingEntersNobodyAndRewritesNothing) {
    WriteTable({5, 9});
    const Bytes before = ReadBytes(File());
    const ino_t inode = Inode(File());
    const HallOfFameResult result = HallOfFame(1);
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.Place, 0);
    EXPECT_EQ(Inode(File()), inode);
    EXPECT_EQ(ReadBytes(File()), before);
    ASSERT_EQ(View.Lines.size(), 17u);
    for (std::size_t i = 7; i < 17; ++i) EXPECT_EQ(View.Lines[i].Colour, Yellow) << i;

    // A missing file is still written as the new table.
    fs::remove(File());
    EXPECT_TRUE(HallOfFame(1).Ok);
    EXPECT_EQ(ReadBytes(File()), PackHallOfFame(NewHallOfFameTable()));
}

// Clearing deletes the file, so the next win starts a new table with the winner alone in row 1. A
// directory at the file's path survives clearing.
TEST_F(HallOfFameTest, ClearingStartsANewTableWithOnlyTheWinner) {
    WriteTable({1, 2, 3});
    ClearHallOfFame();
    EXPECT_FALSE(fs::exists(File()));
    ASSERT_TRUE(HallOfFame(0).Ok);
    const HallOfFameTable table = ReadTable();
    EXPECT_EQ(table[1].Name.Trimmed(), "Alpha");
    for (int row = 2; row <= 10; ++row) EXPECT_EQ(table[row], NewHallOfFameTable()[row]);

    fs::remove(File());
    fs::create_directory(File());
    ClearHallOfFame();
    EXPECT_TRUE(fs::is_directory(File()));
}

// Winner is slot 2, named with leading spaces. The expected "Emperor Alpha" shows those spaces
// trimmed. TearDown restores MusicEffectsOff because the jingle test changes it.
class Victory : public ::testing::Test {
protected:
    void SetUp() override {
        InstallModalDriver(&Driver);
        InstallSoundPlayer(&Sound);
        Players.fill(Player{});
        Winner = 2;
        Players[2].Name = "  Alpha";
    }
    void TearDown() override {
        InstallModalDriver(nullptr);
        InstallSoundPlayer(nullptr);
        Players.fill(Player{});
        Winner = 0;
        MusicEffectsOff = 0;
    }
    ScriptedModalDriver Driver;
    RecordingSoundPlayer Sound;
};

TEST_F(Victory, CongratulatesTheWinnerWithOneButton) {
    ShowVictory();
    ASSERT_EQ(Driver.Queries.size(), 1u);
    // One query, with no second button text.
    EXPECT_EQ(Driver.Queries[0], (QueryRequest{"CONGRATULATIONS, Emperor Alpha!", "Thanks", "", false}));
    EXPECT_TRUE(Sound.Tunes.empty());
}

TEST_F(Victory, TheWorldConqueredPlaysItsJingleUnlessMusicEffectsAreOff) {
    for (const int off : {0, 1}) {
        SCOPED_TRACE(off);
        // Cleared on each pass, so each setting's query and tunes are checked alone.
        Driver.Queries.clear();
        Sound.Tunes.clear();
        MusicEffectsOff = static_cast<std::int16_t>(off);
        ShowWorldConquered();
        ASSERT_EQ(Driver.Queries.size(), 1u);
        EXPECT_EQ(Driver.Queries[0], (QueryRequest{"With no further opposition, ZARVAN!", "Hey!", "", false}));
        // Both settings show the same one-button message. Only the tune differs: 108 with effects
        // on, none with them off.
        EXPECT_EQ(Sound.Tunes, off ? std::vector<int>{} : std::vector<int>{108});
    }
}

}  // namespace

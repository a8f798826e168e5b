/*
 * Checks the slot-name helpers against real files in a temporary program folder. ReadSlotNames
 * gives a SlotNameList whose index 0 stays empty and whose indexes 1 to 8 hold the file's first
 * eight lines. WriteSlotNames writes exactly eight CR LF lines or reports a fault. SlotCaption,
 * SlotHoldsGame and ValidSlotName decide how a name is shown, whether it marks a saved game and
 * whether it may be saved. The first three tests cover reading, creating and failed writing; the
 * last tabulates the three name rules.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/slot_names.h"
#include "rules/fixture_world.h"

namespace {
namespace fs = std::filesystem;

// Binary mode keeps the line ends exactly as stored, so the written format can be compared byte
// for byte.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Binary mode writes CR, LF and CR LF exactly as each case gives them.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}
}  // namespace

TEST(SlotNames, ReadsTheFirstEightLinesWhateverTheLineEnds) {
    TemporaryProgramFolder folder;
    const std::string path = SlotNamesPath(LocalSlotNamesFile);
    struct Case {
        const char* What;
        std::string Text;
        SlotNameList Names;
    };
    // Lines past the eighth are dropped. A last line without an end is kept, and surrounding
    // spaces are never trimmed. An empty file gives an all-empty list.
    const Case cases[] = {
        {"twelve lines", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\n",
         {"", "a", "b", "c", "d", "e", "f", "g", "h"}},
        {"three lines", "One \r\n\r\n  Three\r\n", {"", "One ", "", "  Three", "", "", "", "", ""}},
        {"no end on the last line", "x\r\ny", {"", "x", "y", "", "", "", "", "", ""}},
        {"bare line feeds and returns", "x\ny\rz\r\n", {"", "x", "y", "z", "", "", "", "", ""}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        WriteAll(path, c.Text);
        EXPECT_EQ(ReadSlotNames(path), c.Names) << c.What;
    }
}

TEST(SlotNames, AMissingFileIsCreatedEmptyAndWritingGivesExactlyEightLines) {
    TemporaryProgramFolder folder;
    const fs::path path = folder.Path() / InternetSlotNamesFile;
    // Reading a missing file returns an empty list and creates the file with zero bytes.
    EXPECT_EQ(ReadSlotNames(path.string()), SlotNameList{});
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);

    SlotNameList names;
    names[1] = "First";
    names[6] = " spaced  ";
    std::string fault;
    ASSERT_TRUE(WriteSlotNames(path.string(), names, fault)) << fault;
    EXPECT_EQ(ReadAll(path), "First\r\n\r\n\r\n\r\n\r\n spaced  \r\n\r\n\r\n");
    // Only the names file is in the folder afterwards, so a write leaves no extra files behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(SlotNames, AFailedWriteLeavesWhatWasThere) {
    TemporaryProgramFolder folder;
    // A folder in the file's place cannot be replaced.
    const fs::path path = folder.Path() / LocalSlotNamesFile;
    fs::create_directory(path);
    WriteAll(path / "kept", "Kept");
    SlotNameList names;
    names[1] = "Lost";
    std::string fault;
    // The write fails with a non-empty fault when a folder stands at the path.
    EXPECT_FALSE(WriteSlotNames(path.string(), names, fault));
    EXPECT_FALSE(fault.empty());
    // Nor can it be read: no names, and no fault thrown at the chooser.
    EXPECT_EQ(ReadSlotNames(path.string()), SlotNameList{});
    EXPECT_EQ(ReadAll(path / "kept"), "Kept");
    // The folder's contents and the folder's entry count are unchanged.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(SlotNames, CaptionsGamesAndValidNames) {
    struct Case {
        std::string Name;
        std::string Caption;
        bool HoldsGame;
        bool Valid;
    };
    // Empty, space-only and exact "Blank" names are captioned "Blank". "Blank" with surrounding
    // spaces keeps its spaces, holds no game, and is valid only when it has leading spaces.
    // Lowercase "blank" is a real game name.
    const Case cases[] = {
        {"", "Blank", false, false},
        {"   ", "Blank", false, false},
        {"Blank", "Blank", false, false},
        {"Blank  ", "Blank  ", false, false},
        {"  Blank  ", "  Blank  ", false, true},
        {"blank", "blank", true, true},
        {"  My War ", "  My War ", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SlotCaption(c.Name), c.Caption) << '"' << c.Name << '"';
        EXPECT_EQ(SlotHoldsGame(c.Name), c.HoldsGame) << '"' << c.Name << '"';
        EXPECT_EQ(ValidSlotName(c.Name), c.Valid) << '"' << c.Name << '"';
    }
}

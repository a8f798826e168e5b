#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture_world.h"
#include "rules/whole_file.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(WholeFile, WritingReplacesTheOldFileAndLeavesNoTemporaryFile) {
    TemporaryProgramFolder folder;
    const fs::path file = folder.Path() / "game.dat";
    std::string fault;
    ASSERT_TRUE(WriteFileReplacing(file.string(), Bytes("a longer old content"), fault)) << fault;
    ASSERT_TRUE(WriteFileReplacing(file.string(), Bytes("new"), fault)) << fault;
    EXPECT_EQ(Contents(file), "new");  // shortened, not overwritten in place
    EXPECT_FALSE(fs::exists(folder.Path() / "game.dat.tmp"));

    std::vector<std::uint8_t> read;
    ASSERT_TRUE(ReadFileExactly(file.string(), 3, read, fault)) << fault;
    EXPECT_EQ(read, Bytes("new"));
    EXPECT_FALSE(ReadFileExactly(file.string(), 4, read, fault));
    EXPECT_EQ(fault, "it is 3 bytes long, not 4");
}

TEST(WholeFile, AFailedWriteKeepsTheOldFile) {
    TemporaryProgramFolder folder;
    const fs::path file = folder.Path() / "game.dat";
    std::string fault;
    ASSERT_TRUE(WriteFileReplacing(file.string(), Bytes("old"), fault)) << fault;

    // A folder where the temporary file would go: the write cannot start.
    fs::create_directory(folder.Path() / "game.dat.tmp");
    EXPECT_FALSE(WriteFileReplacing(file.string(), Bytes("new"), fault));
    EXPECT_EQ(fault, "it cannot be written");
    EXPECT_EQ(Contents(file), "old");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "game.dat.tmp"));  // not ours to remove

    // A folder under the name itself: written, but cannot be renamed over it.
    fs::remove(folder.Path() / "game.dat.tmp");
    const fs::path blocked = folder.Path() / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteFileReplacing(blocked.string(), Bytes("new"), fault));
    EXPECT_NE(fault.find("cannot be replaced"), std::string::npos) << fault;
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_FALSE(fs::exists(folder.Path() / "blocked.tmp"));
}

}  // namespace

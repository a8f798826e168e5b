#include <gtest/gtest.h>

#include <algorithm>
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

// Every name in the folder, to catch a temporary file left behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WholeFile, WritingReplacesTheOldFileAndLeavesNoTemporaryFile) {
    TemporaryProgramFolder folder;
    const fs::path file = folder.Path() / "game.dat";
    std::string fault;
    ASSERT_TRUE(WriteFileReplacing(file.string(), Bytes("a longer old content"), fault)) << fault;
    ASSERT_TRUE(WriteFileReplacing(file.string(), Bytes("new"), fault)) << fault;
    EXPECT_EQ(Contents(file), "new");  // shortened, not overwritten in place
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"game.dat"});

    std::vector<std::uint8_t> read;
    ASSERT_TRUE(ReadFileExactly(file.string(), 3, read, fault)) << fault;
    EXPECT_EQ(read, Bytes("new"));
    EXPECT_FALSE(ReadFileExactly(file.string(), 4, read, fault));
    EXPECT_EQ(fault, "it is 3 bytes long, not 4");
}

// A link planted where a predictable temporary file would go must not
// carry the write elsewhere, nor turn the file into a link.
TEST(WholeFile, APlantedTemporaryNameIsNeverWrittenThrough) {
    TemporaryProgramFolder folder;
    const fs::path file = folder.Path() / "game.dat";
    const fs::path elsewhere = folder.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    {
        std::ofstream(elsewhere / "victim") << "precious";
    }
    std::string fault;
    ASSERT_TRUE(WriteFileReplacing(file.string(), Bytes("old"), fault)) << fault;
    fs::create_symlink(elsewhere / "victim", folder.Path() / "game.dat.tmp");
    fs::create_directory(folder.Path() / ".game.dat.tmp");

    ASSERT_TRUE(WriteFileReplacing(file.string(), Bytes("new"), fault)) << fault;
    EXPECT_EQ(Contents(elsewhere / "victim"), "precious");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(Contents(file), "new");
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{".game.dat.tmp", "elsewhere", "game.dat", "game.dat.tmp"}));
}

TEST(WholeFile, AFailedWriteKeepsTheOldFile) {
    TemporaryProgramFolder folder;
    std::string fault;
    // A folder under the name itself: written, but cannot be renamed over it.
    const fs::path blocked = folder.Path() / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteFileReplacing(blocked.string(), Bytes("new"), fault));
    EXPECT_NE(fault.find("cannot be replaced"), std::string::npos) << fault;
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"blocked"});

    // A folder that does not exist: the write cannot start.
    EXPECT_FALSE(WriteFileReplacing((folder.Path() / "none" / "game.dat").string(), Bytes("new"), fault));
    EXPECT_EQ(fault, "it cannot be written (No such file or directory)");
}

TEST(WholeFile, FilesWrittenTogetherAreAllReplacedOrNoneIs) {
    TemporaryProgramFolder folder;
    const fs::path first = folder.Path() / "first";
    const fs::path second = folder.Path() / "second";
    const fs::path blocked = folder.Path() / "blocked";
    fs::create_directories(blocked / "inside");
    std::string fault;
    std::size_t failed = 99;

    // Neither existed: both written.
    ASSERT_TRUE(WriteFilesReplacing({{first.string(), Bytes("one")}, {second.string(), Bytes("two")}}, failed,
                                    fault))
        << fault;
    EXPECT_EQ(Contents(first), "one");
    EXPECT_EQ(Contents(second), "two");

    // The last cannot be replaced: the first gets its old content back.
    EXPECT_FALSE(WriteFilesReplacing({{first.string(), Bytes("ONE")}, {blocked.string(), Bytes("X")}}, failed,
                                     fault));
    EXPECT_EQ(failed, 1u);
    EXPECT_NE(fault.find("cannot be replaced"), std::string::npos) << fault;
    EXPECT_EQ(Contents(first), "one");

    // A file that did not exist before is removed again.
    EXPECT_FALSE(WriteFilesReplacing({{(folder.Path() / "new").string(), Bytes("N")}, {blocked.string(), Bytes("X")}},
                                     failed, fault));
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"blocked", "first", "second"}));
}

}  // namespace

#include "club/seat_keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "club/player_profile.h"
#include "club_fixture.h"
#include "support/files_cannot_grow.h"

namespace {
namespace fs = std::filesystem;

class SeatKeysFile : public ClubFixture {};

std::string Key(char digit) { return std::string(64, digit); }

// The names in the settings folder, to catch a file a failed write left.
std::vector<std::string> SettingsFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A seat key is kept for its host, port and name, in place of an older one
// of the same three, beside the others, in a file its owner alone reads:
// sealed, so the settings folder alone gives none away, and it is there
// again for the next program that reads it.
TEST_F(SeatKeysFile, AKeyIsKeptSealedForItsHostPortAndName) {
    std::string fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2084, "bob", Key('a'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2084, "ann", Key('b'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2085, "bob", Key('c'), fault)) << fault;
    ASSERT_TRUE(KeepSeatKey("10.1.2.3", 2084, "bob", Key('d'), fault)) << fault;
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "bob"), Key('d'));
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "ann"), Key('b'));
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2085, "bob"), Key('c'));
    EXPECT_EQ(SeatKeyFor("10.1.2.4", 2084, "bob"), "");
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "Bob"), "");

    const std::string text = ReadAll(SeatKeysPath());
    for (const char digit : {'a', 'b', 'c', 'd'}) EXPECT_EQ(text.find(Key(digit).substr(0, 16)), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(Mode(SeatKeysPath()), fs::perms::owner_read | fs::perms::owner_write);
    // Without the user's own key the file gives nothing.
    fs::remove(ProfileKeyPath());
    EXPECT_EQ(SeatKeyFor("10.1.2.3", 2084, "bob"), "");
}

// Only the newest are kept; a damaged line, a plain key or a file that is
// no list of keys costs the others nothing and gives no key.
TEST_F(SeatKeysFile, OnlyTheNewestAreKeptAndDamageGivesNoKey) {
    std::string fault;
    for (int n = 0; n < SeatKeysKept + 4; ++n)
        ASSERT_TRUE(KeepSeatKey("host" + std::to_string(n), 2084, "bob", Key('e'), fault)) << fault;
    EXPECT_EQ(SeatKeyFor("host3", 2084, "bob"), "");
    EXPECT_EQ(SeatKeyFor("host4", 2084, "bob"), Key('e'));
    EXPECT_EQ(SeatKeyFor("host" + std::to_string(SeatKeysKept + 3), 2084, "bob"), Key('e'));

    const std::string kept = ReadAll(SeatKeysPath());
    WriteAll(SeatKeysPath(), "10.0.0.1\t2084\tbob\t" + Key('f') + "\r\nno tabs here\r\n" + kept);
    EXPECT_EQ(SeatKeyFor("10.0.0.1", 2084, "bob"), "");
    EXPECT_EQ(SeatKeyFor("host4", 2084, "bob"), Key('e'));
    WriteAll(SeatKeysPath(), std::string(100000, 'x'));
    EXPECT_EQ(SeatKeyFor("host4", 2084, "bob"), "");
    // What is no key is not kept.
    EXPECT_FALSE(KeepSeatKey("10.0.0.1", 2084, "bob", "short", fault));
}

// A key file damaged on disk gives every key it still holds whole and says
// what could not be read; for a name whose key it lost it says it holds no
// readable key for that name and host, and why. The next key kept keeps
// every key that could be read. A file read whole says nothing, and why it
// holds no key for a name is that none was ever kept.
TEST_F(SeatKeysFile, ADamagedFileGivesWhatItCouldReadAndSaysWhatItCouldNot) {
    std::string fault;
    // The newest is written first: ann's key lies at the end of the file.
    ASSERT_TRUE(KeepSeatKey("10.0.0.1", 2084, "ann", Key('a'), fault)) << fault;
    for (const char digit : {'b', 'c', 'd'})
        ASSERT_TRUE(KeepSeatKey(std::string("10.0.0.") + digit, 2084, "bob", Key(digit), fault)) << fault;
    const std::string whole = ReadAll(SeatKeysPath());
    const std::string path = SeatKeysPath();
    const std::string lost =
        "This Program Holds No Readable Seat Key For ann At 10.0.0.1: Its Seat Key File Could Not Be Read.";
    struct Case {
        const char* What;
        std::string Content;
        std::string Note;  // what the reading says of the file
        bool AnnLost;
    };
    const std::string head = whole.substr(0, whole.size() * 3 / 5);
    const Case cases[] = {
        {"read whole", whole, "", false},
        {"cut short", head,
         "Your Seat Key File " + path +
             " Could Not Be Read Whole: 1 Of Its 3 Lines Is Damaged. The Keys It Could Read Are Kept.",
         true},
        {"overwritten", std::string(whole.size(), '\x5a'),
         "Your Seat Key File " + path + " Could Not Be Read: It Is Damaged, Not One Of Its Lines Holds A Key.", true},
        {"with a long tail",
         whole + std::string(40000, 'x'),
         "Your Seat Key File " + path + " Could Not Be Read Whole (it is " + std::to_string(whole.size() + 40000) +
             " bytes long, longer than this program writes it, and only its first 16384 were read). The Keys It Could "
             "Read Are Kept.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteAll(path, c.Content);
        const SeatKeyReading ann = ReadSeatKey("10.0.0.1", 2084, "ann");
        EXPECT_EQ(ann.Key, c.AnnLost ? "" : Key('a'));
        EXPECT_EQ(ann.NoKey, c.AnnLost ? lost : "");
        EXPECT_EQ(ann.Note, c.Note + (c.AnnLost ? " " + lost : std::string()));
        // What the file still holds whole is read, and says as much.
        const SeatKeyReading bob = ReadSeatKey("10.0.0.d", 2084, "bob");
        EXPECT_EQ(bob.Key, c.Content == std::string(whole.size(), '\x5a') ? "" : Key('d'));
        EXPECT_EQ(bob.Note.substr(0, c.Note.size()), c.Note);
    }
    // Cut short again: the next key kept keeps the two it could read.
    WriteAll(path, head);
    ASSERT_TRUE(KeepSeatKey("10.0.0.e", 2084, "bob", Key('e'), fault)) << fault;
    for (const char digit : {'c', 'd', 'e'})
        EXPECT_EQ(SeatKeyFor(std::string("10.0.0.") + digit, 2084, "bob"), Key(digit));
    EXPECT_EQ(ReadSeatKey("10.0.0.e", 2084, "bob").Note, "");
    const SeatKeyReading never = ReadSeatKey("10.0.0.1", 2084, "ann");
    EXPECT_EQ(never.NoKey,
              "This Program Holds No Readable Seat Key For ann At 10.0.0.1: No Key Was Ever Kept For That Name There.");
    EXPECT_EQ(never.Note, "");

    // A folder in its place.
    fs::remove(path);
    fs::create_directory(path);
    const SeatKeyReading folder = ReadSeatKey("10.0.0.e", 2084, "bob");
    EXPECT_EQ(folder.Key, "");
    EXPECT_EQ(folder.Note, "Your Seat Key File " + path + " Could Not Be Read (it is not a file). This Program Holds No "
                           "Readable Seat Key For bob At 10.0.0.e: Its Seat Key File Could Not Be Read.");
    fs::remove(path);

    // Without the user's own key that sealed them, none opens.
    WriteAll(path, whole);
    fs::remove(ProfileKeyPath());
    const SeatKeyReading unsealed = ReadSeatKey("10.0.0.1", 2084, "ann");
    const std::string gone = "This Program Holds No Readable Seat Key For ann At 10.0.0.1: The Key That Sealed It, " +
                             ProfileKeyPath() + ", Is Gone.";
    EXPECT_EQ(unsealed.NoKey, gone);
    EXPECT_EQ(unsealed.Note, gone);
}

// A line that does not open is told for what it is. Where no line opens and
// a line is a whole sealed key, the key that sealed the file is gone and
// another took its place in the configuration folder; a line cut short, or
// sealed otherwise than the lines that open beside it, is damaged. An
// emptied file is told as emptied, and a file read only in part for its
// length as read in part.
TEST_F(SeatKeysFile, EachReasonAFileGivesNoKeyIsToldForWhatItIs) {
    std::string fault;
    ASSERT_TRUE(KeepSeatKey("10.0.0.1", 2084, "ann", Key('a'), fault)) << fault;
    const std::string annsLine = ReadAll(SeatKeysPath());
    const std::string path = SeatKeysPath();
    const std::string noKey = "This Program Holds No Readable Seat Key For ann At 10.0.0.1: ";
    const std::string allDamaged =
        "Your Seat Key File " + path + " Could Not Be Read: It Is Damaged, Not One Of Its Lines Holds A Key. ";
    // The same line sealed with a key made after the first was lost.
    const auto replaceTheSealingKey = [] {
        fs::remove(ProfileKeyPath());
        std::string sealed, ignored;
        ASSERT_TRUE(ProtectPassword("pp", sealed, ignored)) << ignored;
    };
    replaceTheSealingKey();
    const std::string gone = "The Key That Sealed It Is Gone From " + ProfileKeyPath() + ", Which Holds A New One.";
    ASSERT_TRUE(KeepSeatKey("10.0.0.2", 2084, "bob", Key('b'), fault)) << fault;
    const std::string bobsLine = ReadAll(SeatKeysPath());
    // What is read of a file longer than the program writes it.
    constexpr std::size_t ReadAtMost = 16384;
    struct Case {
        const char* What;
        std::string Content;
        std::string Note;  // before the reason
        std::string Why;
    };
    const Case cases[] = {
        {"sealed with a key that is gone", annsLine, "", gone},
        {"its one line cut short", annsLine.substr(0, annsLine.size() / 2) + "\r\n", allDamaged,
         "The Key Kept For It Is Damaged."},
        {"beside a key that opens", bobsLine + annsLine,
         "Your Seat Key File " + path + " Could Not Be Read Whole: 1 Of Its 2 Lines Is Damaged. The Keys It Could Read "
                                        "Are Kept. ",
         "The Key Kept For It Is Damaged."},
        {"emptied", "", "Your Seat Key File " + path + " Has Been Emptied: Every Key It Held Is Lost. ",
         "Its Seat Key File Has Been Emptied."},
        {"read in part", std::string(ReadAtMost, 'x') + "\r\n" + annsLine,
         "Your Seat Key File " + path + " Could Not Be Read Whole (it is " +
             std::to_string(ReadAtMost + 2 + annsLine.size()) +
             " bytes long, longer than this program writes it, and only its first " +
             std::to_string(ReadAtMost) + " were read). ",
         "Its Seat Key File Is Too Long To Be Read Whole, And What Was Read Holds No Key For That Name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteAll(path, c.Content);
        const SeatKeyReading ann = ReadSeatKey("10.0.0.1", 2084, "ann");
        EXPECT_EQ(ann.Key, "");
        EXPECT_EQ(ann.NoKey, noKey + c.Why);
        EXPECT_EQ(ann.Note, c.Note + noKey + c.Why);
    }
}

// A write that fails leaves what was there: no file where there was none
// (an empty one would read as emptied, and refuse every logon to that host
// for want of keys never kept), and the keys kept before, readable as they
// were. The next write that succeeds keeps the file its owner's alone,
// however it was opened to others meanwhile.
TEST_F(SeatKeysFile, AFailedWriteLeavesWhatWasThere) {
    std::string fault;
    const std::string path = SeatKeysPath();
    const fs::path settings = fs::path(path).parent_path();
    // The key that seals them is made before the disk fills.
    std::string sealed;
    ASSERT_TRUE(ProtectPassword("pp", sealed, fault)) << fault;
    const std::vector<std::string> before = SettingsFiles(settings);
    {
        const FilesCannotGrow full;
        ASSERT_TRUE(full.Limited);
        EXPECT_FALSE(KeepSeatKey("10.0.0.1", 2084, "ann", Key('a'), fault));
    }
    EXPECT_EQ(fault, "it cannot be written (File too large)");
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(SettingsFiles(settings), before);
    const SeatKeyReading none = ReadSeatKey("10.0.0.1", 2084, "ann");
    EXPECT_EQ(none.NoKey,
              "This Program Holds No Readable Seat Key For ann At 10.0.0.1: No Key Was Ever Kept For That Name There.");
    EXPECT_EQ(none.Note, "");

    ASSERT_TRUE(KeepSeatKey("10.0.0.1", 2084, "ann", Key('a'), fault)) << fault;
    const std::string kept = ReadAll(path);
    const std::vector<std::string> withKeys = SettingsFiles(settings);
    {
        const FilesCannotGrow full;
        ASSERT_TRUE(full.Limited);
        EXPECT_FALSE(KeepSeatKey("10.0.0.2", 2084, "bob", Key('b'), fault));
        EXPECT_FALSE(KeepSeatKey("10.0.0.1", 2084, "ann", Key('c'), fault));
    }
    EXPECT_EQ(ReadAll(path), kept);
    EXPECT_EQ(SettingsFiles(settings), withKeys);
    const SeatKeyReading ann = ReadSeatKey("10.0.0.1", 2084, "ann");
    EXPECT_EQ(ann.Key, Key('a'));
    EXPECT_EQ(ann.Note, "");
    EXPECT_EQ(SeatKeyFor("10.0.0.2", 2084, "bob"), "");
    EXPECT_EQ(Mode(path), fs::perms::owner_read | fs::perms::owner_write);

    fs::permissions(path, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    ASSERT_TRUE(KeepSeatKey("10.0.0.2", 2084, "bob", Key('b'), fault)) << fault;
    EXPECT_EQ(SeatKeyFor("10.0.0.1", 2084, "ann"), Key('a'));
    EXPECT_EQ(SeatKeyFor("10.0.0.2", 2084, "bob"), Key('b'));
    EXPECT_EQ(Mode(path), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

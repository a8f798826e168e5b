/*
 * Checks the player profile file as it sits on disk. Lines end in CR LF: name, email, sealed
 * password, host address, then one line per host. The file and its 32-byte key are readable by
 * their owner only. The tests cover reading plain, sealed, damaged, short and missing files, and a
 * write that cannot seal the password leaves the old file untouched.
 */
#include "club/player_profile.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "club_fixture.h"

namespace {
namespace fs = std::filesystem;

class PlayerProfileFile : public ClubFixture {};

// Latin-1 decoding keeps one character per byte. Splitting on CR LF leaves an empty last piece
// when the text ends with CR LF; that piece is checked and dropped.
QStringList LinesOf(const std::string& text) {
    QStringList lines = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).split("\r\n");
    EXPECT_EQ(lines.takeLast(), "") << "every line ends with CR LF";
    return lines;
}

}  // namespace

TEST_F(PlayerProfileFile, WritesTheLayoutWithTheSealedPasswordForItsOwnerOnly) {
    const PlayerProfile written{"Nadia Kova", "nadia@example.org", "s3cr#t", "war.example.net",
                                {"alpha.example.net", "war.example.net"}, false};
    std::string fault;
    ASSERT_TRUE(WritePlayerProfile(written, fault)) << fault;

    const QStringList lines = LinesOf(ReadAll(ProfileFile()));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Nadia Kova");
    EXPECT_EQ(lines[1], "nadia@example.org");
    EXPECT_TRUE(lines[2].startsWith(ProtectedPasswordPrefix));
    EXPECT_FALSE(lines[2].contains("s3cr#t"));
    // The address line comes first, then each host in list order, so war.example.net appears
    // twice.
    EXPECT_EQ(lines.mid(3), (QStringList{"war.example.net", "alpha.example.net", "war.example.net"}));
    EXPECT_EQ(Mode(ProfileFile()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Mode(ProfileKeyPath()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(ProfileKeyPath()), 32u);

    // A second write seals afresh with the same key; both read back.
    const std::string first = lines[2].toStdString();
    ASSERT_TRUE(WritePlayerProfile(written, fault)) << fault;
    // The same key and password give a different sealed line on each write, yet both read back.
    EXPECT_NE(LinesOf(ReadAll(ProfileFile()))[2].toStdString(), first) << "a fresh nonce every time";

    PlayerProfile read;
    ASSERT_EQ(ReadPlayerProfile(read), ProfileState::Read);
    EXPECT_EQ(read.UserName, written.UserName);
    EXPECT_EQ(read.UserEmail, written.UserEmail);
    EXPECT_EQ(read.UserPassword, "s3cr#t");
    EXPECT_FALSE(read.PasswordUnreadable);
    EXPECT_EQ(read.HostAddress, written.HostAddress);
    EXPECT_EQ(read.Hosts, (std::vector<std::string>{"alpha.example.net", "war.example.net"}));
}

TEST_F(PlayerProfileFile, ReadsAPlainPasswordLineAndEveryHostLineEachOnce) {
    // The address line is host300, then hosts 1 to 600, then a repeated host7 and a blank line.
    // Reading keeps file order and drops the repeat and the blank, which leaves 600 hosts ending
    // in host600.
    std::string text = "old hand\r\nold@example.org\r\nplainpw\r\nhost300\r\n";
    for (int n = 1; n <= 600; ++n) text += "host" + std::to_string(n) + "\r\n";
    text += "host7\r\n\r\n";
    WriteAll(ProfileFile(), text);
    PlayerProfile read;
    ASSERT_EQ(ReadPlayerProfile(read), ProfileState::Read);
    EXPECT_EQ(read.UserPassword, "plainpw");
    EXPECT_FALSE(read.PasswordUnreadable);
    ASSERT_EQ(read.Hosts.size(), 600u) << "no cap, no duplicate, no blank row";
    EXPECT_EQ(read.Hosts.back(), "host600");

    std::string fault;
    ASSERT_TRUE(WritePlayerProfile(read, fault)) << fault;
    const QStringList lines = LinesOf(ReadAll(ProfileFile()));
    // 604 lines: the name, email, password and address lines plus 600 host lines.
    EXPECT_EQ(lines.size(), 604);
    EXPECT_TRUE(lines[2].startsWith(ProtectedPasswordPrefix)) << "a plain line is written back sealed";
}

TEST_F(PlayerProfileFile, ASealedLineThatDoesNotOpenLosesOnlyThePassword) {
    std::string fault;
    ASSERT_TRUE(WritePlayerProfile({"Nadia", "n@example.org", "s3cret", "", {}, false}, fault)) << fault;
    const std::string sealed = ReadAll(ProfileFile());

    struct Case {
        const char* What;
        bool OtherKey;
        std::string Line3;
    } cases[] = {
        {"another user's key", true, ""},
        {"a damaged line", false, std::string(ProtectedPasswordPrefix) + "not*base64"},
        {"a cut-off line", false, std::string(ProtectedPasswordPrefix) + "AAAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.OtherKey) {
            // A different 32-byte key replaces the one that sealed the line.
            WriteAll(ProfileKeyPath(), std::string(32, 'k'));
            WriteAll(ProfileFile(), sealed);
        } else {
            WriteAll(ProfileFile(), "Nadia\r\nn@example.org\r\n" + c.Line3 + "\r\n\r\n");
        }
        // The password starts non-empty, to show that a failed open clears it and does not leave
        // the old value.
        PlayerProfile read{"", "", "was here", "", {}, false};
        ASSERT_EQ(ReadPlayerProfile(read), ProfileState::Read);
        EXPECT_EQ(read.UserName, "Nadia");
        EXPECT_TRUE(read.PasswordUnreadable);
        EXPECT_EQ(read.UserPassword, "") << "never the sealed text as a password";
    }
}

TEST_F(PlayerProfileFile, AMissingFileIsCreatedEmptyAndLinesItLacksKeepTheirValues) {
    PlayerProfile read{"known", "known@example.org", "pw", "host.example", {"stale"}, false};
    // A missing file reads as Empty and is created empty, owner-only. Fields keep their values,
    // except Hosts, which is cleared.
    ASSERT_EQ(ReadPlayerProfile(read), ProfileState::Empty);
    ASSERT_TRUE(fs::exists(ProfileFile()));
    EXPECT_EQ(fs::file_size(ProfileFile()), 0u);
    EXPECT_EQ(Mode(ProfileFile()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read.UserName, "known");
    EXPECT_TRUE(read.Hosts.empty());

    // A two-line file replaces only name and email; password and address keep what they held.
    WriteAll(ProfileFile(), "short\r\nshort@example.org\r\n");
    ASSERT_EQ(ReadPlayerProfile(read), ProfileState::Read);
    EXPECT_EQ(read.UserName, "short");
    EXPECT_EQ(read.UserPassword, "pw");
    EXPECT_EQ(read.HostAddress, "host.example");
}

TEST_F(PlayerProfileFile, NothingIsWrittenWhenThePasswordCannotBeSealed) {
    WriteAll(ProfileFile(), "old\r\nold@example.org\r\nplainpw\r\n\r\n");
    // The configuration folder lies under a plain file: no key can be kept.
    WriteAll(Folder.Path() / "config", "not a folder");
    std::string fault;
    EXPECT_FALSE(WritePlayerProfile({"new", "new@example.org", "newpw", "", {}, false}, fault));
    EXPECT_NE(fault.find("key"), std::string::npos) << fault;
    EXPECT_EQ(ReadAll(ProfileFile()), "old\r\nold@example.org\r\nplainpw\r\n\r\n");
}

// Each value is cut at its first line break: "evil\r\nhost" is written as "evil", and
// "a.example\nb.example" as "a.example". The empty password is written as an empty line with no
// sealed prefix.
TEST_F(PlayerProfileFile, ALineBreakInsideAValueCannotAddLines) {
    std::string fault;
    ASSERT_TRUE(
        WritePlayerProfile({"Nadia", "n@example.org", "", "evil\r\nhost", {"a.example\nb.example"}, false}, fault));
    EXPECT_EQ(ReadAll(ProfileFile()), "Nadia\r\nn@example.org\r\n\r\nevil\r\na.example\r\n");
}

/*
 * Tests how ShowRoomText handles a chat line for the local user: whether a public or private line
 * is shown, which sound plays, how a 'Ring' line raises the room, how a shown line is copied to
 * the open continent map box, and how the transcript is trimmed. It also tests the user-list
 * helpers and that every call is harmless without hooks. RecordingRoom stands in for the room
 * window, keeping its transcript and user list and recording the show, focus and append steps in
 * order. The fixture installs an instant pacer, a recording sound player, a box status log whose
 * second target is the CountMap text sink, and a LoadRoom hook that counts each fetch of the room.
 */
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "netplay/box_status_log.h"
#include "netplay/room_chat.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/text_sink.h"
#include "rules/window_state.h"

namespace {

// The room as text, recording what the display asked of it.
class RecordingRoom : public RoomWindow {
public:
    QString TranscriptText() const override { return Transcript; }
    void SetTranscriptText(const QString& text) override {
        Transcript = text;
        Steps.push_back("set");
    }
    void AppendTranscript(const QString& text) override {
        Transcript += text;
        Steps.push_back("append");
    }
    void ShowRoom() override { Steps.push_back("show"); }
    void FocusMessageBox() override { Steps.push_back("focus"); }
    void HideRoom() override { Steps.push_back("hide"); }
    void ClearTexts() override { Transcript.clear(); }
    std::vector<std::string> Users() const override { return List; }
    // The list always starts with RoomEverybody, followed by the names in the order given.
    void SetUsers(const std::vector<std::string>& names) override {
        List = {RoomEverybody};
        List.insert(List.end(), names.begin(), names.end());
    }
    void AddUser(const std::string& name) override { List.push_back(name); }
    // std::erase removes every equal entry, not just the first one.
    void RemoveUser(const std::string& name) override { std::erase(List, name); }

    QString Transcript;
    std::vector<std::string> Steps;
    // Starts with RoomEverybody, as SetUsers leaves it, so a fresh room matches the expected
    // lists.
    std::vector<std::string> List{RoomEverybody};
};

class RoomChat : public ::testing::Test {
protected:
    // Sounds are on and the continent map is closed unless a test changes them.
    void SetUp() override {
        ResetInternetState();
        SoundOff = 0;
        CountMapOpen = 0;
        InstallPacer(&Pacer);
        InstallSoundPlayer(&Sound);
        InstallBoxStatusLog(&Log);
        Hooks.LoadRoom = [this]() -> RoomWindow& {
            ++Loads;
            return Room;
        };
        InstallRoomChatHooks(&Hooks);
    }
    // Hooks are uninstalled in the reverse order of SetUp before the fixture members they point at
    // are destroyed.
    void TearDown() override {
        InstallRoomChatHooks(nullptr);
        InstallBoxStatusLog(nullptr);
        InstallSoundPlayer(nullptr);
        InstallPacer(nullptr);
        CountMapOpen = 0;
        ResetInternetState();
    }
    // How often `line` reached the continent map's box.
    int CopiesOf(const std::string& line) const {
        // The search restarts one character after each match, so overlapping occurrences are
        // counted too.
        int count = 0;
        for (auto at = CountMap.Text.find(line); at != std::string::npos; at = CountMap.Text.find(line, at + 1))
            ++count;
        return count;
    }

    InstantPacer Pacer;
    RecordingSoundPlayer Sound;
    RecordingTextSink CountMap;
    BoxStatusLog Log{nullptr, &CountMap};
    RoomChatHooks Hooks;
    RecordingRoom Room;
    int Loads = 0;
};

struct LineCase {
    const char* Name;
    const char* Me;
    std::string Line;
    bool Shown;
    std::vector<int> Sounds;
    bool Rings;
};

// A shown line is appended followed by two CRLFs. A shown line plays wave 104, and a ring meant
// for this user plays 105. A private line reaches only its sender and recipient. Only the text
// before the first colon is parsed, so "Go To Town" after it stays public. This user's own name is
// compared trimmed, but the sender's name is not: " Bob" is not "Bob".
TEST_F(RoomChat, EachLineReachesOnlyThePlayersItConcerns) {
    const std::string nl = "\r\n";
    const std::vector<LineCase> cases{
        {"public line", "Carl", "Ann: " + nl + "hello all", true, {104}, false},
        {"private, at the recipient", "Ann", "Bob To Ann: " + nl + "psst", true, {104}, false},
        {"private, at the sender", "Bob", "Bob To Ann: " + nl + "psst", true, {104}, false},
        {"private, at a third user", "Carl", "Bob To Ann: " + nl + "psst", false, {}, false},
        {"ring to me", "Ann", "Bob To Ann: " + nl + "'Ring'", true, {105}, true},
        {"ring from me", "Bob", "Bob To Ann: " + nl + "'Ring'", true, {104}, false},
        {"ring word among others", "Ann", "Bob To Ann: " + nl + "wake up 'Ring' now", true, {105}, true},
        {"public ring word never rings", "Ann", "Bob: " + nl + "'Ring'", true, {104}, false},
        {"line without a colon", "Ann", "Welcome To The Game", true, {104}, false},
        {"who's-on answer", "Ann", "Revu: Current Users Are..." + nl + "    Ann" + nl + "    Bob" + nl, true, {104}, false},
        {" To  after the colon is public", "Carl", "Ann: " + nl + "Go To Town", true, {104}, false},
        {"my name stored with blanks", "  Ann  ", "Bob To  Ann : " + nl + "'Ring'", true, {105}, true},
        {"the sender is compared untrimmed", "Bob", " Bob To Ann: " + nl + "psst", false, {}, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Room and Sound are replaced on each case so transcript, steps and waves cover one line
        // only.
        Room = RecordingRoom{};
        Sound = RecordingSoundPlayer{};
        UserName = c.Me;
        ShowRoomText(c.Line);
        EXPECT_EQ(Room.Transcript, c.Shown ? QString::fromStdString(c.Line + nl + nl) : QString());
        EXPECT_EQ(Sound.Waves, c.Sounds);
        // A ring shows the room before its line is added.
        const std::vector<std::string> ringSteps{"show", "focus", "append"};
        if (c.Rings) EXPECT_EQ(Room.Steps, ringSteps);
        else EXPECT_EQ(std::count(Room.Steps.begin(), Room.Steps.end(), "show"), 0);
    }
}

// SoundOff silences both waves, but the ring still shows and focuses the room before appending its
// line.
TEST_F(RoomChat, SoundsOffSilenceTheChimeAndTheRingButTheRingStillShowsTheRoom) {
    SoundOff = 1;
    UserName = "Ann";
    ShowRoomText("Bob: \r\nhi");
    ShowRoomText("Bob To Ann: \r\n'Ring'");
    EXPECT_TRUE(Sound.Waves.empty());
    EXPECT_EQ(Room.Steps, (std::vector<std::string>{"append", "show", "focus", "append"}));
}

TEST_F(RoomChat, EveryShownLineGoesToTheOpenContinentMapExactlyOnce) {
    UserName = "Ann";
    // With the map closed no copy is made. With it open, each shown line, ring included, is copied
    // once, and a private line between others is never copied.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        CountMap.Text.clear();
        CountMapOpen = open ? -1 : 0;
        for (const std::string line : {"Bob: \r\npublic", "Bob To Ann: \r\nprivate", "Bob To Ann: \r\n'Ring'"}) {
            ShowRoomText(line);
            EXPECT_EQ(CopiesOf(line), open ? 1 : 0) << line;
        }
        ShowRoomText("Bob To Carl: \r\nnot mine");
        EXPECT_EQ(CopiesOf("not mine"), 0);
    }
}

// A line that pushes the total past 12000 keeps only the last 4000 held characters: 11990 + 20 =
// 12010 gives held.right(4000) plus the line and CRLFs. A total of exactly 12000 is appended
// whole. With a 9001-character line over 3000 held, the transcript becomes the line alone without
// CRLFs. That public line then plays 104 and is copied only while the map is open, while the
// private one plays 104 either way.
TEST_F(RoomChat, TheTranscriptStaysWithinItsLimits) {
    struct Case {
        const char* Name;
        int Held;
        int LineLength;
        bool Private;
        bool CountMapShown;
        std::vector<int> Sounds;
        int Copies;
        bool Alone;  // the transcript becomes the line alone
    };
    const std::vector<Case> cases{
        {"under the limit", 5000, 20, false, false, {104}, 0, false},
        {"11990 + 20 keeps the last 4000", 11990, 20, false, false, {104}, 0, false},
        {"exactly 12000 is still appended", 3000, 9000, false, false, {104}, 0, false},
        {"3000 + 9001, map closed", 3000, 9001, false, false, {}, 0, true},
        {"3000 + 9001, map open", 3000, 9001, false, true, {104}, 1, true},
        {"3000 + 9001 private, map open", 3000, 9001, true, true, {104}, 1, true},
        {"3000 + 9001 private, map closed", 3000, 9001, true, false, {104}, 0, true},
    };
    UserName = "Ann";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Room = RecordingRoom{};
        Sound = RecordingSoundPlayer{};
        CountMap.Text.clear();
        CountMapOpen = c.CountMapShown ? -1 : 0;
        QString held;
        // Repeating a to z makes the kept tail differ from the head, so a wrong cut point shows in
        // the comparison.
        for (int i = 0; i < c.Held; ++i) held += QChar('a' + i % 26);
        Room.Transcript = held;
        const std::string head = c.Private ? "Bob To Ann: \r\n" : "Bob: \r\n";
        // The line is padded with 'x' so its full length, head included, equals LineLength.
        const std::string line = head + std::string(static_cast<std::size_t>(c.LineLength) - head.size(), 'x');
        ShowRoomText(line);
        const QString shown = QString::fromStdString(line);
        QString expected;
        if (c.Alone) expected = shown;
        else if (c.Held + c.LineLength > 12000) expected = held.right(4000) + shown + "\r\n\r\n";
        else expected = held + shown + "\r\n\r\n";
        EXPECT_EQ(Room.Transcript, expected);
        EXPECT_EQ(Sound.Waves, c.Sounds);
        EXPECT_EQ(CopiesOf(line), c.Copies);
    }
}

TEST_F(RoomChat, TheUserListLoadsTheRoomWhenNeeded) {
    // Each of the five calls, counting RoomUsers, loads the room once. Replace removes Ann and
    // appends Anne, so [Everybody, Bob, Ann] becomes [Everybody, Carl, Anne] after the add and
    // remove.
    SetRoomUsers({"Bob", "Ann"});
    EXPECT_EQ(Loads, 1);
    AddRoomUser("Carl");
    RemoveRoomUser("Bob");
    ReplaceRoomUser("Ann", "Anne");
    EXPECT_EQ(RoomUsers(), (std::vector<std::string>{RoomEverybody, "Carl", "Anne"}));
    EXPECT_EQ(Loads, 5);

    // Without hooks nothing is there to touch, and nothing fails.
    InstallRoomChatHooks(nullptr);
    ShowRoomText("Bob: \r\nhi");
    SetRoomUsers({"Bob"});
    UnloadRoomForm();
    RingAlert();
    EXPECT_TRUE(RoomUsers().empty());
}

}  // namespace

/*
 * Runs ClientDispatch over a real loopback TCP link, with a QtTcpServer acting as the game host
 * and a QtTcpClient as the player's program, on a small fixture world written to a temporary
 * program folder. SetUp installs a recording pacer, status log and map views, puts every general
 * out of play and every country under no owner, and then wraps the client's data handler to count
 * arrived bytes. HostSends uses that count to wait until a batch has been handled. Dispatch hooks
 * record room text, users, turn starts, rankings and notices. The tests cover order within a
 * batch, range checks that drop a message with one log line, moves, surrenders, the bank of new
 * armies on each kind of machine, and the host's saves.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "netplay/client_dispatch.h"
#include "netplay/game_links.h"
#include "platform/qt_tcp.h"
#include "rules/continent_map_view.h"
#include "rules/dialog_answers.h"
#include "rules/fixture_world.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/number_text.h"
#include "rules/pacer.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

namespace fs = std::filesystem;
// Upper bound, in milliseconds, for every wait, so a stalled link fails the test instead of
// hanging it.
constexpr int kWaitMs = 5000;

// Keeps, for every country painted, whether the host's confirmation had
// already been seen at that moment.
class OrderView : public RecordingWorldMapView {
public:
    // Each paint also records AckReceived, which shows whether a conquest was drawn before the
    // confirmation that followed it was handled.
    void PaintWorldCountry(int country, std::int32_t colour) override {
        RecordingWorldMapView::PaintWorldCountry(country, colour);
        AckAtPaint.push_back(AckReceived);
    }
    std::vector<std::int16_t> AckAtPaint;
};

// A client program on one end of a real loopback link and a scripted game
// host on the other, over a small loaded world.
class ClientDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Internet state is reset before anything else and again in TearDown, so nothing carries
        // over from an earlier test.
        ResetInternetState();
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        InstallWorldMapView(&View);
        InstallContinentMapView(&ContinentView);
        const auto world = std::make_unique<WorldData>(MakeFixtureWorld());
        // The world is written into the folder and read back by InitWorldData, so the game tables
        // come from the loading path.
        ASSERT_TRUE(WriteWorldData(Folder.Path().string(), *world).Ok);
        ASSERT_TRUE(InitWorldData().Ok);
        // Transferred games are stored in this folder; one test replaces it with a file to make
        // the write fail.
        fs::create_directories(Folder.Path() / "qzdfiles");
        PlayerCount = MaxGenerals;
        // Every general starts out of play and every country starts with no owner, one army and
        // support for general 1. Tests then use Enter and Hold for only what they need.
        for (int g = 1; g <= MaxGenerals; ++g) Players[g].Status = PlayerOut;
        for (int c = 1; c <= MaxCountries; ++c) Hold(c, 0, 1, 1);
        CurrentPlayer = 0;
        Winner = 0;
        GameRunning = -1;
        InternetMode = 1;
        IsHosting = 0;
        ObserverMode = 0;
        CountMapOpen = 0;
        AllowSurrenders = 0;
        Difficulty = 1;
        RevolutionMode = 0;
        TurnNumber = 1;

        // Port 0 lets the system choose a free port, which the client reads back through
        // LocalPort.
        Host.SetLocalPort(0);
        Host.SetListening(true);
        bool connected = false;
        int id = 0;
        Host.OnConnected = [&](int connection, int, const std::string&) { id = connection; };
        Client.OnConnected = [&](int, const std::string& description) { connected = description == "OK"; };
        Client.SetRemoteHost("127.0.0.1");
        Client.SetRemotePort(Host.LocalPort());
        Client.SetConnected(true);
        // Waits for both ends: the client reports "OK" and the server has seen connection 1, which
        // HostSends writes to.
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected && id == 1; }, kWaitMs));
        Link = std::make_unique<ClientGameLink>(Client);
        // Attach comes first because the wrapper below copies the data handler that Attach
        // installed on the client.
        Dispatch.Attach(*Link);
        auto inner = Client.OnDataIn;
        Client.OnDataIn = [this, inner](const std::string& text) {
            // Bytes are counted before the inner handler runs. HostSends compares this count
            // against its target.
            Arrived += text.size();
            inner(text);
        };

        Dispatch.Hooks.ShowRoomText = [this](const std::string& text) {
            // "boom" throws, so a test can check that a failing handler loses only its own
            // message.
            if (text == "boom") throw std::runtime_error("boom");
            RoomText.push_back(text);
        };
        // A reset restores the " --All-- " row that every room list starts with.
        Dispatch.Hooks.ResetRoomUsers = [this] { RoomUsers = {" --All-- "}; };
        Dispatch.Hooks.AddRoomUser = [this](const std::string& name) { RoomUsers.push_back(name); };
        Dispatch.Hooks.RemoveRoomUser = [this](const std::string& name) {
            // Only the first entry with the name is removed, so one of two identical names stays.
            for (auto it = RoomUsers.begin(); it != RoomUsers.end(); ++it) {
                if (*it != name) continue;
                RoomUsers.erase(it);
                return;
            }
        };
        Dispatch.Hooks.BeginOnlineTurn = [this](std::string_view payload) {
            TurnStarts.emplace_back(payload);
            // This stands in for starting a turn: it sets CurrentPlayer to the payload's general.
            CurrentPlayer = static_cast<std::int16_t>(ReadTurnStart(payload)->General);
        };
        Dispatch.Hooks.ForwardRanking = [this](std::string_view payload) { Rankings.emplace_back(payload); };
        Dispatch.Hooks.Windows.ShowNotice = [this](std::int16_t mode, const std::string& text, double limit) {
            Notices.push_back({mode, text, limit});
        };
        Dispatch.Hooks.Windows.ShowWinnerScreen = [this] {
            ++WinnerScreens;
            // TurnFormMode is captured at the moment the winner screen shows, so the winner test
            // can check the value set before it.
            WinnerFace = TurnFormMode;
        };
        Dispatch.Hooks.Windows.ContinentMapSurrendered = [this] { ++ContinentMapSurrenders; };
    }

    void TearDown() override {
        // The link is destroyed here, while Host and Client still exist.
        Link.reset();
        InstallContinentMapView(nullptr);
        InstallWorldMapView(nullptr);
        InstallStatusLog(nullptr);
        InstallPacer(nullptr);
        ResetInternetState();
        CountMapOpen = 0;
        GameRunning = 0;
        InternetMode = 0;
    }

    // The host writes `text` and waits until all of it has reached the
    // client's receiver (and its handlers have returned).
    void HostSends(const std::string& text) {
        // The target counts from the current total, so bytes from earlier batches cannot satisfy
        // the wait.
        const std::size_t target = Arrived + text.size();
        std::size_t sent = 0;
        while (sent < text.size()) {
            // Text goes out in SocketChunkLength pieces. On would-block the loop waits 1 ms and
            // resends from the first byte not taken.
            const TcpSendResult r = Host.Send(1, text.substr(sent, SocketChunkLength));
            ASSERT_TRUE(r.Error == 0 || r.Error == TcpWouldBlock) << r.Description;
            sent += r.Taken;
            if (r.Error != 0) QTest::qWait(1);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Arrived >= target; }, kWaitMs));
    }

    // General g gets ideology g, the colour of ideology g, photo g+2 and flag g+10.
    void Enter(int g, const char* name, const char* kind = PlayerKindHuman) {
        Player& general = Players[g];
        general.Status = PlayerInPlay;
        general.Name = name;
        general.Kind = kind;
        general.Ideology = static_cast<std::int16_t>(g);
        general.Colour = IdeologyColours[g];
        general.Photo = static_cast<std::int16_t>(g + 2);
        general.Flag = static_cast<std::int16_t>(g + 10);
    }

    void Hold(int c, int owner, int armies, int supporter) {
        CountryState& country = Countries[c];
        country.Owner = static_cast<std::int16_t>(owner);
        country.Armies = static_cast<std::int16_t>(armies);
        country.SupportedPlayer = static_cast<std::int16_t>(supporter);
        // A country with no owner gets ideology 1 and NeutralColour.
        country.Ideology = static_cast<std::int16_t>(owner ? owner : 1);
        country.Colour = owner ? Players[owner].Colour : NeutralColour;
    }

    // Calls the dispatcher directly, without the socket, and returns the bottom status label that
    // the move tests compare.
    std::string Receive(const std::string& tag, const std::string& payload) {
        Dispatch.Receive(tag, payload);
        return View.LabelStatusBottom;
    }

    bool Logged(const std::string& line) const {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }

    TemporaryProgramFolder Folder;
    InstantPacer Pacer;
    RecordingStatusLog Log;
    OrderView View;
    RecordingContinentMapView ContinentView;
    QtTcpServer Host;
    QtTcpClient Client;
    std::unique_ptr<ClientGameLink> Link;
    ClientDispatch Dispatch;
    std::size_t Arrived = 0;

    std::vector<std::string> RoomText;
    std::vector<std::string> RoomUsers;
    std::vector<std::string> TurnStarts;
    std::vector<std::string> Rankings;
    struct Notice {
        std::int16_t Mode;
        std::string Text;
        double Limit;
    };
    std::vector<Notice> Notices;
    int WinnerScreens = 0;
    int WinnerFace = -1;
    int ContinentMapSurrenders = 0;
};

std::string Frame(const std::string& tag, const std::string& payload) { return FrameMessage(tag, payload); }

// A turn start for the given general: turn 4, three countries held and three armies earned.
TurnStart TurnOf(int general) {
    TurnStart start;
    start.General = general;
    start.Turn = 4;
    start.CountriesHeld = 3;
    start.Earned = 3;
    return start;
}

// The conquest and its confirmation arrive in one chunk. AckAtPaint holding only 0 shows the
// country was painted before the confirmation set AckReceived to -1. Country 12 gets 3 armies and
// country 14 gets 5.
TEST_F(ClientDispatchTest, ConquestAndItsConfirmationInOneChunkApplyTheConquestFirst) {
    Enter(2, "Bravo");
    Hold(12, 0, 4, 0);
    Hold(14, 2, 6, 2);
    CurrentPlayer = 2;
    AckReceived = 0;
    HostSends(MoveNotice("XJ4_SUCC", 12, 14, 3, 5, 2) + Confirmation());
    EXPECT_EQ(AckReceived, -1);
    ASSERT_EQ(View.AckAtPaint, std::vector<std::int16_t>{0});
    EXPECT_EQ(Countries[12].Owner, 2);
    EXPECT_EQ(Countries[12].Armies, 3);
    EXPECT_EQ(Countries[14].Armies, 5);
}

// All tags go out in one send and are handled in order. Room text arrives as sent, while system
// and who-is-on texts get the "Revu: " prefix. The ring, ZZZZ and XJ4LOGON frames are ignored.
TEST_F(ClientDispatchTest, EveryTagOfOneBatchReachesItsHandlerInOrder) {
    Enter(1, "Alpha");
    Enter(2, "Bravo");
    Hold(12, 1, 4, 1);
    Hold(14, 2, 6, 2);
    CurrentPlayer = 2;
    MyPlayer = 1;
    RoomFormOpen = -1;
    RoomUsers = {" --All-- "};
    // The ranking payload is passed whole to ForwardRanking.
    const std::string rank = "GAME1~!Bob~!3~!2~!2~!Bob~!10~!4~!30~!0~!0~!1~!0~!0~!0~!Zarvania V Version 5.0~!";
    const std::string batch =
        Frame("XJ4_TEXT", "Ann: \r\nhello") + Frame("XJ4_SYST", "system") + Frame("XJ4_WHON", "Current Users Are...") +
        Frame("XJ4_CNCT", "Welcome, Bob.") + Frame("XJ4_LOGW", "Cy Has Joined The Game As An Observer.") +
        Frame("XJ4_PSTA", "3") + Frame("XJ4_THIN", "In Africa") + AttackNotice(12, 14) +
        Frame("XJ4_IDEA", "5~!Eve~!~!XJV 5.00~!~!") + Frame("XJ4_RANK", rank) + Frame("XJ4_SOKY", " ~!") +
        Frame("XJ4_RING", "x") + Frame("XJ4_ZZZZ", "x") + Frame("XJ4LOGON", "x") + TurnStartNotice(TurnOf(2)) +
        Frame("XJ4_LIST", "Ann~!~!Bob~!~!");
    HostSends(batch);

    EXPECT_EQ(RoomText, (std::vector<std::string>{"Ann: \r\nhello", "Revu: system", "Revu: Current Users Are..."}));
    EXPECT_EQ(LogonReply, 2);
    EXPECT_EQ(LogonReplyText, "Welcome, Bob.");
    EXPECT_TRUE(Logged("Host: Cy Has Joined The Game As An Observer."));
    EXPECT_EQ(ChosenGeneral, "3");
    ASSERT_GE(View.StatusCalls.size(), 2u);
    EXPECT_EQ(View.StatusCalls[0].Bottom, "In Africa Thinking...");
    EXPECT_EQ(View.StatusCalls[1].Bottom, "Attacking Country 12 From Country 14");
    EXPECT_EQ(View.ArrowFrom, 14);
    EXPECT_EQ(View.ArrowTo, 12);
    EXPECT_EQ(Players[5].Name.Trimmed(), "Eve");
    EXPECT_EQ(Players[5].Kind.Text(), "h");
    EXPECT_EQ(Rankings, std::vector<std::string>{rank});
    EXPECT_EQ(AllowSurrenders, -1);
    EXPECT_TRUE(Logged("Host: Surrenders Are Now Okay."));
    ASSERT_EQ(TurnStarts.size(), 1u);
    // The list came last: it replaced the join added before.
    EXPECT_EQ(RoomUsers, (std::vector<std::string>{" --All-- ", "Ann", "Bob"}));
    // Ignored tags leave no line.
    for (const std::string& line : Log.Lines) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
}

// The host's offer of a seat key: kept with the player's settings, and then
// said so to the host, once it is kept; a key that could not be kept, a
// program that keeps none or a ring that offers nothing well-formed gets no
// answer. The key shows nowhere.
TEST_F(ClientDispatchTest, ASeatKeyIsKeptAndSaidSoAndShownNowhere) {
    const std::string key(64, 'c');
    FakeGameLink link;
    // Answers go to this installed FakeGameLink, not to the socket link.
    InstallGameLink(&link);
    std::vector<std::string> kept;
    bool keeps = true;
    Dispatch.Hooks.KeepSeatKey = [&](const std::string& k) {
        kept.push_back(k);
        return keeps;
    };
    HostSends(SeatKeyOffer(7, key));
    EXPECT_EQ(kept, std::vector<std::string>{key});
    EXPECT_EQ(link.Sent, std::vector<std::string>{SeatKeyKept(7)});
    keeps = false;
    // The answer is refused here: offer 8 reaches the hook but gets no answer. The two rings, one
    // with a 63-character key and one with letters outside the key's alphabet, never reach the
    // hook, so only one more key is recorded.
    HostSends(SeatKeyOffer(8, key) + Frame("XJ4_RING", "Your Seat Key~!9~!" + key.substr(1) + "~!") +
              Frame("XJ4_RING", "Your Seat Key~!9~!" + std::string(64, 'G') + "~!"));
    EXPECT_EQ(kept.size(), 2u);
    // With no hook, offer 10 is neither kept nor answered.
    Dispatch.Hooks.KeepSeatKey = nullptr;
    HostSends(SeatKeyOffer(10, key));
    EXPECT_EQ(link.Sent, std::vector<std::string>{SeatKeyKept(7)});
    // Read only once the link had gone (a window of a message before them
    // held the rest of the text): the key is kept all the same, and nothing
    // is answered or said to be sent on the link.
    keeps = true;
    Dispatch.Hooks.KeepSeatKey = [&](const std::string& k) {
        kept.push_back(k);
        return keeps;
    };
    link.IsConnected = false;
    HostSends(SeatKeyOffer(11, key) + LinkQuestion(12));
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(link.Sent, std::vector<std::string>{SeatKeyKept(7)});
    EXPECT_EQ(Log.Lines, std::vector<std::string>{});
    InstallGameLink(nullptr);
    EXPECT_TRUE(RoomText.empty());
    // No log line contains even the first 16 characters of the key.
    for (const std::string& line : Log.Lines) EXPECT_EQ(line.find(key.substr(0, 16)), std::string::npos) << line;
}

// The message naming country 206 is dropped with one line, the throwing "boom" handler logs an
// error, and the messages on either side of them are still shown.
TEST_F(ClientDispatchTest, ABadOrFailingMessageCostsOnlyItself) {
    HostSends(Frame("XJ4_TEXT", "one") + MoveNotice("XJ4_SUCC", 206, 14, 3, 5, 2) + Frame("XJ4_TEXT", "boom") +
              Frame("XJ4_TEXT", "two"));
    EXPECT_EQ(RoomText, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Bad Data From Host Dropped -XJ4_SUCC-",
                                                   "Revu: Error Receiving Data -XJ4_TEXT-"}));
}

TEST_F(ClientDispatchTest, FieldsOutOfTheirRangesAreDroppedWithOneLine) {
    Enter(2, "Bravo");
    Enter(3, "Charlie");
    CurrentPlayer = 2;
    Hold(12, 3, 4, 3);
    // Countries and players are snapshotted so the end of the test can show that no dropped case
    // changed anything.
    const auto before = Countries;
    const auto players = Players;
    TurnStart revolt206 = TurnOf(2);
    // Country 206, which is also rejected in a move below, is put into the revolt list of an
    // otherwise valid turn start.
    revolt206.Revolted = {206};
    struct Case {
        std::string Tag, Payload;
    };
    const std::vector<Case> cases{
        {"XJ4_SUCC", " 12~! 14~! 3~! 5~!"},          // a field missing
        {"XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~! 1~!"},  // one too many
        {"XJ4_SUCC", " 0~! 14~! 3~! 5~! 2~!"},       // country A 0
        {"XJ4_WITH", " 12~! 0~! 3~! 5~! 2~!"},       // B 0 only for transfers and assignments
        {"XJ4_OCCU", " 12~! 14~! 100~! 5~! 2~!"},    // armies above 99
        {"XJ4_TRAN", " 12~! 14~! 3~!-1~! 2~!"},      // armies below 0
        {"XJ4_ASSI", " 12~! 0~! 3~! 0~!-2~!"},       // negative count
        {"XJ4_ASSI", " 12~! 0~! 3~! 0~! 2~!junk"},   // text after the last field
        {"XJ4_ATAC", " 12~! 206~!"},
        {"XJ4_ATAC", " 12~!"},
        {"XJ4_SURR", "0~!5~!"},
        {"XJ4_SURR", "3~!10~!"},
        {"XJ4_SURR", "3~!3~!"},
        {"XJ4_SURR", "9~!5~!"},
        {"XJ4_WINR", "0"},
        {"XJ4_WINR", "9"},
        {"XJ4_IDEA", "10~!Eve~!~!XJV 5.00~!~!"},
        {"XJ4_IDEA", "5~!Eve~!"},
        {"XJ4_PSTA", "12"},
        {"XJ4_PSTA", "x"},
        {"XJ4_RANK", "a~!b~!"},
        {"XJ4_PASS", "9~!4~!0~!"},
        {"XJ4_PASS", TurnStartPayload(revolt206) + "~!"},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case, so each case must produce exactly one drop line of its
        // own.
        Log.Lines.clear();
        Receive(c.Tag, c.Payload);
        EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: Bad Data From Host Dropped -" + c.Tag + "-"})
            << c.Tag << " " << c.Payload;
    }
    EXPECT_EQ(Countries, before);
    EXPECT_EQ(Players, players);
    EXPECT_TRUE(TurnStarts.empty());
    EXPECT_TRUE(Rankings.empty());
    EXPECT_EQ(Winner, 0);
    EXPECT_EQ(GameRunning, -1);
}

TEST_F(ClientDispatchTest, EachMoveKindSetsBothCountsAndWritesItsStatusText) {
    struct Case {
        std::string Tag;
        int A, B;
        std::string Text;
    };
    const std::vector<Case> cases{
        {"XJ4_WITH", 12, 14, "Bravo Withdrew From Country 12 After Losing 2 Armies"},
        {"XJ4_TRAN", 12, 14, "Bravo Has Transferred  2 Armies To Country 12"},
        {"XJ4_TRAN", 12, 0, "Bravo Has Transferred  2 Armies To Country 12"},
        {"XJ4_OCCU", 12, 14, "Bravo Has Occupied Country 12 With 2 Armies"},
        {"XJ4_ASSI", 12, 0, "Bravo Has Assigned  2 New Armies To Country 12"},
        {"XJ4_ASSI", 12, 12, "Bravo Has Assigned  2 New Armies To Country 12"},
        {"XJ4_SUCC", 12, 14, "Bravo Conquered Country 12 Losing 2 Armies"},
        {"XJ4_SUCC", 12, 12, "Bravo INVADED Country 12 Losing 2 Armies"},
    };
    Enter(2, "Bravo");
    Enter(3, "Charlie");
    CurrentPlayer = 2;
    for (const Case& c : cases) {
        Hold(12, 3, 9, 3);
        Hold(14, 2, 9, 2);
        // Liquidated and the arrows are reset on every pass, because a conquest adds to the count
        // and every move hides the arrows.
        Players[2].Liquidated = 10;
        View.AttackArrowsVisible = true;
        const auto other = Countries[13];
        // Fields are A, B, A's new count (3), B's new count (5) and the armies named in the text
        // (2). The double blank in the expected texts comes from NumberText.
        const std::string text = Receive(c.Tag, NumberText(c.A) + "~!" + NumberText(c.B) + "~! 3~! 5~! 2~!");
        EXPECT_EQ(text, c.Text) << c.Tag;
        EXPECT_FALSE(View.AttackArrowsVisible) << c.Tag;
        const bool conquest = c.Tag == "XJ4_SUCC";
        // When A equals B, B's count of 5 is written to the same country last. B of 0 names no
        // second country, and country 0 stays blank.
        EXPECT_EQ(Countries[12].Armies, c.A == c.B && c.B != 0 ? 5 : 3) << c.Tag;
        if (c.B == 14) {
            EXPECT_EQ(Countries[14].Armies, 5) << c.Tag;
        }
        EXPECT_EQ(Countries[0], CountryState{}) << c.Tag;
        EXPECT_EQ(Countries[13], other);
        EXPECT_EQ(Countries[12].Owner, conquest ? 2 : 3) << c.Tag;
        EXPECT_EQ(Countries[12].Colour, conquest ? Players[2].Colour : Players[3].Colour) << c.Tag;
        EXPECT_EQ(Countries[12].Ideology, conquest ? 2 : 3) << c.Tag;
        // Only a conquest adds the two armies to Liquidated (10 to 12), and only a conquest
        // repaints country 12.
        EXPECT_EQ(Players[2].Liquidated, conquest ? 12 : 10) << c.Tag;
        EXPECT_EQ(View.PaintedColours[12], conquest ? Players[2].Colour : 0) << c.Tag;
        View.PaintedColours[12] = 0;
    }
}

// A and B are the same country, which makes the move an invasion. The notice shows for Alpha but
// not for " Bravo ", so the user name is matched against the mover with its blanks trimmed.
TEST_F(ClientDispatchTest, AnotherGeneralsInvasionShowsTheFlashNoticeButNotAtTheInvadersOwnProgram) {
    Enter(2, "Bravo");
    CurrentPlayer = 2;
    for (const char* user : {"Alpha", " Bravo "}) {
        Notices.clear();
        UserName = user;
        Hold(12, 3, 9, 3);
        Receive("XJ4_SUCC", " 12~! 12~! 4~! 4~! 6~!");
        EXPECT_EQ(Countries[12].Owner, 2);
        if (std::string(user) == "Alpha") {
            ASSERT_EQ(Notices.size(), 1u);
            EXPECT_EQ(Notices[0].Mode, 4);
            EXPECT_EQ(Notices[0].Text, "General Bravo Has Invaded Country 12...");
            EXPECT_EQ(Notices[0].Limit, 8.0);
        } else {
            EXPECT_TRUE(Notices.empty());
        }
    }
    // A conquest across a border is no invasion.
    UserName = "Alpha";
    Notices.clear();
    Receive("XJ4_SUCC", " 12~! 14~! 4~! 4~! 6~!");
    EXPECT_TRUE(Notices.empty());
}

TEST_F(ClientDispatchTest, OwnConquestEchoAddsNoLiquidatedArmiesASecondTime) {
    Enter(2, "Bravo");
    CurrentPlayer = 2;
    FakeGameLink inner;
    {
        // While it is in scope, the noting link is the current game link and records what is sent.
        // Afterwards the inner link is current again.
        NotingGameLink link(inner, Dispatch);
        EXPECT_EQ(&CurrentGameLink(), &link);
        ClientSend(MoveNotice("XJ4_SUCC", 12, 14, 3, 5, 2));
        ClientSend(MoveNotice("XJ4_WITH", 13, 14, 3, 5, 4));
    }
    EXPECT_EQ(&CurrentGameLink(), &inner);
    InstallGameLink(nullptr);
    ASSERT_EQ(inner.Sent.size(), 2u);
    Players[2].Liquidated = 10;
    // Someone else's conquest counts; our own echo does not; a second echo
    // of the same notice was not sent by us and counts again.
    Receive("XJ4_SUCC", " 40~! 14~! 3~! 5~! 2~!");
    EXPECT_EQ(Players[2].Liquidated, 12);
    // The echo of the conquest sent through the noting link adds nothing. Each sent notice is
    // matched once, so a second identical echo counts.
    Receive("XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~!");
    EXPECT_EQ(Players[2].Liquidated, 12);
    EXPECT_EQ(Countries[12].Owner, 2);
    Receive("XJ4_SUCC", " 12~! 14~! 3~! 5~! 2~!");
    EXPECT_EQ(Players[2].Liquidated, 14);
}

// The machines a move of general 2 reaches, and whether it was made there.
struct ReceivingMachine {
    const char* Where;
    int My;
    std::int16_t Hosting;
    const char* Kind;  // general 2's
    bool MadeThere;
};
// The mover's own machine, and the host when general 2 is a computer, are the places where the
// move was made.
constexpr ReceivingMachine ReceivingMachines[] = {
    {"another player's machine", 5, 0, "h", false},
    {"the host, for a player", 1, -1, "h", false},
    {"the mover's own machine", 2, 0, "h", true},
    {"the host, whose client plays a computer general", 1, -1, "c", true},
};

void SeatAs(const ReceivingMachine& machine) {
    MyPlayer = static_cast<std::int16_t>(machine.My);
    IsHosting = machine.Hosting;
    Players[2].Kind = machine.Kind;
}

// The bank of the turn goes down wherever the armies were not placed, so
// the host's copy, which a dropped player gets back or the computer plays
// on, holds only what is left. The machine that sent the assignment took
// them from its bank already, whoever plays the general there now: the
// computer's placement echoed after the general's player came back to the
// host's program is the host's own, and on the player's program it is not.
TEST_F(ClientDispatchTest, AnAssignmentLowersTheBankOnlyWhereItWasNotMade) {
    Enter(2, "Bravo");
    CurrentPlayer = 2;
    FakeGameLink inner;
    for (const ReceivingMachine& machine : ReceivingMachines) {
        for (const bool sentThere : {true, false}) {
            SCOPED_TRACE(std::string(machine.Where) + (sentThere ? ", sent there" : ", sent elsewhere"));
            SeatAs(machine);
            NewArmies = 10;
            const std::string notice = MoveNotice("XJ4_ASSI", 12, 0, 3, 0, 2);
            // Only on a machine where the move is made is the notice sent through a noting link,
            // and only then does the echo leave the bank at 10. Everywhere else the bank drops by
            // the 2 assigned.
            if (sentThere && machine.MadeThere) {
                NotingGameLink link(inner, Dispatch);
                ClientSend(notice);
            }
            Receive("XJ4_ASSI", " 12~! 0~! 3~! 0~! 2~!");
            EXPECT_EQ(NewArmies, sentThere && machine.MadeThere ? 10 : 8);
            EXPECT_EQ(Countries[12].Armies, 3);
        }
    }
    InstallGameLink(nullptr);
    // Never below nothing.
    SeatAs(ReceivingMachines[0]);
    NewArmies = 1;
    // A bank of 1 minus 2 is held at 0.
    Receive("XJ4_ASSI", " 12~! 0~! 3~! 0~! 2~!");
    EXPECT_EQ(NewArmies, 0);
}

// An invasion spends the whole bank of the turn, on every machine as on the
// host's tables: the computer that plays a dropped player's turn on, or the
// player who comes back, has nothing left to place.
TEST_F(ClientDispatchTest, AnInvasionEmptiesTheBankOnEveryMachine) {
    Enter(2, "Bravo");
    CurrentPlayer = 2;
    for (const ReceivingMachine& machine : ReceivingMachines) {
        SCOPED_TRACE(machine.Where);
        SeatAs(machine);
        Hold(12, 3, 9, 3);
        NewArmies = 10;
        Receive("XJ4_SUCC", " 12~! 12~! 4~! 4~! 6~!");
        EXPECT_EQ(Countries[12].Owner, 2);
        EXPECT_EQ(NewArmies, 0);
    }
    // A conquest across a border spends none of it.
    SeatAs(ReceivingMachines[0]);
    Hold(12, 3, 9, 3);
    NewArmies = 10;
    // A conquest across a border, here with A's new count of 0, leaves the bank of 10 alone.
    Receive("XJ4_SUCC", " 12~! 14~! 0~! 5~! 2~!");
    EXPECT_EQ(NewArmies, 10);
}

TEST_F(ClientDispatchTest, OnTheHostingMachineEveryNoticeEndsWithASaveOfTheHostsSlot) {
    Enter(2, "Bravo");
    Enter(3, "Charlie");
    Enter(5, "Echo");
    CurrentPlayer = 2;
    OnlineSaveSlot = 3;
    // OnlineSaveSlot 3 selects this file.
    const fs::path slot = Folder.Path() / "savedorbalgame.003";
    for (const std::string& notice : {std::string("XJ4_SUCC| 12~! 14~! 3~! 5~! 2~!"),
                                      std::string("XJ4_ASSI| 12~! 0~! 3~! 0~! 2~!"),
                                      std::string("XJ4_SURR|3~!5~!")}) {
        for (std::int16_t hosting : {0, -1}) {
            IsHosting = hosting;
            fs::remove(slot);
            // Both generals of the surrender in play again for the next.
            Enter(3, "Charlie");
            Enter(5, "Echo");
            const auto bar = notice.find('|');
            Receive(notice.substr(0, bar), notice.substr(bar + 1));
            EXPECT_EQ(fs::exists(slot), hosting != 0) << notice << ::testing::PrintToString(Log.Lines);
        }
    }
    IsHosting = -1;
    fs::remove(slot);
    // An attack notice does not save, even on the host.
    Receive("XJ4_ATAC", " 12~! 14~!");
    EXPECT_FALSE(fs::exists(slot));
}

// Charlie's countries go to Echo with their armies. Support for Charlie moves to Echo everywhere,
// including country 12, which general 1 owns. Support for general 1 stays.
TEST_F(ClientDispatchTest, SurrenderToOneGeneralHandsOverEveryCountryWithItsArmies) {
    for (int g : {1, 3, 5}) Enter(g, g == 3 ? "Charlie" : g == 5 ? "Echo" : "Alpha");
    Players[5].Ideology = 7;
    Hold(10, 3, 8, 3);  // owned, people support 3
    Hold(11, 3, 4, 1);  // owned, people support 1
    Hold(12, 1, 6, 3);  // only supported 3
    Hold(13, 1, 2, 1);
    CurrentPlayer = 1;
    MyPlayer = 1;
    View.ComPassEnabled = false;
    Receive("XJ4_SURR", "3~!5~!");

    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0].Mode, 3);
    EXPECT_EQ(Notices[0].Text, "General Charlie Has Surrendered To General Echo...");
    EXPECT_EQ(Notices[0].Limit, 4.0);
    for (int c : {10, 11}) {
        EXPECT_EQ(Countries[c].Owner, 5) << c;
        EXPECT_EQ(Countries[c].Colour, Players[5].Colour) << c;
        EXPECT_EQ(Countries[c].Ideology, 7) << c;
        EXPECT_EQ(View.PaintedColours[c], Players[5].Colour) << c;
    }
    EXPECT_EQ(Countries[10].Armies, 8);
    EXPECT_EQ(Countries[11].Armies, 4);
    EXPECT_EQ(Countries[10].SupportedPlayer, 5);
    EXPECT_EQ(Countries[11].SupportedPlayer, 1);
    EXPECT_EQ(Countries[12].Owner, 1);
    EXPECT_EQ(Countries[12].SupportedPlayer, 5);
    EXPECT_EQ(Countries[13].SupportedPlayer, 1);
    EXPECT_EQ(Players[3].Status, PlayerOut);
    EXPECT_EQ(Players[3].Ideology, 7);
    EXPECT_EQ(SurrenderFrom, 0);
    EXPECT_EQ(SurrenderTo, 0);
    EXPECT_EQ(Winner, 0);
    // Alpha and Echo are still in play, so there is no winner.
    EXPECT_EQ(View.MainButtonState, 6);
    EXPECT_TRUE(View.MainMenusEnabled);
    EXPECT_TRUE(View.ContinentsEnabled);
    EXPECT_TRUE(View.LabelStatusBottomVisible);
    // Someone else surrendered on this player's turn: he may go on and pass.
    EXPECT_TRUE(View.ComPassEnabled);
}

// A surrender that names a general out of the game (a pair left over from
// another game, or a host's mistake) hands nothing to anybody: the loser
// keeps his countries, his ideology and his place in the game.
TEST_F(ClientDispatchTest, ASurrenderNamingAGeneralNotInPlayIsIgnored) {
    // Receiver out, loser out, and a share-by-all (9) from a general who is out: each case is
    // ignored.
    for (const char* payload : {"1~!3~!", "3~!1~!", "3~!9~!"}) {
        SCOPED_TRACE(payload);
        Enter(1, "Alpha");
        Enter(2, "Bravo");
        Players[3].Status = PlayerOut;
        Players[3].Ideology = 0;
        Hold(10, 1, 8, 1);
        Hold(11, 2, 4, 1);
        Hold(12, 3, 5, 3);
        CurrentPlayer = 1;
        MyPlayer = 2;
        Log.Lines.clear();
        Notices.clear();
        const auto countries = Countries;
        const auto players = Players;
        HostSends(Frame("XJ4_SURR", payload));
        EXPECT_EQ(Countries, countries);
        EXPECT_EQ(Players, players);
        EXPECT_EQ(Winner, 0);
        EXPECT_TRUE(Notices.empty());
        EXPECT_TRUE(Logged("Revu: XJV: A Surrender Naming A General Not In Play Was Ignored."))
            << ::testing::PrintToString(Log.Lines);
    }
    // Between generals in play it is carried out.
    HostSends(Frame("XJ4_SURR", "1~!2~!"));
    EXPECT_EQ(Countries[10].Owner, 2);
    EXPECT_EQ(Players[1].Status, PlayerOut);
    EXPECT_EQ(Winner, 2);
}

// Receiver 9 shares the loser's countries among generals, one army each. The inline notes give
// each country's receiver.
TEST_F(ClientDispatchTest, SurrenderSharedByAllDealsTheCountriesInTurnWithOneArmy) {
    for (int g : {1, 2, 3, 5, 7}) Enter(g, "General");
    Players[2].Status = PlayerOut;  // out: no receiver, yet his people keep him
    Hold(20, 3, 9, 3);  // -> 1
    Hold(21, 3, 9, 3);  // -> 5
    Hold(22, 3, 9, 2);  // turn of 7 taken, goes to 2
    Hold(23, 1, 9, 3);  // only supported 3: next receiver, 1
    Hold(24, 3, 9, 3);  // -> 5
    CurrentPlayer = 5;
    MyPlayer = 1;
    Receive("XJ4_SURR", "3~!9~!");

    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0].Text, "General General Has Surrendered...");
    const std::vector<std::pair<int, int>> owners{{20, 1}, {21, 5}, {22, 2}, {23, 1}, {24, 5}};
    for (const auto& [c, owner] : owners) EXPECT_EQ(Countries[c].Owner, owner) << c;
    for (int c : {20, 21, 22, 24}) {
        EXPECT_EQ(Countries[c].Armies, 1) << c;
        EXPECT_EQ(Countries[c].Colour, Players[Countries[c].Owner].Colour) << c;
        EXPECT_EQ(View.PaintedColours[c], Players[Countries[c].Owner].Colour) << c;
    }
    EXPECT_EQ(Countries[23].Armies, 9);
    EXPECT_EQ(Countries[23].SupportedPlayer, 1);
    EXPECT_EQ(Countries[22].SupportedPlayer, 2);
    // The surrendering general takes the ideology of the receiver chosen last.
    EXPECT_EQ(Players[3].Ideology, 5);
    EXPECT_EQ(Players[3].Status, PlayerOut);
    // After a share-by-all the main button goes to state 7, where the surrender to one general
    // gave 6.
    EXPECT_EQ(View.MainButtonState, 7);
}

TEST_F(ClientDispatchTest, TheLastButOneGeneralsSurrenderMakesTheWinnerAndClosesTheContinentMap) {
    Enter(1, "Alpha");
    Enter(4, "Delta");
    Hold(30, 4, 5, 4);
    CurrentPlayer = 4;
    MyPlayer = 4;
    CountMapOpen = -1;
    View.ComPassEnabled = false;
    // Delta surrenders to Alpha, who is the only general left, so Alpha wins and the open
    // continent map is closed.
    Receive("XJ4_SURR", "4~!1~!");
    EXPECT_EQ(Winner, 1);
    EXPECT_EQ(ContinentMapSurrenders, 1);
    EXPECT_EQ(ContinentView.Closes, std::vector<int>{0});
    EXPECT_EQ(Countries[30].Owner, 1);
    // His own surrender gives him no Pass.
    EXPECT_FALSE(View.ComPassEnabled);

    // With more than one general left there is no winner and the map stays.
    Enter(4, "Delta");
    Enter(6, "Foxtrot");
    ContinentView.Closes.clear();
    // Alpha and Foxtrot remain, so there is no winner.
    Receive("XJ4_SURR", "4~!9~!");
    EXPECT_EQ(Winner, 0);
    EXPECT_TRUE(ContinentView.Closes.empty());
}

TEST_F(ClientDispatchTest, WinnerNoticeEndsTheGameWithTheVictoryScreenExceptForAnObserver) {
    Enter(6, "Foxtrot");
    // The same notice is run once as a player and once as an observer. Only the player gets the
    // victory screen, and the link stays connected in both cases.
    for (std::int16_t observer : {0, -1}) {
        Log.Lines.clear();
        WinnerScreens = 0;
        ObserverMode = observer;
        GameRunning = -1;
        View.ComPassEnabled = true;
        TurnFormMode = 2;
        HostSends(Frame("XJ4_WINR", "6"));
        EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Hail Emperor Foxtrot!",
                                                       "Revu: You'll Need To Disconnect To Start A New Game."}));
        EXPECT_EQ(View.LabelStatusBottom, "Click On 'Disconnect' To End This Game.");
        EXPECT_EQ(Winner, 6);
        EXPECT_EQ(View.ImageWhoseTurn, 738 + 7);
        EXPECT_EQ(View.PicFlag, 312 + 15);
        EXPECT_EQ(View.MainButtonState, 7);
        EXPECT_FALSE(View.ComPassEnabled);
        EXPECT_FALSE(View.ContinentsEnabled);
        EXPECT_EQ(WinnerScreens, observer ? 0 : 1);
        if (!observer) {
            // TurnFormMode was 2 before the notice and is 0 by the time the screen shows.
            EXPECT_EQ(WinnerFace, 0);
        }
        EXPECT_EQ(GameRunning, 0);
        EXPECT_TRUE(Client.Connected());
    }
}

TEST_F(ClientDispatchTest, JoinAndLeaveNoticesKeepTheRoomListAndTheGenerals) {
    Enter(2, "Bob");
    Enter(3, "Mary Ann");
    // Only the first 12 characters are kept by the host, which gives "Bartholomew " in the room
    // list.
    Enter(4, "Bartholomew Jo");  // 14 characters; the host keeps 12
    Enter(5, "Bob");
    Enter(6, "Zed");
    for (std::int16_t roomOpen : {0, -1}) {
        RoomFormOpen = roomOpen;
        RoomUsers = {" --All-- ", "Bob", "Mary Ann", "Bartholomew ", "Bob"};
        // The leave renames general 2, so the name and kind are restored for the second pass.
        Players[2].Name = "Bob";
        Players[2].Kind = PlayerKindHuman;
        HostSends(Frame("XJ4_LOGW", "Cy Has Joined The Game For The Socialists.") +
                  Frame("XJ4_LOGW", "Bob Has Left The Game. [Now 'Revu' Diraziv]"));
        EXPECT_EQ(Players[2].Name.Trimmed(), "'Revu' Diraziv");
        EXPECT_EQ(Players[2].Kind.Text(), "c");
        // Every general of that name goes to the computer.
        EXPECT_EQ(Players[5].Kind.Text(), "c");
        // The room list changes only while the room form is open. The join adds Cy at the end, and
        // the leave removes the first Bob.
        if (roomOpen) {
            EXPECT_EQ(RoomUsers,
                      (std::vector<std::string>{" --All-- ", "Mary Ann", "Bartholomew ", "Bob", "Cy"}));
        } else {
            EXPECT_EQ(RoomUsers.size(), 5u);
        }
    }
    RoomUsers = {" --All-- ", "Mary Ann", "Bartholomew"};
    HostSends(Frame("XJ4_LOGW", "Mary Ann Has Left The Game. [Now Player 3]") +
              Frame("XJ4_LOGW", "Bartholomew  Has Left The Game. [Now Player 4]") +
              Frame("XJ4_LOGW", "Cy Has Left The Game.") + Frame("XJ4_LOGW", "Zed Has Left The Game. [Now ]"));
    EXPECT_EQ(Players[3].Name.Trimmed(), "Player 3");
    EXPECT_EQ(Players[3].Kind.Text(), "c");
    EXPECT_EQ(Players[4].Name.Trimmed(), "Player 4");
    EXPECT_EQ(Players[4].Kind.Text(), "c");
    EXPECT_EQ(Players[6].Name.Trimmed(), "");
    EXPECT_EQ(Players[6].Kind.Text(), "c");
    EXPECT_EQ(RoomUsers, std::vector<std::string>{" --All-- "});
    EXPECT_TRUE(Logged("Host: Cy Has Left The Game."));

    ClubReplyFailed = 0;
    // This text sets ClubReplyFailed as well as being logged.
    HostSends(Frame("XJ4_LOGW", "Get The Latest Version Of Zarvania"));
    EXPECT_EQ(ClubReplyFailed, -1);
    EXPECT_TRUE(Logged("Host: Get The Latest Version Of Zarvania"));
}

// Ann surrendered general 2 and left; the host named nobody in her place.
// Back under her name she took general 5 and left again: only the general
// she played then goes to the computer; the one out of the game keeps her
// name and kind, on every machine that saw her leave.
TEST_F(ClientDispatchTest, AnOutGeneralsEntryStaysAsItWasThroughHisPlayersLeaves) {
    Enter(2, "Ann");
    Players[2].Status = PlayerOut;
    Enter(5, "Ann");
    const auto entry = [](int g) {
        const Player& general = Players[g];
        return general.Name.Trimmed() + "/" + general.Kind.Text() + "/" + std::to_string(general.Status);
    };
    // A leave marked as a surrender changes no general's entry.
    HostSends(Frame("XJ4_LOGW", "Ann Has Left The Game. [Surrendered, Out Of The Game]"));
    EXPECT_EQ(entry(2), "Ann/h/5");
    EXPECT_EQ(entry(5), "Ann/h/0");
    EXPECT_TRUE(Logged("Host: Ann Has Left The Game. [Surrendered, Out Of The Game]"));
    // Only the general still in play becomes a computer with the new name.
    HostSends(Frame("XJ4_LOGW", "Ann Has Left The Game. [Now Player 5]"));
    EXPECT_EQ(entry(5), "Player 5/c/0");
    EXPECT_EQ(entry(2), "Ann/h/5");
}

TEST_F(ClientDispatchTest, ConnectRepliesAreRefusalsOnlyWhenTheySaySorryOutsideAWelcome) {
    // A refusal (1) needs "Sorry" with a capital S and no "Welcome". Lower-case "sorry" and
    // "Sorryman" inside a welcome both count as accepted (2).
    const std::vector<std::pair<std::string, int>> cases{
        {"Welcome, Bob.", 2},
        {"Welcome, Sorryman.", 2},
        {"Sorry, Another Player Is Logging On. Try Again In A Few Minutes.", 1},
        {"Sorry, You Are Restricted From This Host.", 1},
        {"Sorry, The Host Is Not Accepting New Connections.", 1},
        {"Sorry, Too Many Connections.", 1},
        {"We Are Sorry.", 1},
        {"sorry, lower case", 2},
    };
    for (const auto& [text, reply] : cases) {
        LogonReply = 0;
        HostSends(Frame("XJ4_CNCT", text));
        EXPECT_EQ(LogonReply, reply) << text;
        EXPECT_EQ(LogonReplyText, text);
    }
}

TEST_F(ClientDispatchTest, TransferredGameFileEqualsThePayloadByteForByte) {
    const fs::path file = Folder.Path() / "qzdfiles" / "tempgame.kzd";
    {
        std::ofstream old(file, std::ios::binary);
        // An older, longer file is already there, so the stored file must be truncated to exactly
        // the payload.
        old << std::string(5000, 'Q');
    }
    std::string game;
    // 3582 bytes cycle through every byte value, including zero bytes and line-break bytes.
    for (int i = 0; i < 3582; ++i) game.push_back(static_cast<char>(i % 256));
    RestoreReceived = 0;
    View.Refreshes = 0;
    HostSends(Frame("XJ4_REST", game));
    EXPECT_EQ(RestoreReceived, -1);
    EXPECT_GE(View.Refreshes, 1);
    std::ifstream in(file, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, game);
}

TEST_F(ClientDispatchTest, TransferredGameThatCannotBeWrittenIsNotReportedAsReceived) {
    fs::remove_all(Folder.Path() / "qzdfiles");
    {
        // A file where the folder should be makes the write fail.
        std::ofstream blocker(Folder.Path() / "qzdfiles");  // a file where the folder should be
    }
    RestoreReceived = 0;
    RestoreNotStored.clear();
    HostSends(Frame("XJ4_REST", "game"));
    EXPECT_EQ(RestoreReceived, 0);
    ASSERT_EQ(Log.Lines.size(), 1u);
    EXPECT_TRUE(Log.Lines[0].starts_with("Revu: The game from the host could not be stored in ")) << Log.Lines[0];
    // The logon learns why at once, in the log's words.
    EXPECT_EQ("Revu: " + RestoreNotStored, Log.Lines[0]);
}

TEST_F(ClientDispatchTest, PlayerIndexIsKeptAsSentAndMyPlayerStays) {
    MyPlayer = 4;
    ChosenGeneral = "4";
    HostSends(Frame("XJ4_PSTA", "7"));
    EXPECT_EQ(ChosenGeneral, "7");
    // An empty index is kept as well. MyPlayer never changes.
    HostSends(Frame("XJ4_PSTA", ""));
    EXPECT_EQ(ChosenGeneral, "");
    EXPECT_EQ(MyPlayer, 4);
}

TEST_F(ClientDispatchTest, TwoSurrenderTogglesLeaveTheOptionAsItWasAndLogBoth) {
    AllowSurrenders = -1;
    // Each toggle flips the option, so two of them bring it back to where it started, and each one
    // logs its own line.
    HostSends(Frame("XJ4_SOKY", " ~!") + Frame("XJ4_SOKY", " ~!"));
    EXPECT_EQ(AllowSurrenders, -1);
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Host: Surrenders Are Now Disallowed.",
                                                   "Host: Surrenders Are Now Okay."}));
}

TEST_F(ClientDispatchTest, UserListRefillsTheRoomListBelowAll) {
    // Each name must end in "~!". A name without one is dropped, and blanks are kept.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"Ann~!~!Bob~!~!", {" --All-- ", "Ann", "Bob"}},
        {"", {" --All-- "}},
        {"Ann~!", {" --All-- ", "Ann"}},
        {"Ann", {" --All-- "}},
        {" Ann ~!~!", {" --All-- ", " Ann "}},
    };
    for (const auto& [payload, rows] : cases) {
        RoomUsers = {"stale"};
        Receive("XJ4_LIST", payload);
        EXPECT_EQ(RoomUsers, rows) << payload;
    }
}

TEST_F(ClientDispatchTest, ABatchArrivingWhileAHandlerWaitsIsHandledAfterIt) {
    Enter(2, "Bravo");
    CurrentPlayer = 2;
    UserName = "Alpha";
    std::vector<std::string> order;
    Dispatch.Hooks.ShowRoomText = [&](const std::string& text) { order.push_back(text); };
    // The notice hook sends another batch and runs events for 100 ms. "later" is still handled
    // after "same batch", so the dispatcher finishes a batch before starting the next.
    Dispatch.Hooks.Windows.ShowNotice = [&](std::int16_t, const std::string&, double) {
        order.push_back("notice");
        // The host's next batch comes while the notice waits with events running.
        ASSERT_EQ(Host.Send(1, Frame("XJ4_TEXT", "later")).Error, 0);
        QTest::qWait(100);
        order.push_back("notice closed");
    };
    const std::string first = Frame("XJ4_SUCC", " 12~! 12~! 4~! 4~! 6~!") + Frame("XJ4_TEXT", "same batch");
    HostSends(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 4; }, kWaitMs));
    EXPECT_EQ(order, (std::vector<std::string>{"notice", "notice closed", "same batch", "later"}));
}

}  // namespace

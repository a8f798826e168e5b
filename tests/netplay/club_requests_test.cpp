/*
 * Exercises the club requests that register a game host, post game descriptions and rankings to a
 * club server, and look up a host's address. The first fixture runs them on a real TCP client
 * against a loopback club server. It checks the framed payloads, the error text for each failure,
 * the status log lines, and that a forwarded ranking posts in the background without holding the
 * game link. A second fixture feeds single replies to HandleClubReply on a fake client, and a
 * plain test checks the game options text. A third fixture drives connection attempts through a
 * scripted client and an instant pacer. Each fixture resets the shared internet state and installs
 * its pacer and status log in SetUp, then removes them in TearDown, because the requests read and
 * write that global state.
 */
#include "netplay/club_requests.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

#include "netplay/client_dispatch.h"
#include "netplay/game_links.h"
#include "platform/fake_tcp.h"
#include "platform/qt_pacer.h"
#include "platform/qt_tcp.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"
#include "support/loopback_club_server.h"

namespace {

// Indexed by ideology number with slot 0 empty; the description test gives player 2 ideology 7 and
// player 5 ideology 1, which come out as "Pessimist" and "Populist".
const std::array<std::string, MaxGenerals + 1> kIdeologies = {
    "",         "Populist", "Militarist", "Socialist", "Realist",
    "Pacifist", "Optimist", "Pessimist",  "Feminist"};

// A ranking report as the game host sends it: 16 fields, each with "~!".
std::string Report(const std::string& user = "general1", const std::string& turns = "12",
                   const std::string& version = ProductVersionText) {
    // The second field is compared with UserName, the third must be a number, and the last is
    // compared with ProductVersionText; the ranking tests build their bad reports by changing
    // these three or the field count.
    const std::vector<std::string> fields{"Game 7 ", user, turns, "1",    "3",  "XJV Game Winner",
                                          "40",      "12", "90",  "0",    "-1", "2",
                                          "1",       "0",  "-1",  version};
    std::string payload;
    // Every field, the last one included, is closed by "~!", so a good report carries exactly 16
    // marks.
    for (const std::string& field : fields) payload += field + "~!";
    return payload;
}

// Every post payload opens with user, email and password in that order; HostAddress is the name a
// look-up sends after the user.
void SetIdentity() {
    UserName = "general1";
    UserEmail = "g@example.com";
    UserPassword = "s3cret";
    HostAddress = "warhost";
}

// True when any recorded line contains the words as a substring, so a check can ignore the "Revu:
// " prefix and any trailing text.
bool LogHolds(const RecordingStatusLog& log, const std::string& words) {
    for (const std::string& line : log.Lines) {
        if (line.find(words) != std::string::npos) return true;
    }
    return false;
}

// The club requests on a real client against the loopback club server.
class ClubLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInternetState();
        // IdeologyNames is global, so it is saved here and restored in TearDown for the tests that
        // follow.
        SavedIdeologies = IdeologyNames;
        IdeologyNames = kIdeologies;
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        // Read as seconds: the timing tests compare elapsed milliseconds with 1000 * NetTimeout.
        NetTimeout = 3;
        ClubAddress = "127.0.0.1";
        ClubDomain = "";
        ClubPort = Server.Port();
        SetIdentity();
        // The requests ask these callbacks whether the player is on a game host and which logon
        // this is; the ranking tests flip LoggedOn and bump Logon to change what ForwardRanking
        // accepts.
        Requests.LoggedOnToGameHost = [this] { return LoggedOn; };
        Requests.GameHostLogon = [this] { return Logon; };
    }
    void TearDown() override {
        // The globals are cleared first so they hold no pointers to this fixture's members once
        // those are destroyed.
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        IdeologyNames = SavedIdeologies;
        ResetInternetState();
    }

    std::string Reply(const char* tag, const char* text) {
        return LoopbackClubServer::Frame(tag, text);
    }

    // A forwarded ranking posts in the background: waits until it is done.
    bool WaitForRankings() {
        // qWaitFor runs the Qt event loop so the background post can progress, and it returns
        // false if Busy is still true after 10 s.
        return QTest::qWaitFor([this] { return !Requests.Busy(); }, 10000);
    }

    std::array<std::string, MaxGenerals + 1> SavedIdeologies;
    QtPacer Pacer;
    RecordingStatusLog Log;
    LoopbackClubServer Server;
    QtTcpClient Client;
    // Declared after Client, so the requests are built after the client they are given.
    ClubRequests Requests{Client};
    bool LoggedOn = true;
    // A changed value counts as a new logon, which lets one more ranking through.
    std::uint32_t Logon = 1;
};

TEST_F(ClubLoopback, LookUpSendsTheHostNameAndTakesTheAddressBetweenTheDashes) {
    Server.Answer("XJ4_SADD", Reply("XJ4_SADD", "IP Is -127.0.0.1-"));
    std::string error = "old";
    Requests.LookUpHostAddress(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(LookedUpAddress, "127.0.0.1");
    ASSERT_EQ(Server.Frames.size(), 1u);
    EXPECT_EQ(Server.Frames[0].Tag, "XJ4_SADD");
    // The user name, then HostAddress, then three empty fields, each closed by "~!".
    EXPECT_EQ(Server.Frames[0].Payload, "general1~!warhost~!~!~!~!");
    EXPECT_TRUE(LogHolds(Log, "Revu: IP Is -127.0.0.1-"));
    EXPECT_EQ(ClubReplyOk, 0);  // the flags are down between requests
}

TEST_F(ClubLoopback, DescriptionListsTheIdeologiesInPlayAndTheGameOptions) {
    PlayerCount = 8;
    // Every general is marked out first, so only players 2 and 5 add ideologies to the
    // description.
    for (int i = 1; i <= MaxGenerals; ++i) Players[static_cast<std::size_t>(i)].Status = PlayerOut;
    Players[2].Status = PlayerInPlay;
    Players[2].Ideology = 7;
    Players[5].Status = PlayerInPlay;
    Players[5].Ideology = 1;
    // Traced: AllConquered 0 gives "All Countries Neutral", Difficulty 2 gives "Expert Play",
    // AllowLongTransfers 0 adds "No Far Transfers", and AllowSurrenders -1 adds nothing.
    AllConquered = 0;
    Difficulty = 2;
    AllowLongTransfers = 0;
    AllowSurrenders = -1;
    // The surrounding spaces are trimmed, so the payload carries "Friday war".
    GameDescription = " Friday war ";
    Server.Answer("XJ4_DESC", Reply("XJ4_DESC", "Description Posted"));
    std::string error;
    Requests.ClubServerPost(error, "", ClubPostDescription);
    EXPECT_EQ(error, "");
    ASSERT_EQ(Server.Frames.size(), 1u);
    EXPECT_EQ(Server.Frames[0].Tag, "XJ4_DESC");
    // Identity, description, an empty field, the ideologies in player order, then the options
    // text.
    EXPECT_EQ(Server.Frames[0].Payload,
              "general1~!g@example.com~!s3cret~!Friday war~!~!Pessimist, Populist~!"
              "All Countries Neutral, Expert Play, No Far Transfers~!");
    EXPECT_TRUE(LogHolds(Log, "Revu: Connecting To Name Server..."));
}

TEST_F(ClubLoopback, ForwardedRankingCarriesIdentityRoleReportAndProduct) {
    IsHosting = 0;
    Server.AnswerAlways("XJ4_RANK", Reply("XJ4_RANK", "Information Posted"));
    // ForwardRanking returns at once and the post finishes in the background, so the frames are
    // read only after the wait.
    Requests.ForwardRanking(Report());
    ASSERT_TRUE(WaitForRankings());
    ASSERT_EQ(Server.Frames.size(), 1u);
    // Identity, then the role ("Player" while IsHosting is 0), an empty field, the host's report
    // unchanged, and the product version text.
    EXPECT_EQ(Server.Frames[0].Payload, "general1~!g@example.com~!s3cret~!Player~!~!" + Report() +
                                            "~!Zarvania V Version 5.0~!");
    EXPECT_FALSE(LogHolds(Log, "Sorry"));

    // The same report again is dropped, and so is one under another game
    // identifier or name, which the host chooses freely: one report a logon.
    Requests.ForwardRanking(Report());
    // Both the turns and the leading game field differ, yet it is still dropped: only one report
    // goes out for each Logon value.
    Requests.ForwardRanking(Report("general1", "13").replace(0, 6, "Game 8"));
    EXPECT_EQ(Server.Frames.size(), 1u);
    EXPECT_TRUE(LogHolds(Log, "Revu: Ranking From Game Host Not Forwarded: Already Forwarded."));
    // The next logon's report goes out; the host's own report says "Host".
    ++Logon;
    IsHosting = -1;
    const std::string other = Report("general1", "13").replace(0, 6, "Game 8");
    Requests.ForwardRanking(other);
    ASSERT_TRUE(WaitForRankings());
    ASSERT_EQ(Server.Frames.size(), 2u);
    // rfind at position 0 checks for a prefix; IsHosting -1 makes the role "Host".
    EXPECT_EQ(Server.Frames[1].Payload.rfind("general1~!g@example.com~!s3cret~!Host~!~!", 0), 0u);

    // A refused post is logged for the player.
    Server.AnswerAlways("XJ4_RANK", Reply("XJ4_RANK", "Refused"));
    ++Logon;
    // A new logon and a new game field, so the failure logged here comes from the server's reply
    // and not from the duplicate rule.
    Requests.ForwardRanking(Report().replace(0, 6, "Game 9"));
    ASSERT_TRUE(WaitForRankings());
    EXPECT_EQ(Server.Frames.size(), 3u);
    EXPECT_TRUE(LogHolds(Log, "Revu: Sorry, Couldn't Post Ranking."));
}

TEST_F(ClubLoopback, RankingsThatAreNotThisPlayersOwnAreDropped) {
    Server.AnswerAlways("XJ4_RANK", Reply("XJ4_RANK", "Information Posted"));
    std::string fifteen = Report();
    // Cutting at the final version field removes that field and its mark, which leaves fifteen
    // fields.
    fifteen.erase(fifteen.rfind("Zarvania"));
    struct Case {
        const char* Name;
        std::string Payload;
        bool LoggedOn;
        const char* Why;
    };
    // Each case differs from a good report in one way, and the log names the reason after "Not
    // Forwarded: "; a trailing "x" without a mark also counts as a wrong field count.
    const std::vector<Case> cases = {
        {"another user", Report("general2"), true, "Not This Player's Ranking"},
        {"15 fields", fifteen, true, "Wrong Number Of Fields"},
        {"17 fields", Report() + "x~!", true, "Wrong Number Of Fields"},
        {"no end mark", Report() + "x", true, "Wrong Number Of Fields"},
        {"not a number", Report("general1", "12a"), true, "Field 3 Is Not A Number"},
        {"other version", Report("general1", "12", "Zarvania V Version 4.0"), true,
         "Unknown Version"},
        {"not logged on", Report(), false, "Not Logged On To A Game Host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so a reason logged by an earlier case cannot satisfy this one.
        Log.Lines.clear();
        LoggedOn = c.LoggedOn;
        Requests.ForwardRanking(c.Payload);
        EXPECT_TRUE(LogHolds(Log, std::string("Not Forwarded: ") + c.Why + "."))
            << (Log.Lines.empty() ? "" : Log.Lines[0]);
    }
    // Gives any stray post time to connect; zero accepted connections shows every case was dropped
    // before connecting.
    QTest::qWait(50);
    EXPECT_EQ(Server.Accepted(), 0);
    // A name longer than 12 characters is compared as the host keeps it.
    LoggedOn = true;
    // The user name has 15 characters and the report carries only its first 12, yet the report is
    // still taken as this player's own.
    UserName = "general1abcdXYZ";
    Requests.ForwardRanking(Report("general1abcd"));
    ASSERT_TRUE(WaitForRankings());
    EXPECT_EQ(Server.FramesTagged("XJ4_RANK").size(), 1u);
}

TEST_F(ClubLoopback, ErrorsOfEachSituationAndRequest) {
    // A one-second timeout keeps the silent cases short.
    NetTimeout = 1;
    struct Case {
        const char* Situation;
        int Kind;  // -1: look-up
        const char* Error;
    };
    // unresolvable leaves no club address or domain; silent accepts connections but never replies;
    // refusal replies without the success words; refused makes connections fail.
    const std::vector<Case> cases = {
        {"unresolvable", ClubRegisterHost, ClubErrors::NoNameServer},
        {"unresolvable", ClubPostDescription, ClubErrors::NoNameServer},
        {"unresolvable", -1, ClubErrors::NoNameServer},
        {"silent", ClubRegisterHost, ClubErrors::NotRegistered},
        {"silent", ClubPostDescription, ClubErrors::DescriptionNotPosted},
        {"silent", ClubPostRanking, ClubErrors::RankingNotPosted},
        {"silent", -1, ClubErrors::LookUpTimedOut},
        {"refusal", ClubRegisterHost, ClubErrors::NotRegistered},
        {"refusal", ClubPostDescription, ClubErrors::DescriptionNotPosted},
        {"refusal", ClubPostRanking, ClubErrors::RankingNotPosted},
        {"refusal", -1, ClubErrors::AddressNotFound},
        {"refused", ClubRegisterHost, ClubErrors::PostRefused},
        {"refused", ClubPostRanking, ClubErrors::PostRefused},
        {"refused", -1, ClubErrors::LookUpRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Situation) + " kind " + std::to_string(c.Kind));
        const std::string situation = c.Situation;
        ClubAddress = situation == "unresolvable" ? "" : "127.0.0.1";
        // Each case starts from a silent server before its own situation is set up.
        Server.StaySilent();
        if (situation == "refusal") {
            for (const char* tag : {"XJ4_RADD", "XJ4_DESC", "XJ4_RANK", "XJ4_SADD"})
                Server.AnswerAlways(tag, Reply(tag, "Sorry, Not Today"));
        }
        if (situation == "refused") Server.Refuse();
        std::string error;
        if (c.Kind < 0) {
            Requests.LookUpHostAddress(error);
        } else {
            Requests.ClubServerPost(error, Report(), c.Kind);
        }
        EXPECT_EQ(error, c.Error);
        // After Refuse the server listens again, so the next case can connect.
        if (situation == "refused") {
            ASSERT_TRUE(Server.Listen());
        }
    }
    // A registration is answered with the host's own address.
    Server.AnswerAlways("XJ4_RADD", Reply("XJ4_RADD", "IP For warhost -10.1.2.3-"));
    std::string error;
    Requests.ClubServerPost(error, "", ClubRegisterHost);
    EXPECT_EQ(error, "");
    EXPECT_EQ(HostAddress, "10.1.2.3");
    // Identity, two empty fields, then the product version.
    EXPECT_EQ(Server.Frames.back().Payload,
              "general1~!g@example.com~!s3cret~!~!~!Zarvania V Version 5.0~!");
}

// With an empty address the look-up goes straight to the domain name instead of waiting out a
// timeout first; finishing within the 20 s timeout shows this.
TEST_F(ClubLoopback, AnEmptyAddressFallsThroughToTheNameAtOnce) {
    NetTimeout = 20;
    ClubAddress = "";
    ClubDomain = "127.0.0.1";
    Server.Answer("XJ4_SADD", Reply("XJ4_SADD", "IP Is -127.0.0.1-"));
    QElapsedTimer clock;
    clock.start();
    std::string error;
    Requests.LookUpHostAddress(error);
    EXPECT_EQ(error, "");
    EXPECT_LT(clock.elapsed(), 1000 * NetTimeout);
}

TEST_F(ClubLoopback, LatestVersionNoticeEndsTheReplyWaitAsRefused) {
    NetTimeout = 20;
    std::vector<std::string> notices;
    Requests.HandleJoinLeaveNotice = [&](std::string_view text) { notices.emplace_back(text); };
    // The reply carries a different tag from the request: it is handed to HandleJoinLeaveNotice
    // and ends the wait as a failure well before the timeout.
    Server.Answer("XJ4_DESC", Reply("XJ4_LOGW", "Please Get The Latest Version Of Zarvania"));
    QElapsedTimer clock;
    clock.start();
    std::string error;
    Requests.ClubServerPost(error, "", ClubPostDescription);
    EXPECT_EQ(error, ClubErrors::DescriptionNotPosted);
    EXPECT_LT(clock.elapsed(), 1000 * NetTimeout);
    EXPECT_EQ(notices, std::vector<std::string>{"Please Get The Latest Version Of Zarvania"});
}

TEST_F(ClubLoopback, ALateReplyNeverAnswersTheNextRequest) {
    NetTimeout = 1;
    std::string error;
    Requests.LookUpHostAddress(error);
    EXPECT_EQ(error, ClubErrors::LookUpTimedOut);
    // The old request's reply comes after it gave up.
    Server.SendToAll(Reply("XJ4_SADD", "IP Is -9.9.9.9-"));
    // The late reply still raises ClubReplyOk; the next request must not read this flag as its own
    // answer, and it gets AddressNotFound from its own reply instead.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClubReplyOk != 0; }, 5000));
    // The next one is answered, and waits for it however slowly it comes.
    NetTimeout = 20;
    Server.Answer("XJ4_SADD", Reply("XJ4_SADD", "Sorry, No Such Host"));
    Requests.LookUpHostAddress(error);
    EXPECT_EQ(error, ClubErrors::AddressNotFound);
    // Two look-up frames show the second request was actually sent.
    EXPECT_EQ(Server.FramesTagged("XJ4_SADD").size(), 2u);
}

TEST_F(ClubLoopback, ARankingArrivingDuringAPostIsPostedAfterIt) {
    // The script runs for each frame the server receives, so the ranking is forwarded while the
    // description request is still running.
    Server.Script =
        [this](const LoopbackClubServer::ReceivedFrame& frame) -> std::vector<std::string> {
        if (frame.Tag == "XJ4_DESC") {
            // The game host's ranking arrives while the description waits.
            Requests.ForwardRanking(Report());
            return {Reply("XJ4_DESC", "Description Posted")};
        }
        if (frame.Tag == "XJ4_RANK") return {Reply("XJ4_RANK", "Information Posted")};
        return {};
    };
    std::string error;
    Requests.ClubServerPost(error, "", ClubPostDescription);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(WaitForRankings());
    ASSERT_EQ(Server.Frames.size(), 2u);
    EXPECT_EQ(Server.Frames[0].Tag, "XJ4_DESC");
    EXPECT_EQ(Server.Frames[1].Tag, "XJ4_RANK");
    // The ranking goes out on a second connection, only after the description's own connection.
    EXPECT_EQ(Server.Frames[1].Connection, 2);
    EXPECT_FALSE(Requests.Busy());
    EXPECT_FALSE(LogHolds(Log, "Sorry"));
    // A direct request made while one runs is turned away, not run over it.
    Server.Script = [this](const LoopbackClubServer::ReceivedFrame&) -> std::vector<std::string> {
        std::string nested;
        Requests.LookUpHostAddress(nested);
        EXPECT_EQ(nested, ClubErrors::Busy);
        return {Reply("XJ4_DESC", "Description Posted")};
    };
    Requests.ClubServerPost(error, "", ClubPostDescription);
    EXPECT_EQ(error, "");
}

TEST_F(ClubLoopback, RequestsCarryingThePasswordNeverReachTheLog) {
    Server.AnswerAlways("XJ4_DESC", Reply("XJ4_DESC", "Description Posted"));
    Server.AnswerAlways("XJ4_RANK", Reply("XJ4_RANK", "Information Posted"));
    Server.AnswerAlways("XJ4_RADD", Reply("XJ4_RADD", "IP For -1.2.3.4-"));
    std::string error;
    Requests.ClubServerPost(error, "", ClubPostDescription);
    Requests.ClubServerPost(error, "", ClubRegisterHost);
    Requests.ForwardRanking(Report());
    ASSERT_TRUE(WaitForRankings());
    EXPECT_EQ(Server.Frames.size(), 3u);
    EXPECT_FALSE(Log.Lines.empty());
    // Replies were logged, yet no line contains the password that each of these three payloads
    // carried.
    EXPECT_FALSE(LogHolds(Log, "s3cret"));
}

// The player's game link with a club server that takes the connection and
// never answers: the ranking forwarded from the game link's handler posts in
// the background while the game link goes on.
TEST_F(ClubLoopback, AClubServerThatNeverAnswersDoesNotHoldTheGameLink) {
    // The club server accepts the connection but never replies, so the ranking post can only end
    // on its timeout.
    Server.StaySilent();
    QtTcpServer gameHost;
    gameHost.SetLocalPort(0);
    gameHost.SetListening(true);
    ASSERT_TRUE(gameHost.Listening());
    int hostId = 0;
    gameHost.OnConnected = [&](int id, int, const std::string&) { hostId = id; };
    // The host confirms every notice at once.
    gameHost.OnDataIn = [&](int id, const std::string&) { gameHost.Send(id, Confirmation()); };
    QtTcpClient gameClient;
    ClientGameLink link(gameClient);
    ClientDispatch dispatch;
    dispatch.Attach(link);
    // The ranking hook passes the payload to ForwardRanking, as the game link's handler does.
    dispatch.Hooks.ForwardRanking = [this](std::string_view payload) { Requests.ForwardRanking(payload); };
    std::vector<std::string> shown;
    dispatch.Hooks.ShowRoomText = [&](const std::string& text) { shown.push_back(text); };
    InstallGameLink(&link);
    gameClient.SetRemoteHost("127.0.0.1");
    gameClient.SetRemotePort(gameHost.LocalPort());
    gameClient.SetConnected(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hostId != 0 && gameClient.Connected(); }, 5000));

    // What follows the ranking comes while the post still waits for its
    // reply, however slowly the machine runs: never after it.
    gameHost.Send(hostId, FrameMessage("XJ4_RANK", Report()) + ChatLine("hostman", "still here"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 20000));
    EXPECT_TRUE(Requests.Busy());
    // The speaker and the line are joined by ": \r\n".
    EXPECT_EQ(shown, std::vector<std::string>{"hostman: \r\nstill here"});
    // A notice confirmed while the post waits for its reply.
    ASSERT_TRUE(Server.WaitForFrames(1));
    EXPECT_EQ(Server.Frames[0].Tag, "XJ4_RANK");
    EXPECT_TRUE(Requests.Busy());
    // A confirmed exchange on the game link completes while the club post still waits for its
    // reply.
    EXPECT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_TRUE(Requests.Busy());
    // The post gives up on its own time and says so.
    ASSERT_TRUE(WaitForRankings());
    // The timeout is logged with the "Revu: " prefix.
    EXPECT_TRUE(LogHolds(Log, std::string("Revu: ") + ClubErrors::RankingNotPosted));
    InstallGameLink(nullptr);
}

// ---- replies read alone ----

class ClubReplies : public ::testing::Test {
protected:
    // No pacer is installed: these tests call HandleClubReply directly, with no connection made.
    void SetUp() override {
        ResetInternetState();
        InstallStatusLog(&Log);
    }
    void TearDown() override {
        InstallStatusLog(nullptr);
        ResetInternetState();
    }
    RecordingStatusLog Log;
    FakeTcpClient Client;
    ClubRequests Requests{Client};
};

TEST_F(ClubReplies, ReadByTheirWordsAndTheDottedAddressBetweenTheDashes) {
    struct Case {
        int Kind;
        const char* Reply;
        bool Ok;
        const char* Address;  // LookedUpAddress (look-up) or HostAddress (register) after
    };
    // A look-up needs the exact words "IP Is" and a valid dotted address between dashes; a 256
    // octet, a name or lowercase words fail and leave the address alone. A registration succeeds
    // on "IP For" even with no address, and HostAddress then keeps its old value.
    const std::vector<Case> cases = {
        {ClubReplyLookUp, "IP Is -1.2.3.4-", true, "1.2.3.4"},
        {ClubReplyLookUp, "IP Is 1.2.3.4", false, "before"},
        {ClubReplyLookUp, "IP Is -evil.example-", false, "before"},
        {ClubReplyLookUp, "IP Is -1.2.3.4; rm-", false, "before"},
        {ClubReplyLookUp, "IP Is -256.1.1.1-", false, "before"},
        {ClubReplyLookUp, "IP Is --", false, "before"},
        {ClubReplyLookUp, "ip is -1.2.3.4-", false, "before"},
        {ClubReplyLookUp, "Unknown Host -1.2.3.4-", false, "before"},
        {ClubReplyRegister, "IP For warhost", true, "before"},
        {ClubReplyRegister, "IP For warhost -5.6.7.8- ok", true, "5.6.7.8"},
        {ClubReplyRegister, "Registration Refused", false, "before"},
        {ClubReplyDescription, "Description Posted.", true, ""},
        {ClubReplyDescription, "Description Refused", false, ""},
        {ClubReplyRanking, "Information Posted", true, ""},
        {ClubReplyRanking, "Description Posted", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reply);
        // Reset for every case, since HandleClubReply sets exactly one of the two flags to -1.
        ClubReplyOk = ClubReplyFailed = 0;
        LookedUpAddress = HostAddress = "before";
        Log.Lines.clear();
        Requests.HandleClubReply(c.Reply, c.Kind);
        EXPECT_EQ(ClubReplyOk, c.Ok ? -1 : 0);
        EXPECT_EQ(ClubReplyFailed, c.Ok ? 0 : -1);
        if (c.Kind == ClubReplyLookUp) {
            EXPECT_EQ(LookedUpAddress, c.Address);
        }
        if (c.Kind == ClubReplyRegister) {
            EXPECT_EQ(HostAddress, c.Address);
        }
        // Every reply, accepted or not, is logged once with the "Revu: " prefix.
        EXPECT_EQ(Log.Lines, std::vector<std::string>{std::string("Revu: ") + c.Reply});
    }
}

// GameOptionsText reads four globals: Difficulty 0 and 1 both give "Normal Play", and
// AllowSurrenders 0 appends the surrender phrase. The reset at the end restores those globals.
TEST(ClubDescription, OptionsTextFollowsTheGameOptions) {
    struct Case {
        std::int16_t Conquered, Difficulty, Far, Surrenders;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {-1, 1, -1, -1, "All Countries Conquered, Normal Play"},
        {0, 0, -1, -1, "All Countries Neutral, Normal Play"},
        {0, 2, 0, -1, "All Countries Neutral, Expert Play, No Far Transfers"},
        {-1, 2, 0, 0,
         "All Countries Conquered, Expert Play, No Far Transfers, No Player-To-Player Surrenders!"},
    };
    for (const Case& c : cases) {
        AllConquered = c.Conquered;
        Difficulty = c.Difficulty;
        AllowLongTransfers = c.Far;
        AllowSurrenders = c.Surrenders;
        EXPECT_EQ(GameOptionsText(), c.Text);
    }
    ResetInternetState();
}

// ---- connecting, on a scripted client ----

// A client whose connection attempts the test decides.
class ScriptedClubClient : public FakeTcpClient {
public:
    // The base records the call first, then a refusal is reported through OnConnected with an
    // error code and text.
    void SetConnected(bool connect) override {
        FakeTcpClient::SetConnected(connect);
        if (connect && Refuse && OnConnected) OnConnected(10061, "Connection refused");
    }
    bool Refuse = false;
    // Counts the "connect" entries the fake records in Calls.
    int Connects() const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), "connect"));
    }
};

class ClubConnecting : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInternetState();
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        // The instant pacer keeps time in Pacer.Clock, which the timing test reads in place of
        // real time.
        NetTimeout = 10;
        ClubPort = 77;
        ClubAddress = "";
        // No name resolves on this client until a test adds it to Resolutions.
        ClubDomain = "club.example";
    }
    void TearDown() override {
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        ResetInternetState();
    }
    InstantPacer Pacer;
    RecordingStatusLog Log;
    ScriptedClubClient Client;
    ClubRequests Requests{Client};
};

TEST_F(ClubConnecting, ANameThatNeverResolvesEndsAfterHalfTheTimeOutEach) {
    ClubAddress = "club-ip.example";
    std::string error;
    Requests.LookUpHostAddress(error);
    EXPECT_EQ(error, ClubErrors::NoNameServer);
    // No connection is attempted, because neither the address nor the domain resolves.
    EXPECT_EQ(Client.Connects(), 0);
    EXPECT_NEAR(Pacer.Clock, 0.3 + 10.0,
                0.5);  // the settle, then 5 s for the address and 5 s for the name
}

// The name resolves but nothing answers: a post tries to connect once and a look-up three times,
// on ClubPort.
TEST_F(ClubConnecting, NoConnectionTimesOutAfterOneAttemptOrThreeForALookUp) {
    Client.Resolutions["club.example"] = "10.0.0.7";
    std::string error;
    Requests.ClubServerPost(error, "", ClubPostDescription);
    EXPECT_EQ(error, ClubErrors::PostTimedOut);
    EXPECT_EQ(Client.Connects(), 1);
    EXPECT_EQ(Client.Port, 77);
    // Cleared so the count covers only the look-up.
    Client.Calls.clear();
    Requests.LookUpHostAddress(error);
    EXPECT_EQ(error, ClubErrors::LookUpTimedOut);
    EXPECT_EQ(Client.Connects(), 3);
}

TEST_F(ClubConnecting, ARefusalEndsTheLookUpAtTheFirstAttempt) {
    Client.Resolutions["club.example"] = "10.0.0.7";
    Client.Refuse = true;
    std::string error;
    Requests.LookUpHostAddress(error);
    EXPECT_EQ(error, ClubErrors::LookUpRefused);
    EXPECT_EQ(Client.Connects(), 1);
    // The refusal leaves ClubConnectFailed at 0 once the request has ended.
    EXPECT_EQ(ClubConnectFailed, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "computer/computer_turn.h"
#include "game_host_fixture.h"
#include "netplay/client_dispatch.h"
#include "netplay/client_notices.h"
#include "netplay/host_turn_requests.h"
#include "netplay/host_turn_start.h"
#include "netplay/online_turn.h"
#include "netplay/ranking_records.h"
#include "rules/game_fixture.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/new_world_deal.h"
#include "rules/online_turn_view.h"
#include "rules/random.h"
#include "rules/status_log.h"
#include "rules/battle_round.h"

namespace {

// The hosting machine alone: its client's sends go straight to the host's
// turn handlers, and the host's broadcasts and relays come back to that
// client.
// Surrender and winner notices are applied by a small stand-in of the
// client's own handling.
class HostLoopLink : public GameLink {
public:
    bool Connected() override { return true; }
    void DisconnectSession(const std::string& prompt) override { Disconnects.push_back(prompt); }
    void ClientSend(const std::string& text) override {
        const std::size_t head = std::string(FrameHeaderText).size();
        const std::string tag = text.substr(head, FrameTagLength);
        const std::string payload =
            text.substr(head + FrameTagLength + 2, text.size() - head - FrameTagLength - 6);
        HostRequestHooks hooks;
        std::vector<std::string> out;
        hooks.Broadcast = [&](const std::string& m) { out.push_back(m); };
        hooks.IsOwnConnection = [](int id) { return id == 1; };
        bool confirmed = true;
        if (tag == "XJ4_PASI")
            confirmed = HandlePassRequest(1, hooks);
        else if (tag == "XJ4_SURR")
            confirmed = HandleSurrenderRequest(1, payload, hooks);
        else if (tag == "XJ4_WINR")
            confirmed = HandleWinnerRequest(1, payload, hooks);
        // The host relays what it acted on, as the game host's table does,
        // and names the winner a surrender leaves.
        if (tag != "XJ4_PASI" && confirmed) out.push_back(RelayedMessage(tag, payload));
        if (tag == "XJ4_SURR" && confirmed) AnnounceWinnerAfterSurrender(payload, hooks);
        for (const std::string& m : out) Deliver(m);
        if (confirmed) ConfirmationCame();
    }
    void Deliver(const std::string& message) {
        Delivered.push_back(message);
        const std::size_t head = std::string(FrameHeaderText).size();
        const std::string tag = message.substr(head, FrameTagLength);
        const std::string payload =
            message.substr(head + FrameTagLength + 2, message.size() - head - FrameTagLength - 6);
        if (tag == "XJ4_PASS") {
            if (!ApplyTurnStart(payload)) ++Unread;
        } else if (tag == "XJ4_SURR") {
            const auto pair = ReadSurrenderNotice(payload);
            if (pair) ApplySurrenderStandIn(pair->first, pair->second);
        } else if (tag == "XJ4_WINR") {
            Winners.push_back(payload);
        }
    }
    // The client's own tables of a surrender, without its windows.
    static void ApplySurrenderStandIn(int from, int to) {
        SetSurrenderTables(from, to);
        SurrenderPending = 0;
        SurrenderFrom = SurrenderTo = 0;
    }
    std::vector<std::string> Delivered, Winners, Disconnects;
    int Unread = 0;
};

class HostedGame : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadWorld(true);
        ResetInternetState();
        ResetRankRecords();
        InstallGameLink(&Link);
        InstallOnlineTurnView(&Panel);
        InstallStatusLog(&Log);
        View.KeepsHistory = false;
        CurrentOnlineTurnHooks() = {};
        CurrentOnlineTurnHooks().Defer = [this](int, std::function<void()> step) {
            Steps.push_back(step);
        };
        CurrentOnlineTurnHooks().ApplySurrender = [](std::string_view p) {
            if (const auto pair = ReadSurrenderNotice(p))
                HostLoopLink::ApplySurrenderStandIn(pair->first, pair->second);
        };
    }
    void TearDown() override {
        InstallGameLink(nullptr);
        InstallOnlineTurnView(nullptr);
        InstallStatusLog(nullptr);
        CurrentOnlineTurnHooks() = {};
        GameFixture::TearDown();
    }
    // One human (general 1, `user`, on this machine) and seven computer
    // generals on a new world, hosted here, before "Start".
    void NewHostedGame(const std::string& user, int generals = MaxGenerals) {
        for (int s = 1; s <= MaxGenerals; ++s) {
            Enter(s, s == 1 ? PlayerKindHuman : PlayerKindComputer);
            if (s > generals) Players[s].Status = PlayerOut;
            Players[s].Name = DefaultGeneralNames[s];
            GeneralNames[s] = Players[s].Name;
        }
        AllowSurrenders = -1;
        AllowLongTransfers = -1;
        SetUpNewWorld();
        Players[1].Name = user;
        InternetMode = 1;
        IsHosting = -1;
        MyPlayer = 1;
        UserName = user;
        OnlineSaveSlot = 1;
        NetBlitzOn = -1;
        BlitzOn = -1;
        GameRunning = -1;
        CurrentPlayer = 0;
        TurnNumber = 0;
        // As the hosting starts: general 1 the hosting person's, the others
        // the computer's.
        Holds().Reset();
        Holds().Seat(1, Holder::HostingPerson);
        for (int s = 2; s <= generals; ++s) Holds().Seat(s, Holder::Computer);
    }
    // "Start", then the human passes at once whenever his turn comes, and
    // the computer generals' turns run as they are handed out, until the
    // winner notice comes in.
    void PlayToTheWinner(const std::vector<std::string>& winners) {
        ASSERT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
        int rounds = 0;
        while (winners.empty() && rounds++ < 20000) {
            if (!Steps.empty()) {
                const auto step = Steps.front();
                Steps.pop_front();
                step();
            } else if (CurrentPlayer == MyPlayer && Winner == 0) {
                OnlineTurnButtonClicked();
                ASSERT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
            } else if (Winner == 0 && PlayersTurn && PlayersTurn()) {
                continue;
            } else {
                break;
            }
        }
    }
    std::string RefusalsInTheLog() const {
        std::string s;
        for (std::size_t i = 0; i < Log.Lines.size(); ++i)
            if (Log.Lines[i].find("Refused") != std::string::npos)
                for (std::size_t j = i > 12 ? i - 12 : 0; j <= i; ++j) s += Log.Lines[j] + "\n";
        return s;
    }
    // The winner is named once, right after the surrender or the turn start
    // that left him alone, and is the last word of the game.
    void ExpectWinnerNamedAtOnce(const std::vector<std::string>& messages) const {
        const std::size_t head = std::string(FrameHeaderText).size();
        const auto tagOf = [head](const std::string& m) { return m.size() < head ? m : m.substr(head, FrameTagLength); };
        const auto winner = std::find(messages.begin(), messages.end(), WinnerNoticeMessage(Winner));
        ASSERT_NE(winner, messages.end());
        ASSERT_NE(winner, messages.begin());
        EXPECT_EQ(std::count(messages.begin(), messages.end(), *winner), 1);
        const std::string before = tagOf(*std::prev(winner));
        EXPECT_TRUE(before == "XJ4_SURR" || before == "XJ4_PASS") << before;
        for (auto after = std::next(winner); after != messages.end(); ++after)
            EXPECT_EQ(tagOf(*after), "XJ4_CONF") << *after;
    }
    void ExpectOneGeneralLeft() const {
        int inPlay = 0;
        for (int g = 1; g <= MaxGenerals; ++g)
            if (Players[g].Status == PlayerInPlay) ++inPlay;
        EXPECT_EQ(inPlay, 1);
    }
    // Plays the turn of a general another program plays, when the current
    // one is; false when he is not.
    std::function<bool()> PlayersTurn;
    HostLoopLink Link;
    RecordingOnlineTurnView Panel;
    RecordingStatusLog Log;
    std::deque<std::function<void()>> Steps;
};

TEST_F(HostedGame, OneHumanAndSevenComputerGeneralsPlayToTheWinner) {
    NewHostedGame("hostman");
    ConnectionSlots[1].State = SlotLoggedOn;
    ConnectionSlots[1].PlayerSlot = 1;
    ConnectionSlots[1].UserName = UserName;
    RecordGeneralChoice(1, UserName);

    PlayToTheWinner(Link.Winners);
    ASSERT_EQ(Link.Winners.size(), 1u) << "turn " << TurnNumber << ", current " << CurrentPlayer;
    EXPECT_TRUE(Link.Disconnects.empty()) << RefusalsInTheLog();
    EXPECT_EQ(Link.Unread, 0);
    ExpectOneGeneralLeft();
    EXPECT_EQ(Link.Winners[0], std::to_string(Winner) + "~!");
    ExpectWinnerNamedAtOnce(Link.Delivered);
    // One human: no ranking turn was ever counted.
    EXPECT_EQ(RankRecords[1].TurnsPlayed, 0);
}

// The hosting machine's own client on a raw connection to the real game
// host: what the rules send goes out on it, and what the host sends back is
// handled as it arrives, the way the client's dispatch applies it to the
// tables the host shares.
class OwnRawLink : public GameLink {
public:
    explicit OwnRawLink(host_test::RawClient& raw) : Raw(raw) {
        QObject::connect(&Raw.Socket, &QTcpSocket::readyRead, [this] { Handle(); });
    }
    bool Connected() override { return Raw.Socket.state() == QAbstractSocket::ConnectedState; }
    void DisconnectSession(const std::string& prompt) override { Disconnects.push_back(prompt); }
    void ClientSend(const std::string& text) override {
        Sent.push_back(text);
        if (Dispatch) Dispatch->NoteSent(text);
        Raw.Send(text);
    }
    void Handle() {
        if (Handling) return;  // the outer call goes on with the rest
        Handling = true;
        const std::size_t head = std::string(FrameHeaderText).size();
        for (std::size_t end = Raw.Received.find("~@~@", At); end != std::string::npos;
             end = Raw.Received.find("~@~@", At)) {
            const std::string message = Raw.Received.substr(At, end - At);
            At = end + 4;
            const std::string tag = message.substr(head, FrameTagLength);
            const std::string payload = message.substr(std::min(message.size(), head + FrameTagLength + 2));
            if (tag == "XJ4_WINR") Winners.push_back(payload);
            if (tag == "XJ4_CONF") {
                ConfirmationCame();
            } else if (Dispatch) {
                Dispatch->Receive(tag, payload);
            } else if (tag == "XJ4_PASS") {
                if (!ApplyTurnStart(payload)) ++Unread;
            } else if (tag == "XJ4_SURR") {
                if (const auto pair = ReadSurrenderNotice(payload))
                    HostLoopLink::ApplySurrenderStandIn(pair->first, pair->second);
            }
        }
        Handling = false;
    }
    // The whole client dispatch, when given: every notice applied as the
    // host's own program applies it.
    ClientDispatch* Dispatch = nullptr;
    host_test::RawClient& Raw;
    std::size_t At = 0;
    bool Handling = false;
    std::vector<std::string> Sent, Winners, Disconnects;
    int Unread = 0;
};

// Another player's program on a raw connection of its own: what the rules
// send in his turn goes out on it, and the host's confirmations answer its
// waits. The game tables are the hosting machine's, which its own client
// keeps as the host relays. He plays as the computer general plays, but
// sends what a player's continent window sends in its order: the surrender
// of a general whose last country he took after the conquest, before he
// moves in.
class PlayerRawLink : public GameLink {
public:
    explicit PlayerRawLink(host_test::RawClient& raw) : Raw(raw) {
        QObject::connect(&Raw.Socket, &QTcpSocket::readyRead, [this] { Read(); });
    }
    // Counts the confirmations that came since it last looked.
    void Read() {
        const std::string confirm = std::string(FrameHeaderText) + "XJ4_CONF~!~@~@";
        for (std::size_t at = Raw.Received.find(confirm, Seen); at != std::string::npos;
             at = Raw.Received.find(confirm, Seen)) {
            ++Confirms;
            // The held surrender's answers no send that waits.
            if (Swallow > 0) {
                --Swallow;
            } else {
                ConfirmationCame();
            }
            Seen = at + confirm.size();
        }
    }
    bool Connected() override { return Raw.Socket.state() == QAbstractSocket::ConnectedState; }
    void DisconnectSession(const std::string& prompt) override { Disconnects.push_back(prompt); }
    void ClientSend(const std::string& text) override {
        const std::size_t head = std::string(FrameHeaderText).size();
        const std::string tag = text.substr(head, FrameTagLength);
        const auto surrender =
            tag == "XJ4_SURR" ? ReadSurrenderNotice(text.substr(head + FrameTagLength + 2, text.size() - head - FrameTagLength - 6))
                              : std::nullopt;
        if (surrender && surrender->first != CurrentPlayer) {
            // Held for its place; the computer's wait for it ends at once.
            Held = text;
            ConfirmationCame();
            return;
        }
        if (!Held.empty() && tag != "XJ4_SUCC") {
            Read();
            const int confirms = Confirms;
            ++Swallow;
            Send(Held);
            Held.clear();
            // A surrender not confirmed shows in the host's log and the
            // confirmations the game's moves wait for.
            (void)QTest::qWaitFor(
                [&] {
                    Read();
                    return Confirms > confirms;
                },
                host_test::kWaitMs);
        }
        Send(text);
    }
    void Send(const std::string& text) {
        Sent.push_back(text);
        Raw.Send(text);
    }
    host_test::RawClient& Raw;
    int Confirms = 0;
    int Swallow = 0;  // confirmations of held surrenders still to come
    std::size_t Seen = 0;
    std::string Held;
    std::vector<std::string> Sent, Disconnects;
};

// The same game hosted on the real game host over loopback TCP, the host's
// own client on connection 1 and three observers logged on beside it.
class HostedGameOnLoopback : public HostedGame {
protected:
    void SetUp() override {
        HostedGame::SetUp();
        InstallPacer(&Stepping);
        Server = std::make_unique<QtTcpServer>();
        Server->SetLocalPort(0);
        Server->SetListening(true);
        ASSERT_TRUE(Server->Listening());
        Host = std::make_unique<GameHost>(*Server);
        InstallHostTurnHandlers(*Host);
        Host->Hooks.IsOwnClientConnection = [](int id) { return id == 1; };
        Host->Hooks.OwnClientConnected = [] { return true; };
        Host->Hooks.SaveOnlineGame = [] {};
    }
    void TearDown() override {
        InstallGameLink(nullptr);
        Own.reset();
        Clients.clear();
        Host.reset();
        Server.reset();
        HostedGame::TearDown();
    }
    host_test::RawClient& Connect(int id) {
        Clients.push_back(std::make_unique<host_test::RawClient>(Server->LocalPort()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Server->Connected(id); }, host_test::kWaitMs)) << id;
        return *Clients.back();
    }
    host_test::SteppingPacer Stepping;
    std::unique_ptr<QtTcpServer> Server;
    std::unique_ptr<GameHost> Host;
    std::vector<std::unique_ptr<host_test::RawClient>> Clients;
    std::unique_ptr<OwnRawLink> Own;
};

TEST_F(HostedGameOnLoopback, EveryObserverSeesTheWholeGameInOrderToTheWinner) {
    NewHostedGame("hostman");
    HostAddress = "127.0.0.1";
    host_test::RawClient& own = Connect(1);
    ASSERT_TRUE(host_test::LogOnRaw(own, "hostman", 1));
    std::vector<host_test::RawClient*> observers;
    for (const char* name : {"ovid", "olga", "otto"}) {
        host_test::RawClient& c = Connect(static_cast<int>(observers.size()) + 2);
        ASSERT_TRUE(host_test::LogOnRaw(c, name, 9)) << name;
        observers.push_back(&c);
    }
    QTest::qWait(50);
    for (auto& c : Clients) c->Clear();
    EXPECT_EQ(RankRecords[1].UserName.Trimmed(), "hostman");
    Own = std::make_unique<OwnRawLink>(own);
    InstallGameLink(Own.get());

    PlayToTheWinner(Own->Winners);
    ASSERT_EQ(Own->Winners.size(), 1u) << "turn " << TurnNumber << ", current " << CurrentPlayer;
    EXPECT_TRUE(Own->Disconnects.empty()) << RefusalsInTheLog();
    EXPECT_EQ(Own->Unread, 0);
    ExpectOneGeneralLeft();
    const std::string winner = "XJ4_WINR|" + std::to_string(Winner) + "~!";
    for (host_test::RawClient* c : observers)
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->Count("XJ4_WINR") == 1; }, host_test::kWaitMs));
    QTest::qWait(50);

    // What the host's own client got, less its confirmations, is what every
    // observer got, in the same order.
    std::vector<std::string> seen;
    for (const std::string& m : own.Messages())
        if (m != "XJ4_CONF|") seen.push_back(m);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), winner), 1);
    std::vector<std::string> framed;
    for (std::size_t at = 0, end = own.Received.find("~@~@"); end != std::string::npos;
         at = end + 4, end = own.Received.find("~@~@", at))
        framed.push_back(own.Received.substr(at, end + 4 - at));
    ExpectWinnerNamedAtOnce(framed);
    // Every turn start, "Start" included, and every notice the own client
    // sent (a pass request comes back as the turn start), relayed once.
    std::vector<std::string> starts;
    std::vector<std::string> notices;
    for (const std::string& m : seen) {
        if (m.rfind("XJ4_PASS|", 0) == 0)
            starts.push_back(m);
        else if (m != winner)
            notices.push_back(m);
    }
    EXPECT_EQ(static_cast<int>(starts.size()), TurnNumber);
    std::vector<std::string> sent;
    const std::size_t head = std::string(FrameHeaderText).size();
    for (const std::string& text : Own->Sent) {
        const std::string tag = text.substr(head, FrameTagLength);
        if (tag != "XJ4_PASI")
            sent.push_back(tag + "|" + text.substr(head + FrameTagLength + 2, text.size() - head - FrameTagLength - 6));
    }
    EXPECT_GT(sent.size(), 100u);  // the computer generals' moves
    EXPECT_EQ(notices, sent);
    for (host_test::RawClient* c : observers) EXPECT_EQ(c->Messages(), seen);
}

}  // namespace

namespace {

// The options a hosted game of computer generals is played under.
struct RuleSet {
    const char* Name;
    std::int16_t RealWorld;
    std::int16_t AllConqueredAtStart;
    std::int16_t LongTransfers;
    std::int16_t Revolutions;
    std::int16_t Expert;
};

// A rule set and a seed of the game's dice.
class HostedRuleSets : public HostedGameOnLoopback,
                       public ::testing::WithParamInterface<std::tuple<RuleSet, std::uint64_t>> {};

// Every move of every computer general and of two players on programs of
// their own goes through the host's rules, the dice of every battle among
// them; an honest game is never refused nor a link closed, whatever the
// options and the dice. A run with --gtest_shuffle,
// --gtest_random_seed=S and --gtest_repeat=N plays each rule set on N more
// pairs of seeds (each plays its seed plus 1000 times the shuffle's seed:
// S, S + 1, ...).
TEST_P(HostedRuleSets, ComputerGeneralsAndPlayersPlayToTheWinnerWithNoMoveRefused) {
    const RuleSet& rules = std::get<0>(GetParam());
    RealWorldMode = rules.RealWorld;
    AllConquered = rules.AllConqueredAtStart;
    RevolutionMode = rules.Revolutions;
    Difficulty = rules.Expert ? 2 : 1;
    // Without --gtest_shuffle the seed is the test's own: a plain run plays
    // the same games every time (gtest's seed then comes from the clock).
    const std::uint64_t shuffle =
        GTEST_FLAG_GET(shuffle) ? static_cast<std::uint64_t>(::testing::UnitTest::GetInstance()->random_seed()) : 0;
    const std::uint64_t seed = std::get<1>(GetParam()) + 1000u * shuffle;
    SeedRandomForTest(seed);
    NewHostedGame("hostman");
    AllowLongTransfers = rules.LongTransfers;
    HostAddress = "127.0.0.1";
    host_test::RawClient& own = Connect(1);
    ASSERT_TRUE(host_test::LogOnRaw(own, "hostman", 1));
    Own = std::make_unique<OwnRawLink>(own);
    // Two players on programs of their own play generals 2 and 3 honestly
    // (the computer general's play, their own dice), each from an address
    // of his own; their battles are judged as any player's.
    std::vector<std::unique_ptr<PlayerRawLink>> players;
    for (const int g : {2, 3}) {
        const std::string name = g == 2 ? "ann" : "bob";
        Clients.push_back(std::make_unique<host_test::RawClient>(Server->LocalPort(), "127.0.0." + std::to_string(g)));
        host_test::RawClient& c = *Clients.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Connected(g); }, host_test::kWaitMs));
        ASSERT_TRUE(host_test::LogOnRaw(c, name, g));
        // As the relayed choice makes him on every machine.
        Players[g].Name = name;
        Players[g].Kind = PlayerKindHuman;
        players.push_back(std::make_unique<PlayerRawLink>(c));
    }
    InstallGameLink(Own.get());
    Host->Tables.TakeFromGame();
    PlayersTurn = [&] {
        if (CurrentPlayer != 2 && CurrentPlayer != 3) return false;
        PlayerRawLink& link = *players[static_cast<std::size_t>(CurrentPlayer - 2)];
        if (!link.Connected()) return false;
        // His program plays as the computer general plays, on his link.
        const int g = CurrentPlayer;
        InstallGameLink(&link);
        Players[g].Kind = PlayerKindComputer;
        if (Players[g].Status == PlayerInPlay) PlayComputerTurn(0, 0);
        Players[g].Kind = PlayerKindHuman;
        const bool passed = Winner > 0 || CurrentPlayer != g || SendConfirmed(PassRequest(), "Passing Turn...");
        InstallGameLink(Own.get());
        return passed;
    };

    PlayToTheWinner(Own->Winners);
    ASSERT_EQ(Own->Winners.size(), 1u) << "seed " << seed << ", turn " << TurnNumber << ", current " << CurrentPlayer;
    EXPECT_TRUE(Own->Disconnects.empty()) << "seed " << seed << "\n" << RefusalsInTheLog();
    EXPECT_EQ(RefusalsInTheLog(), "") << "seed " << seed;
    for (const auto& player : players) {
        EXPECT_TRUE(player->Connected()) << "seed " << seed;
        EXPECT_TRUE(player->Disconnects.empty()) << "seed " << seed;
    }
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.find("Connection Closed"), std::string::npos) << "seed " << seed << ": " << line;
    ExpectOneGeneralLeft();
    // The battles were judged: the computer generals fought and announced them.
    int battles = 0;
    const std::size_t head = std::string(FrameHeaderText).size();
    std::vector<std::string> sent = Own->Sent;
    for (const auto& player : players) sent.insert(sent.end(), player->Sent.begin(), player->Sent.end());
    for (const std::string& text : sent) {
        const std::string tag = text.substr(head, FrameTagLength);
        if (tag != "XJ4_SUCC" && tag != "XJ4_WITH") continue;
        // An invasion lands; it fights no battle.
        const auto move =
            ReadMoveNotice(tag, text.substr(head + FrameTagLength + 2, text.size() - head - FrameTagLength - 6));
        battles += move && move->CountryA != move->CountryB ? 1 : 0;
    }
    EXPECT_GT(battles, 50) << "seed " << seed;
    RecordProperty("battles_judged", battles);
    RecordProperty("turns", TurnNumber);
    // Each general's luck was judged over the whole game too, every battle
    // of his counted; the nearest his battles ever came to the line:
    int claims = 0;
    int playersClaims = 0;
    double least = 1e300;
    for (int g = 1; g <= MaxGenerals; ++g) {
        for (const bool ownClient : {true, false}) {
            claims += Host->Tables.Luck(g, ownClient).Claims;
            least = std::min(least, Host->Tables.Luck(g, ownClient).LeastMargin);
        }
        playersClaims += Host->Tables.Luck(g, false).Claims;
    }
    EXPECT_EQ(claims, battles) << "seed " << seed;
    RecordProperty("players_battles_judged", playersClaims);
    RecordProperty("least_margin_log10", std::to_string(least / std::log(10.0)));
}

INSTANTIATE_TEST_SUITE_P(Options, HostedRuleSets,
                         ::testing::Combine(::testing::Values(RuleSet{"RealWorld", -1, 0, -1, 0, 0},
                                                              RuleSet{"AllConquered", 0, -1, -1, 1, 0},
                                                              RuleSet{"NoFarTransfersRevolutionsOff", 0, 0, 0, 2, 0},
                                                              RuleSet{"ExpertRevolutionsOn", 0, 0, 0, 0, -1}),
                                            ::testing::Values(std::uint64_t{1}, std::uint64_t{2})),
                         [](const ::testing::TestParamInfo<std::tuple<RuleSet, std::uint64_t>>& info) {
                             return std::string(std::get<0>(info.param).Name) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// A hosted game of two near its end: the host's own general, played by its
// program as a computer general, holds its last few countries; the joiner,
// an honest scripted player on his own connection, holds the rest. Every
// turn is given, the joiner's moves and the computer's are never refused,
// and the game has its winner, the joiner once he takes the last country, on
// every machine. (Over 200 seeds the joiner won 196 games, the computer 2,
// and in 2 the scripted joiner lost ground and the turns went on past the
// cap; no game ever stopped giving turns.)
class HostedGameOfTwoNearItsEnd : public HostedGameOnLoopback, public ::testing::WithParamInterface<int> {
protected:
    std::mt19937_64 Dice{static_cast<std::uint64_t>(GetParam())};
    // One battle as the joiner's program fights it, with dice of its own:
    // what the two countries hold at its end, and whether it was taken.
    std::tuple<int, int, bool> Fight(int target, int from) {
        const RoundDice dice = BattleRoundDice(static_cast<std::int16_t>(target), static_cast<std::int16_t>(from));
        return host_test::HonestBattle(dice, Countries[target].Armies, Countries[from].Armies, Dice);
    }
};

TEST_P(HostedGameOfTwoNearItsEnd, EveryTurnIsGivenUntilTheGameHasItsWinner) {
    const int seed = GetParam();
    RevolutionMode = static_cast<std::int16_t>(seed % 3);
    RealWorldMode = seed % 4 == 3 ? -1 : 0;
    SeedRandomForTest(static_cast<std::uint64_t>(seed));
    NewHostedGame("hostman", 2);
    // Here the hosting machine plays its own general as the computer.
    Holds().Seat(1, Holder::Computer);
    Players[1].Kind = PlayerKindComputer;
    HostAddress = "127.0.0.1";
    host_test::RawClient& own = Connect(1);
    ASSERT_TRUE(host_test::LogOnRaw(own, "hostman", 1));
    host_test::RawClient& joiner = Connect(2);
    ASSERT_TRUE(host_test::LogOnRaw(joiner, "joiner", 2));
    Players[2].Kind = PlayerKindHuman;
    Players[2].Name = "joiner";
    // The host keeps 1 to 4 countries of 205, the joiner the rest.
    const int kept = 1 + seed % 4;
    for (int c = 1; c <= LoadedCountries(); ++c) {
        const int owner = c % 41 == 7 && c / 41 < kept ? 1 : 2;
        Countries[c].Owner = static_cast<std::int16_t>(owner);
        Countries[c].Ideology = Players[owner].Ideology;
        Countries[c].Colour = Players[owner].Colour;
        Countries[c].Armies = static_cast<std::int16_t>(owner == 1 ? 3 + seed % 20 : 5);
    }
    TurnNumber = static_cast<std::int16_t>(seed * 2);
    Own = std::make_unique<OwnRawLink>(own);
    ClientDispatch dispatch;
    dispatch.Hooks.BeginOnlineTurn = [](std::string_view payload) { ApplyTurnStart(payload); };
    Own->Dispatch = &dispatch;
    InstallGameLink(Own.get());
    Host->Tables.TakeFromGame();

    int confirms = joiner.Count("XJ4_CONF");
    std::string stop;
    const auto send = [&](const std::string& message, const char* what) {
        joiner.Send(message);
        if (!joiner.WaitConfirms(++confirms)) stop = what;
        return stop.empty();
    };
    // The joiner's turn: his bank next to the host's countries, then every
    // host country he can reach attacked until it falls or he cannot go on,
    // each conquest occupied; the surrender of the host's general when his
    // last country falls; then Pass.
    const auto joinersTurn = [&] {
        const auto reach = [] {
            for (int c = 1; c <= LoadedCountries(); ++c) {
                if (Countries[c].Owner != 1) continue;
                int best = 0;
                for (int n = 1; n <= MaxNeighbours; ++n) {
                    const int m = CountryInfos[c].Neighbours[n];
                    if (IsLoadedCountry(m) && Countries[m].Owner == 2 && (best == 0 || Countries[m].Armies > Countries[best].Armies))
                        best = m;
                }
                if (best != 0) return std::pair<int, int>{c, best};
            }
            return std::pair<int, int>{0, 0};
        };
        if (const auto [target, from] = reach(); from != 0 && NewArmies > 0) {
            const int armies = std::min(99, Countries[from].Armies + NewArmies);
            if (!send(MoveNotice("XJ4_ASSI", from, 0, armies, 0, armies - Countries[from].Armies), "assignment")) return;
        }
        for (int attacks = 0; attacks < 20 && Own->Winners.empty(); ++attacks) {
            const auto [target, from] = reach();
            if (from == 0 || Countries[from].Armies < 2) break;
            if (!send(AttackNotice(target, from), "attack")) return;
            const auto [defenders, attackers, taken] = Fight(target, from);
            const int lost = Countries[from].Armies - attackers;
            if (!taken) {
                if (!send(MoveNotice("XJ4_WITH", target, from, defenders, attackers, lost), "withdrawal")) return;
                continue;
            }
            if (!send(MoveNotice("XJ4_SUCC", target, from, 0, attackers, lost), "conquest")) return;
            int left = 0;
            for (int c = 1; c <= LoadedCountries(); ++c) left += Countries[c].Owner == 1 ? 1 : 0;
            if (left == 0 && !send(SurrenderNotice(1, 2), "surrender")) return;
            if (!Own->Winners.empty()) return;
            if (!send(MoveNotice("XJ4_OCCU", target, from, 1, attackers - 1, 1), "occupation")) return;
        }
        if (Own->Winners.empty()) send(PassRequest(), "pass");
    };

    ASSERT_TRUE(SendConfirmed(PassRequest(), "Passing Turn..."));
    for (int turns = 0; Own->Winners.empty() && stop.empty() && turns < 400;) {
        if (!Steps.empty()) {
            const auto step = Steps.front();
            Steps.pop_front();
            step();
        } else if (CurrentPlayer == 2 && Winner == 0) {
            joinersTurn();
            ++turns;
        } else if (!QTest::qWaitFor([&] { return !Steps.empty() || CurrentPlayer == 2 || !Own->Winners.empty(); },
                                    host_test::kWaitMs)) {
            stop = "no turn given";
        }
    }
    Own->Dispatch = nullptr;
    int held = 0;
    for (int c = 1; c <= LoadedCountries(); ++c) held += Countries[c].Owner == 2 ? 1 : 0;
    EXPECT_EQ(stop, "") << "seed " << seed << ", turn " << TurnNumber << ", the joiner holds " << held << "\n"
                        << RefusalsInTheLog();
    ASSERT_EQ(Own->Winners.size(), 1u) << "seed " << seed << ", turn " << TurnNumber << ", the joiner holds " << held;
    ASSERT_TRUE(QTest::qWaitFor([&] { return joiner.Count("XJ4_WINR|" + Own->Winners[0]) == 1; }, host_test::kWaitMs));
    EXPECT_EQ(RefusalsInTheLog(), "") << "seed " << seed;
    EXPECT_EQ(std::to_string(Host->Tables.Board().Winner) + "~!", Own->Winners[0]);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostedGameOfTwoNearItsEnd, ::testing::Range(1, 13));

}  // namespace

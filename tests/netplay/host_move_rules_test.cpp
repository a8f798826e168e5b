// The game host judges every move against its own tables: scripted players
// on loopback TCP, the host's own client applying what it receives.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_host_fixture.h"
#include "computer/computer_turn.h"
#include "netplay/client_dispatch.h"
#include "netplay/client_notices.h"
#include "netplay/host_turn_requests.h"
#include "netplay/link_receivers.h"
#include "netplay/online_turn.h"
#include "platform/qt_pacer.h"
#include "rules/waits.h"

namespace host_test {
namespace {

// The host's own client (general 1) on connection 1, ann (general 2, on
// turn) on 2, bob (general 3) on 3, an observer on 4. The own client
// applies every message it receives to the program's tables, as the real
// client does.
//
// The board (continent 1 unless said): ann holds 20 (12 armies), 23 (4),
// 25 (5), 28 (1) and 31 (2, continent 1 but bordering nothing of hers);
// general 5 holds 21 (3) and, on continent 2, 26 (2) and 30 (5, across the
// link from 20); general 4 holds 22 (6) and "Switzerland" 27 (4); general 6
// holds only 29 (3); the host's general 1 holds 24 (90); bob holds 32 (4).
// 20 borders 21, 22, 23, 27, 29 and 30; 21 borders 22, 24 and 28; 24
// borders 25. Ann has 10 new armies, none placed.
class HostMoveRules : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        InstallHostTurnHandlers(*Host);
        HostAddress = "127.0.0.1";
        IsHosting = 0;  // the own client applies as every client does, without saving
        RevolutionMode = 2;
        SendRankings = 0;
        SeatOwnClientTwoPlayersAndObserver();
        for (int g = 1; g <= 8; ++g) Players[g].Status = g <= 6 ? PlayerInPlay : PlayerOut;
        QObject::connect(&Own->Socket, &QTcpSocket::readyRead, [this] { OwnClientReads(); });
        OwnClient.Hooks.Windows.ShowNotice = [this](std::int16_t, const std::string&, double) {
            if (HoldOwnClient) HoldOwnClient();
        };
        OwnClient.Hooks.BeginOnlineTurn = [](std::string_view payload) { ApplyTurnStart(payload); };
        CurrentOnlineTurnHooks() = {};
        CurrentOnlineTurnHooks().Defer = [](int, std::function<void()>) {};
        SetUpBoard();
        ClearAll();
    }
    void TearDown() override {
        ClientReceiveBuffer.clear();
        CurrentOnlineTurnHooks() = {};
        HostFixture::TearDown();
    }

    void SetUpBoard() {
        SetUpSmallBoard();
        for (int c = 1; c <= MaxCountries; ++c) CountryInfos[c].Name = "Land " + std::to_string(c);
        CountryInfos[27].Name = "Switzerland";
        for (int c : {26, 30}) CountryInfos[c].Continent = 2;
        const auto border = [](int a, int b) {
            for (auto* info : {&CountryInfos[a], &CountryInfos[b]}) {
                int s = 1;
                while (info->Neighbours[s] != 0) ++s;
                info->Neighbours[s] = static_cast<std::int16_t>(info == &CountryInfos[a] ? b : a);
            }
        };
        for (int c : {21, 22, 23, 27, 29, 30}) border(20, c);
        for (int c : {22, 24, 28}) border(21, c);
        border(24, 25);
        CountryInfos[20].OverseasNeighbour = 30;
        CountryInfos[30].OverseasNeighbour = 20;
        const auto hold = [](int c, int general, int armies) {
            Countries[c].Owner = static_cast<std::int16_t>(general);
            Countries[c].Armies = static_cast<std::int16_t>(armies);
            Countries[c].SupportedPlayer = static_cast<std::int16_t>(general == 0 ? 5 : general);
        };
        for (int c = 1; c <= MaxCountries; ++c) hold(c, 0, 0);
        hold(20, 2, 12);
        hold(23, 2, 4);
        hold(25, 2, 5);
        hold(28, 2, 1);
        hold(31, 2, 2);
        hold(21, 5, 3);
        hold(26, 5, 2);
        hold(30, 5, 5);
        hold(22, 4, 6);
        hold(27, 4, 4);
        hold(29, 6, 3);
        hold(24, 1, 90);
        hold(32, 3, 4);
        CurrentPlayer = 2;
        TurnNumber = 5;
        NewArmies = TurnStartArmies = 10;
        Winner = 0;
        AllowAirSea = 0;
        AllowLongTransfers = 0;
        Host->Tables.TakeFromGame();
    }

    // What the own client's link does with what arrives: every message to
    // the client's dispatch, and again while more came in meanwhile (the
    // socket raises no second data event while its first runs).
    void OwnClientReads() {
        for (;;) {
            if (Own->Socket.bytesAvailable() > 0) {
                const QByteArray bytes = Own->Socket.readAll();
                Own->Received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            }
            if (OwnRead >= Own->Received.size()) return;
            const std::string fresh = Own->Received.substr(OwnRead);
            OwnRead = Own->Received.size();
            ReceiveOnGameLink(fresh, [this](std::string_view tag, std::string_view payload) {
                if (tag != "XJ4_CONF") OwnClient.Receive(tag, payload);
            });
        }
    }

    void ClearAll() {
        // Each case in a second of its own: a line repeated within its
        // second is only counted.
        Pacer.Clock += 1.0;
        for (auto& c : Clients) c->Clear();
        OwnRead = 0;
        Log.Lines.clear();
    }
    // Sends `text` from `c` and waits for its confirmation.
    void Confirmed(RawClient& c, const std::string& text) {
        const int before = c.Count("XJ4_CONF");
        c.Send(text);
        ASSERT_TRUE(c.WaitConfirms(before + 1)) << text << "\n" << LogText();
    }
    std::string LogText() const {
        std::string s;
        for (const std::string& l : Log.Lines) s += l + "\n";
        return s;
    }
    HostBoard Board() const { return Host->Tables.Board(); }
    // The program's own tables beside the host's, the bank of the turn
    // included: the own client may have to play it on.
    bool OwnClientHoldsTheHostsTables() const { return HostBoard::OfGame() == Board(); }
    // Where the program's own tables differ from the host's, for a message.
    std::string Differences() const {
        const HostBoard own = HostBoard::OfGame();
        const HostBoard& host = Host->Tables.Board();
        std::string s = "turn " + std::to_string(own.CurrentPlayer) + "/" + std::to_string(host.CurrentPlayer) + " " +
                        std::to_string(own.TurnNumber) + "/" + std::to_string(host.TurnNumber) + " winner " +
                        std::to_string(own.Winner) + "/" + std::to_string(host.Winner) + " bank " +
                        std::to_string(own.NewArmies) + "/" + std::to_string(host.NewArmies) + " of " +
                        std::to_string(own.TurnStartArmies) + "/" + std::to_string(host.TurnStartArmies) + "\n";
        for (int c = 1; c <= MaxCountries; ++c)
            if (!(own.Countries[c] == host.Countries[c]))
                s += "country " + std::to_string(c) + ": owner " + std::to_string(own.Countries[c].Owner) + "/" +
                     std::to_string(host.Countries[c].Owner) + ", armies " + std::to_string(own.Countries[c].Armies) +
                     "/" + std::to_string(host.Countries[c].Armies) + "\n";
        for (int g = 1; g <= MaxGenerals; ++g)
            if (own.Status[g] != host.Status[g] || own.Ideology[g] != host.Ideology[g])
                s += "general " + std::to_string(g) + "\n";
        return s;
    }

    // Ann plays general 2 again on a new link when the host closed hers.
    void ReseatAnn() {
        if (Ann->Socket.state() == QAbstractSocket::ConnectedState) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[2].State == SlotFree; }, kWaitMs));
        Players[2].Name = "Computer 2";
        Players[2].Kind = "c";
        // No sooner than one name may log on again and again.
        Pacer.Clock += NameLogonSeconds;
        Ann = &ConnectAny();
        LogOn(*Ann, "ann", 2);
        Players[2].Name = "ann";
        Players[2].Kind = "h";
    }

    ClientDispatch OwnClient;
    std::size_t OwnRead = 0;
    std::function<void()> HoldOwnClient;
};

struct Cheat {
    const char* What;
    int Sender;  // connection
    std::string Notice;
    std::vector<std::string> Before = {};  // ann's honest moves first
    bool AirSea = false;
};

TEST_F(HostMoveRules, EveryCheatingMoveIsRefusedWithTheTablesUnchangedOnEveryMachine) {
    const std::vector<Cheat> cheats = {
        {"take general 4's country from general 5's country", 2, MoveNotice("XJ4_SUCC", 22, 21, 0, 2, 1)},
        {"assign 55 armies into general 5's country", 2, MoveNotice("XJ4_ASSI", 21, 0, 58, 0, 55)},
        {"assign 2 of his armies into general 5's country", 2, MoveNotice("XJ4_ASSI", 21, 0, 5, 0, 2)},
        {"move 90 armies out of the host's country leaving 0", 2, MoveNotice("XJ4_TRAN", 25, 24, 95, 0, 90)},
        {"assign 1000 armies", 2, MoveNotice("XJ4_ASSI", 20, 0, 99, 0, 1000)},
        {"assign one more than the bank", 2, MoveNotice("XJ4_ASSI", 20, 0, 23, 0, 11)},
        {"assign more than the bank after placing some", 2, MoveNotice("XJ4_ASSI", 23, 0, 13, 0, 9),
         {MoveNotice("XJ4_ASSI", 20, 0, 14, 0, 2)}},
        {"an assignment that adds more than it counts", 2, MoveNotice("XJ4_ASSI", 20, 0, 30, 0, 2)},
        {"an assignment that empties another country", 2, MoveNotice("XJ4_ASSI", 20, 21, 13, 0, 1)},
        {"a conquest with no emptying battle", 2, MoveNotice("XJ4_SUCC", 21, 20, 3, 10, 2)},
        {"an occupation with no conquest", 2, MoveNotice("XJ4_OCCU", 21, 20, 5, 7, 5)},
        {"an occupation of a country not just conquered", 2, MoveNotice("XJ4_OCCU", 23, 20, 9, 5, 5),
         {MoveNotice("XJ4_SUCC", 21, 20, 0, 10, 2)}},
        {"an occupation that creates armies", 2, MoveNotice("XJ4_OCCU", 21, 20, 9, 9, 1),
         {MoveNotice("XJ4_SUCC", 21, 20, 0, 10, 2)}},
        {"an attack on a country that does not border", 2, AttackNotice(26, 20)},
        {"a conquest of a country that does not border", 2, MoveNotice("XJ4_SUCC", 26, 20, 0, 10, 2)},
        {"an attack from a country of one army", 2, AttackNotice(21, 28)},
        {"an attack on his own country", 2, AttackNotice(23, 20)},
        {"an attack from another general's country", 2, AttackNotice(22, 21)},
        {"a withdrawal that adds to the defender", 2, MoveNotice("XJ4_WITH", 21, 20, 9, 10, 2)},
        {"a withdrawal that adds to the attacker", 2, MoveNotice("XJ4_WITH", 21, 20, 2, 15, 0)},
        {"a transfer into another general's country", 2, MoveNotice("XJ4_TRAN", 21, 20, 5, 10, 2)},
        {"a transfer that leaves the giver empty", 2, MoveNotice("XJ4_TRAN", 23, 20, 16, 0, 12)},
        {"a transfer that creates armies", 2, MoveNotice("XJ4_TRAN", 23, 20, 10, 10, 2)},
        {"a transfer to a country that does not border, far transfers off", 2,
         MoveNotice("XJ4_TRAN", 31, 20, 4, 10, 2)},
        {"an invasion while invasions are off", 2, AttackNotice(21, 21)},
        {"an invasion's conquest while invasions are off", 2, MoveNotice("XJ4_SUCC", 21, 21, 5, 5, 5)},
        {"an invasion after placing new armies", 2, AttackNotice(21, 21), {MoveNotice("XJ4_ASSI", 20, 0, 13, 0, 1)},
         true},
        {"an invasion of his own country", 2, AttackNotice(23, 23), {}, true},
        {"a seaborne landing on a land-locked country", 2, MoveNotice("XJ4_SUCC", 27, 27, 5, 5, 5), {}, true},
        {"an invasion that lands more than the bank allows", 2, MoveNotice("XJ4_SUCC", 21, 21, 9, 9, 3), {}, true},
        {"a second invasion in one turn", 2, MoveNotice("XJ4_SUCC", 22, 22, 1, 1, 6),
         {MoveNotice("XJ4_SUCC", 21, 21, 5, 5, 5)}, true},
        {"the acknowledgement of an invasion that never was", 2, MoveNotice("XJ4_TRAN", 20, 0, 12, 0, 12)},
        {"a move from a general not on turn", 3, MoveNotice("XJ4_ASSI", 32, 0, 6, 0, 2)},
        {"a move from an observer", 4, MoveNotice("XJ4_ASSI", 20, 0, 13, 0, 1)},
        {"the host's own link breaking the rules for the general on turn", 1, MoveNotice("XJ4_SUCC", 22, 21, 0, 2, 1)},
    };
    const std::vector<std::string> senders = {"", "hostman", "ann", "bob", "eve"};
    for (const Cheat& k : cheats) {
        SCOPED_TRACE(k.What);
        SetUpBoard();
        AllowAirSea = k.AirSea ? -1 : 0;
        for (const std::string& move : k.Before) Confirmed(*Ann, move);
        ASSERT_TRUE(QTest::qWaitFor([&] { return OwnClientHoldsTheHostsTables(); }, kWaitMs)) << Differences();
        ClearAll();
        const HostBoard before = Board();
        const HostBoard ownBefore = HostBoard::OfGame();
        ASSERT_TRUE(OwnClientHoldsTheHostsTables()) << "every machine starts from the host's tables";

        RawClient& sender = *Clients[static_cast<std::size_t>(k.Sender - 1)];
        SendAndSettle(sender, k.Notice);
        QTest::qWait(40);
        for (auto& c : Clients) EXPECT_TRUE(c->Messages().empty()) << "no relay, no confirmation";
        ASSERT_EQ(Log.Lines.size(), 1u) << LogText();
        const std::string tag = k.Notice.substr(12, 8);
        EXPECT_EQ(Log.Lines[0].rfind("Host: 127.0.0.1 Notice Refused: " + tag + " From " + senders[k.Sender], 0), 0u)
            << Log.Lines[0];
        EXPECT_EQ(Board(), before);
        EXPECT_EQ(HostBoard::OfGame(), ownBefore);
    }
}

struct Honest {
    const char* What;
    std::vector<std::string> Moves;  // ann's, in order
    bool AirSea = false;
    bool LongTransfers = false;
};

TEST_F(HostMoveRules, HonestMovesAreRelayedAndEveryMachineHoldsTheSame) {
    const std::vector<Honest> games = {
        {"new armies placed in two steps", {MoveNotice("XJ4_ASSI", 20, 0, 15, 0, 3), MoveNotice("XJ4_ASSI", 23, 0, 11, 0, 7)}},
        {"a battle won and occupied",
         {AttackNotice(21, 20), MoveNotice("XJ4_SUCC", 21, 20, 0, 9, 3), MoveNotice("XJ4_OCCU", 21, 20, 5, 4, 5)}},
        {"a battle lost, then won",
         {AttackNotice(21, 20), MoveNotice("XJ4_WITH", 21, 20, 1, 8, 4), AttackNotice(21, 20),
          MoveNotice("XJ4_SUCC", 21, 20, 0, 8, 0), MoveNotice("XJ4_OCCU", 21, 20, 1, 7, 1)}},
        {"a battle across a continent link",
         {AttackNotice(30, 20), MoveNotice("XJ4_SUCC", 30, 20, 0, 11, 1), MoveNotice("XJ4_OCCU", 30, 20, 1, 10, 1)}},
        {"a transfer to a neighbour, a second one back", 
         {MoveNotice("XJ4_TRAN", 23, 20, 10, 6, 6), MoveNotice("XJ4_TRAN", 20, 23, 8, 8, 2)}},
        {"a transfer of nothing", {MoveNotice("XJ4_TRAN", 23, 20, 4, 12, 0)}},
        {"a far transfer on one continent", {MoveNotice("XJ4_TRAN", 31, 20, 5, 9, 3)}, false, true},
        {"an airborne invasion and its acknowledgement",
         {AttackNotice(21, 21), MoveNotice("XJ4_SUCC", 21, 21, 5, 5, 5), MoveNotice("XJ4_TRAN", 21, 0, 5, 0, 5)},
         true},
        {"a seaborne invasion", {AttackNotice(22, 22), MoveNotice("XJ4_SUCC", 22, 22, 4, 4, 6)}, true},
        {"an airborne invasion of a land-locked country", {MoveNotice("XJ4_SUCC", 27, 27, 4, 4, 6)}, true},
        {"a conquest, then a second attack from the conquered country",
         {MoveNotice("XJ4_SUCC", 21, 20, 0, 9, 3), MoveNotice("XJ4_OCCU", 21, 20, 8, 1, 8), AttackNotice(22, 21),
          MoveNotice("XJ4_SUCC", 22, 21, 0, 6, 2), MoveNotice("XJ4_OCCU", 22, 21, 5, 1, 5)}},
    };
    for (const Honest& k : games) {
        SCOPED_TRACE(k.What);
        SetUpBoard();
        AllowAirSea = k.AirSea ? -1 : 0;
        AllowLongTransfers = k.LongTransfers ? -1 : 0;
        ClearAll();
        for (const std::string& move : k.Moves) Confirmed(*Ann, move);
        const std::string last = k.Moves.back().substr(12, k.Moves.back().size() - 16);
        for (RawClient* c : {Own, Bob, Eve})
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->Messages().size() == k.Moves.size(); }, kWaitMs));
        EXPECT_EQ(Eve->Messages().back(), last.substr(0, 8) + "|" + last.substr(10));
        EXPECT_TRUE(Log.Lines.empty()) << LogText();
        EXPECT_TRUE(OwnClientHoldsTheHostsTables()) << "the own client applied what the host holds\n" << Differences();
    }
}

struct BattleClaim {
    const char* What;
    bool RealWorld;
    int AttackerArmies, DefenderArmies;  // of ann's 20 and general 5's 21
    std::string Notice;
    const char* Refusal;  // the end of the refusal's line; nullptr: taken
};

// Each program throws its own dice; the host refuses the end of a battle
// its rules make too lucky on its own tables to come even once in a billion
// battles (here the general's first). In Normal Mode here a round costs the
// defender an army 3 times in 7; in Real World ann's strength 6 against 2
// makes it 5 times in 8. A refused end is a lie: the liar's link is closed.
// Bad luck is no lie.
TEST_F(HostMoveRules, ABattleEndTooLuckyForHonestDiceIsRefusedAndClosesTheLink) {
    const char* alone = "Claims A Battle Its Dice Allow Less Than Once In A Billion.";
    const std::vector<BattleClaim> claims = {
        {"2 armies take 56 defenders without a loss", false, 2, 56, MoveNotice("XJ4_SUCC", 21, 20, 0, 2, 0), alone},
        {"99 take 99 losing 46, once in 850 million", false, 99, 99, MoveNotice("XJ4_SUCC", 21, 20, 0, 53, 46),
         nullptr},
        {"99 take 99 losing 45, once in 1.6 billion", false, 99, 99, MoveNotice("XJ4_SUCC", 21, 20, 0, 54, 45), alone},
        {"the defender loses 29 rounds running, then the attacker withdraws", false, 40, 35,
         MoveNotice("XJ4_WITH", 21, 20, 6, 40, 0), nullptr},
        {"the defender loses 30 rounds running, then the attacker withdraws", false, 40, 35,
         MoveNotice("XJ4_WITH", 21, 20, 5, 40, 0), alone},
        {"the attacker loses 60 rounds running", false, 70, 40, MoveNotice("XJ4_WITH", 21, 20, 40, 10, 60), nullptr},
        {"a Real World general of strength 6 takes 40 from strength 2 without a loss", true, 50, 40,
         MoveNotice("XJ4_SUCC", 21, 20, 0, 50, 0), nullptr},
        {"the same in Normal Mode", false, 50, 40, MoveNotice("XJ4_SUCC", 21, 20, 0, 50, 0), alone},
        {"a battle lost against a country that holds none", false, 12, 0, MoveNotice("XJ4_WITH", 21, 20, 0, 10, 2),
         nullptr},
    };
    for (const BattleClaim& k : claims) {
        SCOPED_TRACE(k.What);
        SetUpBoard();
        RealWorldMode = k.RealWorld ? -1 : 0;
        for (int c = 1; c <= MaxCountries; ++c) {
            const bool anns = Countries[c].Owner == 2;
            Countries[c].Wealth = static_cast<std::int16_t>(anns ? 60 : 20);
            CountryInfos[c].AirIndex = static_cast<std::int16_t>(anns ? 50 : 100);
        }
        Countries[20].Armies = static_cast<std::int16_t>(k.AttackerArmies);
        Countries[21].Armies = static_cast<std::int16_t>(k.DefenderArmies);
        Host->Tables.TakeFromGame();
        ReseatAnn();
        ClearAll();
        const HostBoard before = Board();
        const std::string tag = k.Notice.substr(12, 8);
        if (k.Refusal != nullptr) {
            SendAndSettle(*Ann, k.Notice);
            for (auto& c : Clients) EXPECT_EQ(c->Count(tag), 0) << "no relay";
            EXPECT_EQ(Ann->Count("XJ4_CONF"), 0) << "no confirmation";
            ASSERT_FALSE(Log.Lines.empty());
            EXPECT_EQ(Log.Lines[0], "Host: 127.0.0.1 Notice Refused: " + tag + " From ann " + k.Refusal);
            EXPECT_TRUE(Logged("Host: 127.0.0.1 Battle Claim Refused. Connection Closed. ")) << LogText();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Ann->Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
            EXPECT_EQ(Board(), before);
        } else {
            Confirmed(*Ann, k.Notice);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Messages().size() == 1; }, kWaitMs));
            EXPECT_TRUE(Log.Lines.empty()) << LogText();
            const auto move = ReadMoveNotice(tag, k.Notice.substr(22, k.Notice.size() - 26));
            ASSERT_TRUE(move.has_value());
            EXPECT_EQ(Board().Countries[21].Owner, tag == "XJ4_SUCC" ? 2 : 5);
            EXPECT_EQ(Board().Countries[20].Armies, move->ArmiesB);
            EXPECT_EQ(Ann->Socket.state(), QAbstractSocket::ConnectedState);
        }
    }
    RealWorldMode = 0;
}

// However many honest battles a general has fought, one end his dice give
// less than once in a billion is refused and closes his link: the line of
// a single battle does not give way as the game goes on. Ann's 20 (99
// armies) fights general 5's 21 (99) again and again, each battle a round
// lost on either side and a withdrawal, then claims general 4's 22 for no
// loss at all: 33 defenders after 30 battles (once in 700 billion), 36
// after 60 (once in 9 trillion), 40 after 80 (once in 260 trillion).
TEST_F(HostMoveRules, ABigLieAfterManyHonestBattlesIsRefusedAndClosesTheLink) {
    const struct {
        int Honest;
        int Defenders;
    } lies[] = {{30, 33}, {60, 36}, {80, 40}};
    const std::string refusal =
        "Host: 127.0.0.1 Notice Refused: XJ4_SUCC From ann Claims A Battle Its Dice Allow Less Than Once In A Billion.";
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.Honest);
        SetUpBoard();
        Countries[20].Armies = 99;
        Countries[21].Armies = 99;
        Countries[22].Armies = static_cast<std::int16_t>(lie.Defenders);
        Host->Tables.TakeFromGame();
        ReseatAnn();
        // Judged from his first battle.
        ASSERT_EQ(Host->Tables.Luck(2, false).Claims, 0);
        ClearAll();
        int attackers = 99;
        int defenders = 99;
        for (int n = 1; n <= lie.Honest; ++n) {
            --attackers;
            --defenders;
            Confirmed(*Ann, MoveNotice("XJ4_WITH", 21, 20, defenders, attackers, 1));
            ASSERT_EQ(Ann->Socket.state(), QAbstractSocket::ConnectedState) << n;
        }
        ASSERT_EQ(Host->Tables.Luck(2, false).Claims, lie.Honest);
        const HostBoard before = Board();
        SendAndSettle(*Ann, MoveNotice("XJ4_SUCC", 22, 20, 0, attackers, 0));
        EXPECT_EQ(Board(), before);
        EXPECT_EQ(Eve->Count("XJ4_SUCC"), 0) << "no relay";
        EXPECT_EQ(TimesLogged(refusal), 1) << LogText();
        EXPECT_TRUE(Logged("Host: 127.0.0.1 Battle Claim Refused. Connection Closed. ")) << LogText();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Ann->Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    }
}

// The host judges a general's luck over the whole game as well as battle by
// battle: a cheater who claims, battle after battle, an end each of which
// alone the dice allow often enough is refused within a few of them, while
// honest luck goes on. Ann's 20 (99 armies) begins a road of general 5's
// countries 40, 41, ..., each bordering the next; she takes one after the
// other, each from the one before, and moves all but one army on. A round
// costs the defender an army 3 times in 7.
TEST_F(HostMoveRules, ACheaterWhoWinsEveryBattleIsRefusedWithinHisFirstFewLuckyBattles) {
    struct Player {
        const char* What;
        int Defenders;  // of each country
        int Losses;  // the armies each conquest costs ann
        int RefusedAt;  // the battle refused, 0: none in 24
    };
    const std::vector<Player> players = {
        // Each once in 2,300 battles alone.
        {"always lucky against large garrisons", 10, 0, 4},
        // Each once in 5 alone: Fisher's combination of their tail chances
        // would never see it, the run of them does.
        {"always lucky against small garrisons", 2, 0, 16},
        {"as the dice go most often", 2, 3, 0},
    };
    const std::string refusal = "Host: 127.0.0.1 Notice Refused: XJ4_SUCC From ann Claims More Luck This Game Than "
                                "Honest Dice Give Once In A Billion Games.";
    constexpr int Road = 24;
    for (const Player& k : players) {
        SCOPED_TRACE(k.What);
        SetUpBoard();
        for (int c = 40; c < 40 + Road; ++c) {
            const int from = c == 40 ? 20 : c - 1;
            for (auto* info : {&CountryInfos[from], &CountryInfos[c]}) {
                int s = 1;
                while (info->Neighbours[s] != 0) ++s;
                info->Neighbours[s] = static_cast<std::int16_t>(info == &CountryInfos[from] ? c : from);
            }
            Countries[c].Owner = 5;
            Countries[c].Armies = static_cast<std::int16_t>(k.Defenders);
            Countries[c].SupportedPlayer = 5;
        }
        Countries[20].Armies = 99;
        Host->Tables.TakeFromGame();
        ReseatAnn();
        ClearAll();
        int armies = 99;
        int from = 20;
        int refusedAt = 0;
        for (int battle = 1; battle <= Road; ++battle) {
            const int c = 39 + battle;
            const std::string conquest = MoveNotice("XJ4_SUCC", c, from, 0, armies - k.Losses, k.Losses);
            // Taken, or refused and his link closed.
            SendAndSettle(*Ann, conquest);
            if (Ann->Socket.state() != QAbstractSocket::ConnectedState) {
                refusedAt = battle;
                break;
            }
            armies -= k.Losses;
            Confirmed(*Ann, MoveNotice("XJ4_OCCU", c, from, armies - 1, 1, armies - 1));
            --armies;
            from = c;
        }
        EXPECT_EQ(refusedAt, k.RefusedAt) << LogText();
        EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), refusal), k.RefusedAt == 0 ? 0 : 1) << LogText();
        if (refusedAt == 0) continue;
        const int next = 39 + refusedAt;
        EXPECT_EQ(Board().Countries[next].Owner, 5);

        // The host's own client, playing the general on after him, answers
        // for its own dice only.
        Confirmed(*Own, MoveNotice("XJ4_SUCC", next, from, 0, armies, 0));
        EXPECT_EQ(Board().Countries[next].Owner, 2);
    }
}

// A player's battles are judged on his own record: one who takes a general
// after a cheater answers for nothing the cheater claimed. Mallory plays
// general 2 and takes three of general 5's garrisons of 10 in a row for no
// loss (each once in 2,400 battles alone), as many as the host takes from
// one player; his link goes, and ann takes general 2 and the fourth the
// same way: her first such battle, taken. Mallory back under his own name
// would have answered for all four.
TEST_F(HostMoveRules, APlayerWhoTakesAGeneralAfterACheaterIsJudgedOnHisOwnRecord) {
    for (int c = 40; c < 44; ++c) {
        const int from = c == 40 ? 20 : c - 1;
        for (auto* info : {&CountryInfos[from], &CountryInfos[c]}) {
            int s = 1;
            while (info->Neighbours[s] != 0) ++s;
            info->Neighbours[s] = static_cast<std::int16_t>(info == &CountryInfos[from] ? c : from);
        }
        Countries[c].Owner = 5;
        Countries[c].Armies = 10;
        Countries[c].SupportedPlayer = 5;
    }
    Countries[20].Armies = 99;
    Host->Tables.TakeFromGame();
    // The player of general 2 goes, and another takes the general.
    const auto takeGeneral2 = [&](RawClient*& leaving, const std::string& name, const std::string& from) {
        leaving->Socket.abort();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ConnectionSlots[2].State == SlotFree; }, kWaitMs));
        Players[2].Name = "Computer 2";
        Players[2].Kind = "c";
        RawClient& next = ConnectAny(from);
        LogOn(next, name, 2);
        Players[2].Name = name;
        Players[2].Kind = "h";
        leaving = &next;
    };
    RawClient* player = Ann;
    takeGeneral2(player, "mallory", "127.0.0.6");
    ClearAll();
    int armies = 99;
    int from = 20;
    for (int c = 40; c <= 43; ++c) {
        if (c == 43) {
            takeGeneral2(player, "ann", "127.0.0.7");
            ClearAll();
        }
        Confirmed(*player, MoveNotice("XJ4_SUCC", c, from, 0, armies, 0));
        Confirmed(*player, MoveNotice("XJ4_OCCU", c, from, armies - 1, 1, armies - 1));
        --armies;
        from = c;
    }
    EXPECT_EQ(Board().Countries[43].Owner, 2);
    EXPECT_EQ(player->Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(Log.Lines.empty()) << LogText();
    EXPECT_EQ(Host->Tables.Luck(2, false).Claims, 1);
}

// A saved game keeps the bank but not what it held when the turn began: the
// first turn after the load starts afresh with the loaded bank on every
// machine, so the player on turn may open it with an invasion.
TEST_F(HostMoveRules, AResumedGamesFirstTurnMayOpenWithAnInvasion) {
    AllowAirSea = -1;
    TurnStartArmies = 0;
    JustLoaded = -1;
    Host->Tables.TakeFromGame();
    // The host's "Start": its own client steps back one general and passes.
    --CurrentPlayer;
    Confirmed(*Own, PassRequest());
    EXPECT_TRUE(QTest::qWaitFor([&] { return OwnClientHoldsTheHostsTables(); }, kWaitMs)) << Differences();
    EXPECT_EQ(Board().CurrentPlayer, 2);
    EXPECT_EQ(Board().NewArmies, 10);

    Confirmed(*Ann, AttackNotice(21, 21));
    Confirmed(*Ann, MoveNotice("XJ4_SUCC", 21, 21, 5, 5, 5));
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    EXPECT_EQ(Board().Countries[21].Owner, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OwnClientHoldsTheHostsTables(); }, kWaitMs)) << Differences();
}

TEST_F(HostMoveRules, AComputerGeneralsConquestOfALastCountryMayFollowItsSurrender) {
    // The computer generals announce the fall of a general before the
    // conquest that caused it; the host's own link plays them.
    Confirmed(*Own, SurrenderNotice(6, 2));
    Confirmed(*Own, MoveNotice("XJ4_SUCC", 29, 20, 0, 10, 2));
    Confirmed(*Own, MoveNotice("XJ4_OCCU", 29, 20, 4, 6, 4));
    EXPECT_EQ(Board().Countries[29].Owner, 2);
    EXPECT_EQ(Board().Countries[29].Armies, 4);
    EXPECT_EQ(Board().Status[6], PlayerOut);
    EXPECT_TRUE(Log.Lines.empty()) << LogText();
}

// Every notice the host's own program sends is stamped as it goes out. One
// that reaches the host without its stamp (written on the link past the
// program's sends) is a fault: it is logged, judged as any notice, and the
// next is read against its own stamp again.
TEST_F(HostMoveRules, AnOwnNoticeWithoutItsStampIsLoggedAndTheNextReadByItsOwn) {
    const std::string unstamped = MoveNotice("XJ4_ASSI", 20, 0, 13, 0, 1);
    Own->Socket.write(unstamped.data(), static_cast<qint64>(unstamped.size()));
    ASSERT_TRUE(Own->WaitConfirms(1)) << LogText();
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.1 [ERROR] Own Notice XJ4_ASSI Came Without Its Stamp. "});
    Confirmed(*Own, MoveNotice("XJ4_ASSI", 20, 0, 14, 0, 1));
    EXPECT_EQ(Log.Lines.size(), 1u) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_ASSI") == 2; }, kWaitMs)) << Eve->Received;
    EXPECT_EQ(Board().Countries[20].Armies, 14);
}

TEST_F(HostMoveRules, TurnStartsBankAndOwnersComeFromTheHostsTables) {
    // Ann places her bank and passes; bob's turn starts on the host's
    // tables, and his assignment is judged by his own bank there.
    Confirmed(*Ann, MoveNotice("XJ4_ASSI", 20, 0, 22, 0, 10));
    SendAndSettle(*Ann, MoveNotice("XJ4_ASSI", 23, 0, 5, 0, 1));
    EXPECT_EQ(Ann->Count("XJ4_CONF"), 1) << "the bank is spent";
    Confirmed(*Ann, PassRequest());
    EXPECT_EQ(Board().CurrentPlayer, 3);
    EXPECT_EQ(Board().NewArmies, 0) << "one country earns nothing";
    SendAndSettle(*Ann, MoveNotice("XJ4_TRAN", 23, 20, 9, 17, 5));
    EXPECT_EQ(Ann->Count("XJ4_CONF"), 2) << "no longer her turn";
    SendAndSettle(*Bob, MoveNotice("XJ4_ASSI", 32, 0, 5, 0, 1));
    EXPECT_EQ(Bob->Count("XJ4_CONF"), 0);
    int refusals = 0;
    for (const std::string& line : Log.Lines) refusals += line.find("Notice Refused") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 3) << LogText();
}

// The hosting program's own client is held in a wait inside its link's data
// handler (the notice of another general's invasion, up to 8 seconds),
// where its socket's data event does not come again; the remote player goes
// on meanwhile, each move depending on the last, and passes, and the next
// player moves on his new turn. The host judges each against its own
// tables, so nothing is refused, and once the own client is free it catches
// up with the host.
TEST_F(HostMoveRules, HonestMovesGoThroughWhileTheOwnClientIsHeldInAWait) {
    QtPacer real;
    InstallPacer(&real);
    AllowAirSea = -1;
    Host->Tables.TakeFromGame();
    const std::vector<std::string> annMoves = {
        MoveNotice("XJ4_TRAN", 21, 0, 5, 0, 5),  // the invasion's acknowledgement
        AttackNotice(22, 21),
        MoveNotice("XJ4_SUCC", 22, 21, 0, 4, 1),
        MoveNotice("XJ4_OCCU", 22, 21, 3, 1, 3),
        MoveNotice("XJ4_TRAN", 20, 22, 13, 2, 1),
        PassRequest(),
    };
    const std::vector<std::string> bobMoves = {MoveNotice("XJ4_ASSI", 32, 0, 4, 0, 0), PassRequest()};
    std::size_t annNext = 0;
    std::size_t bobNext = 0;
    bool held = false;
    // Each player sends his next move once the last is confirmed; bob
    // starts once his turn has come.
    const auto advance = [&] {
        if (!held) return;
        const int annConfirms = Ann->Count("XJ4_CONF");  // two before the wait: the invasion
        if (annNext < annMoves.size()) {
            if (annConfirms == static_cast<int>(annNext) + 2) Ann->Send(annMoves[annNext++]);
            return;
        }
        if (annConfirms < static_cast<int>(annNext) + 2 || Bob->Count("XJ4_PASS") < 1) return;
        if (bobNext < bobMoves.size() && Bob->Count("XJ4_CONF") == static_cast<int>(bobNext))
            Bob->Send(bobMoves[bobNext++]);
    };
    QObject::connect(&Ann->Socket, &QTcpSocket::readyRead, advance);
    QObject::connect(&Bob->Socket, &QTcpSocket::readyRead, advance);
    int waits = 0;
    HostBoard whileHeld;
    HoldOwnClient = [&] {
        ++waits;
        held = true;
        advance();
        WaitUntil([&] { return bobNext == bobMoves.size() && Bob->Count("XJ4_CONF") == 2; }, 8.0);
        whileHeld = HostBoard::OfGame();
    };

    Ann->Send(AttackNotice(21, 21));
    Ann->Send(MoveNotice("XJ4_SUCC", 21, 21, 5, 5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bob->Count("XJ4_CONF") == 2; }, 10000)) << LogText();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    // While held, the own client's tables were still those of the invasion.
    EXPECT_EQ(whileHeld.CurrentPlayer, 2);
    EXPECT_EQ(whileHeld.Countries[22].Owner, 4);
    EXPECT_EQ(Board().CurrentPlayer, 4);
    EXPECT_EQ(Board().Countries[22].Owner, 2);
    EXPECT_EQ(Board().Countries[20].Armies, 13);
    // Free again, it catches up with everything the host relayed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return OwnClientHoldsTheHostsTables(); }, kWaitMs)) << Differences();
    InstallPacer(&Pacer);
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// A battle end the host refuses is a lie, and costs the liar what any
// player's leave costs him: his link is closed, the computer takes his
// general at once and everybody is told; his turn's conquest still empty
// is occupied by the host's own client, and the host is asked about his
// turn. Back on a new link he may take his general again, his battles of
// the game still his.
TEST_F(HostMoveRules, ARefusedBattleEndHandsTheLiarsGeneralToTheComputer) {
    IsHosting = -1;
    Host->Hooks.SendFromOwnClient = [this](const std::string& notice) {
        const int before = Own->Count("XJ4_CONF");
        Own->Send(notice);
        return Own->WaitConfirms(before + 1);
    };
    Countries[22].Armies = 40;
    Host->Tables.TakeFromGame();
    ClearAll();
    // An honest conquest of 21 (3 armies) for 2 of her 12; she has not
    // moved in yet.
    Confirmed(*Ann, MoveNotice("XJ4_SUCC", 21, 20, 0, 10, 2));
    // Then she claims general 4's 22, 40 armies, for no loss at all.
    SendAndSettle(*Ann, MoveNotice("XJ4_SUCC", 22, 20, 0, 10, 0));
    EXPECT_EQ(Ann->Count("XJ4_CONF"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ann->Socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(Logged("Host: 127.0.0.1 Battle Claim Refused. Connection Closed. ")) << LogText();
    EXPECT_EQ(Players[2].Kind.Trimmed(), "c");
    EXPECT_EQ(Players[2].Name.Trimmed(), "Computer 2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_LOGW|ann Has Left The Game. [Now Computer 2]") == 1; },
                                kWaitMs));
    // The host's own client moves one army into the conquest she left
    // empty, and the host is asked about her turn.
    PassTime(LeavePauseSeconds + 0.2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_OCCU") == 1; }, kWaitMs)) << LogText();
    EXPECT_EQ(Board().Countries[21].Owner, 2);
    EXPECT_EQ(Board().Countries[21].Armies, 1);
    EXPECT_EQ(Board().Countries[22].Owner, 4);
    ASSERT_EQ(Prompts.size(), 1u);
    EXPECT_EQ(Prompts[0].substr(0, 2), "2|");
    // Back, and playing general 2 on, she answers for her battles so far.
    Pacer.Clock += DisconnectPromptSeconds;
    PromptAnswered = true;
    PromptWaitChosen = true;
    PassTime(0.2);
    RawClient& back = ConnectAny("127.0.0.5");
    LogOn(back, "ann", 2);
    EXPECT_EQ(ConnectionSlots[static_cast<std::size_t>(IdOf(back))].PlayerSlot, 2);
    EXPECT_EQ(Host->Tables.Luck(2, false).Claims, 1);
}

// Ann takes 21 and drops before she has moved in: the host's own client
// occupies it with what its people need not to revolt, as far as 20 can
// give while keeping one.
TEST_F(HostMoveRules, AConquestLeftByADropGetsWhatItsPeopleNeedAsFarAsTheAttackerCanGive) {
    IsHosting = -1;
    Host->Hooks.SendFromOwnClient = [this](const std::string& notice) {
        const int before = Own->Count("XJ4_CONF");
        Own->Send(notice);
        return Own->WaitConfirms(before + 1);
    };
    struct Case {
        const char* What;
        std::int16_t Revolutions;
        std::int16_t People;  // the general 21's people back
        int Left;  // what 20 keeps after the battle
        int Occupation;
    };
    const Case cases[] = {
        {"resisting people", 0, 5, 10, 4},
        {"resisting people, an attacker left weak", 0, 5, 3, 2},
        {"her own people", 0, 2, 10, 1},
        {"revolutions off", 2, 5, 10, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        ReseatAnn();
        SetUpBoard();
        RevolutionMode = k.Revolutions;
        Countries[21].SupportedPlayer = k.People;
        Countries[21].OccupationArmies = 4;
        Host->Tables.TakeFromGame();
        ClearAll();
        Confirmed(*Ann, MoveNotice("XJ4_SUCC", 21, 20, 0, k.Left, 12 - k.Left));
        Ann->Socket.abort();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_LOGW|ann Has Left The Game.") == 1; }, kWaitMs));
        PassTime(LeavePauseSeconds + 0.2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_OCCU") == 1; }, kWaitMs)) << LogText();
        const std::string occupation =
            MoveNotice("XJ4_OCCU", 21, 20, k.Occupation, k.Left - k.Occupation, k.Occupation);
        EXPECT_EQ(Eve->Count("XJ4_OCCU|" + occupation.substr(22, occupation.size() - 26)), 1) << Eve->Received;
        EXPECT_EQ(Board().Countries[21].Armies, k.Occupation);
        // The host lets the computer play her turn on.
        Pacer.Clock += DisconnectPromptSeconds;
        PassTime(0.2);
        Prompts.clear();
    }
}

// Ann drops on her turn and the computer plays it; its pass is on its way
// to the host when she comes back, takes her general and passes at once, and
// the host reads her pass first. The computer's pass, made for a hold of
// hers that has ended, passes nobody's turn: bob's stands.
TEST_F(HostMoveRules, AComputerPassThatHerReturnAndPassOvertookPassesNobodysTurn) {
    IsHosting = -1;
    Ann->Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_LOGW|ann Has Left The Game.") == 1; }, kWaitMs));
    ASSERT_EQ(Players[2].Kind.Text(), "c");
    // The host's own program plays her turn as the computer.
    InternetMode = 1;
    std::optional<ComputerTurnOfCurrentGeneral> computerTurn;
    computerTurn.emplace();
    ASSERT_TRUE(Holds().ActUnderWay(2));
    ReseatAnn();
    ASSERT_FALSE(HasFatalFailure());
    Confirmed(*Ann, PassRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_PASS|3~!") == 1; }, kWaitMs)) << Eve->Received;
    // The computer's pass, stamped with its hold as the program sends it,
    // arrives.
    Confirmed(*Own, PassRequest());
    const std::string echo = Eve->SendEcho();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count(echo) == 1; }, kWaitMs));
    computerTurn.reset();
    EXPECT_EQ(Eve->Count("XJ4_PASS"), 1) << Eve->Received;
    EXPECT_EQ(Board().CurrentPlayer, 3);
    EXPECT_EQ(Bob->Count("XJ4_PASS"), 1) << Bob->Received;
}

}  // namespace
}  // namespace host_test

#include <string>
#include <vector>

#include "game_host_fixture.h"
#include "netplay/host_turn_requests.h"
#include "netplay/ranking_records.h"

namespace host_test {
namespace {

// The game host with its turn handlers installed: the host's own client
// (general 1), ann (general 2, on turn), bob (general 3) and an observer, on
// connections 1 to 4, all logged on.
class HostTurnRequests : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        InstallHostTurnHandlers(*Host);
        HostAddress = "127.0.0.1";
        RevolutionMode = 2;
        RealWorldMode = 0;
        JustLoaded = 0;
        TurnNumber = 3;
        SendRankings = -1;
        ResetRankRecords();
        SeatOwnClientTwoPlayersAndObserver();
        ClearAll();
    }
    void ClearAll() {
        for (auto& c : Clients) c->Clear();
        Log.Lines.clear();
    }
    std::vector<RawClient*> Everyone() const { return {Own, Ann, Bob, Eve}; }
    // Waits until every client holds `n` messages with `tag`.
    bool AllReceive(const std::string& tag, int n) {
        return QTest::qWaitFor(
            [&] {
                for (RawClient* c : Everyone())
                    if (c->Count(tag) < n) return false;
                return true;
            },
            kWaitMs);
    }
    static std::vector<std::string> Tags(const RawClient& c) {
        std::vector<std::string> tags;
        for (const std::string& m : c.Messages()) tags.push_back(m.substr(0, 8));
        return tags;
    }
};

TEST_F(HostTurnRequests, GeneralChoicesAreRecordedForTheRankings) {
    EXPECT_EQ(RankRecords[1].Kind.Text(), "h");
    EXPECT_EQ(RankRecords[1].UserName.Trimmed(), "hostman");
    EXPECT_EQ(RankRecords[2].UserName.Trimmed(), "ann");
    EXPECT_EQ(RankRecords[3].UserName.Trimmed(), "bob");
    // The observer takes no general and no record.
    for (int g = 4; g <= 8; ++g) EXPECT_EQ(RankRecords[g], RankInfo{}) << g;
}

TEST_F(HostTurnRequests, APassReachesEveryoneTheHostsOwnClientIncludedBeforeTheConfirmation) {
    Ann->Send(PassRequest());
    ASSERT_TRUE(Ann->WaitConfirms(1));
    ASSERT_TRUE(AllReceive("XJ4_PASS", 1));
    const std::vector<std::string> sent = Ann->Messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind("XJ4_PASS|3~!4~!", 0), 0u) << sent[0];  // bob's turn 4
    EXPECT_EQ(sent[0].substr(sent[0].size() - 4), "~!~!");        // the relay's extra field
    EXPECT_EQ(sent[1], "XJ4_CONF|");
    for (RawClient* c : {Own, Bob, Eve}) EXPECT_EQ(c->Messages(), std::vector<std::string>{sent[0]});
    // The turn starts on the host's tables; the program's own tables follow
    // when its client applies the relay.
    EXPECT_EQ(Host->Tables.Board().CurrentPlayer, 3);
    EXPECT_EQ(Host->Tables.Board().TurnNumber, 4);
    EXPECT_EQ(CurrentPlayer, 2);

    // Now bob's turn: ann's pass is out of turn, the host's own client may
    // pass for anyone (a computer general's turn, a dropped player).
    ClearAll();
    SendAndSettle(*Ann, PassRequest());
    EXPECT_TRUE(Ann->Messages().empty());
    EXPECT_EQ(Host->Tables.Board().CurrentPlayer, 3);
    Own->Send(PassRequest());
    ASSERT_TRUE(Own->WaitConfirms(1));
    ASSERT_TRUE(AllReceive("XJ4_PASS", 1));
    EXPECT_EQ(Tags(*Own), (std::vector<std::string>{"XJ4_PASS", "XJ4_CONF"}));
    EXPECT_EQ(Host->Tables.Board().CurrentPlayer, 4);
}

// A saved game resumed: the host's "Start" steps its own client back one
// general before it passes, so the general the game was saved on gets his
// turn again with the bank he was saved with. When the saved turn is the
// host's own general's, his program plays it with that bank, and its pass
// hands it on: the next general's turn starts with his earnings. So does
// the next turn when a player plays the turn he was saved on and passes.
TEST_F(HostTurnRequests, AResumedGamesFirstTurnGoesToTheGeneralItWasSavedOn) {
    struct Case {
        const char* What;
        std::int16_t SavedOn;
        RawClient* Passes;
        int Next;
        bool Loaded;
    };
    const Case cases[] = {
        {"ann, a player", 2, Own, 2, true},
        {"general 5, a computer general", 5, Own, 5, true},
        {"general 1, the host's own", 1, Own, 2, false},
        {"ann, who passes it herself", 2, Ann, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ClearAll();
        JustLoaded = -1;
        CurrentPlayer = c.SavedOn;
        TurnNumber = 9;
        NewArmies = 7;
        Host->Tables.TakeFromGame();
        c.Passes->Send(PassRequest());
        ASSERT_TRUE(c.Passes->WaitConfirms(1));
        ASSERT_TRUE(AllReceive("XJ4_PASS", 1));
        const std::string start = Eve->Messages()[0];
        EXPECT_EQ(start.rfind("XJ4_PASS|" + std::to_string(c.Next) + "~!10~!0~!", 0), 0u) << start;
        const std::optional<TurnStart> read = ReadTurnStart(start.substr(9));
        ASSERT_TRUE(read.has_value()) << start;
        EXPECT_EQ(read->Loaded, c.Loaded) << start;
        if (c.Loaded) {
            EXPECT_EQ(read->Earned, 7) << start;
        }
        EXPECT_EQ(Host->Tables.Board().CurrentPlayer, c.Next);
        EXPECT_EQ(JustLoaded, 0);
        EXPECT_TRUE(Log.Lines.empty());
    }
}

TEST_F(HostTurnRequests, ASurrenderIsReportedThenRelayedOnceThenConfirmed) {
    Ann->Send(SurrenderNotice(2, 9));
    ASSERT_TRUE(Ann->WaitConfirms(1));
    ASSERT_TRUE(AllReceive("XJ4_SURR", 1));
    EXPECT_EQ(Tags(*Ann), (std::vector<std::string>{"XJ4_RANK", "XJ4_SURR", "XJ4_CONF"}));
    EXPECT_EQ(Ann->Messages()[1], "XJ4_SURR|2~!9~!");
    QTest::qWait(60);  // nothing more may follow
    for (RawClient* c : {Own, Bob, Eve}) EXPECT_EQ(c->Messages(), std::vector<std::string>{"XJ4_SURR|2~!9~!"});
    EXPECT_EQ(Ann->Count("XJ4_SURR"), 1);
    EXPECT_EQ(RankRecords[2].FinishPosition, 1);
}

TEST_F(HostTurnRequests, AWinnerIsReportedThenRelayedOnceThenConfirmed) {
    for (int g = 1; g <= 8; ++g) Players[g].Status = g == 3 ? 0 : 5;
    Bob->Send(FrameMessage("XJ4_WINR", "3~!"));
    ASSERT_TRUE(Bob->WaitConfirms(1));
    ASSERT_TRUE(AllReceive("XJ4_WINR", 1));
    EXPECT_EQ(Tags(*Bob), (std::vector<std::string>{"XJ4_RANK", "XJ4_WINR", "XJ4_CONF"}));
    QTest::qWait(60);
    for (RawClient* c : {Own, Ann, Eve}) EXPECT_EQ(c->Messages(), std::vector<std::string>{"XJ4_WINR|3~!"});
    EXPECT_EQ(RankRecords[3].Winner, -1);
    // Won once, never again: a repeat would show every player the end anew.
    ClearAll();
    SendAndSettle(*Bob, FrameMessage("XJ4_WINR", "3~!"));
    for (RawClient* c : {Own, Ann, Bob, Eve}) EXPECT_TRUE(c->Messages().empty());
}

// The general on turn took bob's last country: his program hands bob in to
// him, which the host accepts only while bob holds nothing on its tables.
TEST_F(HostTurnRequests, TheGeneralOnTurnHandsInAGeneralWithNoCountryLeft) {
    const std::int16_t savedCount = CountryCount;
    CountryCount = 4;
    for (int c = 1; c <= 4; ++c) Countries[c] = CountryState{};
    for (int c = 1; c <= 4; ++c) Countries[c].Owner = static_cast<std::int16_t>(c == 1 ? 1 : c == 4 ? 3 : 2);
    Host->Tables.TakeFromGame();
    const auto refused = [&](const char* what, RawClient& from, const std::string& notice) {
        SCOPED_TRACE(what);
        ClearAll();
        SendAndSettle(from, notice);
        for (RawClient* c : Everyone()) EXPECT_TRUE(c->Messages().empty());
        ASSERT_EQ(Log.Lines.size(), 1u);
        EXPECT_NE(Log.Lines[0].find("Refused"), std::string::npos) << Log.Lines[0];
    };
    refused("bob still holds a country", *Ann, SurrenderNotice(3, 2));
    Countries[4].Owner = 2;
    Host->Tables.TakeFromGame();
    refused("to a general other than the sender", *Ann, SurrenderNotice(3, 1));
    refused("shared among all", *Ann, SurrenderNotice(3, 9));
    refused("from a connection whose general is not on turn", *Eve, SurrenderNotice(3, 2));

    ClearAll();
    Ann->Send(SurrenderNotice(3, 2));
    ASSERT_TRUE(Ann->WaitConfirms(1));
    ASSERT_TRUE(AllReceive("XJ4_SURR", 1));
    QTest::qWait(60);
    // Ann and the host's own general are still in play: no winner yet.
    EXPECT_EQ(Tags(*Ann), (std::vector<std::string>{"XJ4_SURR", "XJ4_CONF"}));
    EXPECT_EQ(Tags(*Bob), (std::vector<std::string>{"XJ4_RANK", "XJ4_SURR"}));
    EXPECT_EQ(Bob->Messages()[1], "XJ4_SURR|3~!2~!");
    EXPECT_EQ(RankRecords[3].FinishPosition, 1);
    CountryCount = savedCount;
}

// A surrender that leaves one general in play ends the game at once: the
// winner notice follows the relay, before the sender's confirmation.
TEST_F(HostTurnRequests, ASurrenderThatLeavesOneGeneralNamesTheWinnerAtOnce) {
    Players[3].Status = 5;
    for (int g = 4; g <= 8; ++g) Players[g].Status = 5;
    Ann->Send(SurrenderNotice(2, 1));
    ASSERT_TRUE(Ann->WaitConfirms(1));
    ASSERT_TRUE(AllReceive("XJ4_WINR", 1));
    EXPECT_EQ(Tags(*Ann), (std::vector<std::string>{"XJ4_RANK", "XJ4_SURR", "XJ4_WINR", "XJ4_CONF"}));
    QTest::qWait(60);
    for (RawClient* c : {Bob, Eve})
        EXPECT_EQ(c->Messages(), (std::vector<std::string>{"XJ4_SURR|2~!1~!", "XJ4_WINR|1~!"}));
    // The winner is the host's own general: his report goes to his client.
    EXPECT_EQ(Tags(*Own), (std::vector<std::string>{"XJ4_SURR", "XJ4_RANK", "XJ4_WINR"}));
    EXPECT_EQ(RankRecords[1].Winner, -1);
    EXPECT_EQ(RankRecords[1].FinishPosition, 2);

    // A pass that crossed the winner notice starts no turn and names no
    // winner again.
    ClearAll();
    Own->Send(PassRequest());
    ASSERT_TRUE(Own->WaitConfirms(1));
    QTest::qWait(60);
    EXPECT_EQ(Tags(*Own), std::vector<std::string>{"XJ4_CONF"});
    for (RawClient* c : {Ann, Bob, Eve}) EXPECT_TRUE(c->Messages().empty());

    // Nor does the winner's own surrender undo the end.
    ClearAll();
    SendAndSettle(*Own, SurrenderNotice(1, 9));
    for (RawClient* c : Everyone()) EXPECT_TRUE(c->Messages().empty());
    ASSERT_EQ(Log.Lines.size(), 1u);
    EXPECT_NE(Log.Lines[0].find("Refused"), std::string::npos) << Log.Lines[0];
}

// Ann passes; bob's turn starts with the surrender the host forces on a
// general left with one weak country, which leaves ann alone: the winner
// notice follows the turn start at once.
TEST_F(HostTurnRequests, AForcedSurrenderThatLeavesOneGeneralNamesTheWinnerAtOnce) {
    const std::int16_t savedCount = CountryCount;
    CountryCount = 4;
    for (int c = 1; c <= 4; ++c) Countries[c] = CountryState{};
    for (int c = 1; c <= 4; ++c) {
        Countries[c].Owner = static_cast<std::int16_t>(c == 4 ? 3 : 2);
        Countries[c].Armies = 5;
    }
    for (int g = 1; g <= 8; ++g) Players[g].Status = g == 2 || g == 3 ? 0 : 5;
    TurnNumber = 40;
    Host->Tables.TakeFromGame();

    Ann->Send(PassRequest());
    ASSERT_TRUE(Ann->WaitConfirms(1));
    ASSERT_TRUE(AllReceive("XJ4_WINR", 1));
    QTest::qWait(60);
    const std::vector<std::string> eve = Eve->Messages();
    ASSERT_EQ(eve.size(), 2u);
    EXPECT_EQ(eve[0].substr(0, 11), "XJ4_PASS|3~");
    EXPECT_NE(eve[0].find("~!3~!2~!~!"), std::string::npos) << eve[0];  // bob to ann
    EXPECT_EQ(eve[1], "XJ4_WINR|2~!");
    EXPECT_EQ(Host->Tables.Board().Winner, 2);
    CountryCount = savedCount;
}

TEST_F(HostTurnRequests, RequestsFromTheWrongConnectionGetNothing) {
    const std::vector<std::pair<const char*, std::pair<RawClient*, std::string>>> cases = {
        {"pass from a general not on turn", {Bob, PassRequest()}},
        {"pass from an observer", {Eve, PassRequest()}},
        {"surrender from a general not on turn", {Bob, SurrenderNotice(3, 9)}},
        {"surrender of another general by the one on turn", {Ann, SurrenderNotice(3, 9)}},
        {"surrender to a general out", {Ann, SurrenderNotice(2, 4)}},
        {"winner while others are in play", {Ann, FrameMessage("XJ4_WINR", "2~!")}},
    };
    Players[4].Status = 5;
    for (const auto& [what, request] : cases) {
        SCOPED_TRACE(what);
        ClearAll();
        SendAndSettle(*request.first, request.second);
        for (RawClient* c : Everyone()) EXPECT_TRUE(c->Messages().empty());
        ASSERT_EQ(Log.Lines.size(), 1u);
        EXPECT_EQ(Log.Lines[0].rfind("Host: ", 0), 0u) << Log.Lines[0];
        EXPECT_NE(Log.Lines[0].find("Refused"), std::string::npos) << Log.Lines[0];
    }
    EXPECT_EQ(CurrentPlayer, 2);
    EXPECT_EQ(TurnNumber, 3);
    EXPECT_EQ(FinishCounter, 0);
}

}  // namespace
}  // namespace host_test

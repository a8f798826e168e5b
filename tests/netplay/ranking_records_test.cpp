/*
 * Tests the host's ranking records for networked games: the per-general turn and most-humans
 * counts, the rank report sent when a human surrenders or wins, the refusal of pass, surrender and
 * winner requests from the wrong connection, and the rank file written beside a save. The fixture
 * sends host broadcasts and directed sends into two vectors and the status log into a recorder, so
 * each test checks what the host would have sent. Human() seats a general on a logged-on
 * connection, and ReportFields() splits a sent rank report into the fields the tests compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "netplay/host_turn_start.h"
#include "netplay/ranking_records.h"
#include "rules/game_fixture.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"

namespace {

class Rankings : public GameFixture {
protected:
    // Internet state and rank records are reset before the flags are set, so a test never starts
    // with another test's counters, finish positions or game id.
    void SetUp() override {
        GameFixture::SetUp();
        ResetInternetState();
        ResetRankRecords();
        InternetMode = 1;
        IsHosting = -1;
        SendRankings = -1;
        RevolutionMode = 2;
        // Every country from 1 to MaxCountries goes through Hold before a test enters any
        // generals.
        for (int k = 1; k <= MaxCountries; ++k) Hold(k, 0, 1, 0, 0);
        Hooks.Broadcast = [this](const std::string& m) { Broadcasts.push_back(m); };
        Hooks.SendTo = [this](const std::string& m, int id) { Sent.emplace_back(id, m); };
        // Only connection 1 counts as the host's own client, which is why a surrender sent from id
        // 1 for another general is accepted in the refusal test.
        Hooks.IsOwnConnection = [](int id) { return id == 1; };
        InstallStatusLog(&Log);
    }
    void TearDown() override {
        // The recorder is a fixture member, so it is uninstalled here before it is destroyed.
        InstallStatusLog(nullptr);
        GameFixture::TearDown();
    }
    // General g taken by a human on connection `id`.
    void Human(int g, int id, const char* user) {
        Enter(g, PlayerKindHuman);
        // The "Gen " prefix is what the rank report's field 5 shows for a general that did not
        // win, as in "Gen bob".
        Players[g].Name = std::string("Gen ") + user;
        RecordGeneralChoice(g, user);
        ConnectionSlots[id].State = SlotLoggedOn;
        ConnectionSlots[id].PlayerSlot = static_cast<std::int16_t>(g);
        ConnectionSlots[id].UserName = user;
    }
    void HoldRange(int first, int last, int g) {
        for (int k = first; k <= last; ++k) Hold(k, g, 20, 0, g);
    }
    // Requires the frame header plus "XJ4_RANK~!" at the start, cuts that head and the last 4
    // characters, splits the rest and drops the final element, so field 0 is the first value after
    // the tag.
    std::vector<std::string> ReportFields(const std::string& message) {
        std::string head(FrameHeaderText);
        head += "XJ4_RANK~!";
        EXPECT_EQ(message.rfind(head, 0), 0u) << message;
        std::vector<std::string> f = SplitFields(message.substr(head.size(), message.size() - head.size() - 4));
        f.pop_back();
        return f;
    }
    HostRequestHooks Hooks;
    RecordingStatusLog Log;
    std::vector<std::string> Broadcasts;
    std::vector<std::pair<int, std::string>> Sent;
};

// With one human among computer generals, twelve turns spread over generals 1 to 8 leave general 1
// with no turns and no human count.
TEST_F(Rankings, OneHumanCountsNothing) {
    Human(1, 1, "solo");
    for (int g = 2; g <= 8; ++g) Enter(g, PlayerKindComputer);
    for (int t = 0; t < 12; ++t) UpdateRankStats(1 + t % 8);
    EXPECT_EQ(RankRecords[1].TurnsPlayed, 0);
    EXPECT_EQ(RankRecords[1].MostHumans, 0);
}

// TurnsPlayed rises from the first counted turn, but MostHumans stays 0 for turns 1 to 4 and is
// set to 2 on turn 5.
TEST_F(Rankings, MostHumansFollowsFromTheFifthCountedTurn) {
    Human(1, 1, "ann");
    Human(2, 2, "bob");
    Enter(3, PlayerKindComputer);
    for (int t = 1; t <= 4; ++t) UpdateRankStats(1);
    EXPECT_EQ(RankRecords[1].TurnsPlayed, 4);
    EXPECT_EQ(RankRecords[1].MostHumans, 0);
    UpdateRankStats(1);
    EXPECT_EQ(RankRecords[1].MostHumans, 2);
    // Recording a choice for general 4, without entering it, raises the count to 3, so the count
    // follows recorded choices.
    RecordGeneralChoice(4, "cy");  // a third human joins
    UpdateRankStats(1);
    EXPECT_EQ(RankRecords[1].MostHumans, 3);
    UpdateRankStats(3);  // a computer general counts nothing
    EXPECT_EQ(RankRecords[3].TurnsPlayed, 0);
    // A human general handed to the computer is not counted either.
    Players[2].Kind = PlayerKindComputer;
    UpdateRankStats(2);
    EXPECT_EQ(RankRecords[2].TurnsPlayed, 0);
}

// Each report takes the next finish position from FinishCounter: bob gets 1, cy 2 and ann 3.
TEST_F(Rankings, SurrendersWithOneAndTwoHumansInPlayThenTheWinner) {
    Human(1, 1, "ann");
    Human(2, 2, "bob");
    Human(3, 3, "cy");
    Enter(4, PlayerKindComputer);
    CurrentPlayer = 2;
    // Two others still in play: no winner mark, finish position 1.
    ASSERT_TRUE(HandleSurrenderRequest(2, "2~!9~!", Hooks));
    // The report goes only to the surrendering connection, id 2; field 1 is the user name, 3 the
    // finish position, 5 the general's name and 15 the version text.
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].first, 2);
    std::vector<std::string> f = ReportFields(Sent[0].second);
    ASSERT_EQ(f.size(), 16u);
    EXPECT_EQ(f[0], "");
    EXPECT_EQ(f[1], "bob");
    EXPECT_EQ(f[3], "1");
    EXPECT_EQ(f[5], "Gen bob");
    EXPECT_EQ(f[15], "Zarvania V Version 5.0");
    // The relay is the game host's, after the report.
    EXPECT_TRUE(Broadcasts.empty());
    // The test marks each surrendered general out itself before the next surrender, so the count
    // of humans still in play falls.
    Players[2].Status = PlayerOut;

    // cy surrenders while he and ann are in play: not the winner.
    CurrentPlayer = 3;
    ASSERT_TRUE(HandleSurrenderRequest(3, "3~!1~!", Hooks));
    EXPECT_EQ(RankRecords[3].Winner, 0);
    EXPECT_EQ(ReportFields(Sent[1].second)[3], "2");
    Players[3].Status = PlayerOut;

    // ann, the last human in play, surrenders to the computer: reported as winner.
    CurrentPlayer = 1;
    ASSERT_TRUE(HandleSurrenderRequest(1, "1~!4~!", Hooks));
    f = ReportFields(Sent[2].second);
    EXPECT_EQ(f[3], "3");
    EXPECT_EQ(f[5], "XJV Game Winner");
    EXPECT_EQ(FinishCounter, 3);
}

// Winner is reset between the two games so the second winner request is not treated as already
// decided.
TEST_F(Rankings, WinnerHumanAndComputer) {
    Human(1, 1, "ann");
    Enter(2, PlayerKindComputer);
    Players[2].Status = PlayerOut;
    ASSERT_TRUE(HandleWinnerRequest(1, "1~!", Hooks));
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(ReportFields(Sent[0].second)[5], "XJV Game Winner");
    EXPECT_EQ(ReportFields(Sent[0].second)[3], "1");

    // Another game, which the computer wins.
    Sent.clear();
    Broadcasts.clear();
    Winner = 0;
    Players[1].Status = PlayerOut;
    Players[2].Status = PlayerInPlay;
    // When a computer general wins, the handler still returns true, but nothing is sent or
    // broadcast and no winner mark is recorded.
    ASSERT_TRUE(HandleWinnerRequest(1, "2~!", Hooks));
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(RankRecords[2].Winner, 0);
    EXPECT_TRUE(Broadcasts.empty());
}

TEST_F(Rankings, RankingsOffAndADroppedPlayer) {
    Human(1, 1, "ann");
    Human(2, 2, "bob");
    SendRankings = 0;
    // With SendRankings at 0 the call fails, sends nothing and leaves FinishCounter at 0.
    EXPECT_FALSE(SendPlayerRanking(1, [&](const std::string& m, int id) { Sent.emplace_back(id, m); }));
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(FinishCounter, 0);

    SendRankings = -1;
    // bob has dropped: his freed slot still names his general.
    ConnectionSlots[2].State = SlotFree;
    EXPECT_FALSE(SendPlayerRanking(2, [&](const std::string& m, int id) { Sent.emplace_back(id, m); }));
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(RankRecords[2].FinishPosition, 1);
    EXPECT_TRUE(SendPlayerRanking(1, [&](const std::string& m, int id) { Sent.emplace_back(id, m); }));
    EXPECT_EQ(RankRecords[1].FinishPosition, 2);
    // A general no human took gets nothing.
    EXPECT_FALSE(SendPlayerRanking(5, [&](const std::string& m, int id) { Sent.emplace_back(id, m); }));
    EXPECT_EQ(FinishCounter, 2);
}

TEST_F(Rankings, NewHostedGameStartsEmptyAndTheRankFileGoesWithTheSave) {
    Human(1, 1, "ann");
    Human(2, 2, "bob");
    FinishCounter = 4;
    GameId = "game-7";
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Ideology = 1;
    OnlineSaveSlot = 3;
    CurrentPlayer = 1;
    TurnNumber = 5;
    // With rankings on, saving to slot 3 also writes the rank file for slot 3; with SendRankings
    // at 0, slot 4 gets none.
    const SavedGameResult saved = SaveGame(3);
    ASSERT_TRUE(saved.Ok) << saved.Message;
    EXPECT_TRUE(std::filesystem::exists(RankInfoFilePath(3)));
    SendRankings = 0;
    ASSERT_TRUE(SaveGame(4).Ok);
    EXPECT_FALSE(std::filesystem::exists(RankInfoFilePath(4)));

    // ResetRankRecords clears FinishCounter, GameId and every record back to a default RankInfo.
    ResetRankRecords();
    EXPECT_EQ(FinishCounter, 0);
    EXPECT_TRUE(GameId.empty());
    for (const RankInfo& r : RankRecords) EXPECT_EQ(r, RankInfo{});
}

TEST_F(Rankings, RequestsFromTheWrongSenderAreRefused) {
    Human(1, 1, "ann");
    Human(2, 2, "bob");
    Human(3, 3, "cy");
    Enter(4, PlayerKindComputer);
    Players[4].Status = PlayerOut;
    CurrentPlayer = 2;
    // Connection 5 points at the general on turn but is only logging on, so its pass is refused.
    ConnectionSlots[5].State = SlotLoggingOn;
    ConnectionSlots[5].PlayerSlot = 2;
    struct Case {
        const char* What;
        bool Acted;
    };
    const std::vector<std::pair<Case, std::function<bool()>>> cases{
        {{"pass from another general", false}, [&] { return HandlePassRequest(3, Hooks); }},
        {{"pass from a slot not logged on", false}, [&] { return HandlePassRequest(5, Hooks); }},
        {{"surrender from another general", false}, [&] { return HandleSurrenderRequest(3, "3~!9~!", Hooks); }},
        {{"surrender of a general out", false}, [&] { return HandleSurrenderRequest(2, "4~!9~!", Hooks); }},
        {{"surrender to a general out", false}, [&] { return HandleSurrenderRequest(2, "2~!4~!", Hooks); }},
        {{"surrender to himself", false}, [&] { return HandleSurrenderRequest(2, "2~!2~!", Hooks); }},
        {{"surrender unreadable", false}, [&] { return HandleSurrenderRequest(2, "x~!", Hooks); }},
        {{"surrender of another general by the one on turn", false},
         [&] { return HandleSurrenderRequest(2, "3~!9~!", Hooks); }},
        {{"winner with three in play", false}, [&] { return HandleWinnerRequest(2, "2~!", Hooks); }},
        {{"surrender from the host's own client", true}, [&] { return HandleSurrenderRequest(1, "3~!2~!", Hooks); }},
    };
    // The collectors are cleared and the log length is noted before each run, so each refused case
    // must add exactly one "Host:" line and send nothing.
    for (const auto& [c, run] : cases) {
        Broadcasts.clear();
        Sent.clear();
        const std::size_t lines = Log.Lines.size();
        EXPECT_EQ(run(), c.Acted) << c.What;
        EXPECT_TRUE(Broadcasts.empty()) << c.What;
        if (!c.Acted) {
            EXPECT_TRUE(Sent.empty()) << c.What;
            ASSERT_EQ(Log.Lines.size(), lines + 1) << c.What;
            EXPECT_EQ(Log.Lines.back().rfind("Host:", 0), 0u) << c.What << ": " << Log.Lines.back();
        }
    }
}

// General 1 holds countries 1 to 4; a pass at turn 3 broadcasts XJ4_PASS naming general 2 and turn
// 4.
TEST_F(Rankings, PassBroadcastsTheTurnStartAndTheWinnerWhenOneIsLeft) {
    Human(1, 1, "ann");
    Human(2, 2, "bob");
    HoldRange(1, 4, 1);
    CurrentPlayer = 1;
    TurnNumber = 3;
    ASSERT_TRUE(HandlePassRequest(1, Hooks));
    ASSERT_EQ(Broadcasts.size(), 1u);
    EXPECT_EQ(Broadcasts[0].rfind(std::string(FrameHeaderText) + "XJ4_PASS~!2~!4~!", 0), 0u);
    EXPECT_EQ(Broadcasts[0].substr(Broadcasts[0].size() - 8), "~!~!~@~@");

    Broadcasts.clear();
    // With bob out, his pass hands the turn back to general 1 at turn 5, then relays XJ4_WINR for
    // general 1 and sends ann the winner's report, leaving View.Busy false.
    Players[2].Status = PlayerOut;
    View.Busy = false;
    ASSERT_TRUE(HandlePassRequest(2, Hooks));
    ASSERT_EQ(Broadcasts.size(), 2u);
    EXPECT_EQ(Broadcasts[0].rfind(std::string(FrameHeaderText) + "XJ4_PASS~!1~!5~!", 0), 0u);
    EXPECT_EQ(Broadcasts[1], RelayedMessage("XJ4_WINR", "1~!"));
    EXPECT_FALSE(View.Busy);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(ReportFields(Sent[0].second)[5], "XJV Game Winner");
}

}  // namespace

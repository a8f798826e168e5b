/*
 * Checks CloseGame: whether it asks before abandoning a game, what a cancel leaves untouched, and
 * how a confirmed close resets the world map, game flags, player and country tables, internet-play
 * records and the online turn panel. The fixture installs a scripted modal driver, a recording
 * status line and a recording online-turn panel. DealAGame then moves every one of those values
 * away from its reset state, so ExpectReset can see each one return. The driver's WhileOpen hook
 * copies the sound stop count while the question is open, which tells a stop made before asking
 * from one made after.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game_fixture.h"
#include "rules/game_close.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/online_turn_view.h"
#include "rules/status_top_line.h"

namespace {

namespace fs = std::filesystem;

// Written by NoteStops while a query is open; -1 means no query has opened since SetUp.
int StopsWhileAsking = -1;
RecordingSoundPlayer* SoundWhileAsking = nullptr;
// Reads the recorder through the global pointer that SetUp sets and TearDown clears.
void NoteStops() { StopsWhileAsking = SoundWhileAsking->StopCount; }

class GameClose : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        InstallModalDriver(&Driver);
        InstallStatusTopLine(&TopLine);
        InstallOnlineTurnView(&Panel);
        SoundWhileAsking = &Sound;
        Driver.WhileOpen = NoteStops;
        StopsWhileAsking = -1;
        // Tests start as if the opening tune were already stopped; the tests about the tune set 0
        // themselves.
        IntroMusicStopped = 1;
        DealAGame();
    }
    void TearDown() override {
        InstallModalDriver(nullptr);
        InstallStatusTopLine(nullptr);
        InstallOnlineTurnView(nullptr);
        SoundWhileAsking = nullptr;
        IntroMusicStopped = 0;
        // These globals outlive the fixture, so they are zeroed here before the next test.
        GameRunning = GameUnderway = DeposePending = SurrenderPending = SurrenderFrom = SurrenderTo = 0;
        SendRankings = DenyNewConnections = 0;
        ResetInternetState();
        GameFixture::TearDown();
    }
    // A game under way, with what the world map shows of it.
    void DealAGame() {
        Enter(2);
        Enter(5, PlayerKindComputer);
        Hold(10, 2, 7, 3, 2);
        Hold(20, 5, 4, 3, 5);
        RevoltTurns[2] = 9;
        CurrentPlayer = 5;
        Winner = 0;
        GameRunning = -1;
        GameUnderway = -1;
        AllConquered = -1;
        SendRankings = -1;
        DenyNewConnections = -1;
        DeposePending = -1;
        SurrenderPending = -1;
        // The last elimination's pair: general 2 beaten by general 5.
        SurrenderFrom = 2;
        SurrenderTo = 5;
        // What internet play keeps of it: who holds its generals, its slot,
        // its rankings, and this program's part in it.
        Holds().Seat(2, Holder::Player);
        OnlineSaveSlot = 3;
        JustLoaded = -1;
        ObserverMode = -1;
        RankRecords[2].UserName = "ann";
        GameId = "war";
        FinishCounter = 1;
        View.PicFlag = 330;
        View.ImageWhoseTurn = 740;
        View.ArmiesPointerVisible = true;
        View.LabelStatusBottom = "General Echo's turn";
        TopLine.SetStatusTop("Attacking");
        // An internet turn start's panel, closing 4 seconds later.
        Panel.ShowOnlineTurnFrame(true);
        Panel.StartCloseTimer(4000);
    }
    // currentPlayer is 1 after a local close and 0 after an internet one, as the confirmed-close
    // test checks.
    void ExpectReset(int currentPlayer) {
        EXPECT_EQ(View.BlankMapLoads, 1);
        EXPECT_EQ(View.ImageWhoseTurn, 147);
        EXPECT_EQ(View.PicFlag, 119);
        EXPECT_FALSE(View.ComPassEnabled);
        EXPECT_FALSE(View.ContinentsEnabled);
        EXPECT_FALSE(View.ArmiesPointerVisible);
        EXPECT_EQ(View.LabelStatusBottom, "");
        EXPECT_EQ(TopLine.LabelStatusTop, "");
        EXPECT_TRUE(View.Busy);
        EXPECT_EQ(CurrentPlayer, currentPlayer);
        for (const std::int16_t value : {SendRankings, DenyNewConnections, Winner, GameRunning, GameUnderway,
                                         AllConquered, DeposePending, SurrenderPending, SurrenderFrom, SurrenderTo})
            EXPECT_EQ(value, 0);
        EXPECT_EQ(Countries[10].Owner, 0);
        EXPECT_EQ(Countries[20].Armies, 0);
        EXPECT_EQ(Players[2], Player{});
        EXPECT_EQ(RevoltTurns[2], 0);
        EXPECT_EQ(Holds().HolderOf(2), Holder::Nobody);
        for (const std::int16_t value : {OnlineSaveSlot, JustLoaded, ObserverMode, FinishCounter}) EXPECT_EQ(value, 0);
        EXPECT_EQ(RankRecords[2], RankInfo{});
        EXPECT_TRUE(GameId.empty());
        EXPECT_EQ(IntroMusicStopped, 1);
        // The next game starts without the panel of this one, and no timer
        // of this one can close the next one's.
        EXPECT_FALSE(Panel.FrameOrbalTurnVisible);
        EXPECT_EQ(Panel.Timer1Interval, 0);
    }

    ScriptedModalDriver Driver;
    RecordingStatusTopLine TopLine;
    RecordingOnlineTurnView Panel;
};

TEST_F(GameClose, WithNoGameItAsksNothingAndResets) {
    GameRunning = 0;
    IntroMusicStopped = 0;
    CloseGame();
    EXPECT_TRUE(Driver.Queries.empty());
    EXPECT_EQ(Sound.StopCount, 2);  // the opening tune, then the music of the game
    ExpectReset(1);
}

TEST_F(GameClose, CancelLeavesTheGameAsItWas) {
    for (const int intro : {0, 1}) {
        SCOPED_TRACE(intro ? "later close" : "first close");
        IntroMusicStopped = static_cast<std::int16_t>(intro);
        Sound.StopCount = 0;
        Driver.Queries.clear();
        // Answer 0 cancels; -1, used in the tests below, confirms.
        Driver.Answers = {0};
        const auto countries = Countries;
        const auto players = Players;
        CloseGame();
        ASSERT_EQ(Driver.Queries.size(), 1u);
        EXPECT_EQ(Driver.Queries[0], (QueryRequest{"Abandon Current Game?", "Yes", "Cancel", false}));
        EXPECT_EQ(QueryAnswer, 0);
        // The first close stops the opening tune before it asks; a later one
        // leaves the music alone.
        EXPECT_EQ(StopsWhileAsking, intro ? 0 : 1);
        // Only a first close adds a stop, the one for the opening tune; a cancelled later close
        // stops nothing.
        EXPECT_EQ(Sound.StopCount, intro ? 0 : 1);
        EXPECT_EQ(IntroMusicStopped, 1);
        EXPECT_EQ(GameRunning, -1);
        EXPECT_EQ(CurrentPlayer, 5);
        EXPECT_EQ(DeposePending, -1);
        EXPECT_EQ(SurrenderFrom, 2);
        EXPECT_EQ(SurrenderTo, 5);
        EXPECT_EQ(Countries, countries);
        EXPECT_EQ(Players, players);
        EXPECT_EQ(Holds().HolderOf(2), Holder::Player);
        EXPECT_EQ(OnlineSaveSlot, 3);
        EXPECT_EQ(RankRecords[2].UserName.Trimmed(), "ann");
        EXPECT_EQ(View.BlankMapLoads, 0);
        EXPECT_EQ(View.PicFlag, 330);
        EXPECT_EQ(TopLine.LabelStatusTop, "Attacking");
        EXPECT_TRUE(Panel.FrameOrbalTurnVisible);
        EXPECT_TRUE(View.Busy);
    }
}

TEST_F(GameClose, YesResetsTheWorldMapAndTheTables) {
    // Each pass calls NewGame and DealAGame again, so the second run closes a full game rather
    // than the one the first pass reset.
    for (const std::int16_t internet : {0, 1}) {
        SCOPED_TRACE(internet ? "internet play" : "local play");
        NewGame();
        DealAGame();
        InternetMode = internet;
        Sound.StopCount = 0;
        Driver.Answers = {-1};
        CloseGame();
        EXPECT_EQ(Driver.Queries.back().Message, "Abandon Current Game?");
        EXPECT_EQ(Sound.StopCount, 1);
        ExpectReset(internet ? 0 : 1);
        EXPECT_TRUE(Driver.Messages.empty());
    }
    // InternetMode is global; it is put back so later tests run in local play.
    InternetMode = 0;
}

// The world files gone: the game is still closed, and the user told why
// no new one can start.
TEST_F(GameClose, AWorldThatCannotBeReloadedIsReportedAndTheGameStillClosed) {
    // Folder is the temporary program folder. Without scountry.kzd the world reload after the
    // reset fails, and the single message must name the missing file.
    fs::remove(Folder.Path() / "resource" / "scountry.kzd");
    Driver.Answers = {-1};
    CloseGame();
    ExpectReset(1);
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_NE(Driver.Messages[0].Text.find("scountry.kzd"), std::string::npos) << Driver.Messages[0].Text;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netplay/host_turn_start.h"
#include "netplay/online_turn.h"
#include "netplay/ranking_records.h"
#include "rules/game_fixture.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/online_turn_view.h"
#include "rules/saved_game.h"
#include "rules/small_window_state.h"
#include "rules/status_log.h"

namespace {

const std::string Example = "3~!17~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!0~!";
const std::string Relayed = Example + "~!";

class OnlineTurn : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ResetInternetState();
        InstallOnlineTurnView(&Panel);
        InstallStatusLog(&Log);
        InstallGameLink(&Link);
        CurrentOnlineTurnHooks() = {};
        CurrentOnlineTurnHooks().ApplySurrender = [this](std::string_view p) { Surrenders.emplace_back(p); };
        CurrentOnlineTurnHooks().Defer = [this](int, std::function<void()> step) { Deferred.push_back(step); };
        InternetMode = 1;
        IsHosting = 0;
        MusicScoreOff = 0;
        MusicTrack = 0;
        PlayerTurns = 0;
        for (int k = 1; k <= MaxCountries; ++k) Hold(k, 0, 1, 0, 0);
        for (int g : {1, 3, 5}) Enter(g);
        for (int k = 1; k <= 21; ++k) Hold(k, 3, 4, 0, 3);
        for (int k = 197; k <= 205; ++k) Hold(k, 3, 4, 0, 3);
        Hold(9, 3, 12, 0, 3);
        Continents[6].Bonus = 2;
        MyPlayer = 3;
        UserName = " Charlie ";
    }
    void TearDown() override {
        InstallOnlineTurnView(nullptr);
        InstallStatusLog(nullptr);
        InstallGameLink(nullptr);
        CurrentOnlineTurnHooks() = {};
        GameFixture::TearDown();
    }
    // The host's own client (general 1) with general 3, on turn, the
    // computer's, and a weak neighbour of his to take.
    void HostsClientPlaysGeneralThree() {
        IsHosting = -1;
        MyPlayer = 1;
        OnlineSaveSlot = 1;
        BlitzOn = -1;
        NetBlitzOn = -1;
        Players[3].Kind = PlayerKindComputer;
        Holds().Seat(1, Holder::HostingPerson);
        Holds().Seat(3, Holder::Computer);
        for (int k = 1; k <= MaxCountries; ++k) Countries[k].Ideology = 1;
        Hold(22, 1, 1, 0, 1);
    }
    RecordingOnlineTurnView Panel;
    RecordingStatusLog Log;
    FakeGameLink Link;
    std::vector<std::string> Surrenders;
    std::vector<std::function<void()>> Deferred;
};

TEST_F(OnlineTurn, OwnTurnShowsTheWorkedExampleAndTheEnabledButton) {
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    EXPECT_EQ(CurrentPlayer, 3);
    EXPECT_EQ(TurnNumber, 17);
    EXPECT_EQ(NewArmies, 17);
    EXPECT_EQ(TurnStartArmies, 17);
    EXPECT_EQ(PlayerTurns, 1);
    EXPECT_TRUE(Panel.FrameOrbalTurnVisible);
    EXPECT_EQ(Panel.LabelTurnTop,
              "Your Turn, General Charlie.  \r\nYour forces are currently concentrated in Country 9.");
    EXPECT_EQ(Panel.LabelArmies, "Earned Armies");
    EXPECT_EQ(Panel.LabelListArmies,
              "30 Countries\r\n\r\nContinents:\r\n  Oceania        \r\n\r\nTotal New Armies:");
    EXPECT_EQ(Panel.LabelArmiesCount, " 15\r\n\r\n\r\n 2\r\n\r\n 17");
    EXPECT_EQ(Panel.LabelNativeState, "State Of The Natives\r\n\r\nNo Revolutions.");
    EXPECT_FALSE(Panel.ImageBlastVisible);
    EXPECT_TRUE(Sound.Waves.empty());
    EXPECT_EQ(Sound.Tunes, std::vector<int>{110});
    EXPECT_TRUE(Panel.ComOrbalTurnVisible);
    EXPECT_TRUE(Panel.ComOrbalTurnEnabled);
    EXPECT_EQ(Panel.Timer1Interval, 0);
    EXPECT_EQ(View.MainButtonState, 5);
    EXPECT_EQ(View.LabelStatusBottom, "General Charlie's turn");
    EXPECT_EQ(Log.Lines.back(), "Revu: General Charlie's turn...");
    EXPECT_FALSE(View.Busy);

    OnlineTurnButtonClicked();
    EXPECT_FALSE(Panel.FrameOrbalTurnVisible);
    EXPECT_FALSE(Panel.ComOrbalTurnVisible);
    EXPECT_EQ(View.MainButtonState, 6);
    EXPECT_TRUE(View.ComPassEnabled);
    EXPECT_TRUE(View.ContinentsEnabled);
    EXPECT_EQ(Panel.PointedAt, 3);
    EXPECT_EQ(MusicTrack, 0);
}

TEST_F(OnlineTurn, APreviousTurnsCloseCannotEndTheOwnTurnWhileItsWindowComesForward) {
    // Bringing the window forward runs events: the close still pending from
    // the turn before must be stopped by then, or it ends this turn's panel.
    class ClosesWhenEventsRun : public RecordingOnlineTurnView {
    public:
        void BringWindowForward() override {
            RecordingOnlineTurnView::BringWindowForward();
            if (Timer1Interval != 0) OnlineTurnTimerTick();
        }
    } panel;
    InstallOnlineTurnView(&panel);
    panel.StartCloseTimer(4000);
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    EXPECT_TRUE(panel.FrameOrbalTurnVisible);
    EXPECT_TRUE(panel.ComOrbalTurnVisible);
    EXPECT_EQ(View.MainButtonState, 5);
    InstallOnlineTurnView(&Panel);
}

TEST_F(OnlineTurn, PlayerTurnsCountOnlyUnderTheGeneralsOwnName) {
    UserName = "someone";
    ASSERT_TRUE(BeginOnlineTurn(Relayed));
    EXPECT_EQ(PlayerTurns, 0);
    UserName = "Charlie";
    MyPlayer = 1;
    ASSERT_TRUE(BeginOnlineTurn(Relayed));
    EXPECT_EQ(PlayerTurns, 0);
}

TEST_F(OnlineTurn, OtherTurnsCloseAfterFourSecondsAndTheMusicCycles) {
    MyPlayer = 1;
    std::vector<int> tunes;
    for (int turn = 0; turn < 7; ++turn) {
        Sound.Tunes.clear();
        ASSERT_TRUE(ApplyTurnStart(Relayed));
        EXPECT_FALSE(Panel.ComOrbalTurnVisible);
        EXPECT_EQ(Panel.Timer1Interval, 4000);
        OnlineTurnTimerTick();
        EXPECT_EQ(Panel.Timer1Interval, 0);
        EXPECT_FALSE(Panel.FrameOrbalTurnVisible);
        EXPECT_EQ(View.MainButtonState, 7);
        EXPECT_FALSE(View.ContinentsEnabled);
        ASSERT_EQ(Sound.Tunes.size(), 2u);
        tunes.push_back(Sound.Tunes[1]);
    }
    EXPECT_EQ(tunes, (std::vector<int>{112, 113, 114, 115, 116, 117, 112}));
    MusicScoreOff = 1;
    Sound.Tunes.clear();
    EndOnlineTurnPanel();
    EXPECT_EQ(MusicTrack, 2);
    EXPECT_EQ(Sound.Tunes, std::vector<int>{});
}

TEST_F(OnlineTurn, ObserverAndHostingMachine) {
    MyPlayer = 9;
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    EXPECT_FALSE(Panel.ComOrbalTurnVisible);
    EXPECT_EQ(Panel.Timer1Interval, 4000);

    Panel.Timer1Interval = 0;
    IsHosting = -1;
    MyPlayer = 1;
    OnlineSaveSlot = 2;
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Ideology = 1;
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    // The host's panel of another general's turn closes by itself too.
    EXPECT_EQ(Panel.Timer1Interval, 4000);
    EXPECT_TRUE(Panel.FrameOrbalTurnVisible);
    EXPECT_TRUE(std::filesystem::exists(SavedGameFilePath(2)));
    EXPECT_TRUE(Deferred.empty());  // a human general's turn

    // His own general's turn, coming before that close: it waits for his
    // Okay, and the close pending from the turn before is stopped.
    MyPlayer = 3;
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    EXPECT_EQ(Panel.Timer1Interval, 0);
    EXPECT_TRUE(Panel.ComOrbalTurnVisible);
}

TEST_F(OnlineTurn, TwoRevoltsRepaintedWithFiveArmiesAndTheSupportedIdeology) {
    MyPlayer = 1;
    Players[5].Ideology = 7;  // his number and his ideology differ
    Players[5].Colour = 0x123456;
    Hold(12, 3, 1, 9, 5);
    Hold(15, 3, 1, 9, 1);
    const std::int32_t rec5 = Players[5].Recruited, rec1 = Players[1].Recruited;
    const std::string payload = "3~!17~!2~!12~!15~!30~!15~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!~!";
    ASSERT_TRUE(BeginOnlineTurn(payload));
    EXPECT_EQ(Panel.LabelNativeState, "State Of The Natives\r\n\r\nThe " + IdeologyNames[7] +
                                          "'s of Country 12 Revolted\r\nThe " + IdeologyNames[1] +
                                          "'s of Country 15 Revolted\r\n");
    EXPECT_TRUE(Panel.ImageBlastVisible);
    EXPECT_EQ(Sound.Waves, std::vector<int>{101});
    EXPECT_EQ(Countries[12].Owner, 5);
    EXPECT_EQ(Countries[12].Armies, 5);
    EXPECT_EQ(Countries[12].Ideology, 7);
    EXPECT_EQ(View.PaintedColours[12], 0x123456);
    EXPECT_EQ(Countries[15].Owner, 1);
    EXPECT_EQ(Players[5].Recruited, rec5 + 5);
    EXPECT_EQ(Players[1].Recruited, rec1 + 5);
    EXPECT_EQ(Panel.LabelListArmies, "30 Countries\r\n\r\nContinents:\r\n  None\r\n\r\nTotal New Armies:");

    // On the hosting machine the host counted them already.
    IsHosting = -1;
    OnlineSaveSlot = 1;
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Ideology = 1;
    Hold(12, 3, 1, 9, 5);
    ASSERT_TRUE(BeginOnlineTurn(payload));
    EXPECT_EQ(Players[5].Recruited, rec5 + 5);
}

TEST_F(OnlineTurn, LoadedAndRealWorldColumns) {
    MyPlayer = 1;
    Panel.LabelArmies = "Old Caption";
    ASSERT_TRUE(BeginOnlineTurn("3~!17~!0~!Loaded~!23~!Loaded~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!0~!0~!0~!~!"));
    EXPECT_EQ(Panel.LabelArmies, "Old Caption");
    EXPECT_EQ(Panel.LabelListArmies, "\r\nNew Armies Saved:");
    EXPECT_EQ(Panel.LabelArmiesCount, "\r\n 23");
    EXPECT_EQ(NewArmies, 23);
    ASSERT_TRUE(BeginOnlineTurn("3~!17~!0~!Loaded~!0~!Loaded~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!0~!0~!0~!~!"));
    EXPECT_EQ(Panel.LabelListArmies, "");
    EXPECT_EQ(Panel.LabelArmiesCount, "");

    RealWorldMode = -1;
    ASSERT_TRUE(BeginOnlineTurn("3~!17~!0~!30~!40~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!0~!0~!0~!~!"));
    EXPECT_EQ(Panel.LabelListArmies, "30 Countries\r\n\r\n\r\n\r\nTotal New Armies:");
    EXPECT_EQ(Panel.LabelArmiesCount, " 40\r\n\r\n\r\n\r\n 40");
}

TEST_F(OnlineTurn, OneGeneralLeftShowsNoPanel) {
    Players[1].Status = Players[5].Status = PlayerOut;
    ASSERT_TRUE(BeginOnlineTurn(Relayed));
    EXPECT_EQ(Winner, 3);
    EXPECT_FALSE(Panel.FrameOrbalTurnVisible);
    EXPECT_TRUE(Sound.Tunes.empty());
    EXPECT_EQ(View.ImageWhoseTurn, 738 + 2);
}

TEST_F(OnlineTurn, BrokenTurnStartsAreDroppedWithOneLine) {
    const std::vector<std::string> broken{
        Example,                                         // without the relay's field
        Relayed + "5~!",                                 // a field too many
        "0" + Relayed.substr(1),                         // general 0
        "9" + Relayed.substr(1),                         // general 9
        "3~!17~!1~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!0~!~!",    // country 0
        "3~!17~!1~!206~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!0~!~!",  // country 206
        "3~!17~!206~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!0~!~!",      // k too big
        "3~!17~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!4~!0~!~!",       // surrender to nobody
        "",
    };
    for (const std::string& payload : broken) {
        Log.Lines.clear();
        CurrentPlayer = 1;
        TurnNumber = 4;
        EXPECT_FALSE(ApplyTurnStart(payload)) << payload;
        EXPECT_EQ(Log.Lines.size(), 1u) << payload;
        EXPECT_EQ(Log.Lines.at(0).rfind("Revu: ", 0), 0u);
        EXPECT_EQ(CurrentPlayer, 1);
        EXPECT_EQ(TurnNumber, 4);
        EXPECT_FALSE(Panel.FrameOrbalTurnVisible);
    }
}

TEST_F(OnlineTurn, ForcedSurrenderCarriedOutAndThePairCleared) {
    MyPlayer = 1;
    SurrenderFrom = 4;
    SurrenderTo = 2;
    ASSERT_TRUE(BeginOnlineTurn(Relayed));
    EXPECT_TRUE(Surrenders.empty());
    EXPECT_EQ(SurrenderFrom, 0);
    EXPECT_EQ(SurrenderTo, 0);
    ASSERT_TRUE(BeginOnlineTurn("3~!17~!0~!1~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!3~!5~!~!"));
    EXPECT_EQ(Surrenders, std::vector<std::string>{"3~!5~!"});
    EXPECT_EQ(SurrenderFrom, 0);
}

TEST_F(OnlineTurn, TheHostsClientPlaysAComputerGeneralAndPasses) {
    HostsClientPlaysGeneralThree();
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    ASSERT_EQ(Deferred.size(), 1u);
    EXPECT_TRUE(Link.Sent.empty());  // nothing inside the link's own handler
    Deferred[0]();
    ASSERT_FALSE(Link.Sent.empty());
    EXPECT_EQ(Link.Sent.back(), PassRequest());
    EXPECT_EQ(NewArmies, 0);  // every new army placed

    // A computer general already out only passes; a player's machine never plays him.
    Link.Sent.clear();
    Players[3].Status = PlayerOut;
    PlayComputerGeneralOnline();
    EXPECT_EQ(Link.Sent, std::vector<std::string>{PassRequest()});
    Link.Sent.clear();
    Players[3].Status = PlayerInPlay;
    IsHosting = 0;
    PlayComputerGeneralOnline();
    EXPECT_TRUE(Link.Sent.empty());
}

// The player whose general the computer plays comes back during that turn
// and takes him: the computer stops at once and leaves the rest of the turn,
// the pass included, to him.
TEST_F(OnlineTurn, AComputerTurnStopsWhenItsPlayerTakesTheGeneralBack) {
    class TakenBackAfterOneNotice : public FakeGameLink {
    public:
        void ClientSend(const std::string& text) override {
            FakeGameLink::ClientSend(text);
            // The host seats him while the first notice waits for its
            // confirmation, and its own client applies the choice's relay.
            Holds().ChangeHands(3, Holder::Player);
            Players[3].Kind = PlayerKindHuman;
        }
    } link;
    InstallGameLink(&link);
    HostsClientPlaysGeneralThree();
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    ASSERT_EQ(Deferred.size(), 1u);
    Deferred[0]();
    ASSERT_EQ(link.Sent.size(), 1u);
    EXPECT_NE(link.Sent[0], PassRequest());
    EXPECT_GT(NewArmies, 0);  // his to place
}

// The start of a computer general's turn comes while a notice of this
// machine waits for its confirmation, as a timer fires in any wait: the
// turn waits until that send is over, and a start the game has gone past,
// or whose general has changed hands since, starts nothing.
TEST_F(OnlineTurn, AComputerTurnStartsOnlyOnceNoNoticeWaitsForItsConfirmation) {
    class StartComesInTheWait : public FakeGameLink {
    public:
        explicit StartComesInTheWait(std::vector<std::function<void()>>& deferred) : Deferred(deferred) {}
        void ClientSend(const std::string& text) override {
            FakeGameLink::ClientSend(text);
            if (Sent.size() == 1 && !Deferred.empty()) Deferred.front()();
        }
        std::vector<std::function<void()>>& Deferred;
    } link(Deferred);
    InstallGameLink(&link);
    HostsClientPlaysGeneralThree();
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    ASSERT_EQ(Deferred.size(), 1u);
    ASSERT_TRUE(SendConfirmed(ThinkingNotice("In Europe"), "Notifying Host..."));
    EXPECT_EQ(link.Sent, std::vector<std::string>{ThinkingNotice("In Europe")});
    ASSERT_EQ(Deferred.size(), 2u);  // tried again later
    Deferred[1]();
    ASSERT_GT(link.Sent.size(), 1u);
    EXPECT_EQ(link.Sent.back(), PassRequest());

    const auto startsNothing = [&](const std::function<void()>& change) {
        Deferred.clear();
        link.Sent.clear();
        ASSERT_TRUE(ApplyTurnStart(Relayed));
        ASSERT_EQ(Deferred.size(), 1u);
        change();
        Deferred[0]();
        EXPECT_TRUE(link.Sent.empty());
    };
    startsNothing([] { ++TurnNumber; });
    startsNothing([] { Holds().ChangeHands(3, Holder::Player); });
}

// The host seats a player on general 3 before this program's own tables
// have the relay of his choice (they still call him the computer's): the
// ledger says who holds him, so the computer starts no turn on him and
// plays none.
TEST_F(OnlineTurn, AGeneralAPlayerHasTakenIsNotPlayedWhileHisChoiceIsOnItsWay) {
    HostsClientPlaysGeneralThree();
    Holds().ChangeHands(3, Holder::Player);
    ASSERT_TRUE(ApplyTurnStart(Relayed));
    EXPECT_TRUE(Deferred.empty());
    PlayComputerGeneralOnline();
    EXPECT_TRUE(Link.Sent.empty());
    EXPECT_GT(NewArmies, 0);  // his to place
}

// The host's computation and every client's reading meet in one payload.
TEST_F(OnlineTurn, HostPayloadAppliedOnTheClient) {
    IsHosting = -1;
    OnlineSaveSlot = 1;
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Ideology = 1;
    RevoltTurns.fill(100);
    CurrentPlayer = 1;
    TurnNumber = 16;
    ResetRankRecords();
    std::vector<std::string> broadcasts;
    HostRequestHooks hooks;
    hooks.Broadcast = [&](const std::string& m) { broadcasts.push_back(m); };
    hooks.IsOwnConnection = [](int id) { return id == 1; };
    ConnectionSlots[1].State = SlotLoggedOn;
    ASSERT_TRUE(HandlePassRequest(1, hooks));
    ASSERT_EQ(broadcasts.size(), 1u);
    const std::string head = std::string(FrameHeaderText) + "XJ4_PASS~!";
    const std::string payload = broadcasts[0].substr(head.size(), broadcasts[0].size() - head.size() - 4);
    EXPECT_EQ(payload, Relayed);
    ASSERT_TRUE(BeginOnlineTurn(payload));
    EXPECT_EQ(NewArmies, 17);
}

}  // namespace

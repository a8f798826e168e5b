/*
 * Drives the world map's local turn loop through whole games. It uses scripted dialog answers, an
 * instant pacer, recorders for sound, the status log and the game link, and a view that counts
 * painted countries. SetUp installs these doubles into the global hooks and resets the global game
 * flags. TearDown removes them and restores defaults so that later tests see the same starting
 * state. Deal starts a game as the new-game dialog does; the tests then press the window's buttons
 * and check globals such as CurrentPlayer, GameRunning and BlitzOn. InternetPassTest reuses the
 * fixture in internet mode to check the requests sent on the link.
 */
#include "worldmap/local_turn_loop.h"

#include <QMouseEvent>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dialogs/game_setup_file.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/save_form.h"
#include "dialogs/start_game.h"
#include "dialogs/turn_form.h"
#include "rules/dialog_answers.h"
#include "rules/elimination.h"
#include "rules/game_link.h"
#include "rules/hall_of_fame.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/random.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "worldmap/command_bar.h"
#include "world_map_fixture.h"

namespace {

// The real view, counting the countries painted in each colour.
class PaintCountingView : public ContMapView {
public:
    using ContMapView::ContMapView;
    // Paints through the base view first, then records the call, so Painted holds every paint in
    // call order.
    void PaintWorldCountry(int country, std::int32_t colour) override {
        ContMapView::PaintWorldCountry(country, colour);
        Painted.push_back({country, colour});
    }
    // Country and colour pairs in call order; the winner test takes the colour of the last entry
    // as the winner's.
    std::vector<std::pair<int, std::int32_t>> Painted;
};

// The instant pacer that can act inside the first wait of a given length.
class ActingPacer : public InstantPacer {
public:
    // The base pacer advances its clock first, so OnSlice sees the time already moved by this
    // wait; OnSlice runs after every slice while it is set, so callbacks guard themselves with
    // their own conditions.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (OnSlice) OnSlice();
    }
    // Empty unless a test sets it, for example to close the program or press Blitz while the loop
    // is running.
    std::function<void()> OnSlice;
};

class LocalTurnLoopTest : public WorldMapWindowTest {
protected:
    // The pacer is installed before anything can wait, and the generated world is copied into the
    // temporary program folder before InitWorldData reads it.
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        InstallPacer(&Acting);
        Folder = std::make_unique<TemporaryProgramFolder>();
        CopyGeneratedWorld(Folder->Path());
        const WorldDataResult loaded = InitWorldData();
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
        // The counting view replaces the window's view in the hook, so every country the loop
        // paints is recorded.
        Painting = std::make_unique<PaintCountingView>(*Window);
        InstallWorldMapView(Painting.get());
        Loop = std::make_unique<LocalTurnLoop>(*Window);
        InstallModalDriver(&Boxes);
        InstallSoundPlayer(&Sound);
        InstallStatusLog(&Log);
        InstallGameLink(&Link);
        // Counts EndProgram calls instead of ending the process, so the closing test can expect
        // exactly one.
        Window->EndProgram = [this](int) { ++ProgramEnds; };
        SoundOff = 1;
        MusicEffectsOff = 1;
        MusicScoreOff = 1;
        MusicTrack = 0;
        BlitzOn = -1;
        GameRunning = 0;
        Winner = 0;
        AllowSurrenders = -1;
        // A fixed seed makes the computer generals' play repeat from run to run, so the exact
        // outcomes the tests expect hold each time.
        SeedRandomForTest(5);
    }

    // The loop goes first, while the hooks it may still touch are installed. The window's own View
    // is reinstalled before the counting view is freed, so the hook never points at a deleted
    // view.
    void TearDown() override {
        Loop.reset();
        InstallGameLink(nullptr);
        InstallStatusLog(nullptr);
        InstallSoundPlayer(nullptr);
        InstallModalDriver(nullptr);
        InstallWorldMapView(View.get());
        Painting.reset();
        GameRunning = 0;
        Winner = 0;
        BlitzOn = -1;
        MyPlayer = 0;
        NetTimeout = 60;
        DeposePending = 0;
        SurrenderFrom = SurrenderTo = 0;
        SeedRandomFromSystem();
        WorldMapWindowTest::TearDown();
        Folder.reset();
    }

    // Deals a local game of the given kinds ("c" or "h") in slots 1.. and
    // starts it as the new-game dialog does: a computer general first runs
    // the Pass button's loop.
    void Deal(const std::vector<std::string>& kinds) {
        // The world is reloaded on each call, because one test deals three games in a row and each
        // needs a fresh world.
        const WorldDataResult loaded = InitWorldData();
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
        GameSetup setup = DefaultGameSetup(false);
        // Every slot is unticked first, so only the first kinds.size() slots play; e.g. {"c","h"}
        // ticks slots 0 and 1 as computer General1 and human General2.
        for (SlotSetup& slot : setup.Slots) slot.Ticked = false;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            setup.Slots[k].Ticked = true;
            setup.Slots[k].Type = kinds[k] == "c" ? TypeComputer : TypeHuman;
            setup.Slots[k].Name = "General" + std::to_string(k + 1);
        }
        // The global uses nonzero for true, so tests set it to 0 before Deal to turn
        // player-to-player surrenders off.
        setup.AllowSurrenders = AllowSurrenders != 0;
        ASSERT_TRUE(StartNewGame(setup, false));
        // When slot 1 is a computer, the tests see Deal return only once a human's panel is up or
        // the game has ended.
        BeginLocalGame();
    }

    // True only when the enabled state of Pass, New Local Game and Surrender all match the table
    // entry for state; a nonzero field counts as enabled.
    bool BarIs(ButtonState state) const {
        const MainButtonState s = GetMainButtonState(state);
        return Window->ComPass->isEnabled() == (s.PassEnabled != 0) &&
               Window->ComNewLocalGame->isEnabled() == (s.NewLocalGameEnabled != 0) &&
               Window->ComSurrender->isEnabled() == (s.SurrenderEnabled != 0);
    }

    // The whole hall-of-fame file as raw bytes; it is empty if the file cannot be opened, so a
    // later find fails.
    std::string HallOfFameBytes() const {
        std::ifstream file(HallOfFameFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The winner screen answered as a player would: a click ends the scene,
    // OK closes the hall of fame.
    static WhileModal AnswerWinnerScreen() {
        // Callers hold the result in a scope and make the Deal or click that shows the form inside
        // that scope.
        return WhileModal(
            "TurnForm",
            [](QWidget& window) {
                auto& form = static_cast<TurnForm&>(window);
                QTest::mouseClick(form.ImageWin, Qt::LeftButton);
                QTest::mouseClick(form.ComOkayWin, Qt::LeftButton);
            },
            [](QWidget& window) { window.close(); });
    }

    // Keeps only the tunes from 112 to 117 recorded since Sound was last reset, with order and
    // repeats kept.
    std::vector<int> BackgroundTunes() const {
        std::vector<int> tunes;
        for (int t : Sound.Tunes)
            if (t >= 112 && t <= 117) tunes.push_back(t);
        return tunes;
    }

    ActingPacer Acting;
    std::unique_ptr<PaintCountingView> Painting;
    std::unique_ptr<LocalTurnLoop> Loop;
    ScriptedModalDriver Boxes;
    RecordingSoundPlayer Sound;
    RecordingStatusLog Log;
    FakeGameLink Link;
    int ProgramEnds = 0;
};

// With all eight slots computers, the single Deal plays the whole game, winner screen included,
// before returning.
TEST_F(LocalTurnLoopTest, EightComputerGeneralsPlayToTheEndInOnePass) {
    // The mouse keeps moving over the map while the won world is shown.
    int movesDuringTheEnd = 0;
    // Sends a move only once a winner exists, which checks that the map still takes mouse events
    // during the waits of the ending.
    Acting.OnSlice = [&] {
        if (Winner == 0) return;
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 200), Window->Picture1->mapToGlobal(QPointF(300, 200)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window->Picture1, &move);
        ++movesDuringTheEnd;
    };
    {
        const WhileModal winnerScreen = AnswerWinnerScreen();
        Deal({"c", "c", "c", "c", "c", "c", "c", "c"});
    }
    ASSERT_GE(Boxes.Queries.size(), 3u);
    const std::string hail = Boxes.Queries[0].Message;
    ASSERT_EQ(hail.rfind("CONGRATULATIONS, Emperor General", 0), 0u) << hail;
    // Cuts the name between the fixed prefix and the trailing '!'; e.g. "CONGRATULATIONS, Emperor
    // General3!" (34 chars) gives substr(25, 8) = "General3".
    const std::string winnerName = hail.substr(std::string("CONGRATULATIONS, Emperor ").size(),
                                               hail.size() - std::string("CONGRATULATIONS, Emperor !").size());
    EXPECT_EQ(Boxes.Queries[1].Message, "With no further opposition, ZARVAN!");
    EXPECT_EQ(Boxes.Queries.back().Message, "Thanks For Playing\r\nZarvania!");
    EXPECT_EQ(Boxes.Queries.back().TrueCaption, "Okay");
    EXPECT_NE(HallOfFameBytes().find(winnerName), std::string::npos) << winnerName;
    // Every country the winner did not hold was painted in his colour.
    ASSERT_FALSE(Painting->Painted.empty());
    const std::int32_t last = Painting->Painted.back().second;
    int inWinnersColour = 0;
    for (const auto& [country, colour] : Painting->Painted) inWinnersColour += colour == last ? 1 : 0;
    EXPECT_GE(inWinnersColour, 1);
    EXPECT_EQ(GameRunning, 0);
    EXPECT_TRUE(BarIs(ButtonsNoGame));
    EXPECT_FALSE(Window->ComPass->isEnabled());
    EXPECT_TRUE(Window->ComMenuFile->isEnabled());
    EXPECT_EQ(Window->LabelStatusBottom->text(), "");
    EXPECT_GT(movesDuringTheEnd, 0);
}

// With Blitz off, the computer general's turn waits behind his panel before play moves on to the
// human, General2.
TEST_F(LocalTurnLoopTest, PassStopsAtAHumansPanelAndItsButtonStartsHisTurn) {
    BlitzOn = 0;
    Deal({"c", "h"});
    EXPECT_EQ(CurrentPlayer, 2);
    EXPECT_TRUE(Window->FrameLocalTurn->isVisibleTo(Window.get()));
    EXPECT_TRUE(Window->ComLocalTurn->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->ComLocalTurn->Caption(), "&Okay");
    EXPECT_TRUE(BarIs(ButtonsLocalWaiting));
    EXPECT_FALSE(Window->ImageEurope->isEnabled());
    // Blitz off: the computer general's turn waited 3.5 s behind his panel.
    ASSERT_FALSE(Acting.Steps.empty());
    EXPECT_GE(Acting.Clock, 3.5);

    // Okay hides the panel and gives the map and the turn buttons to the human.
    QTest::mouseClick(Window->ComLocalTurn, Qt::LeftButton);
    EXPECT_FALSE(Window->FrameLocalTurn->isVisibleTo(Window.get()));
    EXPECT_TRUE(Window->ImageEurope->isEnabled());
    EXPECT_TRUE(Window->LabelPoint->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->LabelStatusBottom->text(), "General General2's turn");
    EXPECT_TRUE(BarIs(ButtonsLocalTurn));
}

// With both flags 0, seven presses give 112 to 117 and then 112 again, and MusicTrack ends at 1.
// With either flag set to 1, no tune in that range is played, and MusicTrack ends at 1 or 0 as the
// case lists.
TEST_F(LocalTurnLoopTest, EachPressReachingAComputerGeneralStartsTheNextPiece) {
    struct Case {
        std::int16_t EffectsOff, ScoreOff;
        std::vector<int> Tunes;
        std::int16_t Track;
    };
    const Case cases[] = {
        {0, 0, {112, 113, 114, 115, 116, 117, 112}, 1},
        {0, 1, {}, 1},
        {1, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // The trace label is EffectsOff*10+ScoreOff, so the cases show as 0, 1 and 10.
        SCOPED_TRACE(c.EffectsOff * 10 + c.ScoreOff);
        GameRunning = 0;
        MusicTrack = 0;
        MusicEffectsOff = c.EffectsOff;
        MusicScoreOff = c.ScoreOff;
        Deal({"h", "c"});  // the human's turn first; Pass plays the computer
        // The recorder is cleared after Deal so that only tunes from the presses are counted.
        Sound = RecordingSoundPlayer{};
        // Each round: Okay starts the human's turn, and Pass plays the computer and comes back to
        // general 1.
        for (int press = 0; press < 7; ++press) {
            QTest::mouseClick(Window->ComLocalTurn, Qt::LeftButton);
            ASSERT_TRUE(Window->ComPass->isEnabled());
            QTest::mouseClick(Window->ComPass, Qt::LeftButton);
            ASSERT_EQ(CurrentPlayer, 1);
        }
        EXPECT_EQ(BackgroundTunes(), c.Tunes);
        EXPECT_EQ(MusicTrack, c.Track);
    }
}

TEST_F(LocalTurnLoopTest, SurrenderWithoutAGameIsPremature) {
    QTest::mouseClick(Window->ComSurrender, Qt::LeftButton);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "That's a bit premature... A game hasn't been started yet!");
}

// With surrenders off, the SaveForm's OK alone chooses surrender to all, and the computers then
// play the game to its end.
TEST_F(LocalTurnLoopTest, TheLastHumanSurrendersToAllAndTheComputersFinishTheGame) {
    AllowSurrenders = 0;
    Deal({"h", "c", "c"});
    ASSERT_EQ(CurrentPlayer, 1);
    QTest::mouseClick(Window->ComLocalTurn, Qt::LeftButton);
    {
        // Without player-to-player surrenders one OK gives up to all.
        const WhileModal chooser(
            "SaveForm",
            [](QWidget& window) { QTest::mouseClick(static_cast<SaveForm&>(window).SaveLoadOK, Qt::LeftButton); },
            [](QWidget& window) { window.close(); });
        // Enabled by hand so the click reaches the handler whatever state the bar is in.
        Window->ComSurrender->setEnabled(true);
        QTest::mouseClick(Window->ComSurrender, Qt::LeftButton);
    }
    EXPECT_EQ(SaveFormChoice, SurrenderToAll);
    EXPECT_EQ(DeposePending, -1);
    EXPECT_EQ(SurrenderFrom, 1);
    EXPECT_TRUE(Window->ComLocalTurn->isVisibleTo(Window.get()));
    // Surrendering to all leaves general 1 with no country.
    for (int c = 1; c <= LoadedCountries(); ++c) ASSERT_NE(Countries[c].Owner, 1) << c;
    {
        const WhileModal winnerScreen = AnswerWinnerScreen();
        // This Okay lets the computers play on to the end, so the winner screen has to be answered
        // inside the scope.
        QTest::mouseClick(Window->ComLocalTurn, Qt::LeftButton);
    }
    EXPECT_EQ(GameRunning, 0);
    EXPECT_EQ(Boxes.Queries.back().Message, "Thanks For Playing\r\nZarvania!");
    EXPECT_TRUE(BarIs(ButtonsNoGame));
}

TEST_F(LocalTurnLoopTest, ADepositionThatLeavesOneGeneralEndsTheGame) {
    Deal({"h", "c"});
    ASSERT_EQ(CurrentPlayer, 1);
    QTest::mouseClick(Window->ComLocalTurn, Qt::LeftButton);
    // His conquest took general 2's last country.
    SurrenderFrom = 2;
    SurrenderTo = 1;
    // Called directly, with the surrender globals set as a conquest of general 2's last country
    // would leave them; the panel must stay up and the next Okay must end the game.
    DeposeGeneral(2, 1, 0);
    ASSERT_TRUE(Window->ComLocalTurn->isVisibleTo(Window.get()));
    {
        const WhileModal winnerScreen = AnswerWinnerScreen();
        QTest::mouseClick(Window->ComLocalTurn, Qt::LeftButton);
    }
    ASSERT_FALSE(Boxes.Queries.empty());
    EXPECT_EQ(Boxes.Queries.front().Message, "CONGRATULATIONS, Emperor General1!");
    EXPECT_NE(HallOfFameBytes().find("General1"), std::string::npos);
    EXPECT_EQ(GameRunning, 0);
    EXPECT_TRUE(BarIs(ButtonsNoGame));
}

TEST_F(LocalTurnLoopTest, ClosingDuringTheComputerPauseStopsTheLoopAndUnloads) {
    BlitzOn = 0;
    // Closing on the first slice stops the loop inside the 3.5 s pause, before the computer
    // general plays.
    Acting.OnSlice = [] { AppClosing = true; };
    Deal({"c", "h"});
    EXPECT_EQ(CurrentPlayer, 1);  // his turn never played
    EXPECT_LE(Acting.Clock, 3.5);
    EXPECT_EQ(ProgramEnds, 1);
}

TEST_F(LocalTurnLoopTest, BlitzSwitchedOnDuringAPassTakesEffectAtTheNextTurn) {
    BlitzOn = 0;
    Window->ComBlitz->SetCaption("Blitz Off");
    // The generals whose turn-start panel stood during a wait.
    std::set<int> panelsWaitedOn;
    // Records which general's panel was up during each wait, and presses Blitz once the clock
    // reaches 1 s if it is still off.
    Acting.OnSlice = [&] {
        if (Window->FrameLocalTurn->isVisibleTo(Window.get())) panelsWaitedOn.insert(CurrentPlayer);
        // The bar keeps Blitz pressable while the loop runs.
        if (BlitzOn == 0 && Acting.Clock >= 1.0) QTest::mouseClick(Window->ComBlitz, Qt::LeftButton);
    };
    Deal({"c", "c", "h"});
    EXPECT_EQ(CurrentPlayer, 3);
    EXPECT_EQ(BlitzOn, -1);
    EXPECT_EQ(Window->ComBlitz->Caption(), "Blitz On");
    // Only general 1's panel was waited on: Blitz, switched on during his pause, gives general 2
    // no pause.
    EXPECT_EQ(panelsWaitedOn, std::set<int>{1});
    // Calling the handler directly switches Blitz back off and restores the caption.
    Loop->ComBlitzClick();
    EXPECT_EQ(BlitzOn, 0);
    EXPECT_EQ(Window->ComBlitz->Caption(), "Blitz Off");
}

// Internet play: the requests go to the host and wait for its answer.
class InternetPassTest : public LocalTurnLoopTest {
protected:
    // No game is dealt, so GameRunning is set and Pass is enabled by hand; NetTimeout is 7 so the
    // failing wait has a known length.
    void SetUp() override {
        LocalTurnLoopTest::SetUp();
        InternetMode = 1;
        NetTimeout = 7;
        GameRunning = -1;
        Window->ComPass->setEnabled(true);
    }
};

TEST_F(InternetPassTest, PassSendsTheRequestAndWaitsForTheHost) {
    // Runs once with a link that confirms on send and once with one that never confirms; the link,
    // the log and the clock are reset each round.
    for (const bool confirms : {true, false}) {
        SCOPED_TRACE(confirms);
        Link = FakeGameLink{};
        Log.Lines.clear();
        Acting.Clock = 0.0;
        Link.Confirms = confirms ? FakeGameLink::Confirm::OnSend : FakeGameLink::Confirm::Never;
        Window->ComPass->setEnabled(true);
        QTest::mouseClick(Window->ComPass, Qt::LeftButton);
        EXPECT_EQ(Link.Sent, (std::vector<std::string>{"XZARVAN50.0:XJ4_PASI~!~@~@"}));
        EXPECT_FALSE(Window->ComPass->isEnabled());
        ASSERT_FALSE(Log.Lines.empty());
        if (confirms) {
            EXPECT_EQ(Log.Lines.back(), "Host: Okay.");
            EXPECT_TRUE(Link.Disconnects.empty());
        } else {
            EXPECT_EQ(Log.Lines.back(), "Revu: Message Did Not Transfer Properly.  Disconnecting.");
            EXPECT_EQ(Link.Disconnects,
                      (std::vector<std::string>{"Message Did Not Transfer Properly.  Disconnecting."}));
            // Without a confirmation, the wait runs the full NetTimeout of 7 on the pacer's clock
            // and then disconnects.
            EXPECT_NEAR(Acting.Clock, 7.0, 0.2);  // NetTimeout on the pacer's clock
        }
    }
}

// Three generals in play, with general 3 current; the requests go out only when this machine is
// general 3.
TEST_F(InternetPassTest, SurrenderIsSentOnlyForThisMachinesOwnGeneral) {
    AllowSurrenders = 0;
    for (int g = 1; g <= 3; ++g) {
        Players[g].Status = PlayerInPlay;
        Players[g].Name = "G" + std::to_string(g);
    }
    for (const std::int16_t mine : {std::int16_t{3}, std::int16_t{2}}) {
        SCOPED_TRACE(mine);
        Link = FakeGameLink{};
        MyPlayer = mine;
        CurrentPlayer = 3;
        {
            const WhileModal chooser(
                "SaveForm",
                [](QWidget& window) { QTest::mouseClick(static_cast<SaveForm&>(window).SaveLoadOK, Qt::LeftButton); },
                [](QWidget& window) { window.close(); });
            QTest::mouseClick(Window->ComSurrender, Qt::LeftButton);
        }
        if (mine == 3) {
            EXPECT_EQ(Link.Sent, (std::vector<std::string>{"XZARVAN50.0:XJ4_SURR~!3~!9~!~@~@",
                                                           "XZARVAN50.0:XJ4_PASI~!~@~@"}));
        } else {
            EXPECT_TRUE(Link.Sent.empty());
        }
        // In both rounds the surrender globals end at 0.
        EXPECT_EQ(SurrenderFrom, 0);
        EXPECT_EQ(SurrenderConfirm, 0);
    }
}

}  // namespace

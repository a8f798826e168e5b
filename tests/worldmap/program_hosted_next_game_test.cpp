// A hosted game comes to its end (won, the last other general having
// surrendered to the host, or abandoned by the hosting person), the host
// disconnects and hosts the next game in the same program: a new game of
// other generals, or a saved one. A new game is dealt afresh for the
// generals chosen, with no turn yet, as in a program just started; a saved
// one is the game loaded. So it is on the host's screen, in the host's own
// record of the game, in the slot it is kept in and in the game a joining
// player is sent, who is offered the generals the computer holds. Nothing
// of the game before reaches it: not its board, nor who was out, nor its
// winner, nor a prompt about a player who left it, nor the seat keys of its
// players. Nor does a game it hosted reach a game the program joins next
// (the slot it kept the hosted game in), nor a game it watched the next it
// hosts. The host is the assembled program with its real windows and
// boxes; the players are scripted wire clients, the other host a scripted
// game host.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <set>
#include <string>

#include "program_next_game.h"
#include "support/hosted_games.h"

namespace {
using namespace next_game_test;

class ProgramHostsTheNextGame : public ProgramHostsAgain, public ::testing::WithParamInterface<NextGameCase> {};

TEST_P(ProgramHostsTheNextGame, IsTheGameDealtOrLoadedAndNothingOfTheLast) {
    const NextGameCase& k = GetParam();
    const bool loads = k.Next.empty();
    const std::set<int> next = loads ? SavedGenerals : k.Next;
    const int onTurn = loads ? SavedOnTurn : 0;
    // A game is saved from its first turn on: a new one's is 1.
    const int turn = loads ? SavedTurn : 1;
    const int slot = loads ? SavedSlot : 4;
    EnterInternetModeAsHost();
    ASSERT_FALSE(HasFatalFailure());
    if (loads) SaveTheGameHostedNext();
    ASSERT_FALSE(HasFatalFailure());
    HostTheFirstGame(k.First);
    ASSERT_FALSE(HasFatalFailure());
    const std::string oldKey = Joiner->SeatKey;
    EndTheFirstGame(k.End);
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t boxesBefore = Answerer.Seen.size();
    const std::size_t logBefore = LogText().size();

    if (loads) {
        HostSavedGame(SavedSlot);
    } else {
        HostNewGameOf(k.Next, slot, "Next War");
    }
    ASSERT_NE(IsHosting, 0) << LogText();
    EXPECT_EQ(OnlineSaveSlot, slot);
    EXPECT_EQ(Answerer.Seen.size(), boxesBefore) << Answerer.Seen.back().Text;

    // The host's screen: the game dealt or loaded, waiting for Start.
    ExpectDeal(DealOfTables(), next, onTurn, turn, "the host's tables");
    EXPECT_EQ(Winner, 0);
    EXPECT_NE(GameRunning, 0);
    EXPECT_EQ(Window->LabelStatusBottom->text().toStdString(),
              loads ? "Game Resumed - General " + NameOf(SavedOnTurn) + "'s Turn. Press 'Start' To Begin..."
                    : "When Everyone Is Connected, Press 'Start' To Begin The Game.");
    EXPECT_FALSE(NameOf(loads ? SavedOnTurn : 1).empty());
    EXPECT_EQ(Window->ComPass->Caption().toStdString(), "Start");
    // Nothing about a player of the last game is asked or told.
    EXPECT_EQ(ShownStatusForm(DisconnectPromptFace), nullptr);
    EXPECT_EQ(ShownStatusForm(DisconnectNoticeFace), nullptr);
    EXPECT_FALSE(Program->Links.Host.LeaveFollowUpsPending());
    // The host's own record of the game is that game.
    const HostBoard& board = Program->Links.Host.Tables.Board();
    EXPECT_EQ(board.CurrentPlayer, onTurn);
    EXPECT_EQ(board.TurnNumber, turn);
    EXPECT_EQ(board.Winner, 0);
    for (int g = 1; g <= MaxGenerals; ++g)
        EXPECT_EQ(board.Status[static_cast<std::size_t>(g)], next.contains(g) ? PlayerInPlay : PlayerOut)
            << "general " << g << " on the host's board";
    // The ledger: the host's own general his, every other the computer's;
    // nobody's player is anybody's in this game.
    for (const int g : next)
        EXPECT_EQ(Holds().HolderOf(g), g == 1 ? Holder::HostingPerson : Holder::Computer) << "general " << g;
    for (int g = 2; g <= MaxGenerals; ++g)
        EXPECT_EQ(RankRecords[static_cast<std::size_t>(g)].UserName.Trimmed(), "") << "general " << g;

    // The slot written holds it.
    const std::string slotFile = "savedorbalgame.00" + std::to_string(slot);
    if (const auto kept = GameOfBytes(FileText(slotFile))) ExpectDeal(DealOf(*kept), next, onTurn, turn, slotFile);
    if (!loads) {
        EXPECT_EQ(FileText("savedorbalnames.svd"), "\r\nNet War\r\n\r\nNext War\r\n\r\n\r\n\r\n\r\n");
    }

    // A joining player is sent the game and offered the generals the
    // computer holds; he takes one. He goes by the name the last game's
    // joiner had, from another program: that name is nobody's in this game,
    // and his seat is proved by a key of his own.
    std::set<int> free = next;
    free.erase(1);
    Dan = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.5");
    Dan->KeepsSeatKeys = true;
    ASSERT_TRUE(Dan->Socket.waitForConnected(host_test::kWaitMs));
    Dan->Send(LogOnRequest("joiner") + SaveForTransferRequest() + GameTransferRequest("joiner"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Dan->Count("XJ4_REST") == 1; }, host_test::kWaitMs))
        << Dan->Received << LogText();
    std::string sent;
    for (const std::string& m : Dan->Messages())
        if (m.rfind("XJ4_REST|", 0) == 0) sent = m.substr(9);
    if (const auto game = GameOfBytes(sent)) {
        const Deal deal = DealOf(*game);
        ExpectDeal(deal, next, onTurn, turn, "the game a joiner is sent");
        EXPECT_EQ(deal.Offered, free) << "offered " << Names(deal.Offered);
    }
    const int taken = *free.begin();
    Dan->Send(GeneralChoiceNotice(taken, "joiner", "XJV 5.00") + PlayerStatusQuery("joiner"));
    ASSERT_TRUE(QTest::qWaitFor([taken] { return Players[static_cast<std::size_t>(taken)].Kind.Text() == "h"; },
                                host_test::kWaitMs))
        << LogText();
    EXPECT_EQ(Holds().HolderOf(taken), Holder::Player);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dan->SeatKey.empty(); }, host_test::kWaitMs))
        << "no seat key offered for general " << taken;
    EXPECT_NE(Dan->SeatKey, oldKey);

    // Start: the game goes on from its turn (a new one from the host's
    // own general's), won by nobody.
    Click(Window->ComPass);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Dan->Count("XJ4_PASS|") >= 1; }, host_test::kWaitMs))
        << Dan->Received << LogText();
    EXPECT_EQ(Dan->Count("XJ4_PASS|" + std::to_string(loads ? SavedOnTurn : 1) + "~!"), 1) << Dan->Received;
    EXPECT_EQ(Dan->Count("XJ4_WINR"), 0) << Dan->Received;
    EXPECT_EQ(Winner, 0);
    const std::string since = LogText().substr(logBefore);
    EXPECT_EQ(since.find("Hail Emperor"), std::string::npos) << since;
    EXPECT_EQ(Answerer.Seen.size(), boxesBefore) << Answerer.Seen.back().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ProgramHostsTheNextGame,
    ::testing::Values(NextGameCase{"WonThenOtherGenerals", {1, 2}, Ending::Won, {1, 3, 4}},
                      NextGameCase{"WonThenASavedGame", {1, 2}, Ending::Won, {}},
                      NextGameCase{"AbandonedThenTheSurrenderedGeneralAgain", {1, 2, 3}, Ending::Abandoned, {1, 2, 4}},
                      NextGameCase{"AbandonedThenASavedGame", {1, 2, 3}, Ending::Abandoned, {}},
                      NextGameCase{"AbandonedForLocalPlayThenBack", {1, 2, 3}, Ending::AbandonedForLocalPlay,
                                   {1, 2, 4}},
                      NextGameCase{"AbandonedWhileAskedAboutALeaveThenHisGeneralAgain", {1, 2, 3},
                                   Ending::AbandonedWhileAskedAboutALeave, {1, 2, 3}}),
    [](const ::testing::TestParamInfo<NextGameCase>& info) { return std::string(info.param.Name); });

// After a hosted game, the program joins another host's game and watches
// it, then hosts a saved game again. The game it joined is not written
// over the hosted game's slot when the player leaves it ("Abandon Current
// Game?" Yes), for this program keeps no copy of a joined game; and having
// watched a game, the host sees his own victory in the game he hosts next.
TEST_F(ProgramHostsAgain, AGameJoinedOrWatchedTakesNothingOfTheGamesBefore) {
    EnterInternetModeAsHost();
    ASSERT_FALSE(HasFatalFailure());
    SaveTheGameHostedNext({1, 2}, 2);
    ASSERT_FALSE(HasFatalFailure());
    HostTheFirstGame({1, 2, 3});
    ASSERT_FALSE(HasFatalFailure());
    EndTheFirstGame(Ending::Abandoned);
    ASSERT_FALSE(HasFatalFailure());
    const std::string firstSlot = "savedorbalgame.00" + std::to_string(FirstSlot);
    const std::string hosted = FileText(firstSlot);
    ASSERT_EQ(hosted.size(), SavedGameFileSize);

    // Another host's game, watched: Connect To Host, the observer's choice.
    ScriptedGameHost other;
    other.Game = GameBytes(EightGeneralGame(3));
    ConnectToScriptedHost(other, 8);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ObserverMode, -1);
    const std::size_t boxes = Answerer.Seen.size();
    ClickDisconnect();
    ASSERT_EQ(Answerer.Seen.size(), boxes + 1);
    EXPECT_EQ(Answerer.Seen.back().Text, "Abandon Current Game?");
    ASSERT_FALSE(Program->Links.GameClient.Connected());
    EXPECT_EQ(FileText(firstSlot), hosted) << "the joined game was written over the hosted game's slot";
    EXPECT_NE(LogText().find("Online Game Not Saved: This Machine Keeps No Copy Of It."), std::string::npos)
        << LogText();

    // A saved game hosted again: the joiner takes general 2, on turn, and
    // surrenders him to the host, whose program shows its victory.
    GamePort = FreePort();
    HostSavedGame(SavedSlot);
    ASSERT_NE(IsHosting, 0) << LogText();
    Joiner = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.2");
    ASSERT_TRUE(Joiner->Socket.waitForConnected(host_test::kWaitMs));
    ASSERT_TRUE(host_test::LogOnRaw(*Joiner, "joiner", 2));
    Click(Window->ComPass);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Joiner->Count("XJ4_PASS|2~!") == 1; }, host_test::kWaitMs))
        << Joiner->Received << LogText();
    bool victoryShown = false;
    const WhileModal winnerScreen(
        "TurnForm",
        [&victoryShown](QWidget& window) {
            auto& form = static_cast<TurnForm&>(window);
            victoryShown = form.windowTitle() == "Victory";
            Click(form.ImageWin);
            if (form.isVisible() && form.ComOkayWin->isVisible()) Click(form.ComOkayWin);
        },
        CloseWindow);
    JoinerSurrendersTo(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([] { return Winner == 1 && QApplication::activeModalWidget() == nullptr; },
                                host_test::kWaitMs))
        << LogText();
    EXPECT_TRUE(victoryShown);
}

}  // namespace

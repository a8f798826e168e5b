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

#include <QComboBox>
#include <QTest>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>

#include "dialogs/dialog_chrome.h"
#include "rules/hold_ledger.h"
#include "rules/saved_game_records.h"

#include "program_hosting.h"
#include "support/hosted_games.h"
#include "support/scripted_game_host.h"

namespace {
using namespace hosting_test;

enum class Ending {
    // Won: the joiner surrenders his general to the host's, the last other.
    Won,
    // Abandoned: a general surrendered, then Disconnect, "Abandon Current
    // Game?" Yes.
    Abandoned,
    // Abandoned by the return to local play, and back to internet play.
    AbandonedForLocalPlay,
    // Abandoned while the host is asked what to do about the joiner, who
    // left in his turn.
    AbandonedWhileAskedAboutALeave,
};

struct NextGameCase {
    const char* Name;
    std::set<int> First;  // the generals of the first game
    Ending End;
    std::set<int> Next;  // of the next, a new game; empty: the saved game
};

// The saved game hosted next: generals 1, 3 and 5 on their bases, general 3
// on turn 5, in internet slot 3.
const std::set<int> SavedGenerals{1, 3, 5};
constexpr int SavedOnTurn = 3;
constexpr int SavedTurn = 5;
constexpr int SavedSlot = 3;
// The first game is kept in this slot.
constexpr int FirstSlot = 2;
// A failing case names itself.
void PrintTo(const NextGameCase& c, std::ostream* out) { *out << c.Name; }

// The game a joining player is sent, or the slot's: read as his program
// reads it.
std::optional<SavedGame> GameOfBytes(const std::string& bytes) {
    SavedGame game;
    std::string fault;
    if (!UnpackSavedGame(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), game, fault)) {
        ADD_FAILURE() << "the game cannot be read: " << fault;
        return std::nullopt;
    }
    return game;
}

// The generals in play, and who holds the countries, in a game.
struct Deal {
    std::set<int> InPlay;
    std::set<int> Offered;  // in play and the computer's: a joiner's choice
    std::set<int> Owners;   // the generals who hold a country
    int Held = 0;           // countries held by a general
    int CurrentPlayer = -1;
    int TurnNumber = -1;
};

Deal DealOf(const SavedGame& game) {
    Deal deal;
    for (int g = 1; g <= MaxGenerals; ++g) {
        const Player& general = game.Players[static_cast<std::size_t>(g)];
        if (general.Status != PlayerInPlay) continue;
        deal.InPlay.insert(g);
        if (general.Kind.Trimmed() == PlayerKindComputer) deal.Offered.insert(g);
    }
    for (int c = 1; c <= LoadedCountries(); ++c) {
        if (game.Countries[static_cast<std::size_t>(c)].Owner == 0) continue;
        deal.Owners.insert(game.Countries[static_cast<std::size_t>(c)].Owner);
        ++deal.Held;
    }
    deal.CurrentPlayer = game.CurrentPlayer;
    deal.TurnNumber = game.TurnNumber;
    return deal;
}

// The deal of the program's own tables.
Deal DealOfTables() {
    Deal deal;
    for (int g = 1; g <= MaxGenerals; ++g) {
        if (Players[static_cast<std::size_t>(g)].Status != PlayerInPlay) continue;
        deal.InPlay.insert(g);
        if (Players[static_cast<std::size_t>(g)].Kind.Trimmed() == PlayerKindComputer) deal.Offered.insert(g);
    }
    for (int c = 1; c <= LoadedCountries(); ++c) {
        if (Countries[c].Owner == 0) continue;
        deal.Owners.insert(Countries[c].Owner);
        ++deal.Held;
    }
    deal.CurrentPlayer = CurrentPlayer;
    deal.TurnNumber = TurnNumber;
    return deal;
}

std::string NameOf(int g) { return TrimBlanks(Players[static_cast<std::size_t>(g)].Name.Text()); }

std::string Names(const std::set<int>& generals) {
    std::string out;
    for (const int g : generals) out += (out.empty() ? "" : ",") + std::to_string(g);
    return "{" + out + "}";
}

class ProgramHostsAgain : public ProgramHosting {
protected:
    ProgramHostsAgain() : ProgramHosting(true) {}

    void TearDown() override {
        for (auto* c : {&Joiner, &Dan})
            if (*c) (*c)->Socket.abort();
        ProgramHosting::TearDown();
    }

    // Host A War with a new game of `generals`, kept in internet slot `slot`.
    void HostNewGameOf(const std::set<int>& generals, int slot, const std::string& name) {
        const WhileModal dialog(
            "OrbalGameForm", [](QWidget& window) { Click(static_cast<OrbalGameForm&>(window).ComNew); },
            CloseWindow);
        const WhileModal newGame(
            "NewGameForm",
            [&generals](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                for (int k = 0; k < SetupSlots; ++k)
                    if ((form.CheckPlayer[k]->Value() == 1) != generals.contains(k + 1)) Click(form.CheckPlayer[k]);
                Click(form.ComOkay);
            },
            CloseWindow);
        const WhileModal chooser(
            "SaveForm",
            [slot, &name](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                Choose(form.OptionSaveGames[static_cast<std::size_t>(slot - 1)]);
                form.Text_Save->setText(QString::fromStdString(name));
                Click(form.SaveLoadOK);
            },
            CloseWindow);
        const WhileModal welcome(
            "StatusForm", [](QWidget& window) { Click(static_cast<StatusForm&>(window).ComOkay); }, CloseWindow);
        Click(Window->ComHost);
    }

    // The joiner on general 2 surrenders him, in his turn, to `to`; every
    // machine has him out.
    void JoinerSurrendersTo(int to) {
        Joiner->Clear();
        Joiner->Send(SurrenderNotice(2, to));
        ASSERT_TRUE(Joiner->WaitConfirms(1)) << LogText();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return Players[2].Status == PlayerOut && Program->Links.Host.Tables.Board().Status[2] == PlayerOut;
            },
            host_test::kWaitMs))
            << LogText();
    }

    // Disconnect, once the button takes a click (the panel of a turn's
    // start keeps it off for a few seconds).
    void ClickDisconnect() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return Window->ComConnect->isEnabled(); }, host_test::kWaitMs));
        PromptUpAtDisconnect = ShownStatusForm(DisconnectPromptFace) != nullptr;
        Click(Window->ComConnect);
    }

    // The first game played to its end as `end` says, and the host back at
    // the internet idle screen, ready to host again.
    void EndTheFirstGame(Ending end) {
        switch (end) {
            case Ending::Won: {
                // Victory and the hall of fame, answered with Okay.
                const WhileModal winnerScreen(
                    "TurnForm",
                    [](QWidget& window) {
                        auto& form = static_cast<TurnForm&>(window);
                        Click(form.ImageWin);
                        if (form.isVisible() && form.ComOkayWin->isVisible()) Click(form.ComOkayWin);
                    },
                    CloseWindow);
                JoinerSurrendersTo(1);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(QTest::qWaitFor(
                    [this] {
                        return Winner == 1 &&
                               LogText().find("You'll Need To Disconnect To Start A New Game.") != std::string::npos;
                    },
                    host_test::kWaitMs))
                    << LogText();
                ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; },
                                            host_test::kWaitMs));
                EXPECT_EQ(GameRunning, 0);
                // No game runs: nothing to ask.
                ClickDisconnect();
                EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
                break;
            }
            case Ending::Abandoned:
                JoinerSurrendersTo(3);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_NE(GameRunning, 0);
                ClickDisconnect();
                ASSERT_EQ(Answerer.Seen.size(), 1u);
                EXPECT_EQ(Answerer.Seen[0].Text, "Abandon Current Game?");
                break;
            case Ending::AbandonedForLocalPlay:
                JoinerSurrendersTo(3);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_NE(GameRunning, 0);
                ASSERT_TRUE(QTest::qWaitFor([this] { return Window->ComMenuInternet->isEnabled(); },
                                            host_test::kWaitMs));
                Window->Menus->MenuGameOrbalon->trigger();
                ASSERT_EQ(InternetMode, 0);
                ASSERT_EQ(Answerer.Seen.size(), 1u);
                EXPECT_EQ(Answerer.Seen[0].Text, "Abandon Current Game?");
                Window->Menus->MenuGameOrbalon->trigger();
                ASSERT_EQ(InternetMode, 1);
                // Internet mode reads the host set-up again: a port of the
                // test's own, free now, instead.
                GamePort = FreePort();
                ASSERT_NE(GamePort, 0);
                break;
            case Ending::AbandonedWhileAskedAboutALeave:
                Joiner->Socket.abort();
                ASSERT_TRUE(WaitPassingTime([] { return ShownStatusForm(DisconnectPromptFace) != nullptr; },
                                            host_test::kWaitMs))
                    << LogText();
                ClickDisconnect();
                // The prompt was still up, unanswered.
                EXPECT_TRUE(PromptUpAtDisconnect);
                ASSERT_EQ(Answerer.Seen.size(), 1u);
                EXPECT_EQ(Answerer.Seen[0].Text, "Abandon Current Game?");
                break;
        }
        ASSERT_EQ(IsHosting, 0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Window->ComHost->isVisible() && Window->ComHost->isEnabled(); },
                                    host_test::kWaitMs))
            << LogText();
        // The last game's joiner has been let go.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return Joiner->Socket.state() == QAbstractSocket::UnconnectedState; }, host_test::kWaitMs));
    }

    // A saved game of `generals`, general `onTurn` on turn SavedTurn, in
    // SavedSlot, as the program saves a hosted game; the tables empty again
    // afterwards.
    void SaveTheGameHostedNext(const std::set<int>& generals = SavedGenerals, int onTurn = SavedOnTurn) {
        GameSetup setup = DefaultGameSetup(true);
        for (int k = 0; k < SetupSlots; ++k) setup.Slots[static_cast<std::size_t>(k)].Ticked = generals.contains(k + 1);
        ASSERT_TRUE(StartNewGame(setup, true));
        Players[1].Name = "Hostman";
        for (const int g : generals)
            if (g != 1) Players[static_cast<std::size_t>(g)].Kind = PlayerKindComputer;
        CurrentPlayer = static_cast<std::int16_t>(onTurn);
        TurnNumber = SavedTurn;
        NewArmies = 7;
        const SavedGameResult saved = SaveGame(SavedSlot);
        ASSERT_TRUE(saved.Ok) << saved.Message;
        std::ofstream(AppPath + "/savedorbalnames.svd", std::ios::binary) << "\r\n\r\nOld War\r\n";
        PlayerCount = 0;
        CurrentPlayer = 0;
        TurnNumber = 0;
        NewArmies = TurnStartArmies = 0;
    }

    // The deal of `generals`: each in play on his base alone (every country
    // else is nobody's), the others out; general `onTurn` on turn `turn`
    // (general 0: no general's turn yet).
    static void ExpectDeal(const Deal& deal, const std::set<int>& generals, int onTurn, int turn,
                           const std::string& where) {
        EXPECT_EQ(deal.InPlay, generals) << where << ": in play " << Names(deal.InPlay);
        EXPECT_EQ(deal.Owners, generals) << where << ": holding countries " << Names(deal.Owners);
        EXPECT_EQ(deal.Held, static_cast<int>(generals.size())) << where << ": countries held";
        EXPECT_EQ(deal.CurrentPlayer, onTurn) << where << ": general on turn";
        EXPECT_EQ(deal.TurnNumber, turn) << where << ": turn";
    }

    // The first game of `generals`, kept in FirstSlot: the joiner, whose
    // program keeps seat keys, takes general 2, and the host starts and
    // passes his own turn.
    void HostTheFirstGame(const std::set<int>& generals) {
        HostNewGameOf(generals, FirstSlot, "Net War");
        ASSERT_NE(IsHosting, 0) << LogText();
        Joiner = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.2");
        Joiner->KeepsSeatKeys = true;
        ASSERT_TRUE(Joiner->Socket.waitForConnected(host_test::kWaitMs));
        ASSERT_TRUE(host_test::LogOnRaw(*Joiner, "joiner", 2));
        ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Text() == "h"; }, host_test::kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Joiner->SeatKey.empty(); }, host_test::kWaitMs));
        StartAndPassToGeneralTwo();
    }

    BoxAnswerer Answerer;
    bool PromptUpAtDisconnect = false;
    std::unique_ptr<host_test::RawClient> Joiner;
    std::unique_ptr<host_test::RawClient> Dan;
};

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
    GamePort = other.Port();
    Pacer.OnSlice = [] {
        auto* form = qobject_cast<StatusForm*>(TopLevelWindowNamed("StatusForm"));
        if (!form || !form->isVisible() || !form->ComOkay->isVisible()) return;
        if (form->Face() == GeneralChooserFace) Choose(form->Option1[8]);
        ClickThroughWindow(form->ComOkay);
    };
    {
        const WhileModal dialog(
            "OrbalGameForm",
            [](QWidget& window) {
                auto& form = static_cast<OrbalGameForm&>(window);
                form.TextServer->setEditText("127.0.0.1");
                ClickThroughWindow(form.ComOkay);
            },
            CloseWindow);
        ClickThroughWindow(Window->ComConnect);
    }
    Pacer.OnSlice = nullptr;
    ASSERT_EQ(GameRunning, -1) << LogText();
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

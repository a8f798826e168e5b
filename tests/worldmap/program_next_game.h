#pragma once
// The program hosts a game, the game comes to its end (won, or abandoned in
// one of the ways a hosting person abandons it) and the host is back at the
// internet idle screen, ready for the next: the steps the tests of the game
// after take, through the assembled program with its real windows and
// boxes and scripted wire clients as its players. Header only.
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
#include "support/scripted_game_host.h"

namespace next_game_test {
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
inline void PrintTo(const NextGameCase& c, std::ostream* out) { *out << c.Name; }

// The game a joining player is sent, or the slot's: read as his program
// reads it.
inline std::optional<SavedGame> GameOfBytes(const std::string& bytes) {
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

inline Deal DealOf(const SavedGame& game) {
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
inline Deal DealOfTables() {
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

inline std::string NameOf(int g) { return TrimBlanks(Players[static_cast<std::size_t>(g)].Name.Text()); }

inline std::string Names(const std::set<int>& generals) {
    std::string out;
    for (const int g : generals) out += (out.empty() ? "" : ",") + std::to_string(g);
    return "{" + out + "}";
}

// The winner screen, Victory and the hall of fame, answered with Okay.
inline WhileModal AnswerTheWinnerScreen() {
    return WhileModal(
        "TurnForm",
        [](QWidget& window) {
            auto& form = static_cast<TurnForm&>(window);
            Click(form.ImageWin);
            if (form.isVisible() && form.ComOkayWin->isVisible()) Click(form.ComOkayWin);
        },
        CloseWindow);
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

    // Connect To Host on the scripted host `other`, with option `option` of
    // the general chooser (8: to watch); the game it sends runs.
    void ConnectToScriptedHost(ScriptedGameHost& other, int option) {
        GamePort = other.Port();
        Pacer.OnSlice = [option] {
            auto* form = qobject_cast<StatusForm*>(TopLevelWindowNamed("StatusForm"));
            if (!form || !form->isVisible() || !form->ComOkay->isVisible()) return;
            if (form->Face() == GeneralChooserFace) Choose(form->Option1[static_cast<std::size_t>(option)]);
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
                const WhileModal winnerScreen = AnswerTheWinnerScreen();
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

}  // namespace next_game_test

// What a game leaves: after any game and its end, New Game finds the program
// as a program just started finds it. The whole state of the program (every
// value its libraries share, every value the game and internet play keep
// in a file of their own, and what the game host keeps of the game it
// hosts) after "a program just started, New Game" is compared with the
// state after a game of each kind, its end and New Game: they differ only
// in what is meant to stay, named below. A test reads those values from the
// libraries themselves, so a new one cannot go unseen. The program is the
// assembled one with its real windows and boxes; its players are scripted
// wire clients, the other host a scripted game host.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "club/chat_boxes.h"
#include "computer/computer_state.h"
#include "continentmap/continent_map_state.h"
#include "dialogs/game_options.h"
#include "netplay/host_state_snapshot.h"
#include "platform/form_dressing.h"
#include "rules/state_snapshot.h"
#include "worldmap/start_up.h"

#include "program_next_game.h"
#include "support/hosted_games.h"
#include "support/scripted_game_host.h"

namespace {
using namespace next_game_test;

// The values the window libraries define for the whole program.
void AddWindowState(StateSnapshot& s) {
    s.Add("NewContinentView", NewContinentView);
    s.Add("PreselectButton", PreselectButton);
    s.Add("ShowArmyNumbers", ShowArmyNumbers);
    s.Add("LastSelectedCountry", LastSelectedCountry);
    s.Add("LastTargetCountry", LastTargetCountry);
    s.Add("AttackableCount", AttackableCount);
    s.Add("Attacking", Attacking);
    s.Add("MoveMode", MoveMode);
    s.Add("HoverButton", HoverButton);
    s.Add("HoverCursor", HoverCursor);
    s.Add("FixedFontName", FixedFontName);
    s.Add("TextFontName", TextFontName);
    s.Add("RoomFonts", RoomFonts);
    s.Add("ConfigFormOpen", ConfigFormOpen);
    s.Add("SetupFileMode", SetupFileMode);
    s.Add("LargeScreen", LargeScreen);
}

// Every value of the program, and what `program`'s game host keeps of its
// game.
StateSnapshot ProgramState(const ProgramAssembly* program) {
    StateSnapshot s;
    AddRulesState(s);
    AddComputerState(s);
    AddNetplayState(s);
    AddWindowState(s);
    if (program) AddHostGameState(s, program->Links.Host);
    return s;
}

// The values as the test program started, before any test ran: those of a
// program just started.
StateSnapshot& StartUpState() {
    static StateSnapshot state;
    return state;
}
class StartUpCapture : public ::testing::Environment {
    void SetUp() override { StartUpState() = ProgramState(nullptr); }
};
[[maybe_unused]] const auto* const StartUpCaptured = ::testing::AddGlobalTestEnvironment(new StartUpCapture);

// What is meant to stay from one game to the next, and why.
const std::vector<std::string> MeantToStay = {
    // The player's profile, the host he chose last, and the host set-up
    // internet play reads (a program just started has read none yet);
    // with them the address hosting found this machine has.
    "UserName",
    "UserEmail",
    "UserPassword",
    "HostAddress",
    "GamePort",
    "HostReachableAddress",
    // The face and the answer of the last box and chooser ("Abandon Current
    // Game?" Yes, the surrender chooser's general): their callers set the
    // face before they show one and read the answer as soon as it closes.
    "QueryAnswer",
    "SaveFormMode",
    "SaveFormOk",
    "SaveFormChoice",
    "NoticeMode",
    "InternetDialogMode",
    "StatusFormMode",
    // What the last logon heard: the box that tells why a logon failed
    // reads it after the game has closed, and the next logon clears it
    // before it asks. And the game link's receive buffer, which is the
    // link's: emptied with the game, it would cut a message still coming
    // on a link that is up.
    "AckReceived",
    "LogonReply",
    "LogonReplyText",
    "RestoreReceived",
    "ClientReceiveBuffer",
    // By the game's own rules these go on from game to game: the computer's
    // count of one attack made again and again, the background piece last
    // started (the next game plays the piece after it), and the Hot Line
    // room's flag, which only the program's shutdown clears.
    "AttackRepeatCount",
    "MusicTrack",
    "RoomFormOpen",
    // How often each general's player has left, counted on from game to
    // game: a prompt that the last game set to come again later finds its
    // leave is not the last any more, and does nothing.
    "GameHost.Leaves",
};

// ---------------------------------------------------------------------------
// Every value the libraries define is in the snapshot.

struct DefinedValue {
    std::string Library;
    std::string Name;
};

// The values the program's libraries define (bss and writable data), as
// the tool that lists what a library defines names them: every shared
// value, and the values a file keeps for itself in the libraries of the
// game and internet play. What the compiler and the libraries we build on
// put there is left out.
std::vector<DefinedValue> DefinedValues(std::string& fault) {
    std::vector<DefinedValue> out;
    std::ifstream list(ZARVANIA_STATE_LIBRARIES);
    std::string scope, path;
    while (list >> scope >> path) {
        const std::string command = std::string("\"") + ZARVANIA_NM + "\" -C --defined-only -f sysv \"" + path + "\"";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            fault = "cannot run " + command;
            return {};
        }
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        if (pclose(pipe) != 0) {
            fault = command + " failed";
            return {};
        }
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> field;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '|');) {
                const auto first = cell.find_first_not_of(' ');
                const auto last = cell.find_last_not_of(' ');
                field.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
            }
            if (field.size() < 7) continue;
            const std::string& section = field[6];
            const bool writable = section.starts_with(".bss") || section.starts_with(".tbss") ||
                                  section.starts_with(".tdata") ||
                                  (section.starts_with(".data") && !section.starts_with(".data.rel.ro"));
            if (!writable) continue;
            std::string name = field[0];
            for (std::size_t at; (at = name.find("[abi:cxx11]")) != std::string::npos;) name.erase(at, 11);
            const bool tools = name.starts_with("_") || name.starts_with(".") || name.starts_with("std::") ||
                               name.starts_with("QtPrivate::") || name.starts_with("QMetaTypeId<") ||
                               name.starts_with("DW.ref.") || name.starts_with("guard variable") ||
                               name.starts_with("vtable") || name.starts_with("typeinfo") ||
                               name.starts_with("VTT") || name.starts_with("construction vtable");
            if (tools) continue;
            const bool own = field[2] == "b" || field[2] == "d";
            if (own && scope != "all") continue;
            if (std::ranges::none_of(out, [&name](const DefinedValue& v) { return v.Name == name; }))
                out.push_back({path.substr(path.find_last_of('/') + 1), name});
        }
    }
    if (out.empty()) fault = "no value found in the libraries of " ZARVANIA_STATE_LIBRARIES;
    return out;
}

// Values a file keeps for itself that belong to no game: the stand-ins of
// the seams until the program installs its own, the seams and hooks
// installed, the dice, the game link's counts of its sends, a record of the
// files written, and constant texts built at start-up.
const std::vector<std::string> NotGameState = {
    // The stand-ins of the seams, and what is installed in them.
    "(anonymous namespace)::DefaultDriver",
    "(anonymous namespace)::DefaultLine",
    "(anonymous namespace)::DefaultLink",
    "(anonymous namespace)::DefaultLog",
    "(anonymous namespace)::DefaultOpener",
    "(anonymous namespace)::DefaultPacer",
    "(anonymous namespace)::DefaultView",
    "(anonymous namespace)::SilentPlayer",
    "(anonymous namespace)::Installed",
    "(anonymous namespace)::InstalledBoxLog",
    "(anonymous namespace)::GameClient",
    "(anonymous namespace)::LookUpClient",
    "(anonymous namespace)::Hooks",
    "(anonymous namespace)::ForgetHostedGame()::forget",
    "CurrentOnlineTurnHooks()::hooks",
    // The dice: one generator for the program's life, and the draws and
    // frozen clock a test may give it.
    "(anonymous namespace)::TheGenerator()::generator",
    "(anonymous namespace)::QueuedFractions",
    "(anonymous namespace)::ClockFrozen",
    // The confirmed sends of the game link, counted: only how far the
    // confirmations lag behind counts, and a new link evens them.
    "(anonymous namespace)::SendsMade",
    "(anonymous namespace)::SendsConfirmed",
    // What this program last wrote to each file, to tell a file changed
    // behind its back: the files stay.
    "(anonymous namespace)::WrittenFiles()::written",
    // Constant texts built at start-up.
    "(anonymous namespace)::CrLf",
    "(anonymous namespace)::kDefaultHosts",
};

TEST(ProgramStateSnapshot, HoldsEveryValueTheProgramsLibrariesDefine) {
    std::string fault;
    const std::vector<DefinedValue> defined = DefinedValues(fault);
    ASSERT_TRUE(fault.empty()) << fault;
    const StateSnapshot snapshot = ProgramState(nullptr);
    for (const DefinedValue& v : defined) {
        const bool known = snapshot.Holds(v.Name) || snapshot.Holds(v.Name.substr(v.Name.rfind("::") + 2)) ||
                           std::ranges::count(NotGameState, v.Name) > 0;
        EXPECT_TRUE(known) << v.Name << " (" << v.Library
                           << ") is in no snapshot of the program's state: add it where its library adds its "
                              "values (AddRulesState, AddComputerState, AddNetplayState, or AddWindowState here), "
                              "or, if no game can change it, to NotGameState";
    }
    for (const std::string& name : NotGameState)
        EXPECT_TRUE(std::ranges::any_of(defined, [&name](const DefinedValue& v) { return v.Name == name; }))
            << name << " is no longer defined: take it off NotGameState";
    for (const std::string& name : snapshot.Names()) {
        const bool found = std::ranges::any_of(defined, [&name](const DefinedValue& v) {
            return v.Name == name || v.Name.ends_with("::" + name);
        });
        EXPECT_TRUE(found) << name << " is in the snapshot but the libraries define no such value";
    }
}

// ---------------------------------------------------------------------------
// After a game, its end and New Game, the program is as after a program just
// started and New Game.

enum class Game {
    LocalWon,  // a local game, won by the computer once the person surrenders
    LocalLoadedAbandoned,  // a local game saved, loaded, and abandoned by New Game
    HostedWon,  // hosted, won by the host when the joiner surrenders to him
    HostedAbandonedOnALeave,  // hosted, abandoned while the host is asked about a joiner who left
    HostedLoaded,  // a saved game hosted, a joiner seated, abandoned
    Joined,  // another host's game joined as a player, abandoned
    Watched,  // another host's game watched, abandoned
    DealtNotHosted,  // a game dealt in Host A War's New Game, its slot chooser cancelled, then the dialog
};
enum class NextGame { Local, Hosted };

struct LeftoversCase {
    const char* Name;
    Game Played;
    NextGame Next;
};
void PrintTo(const LeftoversCase& c, std::ostream* out) { *out << c.Name; }

class ProgramLeavesNothing : public ProgramHostsAgain, public ::testing::WithParamInterface<LeftoversCase> {
protected:
    // The program as it starts: its values as they were when the test
    // program started, the dice seeded as the fixture seeds them.
    void StartFreshProgram() {
        if (Joiner) Joiner->Socket.abort();
        Window = nullptr;
        Program.reset();
        // Nothing of the program before it: the windows it left up (its
        // chat room) go too.
        for (QWidget* window : QApplication::topLevelWidgets()) window->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StartUpState().PutBack();
        Holds().Reset();
        Answerer.Seen.clear();
        SeedRandomForTest(5);
        StartProgram();
    }

    void EnterInternetModeOnTheTestsPort() {
        EnterInternetModeAsHost();
        GamePort = static_cast<int>(Port);
    }

    // New Game, local: general 1 a person, general 2 the computer.
    void NewLocalGame() {
        SeedRandomForTest(7);
        const WhileModal newGame(
            "NewGameForm",
            [](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                for (int k = 0; k < SetupSlots; ++k)
                    if ((form.CheckPlayer[k]->Value() == 1) != (k < 2)) Click(form.CheckPlayer[k]);
                Click(form.ComOkay);
            },
            CloseWindow);
        ClickThroughWindow(Window->ComNewLocalGame);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Window->ComLocalTurn->isVisible(); }, host_test::kWaitMs));
    }

    // Host A War, New Game of generals 1 and 2.
    void NewHostedGame() {
        SeedRandomForTest(7);
        HostNewGameOf({1, 2}, 4, "Next War");
        ASSERT_NE(IsHosting, 0) << LogText();
    }

    void NewGame(NextGame next) {
        if (next == NextGame::Local) {
            if (InternetMode != 0) Window->Menus->MenuGameOrbalon->trigger();
            ASSERT_EQ(InternetMode, 0);
            NewLocalGame();
            return;
        }
        if (InternetMode != 1) EnterInternetModeOnTheTestsPort();
        ASSERT_FALSE(HasFatalFailure());
        NewHostedGame();
    }

    // The state after a program just started and New Game.
    StateSnapshot FreshProgramsNewGame(NextGame next) {
        StartFreshProgram();
        if (HasFatalFailure()) return {};
        NewGame(next);
        return ProgramState(Program.get());
    }

    // Local slot 1, through the Game menu.
    void SaveLocalGame() {
        const WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                Choose(form.OptionSaveGames[0]);
                form.Text_Save->setText("Kept War");
                Click(form.SaveLoadOK);
            },
            CloseWindow);
        Window->Menus->MenuFileSave->trigger();
    }
    void LoadLocalGame() {
        const WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                Choose(form.OptionSaveGames[0]);
                Click(form.SaveLoadOK);
            },
            CloseWindow);
        Window->Menus->MenuFileLoad->trigger();
        // The loaded general's turn begins.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Window->ComLocalTurn->isVisible(); }, host_test::kWaitMs));
        Click(Window->ComLocalTurn);
    }

    // The person on general 1 surrenders to the computer's general 2, who
    // wins.
    void PersonSurrenders() {
        Click(Window->ComLocalTurn);
        {
            const WhileModal chooser(
                "SaveForm",
                [](QWidget& window) {
                    auto& form = static_cast<SaveForm&>(window);
                    if (form.OptionSaveGames[1] && form.OptionSaveGames[1]->isVisible()) Choose(form.OptionSaveGames[1]);
                    Click(form.SaveLoadOK);
                },
                CloseWindow);
            Click(Window->ComSurrender);
        }
        const WhileModal winnerScreen = AnswerTheWinnerScreen();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Window->ComLocalTurn->isVisible(); }, host_test::kWaitMs));
        Click(Window->ComLocalTurn);
        ASSERT_TRUE(QTest::qWaitFor([] { return GameRunning == 0; }, host_test::kWaitMs));
    }

    // Connect To Host on the scripted host `other`, as a player of general
    // 2 or as an observer, then Disconnect and "Abandon Current Game?" Yes.
    void JoinAndLeave(ScriptedGameHost& other, bool watch) {
        ConnectToScriptedHost(other, watch ? 8 : 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ObserverMode, watch ? -1 : 0);
        ClickDisconnect();
        ASSERT_FALSE(Program->Links.GameClient.Connected());
        GamePort = static_cast<int>(Port);
    }

    void Play(Game game) {
        switch (game) {
            case Game::LocalWon:
                NewLocalGame();
                ASSERT_FALSE(HasFatalFailure());
                PersonSurrenders();
                break;
            case Game::LocalLoadedAbandoned:
                NewLocalGame();
                ASSERT_FALSE(HasFatalFailure());
                SaveLocalGame();
                LoadLocalGame();
                ASSERT_NE(GameRunning, 0);
                break;
            case Game::HostedWon:
                EnterInternetModeOnTheTestsPort();
                HostTheFirstGame({1, 2});
                ASSERT_FALSE(HasFatalFailure());
                EndTheFirstGame(Ending::Won);
                break;
            case Game::HostedAbandonedOnALeave:
                EnterInternetModeOnTheTestsPort();
                HostTheFirstGame({1, 2, 3});
                ASSERT_FALSE(HasFatalFailure());
                EndTheFirstGame(Ending::AbandonedWhileAskedAboutALeave);
                break;
            case Game::HostedLoaded:
                EnterInternetModeOnTheTestsPort();
                SaveTheGameHostedNext({1, 2}, 2);
                ASSERT_FALSE(HasFatalFailure());
                HostSavedGame(SavedSlot);
                ASSERT_NE(IsHosting, 0) << LogText();
                Joiner = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.2");
                ASSERT_TRUE(Joiner->Socket.waitForConnected(host_test::kWaitMs));
                ASSERT_TRUE(host_test::LogOnRaw(*Joiner, "joiner", 2));
                ClickDisconnect();
                break;
            case Game::DealtNotHosted: {
                EnterInternetModeOnTheTestsPort();
                SeedRandomForTest(11);
                const WhileModal dialog(
                    "OrbalGameForm",
                    [](QWidget& window) {
                        auto& form = static_cast<OrbalGameForm&>(window);
                        Click(form.ComNew);
                        Click(form.ComCancel);
                    },
                    CloseWindow);
                const WhileModal newGame(
                    "NewGameForm", [](QWidget& window) { Click(static_cast<NewGameForm&>(window).ComOkay); },
                    CloseWindow);
                const WhileModal chooser("SaveForm", CloseWindow, CloseWindow);
                Click(Window->ComHost);
                ASSERT_EQ(IsHosting, 0);
                break;
            }
            case Game::Joined:
            case Game::Watched: {
                EnterInternetModeOnTheTestsPort();
                ScriptedGameHost other;
                other.Game = GameBytes(EightGeneralGame(3));
                JoinAndLeave(other, game == Game::Watched);
                break;
            }
        }
    }

    quint16 Port = static_cast<quint16>(FreePort());
};

TEST_P(ProgramLeavesNothing, ForTheNextGameButWhatIsMeantToStay) {
    const LeftoversCase& k = GetParam();
    ASSERT_NE(Port, 0);
    const StateSnapshot fresh = FreshProgramsNewGame(k.Next);
    ASSERT_FALSE(HasFatalFailure());

    StartFreshProgram();
    ASSERT_FALSE(HasFatalFailure());
    Play(k.Played);
    ASSERT_FALSE(HasFatalFailure());
    NewGame(k.Next);
    ASSERT_FALSE(HasFatalFailure());
    const StateSnapshot after = ProgramState(Program.get());

    std::string differences;
    for (const std::string& line : after.Differences(fresh, MeantToStay)) differences += "\n  " + line;
    EXPECT_TRUE(differences.empty()) << "left by the game, against a program just started:" << differences;
}

INSTANTIATE_TEST_SUITE_P(
    Games, ProgramLeavesNothing,
    ::testing::Values(LeftoversCase{"LocalWonThenLocal", Game::LocalWon, NextGame::Local},
                      LeftoversCase{"LocalLoadedAbandonedThenLocal", Game::LocalLoadedAbandoned, NextGame::Local},
                      LeftoversCase{"LocalWonThenHosted", Game::LocalWon, NextGame::Hosted},
                      LeftoversCase{"HostedWonThenHosted", Game::HostedWon, NextGame::Hosted},
                      LeftoversCase{"HostedAbandonedOnALeaveThenHosted", Game::HostedAbandonedOnALeave,
                                    NextGame::Hosted},
                      LeftoversCase{"HostedLoadedThenHosted", Game::HostedLoaded, NextGame::Hosted},
                      LeftoversCase{"HostedWonThenLocal", Game::HostedWon, NextGame::Local},
                      LeftoversCase{"JoinedThenHosted", Game::Joined, NextGame::Hosted},
                      LeftoversCase{"JoinedThenLocal", Game::Joined, NextGame::Local},
                      LeftoversCase{"WatchedThenHosted", Game::Watched, NextGame::Hosted},
                      LeftoversCase{"WatchedThenLocal", Game::Watched, NextGame::Local},
                      LeftoversCase{"ANewGameNotHostedThenHosted", Game::DealtNotHosted, NextGame::Hosted}),
    [](const ::testing::TestParamInfo<LeftoversCase>& info) { return std::string(info.param.Name); });

}  // namespace

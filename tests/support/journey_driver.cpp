// The whole program driven from its standard input, for tests that run two
// programs side by side over loopback TCP (a game host and a player who
// joins it). One command a line; each gets one line back on standard
// output, "ok ..." or "fail ...". Clicks go to the real widgets; the modal
// windows a command expects are answered by a timer that finds them shown,
// and every wait polls the program's state until it holds or time runs out.
//
//   zarvania-journey-driver <program folder>
//
// Commands:
//   profile NAME            the player profile of NAME, written to disk
//   internet PORT           internet mode, game port PORT
//   host GENERALS           Host A War: a new game of GENERALS generals,
//                           revolutions off, every country dealt, slot 1
//   arrange                 the board of the test (host, before anyone
//                           joins): general 3 holds only X with 1 army, the
//                           joiner's general 2 its strongest country Y next
//                           to it, the rest is the host's and out of the
//                           computer's reach; answers "ok x=X y=Y"
//   join GENERAL [hold]     Connect To Host on 127.0.0.1, GENERAL chosen; with
//                           hold, answered once the welcome is up, which is
//                           left there (the logon is not over)
//   welcome                 the welcome of a held join closed with its Okay
//   box [hold]              the game's own box, once it is up (at most 30 s),
//                           answered with its button: answers "ok TEXT", its
//                           line breaks as "|"; with hold, answered once it
//                           is up, which is left there for a later box
//   okay                    the online turn panel's Okay
//   assign                  the new armies onto the strongest own country
//   conquer X               X attacked from the strongest own country,
//                           taken and occupied
//   pass                    Pass (or Start)
//   answer use|wait         the host's prompt about a dropped player
//   surrender GENERAL       Surrender, to GENERAL (answered once clicked)
//   closewinner             the winner screen clicked on until it has gone
//                           (the hall of fame on the way)
//   disconnect              Disconnect, "Abandon Current Game?" answered Yes
//                           if it comes
//   wait WHAT [from=TURN] [within=SECONDS]
//                           WHAT: turn=G (settled: the own panel waits for
//                           Okay, another's has closed and the bar is
//                           usable), human=G, computer=G, out=G, prompt,
//                           winner=G (the winner screen is up), unlinked (the
//                           game link is down), idle (internet idle: no
//                           link, no game, Connect To Host usable)
//   country C               owner and armies of country C
//   state, log              what the program shows, for a failing test
//   exit                    the world map's close button, "Exit the game?"
//                           answered Yes: answered as Yes is clicked; the
//                           program then ends as a player's does
//   quit
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_assembly.h"
#include "club/orbal_game_form.h"
#include "club/player_profile.h"
#include "club/status_form.h"
#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "dialogs/initial_form.h"
#include "dialogs/new_game_form.h"
#include "dialogs/notice_form.h"
#include "dialogs/qt_modal_driver.h"
#include "dialogs/save_form.h"
#include "dialogs/turn_form.h"
#include "dialogs/zarvan_query.h"
#include "platform/push_button.h"
#include "platform/qt_pacer.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"
#include "worldmap/world_map_menus.h"

#include "board_arrangement.h"

namespace {

constexpr double DefaultWaitSeconds = 30.0;
constexpr int PollMilliseconds = 20;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
void Choose(QRadioButton* option) { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2)); }

template <typename T>
T* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) return window;
    return nullptr;
}

StatusForm* ShownStatusForm(std::int16_t face) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<StatusForm*>(widget); form && form->isVisible() && form->Face() == face)
            return form;
    return nullptr;
}

// The own country with the most armies (the first of them).
int StrongestCountryOf(int general) {
    int best = 0;
    for (int c = 1; c <= LoadedCountries(); ++c)
        if (Countries[c].Owner == general && (best == 0 || Countries[c].Armies > Countries[best].Armies)) best = c;
    return best;
}

std::map<std::string, std::string> Options(std::istringstream& words) {
    std::map<std::string, std::string> options;
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        options[word.substr(0, equals)] = equals == std::string::npos ? "" : word.substr(equals + 1);
    }
    return options;
}

// A modal window a command expects: acted on once, the first time the
// timer finds it shown.
struct Expected {
    std::function<QWidget*()> Find;
    std::function<void(QWidget&)> Act;
};

class Driver : public QObject {
public:
    Driver() : Input(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&Input, &QSocketNotifier::activated, this, [this] { ReadInput(); });
        connect(&Timer, &QTimer::timeout, this, [this] { Poll(); });
        Timer.start(PollMilliseconds);
    }
    void Attach(ProgramAssembly& program) {
        Program = &program;
        Window = &program.Window;
        TakeNext();
    }

private:
    void ReadInput() {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The test has gone: so does the program.
            std::fflush(stdout);
            std::_Exit(0);
        }
        Partial.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end = Partial.find('\n'); end != std::string::npos; end = Partial.find('\n')) {
            Lines.push_back(Partial.substr(0, end));
            Partial.erase(0, end + 1);
        }
        TakeNext();
    }

    void TakeNext() {
        if (Busy || !Program || Lines.empty()) return;
        Busy = true;
        const std::string line = Lines.front();
        Lines.pop_front();
        // Outside the notifier: a command may wait in a nested event loop.
        QTimer::singleShot(0, this, [this, line] { Run(line); });
    }

    void Reply(const std::string& text) {
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
        Busy = false;
        QTimer::singleShot(0, this, [this] { TakeNext(); });
    }

    void Expect(std::function<QWidget*()> find, std::function<void(QWidget&)> act) {
        Expectations.push_back({std::move(find), std::move(act)});
    }

    // Every few milliseconds, in whatever event loop runs: the splash
    // passed, notices read, expected windows answered, a wait checked.
    void Poll() {
        if (auto* splash = Shown<InitialForm>(); splash && splash->Timer1->isActive() && !splash->Ended())
            QTest::keyClick(splash, Qt::Key_Space);
        if (auto* notice = Shown<NoticeForm>()) QTimer::singleShot(0, notice, [notice] { Click(notice->Image1); });
        for (std::size_t i = 0; i < Expectations.size(); ++i) {
            QWidget* window = Expectations[i].Find();
            if (!window) continue;
            const auto act = Expectations[i].Act;
            Expectations.erase(Expectations.begin() + static_cast<std::ptrdiff_t>(i));
            // Posted: the act may open a modal window of its own, and this
            // timer must keep running meanwhile.
            QPointer<QWidget> alive(window);
            QTimer::singleShot(0, this, [alive, act] {
                if (alive) act(*alive);
            });
            break;
        }
        if (!Waiting) return;
        if (Waiting->Holds()) {
            Waiting.reset();
            Reply("ok " + State());
        } else if (CurrentPacer().Now() > Waiting->Deadline) {
            Waiting.reset();
            Reply("fail timed out, " + State());
        }
    }

    void Run(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "profile") return Profile(words);
        if (command == "internet") return Internet(words);
        if (command == "host") return Host(words);
        if (command == "arrange") return Arrange(words);
        if (command == "join") return Join(words);
        if (command == "welcome") return ClickIfUsable(WelcomeOkay(), "no welcome up");
        if (command == "box") return AnswerBox(words);
        if (command == "okay") return ClickIfUsable(Program->TurnPanel.ComOrbalTurn, "no turn of mine to begin");
        if (command == "assign") return Assign();
        if (command == "conquer") return Conquer(words);
        if (command == "pass") return ClickIfUsable(Window->ComPass, "Pass is not usable");
        if (command == "answer") return AnswerPrompt(words);
        if (command == "surrender") return Surrender(words);
        if (command == "closewinner") return CloseWinner();
        if (command == "disconnect") return Disconnect();
        if (command == "wait") return Wait(words);
        if (command == "country") return Country(words);
        if (command == "state") return Reply("ok " + State());
        if (command == "log") return Reply("ok " + Log());
        if (command == "exit") return Exit();
        if (command == "quit") {
            Reply("ok");
            std::_Exit(0);
        }
        Reply("fail unknown command " + command);
    }

    void Exit() {
        Expect([] { return Shown<Zarvan_Query>(); },
               [this](QWidget& w) {
                   Reply("ok");
                   Click(static_cast<Zarvan_Query&>(w).Com_True);
               });
        Click(Window->ComControlExit);
    }

    void Profile(std::istringstream& words) {
        PlayerProfile profile;
        words >> profile.UserName;
        profile.UserEmail = profile.UserName + "@example.com";
        profile.UserPassword = "secret1";
        std::string fault;
        Reply(WritePlayerProfile(profile, fault) ? "ok" : "fail " + fault);
    }

    void Internet(std::istringstream& words) {
        if (InternetMode != 1) Window->Menus->MenuGameOrbalon->trigger();
        words >> GamePort;
        SoundOff = MusicEffectsOff = MusicScoreOff = 1;
        Reply(InternetMode == 1 ? "ok" : "fail still in local mode");
    }

    void Host(std::istringstream& words) {
        int generals = 3;
        words >> generals;
        Expect([] { return Shown<OrbalGameForm>(); }, [](QWidget& w) { Click(static_cast<OrbalGameForm&>(w).ComNew); });
        Expect([] { return Shown<NewGameForm>(); },
               [generals](QWidget& w) {
                   auto& form = static_cast<NewGameForm&>(w);
                   Click(form.ComReset);
                   for (int k = 0; k < SetupSlots; ++k)
                       if ((form.CheckPlayer[k]->Value() == 1) != (k < generals)) Click(form.CheckPlayer[k]);
                   Click(form.OptionRevsOff);
                   Click(form.OptionAllConquered);
                   Click(form.ComOkay);
               });
        Expect([] { return Shown<SaveForm>(); },
               [](QWidget& w) {
                   auto& form = static_cast<SaveForm&>(w);
                   Choose(form.OptionSaveGames[0]);
                   form.Text_Save->setText("Journey");
                   Click(form.SaveLoadOK);
               });
        Expect([] { return ShownStatusForm(WelcomeFace); },
               [](QWidget& w) { Click(static_cast<StatusForm&>(w).ComOkay); });
        Click(Window->ComHost);
        Expectations.clear();
        Reply(IsHosting != 0 && Program->Connection->LoggedOnToGameHost() ? "ok" : "fail not hosting, " + State());
    }

    void Arrange(std::istringstream&) {
        const auto [first, second] = NeighboursOnOneContinent();
        const int y = first;
        const int x = second;
        if (x == 0) return Reply("fail no two neighbours on one continent");
        const auto give = [](int c, int owner, int armies) {
            GiveCountry(c, owner, armies);
            // The computer playing the joiner's general finds nothing worth
            // attacking, so its turns stay short.
            Countries[c].OccupationArmies = 99;
        };
        for (int c = 1; c <= LoadedCountries(); ++c) give(c, 1, 3);
        // A few more of the joiner's on X's continent, so he earns armies.
        int more = 4;
        const int continent = CountryInfos[x].Continent;
        for (int c = 1; c <= LoadedCountries() && more > 0; ++c)
            if (c != x && c != y && CountryInfos[c].Continent == continent) {
                give(c, 2, 3);
                --more;
            }
        give(y, 2, 60);
        give(x, 3, 1);
        give(StrongestCountryOf(1), 1, 5);
        NetBlitzOn = -1;
        // The host judges the moves on its own tables: they take the board.
        Program->Links.Host.Tables.TakeFromGame();
        CurrentWorldMapView().RedrawWorldMap();
        Reply("ok x=" + std::to_string(x) + " y=" + std::to_string(y));
    }

    void Join(std::istringstream& words) {
        int general = 0;
        std::string hold;
        words >> general >> hold;
        if (!IsGeneralSlot(general)) return Reply("fail no such general");
        Note.clear();
        bool held = false;
        Expect(
            [] {
                auto* form = Shown<OrbalGameForm>();
                return form && form->TextServer->isVisible() ? form : nullptr;
            },
            [](QWidget& w) {
                auto& form = static_cast<OrbalGameForm&>(w);
                form.TextServer->setEditText("127.0.0.1");
                Click(form.ComOkay);
            });
        Expect([] { return ShownStatusForm(GeneralChooserFace); },
               [this, general](QWidget& w) {
                   auto& form = static_cast<StatusForm&>(w);
                   Note = "offered=";
                   for (int k = 0; k < 8; ++k)
                       if (form.Option1[k]->isVisible() && form.Option1[k]->isEnabled()) Note += std::to_string(k + 1);
                   Choose(form.Option1[general - 1]);
                   Click(form.ComOkay);
               });
        Expect([] { return ShownStatusForm(WelcomeFace); },
               [this, &held, hold](QWidget& w) {
                   if (hold != "hold") return Click(static_cast<StatusForm&>(w).ComOkay);
                   held = true;
                   Reply("ok " + Note + " " + State());
               });
        Click(Window->ComConnect);
        Expectations.clear();
        if (held) return;
        const bool joined = Program->Connection->LoggedOnToGameHost() && MyPlayer == general;
        Reply((joined ? "ok " : "fail ") + Note + " " + State());
    }

    static QWidget* WelcomeOkay() {
        StatusForm* form = ShownStatusForm(WelcomeFace);
        return form ? form->ComOkay : nullptr;
    }

    void AnswerBox(std::istringstream& words) {
        std::string hold;
        words >> hold;
        Expect([] { return Shown<Zarvan_Query>(); },
               [this, hold](QWidget& w) {
                   auto& box = static_cast<Zarvan_Query&>(w);
                   std::string text = box.Label1->text().toStdString();
                   for (char& c : text)
                       if (c == '\n' || c == '\r') c = '|';
                   // Not waited for any more: the wait has failed already.
                   if (Waiting) {
                       Waiting.reset();
                       Reply("ok " + text);
                   }
                   if (hold != "hold") Click(box.Com_True);
               });
        // Nothing else is waited for meanwhile: this bounds the wait.
        Waiting = WaitFor{[] { return false; }, CurrentPacer().Now() + DefaultWaitSeconds};
    }

    void ClickIfUsable(QWidget* control, const std::string& otherwise) {
        if (!control || !control->isVisible() || !control->isEnabled())
            return Reply("fail " + otherwise + ", " + State());
        Click(control);
        Reply("ok");
    }

    // The continent of the strongest own country, through the army pointer.
    CountMap* OpenStrongestContinent() {
        if (!Window->LabelPoint->isVisible()) return nullptr;
        Click(Window->LabelPoint);
        CountMap* map = LoadedCountMap();
        return map && map->isVisible() ? map : nullptr;
    }

    void BackToWorldMap(CountMap* map) {
        if (map && map->isVisible() && map->Com_To_World_Map->isEnabled()) Click(map->Com_To_World_Map);
    }

    void Assign() {
        const int bank = NewArmies;
        const int home = StrongestCountryOf(MyPlayer);
        CountMap* map = OpenStrongestContinent();
        if (!map || home < ShownContinentFirst || home >= ShownContinentFirst + ShownContinentCountries)
            return Reply("fail no continent of mine shown, " + State());
        Click(map->CountryButton(home - ShownContinentFirst + 1));
        if (map->Com_Assign->isHidden()) return Reply("fail nothing to assign, " + State());
        Click(map->Com_Assign);
        map->Scroll_Armies_Move->setValue(map->Scroll_Armies_Move->maximum());
        Click(map->CoM_Transfer_Done);
        const int armies = Countries[home].Armies;
        BackToWorldMap(map);
        Reply("ok country=" + std::to_string(home) + " armies=" + std::to_string(armies) +
              " assigned=" + std::to_string(bank - NewArmies));
    }

    void Conquer(std::istringstream& words) {
        int target = 0;
        words >> target;
        const int source = StrongestCountryOf(MyPlayer);
        CountMap* map = OpenStrongestContinent();
        if (!map || !IsLoadedCountry(target) || source < ShownContinentFirst ||
            source >= ShownContinentFirst + ShownContinentCountries)
            return Reply("fail no continent of mine shown, " + State());
        Click(map->CountryButton(source - ShownContinentFirst + 1));
        int row = -1;
        for (int k = 0; k <= AttackableCount && row < 0; ++k)
            if (AttackableList[static_cast<std::size_t>(k)] == target && map->Box_Attackables(k)) row = k;
        if (row < 0) return Reply("fail " + std::to_string(target) + " is no neighbour of " + std::to_string(source));
        Click(map->Box_Attackables(row));
        Click(map->Com_Attack);
        if (Countries[target].Owner != MyPlayer || MoveMode != 1)
            return Reply("fail not taken, " + State());
        map->Scroll_Armies_Move->setValue(map->Scroll_Armies_Move->minimum());
        Click(map->CoM_Transfer_Done);
        BackToWorldMap(map);
        Reply("ok");
    }

    void AnswerPrompt(std::istringstream& words) {
        std::string answer;
        words >> answer;
        StatusForm* prompt = ShownStatusForm(DisconnectPromptFace);
        if (!prompt) return Reply("fail no prompt, " + State());
        Click(answer == "wait" ? prompt->ComCancel : prompt->ComPost);
        Reply("ok");
    }

    void Surrender(std::istringstream& words) {
        int to = 0;
        words >> to;
        Expect([] { return Shown<SaveForm>(); },
               [to](QWidget& w) {
                   auto& form = static_cast<SaveForm&>(w);
                   if (QRadioButton* option = form.OptionSaveGames[to - 1]; option && option->isVisible())
                       Choose(option);
                   Click(form.SaveLoadOK);
                   // Shared among all asks once more.
                   if (form.isVisible()) Click(form.SaveLoadOK);
               });
        // Answered at once: the surrender may end the game, and the winner
        // screen holds the click until it is closed.
        QTimer::singleShot(0, Window, [this] { Click(Window->ComSurrender); });
        Reply("ok");
    }

    void CloseWinner() {
        for (int clicks = 0; clicks < 3; ++clicks) {
            auto* screen = Shown<TurnForm>();
            if (!screen) return Reply("ok");
            Click(screen->ImageWin);
        }
        Reply(Shown<TurnForm>() ? "fail the winner screen stays, " + State() : "ok");
    }

    void Disconnect() {
        if (Window->ComConnect->Caption() != "Disconnect" || !Window->ComConnect->isEnabled())
            return Reply("fail Disconnect is not usable, " + State());
        Expect([] { return Shown<Zarvan_Query>(); },
               [](QWidget& w) { Click(static_cast<Zarvan_Query&>(w).Com_True); });
        Click(Window->ComConnect);
        Expectations.clear();
        Reply(Window->ComConnect->Caption() == "Connect To Host" ? "ok" : "fail still connected, " + State());
    }

    void Wait(std::istringstream& words) {
        std::string what;
        words >> what;
        std::map<std::string, std::string> options = Options(words);
        const std::size_t equals = what.find('=');
        const std::string kind = what.substr(0, equals);
        const int g = equals == std::string::npos ? 0 : std::stoi(what.substr(equals + 1));
        const int from = options.count("from") ? std::stoi(options["from"]) : 0;
        const double within = options.count("within") ? std::stod(options["within"]) : DefaultWaitSeconds;
        std::function<bool()> holds;
        if (kind == "turn") {
            holds = [this, g, from] {
                if (CurrentPlayer != g || TurnNumber < from) return false;
                if (g == MyPlayer)
                    return Program->TurnPanel.ComOrbalTurn->isVisible() && Program->TurnPanel.ComOrbalTurn->isEnabled();
                return !Program->TurnPanel.FrameOrbalTurn->isVisible() && Window->ComConnect->isEnabled() &&
                       Window->ComMenuInternet->isEnabled() && Window->ComHotLine->isEnabled();
            };
        } else if (kind == "human" || kind == "computer") {
            const std::string wanted = kind == "human" ? PlayerKindHuman : PlayerKindComputer;
            holds = [g, wanted] { return IsGeneralSlot(g) && Players[g].Kind.Text() == wanted; };
        } else if (kind == "out") {
            holds = [g] { return IsGeneralSlot(g) && Players[g].Status == PlayerOut; };
        } else if (kind == "prompt") {
            holds = [] { return ShownStatusForm(DisconnectPromptFace) != nullptr; };
        } else if (kind == "winner") {
            holds = [g] { return Winner == g && Shown<TurnForm>() != nullptr; };
        } else if (kind == "unlinked") {
            holds = [this] { return !Window->IPPort1->Connected(); };
        } else if (kind == "idle") {
            holds = [this] {
                return !Window->IPPort1->Connected() && GameRunning == 0 && Window->ComConnect->isEnabled() &&
                       Window->ComConnect->Caption() == "Connect To Host" && Window->ComMenuInternet->isEnabled() &&
                       QApplication::activeModalWidget() == nullptr;
            };
        } else {
            return Reply("fail unknown wait " + kind);
        }
        Waiting = WaitFor{holds, CurrentPacer().Now() + within};
    }

    void Country(std::istringstream& words) {
        int c = 0;
        words >> c;
        if (!IsLoadedCountry(c)) return Reply("fail no such country");
        Reply("ok owner=" + std::to_string(Countries[c].Owner) + " armies=" + std::to_string(Countries[c].Armies));
    }

    std::string State() const {
        std::string kinds, status;
        for (int g = 1; g <= MaxGenerals; ++g) {
            kinds += Players[g].Kind.Text().empty() ? "-" : Players[g].Kind.Text();
            status += Players[g].Status == PlayerOut ? "x" : "o";
        }
        std::string windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible()) windows += std::string(widget->metaObject()->className()) + ",";
        return "cur=" + std::to_string(CurrentPlayer) + " turn=" + std::to_string(TurnNumber) +
               " my=" + std::to_string(MyPlayer) + " winner=" + std::to_string(Winner) +
               " hosting=" + std::to_string(IsHosting) + " linked=" + std::to_string(Window->IPPort1->Connected()) +
               " kinds=" + kinds + " status=" + status + " panel=" +
               std::to_string(Program->TurnPanel.FrameOrbalTurn->isVisible()) +
               " connect=" + std::to_string(Window->ComConnect->isEnabled()) + " windows=" + windows;
    }

    std::string Log() const {
        std::string text = Window->TextWindow->toPlainText().toStdString();
        for (char& c : text)
            if (c == '\n' || c == '\r') c = '|';
        return text;
    }

    struct WaitFor {
        std::function<bool()> Holds;
        double Deadline;
    };

    QSocketNotifier Input;
    QTimer Timer;
    ProgramAssembly* Program = nullptr;
    ContMap* Window = nullptr;
    std::string Partial;
    std::deque<std::string> Lines;
    bool Busy = false;
    std::vector<Expected> Expectations;
    std::optional<WaitFor> Waiting;
    std::string Note;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: zarvania-journey-driver <program folder>\n", stderr);
        return 2;
    }
    QtPacer pacer;
    InstallPacer(&pacer);
    RecordingSoundPlayer sound;
    InstallSoundPlayer(&sound);
    QtModalDriver modalDriver;
    InstallModalDriver(&modalDriver);
    int result = 0;
    {
        // The driver's timer passes the splash while the start-up waits on it.
        Driver driver;
        ProgramAssembly program(std::string(argv[1]) + "/");
        if (!program.World.Ok) {
            std::fputs(("fail " + program.World.Message + "\n").c_str(), stdout);
            return 1;
        }
        SoundOff = MusicEffectsOff = MusicScoreOff = 1;
        program.Show();
        driver.Attach(program);
        result = QApplication::exec();
        program.Teardown();
    }
    InstallModalDriver(nullptr);
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
    return result;
}

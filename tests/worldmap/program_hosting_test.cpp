// Hosting a war from the screen: the assembled program offscreen, whose waits
// let the sockets' events run, with scripted modal boxes, driven through the
// real buttons and dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMenu>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "assembled_program.h"
#include "app/program_assembly.h"
#include "club/orbal_game_form.h"
#include "club/player_profile.h"
#include "club/status_form.h"
#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "dialogs/game_setup_file.h"
#include "dialogs/initial_form.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/save_form.h"
#include "dialogs/start_game.h"
#include "dialogs/turn_form.h"
#include "netplay/game_host_fixture.h"
#include "netplay/ranking_records.h"
#include "platform/machine_address.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/invasion.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/saved_game.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "worldmap/online_turn_panel.h"
#include "worldmap/world_map_menus.h"
#include "support/board_arrangement.h"
#include "support/free_port.h"

#include "program_host_views.h"
#include "program_hosting.h"

namespace {
namespace fs = std::filesystem;
using namespace hosting_test;

TEST_F(ProgramHosting, HostAWarWithANewGameListensAndLogsItsOwnClientOnAsGeneralOne) {
    EnterInternetModeAsHost();
    HostANewGame(2);

    EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages.front().Text;
    EXPECT_TRUE(Boxes.Queries.empty()) << Boxes.Queries.front().Message;
    ASSERT_NE(IsHosting, 0);
    EXPECT_EQ(OnlineSaveSlot, 2);
    EXPECT_TRUE(fs::exists(Folder.Path() / "savedorbalgame.002"));
    ASSERT_TRUE(Program->Links.HostServer.Listening());
    EXPECT_EQ(Program->Links.HostServer.LocalPort(), GamePort);
    EXPECT_EQ(HostAddress, "127.0.0.1");
    // The welcome tells an address a friend can reach, not the loopback of
    // the host's own link, unless the machine is on no network.
    const std::string reachable = ThisMachineAddress();
    EXPECT_EQ(WelcomeHostLine, "Your Host IP Is: " + reachable);
    bool networked = false;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        networked = networked || (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback());
    EXPECT_EQ(reachable != "127.0.0.1", networked) << reachable;
    EXPECT_EQ(MyPlayer, 1);
    EXPECT_EQ(Window->ComConnect->Caption(), "Disconnect");
    EXPECT_TRUE(Program->Connection->LoggedOnToGameHost());
    int own = 0;
    for (int s = 1; s <= MaxConnections; ++s) {
        const ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(s)];
        if (slot.State == SlotFree) continue;
        EXPECT_EQ(own, 0) << "a second connection in slot " << s;
        own = s;
        EXPECT_EQ(slot.State, SlotLoggedOn);
        EXPECT_EQ(slot.PlayerSlot, 1);
        EXPECT_EQ(slot.UserName.Text(), "Hostman     ");
        EXPECT_EQ(slot.PeerAddress.Text().substr(0, 9), "127.0.0.1");
    }
    ASSERT_NE(own, 0) << "the own client holds no connection slot";

    // A player from outside logs on and is welcomed.
    QTcpSocket visitor;
    visitor.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(GamePort));
    ASSERT_TRUE(visitor.waitForConnected(5000));
    const std::string logon = Frame("XJ4LOGON", "Visitor~!~!");
    visitor.write(logon.data(), static_cast<qint64>(logon.size()));
    std::string received;
    const std::string welcome = Frame("XJ4_CNCT", "Welcome, Visitor.");
    const std::string confirm = Frame("XJ4_CONF", "");
    const auto welcomed = [&] {
        received += visitor.readAll().toStdString();
        return received.find(welcome) != std::string::npos && received.find(confirm) != std::string::npos;
    };
    ASSERT_TRUE(QTest::qWaitFor(welcomed, 5000)) << received;
    EXPECT_EQ(received.rfind(welcome, 0), 0u) << received;
    EXPECT_NE(received.find("XJ4_TEXT~!"), std::string::npos) << received;
    int visitors = 0;
    for (int s = 1; s <= MaxConnections; ++s) {
        const ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(s)];
        if (s == own || slot.State == SlotFree) continue;
        ++visitors;
        EXPECT_EQ(slot.State, SlotLoggingOn);
        EXPECT_EQ(slot.UserName.Text(), "Visitor     ");
    }
    EXPECT_EQ(visitors, 1);
    visitor.abort();
}


// Players dropping from a hosted game, with the program's real modal boxes:
// the host's own game of three, ann (general 2, on turn) and bob (general 3)
// joined from wire clients, and the observer eve. The host answers his
// prompt about ann with "Wait" or with "Use Computer".
class ProgramHostDrops : public ProgramHosting, public ::testing::WithParamInterface<bool> {
protected:
    ProgramHostDrops() : ProgramHosting(true) {}

    void SetUp() override {
        ProgramHosting::SetUp();
        HostAnnBobAndEveOnAnnsTurn(Ann, Bob, Eve);
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override {
        Pacer.OnSlice = nullptr;
        for (auto* c : {&Ann, &Bob, &Eve})
            if (*c) (*c)->Socket.abort();
        ProgramHosting::TearDown();
    }
    // Whether connection `name` is still logged on at the host.
    static bool LoggedOn(const std::string& name) {
        for (int s = 1; s <= MaxConnections; ++s)
            if (ConnectionSlots[static_cast<std::size_t>(s)].State == SlotLoggedOn &&
                ConnectionSlots[static_cast<std::size_t>(s)].UserName.Trimmed() == name)
                return true;
        return false;
    }

    bool WaitChosen() const { return GetParam(); }

    BoxAnswerer Answerer;
    std::unique_ptr<host_test::RawClient> Ann, Bob, Eve;
};

// Ann drops on her turn, and while the host's "Use Computer" / "Wait"
// prompt about her is up, bob drops too: his notice waits until the prompt
// is answered, and the answer counts at once, not once the notice is done.
TEST_P(ProgramHostDrops, ASecondDropWaitsForThePromptWhoseAnswerCountsAtOnce) {
    const bool wait = WaitChosen();
    const std::int16_t turn = TurnNumber;
    // What the host's windows showed, looked at in every wait of the program
    // and between them.
    bool bobDropped = false;
    bool bothUp = false;
    bool noticeSeen = false;
    bool answered = false;
    int effects = 0;
    bool noticeBeforeEffect = false;
    QElapsedTimer sinceBobLeft;
    const auto look = [&] {
        StatusForm* prompt = ShownStatusForm(DisconnectPromptFace);
        StatusForm* notice = ShownStatusForm(DisconnectNoticeFace);
        noticeSeen = noticeSeen || notice != nullptr;
        bothUp = bothUp || (prompt && notice);
        if (prompt && !bobDropped) {
            bobDropped = true;
            Bob->Socket.abort();
        }
        // Once the host has told everybody that bob left, and a moment
        // more, the host answers ann's prompt.
        if (prompt && !answered && Eve->Count("XJ4_LOGW|bob Has Left The Game.") == 1) {
            if (!sinceBobLeft.isValid()) sinceBobLeft.start();
            if (sinceBobLeft.elapsed() > 300) {
                answered = true;
                ClickThroughWindow(wait ? prompt->ComCancel : prompt->ComPost);
            }
        }
        if (notice && answered && effects > 0) ClickThroughWindow(notice->ComPost);
        return answered && effects > 0 && noticeSeen && !ShownStatusForm(DisconnectNoticeFace);
    };
    GameHostHooks& hooks = Program->Links.Host.Hooks;
    hooks.PlayDroppedTurn = [&, play = hooks.PlayDroppedTurn] {
        ++effects;
        noticeBeforeEffect = noticeSeen;
        play();
    };
    hooks.RunLater = [&, later = hooks.RunLater](double seconds, std::function<void()> step) {
        ++effects;
        noticeBeforeEffect = noticeSeen;
        later(seconds, std::move(step));
    };
    Pacer.OnSlice = [&] { look(); };
    Ann->Socket.abort();
    EXPECT_TRUE(WaitPassingTime(look, 15000)) << LogText();
    Pacer.OnSlice = nullptr;
    // Bob's notice came only once ann's prompt was answered, and that
    // answer counted before it.
    EXPECT_FALSE(bothUp);
    EXPECT_FALSE(noticeBeforeEffect);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(Players[2].Kind.Text(), "c");
    EXPECT_EQ(Players[3].Kind.Text(), "c");
    if (wait) {
        // Her turn waits for her: the computer does not play it.
        QTest::qWait(500);
        EXPECT_EQ(CurrentPlayer, 2);
        EXPECT_EQ(TurnNumber, turn);
        EXPECT_EQ(Eve->Count("XJ4_PASS"), 0) << Eve->Received;
    } else {
        // The computer plays her turn and bob's, and the host's comes.
        EXPECT_TRUE(QTest::qWaitFor([] { return CurrentPlayer == 1; }, host_test::kWaitMs)) << LogText();
        EXPECT_EQ(Eve->Count("XJ4_PASS"), 2) << Eve->Received;
    }
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

// Ann takes a country whose people resist her and drops while she is asked
// how many armies to move in: before the host is asked about her turn, its
// own client occupies the country with the armies its people need not to
// revolt, from the country she attacked from, relayed to every machine
// like any occupation, whether the host then waits for her or lets the
// computer play on. The computer plays her turn on from where she left it:
// what she left of her bank is placed before it passes.
TEST_P(ProgramHostDrops, AConquestLeftEmptyByADropIsOccupiedBeforeThePrompt) {
    const bool wait = WaitChosen();
    // A country of hers that borders two of others', with all but two of her
    // bank placed there, takes the weaker one's armies without a loss, and
    // still borders a foe with most of its armies after the occupation.
    int source = 0;
    int target = 0;
    for (int c = 1; c <= LoadedCountries(); ++c) {
        if (Countries[c].Owner != 2) continue;
        int foes = 0;
        int weakest = 0;
        for (int i = 1; i <= MaxNeighbours; ++i) {
            const int n = CountryInfos[c].Neighbours[i];
            if (!IsLoadedCountry(n) || Countries[n].Owner == 2) continue;
            ++foes;
            if (weakest == 0 || Countries[n].Armies < Countries[weakest].Armies) weakest = n;
        }
        if (foes >= 2 && (target == 0 || Countries[weakest].Armies < Countries[target].Armies)) {
            source = c;
            target = weakest;
        }
    }
    ASSERT_NE(target, 0);
    ASSERT_LE(Countries[target].Armies, 10) << "a battle likely enough for the host";
    // Its people back bob's general and ask for three armies.
    constexpr int Needed = 3;
    RevolutionMode = 0;
    Countries[target].SupportedPlayer = 3;
    Countries[target].OccupationArmies = Needed;
    // She has eight new armies and keeps two. The computer played her
    // general before she took him, and left its stage where she attacks
    // from.
    constexpr int Kept = 2;
    NewArmies = TurnStartArmies = 8;
    ComputerStage[2] = static_cast<std::int16_t>(source);
    Program->Links.Host.Tables.TakeFromGame();
    const int bank = NewArmies - Kept;
    const int armies = Countries[source].Armies + bank;
    ASSERT_GE(armies, 2);
    Ann->Send(MoveNotice("XJ4_ASSI", source, 0, armies, 0, bank));
    ASSERT_TRUE(Ann->WaitConfirms(1)) << LogText();
    Ann->Send(AttackNotice(target, source));
    ASSERT_TRUE(Ann->WaitConfirms(2)) << LogText();
    Ann->Send(MoveNotice("XJ4_SUCC", target, source, 0, armies, 0));
    ASSERT_TRUE(Ann->WaitConfirms(3)) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Countries[target].Owner == 2; }, host_test::kWaitMs));
    ASSERT_EQ(Countries[target].Armies, 0);

    int armiesAtPrompt = -1;
    bool answered = false;
    const auto answer = [&] {
        StatusForm* prompt = ShownStatusForm(DisconnectPromptFace);
        if (prompt && !answered) {
            answered = true;
            armiesAtPrompt = Countries[target].Armies;
            ClickThroughWindow(wait ? prompt->ComCancel : prompt->ComPost);
        }
        return answered && !ShownStatusForm(DisconnectPromptFace);
    };
    Pacer.OnSlice = [&] { answer(); };
    Ann->Socket.abort();
    ASSERT_TRUE(WaitPassingTime(answer, host_test::kWaitMs)) << LogText();
    Pacer.OnSlice = nullptr;
    EXPECT_EQ(armiesAtPrompt, Needed);
    const std::string occupation = MoveNotice("XJ4_OCCU", target, source, Needed, armies - Needed, Needed);
    const std::string relayed = occupation.substr(12, 8) + "|" + occupation.substr(22, occupation.size() - 26);
    // The first occupation is that one; the computer playing her turn on
    // may make more of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_OCCU") >= 1; }, host_test::kWaitMs)) << LogText();
    for (const std::string& m : Eve->Messages()) {
        if (m.rfind("XJ4_OCCU|", 0) == 0) {
            EXPECT_EQ(m, relayed);
            break;
        }
    }
    if (wait) {
        EXPECT_EQ(Eve->Count("XJ4_OCCU"), 1);
        EXPECT_EQ(Program->Links.Host.Tables.Board().Countries[target].Armies, Needed);
        EXPECT_EQ(Countries[target].Armies, Needed);
        EXPECT_EQ(Countries[source].Armies, armies - Needed);
        EXPECT_EQ(Eve->Count("XJ4_ASSI"), 1);
    } else {
        EXPECT_TRUE(QTest::qWaitFor([] { return CurrentPlayer == 3; }, 20000)) << LogText();
        // After the occupation the computer plays the rest of her turn as
        // its own: her two armies placed first, then its attacks, then the
        // pass.
        int placed = 0;
        int attacks = 0;
        bool occupied = false;
        bool placedAfterAnAttack = false;
        for (const std::string& m : Eve->Messages()) {
            occupied = occupied || m.rfind("XJ4_OCCU|", 0) == 0;
            if (m.rfind("XJ4_PASS|", 0) == 0) break;
            if (!occupied) continue;
            if (m.rfind("XJ4_ATAC|", 0) == 0) ++attacks;
            if (const auto move = ReadMoveNotice("XJ4_ASSI", TagAndPayload(m).second);
                move && m.rfind("XJ4_ASSI|", 0) == 0) {
                placed += move->Count;
                placedAfterAnAttack = placedAfterAnAttack || attacks > 0;
            }
        }
        EXPECT_EQ(placed, Kept) << Eve->Received;
        EXPECT_FALSE(placedAfterAnAttack) << Eve->Received;
        EXPECT_GE(attacks, 1) << Eve->Received;
    }
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

// Bob leaves, and carl takes his general within the moment the host waits
// after a leave: carl is its one player from then on, on every machine, and
// nobody hands it to the computer after him.
TEST_P(ProgramHostDrops, AGeneralTakenAgainRightAfterHisPlayerLeftHasOnePlayer) {
    host_test::RawClient carl(GamePort);
    ASSERT_TRUE(carl.Socket.waitForConnected(host_test::kWaitMs));
    // Carl asks the moment the host has let bob go, in whatever wait runs.
    bool asked = false;
    const auto ask = [&] {
        if (asked || LoggedOn("bob")) return asked;
        asked = true;
        carl.Send(LogOnRequest("carl") + GeneralChoiceNotice(3, "carl", "XJV 5.00"));
        return true;
    };
    Pacer.OnSlice = [&] { ask(); };
    Bob->Socket.abort();
    ASSERT_TRUE(QTest::qWaitFor(ask, host_test::kWaitMs));
    EXPECT_TRUE(carl.WaitConfirms(3)) << LogText();
    Pacer.OnSlice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[3].Name.Trimmed() == "carl"; }, host_test::kWaitMs)) << LogText();
    carl.Send(PlayerStatusQuery("carl"));
    ASSERT_TRUE(carl.WaitConfirms(4)) << LogText();
    EXPECT_EQ(carl.Count("XJ4_PSTA|3"), 1) << carl.Received;
    // Well past the pause: a notice about bob would be moot now.
    EXPECT_FALSE(WaitPassingTime([] { return ShownStatusForm(DisconnectNoticeFace) != nullptr; }, 500));
    EXPECT_EQ(Players[3].Kind.Text(), "h");
    EXPECT_EQ(Players[3].Name.Trimmed(), "carl");
    EXPECT_EQ(Eve->Count("XJ4_LOGW|bob Has Left The Game. [Now "), 1) << Eve->Received;
    EXPECT_EQ(Eve->Count("XJ4_IDEA|3~!carl~!"), 1) << Eve->Received;
    carl.Socket.abort();
}

// General `beaten` holds only X, with one army, beside Y of ann's general 2
// with 60; the others' countries go to general 1 (or 2). Returns {x, y}.
std::pair<int, int> LeaveOnlyOneCountryTo(int beaten) {
    const auto [y, x] = NeighboursOnOneContinent();
    EXPECT_NE(x, 0);
    for (int c = 1; c <= LoadedCountries(); ++c)
        if (Countries[c].Owner == beaten) GiveCountry(c, beaten == 1 ? 2 : 1, 3);
    GiveCountry(y, 2, 60);
    GiveCountry(x, beaten, 1);
    NewArmies = 0;
    return {x, y};
}

// Ann takes the last country of bob's general and drops while she is asked
// how many armies to move in: the host's own client sends bob's surrender to
// her general first, as her continent window would have, then occupies the
// country; bob's general is out at once, whatever the host answers.
TEST_P(ProgramHostDrops, ALastCountryTakenJustBeforeADropIsSurrenderedBeforeItIsOccupied) {
    const std::pair<int, int> board = LeaveOnlyOneCountryTo(3);
    const int x = board.first;
    const int y = board.second;
    Program->Links.Host.Tables.TakeFromGame();
    Ann->Send(AttackNotice(x, y));
    ASSERT_TRUE(Ann->WaitConfirms(1)) << LogText();
    Ann->Send(MoveNotice("XJ4_SUCC", x, y, 0, 60, 0));
    ASSERT_TRUE(Ann->WaitConfirms(2)) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Countries[x].Owner == 2; }, host_test::kWaitMs));
    Eve->Clear();
    bool answered = false;
    const auto answer = [&] {
        if (StatusForm* prompt = ShownStatusForm(DisconnectPromptFace); prompt && !answered) {
            answered = true;
            ClickThroughWindow(WaitChosen() ? prompt->ComCancel : prompt->ComPost);
        }
        return answered && !ShownStatusForm(DisconnectPromptFace);
    };
    Pacer.OnSlice = [&] { answer(); };
    Ann->Socket.abort();
    ASSERT_TRUE(WaitPassingTime(answer, host_test::kWaitMs)) << LogText();
    Pacer.OnSlice = nullptr;
    // Up to the first occupation; the computer playing her turn on may make
    // more of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eve->Count("XJ4_OCCU") >= 1; }, host_test::kWaitMs)) << LogText();
    const std::string occupation = MoveNotice("XJ4_OCCU", x, y, 1, 59, 1);
    std::vector<std::string> moves;
    for (const std::string& m : Eve->Messages()) {
        if (m.rfind("XJ4_SURR|", 0) != 0 && m.rfind("XJ4_OCCU|", 0) != 0) continue;
        moves.push_back(m);
        if (m.rfind("XJ4_OCCU|", 0) == 0) break;
    }
    EXPECT_EQ(moves, (std::vector<std::string>{"XJ4_SURR|3~!2~!",
                                               occupation.substr(12, 8) + "|" +
                                                   occupation.substr(22, occupation.size() - 26)}))
        << Eve->Received;
    EXPECT_EQ(Players[3].Status, PlayerOut);
    EXPECT_EQ(Program->Links.Host.Tables.Board().Status[3], PlayerOut);
    EXPECT_EQ(Winner, 0);
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    EXPECT_TRUE(Answerer.Seen.empty()) << Answerer.Seen.front().Text;
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgramHostDrops, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Wait" : "UseComputer");
                         });

// In a game of two, ann takes the host's last country and drops before she
// has moved armies in: the host's own client sends its own general's
// surrender, and the game has its winner at once, on every machine.
// "Exit the game?" answered Yes while hosting, with the program's real box:
// the host closes its players' connections and its own link and ends; its
// own link's going is no link lost, so none of a lost link's ending runs
// first (its second's pause, the game closed, the idle screen): only the
// close request's second of events and the unload's moment.
class ProgramHostExit : public ProgramHosting {
protected:
    ProgramHostExit() : ProgramHosting(true) {}
    BoxAnswerer Answerer;
};

TEST_F(ProgramHostExit, ExitWhileHostingClosesTheLinksWithoutALostLinksEnding) {
    EnterInternetModeAsHost();
    HostANewGame(2);
    ASSERT_NE(IsHosting, 0);
    host_test::RawClient ann(GamePort);
    ASSERT_TRUE(ann.Socket.waitForConnected(host_test::kWaitMs));
    ASSERT_TRUE(host_test::LogOnRaw(ann, "ann", 2));
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Text() == "h"; }, host_test::kWaitMs));
    // The question is answered Yes: its first button.
    const ExitSeen exit = ExitFromThePanel(Answerer);
    EXPECT_EQ(exit.Ended, 1);
    EXPECT_FALSE(Program->Links.GameClient.Connected());
    EXPECT_FALSE(Program->Links.HostServer.Listening());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ann.Socket.state() == QAbstractSocket::UnconnectedState; },
                                host_test::kWaitMs));
    EXPECT_NEAR(exit.Seconds, 1.0 + 0.2, 1e-6);
    const std::string& log = exit.Log;
    EXPECT_NE(log.find("Revu: Shutting Down..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Revu: Disconnected"), std::string::npos) << log;
    EXPECT_EQ(log.find("Revu: Ready."), std::string::npos) << log;
}

TEST_F(ProgramHosting, TheLastOpponentsLastCountryTakenJustBeforeADropEndsTheGame) {
    EnterInternetModeAsHost();
    HostANewGame(2);
    ASSERT_NE(IsHosting, 0);
    host_test::RawClient ann(GamePort);
    host_test::RawClient eve(GamePort);
    for (host_test::RawClient* c : {&ann, &eve}) ASSERT_TRUE(c->Socket.waitForConnected(host_test::kWaitMs));
    ASSERT_TRUE(host_test::LogOnRaw(ann, "ann", 2));
    ASSERT_TRUE(host_test::LogOnRaw(eve, "eve", 9));
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Text() == "h"; }, host_test::kWaitMs));
    // Start; the host passes his own turn, and ann's begins.
    StartAndPassToGeneralTwo();
    ASSERT_FALSE(HasFatalFailure());
    const std::pair<int, int> board = LeaveOnlyOneCountryTo(1);
    const int x = board.first;
    const int y = board.second;
    Program->Links.Host.Tables.TakeFromGame();
    ann.Clear();
    ann.Send(AttackNotice(x, y));
    ASSERT_TRUE(ann.WaitConfirms(1)) << LogText();
    ann.Send(MoveNotice("XJ4_SUCC", x, y, 0, 60, 0));
    ASSERT_TRUE(ann.WaitConfirms(2)) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Countries[x].Owner == 2; }, host_test::kWaitMs));
    eve.Clear();
    bool winnerShown = false;
    const WhileModal winnerScreen(
        "TurnForm",
        [&](QWidget& window) {
            winnerShown = true;
            window.close();
        },
        CloseWindow);
    ann.Socket.abort();
    ASSERT_TRUE(WaitPassingTime([&] { return eve.Count("XJ4_OCCU") == 1; }, 20000)) << LogText();
    std::vector<std::string> notices;
    for (const std::string& m : eve.Messages())
        if (m.rfind("XJ4_SURR|", 0) == 0 || m.rfind("XJ4_WINR|", 0) == 0 || m.rfind("XJ4_OCCU|", 0) == 0)
            notices.push_back(m.substr(0, 8));
    EXPECT_EQ(notices, (std::vector<std::string>{"XJ4_SURR", "XJ4_WINR", "XJ4_OCCU"})) << eve.Received;
    EXPECT_EQ(eve.Count("XJ4_SURR|1~!2~!"), 1) << eve.Received;
    EXPECT_EQ(eve.Count("XJ4_WINR|2"), 1) << eve.Received;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Winner == 2 && winnerShown; }, host_test::kWaitMs)) << LogText();
    EXPECT_EQ(ShownStatusForm(DisconnectPromptFace), nullptr);
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    eve.Socket.abort();
}

// A hosted game saved with its rankings in internet slot 3: generals 1
// (the host) and 3 were taken by people, 3 has already left the rankings
// with finish position 1, and general 2 is the computer's, on turn with 7
// new armies to place. Then the tables of a program started afresh.
void SaveRankedGameInSlotThree() {
    GameSetup setup = DefaultGameSetup(true);
    setup.Slots[2].Ticked = true;
    ASSERT_TRUE(StartNewGame(setup, true));
    Players[1].Name = "Hostman";
    Players[2].Kind = "c";
    Players[3].Kind = "c";
    CurrentPlayer = 2;
    TurnNumber = 5;
    NewArmies = 7;
    SendRankings = -1;
    GameId = "club game 7";
    FinishCounter = 1;
    RankRecords.fill(RankInfo{});
    RankRecords[1].Kind = "h";
    RankRecords[1].UserName = "Hostman";
    RankRecords[3].Kind = "h";
    RankRecords[3].UserName = "bob";
    RankRecords[3].FinishPosition = 1;
    const SavedGameResult saved = SaveGame(3);
    ASSERT_TRUE(saved.Ok) << saved.Message;
    std::ofstream(AppPath + "/savedorbalnames.svd", std::ios::binary) << "\r\n\r\nOld War\r\n";

    PlayerCount = 0;
    CurrentPlayer = 0;
    TurnNumber = 0;
    NewArmies = TurnStartArmies = 0;
    SendRankings = 0;
    ResetRankRecords();
}

// The text of a 12-character field of the rank file's record of general g.
std::string RankUserName(const std::string& rankFile, int g) {
    return rankFile.substr(static_cast<std::size_t>(g) * 119, 12);
}

TEST_F(ProgramHosting, AHostedSavedGameResumesWithItsRankings) {
    EnterInternetMode();
    WriteHostProfile();
    SaveRankedGameInSlotThree();
    HostSavedGame(3);

    EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages.front().Text;
    EXPECT_TRUE(Boxes.Queries.empty()) << Boxes.Queries.front().Message;
    ASSERT_NE(IsHosting, 0);
    EXPECT_EQ(OnlineSaveSlot, 3);
    EXPECT_EQ(JustLoaded, -1);
    EXPECT_TRUE(Program->Connection->LoggedOnToGameHost());
    // The saved game, not an empty one, was saved during the host's own
    // logon, and no log line shows the machine's folders.
    EXPECT_EQ(TurnNumber, 5);
    EXPECT_EQ(CurrentPlayer, 2);
    EXPECT_EQ(LogText().find("cannot be"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find(Folder.Path().string()), std::string::npos) << LogText();
    // Its rankings came with it and stay on disk beside it.
    EXPECT_EQ(SendRankings, -1);
    EXPECT_EQ(GameId, "club game 7         ");
    EXPECT_EQ(FinishCounter, 1);
    EXPECT_EQ(RankRecords[3].UserName.Trimmed(), "bob");
    EXPECT_EQ(RankRecords[3].FinishPosition, 1);
    EXPECT_EQ(RankRecords[1].UserName.Trimmed(), "Hostman");
    const std::string rankFile = FileText("savedrankinfo.003");
    ASSERT_EQ(rankFile.size(), 1071u);
    EXPECT_EQ(rankFile.substr(21, 11), "club game 7");
    EXPECT_EQ(RankUserName(rankFile, 3), "bob         ");

    // Ann joins and takes general 2; then she surrenders, and her ranking
    // report carries the game's identifier and the next finish position.
    host_test::RawClient ann(GamePort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Socket.state() == QAbstractSocket::ConnectedState; }, 5000));
    ASSERT_TRUE(host_test::LogOnRaw(ann, "ann", 2));
    EXPECT_EQ(RankRecords[2].UserName.Trimmed(), "ann");
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Trimmed() == "h"; }, 5000));
    ann.Clear();
    ann.Send(SurrenderNotice(2, 9));
    ASSERT_TRUE(ann.WaitConfirms(1));
    ASSERT_EQ(ann.Count("XJ4_RANK"), 1) << ann.Received;
    std::string report;
    for (const std::string& m : ann.Messages())
        if (m.rfind("XJ4_RANK|", 0) == 0) report = m.substr(9);
    const std::vector<std::string> fields = SplitFields(report);
    ASSERT_EQ(fields.size(), 17u) << report;
    EXPECT_EQ(fields[0], "club game 7         ");
    EXPECT_EQ(fields[1], "ann");
    EXPECT_EQ(fields[3], "2");
    EXPECT_EQ(FinishCounter, 2);
    // The host's save after the surrender keeps every ranking.
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Status == PlayerOut; }, 5000));
    const std::string after = FileText("savedrankinfo.003");
    ASSERT_EQ(after.size(), 1071u);
    EXPECT_EQ(after[13], 2) << "the finish counter";
    EXPECT_EQ(RankUserName(after, 2), "ann         ");
    EXPECT_EQ(RankUserName(after, 3), "bob         ");
}

// The saved game resumed: ann takes general 2, who was on turn, the host
// presses "Start", and the turn comes back to him with the bank he was
// saved with, on every machine; ann may open it with an invasion.
TEST_F(ProgramHosting, AResumedGameGivesTheSavedTurnBackWithItsBank) {
    EnterInternetMode();
    WriteHostProfile();
    SaveRankedGameInSlotThree();
    HostSavedGame(3);
    ASSERT_NE(IsHosting, 0);
    AllowAirSea = -1;
    host_test::RawClient ann(GamePort);
    ASSERT_TRUE(ann.Socket.waitForConnected(host_test::kWaitMs));
    ASSERT_TRUE(host_test::LogOnRaw(ann, "ann", 2));
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Text() == "h"; }, host_test::kWaitMs));
    ann.Clear();

    ASSERT_EQ(Window->ComPass->Caption(), "Start");
    Click(Window->ComPass);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Count("XJ4_PASS") == 1; }, host_test::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return CurrentPlayer == 2; }, host_test::kWaitMs));
    const std::string start = ann.Messages()[0];
    EXPECT_EQ(start.rfind("XJ4_PASS|2~!6~!0~!Loaded~!7~!Loaded~!", 0), 0u) << start;
    EXPECT_EQ(NewArmies, 7);

    int target = 0;
    for (int c = 1; c <= LoadedCountries() && target == 0; ++c)
        if (Countries[c].Owner != 2 && Countries[c].Armies < 6) target = c;
    ASSERT_NE(target, 0);
    const int defenders = Countries[target].Armies;
    const InvasionLanding landing = LandInvasion(7 - defenders, AirInvasion);
    ann.Clear();
    ann.Send(AttackNotice(target, target));
    ASSERT_TRUE(ann.WaitConfirms(1)) << LogText();
    ann.Send(MoveNotice("XJ4_SUCC", target, target, landing.Landed, landing.Landed, defenders + landing.Lost));
    ASSERT_TRUE(ann.WaitConfirms(2)) << LogText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Countries[target].Owner == 2; }, host_test::kWaitMs));
    EXPECT_EQ(NewArmies, 0);

    // Ann drops; the host's prompt goes unanswered (this test's clock takes
    // no time), so the computer plays her turn on with what is left of the
    // bank, and hands it on.
    ann.Socket.abort();
    ASSERT_TRUE(WaitPassingTime([] { return CurrentPlayer != 2; }, 20000)) << LogText();
    EXPECT_NE(IsHosting, 0);
    EXPECT_TRUE(Program->Connection->LoggedOnToGameHost());
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
}

// A new hosted game of three, the host's and two computer generals', played
// one round; the host abandons it on his own turn and hosts it again from its
// slot. He plays the turn it was saved on and passes; then each computer
// general's first turn places his new armies, as every turn of his does.
TEST_F(ProgramHosting, EveryComputerGeneralPlacesHisArmiesInHisFirstTurnAfterAResume) {
    EnterInternetModeAsHost();
    HostANewGame(3);
    ASSERT_NE(IsHosting, 0);
    ASSERT_EQ(Players[2].Kind.Text(), "c");
    ASSERT_EQ(Players[3].Kind.Text(), "c");
    OnlineTurnPanel& panel = Program->TurnPanel;
    // Start: the host's own turn, which he passes; the computers play theirs
    // and the host's comes again.
    Click(Window->ComPass);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.ComOrbalTurn->isVisible(); }, host_test::kWaitMs));
    Click(panel.ComOrbalTurn);
    const std::int16_t first = TurnNumber;
    ASSERT_TRUE(Window->ComPass->isEnabled());
    Click(Window->ComPass);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentPlayer == 1 && TurnNumber > first && panel.ComOrbalTurn->isVisible(); },
                                host_test::kWaitMs))
        << LogText();
    Click(panel.ComOrbalTurn);

    // Abandoned on his turn, and hosted again from its slot.
    Boxes.Answers = {-1};
    Click(Window->ComConnect);
    ASSERT_EQ(IsHosting, 0);
    HostSavedGame(2);
    ASSERT_NE(IsHosting, 0);
    ASSERT_EQ(CurrentPlayer, 1);
    // A computer general who kept a staging country at the end of his last
    // turn starts the next from it without placing (the computer's rule,
    // online and local alike): neither kept one here.
    ComputerStage[2] = ComputerStage[3] = 0;
    host_test::RawClient eve(GamePort);
    ASSERT_TRUE(eve.Socket.waitForConnected(host_test::kWaitMs));
    ASSERT_TRUE(host_test::LogOnRaw(eve, "eve", 9));
    eve.Clear();

    // His turn as it was saved: he passes it; both computers play theirs,
    // and his own comes again.
    ASSERT_TRUE(Window->ComPass->isEnabled());
    if (Window->ComPass->Caption() == "Start") {
        Click(Window->ComPass);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.ComOrbalTurn->isVisible(); }, host_test::kWaitMs));
        Click(panel.ComOrbalTurn);
        ASSERT_TRUE(Window->ComPass->isEnabled());
    }
    Click(Window->ComPass);
    ASSERT_TRUE(QTest::qWaitFor([&] { return eve.Count("XJ4_PASS|1~!") == 1; }, host_test::kWaitMs)) << LogText();
    // Each computer general's turn: its start, then his moves up to the next.
    std::map<int, std::vector<std::string>> turns;
    int general = 0;
    for (const std::string& m : eve.Messages()) {
        if (m.rfind("XJ4_PASS|", 0) == 0) {
            general = ReadTurnStart(TagAndPayload(m).second)->General;
            if (general == 1) break;
        }
        if (general != 0) turns[general].push_back(m);
    }
    ASSERT_EQ(turns.size(), 2u) << eve.Received;
    for (const auto& [g, messages] : turns) {
        const std::optional<TurnStart> start = ReadTurnStart(TagAndPayload(messages.front()).second);
        ASSERT_TRUE(start.has_value());
        EXPECT_FALSE(start->Loaded) << messages.front();
        const int earned = start->Earned + start->BonusTotal;
        EXPECT_GT(earned, 0) << messages.front();
        int placed = 0;
        for (const std::string& m : messages)
            if (const auto move = ReadMoveNotice("XJ4_ASSI", TagAndPayload(m).second); move && m.rfind("XJ4_ASSI|", 0) == 0)
                placed += move->Count;
        EXPECT_EQ(placed, earned) << "general " << g << ": " << eve.Received;
    }
    EXPECT_EQ(LogText().find("Refused"), std::string::npos) << LogText();
    eve.Socket.abort();
}

TEST_F(ProgramHosting, SaveDuringAHostedGameUsesTheInternetSlotsAndTheirNames) {
    EnterInternetMode();
    WriteHostProfile();
    SaveRankedGameInSlotThree();
    std::ofstream(AppPath + "/savedgamenames.svd", std::ios::binary) << "Local One\r\n";
    HostSavedGame(3);
    ASSERT_NE(IsHosting, 0);
    host_test::RawClient ann(GamePort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Socket.state() == QAbstractSocket::ConnectedState; }, 5000));
    ASSERT_TRUE(host_test::LogOnRaw(ann, "ann", 2));
    // On a computer general's turn there is no Save: Ann's general is hers.
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Trimmed() == "h"; }, 5000));

    // The mode switch hides the Game menu's Save in internet mode (and Qt
    // keeps a hidden item from triggering); this is the handler behind it,
    // run as the item would run it.
    WorldMapMenus& menus = *Window->Menus;
    {
        const WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                EXPECT_EQ(form.Label2->text(), "Save A Orbalon Game");
                EXPECT_EQ(form.OptionSaveGames[0]->text(), "Blank");
                EXPECT_EQ(form.OptionSaveGames[2]->text(), "Old War");
                Choose(form.OptionSaveGames[4]);
                form.Text_Save->setText("Kept War");
                Click(form.SaveLoadOK);
            },
            CloseWindow);
        menus.SaveGameFromMenu();
    }
    EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages.front().Text;
    EXPECT_EQ(FileText("savedorbalnames.svd"), "\r\n\r\nOld War\r\n\r\nKept War\r\n\r\n\r\n\r\n");
    EXPECT_EQ(FileText("savedgamenames.svd"), "Local One\r\n");
    EXPECT_FALSE(fs::exists(Folder.Path() / "savednormalgame.005"));
    ASSERT_TRUE(fs::exists(Folder.Path() / "savedorbalgame.005"));
    EXPECT_TRUE(fs::exists(Folder.Path() / "savedrankinfo.005"));
    EXPECT_TRUE(fs::exists(Folder.Path() / "savedorbalgame.003")) << "the old slot keeps its game";
    // The hosted game lives on in the slot it was saved to: a joining
    // player's transfer sends that file.
    EXPECT_EQ(OnlineSaveSlot, 5);
    ann.Clear();
    ann.Send(GameTransferRequest("ann"));
    ASSERT_TRUE(ann.WaitConfirms(1));
    ASSERT_EQ(ann.Count("XJ4_REST"), 1);
    EXPECT_EQ(ann.Messages().front(), "XJ4_REST|" + FileText("savedorbalgame.005"));
}

// A local game played to its end, then a hosted one in the same program:
// general 3, a person, took the last country of general 1, the computer,
// and that elimination belongs to the local game. The hosted game of
// generals 1 and 2 starts its first turn with nobody deposed (general 1
// handing his countries to a general 3 who is not in it), and every save
// of it holds.
TEST_F(ProgramHosting, ALocalGamesLastEliminationDoesNotReachTheNextHostedGame) {
    {
        // A set-up file can make slot 1 a computer general.
        GameSetup setup = DefaultGameSetup(false);
        setup.Slots[0].Type = TypeComputer;
        setup.Slots[1].Ticked = false;
        setup.Slots[2].Ticked = true;
        setup.Slots[2].Type = TypeHuman;
        std::string fault;
        ASSERT_TRUE(SaveGameSetupFile(PreferencesFilePath(false), setup, fault)) << fault;
        const WhileModal newGame(
            "NewGameForm", [](QWidget& window) { Click(static_cast<NewGameForm&>(window).ComOkay); }, CloseWindow);
        Click(Window->ComNewLocalGame);
    }
    // General 1 has played his first turn; general 3's panel waits for him.
    ASSERT_EQ(GameRunning, -1);
    ASSERT_EQ(CurrentPlayer, 3);
    ASSERT_EQ(Players[1].Status, PlayerInPlay);
    ASSERT_EQ(Players[2].Status, PlayerOut);
    // The end of the game in reach: general 1 holds only X, with one army,
    // beside general 3's Y with 60; every other country is general 3's.
    const auto [first, second] = NeighboursOnOneContinent();
    const int y = first;
    const int x = second;
    ASSERT_NE(x, 0);
    for (int c = 1; c <= LoadedCountries(); ++c) GiveCountry(c, 3, 3);
    GiveCountry(y, 3, 60);
    GiveCountry(x, 1, 1);
    NewArmies = 0;

    // He takes X from the continent window and occupies it: general 1 is
    // deposed, and the local-turn button ends the game.
    Click(Window->ComLocalTurn);
    ASSERT_TRUE(Window->LabelPoint->isVisible());
    Click(Window->LabelPoint);
    CountMap* map = LoadedCountMap();
    ASSERT_TRUE(map && map->isVisible());
    ASSERT_GE(y, ShownContinentFirst);
    Click(map->CountryButton(y - ShownContinentFirst + 1));
    int row = -1;
    for (int k = 0; k <= AttackableCount && row < 0; ++k)
        if (AttackableList[static_cast<std::size_t>(k)] == x && map->Box_Attackables(k)) row = k;
    ASSERT_GE(row, 0);
    Click(map->Box_Attackables(row));
    Click(map->Com_Attack);
    ASSERT_EQ(Countries[x].Owner, 3);
    ASSERT_EQ(MoveMode, 1);
    Click(map->CoM_Transfer_Done);
    ASSERT_EQ(DeposePending, -1);
    {
        const WhileModal winnerScreen(
            "TurnForm",
            [](QWidget& window) {
                auto& form = static_cast<TurnForm&>(window);
                Click(form.ImageWin);
                Click(form.ComOkayWin);
            },
            CloseWindow);
        Click(Window->ComLocalTurn);
    }
    ASSERT_EQ(GameRunning, 0);
    ASSERT_FALSE(Boxes.Queries.empty());
    ASSERT_EQ(Boxes.Queries.front().Message.rfind("CONGRATULATIONS, Emperor ", 0), 0u);

    EnterInternetModeAsHost();
    HostANewGame(2);
    ASSERT_NE(IsHosting, 0);
    host_test::RawClient joiner(GamePort);
    ASSERT_TRUE(joiner.Socket.waitForConnected(host_test::kWaitMs));
    ASSERT_TRUE(host_test::LogOnRaw(joiner, "Joiner", 2));
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Text() == "h"; }, host_test::kWaitMs));
    const auto countries = Countries;
    const std::int16_t ideology = Players[1].Ideology;
    ASSERT_NE(ideology, 0);
    joiner.Clear();

    // Start: the host's own general has the first turn.
    const WhileModal noWinner(
        "TurnForm",
        [](QWidget& window) {
            ADD_FAILURE() << "the hosted game ended at its first turn";
            window.close();
        },
        CloseWindow, false);
    ASSERT_EQ(Window->ComPass->Caption(), "Start");
    Click(Window->ComPass);
    ASSERT_TRUE(QTest::qWaitFor([&] { return joiner.Count("XJ4_PASS") == 1; }, host_test::kWaitMs));
    std::string payload;
    for (const std::string& m : joiner.Messages())
        if (m.rfind("XJ4_PASS|", 0) == 0) payload = m.substr(9);
    const std::optional<TurnStart> start = ReadTurnStart(payload);
    ASSERT_TRUE(start) << payload;
    EXPECT_EQ(start->General, 1);
    EXPECT_EQ(start->SurrenderFrom, 0) << payload;
    EXPECT_EQ(start->SurrenderTo, 0) << payload;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Program->TurnPanel.ComOrbalTurn->isVisible(); }, host_test::kWaitMs))
        << LogText();
    EXPECT_EQ(joiner.Count("XJ4_SURR"), 0) << joiner.Received;
    EXPECT_EQ(joiner.Count("XJ4_WINR"), 0) << joiner.Received;
    EXPECT_EQ(Players[1].Status, PlayerInPlay);
    EXPECT_EQ(Players[2].Status, PlayerInPlay);
    EXPECT_EQ(Players[1].Ideology, ideology);
    int handedOver = 0;
    for (int c = 1; c <= LoadedCountries(); ++c) handedOver += Countries[c].Owner != countries[c].Owner ? 1 : 0;
    EXPECT_EQ(handedOver, 0);
    // The turn start was saved, and so is the game after it.
    EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages.front().Text;
    EXPECT_EQ(LogText().find("cannot be saved"), std::string::npos) << LogText();
    const SavedGameResult saved = SaveGame(OnlineSaveSlot);
    EXPECT_TRUE(saved.Ok) << saved.Message;
    joiner.Socket.abort();
}

// The host abandons the game while the online turn panel of another
// player's turn is still up (a surrender has just made the bar usable
// again); the next game he hosts starts without it.
TEST_F(ProgramHosting, AnAbandonedGamesTurnPanelDoesNotStayOverTheNextOne) {
    EnterInternetModeAsHost();
    HostANewGame(3);
    ASSERT_NE(IsHosting, 0);
    ASSERT_EQ(Players[2].Kind.Text(), "c");
    host_test::RawClient joiner(GamePort);
    ASSERT_TRUE(joiner.Socket.waitForConnected(host_test::kWaitMs));
    ASSERT_TRUE(host_test::LogOnRaw(joiner, "Joiner", 2));
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Kind.Text() == "h"; }, host_test::kWaitMs));

    // Start; the host's own turn, then the joiner's.
    StartAndPassToGeneralTwo();
    ASSERT_FALSE(HasFatalFailure());
    OnlineTurnPanel& panel = Program->TurnPanel;
    ASSERT_TRUE(panel.FrameOrbalTurn->isVisible());

    // The joiner gives up at once; the host abandons the game.
    joiner.Send(SurrenderNotice(2, 9));
    ASSERT_TRUE(QTest::qWaitFor([] { return Players[2].Status == PlayerOut; }, host_test::kWaitMs));
    ASSERT_TRUE(Window->ComConnect->isEnabled());
    ASSERT_TRUE(panel.FrameOrbalTurn->isVisible());
    Boxes.Answers = {-1};
    Click(Window->ComConnect);
    ASSERT_EQ(IsHosting, 0);
    ASSERT_FALSE(Boxes.Queries.empty());
    EXPECT_EQ(Boxes.Queries.back().Message, "Abandon Current Game?");
    EXPECT_FALSE(panel.FrameOrbalTurn->isVisible());

    HostANewGame(3);
    ASSERT_NE(IsHosting, 0);
    EXPECT_FALSE(panel.FrameOrbalTurn->isVisible());
    EXPECT_FALSE(panel.Timer1->isActive());
    joiner.Socket.abort();
}

}  // namespace

#pragma once
// Hosting a war from the screen: the assembled program offscreen, whose waits
// let the sockets' events run, with scripted modal boxes, driven through the
// real buttons and dialogs. Header only.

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

namespace hosting_test {

namespace fs = std::filesystem;


inline void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
inline void Choose(QRadioButton* option) { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2)); }
inline void CloseWindow(QWidget& window) { window.close(); }

inline std::string Frame(const std::string& tag, const std::string& payload) {
    return "XZARVAN50.0:" + tag + "~!" + payload + "~@~@";
}

// The status window of `face` that is up, if any.
inline StatusForm* ShownStatusForm(std::int16_t face) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<StatusForm*>(widget); form && form->isVisible() && form->Face() == face)
            return form;
    return nullptr;
}

// "Use Computer" for the prompt about a player who left on his turn,
// "Okay" for the notice about one who left on another's.
inline void AnswerHostWindows() {
    if (StatusForm* prompt = ShownStatusForm(DisconnectPromptFace); prompt && prompt->ComPost->isVisible())
        ClickThroughWindow(prompt->ComPost);
    if (StatusForm* notice = ShownStatusForm(DisconnectNoticeFace); notice && notice->ComPost->isVisible())
        ClickThroughWindow(notice->ComPost);
}

class ProgramHosting : public AssembledProgramTest {
protected:
    explicit ProgramHosting(bool realBoxes = false) : AssembledProgramTest(realBoxes) {}

    // The host's profile, so that hosting asks for none.
    static void WriteHostProfile() {
        PlayerProfile profile;
        profile.UserName = "Hostman";
        profile.UserEmail = "host@example.com";
        profile.UserPassword = "s3cret";
        std::string fault;
        ASSERT_TRUE(WritePlayerProfile(profile, fault)) << fault;
    }
    // Internet mode with the game port free.
    void EnterInternetMode() {
        Window->Menus->MenuGameOrbalon->trigger();
        ASSERT_EQ(InternetMode, 1);
        GamePort = FreePort();
        ASSERT_NE(GamePort, 0);
    }
    // Internet mode and the host's profile, once.
    void EnterInternetModeAsHost() {
        EnterInternetMode();
        ASSERT_TRUE(Window->ComHost->isVisible());
        ASSERT_TRUE(Window->ComHost->isEnabled());
        // The host plays as himself: his profile stands before he hosts.
        WriteHostProfile();
    }

    // Host A War with a new game of `generals` generals, kept in the second
    // internet slot.
    void HostANewGame(int generals) {
        // Face 1: a new game through the new-game dialog; Continue follows
        // the slot chooser. The host's own welcome is closed with Continue.
        const WhileModal dialog(
            "OrbalGameForm",
            [](QWidget& window) {
                auto& form = static_cast<OrbalGameForm&>(window);
                EXPECT_EQ(form.LabelTitleBar->text(), "Host A Orbalon");
                Click(form.ComNew);
            },
            CloseWindow);
        const WhileModal newGame(
            "NewGameForm",
            [generals](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                for (int k = 0; k < SetupSlots; ++k)
                    if ((form.CheckPlayer[k]->Value() == 1) != (k < generals)) Click(form.CheckPlayer[k]);
                Click(form.ComOkay);
            },
            CloseWindow);
        const WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                Choose(form.OptionSaveGames[1]);
                form.Text_Save->setText("Net War");
                Click(form.SaveLoadOK);
            },
            CloseWindow);
        const WhileModal welcome(
            "StatusForm",
            [this](QWidget& window) {
                auto& form = static_cast<StatusForm&>(window);
                WelcomeHostLine = form.Label3->text().toStdString();
                Click(form.ComOkay);
            },
            CloseWindow);
        Click(Window->ComHost);
    }

    // Host A War, load internet slot `slot` in the hosting face and close
    // the host's own welcome.
    void HostSavedGame(int slot) {
        const WhileModal dialog(
            "OrbalGameForm", [](QWidget& window) { Click(static_cast<OrbalGameForm&>(window).ComLoad); },
            CloseWindow);
        const WhileModal chooser(
            "SaveForm",
            [slot](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                Choose(form.OptionSaveGames[slot - 1]);
                Click(form.SaveLoadOK);
            },
            CloseWindow);
        const WhileModal welcome(
            "StatusForm", [](QWidget& window) { Click(static_cast<StatusForm&>(window).ComOkay); }, CloseWindow);
        Click(Window->ComHost);
    }
    // Ann on general 2, bob on general `bobsGeneral` and the observer eve
    // log on from wire clients, each from an address of his own, until the
    // host's tables give both generals to their players.
    void JoinAnnBobAndEve(std::unique_ptr<host_test::RawClient>& ann, std::unique_ptr<host_test::RawClient>& bob,
                          std::unique_ptr<host_test::RawClient>& eve, int bobsGeneral = 3) {
        ann = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.2");
        bob = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.3");
        eve = std::make_unique<host_test::RawClient>(GamePort, "127.0.0.4");
        for (host_test::RawClient* c : {ann.get(), bob.get(), eve.get()})
            ASSERT_TRUE(c->Socket.waitForConnected(host_test::kWaitMs));
        ASSERT_TRUE(host_test::LogOnRaw(*ann, "ann", 2));
        ASSERT_TRUE(host_test::LogOnRaw(*bob, "bob", bobsGeneral));
        ASSERT_TRUE(host_test::LogOnRaw(*eve, "eve", 9));
        const auto people = [bobsGeneral] {
            return Players[2].Kind.Text() == "h" && Players[static_cast<std::size_t>(bobsGeneral)].Kind.Text() == "h";
        };
        ASSERT_TRUE(QTest::qWaitFor(people, host_test::kWaitMs));
    }
    // The host's own game of three with ann (general 2), bob (general 3)
    // and the observer eve joined, at the start of ann's turn.
    void HostAnnBobAndEveOnAnnsTurn(std::unique_ptr<host_test::RawClient>& ann,
                                    std::unique_ptr<host_test::RawClient>& bob,
                                    std::unique_ptr<host_test::RawClient>& eve) {
        EnterInternetModeAsHost();
        HostANewGame(3);
        ASSERT_NE(IsHosting, 0);
        JoinAnnBobAndEve(ann, bob, eve);
        ASSERT_FALSE(HasFatalFailure());
        StartAndPassToGeneralTwo();
        ASSERT_FALSE(HasFatalFailure());
        for (host_test::RawClient* c : {ann.get(), bob.get(), eve.get()}) c->Clear();
    }
    // Start: the host passes his own turn, and general 2's begins.
    void StartAndPassToGeneralTwo() {
        OnlineTurnPanel& panel = Program->TurnPanel;
        Click(Window->ComPass);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.ComOrbalTurn->isVisible(); }, host_test::kWaitMs));
        Click(panel.ComOrbalTurn);
        ASSERT_TRUE(Window->ComPass->isEnabled());
        Click(Window->ComPass);
        ASSERT_TRUE(QTest::qWaitFor([] { return CurrentPlayer == 2; }, host_test::kWaitMs));
    }
    // General `g`'s link has gone: the host's windows about it are answered
    // until the computer holds him and nothing more follows the leave.
    bool ComputerTakesOver(int g) {
        return WaitPassingTime(
            [&] {
                AnswerHostWindows();
                return Players[static_cast<std::size_t>(g)].Kind.Text() == "c" &&
                       !Program->Links.Host.LeaveFollowUpsPending();
            },
            host_test::kWaitMs);
    }
    // The host's address line of his welcome, as the last one showed it.
    std::string WelcomeHostLine;
    // The status log as the window shows it.
    std::string LogText() const { return Window->TextWindow->toPlainText().toStdString(); }
    std::string FileText(const fs::path& path) const {
        std::ifstream file(Folder.Path() / path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

}  // namespace hosting_test

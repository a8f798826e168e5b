// Hosting a war from the screen: the assembled program offscreen, whose waits
// let the sockets' events run, with scripted modal boxes, driven through the
// real buttons and dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QHostAddress>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "assembled_program.h"
#include "club/orbal_game_form.h"
#include "club/player_profile.h"
#include "club/status_form.h"
#include "continentmap/count_map.h"
#include "dialogs/initial_form.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/save_form.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "worldmap/world_map_menus.h"

namespace {
namespace fs = std::filesystem;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
void Choose(QRadioButton* option) { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2)); }
void CloseWindow(QWidget& window) { window.close(); }

// A port nobody listens on right now.
int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QHostAddress::LocalHost), 0)) return 0;
    return probe.serverPort();
}

std::string Frame(const std::string& tag, const std::string& payload) {
    return "XZARVAN50.0:" + tag + "~!" + payload + "~@~@";
}

using ProgramHosting = AssembledProgramTest;

TEST_F(ProgramHosting, HostAWarWithANewGameListensAndLogsItsOwnClientOnAsGeneralOne) {
    Window->Menus->MenuGameOrbalon->trigger();
    ASSERT_EQ(InternetMode, 1);
    ASSERT_TRUE(Window->ComHost->isVisible());
    ASSERT_TRUE(Window->ComHost->isEnabled());
    GamePort = FreePort();
    ASSERT_NE(GamePort, 0);
    // The host plays as himself: his profile stands before he hosts.
    PlayerProfile profile;
    profile.UserName = "Hostman";
    profile.UserEmail = "host@example.com";
    profile.UserPassword = "s3cret";
    std::string fault;
    ASSERT_TRUE(WritePlayerProfile(profile, fault)) << fault;

    {
        // Face 1: a new game through the new-game dialog, kept in the second
        // internet slot; Continue follows the slot chooser. The host's own
        // welcome is closed with Continue.
        const WhileModal dialog(
            "OrbalGameForm",
            [](QWidget& window) {
                auto& form = static_cast<OrbalGameForm&>(window);
                EXPECT_EQ(form.LabelTitleBar->text(), "Host A Orbalon");
                Click(form.ComNew);
            },
            CloseWindow);
        const WhileModal newGame(
            "NewGameForm", [](QWidget& window) { Click(static_cast<NewGameForm&>(window).ComOkay); }, CloseWindow);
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
            "StatusForm", [](QWidget& window) { Click(static_cast<StatusForm&>(window).ComOkay); }, CloseWindow);
        Click(Window->ComHost);
    }

    EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages.front().Text;
    ASSERT_NE(IsHosting, 0);
    EXPECT_EQ(OnlineSaveSlot, 2);
    EXPECT_TRUE(fs::exists(Folder.Path() / "savedorbalgame.002"));
    ASSERT_TRUE(Program->Links.HostServer.Listening());
    EXPECT_EQ(Program->Links.HostServer.LocalPort(), GamePort);
    EXPECT_EQ(HostAddress, "127.0.0.1");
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

}  // namespace

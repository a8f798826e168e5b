#include <QTcpServer>

#include "game_host_fixture.h"
#include "netplay/game_host_start.h"
#include "netplay/link_sends.h"
#include "support/free_port.h"

namespace host_test {
namespace {

class GameHostStart : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        Server->SetListening(false);
        Host->Hooks.IsOwnClientConnection = nullptr;
        Host->Hooks.OwnClientConnected = nullptr;
        IsHosting = 0;
        GamePort = FreePort();
        UserName = "hostman";
        Players[1].Name = "General One";
    }
    // A stand-in for the client logon: connects the real client and runs the
    // logon steps with raw messages, waiting for each confirmation.
    bool LogOnLikeAClient() {
        int confirms = 0;
        Own.OnDataIn = [&](const std::string& text) {
            for (std::size_t at = text.find("XJ4_CONF"); at != std::string::npos; at = text.find("XJ4_CONF", at + 1)) {
                ++confirms;
            }
        };
        bool connected = false;
        Own.OnConnected = [&](int, const std::string& d) { connected = d == "OK"; };
        Own.SetRemoteHost(OwnClientAddress);
        Own.SetRemotePort(GamePort);
        Own.SetConnected(true);
        if (!QTest::qWaitFor([&] { return connected; }, kWaitMs)) return false;
        ClientSend(Own, LogOnRequest(UserName));
        if (!QTest::qWaitFor([&] { return confirms == 2; }, kWaitMs)) return false;
        ClientSend(Own, GeneralChoiceNotice(1, UserName, "XJV 5.00"));
        ClientSend(Own, PlayerStatusQuery(UserName));
        const bool done = QTest::qWaitFor([&] { return confirms == 4; }, kWaitMs);
        Own.OnDataIn = nullptr;
        Own.OnConnected = nullptr;
        return done;
    }
    QtTcpClient Own;
};

TEST_F(GameHostStart, TheHostListensAndItsOwnClientIsGeneralOne) {
    SetUpSmallBoard();
    ConnectionSlots[7].State = SlotLoggedOn;  // left from before
    ASSERT_TRUE(StartHosting(*Server, *Host, Own, 4, [this] { return LogOnLikeAClient(); }));
    // The host's own choice is ranked.
    EXPECT_EQ(RankRecords[1].UserName.Trimmed(), "hostman");
    EXPECT_TRUE(Server->Listening());
    EXPECT_EQ(Server->LocalPort(), GamePort);
    EXPECT_EQ(IsHosting, -1);
    EXPECT_EQ(OnlineSaveSlot, 4);
    EXPECT_EQ(HostAddress, "127.0.0.1");
    EXPECT_EQ(Players[1].Name.Trimmed(), "hostman");
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggedOn);
    EXPECT_EQ(ConnectionSlots[1].PlayerSlot, 1);
    EXPECT_EQ(ConnectionSlots[7].State, SlotFree);
    EXPECT_TRUE(Host->Hooks.IsOwnClientConnection(1));
    EXPECT_TRUE(Host->Hooks.OwnClientConnected());
    // Another program on the same machine is not the host's own link.
    RawClient& other = Connect(2);
    LogOn(other, "bob", 9);
    EXPECT_FALSE(Host->Hooks.IsOwnClientConnection(2));
    ClientSend(Own, AttackNotice(12, 14));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.Count("XJ4_ATAC") == 1; }, kWaitMs));
}

// A new game made every slot a person's, a saved one keeps the people who
// played it: hosted, every general in play but the host's own is the
// computer's under his set-up name, so a player who joins can take him.
TEST_F(GameHostStart, EveryOtherGeneralInPlayIsOfferedAsAComputerGeneral) {
    for (int g = 1; g <= 8; ++g) {
        Players[g].Kind = "h";
        Players[g].Status = g <= 5 ? 0 : 5;
        Players[g].Name = "player" + std::to_string(g);
        GeneralNames[g] = "Set Up " + std::to_string(g);
    }
    Players[1].Name = "General One";
    int kindsSeenAtLogon = 0;
    ASSERT_TRUE(StartHosting(*Server, *Host, Own, 4, [&] {
        // The logon saves and sends the game: the generals are handed over
        // by then.
        for (int g = 2; g <= 5; ++g) kindsSeenAtLogon += Players[g].Kind.Text() == "c" ? 1 : 0;
        return LogOnLikeAClient();
    }));
    EXPECT_EQ(kindsSeenAtLogon, 4);
    EXPECT_EQ(Players[1].Kind.Text(), "h");
    EXPECT_EQ(Players[1].Name.Trimmed(), "hostman");
    for (int g = 2; g <= 5; ++g) {
        EXPECT_EQ(Players[g].Kind.Text(), "c") << g;
        EXPECT_EQ(Players[g].Name.Trimmed(), "Set Up " + std::to_string(g)) << g;
    }
    // Generals out of the game stay as they are.
    for (int g = 6; g <= 8; ++g) {
        EXPECT_EQ(Players[g].Kind.Text(), "h") << g;
        EXPECT_EQ(Players[g].Name.Trimmed(), "player" + std::to_string(g)) << g;
    }
}

TEST_F(GameHostStart, AFailedOwnLogonStopsHosting) {
    EXPECT_FALSE(StartHosting(*Server, *Host, Own, 4, [] { return false; }));
    EXPECT_FALSE(Server->Listening());
    EXPECT_EQ(IsHosting, 0);
    EXPECT_TRUE(Logged("Host: Hosting Failed. This Program Could Not Log On To Its Own Game."));
    // A busy game port.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, static_cast<quint16>(GamePort)));
    EXPECT_FALSE(StartHosting(*Server, *Host, Own, 4, [] { return true; }));
    EXPECT_EQ(IsHosting, 0);
}

}  // namespace
}  // namespace host_test

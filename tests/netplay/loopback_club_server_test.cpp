#include "support/loopback_club_server.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <string>

namespace {

// The fixture as a chat client uses it: one held connection, several
// messages each way, frames split and joined by TCP however it likes.
TEST(LoopbackClubServer, HoldsAConnectionAndSplitsFramesWhateverThePieces) {
    LoopbackClubServer server;
    server.Script = [](const LoopbackClubServer::ReceivedFrame& frame) -> std::vector<std::string> {
        if (frame.Tag == "XJ4LOGON")
            return {LoopbackClubServer::Frame("XJ4_LIST", "a~!~!"),
                    LoopbackClubServer::Frame("XJ4_TEXT", "Welcome")};
        return {};
    };
    QTcpSocket client;
    client.connectToHost(QHostAddress(QHostAddress::LocalHost),
                         static_cast<quint16>(server.Port()));
    ASSERT_TRUE(client.waitForConnected(5000));
    const std::string logOn = LoopbackClubServer::Frame("XJ4LOGON", "a~!b~!");
    const std::string text = LoopbackClubServer::Frame("XJ4_TEXT", "hello ~ @ there");
    // The first frame in two pieces, then the rest with a stray start.
    client.write(logOn.substr(0, 7).c_str());
    client.flush();
    QTest::qWait(20);
    client.write((logOn.substr(7) + text + "junk~@~@").c_str());
    ASSERT_TRUE(server.WaitForFrames(3));
    EXPECT_EQ(server.Frames[0].Tag, "XJ4LOGON");
    EXPECT_EQ(server.Frames[0].Payload, "a~!b~!");
    EXPECT_EQ(server.Frames[1].Payload, "hello ~ @ there");
    EXPECT_EQ(server.Frames[2].Tag, "");
    EXPECT_EQ(server.Frames[2].Raw, "junk~@~@");
    EXPECT_EQ(server.FramesTagged("XJ4_TEXT").size(), 1u);

    ASSERT_TRUE(server.SendTo(1, LoopbackClubServer::Frame("XJ4_SYST", "notice")));
    std::string received;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            received += client.readAll().toStdString();
            return received.find("notice") != std::string::npos;
        },
        5000));
    EXPECT_EQ(received, LoopbackClubServer::Frame("XJ4_LIST", "a~!~!") +
                            LoopbackClubServer::Frame("XJ4_TEXT", "Welcome") +
                            LoopbackClubServer::Frame("XJ4_SYST", "notice"));
    EXPECT_EQ(server.OpenConnections(), 1);

    // Refusing keeps the open connection; a new one is turned away.
    server.Refuse();
    QTcpSocket second;
    second.connectToHost(QHostAddress(QHostAddress::LocalHost),
                         static_cast<quint16>(server.Port()));
    EXPECT_FALSE(second.waitForConnected(2000));
    EXPECT_EQ(server.Accepted(), 1);
    server.DropAll();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
}

// While it refuses, its port is held: no server of a test running beside
// takes it over to answer the connections meant to be refused, and it
// listens again on the same port.
TEST(LoopbackClubServer, ARefusingServerKeepsItsPortAndListensAgainOnIt) {
    LoopbackClubServer server;
    const int port = server.Port();
    ASSERT_GT(port, 0);
    EXPECT_LT(port, 32768) << "drawn below the ephemeral ports";
    server.Refuse();
    QTcpServer other;
    EXPECT_FALSE(other.listen(QHostAddress::Any, static_cast<quint16>(port)));
    QTcpSocket refused;
    refused.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
    EXPECT_FALSE(refused.waitForConnected(2000));
    EXPECT_EQ(refused.error(), QAbstractSocket::ConnectionRefusedError);
    ASSERT_TRUE(server.Listen());
    EXPECT_EQ(server.Port(), port);
    QTcpSocket accepted;
    accepted.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
    EXPECT_TRUE(accepted.waitForConnected(5000));
}

}  // namespace

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt_tcp.h"
#include "rules/status_log.h"
#include "support/free_port.h"

namespace {

constexpr int kWaitMs = 5000;

class QtTcp : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStatusLog(&Log);
        Server.SetLocalPort(0);
        Server.SetListening(true);
        ASSERT_TRUE(Server.Listening());
        Server.OnConnected = [this](int id, int, const std::string& description) {
            ServerConnects.push_back(id);
            EXPECT_EQ(description, "OK");
        };
        Server.OnDisconnected = [this](int id, int, const std::string&) { ServerDrops.push_back(id); };
        Server.OnDataIn = [this](int id, const std::string& text) { ServerData[id] += text; };
    }
    void TearDown() override { InstallStatusLog(nullptr); }

    // A client connected to the server, with its connected event seen.
    std::unique_ptr<QtTcpClient> Connect() {
        auto client = std::make_unique<QtTcpClient>();
        auto outcome = std::make_shared<std::string>();
        client->OnConnected = [outcome](int, const std::string& description) { *outcome = description; };
        client->SetRemoteHost("127.0.0.1");
        client->SetRemotePort(Server.LocalPort());
        client->SetConnected(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !outcome->empty(); }, kWaitMs));
        EXPECT_EQ(*outcome, "OK");
        return client;
    }

    RecordingStatusLog Log;
    QtTcpServer Server;
    std::vector<int> ServerConnects;
    std::vector<int> ServerDrops;
    std::map<int, std::string> ServerData;
};

TEST_F(QtTcp, ConnectsToAListeningServerAndReportsTheRefusalOfAClosedPort) {
    auto client = Connect();
    EXPECT_TRUE(client->Connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 1; }, kWaitMs));
    EXPECT_EQ(ServerConnects[0], 1);
    EXPECT_EQ(Server.RemoteHost(1), "127.0.0.1");
    EXPECT_EQ(client->LocalAddress(), std::optional<std::string>("127.0.0.1"));

    QtTcpClient refused;
    std::string outcome;
    refused.OnConnected = [&](int, const std::string& description) { outcome = description; };
    refused.SetRemoteHost("127.0.0.1");
    QTcpServer closed;
    RefusablePort closedPort;
    ASSERT_TRUE(closedPort.Listen(closed));
    closedPort.Refuse(closed);
    refused.SetRemotePort(closedPort.Port());
    refused.SetConnected(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome.empty(); }, kWaitMs));
    EXPECT_NE(outcome, "OK");
    EXPECT_FALSE(refused.Connected());
}

TEST_F(QtTcp, ResetDropsTheLinkAtOnceAndTheServerSeesThatId) {
    auto client = Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 1; }, kWaitMs));
    ResetClientLink(*client);
    EXPECT_FALSE(client->Connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ServerDrops.empty(); }, kWaitMs));
    EXPECT_EQ(ServerDrops, std::vector<int>{1});
    EXPECT_FALSE(Server.Connected(1));
}

TEST_F(QtTcp, RemoteHostReadsBackAsTheLookUpStands) {
    QtTcpClient client;
    client.SetRemoteHost("localhost");
    EXPECT_EQ(client.RemoteHost(), "0.0.0.0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.RemoteHost() != "0.0.0.0"; }, kWaitMs));
    EXPECT_EQ(client.RemoteHost(), "127.0.0.1");

    client.SetRemoteHost("10.1.2.3");
    EXPECT_EQ(client.RemoteHost(), "10.1.2.3");
    client.SetRemoteHost("");
    EXPECT_EQ(client.RemoteHost(), "");
}

TEST_F(QtTcp, ServerNumbersThirtyTwoConnectionsRefusesTheNextAndReusesTheLowestFreeId) {
    std::vector<std::unique_ptr<QtTcpClient>> clients;
    for (int i = 0; i < 32; ++i) clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 32; }, kWaitMs));
    std::vector<int> expected;
    for (int id = 1; id <= 32; ++id) expected.push_back(id);
    EXPECT_EQ(ServerConnects, expected);

    // The 33rd gets in at the TCP level, then is closed at once.
    auto extra = std::make_unique<QtTcpClient>();
    bool dropped = false;
    extra->OnDisconnected = [&](int, const std::string&) { dropped = true; };
    extra->SetRemoteHost("127.0.0.1");
    extra->SetRemotePort(Server.LocalPort());
    extra->SetConnected(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped; }, kWaitMs));
    EXPECT_EQ(ServerConnects.size(), 32u);
    ASSERT_FALSE(Log.Lines.empty());
    EXPECT_EQ(Log.Lines.back().rfind("Host: 127.0.0.1 ", 0), 0u) << Log.Lines.back();

    // With a handler, each refusal is told to it instead, with the peer's
    // address: the game host counts them with its other lines.
    std::vector<std::string> refused;
    Server.OnRefused = [&](const std::string& address) { refused.push_back(address); };
    Log.Lines.clear();
    std::vector<std::unique_ptr<QTcpSocket>> more;
    for (int i = 0; i < 20; ++i) {
        more.push_back(std::make_unique<QTcpSocket>());
        more.back()->bind(QHostAddress("127.0.0.7"));
        more.back()->connectToHost("127.0.0.1", static_cast<quint16>(Server.LocalPort()));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 20; }, kWaitMs)) << refused.size();
    EXPECT_EQ(refused, std::vector<std::string>(20, "127.0.0.7"));
    EXPECT_TRUE(Log.Lines.empty()) << Log.Lines.front();
    EXPECT_EQ(ServerConnects.size(), 32u);
    Server.OnRefused = nullptr;

    Server.Disconnect(5);
    EXPECT_FALSE(Server.Connected(5));
    Server.Disconnect(3);
    clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 33; }, kWaitMs));
    EXPECT_EQ(ServerConnects.back(), 3);
    EXPECT_TRUE(ServerDrops.empty());  // the server's own drops raise no event
}

// With waiting ids set, connections past the 32nd wait under ids above it
// until those run out; one moves to a free id, taking what it sends and
// what is sent to it along. A peer that has gone is told as gone before its
// disconnected event comes.
TEST_F(QtTcp, ServerLetsTheOverflowWaitUnderHigherIdsAndMovesOneToAFreeId) {
    Server.SetWaitingIds(2);
    std::vector<std::unique_ptr<QtTcpClient>> clients;
    for (int i = 0; i < 34; ++i) clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 34; }, kWaitMs));
    EXPECT_EQ(ServerConnects.back(), 34);
    std::vector<std::string> refused;
    Server.OnRefused = [&](const std::string& address) { refused.push_back(address); };
    auto extra = Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 1; }, kWaitMs));
    const auto clientOf = [&](int id) -> QtTcpClient& {
        for (auto& c : clients)
            if (c->LocalPort() == Server.RemotePort(id)) return *c;
        throw std::runtime_error("no client for id " + std::to_string(id));
    };

    QtTcpClient& waiting = clientOf(33);
    std::string heard;
    waiting.OnDataIn = [&](const std::string& text) { heard += text; };
    waiting.Send("hello");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerData[33] == "hello"; }, kWaitMs));
    EXPECT_FALSE(Server.MoveWaiting(33, 5));  // taken
    EXPECT_FALSE(Server.MoveWaiting(4, 34));  // not waiting
    Server.Disconnect(5);
    ASSERT_TRUE(Server.MoveWaiting(33, 5));
    EXPECT_FALSE(Server.Connected(33));
    EXPECT_TRUE(Server.Connected(5));
    waiting.Send("again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerData[5] == "again"; }, kWaitMs));
    EXPECT_EQ(Server.Send(5, "back").Error, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard == "back"; }, kWaitMs));

    // Gone, told before any event runs.
    QtTcpClient& leaving = clientOf(34);
    EXPECT_TRUE(Server.GonePeers().empty());
    ResetClientLink(leaving);
    std::vector<int> gone;
    for (int i = 0; i < 500 && gone.empty(); ++i) {
        gone = Server.GonePeers();
        if (gone.empty()) ::usleep(2000);
    }
    EXPECT_EQ(gone, std::vector<int>{34});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ServerDrops.empty(); }, kWaitMs));
    EXPECT_EQ(ServerDrops, std::vector<int>{34});
    Server.OnRefused = nullptr;
}

// While a connection waits for an id of its own, one that comes waits
// behind it, though an id frees meanwhile: that one is for those who
// waited, as the program moves them. Once nobody waits, a newcomer takes a
// free id of its own.
TEST_F(QtTcp, ServerKeepsAFreedIdForThoseWhoWaitedBeforeANewcomer) {
    Server.SetWaitingIds(2);
    std::vector<std::unique_ptr<QtTcpClient>> clients;
    for (int i = 0; i < 33; ++i) clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 33; }, kWaitMs));
    ASSERT_EQ(ServerConnects.back(), 33);
    Server.Disconnect(4);
    clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 34; }, kWaitMs));
    EXPECT_EQ(ServerConnects.back(), 34);
    EXPECT_FALSE(Server.Connected(4));

    Server.Disconnect(33);
    Server.Disconnect(34);
    clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 35; }, kWaitMs));
    EXPECT_EQ(ServerConnects.back(), 4);
}

// With every id taken, waiting ones too, the server asks the program before
// it refuses a peer: the id it frees then is the peer's.
TEST_F(QtTcp, ServerAsksForRoomBeforeItRefusesAPeer) {
    Server.SetWaitingIds(2);
    std::vector<std::unique_ptr<QtTcpClient>> clients;
    for (int i = 0; i < 34; ++i) clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 34; }, kWaitMs));
    int asked = 0;
    Server.OnFull = [&] {
        ++asked;
        Server.Disconnect(33);
    };
    std::vector<std::string> refused;
    Server.OnRefused = [&](const std::string& address) { refused.push_back(address); };
    clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 35; }, kWaitMs));
    EXPECT_EQ(ServerConnects.back(), 33);
    EXPECT_EQ(asked, 1);
    // Nothing freed: refused as before.
    Server.OnFull = [&] { ++asked; };
    auto extra = Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 1; }, kWaitMs));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ServerConnects.size(), 35u);
    Server.OnFull = nullptr;
    Server.OnRefused = nullptr;
}

// While the program lets them wait, peers for whom no id is there wait in
// the server's queue, neither taken nor refused, the program asked again
// a moment later: they take waiting ids as those free, in the order they
// came, never an id of their own while others wait, and what each sent
// meanwhile comes once it has its id.
TEST_F(QtTcp, PeersThatMayWaitTakeTheWaitingIdsThatFreeInTheOrderTheyCame) {
    Server.SetWaitingIds(2);
    std::vector<std::unique_ptr<QtTcpClient>> clients;
    for (int i = 0; i < 34; ++i) clients.push_back(Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 34; }, kWaitMs));
    int asked = 0;
    Server.OnFull = [&] { ++asked; };
    Server.PeerMayWait = [] { return true; };
    std::vector<std::string> refused;
    Server.OnRefused = [&](const std::string& address) { refused.push_back(address); };
    auto first = Connect();
    first->Send("first");
    auto second = Connect();
    second->Send("second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked >= 3; }, kWaitMs));
    EXPECT_EQ(ServerConnects.size(), 34u);
    EXPECT_TRUE(refused.empty());

    Server.Disconnect(5);
    Server.Disconnect(33);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerData[33] == "first"; }, kWaitMs)) << ServerData[33];
    EXPECT_EQ(ServerConnects.back(), 33);
    EXPECT_EQ(ServerConnects.size(), 35u);
    EXPECT_FALSE(Server.Connected(5));

    Server.Disconnect(34);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerData[34] == "second"; }, kWaitMs)) << ServerData[34];
    EXPECT_EQ(ServerConnects.size(), 36u);
    EXPECT_FALSE(Server.Connected(5));
    EXPECT_TRUE(refused.empty());
    Server.OnFull = nullptr;
    Server.PeerMayWait = nullptr;
    Server.OnRefused = nullptr;
}

// However many peers crowd in at once, the server takes a few of them a
// turn of the event loop, and whatever else is due runs between its takes.
TEST_F(QtTcp, ServerTakesAFewNewConnectionsATurnOfTheEventLoop) {
    Server.SetWaitingIds(32);
    int turn = 0;
    std::map<int, int> takenInTurn;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turn; });
    tick.start();
    Server.OnConnected = [&](int id, int, const std::string&) {
        ServerConnects.push_back(id);
        ++takenInTurn[turn];
    };
    // Every peer is made before the server can take any: no event runs
    // meanwhile.
    constexpr int Peers = 48;
    std::vector<int> sockets;
    std::vector<pollfd> making;
    for (int k = 0; k < Peers; ++k) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(Server.LocalPort()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_TRUE(::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS);
        sockets.push_back(s);
        making.push_back({s, POLLOUT, 0});
    }
    QElapsedTimer waited;
    waited.start();
    while (!making.empty() && waited.elapsed() < kWaitMs) {
        if (::poll(making.data(), making.size(), 50) <= 0) continue;
        std::erase_if(making, [](const pollfd& p) { return p.revents != 0; });
    }
    ASSERT_TRUE(making.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == static_cast<std::size_t>(Peers); }, kWaitMs))
        << ServerConnects.size();
    int most = 0;
    for (const auto& [at, taken] : takenInTurn) most = std::max(most, taken);
    EXPECT_LE(most, AcceptsPerTurn) << "in turn " << turn;
    EXPECT_GE(takenInTurn.size(), static_cast<std::size_t>((Peers + AcceptsPerTurn - 1) / AcceptsPerTurn));
    for (const int s : sockets) ::close(s);
}

TEST_F(QtTcp, SendTakesPartWhenThePeerStopsReadingAndEverythingArrivesOnceItResumes) {
    auto client = Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 1; }, kWaitMs));
    // No events run while this loop sends, so the server reads nothing and
    // every buffer on the way fills.
    std::string sent;
    TcpSendResult result;
    for (int i = 0; i < 20000; ++i) {
        std::string piece(client->ChunkLength(), static_cast<char>('a' + i % 26));
        result = client->Send(piece);
        sent += piece.substr(0, result.Taken);
        if (result.Error != 0) break;
    }
    ASSERT_EQ(result.Error, TcpWouldBlock);
    EXPECT_LT(result.Taken, client->ChunkLength());

    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerData[1].size() >= sent.size(); }, 20000));
    EXPECT_TRUE(ServerData[1] == sent);
    // With room again the whole piece goes.
    EXPECT_EQ(client->Send("tail").Error, 0);
}

TEST_F(QtTcp, DataArrivingDuringABusyHandlerFollowsInOrderWithoutMoreTraffic) {
    auto client = Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerConnects.size() == 1; }, kWaitMs));
    std::vector<std::string> deliveries;
    bool inside = false;
    bool nested = false;
    Server.OnDataIn = [&](int, const std::string& text) {
        nested = nested || inside;
        inside = true;
        deliveries.push_back(text);
        if (deliveries.size() == 1) {
            // The handler waits, letting events run, while more arrives.
            client->Send("second");
            QTest::qWait(200);
        }
        inside = false;
    };
    client->Send("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.size() >= 2; }, kWaitMs));
    EXPECT_FALSE(nested);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"first", "second"}));
}

TEST_F(QtTcp, SendingOnALinkThatIsDownIsRefused) {
    QtTcpClient client;
    const TcpSendResult result = client.Send("text");
    EXPECT_EQ(result.Error, TcpNotConnected);
    EXPECT_EQ(result.Taken, 0u);
    EXPECT_EQ(Server.Send(7, "text").Error, TcpNotConnected);
}

}  // namespace

/*
 * Loopback tests of the four message receivers over real Qt TCP on 127.0.0.1. A raw peer writes
 * bytes, the receiver under test frames them into messages and dispatches each as tag|payload, and
 * errors go to a recording status log. The parameterised fixture puts the Host receiver on the
 * server side and the other three on the client side. It wraps each receiver's data handler to
 * count arriving bytes, so PeerSend can wait until everything has landed. HostLoopback and
 * ConfirmedLoopback then exercise the host's refusal paths and the player's confirmed send against
 * a host that answers. A last test checks the game link that InternetLinks installs for its
 * lifetime.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "netplay/game_links.h"
#include "netplay/internet_links.h"
#include "netplay/link_receivers.h"
#include "platform/qt_pacer.h"
#include "platform/qt_tcp.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"

namespace {

// This is the upper bound, in milliseconds, for every wait on network events.
constexpr int kWaitMs = 5000;

enum class Link { Host, Game, Club, Headquarters };

// Holds what each link is expected to do. Limit is the largest buffer length it keeps. The three
// strings are the exact log lines it writes for oversize, foreign and short input.
struct LinkLines {
    std::size_t Limit;
    std::string TooLarge;
    std::string Foreign;  // empty: none
    std::string ShortMessage;
};

// Only Headquarters uses its own limit. The other three share 16000, and Headquarters writes no
// line for foreign data.
LinkLines LinesOf(Link link) {
    switch (link) {
        case Link::Host:
            return {16000, "Host: 127.0.0.1 [ERROR] Data Too Large. ", "Host: 127.0.0.1 [ERROR] Bad Data. Connection Closed. ",
                    "Host: 127.0.0.1 [ERROR] 4:  Message Too Short"};
        case Link::Game:
            return {16000, "Revu: [ERROR] Data Too Large. ", "Revu: [ERROR] Non-XJV Data Received. Data Discarded. ",
                    "Revu: Error Receiving Data --"};
        case Link::Club:
            return {16000, "Revu: XJV: Error. Data Too Large. Data Discarded.",
                    "Revu: XJV: Error. Non-XJV Data Received. Data Discarded.", "Revu: Error Receiving Data --"};
        case Link::Headquarters:
            return {HeadquartersBufferLimit, "Revu: [ERROR] Data Too Large. ", "", "Revu: Error Receiving Data --"};
    }
    // This is reached only for a value outside the enum.
    return {};
}

// One client connected to one server on 127.0.0.1, the receiver under test
// on one end and a raw peer on the other.
class Loopback : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override {
        ResetInternetState();
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        // Port 0 lets the system pick a free port, which is read back as the client's remote port.
        Server.SetLocalPort(0);
        Server.SetListening(true);
        int serverId = 0;
        Server.OnConnected = [&](int id, int, const std::string&) { serverId = id; };
        bool connected = false;
        Client.OnConnected = [&](int, const std::string& description) { connected = description == "OK"; };
        Client.SetRemoteHost("127.0.0.1");
        Client.SetRemotePort(Server.LocalPort());
        Client.SetConnected(true);
        // Waits for both ends: the client must report "OK" and the server must have assigned
        // connection id 1. Every later test relies on id 1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected && serverId == 1; }, kWaitMs));

        const auto record = [this](std::string_view tag, std::string_view payload) {
            Dispatched.push_back(std::string(tag) + "|" + std::string(payload));
        };
        switch (GetParam()) {
            case Link::Host:
                HostLink = std::make_unique<GameHostLink>(Server);
                // The host receiver must report connection 1, the only peer, for every message.
                HostLink->Dispatch = [record](int id, std::string_view tag, std::string_view payload) {
                    EXPECT_EQ(id, 1);
                    record(tag, payload);
                };
                break;
            case Link::Game:
                PlayerLink = std::make_unique<ClientGameLink>(Client);
                PlayerLink->Dispatch = record;
                break;
            case Link::Club:
                // The Club and Headquarters receivers are free functions wired straight to the
                // client's data handler.
                Client.OnDataIn = [record](const std::string& text) { ReceiveOnClubLink(text, record); };
                break;
            case Link::Headquarters:
                Client.OnDataIn = [record](const std::string& text) { ReceiveOnHeadquartersLink(text, record); };
                break;
        }
        // Count what reaches the receiver, so a test can wait for each piece.
        if (GetParam() == Link::Host) {
            auto inner = Server.OnDataIn;
            Server.OnDataIn = [this, inner](int id, const std::string& text) {
                Arrived += text.size();
                inner(id, text);
            };
        } else {
            auto inner = Client.OnDataIn;
            Client.OnDataIn = [this, inner](const std::string& text) {
                Arrived += text.size();
                inner(text);
            };
        }
    }
    void TearDown() override {
        HostLink.reset();
        PlayerLink.reset();
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        ResetInternetState();
    }

    // Maps each link to the global buffer its receiver fills. The host uses entry 1, matching
    // connection id 1.
    ReceiveBuffer& Buffer() {
        switch (GetParam()) {
            case Link::Host: return HostReceiveBuffers[1];
            case Link::Game: return ClientReceiveBuffer;
            case Link::Club: return ClubReceiveBuffer;
            case Link::Headquarters: return HQReceiveBuffer;
        }
        return ClientReceiveBuffer;
    }

    // The peer writes `text` raw and waits until all of it has arrived.
    void PeerSend(const std::string& text) {
        // The target is computed before sending, so the wait below covers exactly this text.
        const std::size_t target = Arrived + text.size();
        std::size_t sent = 0;
        while (sent < text.size()) {
            const std::string piece = text.substr(sent, SocketChunkLength);
            // For the Host link the client is the raw peer. Otherwise the server writes to
            // connection 1.
            const TcpSendResult r = GetParam() == Link::Host ? Client.Send(piece) : Server.Send(1, piece);
            ASSERT_TRUE(r.Error == 0 || r.Error == TcpWouldBlock) << r.Description;
            sent += r.Taken;
            // On would-block only the accepted part is counted, and the event loop gets a
            // millisecond before the rest is retried.
            if (r.Error != 0) QTest::qWait(1);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Arrived >= target; }, kWaitMs));
    }

    QtPacer Pacer;
    RecordingStatusLog Log;
    QtTcpServer Server;
    QtTcpClient Client;
    std::unique_ptr<GameHostLink> HostLink;
    std::unique_ptr<ClientGameLink> PlayerLink;
    std::vector<std::string> Dispatched;
    std::size_t Arrived = 0;
};

// A's payload contains CR LF, so a line break inside a message must not split it.
const std::string A = FrameMessage("XJ4_TEXT", "Ann: \r\nhello");
const std::string B = MoveNotice("XJ4_SUCC", 12, 14, 3, 5, 2);
const std::string DispatchedA = "XJ4_TEXT|Ann: \r\nhello";
const std::string DispatchedB = "XJ4_SUCC| 12~! 14~! 3~! 5~! 2~!";

// Two messages in one write must give two dispatches in send order and no log line.
TEST_P(Loopback, TwoMessagesInOneWriteAreDispatchedInOrder) {
    PeerSend(A + B);
    EXPECT_EQ(Dispatched, (std::vector<std::string>{DispatchedA, DispatchedB}));
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_P(Loopback, AMessageSplitByTheNetworkIsDispatchedOnce) {
    // Cuts fall at the first byte, at positions inside the header and at the last byte. Nothing
    // may be dispatched until the second half arrives. The cuts are written as int and converted
    // to size_t.
    for (const std::size_t cut : {1, 11, 12, 13, 18, 19, 22, 30, static_cast<int>(B.size()) - 1}) {
        Dispatched.clear();
        PeerSend(B.substr(0, cut));
        EXPECT_TRUE(Dispatched.empty()) << cut;
        PeerSend(B.substr(cut));
        EXPECT_EQ(Dispatched, std::vector<std::string>{DispatchedB}) << cut;
    }
    Dispatched.clear();
    // Sending A one byte per write is the most extreme split, and A must still be dispatched only
    // once.
    for (const char c : A) PeerSend(std::string(1, c));
    EXPECT_EQ(Dispatched, std::vector<std::string>{DispatchedA});
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_P(Loopback, ABufferMayReachItsLimitButNotPassIt) {
    const LinkLines lines = LinesOf(GetParam());
    const std::string start = "XZARVAN50.0:XJ4_TEXT~!";
    // This is a header with no end marker, padded to exactly Limit bytes. A buffer of exactly that
    // length is kept without a log line.
    PeerSend(start + std::string(lines.Limit - start.size(), 'x'));
    EXPECT_EQ(Buffer().Text.size(), lines.Limit);
    EXPECT_TRUE(Log.Lines.empty());
    // One byte past the limit empties the buffer and logs the oversize line once.
    PeerSend("y");
    EXPECT_TRUE(Buffer().Text.empty());
    EXPECT_EQ(Log.Lines, std::vector<std::string>{lines.TooLarge});
    // The rest of that message goes too; the link goes on with the next one.
    PeerSend("yyyy~@~@" + A);
    EXPECT_EQ(Dispatched, std::vector<std::string>{DispatchedA});
    EXPECT_EQ(Log.Lines, std::vector<std::string>{lines.TooLarge});
}

TEST_P(Loopback, ABurstOfFiveHundredLinesArrivesWhole) {
    std::string burst;
    std::vector<std::string> expected;
    // Each of the 500 texts starts with its number and is padded to 100 characters, so a lost,
    // repeated or reordered message changes the list.
    for (int i = 0; i < 500; ++i) {
        const std::string number = std::to_string(i) + " ";
        const std::string text = number + std::string(100 - number.size(), 'b');
        burst += FrameMessage("XJ4_TEXT", text);
        expected.push_back("XJ4_TEXT|" + text);
    }
    PeerSend(burst);
    EXPECT_EQ(Dispatched, expected);
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_P(Loopback, AfterAnOversizeMessageTheNextOneArrives) {
    const LinkLines lines = LinesOf(GetParam());
    // Oversize by 1000 bytes in one write: it is logged once, A still arrives and the buffer ends
    // empty.
    PeerSend(FrameMessage("XJ4_TEXT", std::string(lines.Limit + 1000, 'h')) + A);
    EXPECT_EQ(Dispatched, std::vector<std::string>{DispatchedA});
    EXPECT_EQ(Log.Lines, std::vector<std::string>{lines.TooLarge});
    EXPECT_TRUE(Buffer().empty());
}

TEST_P(Loopback, AForeignFirstPieceGetsTheLinksAction) {
    const LinkLines lines = LinesOf(GetParam());
    // The first bytes are an HTTP request, which carries none of the game's framing.
    PeerSend("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(Log.Lines, lines.Foreign.empty() ? std::vector<std::string>{} : std::vector<std::string>{lines.Foreign});
    EXPECT_TRUE(Dispatched.empty());
    // The host closes a foreign connection, so the peer sees the drop. The other links keep the
    // connection and go on receiving B.
    if (GetParam() == Link::Host) {
        EXPECT_FALSE(Server.Connected(1));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Client.Connected(); }, kWaitMs));
    } else {
        PeerSend(B);
        EXPECT_EQ(Dispatched, std::vector<std::string>{DispatchedB});
    }
}

TEST_P(Loopback, AShortOrBadMessageCostsOnlyItself) {
    const LinkLines lines = LinesOf(GetParam());
    // A header and end marker with too little between them logs the link's short-message line.
    PeerSend("XZARVAN50.0:XJ4~@~@");
    EXPECT_EQ(Log.Lines, std::vector<std::string>{lines.ShortMessage});
    Log.Lines.clear();
    // A bad message between A and B logs one line and loses neither neighbour.
    PeerSend(A + "XZARVAN50.0:XJ4_T~@~@" + B);
    EXPECT_EQ(Dispatched, (std::vector<std::string>{DispatchedA, DispatchedB}));
    EXPECT_EQ(Log.Lines.size(), 1u);
}

// Each case is named after its link, for example Loopback/Host.
INSTANTIATE_TEST_SUITE_P(Links, Loopback, ::testing::Values(Link::Host, Link::Game, Link::Club, Link::Headquarters),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Link::Host: return std::string("Host");
                                 case Link::Game: return std::string("Game");
                                 case Link::Club: return std::string("Club");
                                 case Link::Headquarters: return std::string("Headquarters");
                             }
                             return std::string();
                         });

// The game host with one raw peer.
class HostLoopback : public ::testing::Test {
protected:
    // Here the raw peer is the client. It collects everything it receives and notes the drop.
    void SetUp() override {
        ResetInternetState();
        InstallPacer(&Pacer);
        InstallStatusLog(&Log);
        Server.SetLocalPort(0);
        Server.SetListening(true);
        Peer.OnDataIn = [this](const std::string& text) { PeerGot += text; };
        Peer.OnDisconnected = [this](int, const std::string&) { PeerDropped = true; };
        bool connected = false;
        Peer.OnConnected = [&](int, const std::string& d) { connected = d == "OK"; };
        Peer.SetRemoteHost("127.0.0.1");
        Peer.SetRemotePort(Server.LocalPort());
        Peer.SetConnected(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected && Server.Connected(1); }, kWaitMs));
    }
    void TearDown() override {
        InstallPacer(nullptr);
        InstallStatusLog(nullptr);
        ResetInternetState();
    }
    QtPacer Pacer;
    RecordingStatusLog Log;
    QtTcpServer Server;
    GameHostLink Host{Server};
    QtTcpClient Peer;
    std::string PeerGot;
    bool PeerDropped = false;
};

// Slot 1 is set up as a peer that is logging on, and the peer's logon carries an older version
// header.
TEST_F(HostLoopback, AnOlderPeerGetsTheWholeVersionRefusalBeforeTheClose) {
    ConnectionSlots[1].UserName = "bob";
    ConnectionSlots[1].PeerAddress = "127.0.0.1";
    ConnectionSlots[1].PlayerSlot = 4;
    ConnectionSlots[1].State = SlotLoggingOn;
    Peer.Send("XZARVAN40.0:XJ4LOGON~!bob~!~!~@~@");
    ASSERT_TRUE(QTest::qWaitFor([&] { return PeerDropped; }, kWaitMs));
    // The peer must receive the full VersionRefusal before the connection drops.
    EXPECT_EQ(PeerGot, VersionRefusal("XZARVAN40.0:"));
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.1 Invalid Version: XZARVAN40.0:. Connection Closed. "});
    EXPECT_FALSE(Server.Connected(1));
    // Name, address and player slot are cleared, but State keeps SlotLoggingOn.
    EXPECT_EQ(ConnectionSlots[1].UserName.Trimmed(), "");
    EXPECT_EQ(ConnectionSlots[1].PeerAddress.Trimmed(), "");
    EXPECT_EQ(ConnectionSlots[1].PlayerSlot, 0);
    EXPECT_EQ(ConnectionSlots[1].State, SlotLoggingOn);  // the slot's state is the disconnect's business
}

TEST_F(HostLoopback, AHookTakesOverClearingTheSlot) {
    std::vector<int> cleared;
    // With ClearConnectionSlot set, the hook is called with connection 1 on a bad-data close.
    Host.ClearConnectionSlot = [&](int id) { cleared.push_back(id); };
    Peer.Send("HELO there, this is not a game\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return PeerDropped; }, kWaitMs));
    EXPECT_EQ(PeerGot, "");
    EXPECT_EQ(cleared, std::vector<int>{1});
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Host: 127.0.0.1 [ERROR] Bad Data. Connection Closed. "});
}

// The player's confirmed send against a host that answers over loopback.
class ConfirmedLoopback : public HostLoopback {
protected:
    // The peer client is wrapped as the player's game link and installed, so SendConfirmed travels
    // through it to Host.
    void SetUp() override {
        HostLoopback::SetUp();
        // The peer becomes the player's game link.
        Link = std::make_unique<ClientGameLink>(Peer);
        Link->Dispatch = [this](std::string_view tag, std::string_view payload) {
            Relayed.push_back(std::string(tag) + "|" + std::string(payload));
        };
        Link->OnDisconnectSession = [this](const std::string& prompt) { Ended.push_back(prompt); };
        InstallGameLink(Link.get());
    }
    void TearDown() override {
        InstallGameLink(nullptr);
        Link.reset();
        HostLoopback::TearDown();
    }
    std::unique_ptr<ClientGameLink> Link;
    std::vector<std::string> Relayed;
    std::vector<std::string> Ended;
};

TEST_F(ConfirmedLoopback, TheRelayAndTheConfirmationInOneChunkBothCount) {
    Host.Dispatch = [this](int id, std::string_view tag, std::string_view payload) {
        // The host answers with the relayed message and the confirmation in a single write, and
        // both must be handled.
        Host.HostSendTo(RelayedMessage(tag, payload) + Confirmation(), id);
    };
    EXPECT_TRUE(SendConfirmed(AttackNotice(12, 14), "Sending Notice Of Attack..."));
    EXPECT_EQ(Relayed, std::vector<std::string>{"XJ4_ATAC| 12~! 14~!"});
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Sending Notice Of Attack...", "Host: Okay."}));
    EXPECT_TRUE(Ended.empty());
}

TEST_F(ConfirmedLoopback, ASilentHostEndsTheSessionOnceAfterTheTimeOut) {
    // Host.Dispatch is left unset, so the host never answers and the 1-second time-out runs out.
    NetTimeout = 1;
    EXPECT_FALSE(SendConfirmed(PassRequest(), "Passing Turn..."));
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"Revu: Passing Turn...",
                                                   "Revu: Message Did Not Transfer Properly.  Disconnecting."}));
    // The session is ended exactly once, with the prompt text but without the "Revu: " log prefix.
    EXPECT_EQ(Ended, std::vector<std::string>{"Message Did Not Transfer Properly.  Disconnecting."});
}

TEST_F(ConfirmedLoopback, SendingOnADroppedLinkSaysSo) {
    // After the client link is reset, a send only logs that it is not connected.
    ResetClientLink(Peer);
    CurrentGameLink().ClientSend(PassRequest());
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: XJV: Can't Send, Not Connected."});
}

}  // namespace

namespace {

TEST(InternetLinksSetUp, InstallsTheGameLinkWhileItLives) {
    {
        // The links object installs its Game member as the current game link while it exists.
        InternetLinks links;
        EXPECT_EQ(&CurrentGameLink(), &links.Game);
        EXPECT_FALSE(GameLinkConnected());
    }
    // After the object is destroyed, the current game link is a FakeGameLink.
    EXPECT_NE(dynamic_cast<FakeGameLink*>(&CurrentGameLink()), nullptr);
}

}  // namespace
